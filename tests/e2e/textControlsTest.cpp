// PLXGame showing the in-game console, a markup link and a video under its
// own X server: xdotool clicks the link, types a line into the console's input
// line and presses Return; the line runs, and its output shows in the log view
// in the error colour at the bottom of the view. The video plays to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
const char* const WindowTitle = "PLX text controls test";

class TextControls : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      folder = plxtest::makeScratchDir("e2e-textControls");
      ASSERT_EQ(plxtest::runProgram({"/bin/cp", "-r", plxtest::dataPath("e2e/textControls") + "/.", folder}).exitCode,
                0);
      ASSERT_EQ(plxtest::runProgram({"/bin/cp", plxtest::dataPath("audio/colors_silent.ogv"), folder}).exitCode, 0);
      ASSERT_TRUE(game.start({"-project", folder}, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}));
      const int started = game.waitForAnyOutput({"ready", "no canvas in this program"});
      if (started == 1)
         GTEST_SKIP() << "this program has no canvas to open a window with";
      ASSERT_EQ(started, 0) << game.output();
      window = e2e::findWindow(WindowTitle);
      ASSERT_NE(window, 0u) << game.output();
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
      ASSERT_TRUE(e2e::xdotool({"windowfocus", "--sync", std::to_string(window)}));
   }

   void TearDown() override
   {
      if (window)
         e2e::requestClose(window);
      game.waitForExit(10);
   }

   void clickAt(int x, int y)
   {
      ASSERT_TRUE(e2e::xdotool(
          {"mousemove", "--sync", std::to_string(geometry.x + x), std::to_string(geometry.y + y), "click", "1"}));
   }

   /// Pixels of a colour ("#RRGGBB") in a rectangle of the screenshot.
   int countColour(const std::string& shot, int x, int y, int w, int h, const std::string& colour)
   {
      const std::string crop =
          std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
      const plxtest::ProgramResult result =
          plxtest::runProgram({"/usr/bin/convert", shot, "-crop", crop, "+repage", "txt:-"});
      int count = 0;
      for (size_t at = result.output.find(colour); at != std::string::npos; at = result.output.find(colour, at + 1))
         count++;
      return count;
   }

   e2e::PrivateDisplay display;
   e2e::GameRun game;
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
};

TEST_F(TextControls, ALinkClickCallsScriptAndATypedConsoleLineRunsAndShowsInTheLog)
{
   // The link is the first word of the markup text at (20, 20).
   clickAt(30, 32);
   EXPECT_TRUE(game.waitForOutput("url gamelink_start")) << game.output();

   clickAt(100, 300);
   ASSERT_TRUE(e2e::xdotool({"type", "--delay", "30", "error(\"typed\" @ 6*7);"}));
   ASSERT_TRUE(e2e::xdotool({"key", "Return"}));
   ASSERT_TRUE(game.waitForOutput("==>error(\"typed\" @ 6*7);")) << game.output();
   ASSERT_TRUE(game.waitForOutput("typed42")) << game.output();

   ASSERT_TRUE(e2e::xdotool({"type", "--delay", "30", "takeShot();"}));
   ASSERT_TRUE(e2e::xdotool({"key", "Return"}));
   ASSERT_TRUE(game.waitForOutput("shot taken")) << game.output();
   std::string shot = plxtest::runProgram({"/usr/bin/find", folder, "-name", "shot.png"}).output;
   shot = shot.substr(0, shot.find('\n'));
   ASSERT_FALSE(shot.empty()) << game.output();
   // The error line is near the bottom of the log view, which followed it.
   EXPECT_GT(countColour(shot, 20, 200, 380, 80, "#FF0000"), 10);
   // The link is drawn in the link colour.
   EXPECT_GT(countColour(shot, 20, 20, 100, 30, "#0000FF"), 10);

   EXPECT_TRUE(game.waitForOutput("video done")) << game.output();
}
} // namespace
