// PLXGame on a screen of containers under its own X server: xdotool drags a
// scroll thumb, a window's title bar and corner and a frame divider, and
// clicks a rollout's header; the script prints each container's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
const char* const WindowTitle = "PLX containers test";

class ContainerDrags : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      // The case folder, with the bitmap arrays of the container unit tests beside its script.
      folder = plxtest::makeScratchDir("e2e-containers");
      ASSERT_EQ(plxtest::runProgram({"/bin/cp", "-r", plxtest::dataPath("e2e/containers") + "/.", folder}).exitCode, 0);
      for (const char* image : {"scrollBars.png", "window.png", "rollout.png"})
         ASSERT_EQ(plxtest::runProgram({"/bin/cp", plxtest::dataPath(std::string("gui/containers/") + image), folder})
                       .exitCode,
                   0);

      ASSERT_TRUE(game.start({"-project", folder}, folder, {"XDG_DATA_HOME=" + folder + "/home", "PLX_HEADLESS=1"}));
      const int started = game.waitForAnyOutput({"ready ", "no canvas in this program"});
      if (started == 1)
         GTEST_SKIP() << "this program has no canvas to open a window with";
      ASSERT_EQ(started, 0) << game.output();
      window = e2e::findWindow(WindowTitle);
      ASSERT_NE(window, 0u) << game.output();
      ASSERT_TRUE(e2e::windowGeometry(window, geometry));
   }

   void TearDown() override
   {
      if (window)
         e2e::requestClose(window);
      game.waitForExit(10);
   }

   std::string at(int value, int origin) const { return std::to_string(origin + value); }

   /// Presses the left button at one point of the window, moves to another and releases.
   void drag(int x1, int y1, int x2, int y2)
   {
      ASSERT_TRUE(e2e::xdotool({"mousemove",
                                "--sync",
                                at(x1, geometry.x),
                                at(y1, geometry.y),
                                "mousedown",
                                "1",
                                "sleep",
                                "0.1",
                                "mousemove",
                                "--sync",
                                at((x1 + x2) / 2, geometry.x),
                                at((y1 + y2) / 2, geometry.y),
                                "sleep",
                                "0.1",
                                "mousemove",
                                "--sync",
                                at(x2, geometry.x),
                                at(y2, geometry.y),
                                "sleep",
                                "0.1",
                                "mouseup",
                                "1"}));
   }

   void click(int x, int y)
   {
      ASSERT_TRUE(e2e::xdotool({"mousemove", "--sync", at(x, geometry.x), at(y, geometry.y), "click", "1"}));
   }

   bool waitForState(const std::string& state) { return game.waitForOutput("state " + state + "\n"); }

   e2e::PrivateDisplay display;
   e2e::GameRun game;
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
};

TEST_F(ContainerDrags, ThumbTitleCornerDividerAndHeader)
{
   // Frames balanced to (300 - 4) / 2: the divider of column 1 at 152.
   ASSERT_TRUE(waitForState("scroll 0 window 300 20 200 150 frames 152 rollout 112 1")) << game.output();

   // The scroll thumb (37..69 on the 16-pixel bar at x 203..218) pulled 60
   // pixels down: (800 - 182) * 60 / (149 - 33).
   drag(210, 45, 210, 105);
   EXPECT_TRUE(waitForState("scroll 319 window 300 20 200 150 frames 152 rollout 112 1")) << game.output();

   // The window by its title, then by its bottom-right corner.
   drag(320, 25, 420, 60);
   EXPECT_TRUE(waitForState("scroll 319 window 400 55 200 150 frames 152 rollout 112 1")) << game.output();
   drag(595, 200, 645, 240);
   EXPECT_TRUE(waitForState("scroll 319 window 400 55 250 190 frames 152 rollout 112 1")) << game.output();

   // The frame divider (x 168..171 on the screen), grabbed 2 pixels into it.
   drag(170, 400, 120, 400);
   EXPECT_TRUE(waitForState("scroll 319 window 400 55 250 190 frames 102 rollout 112 1")) << game.output();

   // The rollout's header: it rolls up over a few ticks and says so.
   click(500, 305);
   EXPECT_TRUE(game.waitForOutput("rollout collapsed")) << game.output();
   EXPECT_TRUE(waitForState("scroll 319 window 400 55 250 190 frames 102 rollout 20 0")) << game.output();
}
} // namespace
