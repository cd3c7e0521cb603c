// PLXGame on a test folder under its own X server: xdotool types keys, clicks,
// turns the wheel and moves the locked mouse; the script's action-map commands
// print what they get; closing the window ends the program through the quit path.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
const char* const WindowTitle = "PLX input test";

class PlayerInput : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      folder = e2e::copyCase("input");
      ASSERT_FALSE(folder.empty());
   }

   /// Starts the program on the case folder and waits for its window.
   void startGame(const std::vector<std::string>& extraArgs = {})
   {
      std::vector<std::string> args{"-project", folder};
      args.insert(args.end(), extraArgs.begin(), extraArgs.end());
      ASSERT_TRUE(game.start(args, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}));
      const int started = game.waitForAnyOutput({"ready ", "no canvas in this program"});
      if (started == 1)
         GTEST_SKIP() << "this program has no canvas to open a window with";
      ASSERT_EQ(started, 0) << game.output();
      window = e2e::findWindow(WindowTitle);
      ASSERT_NE(window, 0u) << game.output();
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
   }

   /// Puts the pointer inside the window, which then has the keyboard too.
   void pointAt(int x, int y)
   {
      ASSERT_TRUE(
          e2e::xdotool({"mousemove", "--sync", std::to_string(geometry.x + x), std::to_string(geometry.y + y)}));
   }

   /// Types, clicks and turns the wheel in the window; waits until the script saw the last of it.
   void driveKeysButtonsAndWheel()
   {
      pointAt(200, 150);
      ASSERT_TRUE(e2e::xdotool({"windowfocus", "--sync", std::to_string(window)}));
      ASSERT_TRUE(e2e::xdotool({"key", "--delay", "60", "a", "shift+b", "ctrl+c", "space", "shift+a"}));
      ASSERT_TRUE(e2e::xdotool({"click", "1", "click", "3", "click", "4", "click", "5", "click", "5"}));
      ASSERT_TRUE(game.waitForOutput("got wheel -120\ngot wheel -120")) << game.output();
   }

   std::vector<std::string> received() const { return e2e::linesStartingWith(game.output(), "got "); }

   e2e::PrivateDisplay display;
   e2e::GameRun game;
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
};

const std::vector<std::string> ExpectedKeysAndButtons = {
    "got a make",       "got a break",       // plain key
    "got shift-b make", "got shift-b break", // the shifted binding, not the plain one
    "got ctrl-c make",  "got ctrl-c break",  //
    "got space make",   "got space break",   // make and break commands
    "got a make",       "got a break",       // shift+a falls back to the plain binding, release included
    "got button0 make", "got button0 break", //
    "got button1 make", "got button1 break", //
    "got wheel 120",    "got wheel -120",    "got wheel -120",
};
} // namespace

TEST_F(PlayerInput, ActionMapCommandsSeeKeysButtonsWheelAndMouseAndTheCloseBoxQuits)
{
   startGame();
   if (IsSkipped())
      return;
   EXPECT_TRUE(game.waitForOutput("ready 800 600")) << game.output();
   driveKeysButtonsAndWheel();
   EXPECT_EQ(received(), ExpectedKeysAndButtons) << game.output();

   // Locked, the mouse reports how far it went from the window's centre and is put back there.
   ASSERT_TRUE(e2e::xdotool({"key", "l"}));
   ASSERT_TRUE(game.waitForOutput("mouse locked")) << game.output();
   const int centreX = geometry.width / 2, centreY = geometry.height / 2;
   // The lock puts the pointer on the centre; a move made before it got there would be undone.
   const std::string centre =
       "x:" + std::to_string(geometry.x + centreX) + " y:" + std::to_string(geometry.y + centreY);
   std::string location;
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(e2e::WaitSeconds);
   for (;;)
   {
      ASSERT_TRUE(e2e::xdotool({"getmouselocation"}, &location));
      if (location.rfind(centre, 0) == 0 || std::chrono::steady_clock::now() > deadline)
         break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
   }
   ASSERT_EQ(location.rfind(centre, 0), 0u) << location;
   ASSERT_TRUE(e2e::xdotool(
       {"mousemove", std::to_string(geometry.x + centreX + 37), std::to_string(geometry.y + centreY - 23)}));
   ASSERT_TRUE(game.waitForOutput("got yaxis")) << game.output();
   std::vector<std::string> moves = received();
   moves.erase(moves.begin(), moves.begin() + long(ExpectedKeysAndButtons.size()));
   EXPECT_EQ(moves, (std::vector<std::string>{"got xaxis 37", "got yaxis -23"})) << game.output();

   // The close box: the quit request runs the script's quitGame, then onExit, and the exit code is 0.
   ASSERT_TRUE(e2e::requestClose(window));
   EXPECT_EQ(game.waitForExit(), 0) << game.output();
   const std::string output = game.output();
   const auto quitAt = output.find("quitGame called");
   EXPECT_NE(quitAt, std::string::npos) << output;
   EXPECT_NE(output.find("onExit called", quitAt), std::string::npos) << output;
}

TEST_F(PlayerInput, AJournalOfARunReplaysItsInputAndItsQuit)
{
   startGame({"-record"});
   if (IsSkipped())
      return;
   driveKeysButtonsAndWheel();
   ASSERT_TRUE(e2e::requestClose(window));
   ASSERT_EQ(game.waitForExit(), 0) << game.output();
   const std::vector<std::string> recorded = received();
   ASSERT_EQ(recorded, ExpectedKeysAndButtons) << game.output();
   const std::string journal =
       plxtest::runProgram({"/usr/bin/find", folder + "/home", "-name", "input.jrn", "-size", "+0"}).output;
   ASSERT_FALSE(journal.empty()) << "no journal was written\n" << game.output();

   // Nobody touches the window now: the journal brings the same input, then the close.
   e2e::GameRun replay;
   ASSERT_TRUE(
       replay.start({"-project", folder, "-play"}, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}));
   EXPECT_EQ(replay.waitForExit(60), 0) << replay.output();
   EXPECT_EQ(e2e::linesStartingWith(replay.output(), "got "), recorded) << replay.output();
   EXPECT_NE(replay.output().find("quitGame called"), std::string::npos) << replay.output();
}
