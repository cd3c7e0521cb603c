// The rollout: heights, the collapse animation tick by tick (an expand that
// shrinks still ends expanded), instant changes, the Collapsed field in GUI
// files, clicks on the header, keeping itself in view inside a scroll control,
// and whether it draws at all.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiScrollCtrl.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// Tests in this fixture build their GUI from script text and then read the C++ control behind a
// name. No timer drives the animation here: a test calls processTick() itself, so the height after
// each single step can be checked.
class Rollout : public CanvasFixture
{
 protected:
   // The cast gives null when the named control is of another class, so a test works on a real
   // rollout or on nothing.
   GuiRolloutCtrl* rollout(const char* name = "Roll") { return dynamic_cast<GuiRolloutCtrl*>(control(name)); }
};

// Follows one rollout through collapse, expand and an expand that has to shrink, counting the
// script callbacks on the way.
TEST_F(Rollout, CollapsingAnimatesInHalvingStepsAndTellsScript)
{
   // Without images: a 20-pixel header and 20 pixels of frame; the child of
   // 76 plus two margins of 2 makes 100.
   eval("function Roll::onCollapsed(%this) { $collapsed++; } function Roll::onExpanded(%this) { $expanded++; }"
        "new GuiControl(Screen) { new GuiRolloutCtrl(Roll) { Extent = \"200 20\";"
        " new GuiControl(Inside) { Extent = \"50 76\"; }; }; }; Canvas.setContent(Screen);");
   GuiRolloutCtrl* r = rollout();
   EXPECT_EQ(boundsOf("Roll"), "0 0 200 100");
   // x is the left margin of 2, y is the 20-pixel header plus that margin, and the width is the
   // rollout's 200 less both margins.
   EXPECT_EQ(boundsOf("Inside"), "2 22 196 76") << "inside the margins below the header, its own height";
   EXPECT_TRUE(r->isExpanded());

   eval("Roll.collapse();");
   ASSERT_TRUE(r->mIsAnimating);
   // The step is half the distance still to go: from 100 down to the header's 20 is 80, so each
   // tick moves 40.
   EXPECT_EQ(r->mAnimateStep, 40);
   // 100 - 40 = 60 and 60 - 40 = 20; the third tick must not take the height below the header.
   const S32 heights[] = {60, 20, 20};
   for (S32 h : heights)
   {
      r->processTick();
      EXPECT_EQ(r->getHeight(), h);
   }
   EXPECT_FALSE(r->mIsAnimating);
   EXPECT_FALSE(r->isExpanded());
   EXPECT_EQ(eval("return $collapsed;"), "1");

   eval("Roll.expand();");
   // Two steps of 40 cover the 80 pixels back to 100, so the remaining ticks check that the height
   // does not run past its goal.
   for (int i = 0; i < 5; i++)
      r->processTick();
   EXPECT_EQ(r->getHeight(), 100);
   EXPECT_EQ(eval("return $expanded;"), "1");
   EXPECT_EQ(boundsOf("Inside"), "2 22 196 76") << "the child never shrinks";

   // Expanding toward an expanded height below the current one shrinks the
   // rollout and still ends expanded.
   eval("Inside.setExtent(50, 36); Roll.expand();");
   EXPECT_TRUE(r->mIsAnimating);
   for (int i = 0; i < 5; i++)
      r->processTick();
   // 20 for the header, 36 for the child and two margins of 2 make 60, reached from a height of
   // 100.
   EXPECT_EQ(r->getHeight(), 60);
   EXPECT_TRUE(r->isExpanded());
   // The shrinking expand reports onExpanded a second time, and $collapsed keeps the 1 from the
   // only real collapse.
   EXPECT_EQ(eval("return $expanded SPC $collapsed;"), "2 1");
}

