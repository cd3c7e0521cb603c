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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/memStream.h"
#include "e2eSupport.h"
#include "harness/testEnvironment.h"
#include "math/mPoint.h"
#include "shapes/tsMesh.h"
#include "shapes/tsShape.h"

namespace
{
const char* const WindowTitle = "PLXGame sample";

struct Rgb
{
   int r = -1, g = -1, b = -1;
};

Rgb rgbOf(const std::string& pixel)
{
   Rgb c;
   std::sscanf(pixel.c_str(), "%d %d %d", &c.r, &c.g, &c.b);
   return c;
}

/// The night sky and the hills behind the room: every colour of theirs is blue.
bool isSky(const std::string& pixel)
{
   const Rgb c = rgbOf(pixel);
   return c.r >= 0 && c.b >= c.r + 20 && c.b >= c.g;
}

/// Planks and branches: browns.
bool isWood(const std::string& pixel)
{
   const Rgb c = rgbOf(pixel);
   return c.r >= c.b + 40 && c.r > c.g && c.g > c.b;
}

const char* const CubeOrange = "240 128 32";
const char* const CubeBlue = "32 64 192";

/// A colour of the cube's texture, or a blend of its two where the filter
/// meets a quadrant's edge.
bool isCube(const std::string& pixel)
{
   const Rgb c = rgbOf(pixel);
   const float t = (c.r - 32) / 208.0f;
   return t >= -0.02f && t <= 1.02f && std::abs(c.g - (64 + 64 * t)) <= 6 && std::abs(c.b - (192 - 160 * t)) <= 6;
}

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
   void startLevel(e2e::GameRun& run, const std::vector<std::string>& options)
   {
      std::vector<std::string> args{"-project", folder, "main.cs"};
      args.insert(args.end(), options.begin(), options.end());
      ASSERT_TRUE(run.start(args, folder, environment()));
      ASSERT_TRUE(run.waitForOutput("level ready")) << run.output();
   }

