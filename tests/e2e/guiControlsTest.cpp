// The input controls on a real window, driven as a player drives them:
// xdotool types into a text field, picks list rows with Shift and Ctrl, drags
// a slider, steps a numeric field, picks a colour and opens a file of a
// folder list. The script prints each callback; its Report button prints the
// state of every control and takes a screenshot for the colour check.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
bool haveXclip() { return access("/usr/bin/xclip", X_OK) == 0; }

class GuiControlsByPlayer : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      folder = e2e::copyCase("controls");
      ASSERT_FALSE(folder.empty());
      ASSERT_TRUE(game.start({"-project", folder}, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}));
      const int started = game.waitForAnyOutput({"ready", "no canvas in this program", "no window"});
      if (started == 1)
         GTEST_SKIP() << "this program has no canvas";
      ASSERT_EQ(started, 0) << game.output();
      window = e2e::findWindow("PLX controls test");
      ASSERT_NE(window, 0u) << game.output();
      ASSERT_TRUE(e2e::xdotool({"windowfocus", "--sync", std::to_string(window)}));
      // The screen mode change may move the window: read where it is now.
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
      ASSERT_EQ(geometry.width, 640);
   }

   void TearDown() override
   {
      if (window)
         e2e::requestClose(window);
      game.waitForExit();
   }

   /// Moves the pointer to a point of the window and waits until it is there.
   void pointAt(int x, int y)
   {
      ASSERT_TRUE(
          e2e::xdotool({"mousemove", "--sync", std::to_string(geometry.x + x), std::to_string(geometry.y + y)}));
   }
   /// A left click at a point, with a modifier key held when one is named.
   void clickAt(int x, int y, const std::string& modifier = "")
   {
      pointAt(x, y);
      if (modifier.empty())
      {
         ASSERT_TRUE(e2e::xdotool({"click", "1"}));
         return;
      }
      ASSERT_TRUE(e2e::xdotool({"keydown", modifier, "click", "1", "keyup", modifier}));
   }
   /// Waits for the line and gives what follows it on the same line.
   std::string waitForLine(const std::string& start)
   {
      EXPECT_TRUE(game.waitForOutput(start)) << game.output();
      const std::string output = game.output();
      const size_t at = output.rfind(start);
      if (at == std::string::npos)
         return "";
      const size_t end = output.find('\n', at);
      return output.substr(at + start.size(), end == std::string::npos ? std::string::npos : end - at - start.size());
   }
   /// Presses Report and returns its state lines, which end when the screenshot is taken.
   std::vector<std::string> reportState()
   {
      const size_t before = e2e::linesStartingWith(game.output(), "got state").size();
      const size_t shots = e2e::linesStartingWith(game.output(), "got state shot").size();
      clickAt(550, 435);
      EXPECT_TRUE(game.waitForOutputWhere([&](const std::string& out)
                                          { return e2e::linesStartingWith(out, "got state shot").size() > shots; }))
          << game.output();
      std::vector<std::string> state = e2e::linesStartingWith(game.output(), "got state");
      state.erase(state.begin(), state.begin() + long(before));
      return state;
   }

   e2e::PrivateDisplay display{"800x600x24"};
   e2e::GameRun game;
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
};

