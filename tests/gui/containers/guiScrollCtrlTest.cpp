// The scroll control: layout tables of view, bars and child after resizes,
// thumbs, scrolling by script, mouse, wheel and keys, auto-repeat on the
// virtual clock, and its bars drawn from a bitmap array on a real window.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/keyCodes.h"
#include "platform/platformTimer.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// Most tests here go through makeScroll(), which gives them one known geometry: a 200x200 control
// at (100, 100) whose child is named Content. Canvas points in the tests are therefore the
// control's own coordinates plus 100.
class ScrollFixture : public CanvasFixture
{
 protected:
   GuiScrollCtrl* scroll(const char* name = "Scroll") { return dynamic_cast<GuiScrollCtrl*>(control(name)); }

   /// A 200x200 scroll control at (100, 100) holding one child of the given bounds.
   GuiScrollCtrl* makeScroll(const std::string& fields, const std::string& child)
   {
      // Both strings are pasted into the script as they are, so every field in them needs its own
      // closing semicolon. An empty fields string leaves the bars at their defaults, which show
      // both of them.
      eval("new GuiControl(Screen) { new GuiScrollCtrl(Scroll) { Position = \"100 100\"; Extent = \"200 200\"; " +
           fields + " new GuiControl(Content) { " + child + " }; }; }; Canvas.setContent(Screen);");
      return scroll();
   }
};

// Border thickness 1 and 16-pixel bars throughout (no bitmap array).
struct LayoutCase
{
   // Printed with each failed check, as the loop over the table gives no other hint of the row.
   const char* name;
   const char* fields;
   const char* child;
   // The first pair tells whether a bar is shown, the second whether there is anything to scroll
   // in that direction. They are independent: an always-on bar may be shown with nothing to
   // scroll, and an always-off bar leaves scrolling enabled without being shown.
   bool hasH, hasV, hEnabled, vEnabled;
   // The size of the view that is left after borders, shown bars and child margins.
   Point2I contentExt;
   // The child's corner relative to the scroll control, not to the canvas.
   Point2I childPos;
};

TEST_F(ScrollFixture, LayoutTable)
{
   // The view is 200 - 2 * 1 = 198 without a bar and 198 - 16 = 182 beside one. In the second row
   // 250 is wider than 198, so the horizontal bar appears; that leaves 182 of height for a child
   // of 190, so the vertical one follows. The margin row takes 5 and 3 off both sides: 182 - 10 =
   // 172 and 182 - 6 = 176.
   const LayoutCase cases[] = {
       {"small child, dynamic bars: none shown, child pulled to the view's corner",
        "hScrollBar = dynamic; vScrollBar = dynamic;", "Position = \"30 40\"; Extent = \"100 50\";", false, false,
        false, false, Point2I(198, 198), Point2I(1, 1)},
       {"wider child: the horizontal bar shortens the view, which then needs the vertical one",
        "hScrollBar = dynamic; vScrollBar = dynamic;", "Position = \"1 1\"; Extent = \"250 190\";", true, true, true,
        true, Point2I(182, 182), Point2I(1, 1)},
       {"wider child, short enough: only the horizontal bar", "hScrollBar = dynamic; vScrollBar = dynamic;",
        "Position = \"1 1\"; Extent = \"250 100\";", true, false, true, false, Point2I(198, 182), Point2I(1, 1)},
       {"bars always on with a small child: shown but not working", "", "Position = \"1 1\"; Extent = \"50 50\";", true,
        true, false, false, Point2I(182, 182), Point2I(1, 1)},
       {"bars always off with a large child: working but never shown",
        "hScrollBar = alwaysOff; vScrollBar = alwaysOff;", "Position = \"1 1\"; Extent = \"400 400\";", false, false,
        true, true, Point2I(198, 198), Point2I(1, 1)},
       {"child margin", "childMargin = \"5 3\";", "Position = \"0 0\"; Extent = \"400 400\";", true, true, true, true,
        Point2I(172, 176), Point2I(0, 0)},
   };
   for (const LayoutCase& c : cases)
   {
      GuiScrollCtrl* s = makeScroll(c.fields, c.child);
      ASSERT_NE(s, nullptr) << c.name;
      EXPECT_EQ(s->mHasHScrollBar, c.hasH) << c.name;
      EXPECT_EQ(s->mHasVScrollBar, c.hasV) << c.name;
      EXPECT_EQ(s->mHBarEnabled, c.hEnabled) << c.name;
      EXPECT_EQ(s->mVBarEnabled, c.vEnabled) << c.name;
      EXPECT_EQ(s->mContentExt, c.contentExt) << c.name;
      EXPECT_EQ(control("Content")->getPosition(), c.childPos) << c.name;
      // Ties the reported position to the geometry: it is the distance by which the child's corner
      // lies left of and above the view's corner.
      EXPECT_EQ(s->getScrollPosition(), s->mContentPos - s->mChildPos) << c.name;
      // The next round creates controls with the same names, so the old ones must be gone before
      // the names are looked up again.
      eval("Screen.delete();");
   }
}

