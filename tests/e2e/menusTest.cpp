// Menus on a real window, driven by xdotool: the window's menu bar drawn
// across the top of the canvas opened and an item picked with the keyboard,
// a menu bar control opened and an item clicked, and a pop-up menu opened by
// a right click at the cursor and an item clicked; each choice reaches
// script, and a click outside an open menu closes it without one. A
// screenshot shows the titles of both bars drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
class MenusByPlayer : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      folder = e2e::copyCase("menus");
      ASSERT_FALSE(folder.empty());
      // Not headless: the menus are shown to the player, not answered from the queue.
      ASSERT_TRUE(game.start({"-project", folder}, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=0"}));
      const int started = game.waitForAnyOutput({"ready", "no canvas in this program", "no window"});
      if (started == 1)
         GTEST_SKIP() << "this program has no canvas";
      ASSERT_EQ(started, 0) << game.output();
      window = e2e::findWindow("PLX menus test");
      ASSERT_NE(window, 0u) << game.output();
      ASSERT_TRUE(e2e::xdotool({"windowfocus", "--sync", std::to_string(window)}));
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
   }

   void TearDown() override
   {
      if (window)
         e2e::requestClose(window);
      game.waitForExit();
   }

   void pointAt(int x, int y)
   {
      ASSERT_TRUE(
          e2e::xdotool({"mousemove", "--sync", std::to_string(geometry.x + x), std::to_string(geometry.y + y)}));
      usleep(100000);
   }
   void clickAt(int x, int y, const char* button = "1")
   {
      pointAt(x, y);
      ASSERT_TRUE(e2e::xdotool({"click", button}));
      usleep(150000);
   }
   std::string waitForLine(const std::string& start)
   {
      game.waitForOutputWhere([&](const std::string& out) { return !e2e::linesStartingWith(out, start).empty(); });
      const std::vector<std::string> found = e2e::linesStartingWith(game.output(), start);
      EXPECT_FALSE(found.empty()) << start << "\n" << game.output();
      return found.empty() ? "" : found.back().substr(start.size());
   }

   e2e::PrivateDisplay display{"800x600x24"};
   e2e::GameRun game;
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
};

TEST_F(MenusByPlayer, TheWindowsMenuBarAToolBarAndAPopUpEachDeliverTheirChoice)
{
   // The window's menu bar lies across the top: its first menu is "File".
   clickAt(15, 8);
   // The greyed "Open" is passed over by Return; the arrows then reach "Save".
   ASSERT_TRUE(e2e::xdotool({"key", "--delay", "60", "Down", "Return"}));
   usleep(200000);
   EXPECT_TRUE(e2e::linesStartingWith(game.output(), "got menubar").empty()) << "a greyed item is not chosen";
   clickAt(15, 8);
   ASSERT_TRUE(e2e::xdotool({"key", "--delay", "60", "Down", "Down", "Return"}));
   EXPECT_EQ(waitForLine("got menubar "), "1 Save");

   // The menu bar control: "Edit" at the left of its row, its second item clicked.
   clickAt(15, 70);
   clickAt(30, 60 + 22 + 3 + 19 + 9);
   EXPECT_EQ(waitForLine("got bar "), "Edit 12 Paste");

   // A right click opens the pop-up at the cursor; a click outside closes it.
   clickAt(300, 300, "3");
   clickAt(600, 400);
   usleep(200000);
   EXPECT_TRUE(e2e::linesStartingWith(game.output(), "got popup").empty());
   EXPECT_TRUE(e2e::linesStartingWith(game.output(), "got click through").empty())
       << "the click that closed the menu went nowhere else";
   clickAt(300, 300, "3");
   clickAt(320, 310);
   EXPECT_EQ(waitForLine("got popup "), "0 Cut");
}

TEST_F(MenusByPlayer, TheWindowsMenuBarDrawsItsTitles)
{
   pointAt(300, 300);
   ASSERT_TRUE(e2e::xdotool({"key", "F5"}));
   waitForLine("got shot");
   // The screenshot lands in the preferences folder below the home folder.
   std::string shot = plxtest::runProgram({"/usr/bin/find", folder, "-name", "shot.png"}).output;
   shot = shot.substr(0, shot.find('\n'));
   ASSERT_FALSE(shot.empty()) << game.output();

   // Dark pixels of the text, in black on the bar's light grey, inside a box
   // that leaves out the bar's border: "File" at the left of the window's
   // bar, and for comparison "Edit" at the left of the menu bar control.
   auto darkPixels = [&shot](int x, int y)
   {
      const std::string box = "40x14+" + std::to_string(x) + "+" + std::to_string(y);
      const plxtest::ProgramResult counted =
          plxtest::runProgram({"/usr/bin/convert", shot, "-crop", box, "+repage", "-colorspace", "Gray", "-threshold",
                               "50%", "-format", "%[fx:int(w*h*(1-mean)+0.5)]", "info:"});
      return counted.exitCode == 0 ? std::atoi(counted.output.c_str()) : -1;
   };
   const int edit = darkPixels(4, 64);
   ASSERT_GT(edit, 20) << "the menu bar control draws its title";
   EXPECT_GT(darkPixels(4, 4), 20) << "the window's menu bar draws its title";
}
} // namespace
