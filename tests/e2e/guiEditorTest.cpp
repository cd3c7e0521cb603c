// PLXGame with a GUI under the GUI editor on its own X server: xdotool picks
// and drags controls (snapped to the grid), sizes one by a knob, selects both
// with a marquee, aligns them, and saves the edited GUI; the script runs the
// saved file back and reports that the tree came back the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2eSupport.h"
#include "harness/testEnvironment.h"

namespace
{
const char* const WindowTitle = "PLX GUI editor test";

class GuiEditorSession : public testing::Test
{
 protected:
   void SetUp() override
   {
      if (!e2e::haveXdotool())
         GTEST_SKIP() << "xdotool is not installed";
      if (!display.ok())
         GTEST_SKIP() << "Xvfb cannot start";
      folder = e2e::copyCase("guiEditor");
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
      ASSERT_TRUE(e2e::xdotool(
          {"mousemove", "--sync", at(x, geometry.x), at(y, geometry.y), "sleep", "0.1", "click", "1", "sleep", "0.2"}));
   }

   bool waitForState(const std::string& state) { return game.waitForOutput("state " + state + "\n"); }

   e2e::PrivateDisplay display;
   e2e::GameRun game;
   std::string folder;
   unsigned long window = 0;
   e2e::WindowGeometry geometry;
};

TEST_F(GuiEditorSession, PickMoveSizeMarqueeAlignAndSave)
{
   const std::string box = " [Box 250 200 200 150]";
   ASSERT_TRUE(waitForState("sel  tree Root 0 0 500 400 [A 13 20 40 30] [B 100 100 60 40]" + box)) << game.output();

   // A first click only selects.
   click(20, 30);
   ASSERT_TRUE(waitForState("sel A tree Root 0 0 500 400 [A 13 20 40 30] [B 100 100 60 40]" + box)) << game.output();
   // Dragged 25 to the right on a grid of 8: x 13 + 25 = 38 snaps to 32, y 20 to 16.
   drag(20, 30, 45, 30);
   ASSERT_TRUE(waitForState("sel A tree Root 0 0 500 400 [A 32 16 40 30] [B 100 100 60 40]" + box)) << game.output();

   // B picked, then sized by its bottom-right knob (163, 143) to (203, 183) in two
   // steps: the first snaps its corner to 96, 96, the second its size to 104 x 80.
   click(130, 120);
   ASSERT_TRUE(waitForState("sel B tree Root 0 0 500 400 [A 32 16 40 30] [B 100 100 60 40]" + box)) << game.output();
   drag(163, 143, 203, 183);
   ASSERT_TRUE(waitForState("sel B tree Root 0 0 500 400 [A 32 16 40 30] [B 96 96 104 80]" + box)) << game.output();

   // A marquee round both, then their top edges aligned.
   drag(5, 395, 230, 5);
   ASSERT_TRUE(waitForState("sel AB tree Root 0 0 500 400 [A 32 16 40 30] [B 96 96 104 80]" + box)) << game.output();
   click(570, 85);
   ASSERT_TRUE(waitForState("sel AB tree Root 0 0 500 400 [A 32 16 40 30] [B 96 16 104 80]" + box)) << game.output();

   // Saved, deleted and run back: the same tree.
   click(570, 35);
   EXPECT_TRUE(game.waitForOutput("reloaded 1 from edited/screen.gui")) << game.output();
   EXPECT_TRUE(waitForState("sel  tree Root 0 0 500 400 [A 32 16 40 30] [B 96 16 104 80]" + box)) << game.output();
}
} // namespace
