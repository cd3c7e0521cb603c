// The sample game's level in a real window under its own X server: xdotool
// runs and jumps the player, the world turns a quarter turn, and the picture
// after the turn shows the marker where the camera math puts it. A journal of
// a run replays to the same player position and state at every game tick.
// The level's behaviours work by themselves in the showcase run: the lever
// lights the lamp and tilts the platform, the player bends the trampoline and
// is thrown, a stone breaks the block; the picture shows them. A textured
// cube turns and plays its animation in the room; a close-up shows it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
const char* const WindowTitle = "PLXGame sample";

class SampleLevel : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      folder = plxtest::makeScratchDir("e2e-sampleLevel");
      ASSERT_EQ(
          plxtest::runProgram({"/bin/cp", "-r", std::string(PLX_TEST_DATA_DIR) + "/../../demo/.", folder}).exitCode, 0);
   }

   std::vector<std::string> environment() const { return {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}; }

   /// Starts the sample with these options and waits until its level is up.
   void startGame(e2e::GameRun& run, const std::vector<std::string>& options)
   {
      std::vector<std::string> args{"-project", folder, "main.cs"};
      args.insert(args.end(), options.begin(), options.end());
      ASSERT_TRUE(run.start(args, folder, environment()));
      ASSERT_TRUE(run.waitForOutput("level ready", 60)) << run.output();
      window = e2e::findWindow(WindowTitle);
      ASSERT_NE(window, 0u) << run.output();
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
      ASSERT_TRUE(
          e2e::xdotool({"mousemove", "--sync", std::to_string(geometry.x + 200), std::to_string(geometry.y + 150)}));
      // The window takes the keyboard once it is viewable: ask until it has it.
      bool focused = false;
      for (int attempt = 0; attempt < 50 && !focused; attempt++)
      {
         std::string current;
         e2e::xdotool({"windowfocus", std::to_string(window)});
         focused = e2e::xdotool({"getwindowfocus"}, &current) && std::stoul("0" + current) == window;
         if (!focused)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      std::string current;
      e2e::xdotool({"getwindowfocus"}, &current);
      ASSERT_TRUE(focused) << "focus " << current << " window " << window;
   }

   /// Holds a key for a while.
   static void hold(const char* key, int milliseconds)
   {
      e2e::xdotool({"keydown", key});
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      e2e::xdotool({"keyup", key});
   }

   /// The player passed through the state (a "state" line of the output).
   static bool sawState(const std::string& output, const std::string& state)
   {
      for (const std::string& line : e2e::linesStartingWith(output, "state "))
         if (line == "state " + state)
            return true;
      return false;
   }

   /// Waits until the player has landed at least `landings` times and stands.
   static bool waitForStand(const e2e::GameRun& game, std::size_t landings)
   {
      return game.waitForOutputWhere(
          [&](const std::string& output)
          {
             const std::vector<std::string> states = e2e::linesStartingWith(output, "state ");
             return e2e::linesStartingWith(output, "landed at ").size() >= landings && !states.empty() &&
                    states.back() == "state STAND";
          });
   }

   /// Runs right, jumps from standing, lands and walks left, each step
   /// waiting (bounded) for the state the game prints, so that a slow build
   /// plays the same moves. "" when done, else the step that did not happen.
   static std::string play(const e2e::GameRun& game)
   {
      if (!waitForStand(game, 1))
         return "standing after the first landing";
      e2e::xdotool({"keydown", "d"});
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const bool ran = game.waitForOutputWhere([](const std::string& out) { return sawState(out, "RUN"); });
      e2e::xdotool({"keyup", "d"});
      if (!ran)
         return "running";
      if (!waitForStand(game, 1))
         return "standing after the run";
      e2e::xdotool({"key", "space"});
      if (!game.waitForOutputWhere([](const std::string& out)
                                   { return sawState(out, "STANDJUMP") || sawState(out, "RUNJUMP"); }))
         return "jumping";
      if (!waitForStand(game, 2))
         return "standing after the jump";
      hold("a", 300);
      return "";
   }

   std::string findFile(const std::string& name) const
   {
      std::string found = plxtest::runProgram({"/usr/bin/find", folder, "-name", name, "-size", "+0"}).output;
      while (!found.empty() && (found.back() == '\n' || found.back() == '\r'))
         found.pop_back();
      return found.substr(0, found.find('\n'));
   }

   e2e::PrivateDisplay display{"1024x768x24"};
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
};

