// The bases of other controls: the cell grid (selection by mouse and keys,
// the scroll parent, its drawing), the tick control, the notify control and
// the effect canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/iTickable.h"
#include "gui/core/guiArrayCtrl.h"
#include "gui/core/guiEffectCanvas.h"
#include "gui/core/guiScrollParent.h"
#include "gui/core/guiTickCtrl.h"
#include "guiControlsSupport.h"
#include "harness/testEnvironment.h"
#include "platform/keyCodes.h"
#include "platformWin32/winWindow.h"

using namespace canvastest;

/// A scroll parent that records what it was asked to show.
class GuiTestScrollView : public GuiControl, public GuiScrollParent
{
 public:
   typedef GuiControl Parent;
   // Requests in order of arrival, so back() is the latest.
   std::vector<RectI> shown;
   void scrollRectVisible(const RectI& rect) override { shown.push_back(rect); }
   // The view reports its own extent as the content extent: 400 by 100 in the fixture below, the
   // height from which the key test works out its page.
   Point2I getContentExtent() override { return mExtent; }
   DECLARE_CONOBJECT(GuiTestScrollView);
};
// Registers the class with the console, so that the fixture's script can create it with new.
IMPLEMENT_CONOBJECT(GuiTestScrollView);

/// A tick control that counts its ticks.
class GuiTestTickCounter : public GuiTickCtrl
{
 public:
   typedef GuiTickCtrl Parent;
   // Static, so the count can still be read after the control is deleted. All instances share it,
   // and a test has to reset it before counting.
   static S32 ticks;
   void processTick() override { ticks++; }
   DECLARE_CONOBJECT(GuiTestTickCounter);
};
IMPLEMENT_CONOBJECT(GuiTestTickCounter);
S32 GuiTestTickCounter::ticks = 0;

