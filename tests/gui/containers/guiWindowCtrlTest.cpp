// The window control driven through the canvas: moving and resizing by the
// mouse within the parent, the buttons, minimize slots, maximize and restore,
// Ctrl+Tab, the resize cursors, and its frame drawn on a real window.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiWindowCtrl.h"
#include "platform/keyCodes.h"
#include "platform/platformInput.h"
#include "platformWin32/winapi/cursor.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// Builds windows from script text, feeds them input at absolute canvas coordinates and compares
// the resulting bounds, fields, cursor state or pixels with numbers worked out by hand. Each test
// creates its own Screen and makes it the canvas content before any input, because clicks reach a
// window through the canvas. The tests on this fixture share the profile made in SetUp, while
// those on WindowRender define their own because they read back drawn pixels or the system cursor.
// Most click points follow from one layout rule: buttons are 16 wide and step by 18 from the
// window's right edge.
class Window : public CanvasFixture
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // Has to run before the eval below, since the profile reads $frame at the moment it is
      // created.
      setImageVariable("frame", "window");
      eval("new GuiControlProfile(WindowProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; bitmap = $frame;"
           " fillColor = \"230 230 230\"; tab = true; };");
   }
   // Gives nullptr both for an unknown name and for a control of another class.
   GuiWindowCtrl* window(const char* name) { return dynamic_cast<GuiWindowCtrl*>(control(name)); }

   // Presses at the first point, jumps to the second in a single motion with the button held, and
   // releases there. With no steps in between, a far target tests the limits in one move.
   void drag(Point2I from, Point2I to)
   {
      moveTo(from.x, from.y);
      mouseButton(KEY_BUTTON0, SI_MAKE);
      moveTo(to.x, to.y);
      mouseButton(KEY_BUTTON0, SI_BREAK);
   }
};

TEST_F(Window, ButtonsSitAtTheRightForALeftJustifiedTitle)
{
   eval("new GuiControl(Screen) { new GuiWindowCtrl(W) { Profile = WindowProfile; Position = \"100 100\";"
        " Extent = \"200 150\"; }; }; Canvas.setContent(Screen);");
   // The assert ends the test here if the window is missing, as every later line reads through the
   // pointer.
   GuiWindowCtrl* w = window("W");
   ASSERT_NE(w, nullptr);
   EXPECT_EQ(w->mTitleHeight, 20);
   EXPECT_EQ(w->mResizeRightWidth, 10);
   // From the right edge: 200 - 16 = 184, then 184 - 18 = 166 and 166 - 18 = 148.
   EXPECT_EQ(w->mCloseButton, RectI(184, 0, 16, 16)) << "close outermost";
   EXPECT_EQ(w->mMaximizeButton, RectI(166, 0, 16, 16));
   EXPECT_EQ(w->mMinimizeButton, RectI(148, 0, 16, 16));
   // The bounds passed to resize are the current ones; the call is there to have the buttons laid
   // out again from the changed profile. They now start at textOffset and run rightwards in steps
   // of 18: 3, 21, 39. Minimize comes second here, whereas on the right side maximize is next to
   // close.
   eval("WindowProfile.justify = \"center\"; WindowProfile.textOffset = \"3 2\"; W.resize(100, 100, 200, 150);");
   EXPECT_EQ(w->mCloseButton, RectI(3, 2, 16, 16));
   EXPECT_EQ(w->mMinimizeButton, RectI(21, 2, 16, 16));
   EXPECT_EQ(w->mMaximizeButton, RectI(39, 2, 16, 16));
}

TEST_F(Window, DraggingTheTitleKeepsTheWindowInsideItsParent)
{
   eval("new GuiControl(Screen) { new GuiWindowCtrl(W) { Profile = WindowProfile; Position = \"100 100\";"
        " Extent = \"200 150\"; }; }; Canvas.setContent(Screen);");
   struct MoveCase
   {
      Point2I to;
      const char* bounds;
   };
   // The grab point (120, 105) lies (20, 5) inside the window, and that offset is kept while
   // dragging. The limits are parent size less window size: 640 - 200 = 440 across and 480 - 150 =
   // 330 down. Each axis is limited by itself, so the second case still moves down by 50.
   const MoveCase moves[] = {
       {Point2I(170, 155), "150 150 200 150"},  // by (50, 50)
       {Point2I(1000, 155), "440 150 200 150"}, // flush with the right edge
       {Point2I(-500, 105), "0 100 200 150"},   // stops at x = 0
       {Point2I(120, 1000), "100 330 200 150"}, // flush with the bottom
   };
   for (const MoveCase& m : moves)
   {
      // Puts the window back first, so that no case depends on where the previous one ended.
      eval("W.resize(100, 100, 200, 150);");
      drag(Point2I(120, 105), m.to);
      EXPECT_EQ(boundsOf("W"), m.bounds) << m.to.x << "," << m.to.y;
   }
   // The last case left the window at y = 330, so the expected bounds also show that resize from
   // script still moves a window whose canMove is false.
   eval("W.canMove = false; W.resize(100, 100, 200, 150);");
   drag(Point2I(120, 105), Point2I(300, 300));
   EXPECT_EQ(boundsOf("W"), "100 100 200 150") << "a window that cannot move stays";
}