TEST_F(SampleLevel, WalkJumpTurnAndTheMarkerWhereTheCameraSays)
{
   e2e::GameRun game;
   // Every step waits for the state the game printed, and the test turns the
   // world itself once the moves are done: a slow build (the sanitizers) runs
   // fewer frames a second, but the same sequence.
   startGame(game, {"-markturn"});
   if (IsSkipped())
      return;
   ASSERT_EQ(play(game), "") << game.output();
   e2e::xdotool({"key", "e"});
   ASSERT_TRUE(game.waitForOutput("world turned to 90", 60)) << game.output();
   ASSERT_TRUE(game.waitForOutput("turned screenshot written", 60)) << game.output();
   e2e::xdotool({"key", "Escape"});
   EXPECT_EQ(game.waitForExit(60), 0) << game.output();
   const std::string output = game.output();

   // The state machine went through running and jumping, each change printed.
   EXPECT_TRUE(sawState(output, "STANDRUN")) << output;
   EXPECT_TRUE(sawState(output, "RUN")) << output;
   EXPECT_TRUE(sawState(output, "STANDJUMP") || sawState(output, "RUNJUMP")) << output;
   EXPECT_NE(output.find("landed at "), std::string::npos) << output;
   EXPECT_NE(output.find("world turned to 90"), std::string::npos) << output;

   // The marker sits 20 units along the camera's horizontal axis and 10 along
   // its vertical one from the view's centre. The view shows 200 x 150 units
   // in 800 x 600 pixels: whatever the turn, the axes are the screen's right
   // and down, so the marker's centre is 80 pixels right of and 40 below the
   // window's centre.
   EXPECT_NE(output.find("camera turned 90"), std::string::npos) << output;
   const std::string shot = findFile("turned.png");
   ASSERT_FALSE(shot.empty()) << output;
   EXPECT_EQ(e2e::sizeOf(shot), "800 600");
   const std::vector<std::string> pixels = e2e::pixelsOf(shot, {{480, 340}, {460, 325}, {540, 340}, {480, 380}});
   ASSERT_EQ(pixels.size(), 4u);
   EXPECT_EQ(pixels[0], "255 0 0");
   EXPECT_EQ(pixels[1], "255 0 0");
   EXPECT_NE(pixels[2], "255 0 0");
   EXPECT_NE(pixels[3], "255 0 0");
}

TEST_F(SampleLevel, AJournalReplaysTheSamePlayerAtEveryTick)
{
   e2e::GameRun game;
   // The run ends by its key once the moves are done; the replay then runs
   // for as many game ticks as the run had.
   startGame(game, {"-record", "-trace"});
   if (IsSkipped())
      return;
   ASSERT_EQ(play(game), "") << game.output();
   e2e::xdotool({"key", "Escape"});
   ASSERT_EQ(game.waitForExit(60), 0) << game.output();
   const std::vector<std::string> recorded = e2e::linesStartingWith(game.output(), "tick ");
   ASSERT_FALSE(recorded.empty()) << game.output();
   ASSERT_FALSE(findFile("level.jrn").empty()) << game.output();
   // The run moved: the player ran at some tick.
   bool ran = false;
   for (const std::string& line : recorded)
      ran |= line.size() > 4 && line.compare(line.size() - 4, 4, " RUN") == 0;
   EXPECT_TRUE(ran) << game.output();

   e2e::GameRun replay;
   ASSERT_TRUE(
       replay.start({"-project", folder, "main.cs", "-play", "-trace", "-frames", std::to_string(recorded.size())},
                    folder, environment()));
   ASSERT_EQ(replay.waitForExit(90), 0) << replay.output();
   EXPECT_EQ(e2e::linesStartingWith(replay.output(), "tick "), recorded) << replay.output();
}