TEST_F(Rollout, CollapseAtHeaderHeightOnlyMarksItExpanded)
{
   eval("new GuiControl(Screen) { new GuiRolloutCtrl(Roll) { new GuiControl() { Extent = \"50 30\"; }; }; };"
        " Canvas.setContent(Screen); Roll.instantCollapse();");
   GuiRolloutCtrl* r = rollout();
   EXPECT_EQ(r->getHeight(), 20);
   EXPECT_EQ(eval("return Roll.isExpanded();"), "0");
   // The rollout already stands at its header's 20 pixels, so there is no distance to animate. The
   // call only changes what isExpanded() answers, which the next two checks pin down.
   eval("Roll.collapse();");
   EXPECT_FALSE(r->mIsAnimating);
   EXPECT_EQ(eval("return Roll.isExpanded();"), "1");
   eval("Roll.instantExpand();");
   // The child's 30 and two margins of 2 make the 34 below the header.
   EXPECT_EQ(r->getHeight(), 20 + 34);
   // Sizing to the contents of a rollout that already fits them must leave the height at 54.
   eval("Roll.sizeToContents();");
   EXPECT_EQ(r->getHeight(), 54);
}

TEST_F(Rollout, CollapsedInAGuiFileStaysCollapsedWithItsChild)
{
   eval("new GuiControl(Screen) { new GuiRolloutCtrl(Roll) { Collapsed = \"1\"; Caption = \"Options\";"
        " new GuiControl(Inside) { Extent = \"50 40\"; }; }; }; Canvas.setContent(Screen);");
   EXPECT_EQ(rollout()->getHeight(), 20);
   EXPECT_EQ(eval("return Roll.Collapsed;"), "1");
   // 40 for the child and 4 for the margins. Knowing this while collapsed is what lets a later
   // expand find its goal.
   EXPECT_EQ(rollout()->mExpanded.extent.y, 20 + 44) << "the expanded height is known all the same";
   // Writing the field takes effect at once: the height is 64 without a single tick.
   eval("Roll.Collapsed = false;");
   EXPECT_EQ(rollout()->getHeight(), 64);
   EXPECT_EQ(eval("return Roll.Collapsed;"), "0");
   eval("new GuiRolloutCtrl(Empty) {}; Screen.addGuiControl(Empty); Empty.sizeToContents();");
   EXPECT_EQ(rollout("Empty")->getHeight(), 20) << "no child: collapsed";
   EXPECT_EQ(rollout("Empty")->mExpanded.extent.y, 20 + 40) << "DefaultHeight without a child";
}

TEST_F(Rollout, TheHeaderClickTogglesButNotDuringAnAnimation)
{
   eval("new GuiControl(Screen) { new GuiRolloutCtrl(Roll) { Position = \"0 0\";"
        " new GuiControl() { Extent = \"50 76\"; Profile = TestModelessProfile; }; }; }; Canvas.setContent(Screen);");
   GuiRolloutCtrl* r = rollout();
   // The click at y 10 falls inside the 20-pixel header. The rollout sits at 0 0, so canvas and
   // rollout coordinates agree.
   click(50, 10);
   EXPECT_TRUE(r->mIsAnimating);
   EXPECT_EQ(r->mAnimateDestHeight, 20);
   r->processTick();
   click(50, 10);
   EXPECT_EQ(r->mAnimateDestHeight, 20) << "ignored while it runs";
   // These two ticks end the collapse before the next click. A click during the animation would be
   // ignored anyway and would prove nothing about the area below the header.
   r->processTick();
   r->processTick();
   click(50, 60);
   EXPECT_FALSE(r->mIsAnimating) << "below the header: nothing";
   click(50, 10);
   EXPECT_EQ(r->mAnimateDestHeight, 100);
   eval("Roll.ClickCollapse = false;");
   // Lets the expansion finish first, so that the last click can only be refused because of
   // ClickCollapse and not because an animation is running.
   for (int i = 0; i < 5; i++)
      r->processTick();
   click(50, 10);
   EXPECT_FALSE(r->mIsAnimating);
}

