// The auto-scroll control's cycle, driven by advanceTime: start delay,
// movement at the scroll speed, reset delay, and restarts on changes.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiAutoScrollCtrl.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// Calls advanceTime directly, so delays and movement follow the seconds a test asks for and not
// real time.
class AutoScroll : public CanvasFixture
{
 protected:
   GuiAutoScrollCtrl* scroller() { return dynamic_cast<GuiAutoScrollCtrl*>(control("Credits")); }
   /// Advances the control by `seconds` in steps of 0.5.
   void run(F32 seconds)
   {
      // The small margin keeps rounding in the sum from adding one step too many.
      for (F32 t = 0.0f; t < seconds - 0.001f; t += 0.5f)
         scroller()->advanceTime(0.5f);
   }
};

TEST_F(AutoScroll, TheCreditsCycle)
{
   // View 200 high, border 10: the child's bottom must pass y 190.
   eval("new GuiControl(Screen) { new GuiAutoScrollCtrl(Credits) { Extent = \"300 200\";"
        " new GuiControl(Roll) { Extent = \"50 280\"; }; }; }; Canvas.setContent(Screen);");
   // The width is 300 minus a border of 10 on each side; the height of 280 is left alone.
   EXPECT_EQ(boundsOf("Roll"), "10 10 280 280") << "fitted to the width inside the border";
   EXPECT_TRUE(scroller()->mIsScrolling);

   run(2.5f);
   EXPECT_EQ(control("Roll")->getTop(), 10) << "still waiting before 3 s";
   run(1.0f);
   EXPECT_EQ(control("Roll")->getTop(), 9) << "1 pixel per second once 3 s have passed";
   // 100 more pixels until its bottom (now 289) has passed 190.
   run(100.0f);
   // The top went from 9 to -91, which puts the bottom at 189, just past 190. The movement ends
   // there.
   EXPECT_EQ(control("Roll")->getTop(), -91);
   run(5.0f);
   EXPECT_EQ(control("Roll")->getTop(), -91) << "the reset delay counts from the end of the movement";
   run(1.0f);
   EXPECT_EQ(control("Roll")->getTop(), 10) << "back at the top once the 5 s have passed";
   EXPECT_TRUE(scroller()->mIsScrolling);
}

TEST_F(AutoScroll, ChildrenThatFitDoNotScrollAndChangesRestart)
{
   eval("new GuiControl(Screen) { new GuiAutoScrollCtrl(Credits) { Extent = \"300 200\"; startDelay = 0;"
        " new GuiControl(Roll) { Extent = \"50 180\"; }; }; }; Canvas.setContent(Screen);");
   EXPECT_FALSE(scroller()->mIsScrolling) << "180 + 10 fits in 200";
   eval("Roll.setExtent(50, 400);");
   EXPECT_TRUE(scroller()->mIsScrolling) << "a resized child restarts the cycle";
   // With no start delay the child moves from the first step: 5 s at one pixel per second take it
   // from 10 to 5.
   run(5.0f);
   EXPECT_EQ(control("Roll")->getTop(), 5);
   eval("Credits.setExtent(200, 200);");
   // The new width is 200 - 2 * 10 = 180, and the height set by the script is kept.
   EXPECT_EQ(boundsOf("Roll"), "10 10 180 400") << "resizing the control re-fits the child";
   eval("Roll.delete();");
   // With its only child gone there is nothing to scroll, and adding a tall one starts the cycle
   // again.
   EXPECT_FALSE(scroller()->mIsScrolling);
   eval("Credits.addGuiControl(new GuiControl(Again) { Extent = \"10 500\"; });");
   EXPECT_TRUE(scroller()->mIsScrolling);
   EXPECT_EQ(boundsOf("Again"), "10 10 180 500");
}

TEST_F(AutoScroll, TheTickCallbackRunsOnlyWhenAskedFor)
{
   eval("$ticks = 0; function Credits::onTick(%this) { $ticks++; }"
        "new GuiControl(Screen) { new GuiAutoScrollCtrl(Credits) {}; }; Canvas.setContent(Screen);");
   // The script method exists already, so a count of 0 shows that tickCallback is off by default.
   scroller()->processTick();
   EXPECT_EQ(eval("return $ticks;"), "0");
   eval("Credits.tickCallback = true;");
   scroller()->processTick();
   scroller()->processTick();
   EXPECT_EQ(eval("return $ticks;"), "2");
   eval("Credits.setProcessTicks(false);");
   EXPECT_FALSE(scroller()->isProcessingTicks());
}
} // namespace