TEST_F(Window, ResizingStopsAtMinExtentAndAtTheParent)
{
   eval("new GuiControl(Screen) { new GuiWindowCtrl(W) { Profile = WindowProfile; Position = \"100 100\";"
        " Extent = \"200 150\"; MinExtent = \"120 80\"; minSize = \"300 300\"; }; }; Canvas.setContent(Screen);");
   // The point is 5 inside both the right edge (300) and the bottom edge (250), so it lies in both
   // border strips and the drag sizes both axes.
   drag(Point2I(295, 245), Point2I(0, 0));
   EXPECT_EQ(boundsOf("W"), "100 100 120 80") << "MinExtent limits, minSize does not";
   eval("W.resize(100, 100, 200, 150);");
   drag(Point2I(295, 245), Point2I(1200, 1200));
   // Only the size is held to the parent's 640 by 480. The position stays at 100, 100, so the
   // window reaches past the parent's right and bottom edges.
   EXPECT_EQ(boundsOf("W"), "100 100 640 480") << "no larger than the parent";
   eval("W.resize(100, 100, 200, 150); W.resizeHeight = false;");
   // Both axes are dragged by 100, but only the width grows, from 200 to 300.
   drag(Point2I(295, 245), Point2I(395, 345));
   EXPECT_EQ(boundsOf("W"), "100 100 300 150") << "only the width follows";
   eval("W.resize(100, 100, 200, 150);");
   drag(Point2I(200, 245), Point2I(300, 345));
   EXPECT_EQ(boundsOf("W"), "100 100 200 150") << "the bottom strip without resizeHeight does nothing";
}

TEST_F(Window, MinimizedWindowsTakeTheLowestFreeSlotAlongTheBottom)
{
   eval(R"(
      new GuiControl(Screen) { new GuiControl(Desk) { Extent = "800 400";
         new GuiWindowCtrl(W1) { Profile = WindowProfile; Position = "0 0"; Extent = "200 100"; };
         new GuiWindowCtrl(W2) { Profile = WindowProfile; Position = "210 0"; Extent = "200 100"; };
         new GuiWindowCtrl(W3) { Profile = WindowProfile; Position = "420 0"; Extent = "200 100"; };
         new GuiWindowCtrl(W4) { Profile = WindowProfile; Position = "0 150"; Extent = "200 100"; };
      }; };
      Canvas.setContent(Screen);
   )");
   // The minimize button of a 200-wide window is at x 148..163 of it.
   click(155, 8);
   // The same button in the other two windows: 210 + 155 = 365 and 420 + 155 = 575.
   click(365, 8);
   click(575, 8);
   // 800 / 98 + 2 = 10 columns; one row at 400 - 22 - 2.
   EXPECT_EQ(boundsOf("W1"), "2 376 98 20");
   // Slots are 100 apart, the width of 98 plus a gap of 2, and start at x = 2. Slot 1 is therefore
   // at 2 + 100 = 102.
   EXPECT_EQ(boundsOf("W2"), "102 376 98 20");
   EXPECT_EQ(boundsOf("W3"), "202 376 98 20");
   // isMinimized also reports the slot through its argument, counted from 0, so the second window
   // has slot 1.
   S32 slot = -1;
   EXPECT_TRUE(window("W2")->isMinimized(slot));
   EXPECT_EQ(slot, 1);
   EXPECT_EQ(window("W2")->findHitControl(Point2I(5, 5)), window("W2")) << "hit as a whole";

   // W2's restore button (where minimize was: 98 - 16 - 2 * 18 = 46).
   click(102 + 50, 384);
   EXPECT_EQ(boundsOf("W2"), "210 0 200 100");
   EXPECT_FALSE(window("W2")->isMinimized(slot));
   // Minimizes W4, whose top is at y = 150. Slots 0 and 2 are still taken, so it gets slot 1 and
   // not the next one at the end.
   click(155, 158);
   EXPECT_EQ(boundsOf("W4"), "102 376 98 20") << "the freed slot is taken again";
}