TEST_F(ScrollFixture, ContentSmallerThanTheViewNeverScrolls)
{
   GuiScrollCtrl* s = makeScroll("hScrollBar = dynamic; vScrollBar = dynamic;", "Extent = \"100 50\";");
   // A 100x50 child in a 198x198 view leaves no range in either direction, so both requests end at
   // 0.
   eval("Scroll.setScrollPosition(50, 70);");
   EXPECT_EQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "0 0");
   // x 190 would be on the vertical bar, which covers 183 to 198 when it is shown.
   EXPECT_EQ(s->findHitRegion(Point2I(190, 10)), GuiScrollCtrl::None) << "no bar, no regions";
}

TEST_F(ScrollFixture, ShrinkingPullsTheChildDownButNeverPastTheTop)
{
   GuiScrollCtrl* s = makeScroll("", "Position = \"1 1\"; Extent = \"100 400\";");
   eval("Scroll.scrollToBottom();");
   // The furthest position is the child's height less the view's: 400 - 182 = 218. The child's y
   // is then 1 - 218 = -217.
   EXPECT_EQ(s->getScrollPosition(), Point2I(0, 218));
   EXPECT_EQ(boundsOf("Content"), "1 -217 100 400");

   // Taller: the child's bottom would rise above the view's bottom.
   s->setExtent(Point2I(200, 300));
   // The view has grown to 300 - 2 - 16 = 282, so the furthest position falls to 400 - 282 = 118
   // and the child moves down by the 100 pixels gained.
   EXPECT_EQ(boundsOf("Content"), "1 -117 100 400") << "bottom meets the view's bottom";
   EXPECT_EQ(s->getScrollPosition(), Point2I(0, 118));

   s->setExtent(Point2I(200, 600));
   // The view is now 582 high and the child only 400. Keeping the bottoms together would open a
   // gap above the child, so the top wins.
   EXPECT_EQ(boundsOf("Content"), "1 1 100 400") << "stops when the top meets the view's top";
   EXPECT_EQ(s->getScrollPosition(), Point2I(0, 0));
}