namespace
{
//------------------------------------------------------------------------------
// Cell grid

class CellGrids : public PlayerInput<CanvasFixture>
{
 protected:
   // The base runs first because the script puts its screen on Canvas. The script defines the
   // callbacks that write to $log and empties it last.
   void SetUp() override
   {
      CanvasFixture::SetUp();
      eval(R"(
         new GuiControlProfile(TestGridProfile) { canKeyFocus = true; tab = true; };
         new GuiControl(Screen) {
            new GuiTestScrollView(View) { Position = "0 0"; Extent = "400 100";
               new GuiArrayCtrl(Grid) { Profile = TestGridProfile; Command = "$cmd = $ThisControl;"; };
            };
         };
         Canvas.setContent(Screen);
         function Grid::onSelect(%this, %col, %row) { $log = $log @ "s" @ %col @ "," @ %row @ " "; }
         function Grid::onRightMouseDown(%this, %col, %row, %pt) { $log = $log @ "r" @ %col @ "," @ %row @ "@" @ %pt @ " "; }
         $log = "";
      )");
      // mCellSize is a plain field, so setSize() has to follow for the extent to be worked out
      // from it: 2 columns of 100 and 10 rows of 16 give 200 by 160.
      grid()->mCellSize.set(100, 16);
      grid()->setSize(Point2I(2, 10));
      // Key events go to the first responder, so the grid must hold that place before a test calls
      // keys().
      grid()->setFirstResponder();
   }
   GuiArrayCtrl* grid() { return dynamic_cast<GuiArrayCtrl*>(control("Grid")); }
   GuiTestScrollView* view() { return dynamic_cast<GuiTestScrollView*>(control("View")); }
   // Reading also empties the log, so each expectation covers just what happened since the
   // previous read.
   std::string log()
   {
      std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
};

TEST_F(CellGrids, SizesAndSelectionOutsideTheGrid)
{
   // Built directly instead of by script, so it shows the constructor's own defaults.
   GuiArrayCtrl fresh;
   EXPECT_EQ(fresh.mSize, Point2I(5, 30));
   EXPECT_EQ(fresh.mCellSize, Point2I(80, 30));
   EXPECT_EQ(fresh.getSelectedCell(), Point2I(-1, -1));

   EXPECT_EQ(grid()->getExtent(), Point2I(200, 160));
   // With one column the width is 10 + 1 * 100 = 110, and the height is 20 + 10 * 16 = 180.
   grid()->mHeaderDim.set(10, 20);
   grid()->setSize(Point2I(1, 10));
   EXPECT_EQ(grid()->getExtent(), Point2I(110, 180)) << "headers add to the size";
   grid()->mHeaderDim.set(0, 0);
   grid()->setSize(Point2I(5, 10));

   // Column 4 is the last of five. Its rectangle starts at 4 * 100 = 400 and 2 * 16 = 32, which is
   // what the view is asked to show.
   EXPECT_TRUE(grid()->cellSelected(Point2I(4, 2)));
   EXPECT_EQ(log(), "s4,2 ");
   EXPECT_EQ(eval("return $cmd;"), std::to_string(grid()->getId())) << "Command with $ThisControl";
   EXPECT_EQ(view()->shown.back(), RectI(400, 32, 100, 16)) << "the cell is scrolled into view";
   // Column 5 is one past the end. The call doesn't keep the old cell: it returns false and clears
   // the selection.
   EXPECT_FALSE(grid()->cellSelected(Point2I(5, 0)));
   EXPECT_EQ(grid()->getSelectedCell(), Point2I(-1, -1));
   EXPECT_EQ(log(), "") << "no onSelect outside the grid";
}

TEST_F(CellGrids, KeysMoveTheSelectionInsideTheGrid)
{
   // Each step starts from the cell the one before it reached, so the order of the table matters.
   // From row 0 the first page goes to 5, the second would reach 10 and stops at 9, and paging up
   // gives 9 - 5 = 4. Five ups from row 4 then stop at 0.
   struct Step
   {
      const char* keys;
      Point2I cell;
   };
   // The view is 100 pixels high and cells 16: a page is 100 / 16 - 1 = 5 rows.
   const Step steps[] = {
       {"down", {0, 0}}, // nothing selected: the first cell
       {"right right", {1, 0}}, {"left left", {0, 0}}, {"end", {0, 9}},  {"down", {0, 9}}, // the last row stays
       {"home", {0, 0}},        {"pgdn", {0, 5}},      {"pgdn", {0, 9}}, {"pgup", {0, 4}}, {"up up up up up", {0, 0}},
   };
   for (const Step& step : steps)
   {
      keys(step.keys);
      EXPECT_EQ(grid()->getSelectedCell(), step.cell) << step.keys;
   }
   EXPECT_FALSE(key(KEY_A, SI_MAKE, 0, 'a')) << "other keys go to the parent, which takes none";

   grid()->setSize(Point2I(0, 0));
   EXPECT_TRUE(key(KEY_DOWN, SI_MAKE)) << "an empty grid takes the moves";
}

TEST_F(CellGrids, ClicksSelectAndOnlyADoubleClickOnTheSelectedCellRunsAltCommand)
{
   eval("$alt = 0; Grid.AltCommand = \"$alt++;\";");
   // 150 / 100 is column 1 and 40 / 16 is row 2. This click selects the cell beforehand, so both
   // clicks of the pair below land on a selected cell.
   clickWith(150, 40, 0);
   EXPECT_EQ(grid()->getSelectedCell(), Point2I(1, 2));
   doubleClick(150, 40);
   EXPECT_EQ(eval("return $alt;"), "1");

   // The second click of a pair lands on the next cell, within the double-click buffer.
   clickWith(98, 60, 0);
   // Two presses in quick succession two pixels apart, across a cell border.
   moveTo(101, 60);
   // Sent without press(), which would advance the clock by 1000 and make this a new single click.
   // x = 98 lies in column 0 and x = 101 in column 1, both in row 60 / 16 = 3.
   mouseButton(KEY_BUTTON0, SI_MAKE);
   mouseButton(KEY_BUTTON0, SI_BREAK);
   // The canvas still counts two clicks, so it must be the grid that compares the cells and holds
   // AltCommand back.
   EXPECT_EQ(canvas->getLastEvent().mouseClickCount, 2);
   EXPECT_EQ(grid()->getSelectedCell(), Point2I(1, 3));
   EXPECT_EQ(eval("return $alt;"), "1") << "the first click had chosen another cell";

   // Throws away the selections logged by the clicks above, leaving the log to the right button
   // alone.
   log();
   canvas->setCursorPos(Point2I(150, 40));
   InputEvent right;
   right.deviceType = MouseDeviceType;
   right.objType = SI_BUTTON;
   // The right button follows the left one in the key codes.
   right.objInst = KEY_BUTTON0 + 1;
   right.action = SI_MAKE;
   canvas->processInputEvent(right);
   EXPECT_EQ(log(), "r1,2@150 40 ");
   // The grid is 160 high, so y = 170 misses it. The same event can be sent again because the
   // position comes from the cursor.
   canvas->setCursorPos(Point2I(50, 170)); // below the grid, inside the view's parent
   canvas->processInputEvent(right);
   EXPECT_EQ(log(), "");
}

TEST_F(CellGrids, TheMouseOverCellFollowsThePointer)
{
   // Pixels divide by the cell size and round down: (150, 20) is column 1, row 1, and (50, 50) is
   // column 0, row 3.
   moveTo(150, 20);
   EXPECT_EQ(grid()->mMouseOverCell, Point2I(1, 1));
   moveTo(50, 50);
   EXPECT_EQ(grid()->mMouseOverCell, Point2I(0, 3));
   // x = 500 is past both the grid's 200 and the view's 400, so the pointer leaves the grid and
   // the cell is cleared.
   moveTo(500, 50);
   EXPECT_EQ(grid()->mMouseOverCell, Point2I(-1, -1));

   // Cells without size: no cell under any point, and no division by zero.
   grid()->mCellSize.set(0, 0);
   // setSize() wasn't called after the change, so the grid keeps its extent and the click still
   // reaches it.
   clickWith(10, 10, 0);
   EXPECT_EQ(grid()->mMouseOverCell, Point2I(-1, -1));
}

//------------------------------------------------------------------------------
// Tick control

TEST_F(CanvasFixture, TickControlsTickUntilScriptSwitchesThemOff)
{
   // Tick timing and the counter are both static and outlive a test, so both start afresh here.
   ITickable::resetTiming();
   GuiTestTickCounter::ticks = 0;
   eval("new GuiTestTickCounter(Ticker);");
   // A tick is due every 16 units here, so 32 gives two.
   ITickable::advanceTime(32u);
   EXPECT_EQ(GuiTestTickCounter::ticks, 2);
   eval("Ticker.setProcessTicks(false);");
   ITickable::advanceTime(32u);
   EXPECT_EQ(GuiTestTickCounter::ticks, 2);
   // Without an argument the call switches ticking on. The time spent switched off isn't made up:
   // 16 more units bring one tick, from 2 to 3.
   eval("Ticker.setProcessTicks();");
   ITickable::advanceTime(16u);
   EXPECT_EQ(GuiTestTickCounter::ticks, 3);
   // The 160 units that follow would be ten ticks for a live control.
   eval("Ticker.delete();");
   ITickable::advanceTime(160u); // no tick reaches the deleted control
   EXPECT_EQ(GuiTestTickCounter::ticks, 3);
}

//------------------------------------------------------------------------------
// Notify control

class NotifyControls : public CanvasFixture
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // Elsewhere shares the focusable profile so that it can take the first responder away from
      // Notify. onChildAdded writes "+" when the child is already awake as the callback runs.
      eval(R"(
         new GuiControlProfile(TestNotifyProfile) { canKeyFocus = true; tab = true; };
         new GuiControl(Screen) {
            new GuiScriptNotifyCtrl(Notify) { Profile = TestNotifyProfile; Position = "10 10"; Extent = "200 200";
               new GuiControl(Kid) { Extent = "20 20"; };
            };
            new GuiControl(Elsewhere) { Profile = TestNotifyProfile; Position = "300 10"; };
         };
         Canvas.setContent(Screen);
         function Notify::onChildAdded(%this, %c) { $n = $n @ "added:" @ %c.getName() @ (%c.isAwake() ? "+" : "-") @ " "; }
         function Notify::onChildRemoved(%this, %c) { $n = $n @ "removed:" @ %c @ " "; }
         function Notify::onChildResized(%this, %c) { $n = $n @ "childResized:" @ %c.getName() @ " "; }
         function Notify::onResize(%this) { $n = $n @ "resize "; }
         function Notify::onParentResized(%this) { $n = $n @ "parentResized "; }
         function Notify::onGainFirstResponder(%this) { $n = $n @ "gain "; }
         function Notify::onLoseFirstResponder(%this) { $n = $n @ "lose "; }
         $n = "";
      )");
   }
   // Clears $n and runs the script in one go, so the result holds just the callbacks of that
   // script, in order. A callback that came twice would appear twice and fail the comparison.
   std::string run(const std::string& script)
   {
      eval("$n = \"\";" + script);
      return eval("return $n;");
   }
};