TEST_F(Window, MaximizeAndRestoreAndTheDirectSwitchBetweenThem)
{
   eval("new GuiControl(Screen) { new GuiWindowCtrl(W) { Profile = WindowProfile; Position = \"100 100\";"
        " Extent = \"200 150\"; }; }; Canvas.setContent(Screen);");
   // The maximize button covers x 266 to 281 on the canvas (100 + 166 onwards).
   click(100 + 170, 108); // maximize
   EXPECT_EQ(boundsOf("W"), "0 0 640 480");
   EXPECT_TRUE(window("W")->mMaximized);
   // At a width of 640 the minimize button starts at 640 - 16 - 36 = 588, so 595 hits it. The two
   // flags must swap: a window is not left both maximized and minimized.
   click(595, 8); // minimize a maximized window
   EXPECT_FALSE(window("W")->mMaximized);
   EXPECT_TRUE(window("W")->mMinimized);
   EXPECT_EQ(boundsOf("W"), "2 456 98 20");
   // In the 98 wide window the maximize button starts at 98 - 16 - 18 = 64, which is 66 on the
   // canvas; the row is at y = 480 - 22 - 2 = 456.
   click(2 + 64 + 4, 464); // the minimized window's maximize button
   EXPECT_EQ(boundsOf("W"), "0 0 640 480");
   EXPECT_FALSE(window("W")->mMinimized);
   // The same button that maximizes also restores: it starts at 640 - 16 - 18 = 606, and the click
   // lands at 610. Going from one state straight to the other must not overwrite the saved bounds,
   // or this would return to the minimized ones.
   click(640 - 18 - 12, 8); // restore
   EXPECT_EQ(boundsOf("W"), "100 100 200 150") << "the bounds from before either";
}

TEST_F(Window, TheCloseCommandRunsOnlyWhenReleasedOverTheButton)
{
   eval("$closed = 0; new GuiControl(Screen) { new GuiWindowCtrl(W) { Profile = WindowProfile;"
        " Position = \"100 100\"; Extent = \"200 150\"; closeCommand = \"$closed++;\"; }; }; "
        "Canvas.setContent(Screen);");
   // The press lands on the close button (x 284 to 299, y 100 to 115), but the release is well
   // outside it.
   drag(Point2I(290, 105), Point2I(200, 200));
   EXPECT_EQ(eval("return $closed;"), "0");
   EXPECT_EQ(boundsOf("W"), "100 100 200 150") << "a pressed button does not move the window";
   click(290, 105);
   EXPECT_EQ(eval("return $closed;"), "1");
   // The window is deleted while it is still handling the mouse release, so the handler must not
   // depend on the window once the command has run.
   eval("W.closeCommand = \"W.delete();\";");
   click(290, 105);
   EXPECT_EQ(control("W"), nullptr) << "a command may delete its window";
}