TEST_F(GuiControlsByPlayer, TypeSelectDragStepPickAndBrowse)
{
   // The list box is one row per item: its height over its 8 items is the row pitch.
   const int row = std::stoi(waitForLine("got rows "));
   ASSERT_GT(row, 8);

   // Text field: typed keys and UTF-8 text pasted from another program's
   // clipboard; the cursor moves by characters, not bytes.
   if (!haveXclip())
      GTEST_SKIP() << "xclip is not installed";
   ASSERT_EQ(
       plxtest::runProgram({"/bin/sh", "-c", "printf 'h\xc3\xa9llo' | xclip -selection clipboard -i >/dev/null 2>&1"})
           .exitCode,
       0);
   clickAt(100, 32);
   ASSERT_TRUE(e2e::xdotool({"type", "--delay", "40", "ab"}));
   ASSERT_TRUE(
       e2e::xdotool({"key", "--delay", "40", "ctrl+v", "Home", "Right", "Right", "Right", "Right", "Z", "Return"}));
   EXPECT_EQ(waitForLine("got return "), "abh\xc3\xa9Zllo cursor 5");
   // Shift+End selects the rest; Ctrl+C gives it to the other program.
   ASSERT_TRUE(e2e::xdotool({"key", "--delay", "40", "Left", "shift+End", "ctrl+c"}));
   // The copy lands when the game gets round to the keys: on a busy machine
   // that can take a while, and until then the clipboard holds the paste.
   std::string copied;
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(e2e::WaitSeconds);
   for (;;)
   {
      copied = plxtest::runProgram({"/usr/bin/xclip", "-selection", "clipboard", "-o"}).output;
      if (copied == "Zllo" || std::chrono::steady_clock::now() > deadline)
         break;
      usleep(100000);
   }
   EXPECT_EQ(copied, "Zllo");

   // List: a row, a Shift range to row 5, a Ctrl click drops row 3.
   const int listX = 30, listY = 60 + row / 2;
   clickAt(listX, listY + 2 * row);
   clickAt(listX, listY + 5 * row, "shift");
   clickAt(listX, listY + 3 * row, "ctrl");
   ASSERT_TRUE(game.waitForOutput("got unselect 3")) << game.output();
   EXPECT_EQ(e2e::linesStartingWith(game.output(), "got select "),
             (std::vector<std::string>{"got select 2", "got select 3", "got select 4", "got select 5"}));

   // Slider: pressed at the track's start, dragged half-way and below the
   // control (the mouse stays with it), released: the value is 0.5.
   pointAt(279, 35);
   ASSERT_TRUE(e2e::xdotool({"mousedown", "1"}));
   pointAt(330, 40);
   pointAt(360, 120);
   ASSERT_TRUE(e2e::xdotool({"mouseup", "1"}));
   EXPECT_EQ(waitForLine("got slider "), "0.5");

   // Numeric field: 9.5, up arrow -> 10.00 (the top of the range), down arrow -> 9.00.
   clickAt(353, 75);
   clickAt(353, 90);

   // Colour bar: near its left edge the hue is magenta.
   clickAt(263, 135);

   std::vector<std::string> state = reportState();
   ASSERT_EQ(state.size(), 6u) << game.output();
   EXPECT_EQ(state[0], "got state list 2 4 5 ");
   EXPECT_EQ(state[1], "got state slider 0.5 var 0.5");
   EXPECT_EQ(state[2], "got state number 9.00");
   float r = 0, g = 0, b = 0, a = 0;
   ASSERT_EQ(std::sscanf(state[3].c_str(), "got state pick %f %f %f %f", &r, &g, &b, &a), 4) << state[3];
   EXPECT_GT(r, 0.85f);
   EXPECT_LT(g, 0.1f);
   EXPECT_GT(b, 0.85f);
   EXPECT_EQ(state[4], "got state files 2 ") << "only the PNG and JPEG names of the folder are listed";

   // The middle of the bar: the picked colour is the pixel drawn one right of
   // the selector point, on its row (the selector lines leave it clear).
   clickAt(360, 135);
   state = reportState();
   ASSERT_EQ(state.size(), 6u) << game.output();
   ASSERT_EQ(std::sscanf(state[3].c_str(), "got state pick %f %f %f %f", &r, &g, &b, &a), 4) << state[3];
   EXPECT_NE(state[3].find(" at 100 15"), std::string::npos) << state[3];
   // The screenshot lands in the preferences folder below the home folder.
   std::string shot = plxtest::runProgram({"/usr/bin/find", folder, "-name", "shot.png"}).output;
   shot = shot.substr(0, shot.find('\n'));
   const std::vector<std::string> drawn = e2e::pixelsOf(shot, {{361, 135}});
   ASSERT_EQ(drawn.size(), 1u) << shot;
   int pr = 0, pg = 0, pb = 0;
   ASSERT_EQ(std::sscanf(drawn[0].c_str(), "%d %d %d", &pr, &pg, &pb), 3);
   EXPECT_NEAR(r * 255, pr, 2);
   EXPECT_NEAR(g * 255, pg, 2);
   EXPECT_NEAR(b * 255, pb, 2);

   // File list: a double click on its first row opens that file.
   pointAt(30, 260 + row / 2);
   ASSERT_TRUE(e2e::xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
   const std::string opened = waitForLine("got open ");
   EXPECT_TRUE(opened == "a.png" || opened == "b.jpg") << opened;
}
} // namespace