TEST_F(NotifyControls, EachCallbackComesOnlyWhenItsFieldIsOn)
{
   // Gives every callback a cause while its field is off. It leaves Kid at 30 by 30, Screen at 700
   // by 500 and Elsewhere as first responder, so the later cases bring real changes.
   const char* everything =
       "Notify.add(new GuiControl(New)); Kid.resize(0, 0, 30, 30); Notify.resize(10, 10, 200, 200);"
       "Screen.resize(0, 0, 700, 500); Notify.setFirstResponder(); Elsewhere.setFirstResponder();"
       "New.delete();";
   EXPECT_EQ(run(everything), "") << "all fields off";

   struct Case
   {
      const char* field;
      const char* script;
      const char* expected;
   };
   // The cases build on each other: the child removed is the one added just before, and Notify
   // must gain the first responder before it can lose it. Hiding a child is reported as a resize
   // too.
   const Case cases[] = {
       {"onChildAdded", "Notify.add(new GuiControl(Added));", "added:Added+ "},
       {"onChildRemoved", "Added.delete();", "removed:Added "},
       {"onChildResized", "Kid.resize(0, 0, 40, 40);", "childResized:Kid "},
       {"onChildResized", "Kid.setVisible(false);", "childResized:Kid "},
       {"onResize", "Notify.resize(10, 10, 200, 200);", "resize "}, // unchanged extent: still once
       {"onResize", "Notify.resize(12, 10, 200, 200);", "resize "},
       {"onParentResized", "Screen.resize(0, 0, 640, 400);", "parentResized "},
       {"onGainFirstResponder", "Notify.setFirstResponder();", "gain "},
       {"onLoseFirstResponder", "Elsewhere.setFirstResponder();", "lose "},
   };
   for (const Case& c : cases)
   {
      eval(std::string("Notify.") + c.field + " = true;");
      // The id has to be read before run(), because the script deletes Added and the name no
      // longer leads to it.
      std::string expected = c.expected;
      // A removed child is gone from the name index: it is reported by its id.
      if (expected == "removed:Added ")
         expected = "removed:" + eval("return Added.getId();") + " ";
      EXPECT_EQ(run(c.script), expected) << c.script;
      // Switched off again so that the next case shows its own callback alone.
      eval(std::string("Notify.") + c.field + " = false;");
   }
}