TEST_F(Window, ClickingAWindowBringsItToTheFrontAndCtrlTabCyclesWindows)
{
   eval(R"(
      new GuiControl(Screen) {
         new GuiWindowCtrl(W1) { Profile = WindowProfile; Position = "0 0"; Extent = "200 100";
            new GuiButtonCtrl(B1) { Profile = TestButtonProfile; Position = "10 30"; }; };
         new GuiWindowCtrl(W2) { Profile = WindowProfile; Position = "100 50"; Extent = "200 100";
            new GuiButtonCtrl(B2) { Profile = TestButtonProfile; Position = "10 30"; }; };
         new GuiWindowCtrl(W3) { Profile = WindowProfile; Position = "200 100"; Extent = "200 100";
            new GuiButtonCtrl(B3) { Profile = TestButtonProfile; Position = "10 30"; }; };
      };
      Canvas.setContent(Screen);
   )");
   // Tab indices follow the order in which the windows were added, from 0. The click below changes
   // the drawing order but not these indices, which Ctrl+Tab goes by.
   EXPECT_EQ(window("W1")->mTabIndex, 0);
   EXPECT_EQ(window("W3")->mTabIndex, 2);
   GuiControl* screen = control("Screen");
   // Only W1 covers (50, 10), as W2 starts at 100, 50. The click hits the title and not the
   // button, yet the focus goes to B1.
   click(50, 10);
   EXPECT_EQ(screen->last(), window("W1")) << "drawn last, so on top";
   EXPECT_EQ(canvas->getFirstResponder(), control("B1")) << "its remembered child takes the focus";

   GuiInputEvent ctrlTab;
   ctrlTab.keyCode = KEY_TAB;
   ctrlTab.modifier = SI_LCTRL;
   // The key is handed straight to a window, and the one that receives it decides the step: index
   // 0 leads to W2, index 2 wraps round to W1.
   EXPECT_TRUE(window("W1")->onKeyDown(ctrlTab));
   EXPECT_EQ(screen->last(), window("W2"));
   EXPECT_TRUE(window("W3")->onKeyDown(ctrlTab));
   EXPECT_EQ(screen->last(), window("W1")) << "after the highest index comes index 0";

   eval("W2.setVisible(false);");
   EXPECT_TRUE(window("W2")->onKeyDown(ctrlTab)) << "a hidden window swallows keys";

   // Focus travel stays inside the window.
   EXPECT_EQ(window("W1")->findNextTabable(control("B1")), control("B1"));
   // B2 belongs to another window, so W1 has no place to continue from. For B1, the only button in
   // W1, the search wraps back to B1 itself.
   EXPECT_EQ(window("W1")->findNextTabable(control("B2")), nullptr);
}

TEST_F(Window, TooFewImagesKeepTheWindowFromWaking)
{
   // This image yields fewer bitmaps than a window frame needs, so the wake fails and the window
   // is removed.
   setImageVariable("header", "header");
   eval("new GuiControlProfile(PoorProfile) { bitmap = $header; };"
        "new GuiControl(Screen) { new GuiWindowCtrl(W) { Profile = PoorProfile; }; }; Canvas.setContent(Screen);");
   EXPECT_TRUE(sawLine("failed onWake"));
   EXPECT_EQ(control("W"), nullptr);
   auto* poor = dynamic_cast<GuiControlProfile*>(Sim::lookupObject("PoorProfile"));
   EXPECT_EQ(poor->getRefCount(), 0) << "the failed wake gave its profile reference back";
}

TEST_F(Window, BorderStripsSetTheResizeCursors)
{
   eval("new GuiControl(Screen) { new GuiWindowCtrl(W) { Profile = WindowProfile; Position = \"100 100\";"
        " Extent = \"200 150\"; }; }; Canvas.setContent(Screen);");
   GuiWindowCtrl* w = window("W");
   // Depths are compared with this starting value, so the test does not assume that the cursor
   // stack begins empty.
   const U32 baseDepth = Input::cursorStackDepth();
   struct CursorCase
   {
      Point2I at;
      // A shape of -1 means that no resize shape is expected.
      S32 shape;
   };
   // The order matters: each strip has to replace the shape pushed by the one before, and the last
   // case can only show a pop because a shape is still pushed when it runs.
   const CursorCase cases[] = {
       {Point2I(295, 200), CursorResizeVert}, // right strip: west-east
       {Point2I(200, 245), CursorResizeHorz}, // bottom strip: north-south
       {Point2I(295, 245), CursorResizeNWSE}, // both
       {Point2I(200, 200), -1},               // inside: popped again
   };
   for (const CursorCase& c : cases)
   {
      GuiCursor* cursor = nullptr;
      bool show = true;
      GuiInputEvent event;
      event.mousePoint = c.at;
      w->getCursor(cursor, show, event);
      if (c.shape >= 0)
      {
         EXPECT_EQ(Input::cursorStackTop(), c.shape) << c.at.x << "," << c.at.y;
         EXPECT_EQ(Input::cursorStackDepth(), baseDepth + 1) << "one shape pushed at a time";
      }
      else
         EXPECT_EQ(Input::cursorStackDepth(), baseDepth);
      EXPECT_EQ(GuiControl::smCursorChanged, c.shape);
   }
}

//------------------------------------------------------------------------------

class WindowRender : public RenderFixture
{
};