TEST_F(ScrollFixture, ScriptScrollingClampsAndScrollToBottomResetsTheHorizontalOffset)
{
   // The ranges that follow from this child are 500 - 182 = 318 across and 400 - 182 = 218 down.
   makeScroll("", "Position = \"1 1\"; Extent = \"500 400\";");
   eval("Scroll.setScrollPosition(100, 50);");
   EXPECT_EQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "100 50");
   EXPECT_EQ(boundsOf("Content"), "-99 -49 500 400") << "the children move, not the view";
   // The horizontal offset of 100 set above is what makes its reset to 0 visible.
   eval("Scroll.scrollToBottom();");
   EXPECT_EQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "0 218");
   // Each axis is limited on its own: -40 becomes 0 while 99999 becomes 218.
   eval("Scroll.setScrollPosition(-40, 99999);");
   EXPECT_EQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "0 218");
   eval("Scroll.setScrollPosition(99999, 10);");
   EXPECT_EQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "318 10");
   eval("Scroll.scrollToTop();");
   EXPECT_EQ(eval("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "0 0");
}

TEST_F(ScrollFixture, ScrollRectVisibleMovesTheLeastAmount)
{
   // The rectangles below are given in the child's coordinates, and each call starts from the
   // position the previous one left.
   GuiScrollCtrl* s = makeScroll("", "Position = \"1 1\"; Extent = \"500 500\";");
   s->scrollRectVisible(10, 300, 20, 20); // below the view: its bottom comes to the view's bottom
   EXPECT_EQ(s->getScrollPosition(), Point2I(0, 320 - 182));
   s->scrollRectVisible(10, 150, 20, 20); // already visible: nothing moves
   // The rectangle covers 150 to 169, and the view shows 138 to 319.
   EXPECT_EQ(s->getScrollPosition(), Point2I(0, 138));
   s->scrollRectVisible(100, 20, 300, 10); // wider than the view: cut to it, left edge shown
   // The width of 300 is cut to 182, so the left edge at 100 decides x. The rectangle lies above
   // the view, so y moves up just far enough to show its top at 20.
   EXPECT_EQ(s->getScrollPosition(), Point2I(100, 20));
   s->scrollRectVisible(490, 20, 30, 10); // no further than the content goes
   // Showing all of 490 to 519 would need an x of 338, but the content ends at 500, which limits
   // it to 318. The y range is already visible and stays.
   EXPECT_EQ(s->getScrollPosition(), Point2I(500 - 182, 20));
}

TEST_F(ScrollFixture, ThumbsFollowTheVisibleShareUnlessConstant)
{
   // Content 182 high in a 364-high child: half the track.
   GuiScrollCtrl* s = makeScroll("", "Position = \"1 1\"; Extent = \"100 364\";");
   // x is the border plus the view, 1 + 182. y is the border plus the 16-pixel up arrow, and 17 +
   // 149 = 166 is where the down arrow begins.
   EXPECT_EQ(s->mVTrackRect, RectI(183, 17, 16, 149));
   // Integer division: 74.5 is cut to 74, the figure used further down.
   EXPECT_EQ(s->mVThumbSize, 149 * 182 / 364);
   EXPECT_EQ(s->mVThumbPos, 17);
   eval("Scroll.scrollToBottom();");
   EXPECT_EQ(s->mVThumbPos, 17 + 149 - 74) << "the thumb ends at the track's end";

   eval("Scroll.constantThumbHeight = true; Scroll.setExtent(200, 200);");
   // The extent given above is the one the control already has, so the direct call makes sure that
   // the sizes are worked out with the new flag.
   s->computeSizes();
   EXPECT_EQ(s->mVThumbSize, s->mMinThumbSize);
}

// Holds the down arrow and then the page area, and moves a virtual clock by exact amounts, so that
// the limits of the repeat are hit to the millisecond without any real waiting.
TEST_F(ScrollFixture, ArrowsPagesAndAutoRepeatOnTheVirtualClock)
{
   GuiScrollCtrl* s = makeScroll("", "Position = \"1 1\"; Extent = \"100 2000\";");
   // The down arrow: x 283..298, y 266..281 on the canvas.
   moveTo(290, 270);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   // The press itself scrolls by 30; the repeat adds to that later.
   EXPECT_EQ(s->getScrollPosition().y, 30) << "one row at once";
   EXPECT_EQ(s->mCurHitRegion, GuiScrollCtrl::DownArrow);

   struct Step
   {
      U32 advance;
      S32 expected;
   };
   // The time since the press adds up to 500, 520, 521, 541 and 542 ms. Steps come at 521 and 542,
   // so a repeat needs more than the full interval, not just its length: at exactly 520 and 541
   // nothing moves.
   const Step steps[] = {{500, 30}, {20, 30}, {1, 60}, {20, 60}, {1, 90}};
   for (const Step& step : steps)
   {
      Platform::advanceVirtualTime(step.advance);
      // Moving the clock alone scrolls nothing. The repeat is worked out in the pre-render pass,
      // which the test calls in place of a frame.
      s->onPreRender();
      EXPECT_EQ(s->getScrollPosition().y, step.expected) << "after " << step.advance << " ms more";
   }

   // Off the arrow: the pressed look goes and the repeat pauses; the lock stays.
   moveTo(150, 150);
   EXPECT_FALSE(s->mDepressed);
   // The lock keeps the later moves and the release coming to this control while the pointer is
   // off the arrow.
   EXPECT_EQ(canvas->getMouseLockedControl(), s);
   Platform::advanceVirtualTime(100);
   s->onPreRender();
   EXPECT_EQ(s->getScrollPosition().y, 90);
   moveTo(290, 270);
   EXPECT_TRUE(s->mDepressed);
   Platform::advanceVirtualTime(30);
   s->onPreRender();
   // One step for the 30 ms after the return. The 100 ms spent away from the arrow are not made up
   // for.
   EXPECT_EQ(s->getScrollPosition().y, 120);
   mouseButton(KEY_BUTTON0, SI_BREAK);
   // The release ends the hold completely: no region is kept and the mouse is free for other
   // controls.
   EXPECT_EQ(s->mCurHitRegion, GuiScrollCtrl::None);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

   // A page below the thumb: the view less one row, then every 200 ms.
   click(290, 250);
   // A page is 182 - 30 = 152, which leaves one row of the old view visible for orientation.
   EXPECT_EQ(s->getScrollPosition().y, 120 + 182 - 30);
   moveTo(290, 250);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   Platform::advanceVirtualTime(701);
   s->onPreRender();
   // Three pages from 120: the click above, this press, and one repeat. The repeat comes at 701
   // ms, just past the 500 ms wait and one 200 ms interval.
   EXPECT_EQ(s->getScrollPosition().y, 120 + 3 * 152);
   mouseButton(KEY_BUTTON0, SI_BREAK);
}

TEST_F(ScrollFixture, ThumbDragFollowsThePointerAndSnapsBackWhenDraggedFarAway)
{
   GuiScrollCtrl* s = makeScroll("", "Position = \"1 1\"; Extent = \"100 728\";");
   const S32 thumb = s->mVThumbSize;
   // 37 pixels after integer division, which leaves the thumb 149 - 37 = 112 pixels of travel.
   ASSERT_EQ(thumb, 149 * 182 / 728);
   // Grab the thumb 5 pixels below its top and pull it 40 pixels down.
   moveTo(290, 100 + 17 + 5);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   ASSERT_EQ(s->mCurHitRegion, GuiScrollCtrl::VertThumb);
   moveTo(290, 100 + 17 + 5 + 40);
   const S32 range = 728 - 182;
   // The child can move 546 pixels while the thumb moves 112, so 40 pixels of pointer give 546 *
   // 40 / 112 = 195.
   EXPECT_EQ(s->getScrollPosition().y, range * 40 / (149 - thumb));
   // The thumb moved by exactly the pointer's 40 pixels; the 5 pixels between its top and the grab
   // point are kept.
   EXPECT_EQ(s->mVThumbPos, 17 + 40);

   // More than 130 pixels beside the track: back to where the drag began.
   moveTo(283 - 131, 100 + 60);
   EXPECT_EQ(s->getScrollPosition().y, 0);
   moveTo(283 - 130, 100 + 60);
   // The drag goes on as soon as the pointer is back in reach. It is still measured from the first
   // grab at y 122, so y 160 is 38 pixels: 546 * 38 / 112 = 185.
   EXPECT_EQ(s->getScrollPosition().y, range * 38 / (149 - thumb)) << "130 away still follows";
   mouseButton(KEY_BUTTON0, SI_BREAK);
}

// Two nested scroll controls share the wheel: the inner one uses it as long as it can move, and
// only then does the outer one get it.
TEST_F(ScrollFixture, TheWheelScrollsOutwardFromANestedViewAtItsEnd)
{
   eval(R"(
      new GuiControl(Screen) {
         new GuiScrollCtrl(Outer) { Position = "0 0"; Extent = "300 300";
            new GuiControl(OuterContent) { Position = "1 1"; Extent = "283 1000";
               new GuiScrollCtrl(Inner) { Position = "0 0"; Extent = "200 200";
                  new GuiControl(InnerContent) { Position = "1 1"; Extent = "100 1000"; };
               };
            };
         };
      };
      Canvas.setContent(Screen);
   )");
   GuiScrollCtrl* outer = scroll("Outer");
   GuiScrollCtrl* inner = scroll("Inner");
   // The outer view starts a little down, so that it has room to move up when the wheel reaches
   // it.
   outer->scrollTo(0, 10);
   moveTo(50, 50); // over the inner content
   wheel(-120);
   EXPECT_EQ(inner->getScrollPosition().y, 30) << "the inner view scrolls first";
   EXPECT_EQ(outer->getScrollPosition().y, 10);
   wheel(120);
   EXPECT_EQ(inner->getScrollPosition().y, 0);
   // The inner view is already at 0 here. The outer one has only 10 pixels left, so its step ends
   // at 0.
   wheel(120);
   EXPECT_EQ(inner->getScrollPosition().y, 0);
   EXPECT_EQ(outer->getScrollPosition().y, 0) << "at its top the inner view passes the wheel outward";

   // Control held: a page per wheel step.
   InputEvent wheelEvent;
   // Built by hand so that the event can carry a modifier key next to the wheel amount.
   wheelEvent.deviceType = MouseDeviceType;
   wheelEvent.objType = SI_ZAXIS;
   wheelEvent.fValue = -120;
   wheelEvent.modifier = SI_LCTRL;
   canvas->processInputEvent(wheelEvent);
   EXPECT_EQ(inner->getScrollPosition().y, 182 - 30);
}

TEST_F(ScrollFixture, KeysScrollOnlyWhenTheControlTakesThem)
{
   GuiScrollCtrl* s = makeScroll("", "Position = \"1 1\"; Extent = \"500 500\";");
   GuiInputEvent event;
   // The expected positions build on one another, so the order matters: 30, then 30 + 152 = 182,
   // 30 to the right, 182 - 30 = 152, 152 - 152 = 0, and back to the left edge. A row is 30 in
   // both directions.
   const std::pair<U8, Point2I> keys[] = {{KEY_DOWN, Point2I(0, 30)},    {KEY_PAGE_DOWN, Point2I(0, 30 + 152)},
                                          {KEY_RIGHT, Point2I(30, 182)}, {KEY_UP, Point2I(30, 152)},
                                          {KEY_PAGE_UP, Point2I(30, 0)}, {KEY_LEFT, Point2I(0, 0)}};
   for (const auto& [key, expected] : keys)
   {
      event.keyCode = key;
      EXPECT_TRUE(s->onKeyDown(event));
      EXPECT_EQ(s->getScrollPosition(), expected) << int(key);
   }
   event.keyCode = KEY_HOME;
   EXPECT_FALSE(s->onKeyDown(event)) << "other keys go on to the parent";
   // With this flag off the control leaves the key alone; otherwise the down key would have moved
   // the view to 0 30.
   eval("Scroll.willFirstRespond = false;");
   event.keyCode = KEY_DOWN;
   EXPECT_FALSE(s->onKeyDown(event));
   EXPECT_EQ(s->getScrollPosition(), Point2I(0, 0));
}

TEST_F(ScrollFixture, BordersAndBarsHitTheScrollControlItself)
{
   GuiScrollCtrl* s = makeScroll("", "Position = \"1 1\"; Extent = \"500 500\";");
   GuiControl* content = control("Content");
   // Points in the control's own coordinates. The view covers 1 to 182 on both axes, so 0 is the
   // border, 183 the first pixel of a bar and 199 the opposite border. The pairs at 182 and 183
   // check both sides of the edge.
   const std::pair<Point2I, GuiControl*> hits[] = {
       {Point2I(0, 50), s},   {Point2I(50, 0), s},         {Point2I(1, 1), content}, {Point2I(182, 50), content},
       {Point2I(183, 50), s}, {Point2I(50, 182), content}, {Point2I(50, 183), s},    {Point2I(199, 199), s},
   };
   for (const auto& [point, expected] : hits)
      EXPECT_EQ(s->findHitControl(point), expected) << point.x << "," << point.y;
}

TEST_F(ScrollFixture, NoChildMeansNoScrolling)
{
   // Only the vertical bar is made dynamic. The horizontal one keeps its default, so one control
   // shows both behaviours without a child.
   eval("new GuiControl(Screen) { new GuiScrollCtrl(Scroll) { vScrollBar = dynamic; }; }; Canvas.setContent(Screen);");
   GuiScrollCtrl* s = scroll();
   EXPECT_TRUE(s->mHasHScrollBar) << "always-on bars stay";
   EXPECT_FALSE(s->mHasVScrollBar);
   EXPECT_FALSE(s->mHBarEnabled);
   // Both ways of scrolling are called without content to measure, and must leave the position at
   // 0 0.
   s->scrollTo(10, 10);
   s->scrollByRegion(GuiScrollCtrl::DownPage);
   EXPECT_EQ(s->getScrollPosition(), Point2I(0, 0));
}

//------------------------------------------------------------------------------
// The bars on a real window, from the bitmap array in tests/data/gui/containers.

class ScrollRender : public RenderFixture
{
};

// Samples one pixel in each part of the bars, first at rest and then scrolled to the end with the
// down arrow held. The child is 100 wide and 364 high, so the vertical bar works while the
// horizontal one is idle.
TEST_F(ScrollRender, BarsThumbsAndTheCornerComeFromTheirImages)
{
   setImageVariable("bars", "scrollBars");
   eval(R"(
      new GuiControlProfile(BarProfile) { bitmap = $bars; opaque = true; fillColor = "255 255 255"; };
      new GuiControlProfile(WhiteProfile) { opaque = true; fillColor = "250 250 250"; };
      new GuiControl(Screen) {
         new GuiScrollCtrl(Scroll) { Profile = BarProfile; Position = "100 100"; Extent = "200 200";
            new GuiControl(Content) { Profile = WhiteProfile; Position = "1 1"; Extent = "100 364"; };
         };
      };
      Canvas.setContent(Screen);
   )");
   GuiScrollCtrl* s = dynamic_cast<GuiScrollCtrl*>(control("Scroll"));
   ASSERT_EQ(s->mScrollBarThickness, 16);
   ASSERT_EQ(s->mMinThumbSize, 16) << "caps of 4 and a middle of 8";
   // The same share as without images: 149 * 182 / 364, cut to 74.
   ASSERT_EQ(s->mVThumbSize, 74);
   // Vertical bar at x 283..298: arrow 101..116, track from 117, thumb 117..190.
   expectPixels({
       {290, 108, 0, 0, 200, "up arrow"},
       {290, 118, 0, 150, 0, "thumb top cap"},
       {290, 150, 0, 220, 0, "thumb middle"},
       {290, 188, 0, 170, 60, "thumb bottom cap"},
       {290, 230, 220, 220, 220, "track below the thumb"},
       {290, 272, 200, 0, 200, "down arrow"},
       {108, 290, 95, 95, 95, "left arrow of the idle horizontal bar"},
       {200, 290, 130, 130, 160, "idle horizontal track"},
       {275, 290, 105, 105, 105, "right arrow of the idle horizontal bar"},
       {290, 290, 250, 140, 0, "corner"},
       {150, 150, 250, 250, 250, "content"},
   });

   // Held on the down arrow: its pressed look; scrolled to the end the thumb
   // sits at the track's end with the track above it.
   canvas->setCursorPos(Point2I(290, 272));
   // The motion event is sent before the press, so the control under the pointer is known when the
   // button goes down.
   canvas->processMouseMotion(
       []
       {
          MouseMotionEvent m;
          m.xPos = 290;
          m.yPos = 272;
          return m;
       }());
   InputEvent press;
   press.deviceType = MouseDeviceType;
   press.objType = SI_BUTTON;
   press.objInst = KEY_BUTTON0;
   press.action = SI_MAKE;
   canvas->processInputEvent(press);
   // Replaces the 30 pixels scrolled by the press. The request is limited to 364 - 182 = 182,
   // which puts the thumb at y 192 to 265 and leaves plain track at y 150.
   s->scrollTo(0, 1000);
   canvas->setCursorPos(Point2I(790, 590)); // the arrow stays held, the pointer square goes
   // Sets the pressed state directly, so the next frame draws that look wherever the pointer was
   // put above.
   s->mDepressed = true;
   expectPixels({
       {290, 270, 120, 0, 120, "pressed down arrow"},
       {290, 150, 220, 220, 220, "track above the thumb"},
       {290, 200, 0, 220, 0, "thumb middle at the end"},
   });
}

TEST_F(ScrollRender, ChildrenAreClippedToTheView)
{
   // The child reaches beyond the scroll control on every side, so without clipping it would paint
   // over the border. A border of 4 makes the view's first pixel 104 and its last 100 + 200 - 4 -
   // 1 = 295, and the samples lie on both sides of these edges.
   eval(R"(
      new GuiControlProfile(GreyProfile) { opaque = true; fillColor = "40 40 40"; borderThickness = 4; };
      new GuiControlProfile(BlueProfile) { opaque = true; fillColor = "0 0 255"; };
      new GuiControl(Screen) {
         new GuiScrollCtrl(Scroll) { Profile = GreyProfile; Position = "100 100"; Extent = "200 200";
            hScrollBar = alwaysOff; vScrollBar = alwaysOff;
            new GuiControl(Content) { Profile = BlueProfile; Position = "-50 -50"; Extent = "400 400"; };
         };
      };
      Canvas.setContent(Screen);
   )");
   expectPixels({
       {102, 150, 40, 40, 40, "left border: not covered by the child"},
       {104, 150, 0, 0, 255, "first pixel of the view"},
       {295, 295, 0, 0, 255, "last pixel of the view"},
       {297, 297, 40, 40, 40, "bottom-right border"},
   });
}
} // namespace