//------------------------------------------------------------------------------
// Effect canvas

/// Records what the canvas asks of its surface.
class RecordingSurface : public GuiEffectSurface
{
 public:
   // Borrowed from the test, not owned. Each recorded call writes to it, but destroying the
   // surface doesn't.
   std::vector<std::string>* calls;
   explicit RecordingSurface(std::vector<std::string>* out) : calls(out) {}
   void rebuild(const RectI& r) override
   {
      calls->push_back("rebuild " + std::to_string(r.extent.x) + "x" + std::to_string(r.extent.y));
   }
   void capture() override { calls->push_back("capture"); }
   // Returns an empty reference and records nothing, so asking for the texture doesn't disturb the
   // expected call lists.
   TextureRef getTextureRef() override { return TextureRef(); }
   void render(bool) override { calls->push_back("render"); }
   void renderDebug(F32) override { calls->push_back("debug"); }
};

/// Counts the presents.
class CountingEffectCanvas : public GuiEffectCanvas
{
 public:
   S32 swaps = 0;
   // Doesn't call the base, so a frame is counted without being presented.
   void swapBuffers() override { swaps++; }
};

// Built on the plain test class because these tests create the process canvas themselves, or check
// that none is created.
class EffectCanvas : public testing::Test
{
 protected:
   void SetUp() override
   {
      startEngine();
      // The final 1 replaces any value already in the environment, so the tests use a scratch
      // directory.
      setenv("XDG_RUNTIME_DIR", plxtest::makeScratchDir("effectRuntime").c_str(), 1);
   }
   void TearDown() override
   {
      stopEngine();
      // The claim belongs to the process, not to the engine, so it is given up separately.
      // TearDown also runs after a failed assertion, which keeps the name free for the next test.
      Platform::releaseSingleInstance();
   }
};