   /// Starts the sample for the player to drive: its window has the pointer
   /// and the keyboard.
   void startGame(e2e::GameRun& run, const std::vector<std::string>& options)
   {
      startLevel(run, options);
      if (HasFatalFailure())
         return;
      window = e2e::findWindow(WindowTitle);
      ASSERT_NE(window, 0u) << run.output();
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
      ASSERT_TRUE(
          e2e::xdotool({"mousemove", "--sync", std::to_string(geometry.x + 200), std::to_string(geometry.y + 150)}));
      // The window takes the keyboard once it is viewable: ask until it has it.
      bool focused = false;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(e2e::WaitSeconds);
      while (!focused && std::chrono::steady_clock::now() < deadline)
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
   if (IsSkipped() || HasFatalFailure())
      return;
   ASSERT_EQ(play(game), "") << game.output();
   e2e::xdotool({"key", "e"});
   ASSERT_TRUE(game.waitForOutput("world turned to 90")) << game.output();
   ASSERT_TRUE(game.waitForOutput("turned screenshot written")) << game.output();
   e2e::xdotool({"key", "Escape"});
   EXPECT_EQ(game.waitForExit(), 0) << game.output();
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
   if (IsSkipped() || HasFatalFailure())
      return;
   ASSERT_EQ(play(game), "") << game.output();
   e2e::xdotool({"key", "Escape"});
   ASSERT_EQ(game.waitForExit(), 0) << game.output();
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

// "-frames N" ends the level after its Nth game tick even when one frame runs
// several: here every frame advances 112 ms of game time, seven scene ticks.
TEST_F(SampleLevel, FramesEndsAtItsTickWhenAFrameRunsSeveral)
{
   {
      std::ofstream entry(folder + "/severalTicks.cs");
      entry << "setScriptHashing(false);\n$timeAdvance = 112;\nexec(\"main.cs\");\n";
   }
   e2e::GameRun game;
   ASSERT_TRUE(game.start({"-project", folder, "severalTicks.cs", "-trace", "-frames", "50"}, folder, environment()));
   ASSERT_EQ(game.waitForExit(), 0) << game.output();
   const std::string output = game.output();
   EXPECT_NE(output.find("after 50 game ticks"), std::string::npos) << output;
   const std::vector<std::string> ticks = e2e::linesStartingWith(output, "tick ");
   ASSERT_EQ(ticks.size(), 50u) << output;
   EXPECT_EQ(ticks.back().rfind("tick 50 ", 0), 0u) << output;
}

TEST_F(SampleLevel, BehavioursSwitchTiltBendAndBreak)
{
   e2e::GameRun game;
   // It plays by itself for its frames and ends: nothing to drive, and no
   // window steps to race its end.
   startLevel(game, {"-showcase", "-frames", "100"});
   if (IsSkipped() || HasFatalFailure())
      return;
   ASSERT_TRUE(game.waitForOutput("behaviours screenshot written")) << game.output();
   EXPECT_EQ(game.waitForExit(), 0) << game.output();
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
   const Rgb lamp = rgbOf(pixels[0]);
   EXPECT_TRUE(lamp.g > 200 && lamp.r < 60 && lamp.b < 60) << "lamp " << pixels[0];
   // The platform (a plank) is tilted: its right end is lower than where it rests.
   EXPECT_TRUE(isWood(pixels[1])) << pixels[1];
   EXPECT_TRUE(isSky(pixels[2])) << pixels[2];
   // The long branch (wood, or one of its leaves) is bent down from the horizontal.
   EXPECT_FALSE(isSky(pixels[3])) << pixels[3];
   EXPECT_TRUE(isSky(pixels[4])) << pixels[4];
   // The block is gone.
   EXPECT_TRUE(isSky(pixels[5])) << pixels[5];
}

// The level's own picture shows what the engine draws: the player is a frame
// of its image map (shirt, skin, hair, outline), the floor tiles are grass
// over earth, and the scroller's sky has clouds and stars.
TEST_F(SampleLevel, ThePictureIsMadeOfImagesNotFlatSquares)
{
   e2e::GameRun game;
   // It plays by itself for its frames and ends: nothing to drive, and no
   // window steps to race its end.
   startLevel(game, {"-frames", "60"});
   if (IsSkipped() || HasFatalFailure())
      return;
   ASSERT_TRUE(game.waitForOutput("level screenshot written")) << game.output();
   EXPECT_EQ(game.waitForExit(), 0) << game.output();
   const std::string shot = findFile("level.png");
   ASSERT_FALSE(shot.empty()) << game.output();

   // The camera follows the player: its 10 x 14 units are 40 x 56 pixels
   // round the middle of the view.
   std::vector<std::pair<int, int>> points;
   for (int y = 272; y <= 328; y += 4)
      for (int x = 380; x <= 420; x += 4)
         points.emplace_back(x, y);
   const std::vector<std::string> player = e2e::pixelsOf(shot, points);
   ASSERT_EQ(player.size(), points.size());
   const std::set<std::string> playerColours(player.begin(), player.end());
   EXPECT_GE(playerColours.size(), 5u) << testing::PrintToString(playerColours);
   EXPECT_EQ(playerColours.count("216 58 42"), 1u) << "the shirt " << testing::PrintToString(playerColours);

   // Below the player's feet: the floor's grass, then earth.
   points.clear();
   for (int y = 330; y < 420; y += 3)
      points.emplace_back(400, y);
   std::vector<std::string> floor = e2e::pixelsOf(shot, points);
   ASSERT_EQ(floor.size(), points.size());
   int grass = 0, earth = 0;
   for (const std::string& pixel : floor)
   {
      const Rgb c = rgbOf(pixel);
      grass += c.g > c.r + 30 && c.g > c.b + 30;
      earth += c.r > c.g && c.g > c.b && c.r > 80;
   }
   EXPECT_GT(grass, 0) << testing::PrintToString(floor);
   EXPECT_GT(earth, 10) << testing::PrintToString(floor);
   EXPECT_GE(std::set<std::string>(floor.begin(), floor.end()).size(), 6u) << testing::PrintToString(floor);

   // Left of the room's wall, above the hills: sky, in many shades.
   points.clear();
   for (int y = 40; y < 200; y += 8)
      for (int x = 20; x < 200; x += 12)
         points.emplace_back(x, y);
   const std::vector<std::string> sky = e2e::pixelsOf(shot, points);
   ASSERT_EQ(sky.size(), points.size());
   for (const std::string& pixel : sky)
      EXPECT_TRUE(isSky(pixel)) << pixel;
   EXPECT_GE(std::set<std::string>(sky.begin(), sky.end()).size(), 8u) << testing::PrintToString(sky);
}

// The cube's shape file winds every triangle clockwise as seen from outside,
// as shapes are drawn (clockwise front faces): otherwise its near faces are
// culled and the far ones show from inside.
TEST(SampleLevelCube, TrianglesAreClockwiseFromOutside)
{
   const std::string path = std::string(PLX_TEST_DATA_DIR) + "/../../demo/game/shapes/spinCube.dts";
   std::ifstream in(path, std::ios::binary);
   std::vector<U8> bytes((std::istreambuf_iterator<char>(in)), {});
   ASSERT_FALSE(bytes.empty()) << path;
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   TSShape::setReadName("spinCube.dts");
   std::unique_ptr<TSShape> shape(static_cast<TSShape*>(constructTSShape(stream)));
   ASSERT_NE(shape, nullptr);
   ASSERT_GE(shape->meshes.size(), 1u);
   const TSMesh* mesh = shape->meshes[0];
   ASSERT_NE(mesh, nullptr);
   int triangles = 0;
   for (U32 p = 0; p < mesh->primitives.size(); p++)
   {
      const MeshPrimitive& primitive = mesh->primitives[p];
      ASSERT_EQ(primitive.matIndex & MeshPrimitive::TypeMask, U32(MeshPrimitive::Triangles));
      for (U32 i = primitive.start; i + 2 < U32(primitive.start + primitive.numElements); i += 3)
      {
         const U16 a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
         const Point3F& va = mesh->verts[a];
         const Point3F u = mesh->verts[b] - va, v = mesh->verts[c] - va;
         const Point3F turn(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
         // The cube is centred on the origin: a face's outward direction is
         // where its corners lie.
         const Point3F outward = va + mesh->verts[b] + mesh->verts[c];
         EXPECT_LT(mDot(turn, outward), 0.0f) << "triangle " << a << " " << b << " " << c;
         triangles++;
      }
   }
   EXPECT_EQ(triangles, 12);
}

TEST_F(SampleLevel, TheCubeTurnsAndAnimatesInsideTheRoom)
{
   e2e::GameRun game;
   // It plays by itself for its frames and ends: nothing to drive, and no
   // window steps to race its end.
   startLevel(game, {"-showcase", "-frames", "56"});
   if (IsSkipped() || HasFatalFailure())
      return;
   ASSERT_TRUE(game.waitForOutput("shape3d screenshot written")) << game.output();
   EXPECT_EQ(game.waitForExit(), 0) << game.output();
   const std::string output = game.output();
   // The sequence's trigger reached script about once a turn (two seconds).
   EXPECT_NE(output.find("cube trigger 1"), std::string::npos) << output;

   // The view shows the cube's 24-unit object at 16 pixels a unit, centred.
   // However it is turned, the cube covers 100 pixels around the centre:
   // there every probe shows its texture (one of the two colours, or their
   // blend at a quadrant's edge), and both colours show. Outside the
   // object's rectangle is the sky behind the room.
   const std::string shot = findFile("shape3d.png");
   ASSERT_FALSE(shot.empty()) << output;
   const std::vector<std::pair<int, int>> inside = {{400, 300}, {330, 300}, {470, 300}, {400, 230}, {400, 370},
                                                    {350, 250}, {450, 350}, {450, 250}, {350, 350}};
   const std::vector<std::string> cube = e2e::pixelsOf(shot, inside);
   ASSERT_EQ(cube.size(), inside.size());
   int orange = 0, blue = 0;
   for (const std::string& pixel : cube)
   {
      EXPECT_TRUE(isCube(pixel)) << pixel;
      orange += pixel == CubeOrange;
      blue += pixel == CubeBlue;
   }
   EXPECT_GT(orange, 0) << testing::PrintToString(cube);
   EXPECT_GT(blue, 0) << testing::PrintToString(cube);
   const std::vector<std::string> outside = e2e::pixelsOf(shot, {{400, 80}, {180, 300}, {620, 300}, {400, 520}});
   ASSERT_EQ(outside.size(), 4u);
   for (const std::string& pixel : outside)
      EXPECT_TRUE(isSky(pixel) && pixel != CubeBlue) << pixel;
}
} // namespace