TEST_F(SampleLevel, BehavioursSwitchTiltBendAndBreak)
{
   e2e::GameRun game;
   startGame(game, {"-showcase", "-frames", "100"});
   if (IsSkipped())
      return;
   ASSERT_TRUE(game.waitForOutput("behaviours screenshot written", 60)) << game.output();
   EXPECT_EQ(game.waitForExit(60), 0) << game.output();
   const std::string output = game.output();
   for (const char* line :
        {"switch on", "lamp on", "sound JungleTrampBend", "sound JungleTrampSnapBack", "block broke"})
      EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;

   // The whole room in view, 4 pixels a unit: the lamp, the platform's right
   // end, the long branch's tip and the block where each should show.
   const std::string shot = findFile("behaviours.png");
   ASSERT_FALSE(shot.empty()) << output;
   const std::vector<std::string> pixels =
       e2e::pixelsOf(shot, {{700, 100}, {600, 205}, {600, 180}, {620, 325}, {650, 300}, {400, 260}});
   ASSERT_EQ(pixels.size(), 6u);
   int r = 0, g = 0, b = 0;
   ASSERT_EQ(std::sscanf(pixels[0].c_str(), "%d %d %d", &r, &g, &b), 3);
   EXPECT_TRUE(g > 200 && r < 60 && b < 60) << "lamp " << pixels[0];
   const std::string platform = "138 143 152", branch = "107 74 42", background = "40 56 88";
   // The platform is tilted: its right end is lower than where it rests.
   EXPECT_EQ(pixels[1], platform);
   EXPECT_EQ(pixels[2], background);
   // The long branch is bent down from the horizontal.
   EXPECT_EQ(pixels[3], branch);
   EXPECT_EQ(pixels[4], background);
   // The block is gone.
   EXPECT_EQ(pixels[5], background);
}

TEST_F(SampleLevel, TheCubeTurnsAndAnimatesInsideTheRoom)
{
   e2e::GameRun game;
   startGame(game, {"-showcase", "-frames", "56"});
   if (IsSkipped())
      return;
   ASSERT_TRUE(game.waitForOutput("shape3d screenshot written", 60)) << game.output();
   EXPECT_EQ(game.waitForExit(60), 0) << game.output();
   const std::string output = game.output();
   // The sequence's trigger reached script about once a turn (two seconds).
   EXPECT_NE(output.find("cube trigger 1"), std::string::npos) << output;

   // The view shows the cube's 24-unit object at 16 pixels a unit, centred.
   // However it is turned, the cube covers 100 pixels around the centre:
   // there every probe shows one of its texture's two colours, and both show.
   // Outside the object's rectangle is the room's background.
   const std::string shot = findFile("shape3d.png");
   ASSERT_FALSE(shot.empty()) << output;
   const std::vector<std::pair<int, int>> inside = {{400, 300}, {330, 300}, {470, 300}, {400, 230}, {400, 370},
                                                    {350, 250}, {450, 350}, {450, 250}, {350, 350}};
   const std::vector<std::string> cube = e2e::pixelsOf(shot, inside);
   ASSERT_EQ(cube.size(), inside.size());
   int orange = 0, blue = 0;
   for (const std::string& pixel : cube)
   {
      orange += pixel == "240 128 32";
      blue += pixel == "32 64 192";
   }
   EXPECT_EQ(orange + blue, int(inside.size())) << testing::PrintToString(cube);
   EXPECT_GT(orange, 0) << testing::PrintToString(cube);
   EXPECT_GT(blue, 0) << testing::PrintToString(cube);
   const std::vector<std::string> outside = e2e::pixelsOf(shot, {{400, 80}, {180, 300}, {620, 300}, {400, 520}});
   ASSERT_EQ(outside.size(), 4u);
   for (const std::string& pixel : outside)
      EXPECT_EQ(pixel, "40 56 88");
}
} // namespace