TEST_F(EffectCanvas, FramesArePresentedAtTheEndAndTheEffectRunsItsTicks)
{
   std::vector<std::string> calls;
   CountingEffectCanvas* effect = new CountingEffectCanvas;
   ASSERT_TRUE(effect->addToSimNamed("Canvas"));
   GuiCanvas::setProcessCanvas(effect);
   // Put in place before the first frame so that no surface call goes unrecorded. The canvas owns
   // the surface from here on.
   effect->mSurface = std::make_unique<RecordingSurface>(&calls);

   effect->renderFrame(false, true);
   effect->renderFrame(false, false);
   EXPECT_EQ(effect->swaps, 2) << "one present per call, whatever the swap argument";
   EXPECT_TRUE(calls.empty()) << "effect off: nothing but the plain frame";

   // The rebuild happens even with the effect off, and without a capture or a render.
   Platform::setWindowExtent(800, 600);
   effect->renderFrame(false, false);
   EXPECT_EQ(calls, (std::vector<std::string>{"rebuild 800x600"})) << "a new window size rebuilds the grid";

   calls.clear();
   // The request is taken up by the next frame, which captures before it renders and leaves the
   // effect on.
   effect->mStartRequest = true;
   effect->renderFrame(false, false);
   EXPECT_EQ(calls, (std::vector<std::string>{"capture", "render"}));
   EXPECT_TRUE(effect->mEffectOn);

   S32 captures = 0;
   // Each tick comes before its frame. Frames 1 to 101 capture once each, while the 102nd tick
   // ends the effect before its frame is drawn, giving 101. The capture of the starting frame
   // above isn't counted.
   for (S32 tick = 1; tick <= 102; tick++)
   {
      calls.clear();
      effect->processTick();
      effect->renderFrame(false, false);
      for (const std::string& call : calls)
         captures += call == "capture";
      if (tick < 102)
      {
         EXPECT_TRUE(effect->mEffectOn) << tick;
      }
   }
   EXPECT_FALSE(effect->mEffectOn) << "off at the 102nd tick";
   EXPECT_EQ(captures, 101);

   // The effect is off by now, so the grid is drawn by the debug call alone, without capture or
   // render.
   effect->mDebugGrid = true;
   calls.clear();
   effect->renderFrame(false, false);
   EXPECT_EQ(calls, (std::vector<std::string>{"debug"}));
   effect->setContent(new GuiControl);
   EXPECT_EQ(effect->mTickCount, 0) << "new content restarts the count";
}

TEST_F(EffectCanvas, ASecondProgramHoldingTheInstanceNameGetsFalse)
{
   // The name is held through its own handle, as another running program would hold it.
   ASSERT_TRUE(Platform::claimSingleInstance("CorvidTest"));
   // Script sees the refusal as false. Canvas is checked as well, so a refused call that still
   // left a canvas behind would fail.
   EXPECT_EQ(eval("return createEffectCanvas(\"Effect test\");"), "0");
   EXPECT_EQ(Canvas, nullptr);
}
} // namespace