TEST_F(Rollout, AnExpandingRolloutScrollsItselfIntoView)
{
   // Each rollout needs 20 + 136 + 4 = 160 pixels when open. With R2 collapsed the list is 180
   // high and fits the view of 182, so the scroll position starts at 0.
   eval(R"(
      new GuiControl(Screen) {
         new GuiScrollCtrl(Scroll) { Extent = "200 200";
            new GuiStackControl(List) { Position = "1 1"; Extent = "182 10";
               new GuiRolloutCtrl(R1) { new GuiControl() { Extent = "50 136"; }; };
               new GuiRolloutCtrl(R2) { Collapsed = true; new GuiControl() { Extent = "50 136"; }; };
            };
         };
      };
      Canvas.setContent(Screen);
   )");
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(control("Scroll"));
   EXPECT_EQ(boundsOf("R2"), "0 160 182 20");
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   eval("R2.expand();");
   // Only R2 is ticked; the stack and the scroll control have to follow from its size changes
   // alone.
   for (int i = 0; i < 10; i++)
      rollout("R2")->processTick();
   EXPECT_EQ(boundsOf("R2"), "0 160 182 160");
   // Two open rollouts make 320, and the list's y is its resting 1 less the 138 pixels scrolled.
   EXPECT_EQ(boundsOf("List"), "1 -137 182 320") << "the stack grew with it";
   EXPECT_EQ(scroll->getScrollPosition().y, 320 - 182) << "scrolled until the rollout's bottom shows";
}

//------------------------------------------------------------------------------

class RolloutRender : public RenderFixture
{
};

TEST_F(RolloutRender, TheFrameFromItsImagesOrNothingAtAll)
{
   // The image variables have to be set before the script runs, because the profiles read them
   // while they are created.
   setImageVariable("rolloutImages", "rollout");
   setImageVariable("header", "header");
   eval(R"(
      new GuiControlProfile(RollProfile) { fontType = "DejaVu Sans"; fontSize = 12; bitmap = $rolloutImages; };
      new GuiControlProfile(PoorProfile) { fontType = "DejaVu Sans"; fontSize = 12; bitmap = $header; };
      new GuiControlProfile(RedProfile) { opaque = true; fillColor = "255 0 0"; };
      new GuiControlProfile(BackProfile) { opaque = true; fillColor = "0 0 0"; };
      new GuiControl(Screen) { Profile = BackProfile;
         new GuiRolloutCtrl(Drawn) { Profile = RollProfile; Position = "10 10"; Extent = "200 20";
            new GuiControl() { Profile = RedProfile; Extent = "50 40"; }; };
         new GuiRolloutCtrl(Bare) { Profile = PoorProfile; Position = "300 10"; Extent = "200 20";
            new GuiControl() { Profile = RedProfile; Extent = "50 40"; }; };
      };
      Canvas.setContent(Screen);
   )");
   // Header 20 (image 1), frame 4 + 4: 8 + 40 + 4 = 52 high.
   EXPECT_EQ(boundsOf("Drawn"), "10 10 200 52");
   // The screen behind is opaque black, so 0 0 0 at a point means that neither rollout nor child
   // painted there. The point at x 350 lies within the second rollout's width, 300 to 499.
   expectPixels({
       {11, 11, 0, 150, 0, "frame's top-left corner"},
       {11, 40, 0, 153, 0, "frame's left edge"},
       {150, 25, 230, 230, 230, "frame's centre"},
       {50, 50, 255, 0, 0, "the child"},
       {350, 50, 0, 0, 0, "fewer than 12 images: no rollout, no child"},
   });
   // The instant form needs no ticks, so the next frame already shows the final state. The point
   // (50, 40), inside the child's old area, must then show the screen behind.
   eval("Drawn.instantCollapse();");
   expectPixels({
       {100, 20, 0, 0, 151, "the collapsed bar's middle"},
       {50, 40, 0, 0, 0, "the child is hidden"},
   });
}
} // namespace