TEST_F(WindowRender, FrameTitleButtonsAndAMinimizedWindowWithoutChildren)
{
   setImageVariable("frame", "window");
   eval(R"(
      new GuiControlProfile(WindowProfile) { fontType = "DejaVu Sans"; fontSize = 14; bitmap = $frame;
         fillColor = "230 230 230"; fontColor = "255 255 255"; };
      new GuiControlProfile(RedProfile) { opaque = true; fillColor = "255 0 0"; };
      new GuiControlProfile(BackProfile) { opaque = true; fillColor = "0 0 0"; };
      new GuiControl(Screen) { Profile = BackProfile;
         new GuiWindowCtrl(W) { Profile = WindowProfile; Position = "100 100"; Extent = "200 150"; text = "";
            new GuiControl(Inside) { Profile = RedProfile; Position = "20 40"; Extent = "40 40"; }; };
      };
      Canvas.setContent(Screen);
   )");
   // Each entry is x, y, red, green, blue and a label. The button points are near the middle of
   // each 16 by 16 square: close starts at x = 284, so 291 is sampled. Inside starts at 120, 140,
   // so (140, 160) is its centre.
   expectPixels({
       {104, 110, 0, 0, 160, "title left end"},
       {200, 120, 0, 0, 162, "title middle, stretched"},
       {292, 120, 0, 0, 161, "title right end"},
       {291, 107, 200, 40, 40, "close button"},
       {273, 107, 40, 200, 40, "maximize button"},
       {255, 107, 200, 200, 40, "minimize button"},
       {101, 180, 0, 100, 100, "left edge"},
       {298, 180, 0, 101, 101, "right edge"},
       {101, 248, 100, 0, 100, "bottom-left corner"},
       {200, 248, 101, 0, 101, "bottom edge"},
       {150, 200, 230, 230, 230, "content"},
       {140, 160, 255, 0, 0, "child"},
   });

   // Another control takes the focus: the title shows the unfocused look.
   eval("new GuiButtonCtrl(Elsewhere) { Profile = TestButtonProfile; Position = \"400 400\"; Extent = \"10 10\"; };"
        "Screen.addGuiControl(Elsewhere); Elsewhere.setFirstResponder();");
   // The same point read 0, 0, 162 while the window had the focus.
   expectPixels({{200, 120, 120, 120, 162, "unfocused title middle"}});

   click(255, 107); // minimize
   ASSERT_TRUE(dynamic_cast<GuiWindowCtrl*>(control("W"))->mMinimized);
   // Parks the pointer in the far corner, away from the minimized window and the points sampled
   // next.
   canvas->setCursorPos(Point2I(790, 590));
   // The bar starts at 2, 576 (600 - 22 - 2), and its restore button at 2 + 46 = 48, so x = 55 is
   // near the button's middle. Black at the child's old place is the fill of BackProfile showing
   // through.
   expectPixels({
       {20, 580, 120, 120, 162, "the minimized title bar, along the bottom of the 800x600 window"},
       {55, 584, 40, 40, 200, "its restore button"},
       {140, 160, 0, 0, 0, "the child is gone with the rest of the window"},
   });
}
} // namespace

namespace
{
// Checks the cursor that Windows itself reports after each getCursor call, not the engine's own
// cursor stack. The arrow comes last, so it shows that leaving the strips undoes the resize shape
// set just before.
TEST_F(WindowRender, TheResizeCursorsAreTheSystemsArrows)
{
   setImageVariable("frame", "window");
   eval("new GuiControlProfile(WindowProfile) { fontType = \"DejaVu Sans\"; fontSize = 14; bitmap = $frame; };"
        "new GuiControl(Screen) { new GuiWindowCtrl(W) { Profile = WindowProfile; Position = \"100 100\";"
        " Extent = \"200 150\"; }; }; Canvas.setContent(Screen);");
   GuiControl* w = control("W");
   const std::pair<Point2I, int> cases[] = {
       {Point2I(295, 200), winapi::IDC_SIZEWE},
       {Point2I(200, 245), winapi::IDC_SIZENS},
       {Point2I(295, 245), winapi::IDC_SIZENWSE},
       {Point2I(200, 200), winapi::IDC_ARROW},
   };
   for (const auto& [point, cursor] : cases)
   {
      GuiCursor* guiCursor = nullptr;
      bool show = true;
      GuiInputEvent event;
      event.mousePoint = point;
      w->getCursor(guiCursor, show, event);
      EXPECT_EQ(winapi::cursorId(winapi::GetCursor()), cursor) << point.x << "," << point.y;
   }
}
} // namespace
