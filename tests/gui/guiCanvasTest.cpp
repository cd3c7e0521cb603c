// The canvas: input dispatch (clicks, keys, accelerators, tab order, axes,
// wheel, mouse lock), dialog layers with focus return, and the script methods.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/consoleRegistration.h"
#include "guiCanvasSupport.h"
#include "harness/testEnvironment.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "platform/platformInput.h"
#include "platform/platformTimer.h"
#include "sim/simBase.h"

using namespace canvastest;

/// A control that records the handlers the canvas calls on it.
class RecorderCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;
   // Handlers append one word each in the order the canvas calls them. Tests clear the list just
   // before the input they study, so that earlier enters and moves do not count.
   std::vector<std::string> calls;
   // Grows together with the "down" entries in calls, one click count per press.
   std::vector<U8> clickCounts;
   // The answer onKeyDown and onKeyRepeat give, which lets a test play a control that uses a key
   // or one that refuses it.
   bool takeKeys = false;

   // Active from the start, so tests need not call setActive as the tab test does for its plain
   // controls.
   RecorderCtrl() { mActive = true; }
   void onMouseDown(const GuiInputEvent& e) override
   {
      calls.push_back("down");
      clickCounts.push_back(e.mouseClickCount);
   }
   void onMouseUp(const GuiInputEvent&) override { calls.push_back("up"); }
   void onMouseMove(const GuiInputEvent&) override { calls.push_back("move"); }
   void onMouseDragged(const GuiInputEvent&) override { calls.push_back("dragged"); }
   void onMouseEnter(const GuiInputEvent&) override { calls.push_back("enter"); }
   void onMouseLeave(const GuiInputEvent&) override { calls.push_back("leave"); }
   // Both wheel handlers claim the event, which matters to the wheel test: the canvas still
   // reports it as not taken.
   bool onMouseWheelUp(const GuiInputEvent&) override
   {
      calls.push_back("wheelUp");
      return true;
   }
   bool onMouseWheelDown(const GuiInputEvent&) override
   {
      calls.push_back("wheelDown");
      return true;
   }
   void acceleratorKeyPress(U32 index) override { calls.push_back("accelPress " + std::to_string(index)); }
   void acceleratorKeyRelease(U32 index) override { calls.push_back("accelRelease " + std::to_string(index)); }
   bool onKeyDown(const GuiInputEvent&) override
   {
      calls.push_back("keyDown");
      return takeKeys;
   }
   bool onKeyRepeat(const GuiInputEvent&) override
   {
      calls.push_back("keyRepeat");
      return takeKeys;
   }
   // Unlike the other handlers here this one also calls the base class, so the normal effects of
   // losing the focus still happen.
   void onLoseFirstResponder() override
   {
      calls.push_back("lose");
      Parent::onLoseFirstResponder();
   }
   DECLARE_CONOBJECT(RecorderCtrl);
};
IMPLEMENT_CONOBJECT(RecorderCtrl);

namespace
{
// Tab is offered to the first responder's onKeyDown before the canvas navigates, so a recorder
// notes a "keyDown" that the focus test does not care about. This drops exact matches and keeps
// the order of the rest.
std::vector<std::string> without(const std::vector<std::string>& calls, const char* skip)
{
   std::vector<std::string> kept;
   for (const std::string& c : calls)
      if (c != skip)
         kept.push_back(c);
   return kept;
}

class CanvasInput : public CanvasFixture
{
 protected:
   RecorderCtrl* target = nullptr;
   GuiControl* content = nullptr;

   void SetUp() override
   {
      CanvasFixture::SetUp();
      eval("new GuiControl(TestContent) { Profile = TestModalProfile; };");
      content = control("TestContent");
      ASSERT_NE(content, nullptr);
      // The fields are set before the object is registered, and it joins the content before
      // setContent wakes both. It covers x 100 to 149 and y 100 to 119, which is why the tests use
      // (110, 110) for inside and (300, 300) for outside.
      target = new RecorderCtrl;
      target->setRegisteredField("Profile", "TestButtonProfile");
      target->setRegisteredField("Position", "100 100");
      target->setRegisteredField("Extent", "50 20");
      ASSERT_TRUE(target->addToSimNamed("TestTarget"));
      content->addObject(target);
      canvas->setContent(content);
   }
};

TEST_F(CanvasInput, ClickCountFollowsTheVirtualClockAndTheMoveBuffer)
{
   struct Step
   {
      U32 advanceMs;
      S32 x;
      U8 expectedCount;
   };
   // Delay 500 ms, buffer 4 pixels (fixture).
   const Step steps[] = {
       {0, 110, 1},                  // first click
       {200, 110, 2},                // 200 ms later: double click
       {800, 110, 1},                // 1000 ms after the first: single again
       {100, 110, 2}, {100, 120, 1}, // moved 10 pixels: the buffer was left
       {100, 122, 2},                // within the buffer of the last press
   };
   for (const Step& s : steps)
   {
      // The clock is moved by hand before the press, so the count depends on these numbers and not
      // on how fast the test runs.
      Platform::advanceVirtualTime(s.advanceMs);
      moveTo(s.x, 105);
      mouseButton(KEY_BUTTON0, SI_MAKE);
      mouseButton(KEY_BUTTON0, SI_BREAK);
   }
   // Stops the test on a mismatch, since the loop below indexes clickCounts by step.
   ASSERT_EQ(target->clickCounts.size(), std::size(steps));
   for (size_t i = 0; i < std::size(steps); i++)
      EXPECT_EQ(target->clickCounts[i], steps[i].expectedCount) << "click " << i;
}

TEST_F(CanvasInput, MouseMovesEnterLeaveAndCursorOffHandsEverythingOn)
{
   // The first move lands on the content and leaves the recorder untouched. The second gives enter
   // and then move, the third a plain move, and the last only leave, because the move itself goes
   // to the content.
   moveTo(10, 10);
   moveTo(110, 110);
   moveTo(111, 110);
   moveTo(300, 300);
   EXPECT_EQ(target->calls, (std::vector<std::string>{"enter", "move", "move", "leave"}));
   EXPECT_EQ(canvas->getMouseControl(), content);

   EXPECT_TRUE(mouseButton(KEY_BUTTON0, SI_MAKE));
   EXPECT_FALSE(mouseButton(KEY_BUTTON0 + 3, SI_MAKE)) << "a fourth button is not the GUI's";
   // Switching the cursor off clears the control under the mouse, and from then on buttons and
   // axes are answered with false, so the caller may use them elsewhere.
   canvas->setCursorON(false);
   EXPECT_EQ(canvas->getMouseControl(), nullptr);
   EXPECT_FALSE(mouseButton(KEY_BUTTON0, SI_MAKE));
   EXPECT_FALSE(mouseAxis(SI_XAXIS, 3.0f));
}

TEST_F(CanvasInput, AxisMovesClampToTheCanvasAndUnchangedPositionsDispatchNothing)
{
   // 637 + 5 would be 642, but the last column of a canvas 640 wide is 639. The position still
   // changed by 2, so a move goes out.
   canvas->setCursorPos(Point2I(637, 10));
   target->calls.clear();
   EXPECT_TRUE(mouseAxis(SI_XAXIS, 5.0f));
   EXPECT_EQ(canvas->getCursorPos(), Point2I(639, 10));
   EXPECT_EQ(canvas->getMouseControl(), content) << "a move was dispatched";

   // The cursor already rests at 639, so the same axis step is clamped to no change at all. The
   // event still counts as taken, yet no handler runs.
   canvas->mouseLock(target);
   target->calls.clear();
   EXPECT_TRUE(mouseAxis(SI_XAXIS, 5.0f));
   EXPECT_EQ(canvas->getCursorPos(), Point2I(639, 10));
   EXPECT_TRUE(target->calls.empty()) << "no move at the edge";

   // 10 - 20 gives -10 and is clamped to 0, a real change. The recorder holds the lock, so it gets
   // the move although the cursor is far outside it, and no leave comes since the cursor was
   // outside before.
   EXPECT_TRUE(mouseAxis(SI_YAXIS, -20.0f));
   EXPECT_EQ(canvas->getCursorPos(), Point2I(639, 0));
   EXPECT_EQ(target->calls, (std::vector<std::string>{"move"})) << "the locked control gets moves anywhere";
}

TEST_F(CanvasInput, WheelEventsReachTheControlAndStillGoOnToTheActionMaps)
{
   moveTo(110, 110);
   target->calls.clear();
   // A delta of 0 counts as a step up; only the negative one goes down. Both calls return false
   // although the handlers return true, which lets the caller pass the wheel on to the action
   // maps.
   EXPECT_FALSE(wheel(0.0f));
   EXPECT_FALSE(wheel(-120.0f));
   EXPECT_EQ(target->calls, (std::vector<std::string>{"wheelUp", "wheelDown"}));
}

TEST_F(CanvasInput, MouseLockRoutesEverythingToTheLockedControlUntilReleased)
{
   moveTo(110, 110);
   canvas->mouseLock(target);
   canvas->mouseLock(content); // the lock is held: ignored
   EXPECT_EQ(canvas->getMouseLockedControl(), target);

   target->calls.clear();
   // The lock keeps moves coming while enter and leave still follow the real position. The first
   // move gives leave and move, the second move, the third enter and move; after the press,
   // leaving gives leave and then dragged in place of move.
   moveTo(300, 300); // leaves the locked control
   moveTo(301, 300);
   moveTo(110, 110); // comes back
   mouseButton(KEY_BUTTON0, SI_MAKE);
   moveTo(300, 300);
   EXPECT_EQ(target->calls,
             (std::vector<std::string>{"leave", "move", "move", "enter", "move", "down", "leave", "dragged"}));

   // Only the holder can release the lock. When it does, the cursor is still at (300, 300), so the
   // control under the mouse becomes the content at once.
   canvas->mouseUnlock(content); // not the holder
   EXPECT_EQ(canvas->getMouseLockedControl(), target);
   canvas->mouseUnlock(target);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   EXPECT_EQ(canvas->getMouseControl(), content);

   // A deleted locked control frees the lock by itself.
   canvas->mouseLock(target);
   target->deleteFromSim();
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   // The cursor returns to where the deleted control was, and the press there must now find the
   // content.
   moveTo(110, 110);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_EQ(canvas->getMouseControl(), content);
}

TEST_F(CanvasInput, KeysGoToTheFirstResponderAndRepeatsAreAlwaysTaken)
{
   // No control has the focus yet, and the repeat is still reported as taken, unlike the first
   // press of a key.
   EXPECT_TRUE(key(KEY_A, SI_REPEAT)) << "repeats never reach the action maps";

   target->setFirstResponder();
   ASSERT_EQ(canvas->getFirstResponder(), target);
   target->calls.clear();
   // For a press the canvas passes on the control's own answer, here false because takeKeys is
   // off. The event is remembered all the same, with its character and key code.
   EXPECT_FALSE(key(KEY_A, SI_MAKE, 0, 'a'));
   EXPECT_EQ(canvas->getLastEvent().character, 'a');
   EXPECT_EQ(canvas->getLastEvent().keyCode, KEY_A);
   target->takeKeys = true;
   EXPECT_TRUE(key(KEY_A, SI_MAKE));
   EXPECT_TRUE(key(KEY_A, SI_REPEAT));
   EXPECT_EQ(target->calls, (std::vector<std::string>{"keyDown", "keyDown", "keyRepeat"}));
   EXPECT_FALSE(key(KEY_A, 7)) << "unknown actions";
}

TEST_F(CanvasInput, AcceleratorsMatchEitherModifierSideButNotExtraModifiers)
{
   // The field is set while the content is already showing, and the accelerator list is built only
   // when the content changes. Setting the same content therefore leaves the count at 0, and the
   // swap through OtherContent brings it to 1.
   target->setRegisteredField("Accelerator", "ctrl s");
   canvas->setContent(canvas->getContent()); // same content: no rebuild
   EXPECT_EQ(canvas->getAcceleratorCount(), 0u);
   eval("new GuiControl(OtherContent);");
   canvas->setContent(control("OtherContent"));
   canvas->setContent(content);
   ASSERT_EQ(canvas->getAcceleratorCount(), 1u);

   struct Case
   {
      U8 action;
      U8 modifier;
      bool taken;
      const char* call;
   };
   // "ctrl" is met by the left or the right key, a repeat acts as another press, and a release
   // goes to its own handler. An added Shift or a missing Ctrl means no match, so the key is not
   // taken and nothing is recorded. The 0 is the index passed to the control's handler.
   const Case cases[] = {
       {SI_MAKE, SI_LCTRL, true, "accelPress 0"},       {SI_MAKE, SI_RCTRL, true, "accelPress 0"},
       {SI_BREAK, SI_RCTRL, true, "accelRelease 0"},    {SI_REPEAT, SI_LCTRL, true, "accelPress 0"},
       {SI_MAKE, SI_LCTRL | SI_LSHIFT, false, nullptr}, {SI_MAKE, 0, false, nullptr},
   };
   for (const Case& c : cases)
   {
      target->calls.clear();
      EXPECT_EQ(key(KEY_S, c.action, c.modifier), c.taken) << int(c.action) << " " << int(c.modifier);
      if (c.call)
         EXPECT_EQ(target->calls, (std::vector<std::string>{c.call}));
      else
         EXPECT_TRUE(target->calls.empty());
   }

   // Tab with Alt does no tab navigation and falls through to the accelerators.
   target->setRegisteredField("Accelerator", "alt tab");
   canvas->setContent(control("OtherContent"));
   canvas->setContent(content);
   target->calls.clear();
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE, SI_LALT));
   EXPECT_EQ(target->calls, (std::vector<std::string>{"accelPress 0"}));
}

TEST_F(CanvasInput, TabWalksTheTabStopsOfTheTopDialogAndShiftTabWalksBack)
{
   // The stops are walked in the order they are created here, and pushing the dialog gives the
   // focus to the first of them, TabA.
   eval("new GuiControl(TabDialog) { Profile = TestModalProfile;"
        "  new GuiControl(TabA) { Profile = TestButtonProfile; Position = \"0 0\"; };"
        "  new GuiControl(TabB) { Profile = TestButtonProfile; Position = \"0 70\"; };"
        "  new GuiControl(TabC) { Profile = TestButtonProfile; Position = \"0 140\"; }; };");
   for (const char* name : {"TabA", "TabB", "TabC"})
      control(name)->setActive(true);
   canvas->pushDialogControl(control("TabDialog"), 0);
   EXPECT_EQ(canvas->getFirstResponder(), control("TabA"));

   // Three presses go from A to B, to C and round to A; Shift+Tab then steps from A back to C.
   // With Ctrl held the key is refused and the focus stays on C.
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE));
   EXPECT_EQ(canvas->getFirstResponder(), control("TabB"));
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE));
   EXPECT_EQ(canvas->getFirstResponder(), control("TabC"));
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE)) << "wraps to the first";
   EXPECT_EQ(canvas->getFirstResponder(), control("TabA"));
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE, SI_RSHIFT));
   EXPECT_EQ(canvas->getFirstResponder(), control("TabC")) << "back from the first wraps to the last";
   EXPECT_FALSE(key(KEY_TAB, SI_MAKE, SI_LCTRL)) << "other modifiers: no navigation";
   EXPECT_EQ(canvas->getFirstResponder(), control("TabC"));
   canvas->setCursorON(false);
   EXPECT_FALSE(key(KEY_TAB, SI_MAKE)) << "no tabbing with the cursor off";
}

TEST_F(CanvasInput, ShiftTabTellsTheOldResponderTwice)
{
   eval("new GuiControl(TabDialog) { Profile = TestModalProfile; };");
   GuiControl* dialog = control("TabDialog");
   RecorderCtrl* a = new RecorderCtrl;
   RecorderCtrl* b = new RecorderCtrl;
   // The order of adding decides the tab order, so a has the focus after the push, Tab moves it to
   // b and Shift+Tab returns it to a.
   for (RecorderCtrl* c : {a, b})
   {
      c->setRegisteredField("Profile", "TestButtonProfile");
      c->addToSim();
      dialog->addObject(c);
   }
   canvas->pushDialogControl(dialog, 0);
   ASSERT_EQ(canvas->getFirstResponder(), a);
   a->calls.clear();
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE));
   EXPECT_EQ(without(a->calls, "keyDown"), (std::vector<std::string>{"lose"}));
   b->calls.clear();
   EXPECT_TRUE(key(KEY_TAB, SI_MAKE, SI_LSHIFT));
   EXPECT_EQ(canvas->getFirstResponder(), a);
   // A forward step tells the old responder once, a backward step twice. A control's
   // onLoseFirstResponder must therefore bear a second call in a row.
   EXPECT_EQ(without(b->calls, "keyDown"), (std::vector<std::string>{"lose", "lose"}));
}

//------------------------------------------------------------------------------
// Layers

class CanvasLayers : public CanvasFixture
{
 protected:
   // Walks the canvas's children from the bottom up, so the content comes first and the topmost
   // dialog last. An unnamed object shows as "?".
   std::vector<std::string> layerNames()
   {
      std::vector<std::string> names;
      for (SimObject* obj : *canvas)
      {
         std::string name = obj->getName() ? obj->getName() : "?";
         // As this fixture spells them: the name table keeps the case it met
         // first, which may be another test's.
         for (const char* known : {"Content", "Content2", "A", "B", "C"})
            if (strcasecmp(name.c_str(), known) == 0)
               name = known;
         names.push_back(name);
      }
      return names;
   }
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // Only Content is put on the canvas; the other four exist but stay off it until a test sets
      // or pushes them.
      eval("new GuiControl(Content); new GuiControl(Content2);"
           "new GuiControl(A) { Profile = TestModelessProfile; };"
           "new GuiControl(B) { Profile = TestModelessProfile; };"
           "new GuiControl(C) { Profile = TestModelessProfile; };"
           "Canvas.setContent(Content);");
   }
};

TEST_F(CanvasLayers, DialogsSitAboveTheirLayerAndPopByLayerOrByControl)
{
   // A goes above the content on layer 1. B, pushed later but on layer 0, slides in beneath A, and
   // C lands on top of A because it shares A's layer.
   eval("Canvas.pushDialog(A, 1); Canvas.pushDialog(B, 0); Canvas.pushDialog(C, 1);");
   EXPECT_EQ(layerNames(), (std::vector<std::string>{"Content", "B", "A", "C"}));
   EXPECT_TRUE(control("A")->isAwake());

   // No dialog lies on layer 5, so the call removes nothing and the four entries remain.
   eval("Canvas.popLayer(5);");
   EXPECT_EQ(layerNames().size(), 4u);

   eval("Canvas.popDialog();"); // the top dialog of layer 0 above the content
   EXPECT_EQ(layerNames(), (std::vector<std::string>{"Content", "A", "C"}));
   EXPECT_FALSE(control("B")->isAwake());
   // A popped dialog is not deleted: it falls asleep and moves back to GuiGroup, from where it can
   // be pushed again.
   EXPECT_STREQ(control("B")->getGroup()->getName(), "GuiGroup");

   // A and C are both on layer 1, but one call takes off only the upper of the two, C.
   eval("Canvas.popLayer(1);");
   EXPECT_EQ(layerNames(), (std::vector<std::string>{"Content", "A"}));
   eval("Canvas.popDialog(A);");
   EXPECT_EQ(layerNames(), (std::vector<std::string>{"Content"}));
   EXPECT_EQ(eval("return Canvas.getContent();"), std::to_string(control("Content")->getId()));
}

TEST_F(CanvasLayers, NewContentKeepsTheDialogsAndSendsTheOldContentToSleep)
{
   // New content replaces the bottom entry alone; A keeps its place above it and the old content
   // goes to GuiGroup like a popped dialog.
   eval("Canvas.pushDialog(A, 1); Canvas.setContent(Content2);");
   EXPECT_EQ(layerNames(), (std::vector<std::string>{"Content2", "A"}));
   EXPECT_FALSE(control("Content")->isAwake());
   EXPECT_STREQ(control("Content")->getGroup()->getName(), "GuiGroup");
   EXPECT_TRUE(control("Content2")->isAwake());
   EXPECT_EQ(control("Content2")->getExtent(), Point2I(640, 480)) << "fitted to the window";
}

TEST_F(CanvasLayers, InvalidControlsAreReportedAndChangeNothing)
{
   // NotAControl exists but has the wrong type, while Nothing does not exist at all. Both kinds of
   // bad name lead to the same message, and the layers stay as they were.
   eval("new ScriptObject(NotAControl);");
   eval("Canvas.setContent(NotAControl); Canvas.pushDialog(Nothing); Canvas.popDialog(Nothing);");
   EXPECT_TRUE(sawLine("setContent(): Invalid control: NotAControl"));
   EXPECT_TRUE(sawLine("pushDialog(): Invalid control: Nothing"));
   EXPECT_TRUE(sawLine("popDialog(): Invalid control: Nothing"));
   eval("Canvas.setCursor(NotAControl);");
   EXPECT_TRUE(sawLine("NotAControl is not a valid cursor."));
   EXPECT_EQ(layerNames(), (std::vector<std::string>{"Content"}));
}

TEST_F(CanvasLayers, PoppingADialogGivesTheFocusBackToTheDialogBeneath)
{
   eval("new GuiControl(Lower) { Profile = TestModalProfile;"
        "  new GuiControl(LowerA) { Profile = TestButtonProfile; };"
        "  new GuiControl(LowerB) { Profile = TestButtonProfile; Position = \"0 70\"; }; };"
        "new GuiControl(Upper) { Profile = TestModalProfile;"
        "  new GuiControl(UpperA) { Profile = TestButtonProfile; }; };");
   eval("Canvas.pushDialog(Lower);");
   // LowerB is not the control that gets the focus by default, so finding it focused again after
   // the pop shows that the dialog remembered its responder and did not simply start over at
   // LowerA.
   control("LowerB")->setFirstResponder();
   ASSERT_EQ(canvas->getFirstResponder(), control("LowerB"));
   eval("Canvas.pushDialog(Upper);");
   EXPECT_EQ(canvas->getFirstResponder(), control("UpperA"));
   eval("Canvas.popDialog(Upper);");
   EXPECT_EQ(canvas->getFirstResponder(), control("LowerB"));
}

TEST_F(CanvasLayers, ModalDialogsPushAndPopOnePlatformCursorShape)
{
   // The depth is compared with its value at the start, so the test does not depend on what the
   // stack already held.
   const U32 depth = Input::cursorStackDepth();
   eval("new GuiControl(Modal) { Profile = TestModalProfile; };");
   eval("Canvas.pushDialog(Modal);");
   EXPECT_EQ(Input::cursorStackDepth(), depth + 1);
   eval("Canvas.popDialog(Modal);");
   EXPECT_EQ(Input::cursorStackDepth(), depth);

   // Popping through script took one shape off. The same dialog popped by a null pointer goes to
   // sleep as well but leaves its shape behind, so the depth stays one higher.
   eval("Canvas.pushDialog(Modal);");
   canvas->popDialogControl(static_cast<GuiControl*>(nullptr)); // the top dialog, no shape popped
   EXPECT_FALSE(control("Modal")->isAwake());
   EXPECT_EQ(Input::cursorStackDepth(), depth + 1);
}

TEST_F(CanvasLayers, AModelessDialogLetsClicksThroughToTheLayerBelow)
{
   eval("new GuiControl(Over) { Profile = TestModelessProfile; };");
   RecorderCtrl* below = new RecorderCtrl;
   below->setRegisteredField("Profile", "TestButtonProfile");
   below->setRegisteredField("Extent", "100 100");
   below->addToSim();
   control("Content")->addObject(below);
   eval("Canvas.pushDialog(Over);");
   moveTo(10, 10);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_EQ(below->calls.back(), "down");

   // The cursor has not moved and the dialog is not pushed again, so the changed profile alone
   // decides that the same press now stops at Over.
   control("Over")->setProfile(dynamic_cast<GuiControlProfile*>(Sim::lookupObject("TestModalProfile")));
   below->calls.clear();
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_TRUE(below->calls.empty()) << "a modal layer takes the click";
}

//------------------------------------------------------------------------------
// Script interface

TEST_F(CanvasFixture, ScriptMethodsSetTheCursorAndClickSettings)
{
   // The script method takes the position either as one string of two numbers or as two arguments.
   eval("Canvas.setCursorPos(\"12 34\");");
   EXPECT_EQ(eval("return Canvas.getCursorPos();"), "12 34");
   eval("Canvas.setCursorPos(56, 78);");
   EXPECT_EQ(canvas->getCursorPos(), Point2I(56, 78));
   eval("Canvas.cursorOff();");
   EXPECT_EQ(eval("return Canvas.isCursorOn();"), "0");
   eval("Canvas.cursorOn();");
   EXPECT_EQ(eval("return Canvas.isCursorOn();"), "1");
   // The two getters mark "none" differently: -1 for missing content, 0 for no control under the
   // mouse. This has to be checked before content is set further down.
   EXPECT_EQ(eval("return Canvas.getContent();"), "-1");
   EXPECT_EQ(eval("return Canvas.getMouseControl();"), "0");

   // A delay of 0 makes every press a single click.
   eval("Canvas.setDoubleClickDelay(0);");
   eval("new GuiControl(Content) { Profile = TestModalProfile; }; Canvas.setContent(Content);");
   RecorderCtrl* r = new RecorderCtrl;
   r->setRegisteredField("Profile", "TestButtonProfile");
   r->addToSim();
   control("Content")->addObject(r);
   moveTo(5, 5);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   // One millisecond between presses at the same point would be a double click under the fixture's
   // 500 ms delay.
   Platform::advanceVirtualTime(1);
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_EQ(r->clickCounts, (std::vector<U8>{1, 1}));
}
} // namespace

TEST_F(CanvasFixture, UpdateRegionsGrowAndTheUnionTakesTheLastTwoFrames)
{
   RectI out;
   // After a reset the whole canvas stays in the union for three builds, since each build passes
   // the current region on as an older one and empties it.
   canvas->resetUpdateRegions();
   canvas->buildUpdateUnion(&out);
   EXPECT_EQ(out, RectI(0, 0, 640, 480));
   EXPECT_EQ(canvas->getCurrentUpdateRect(), RectI(0, 0, 0, 0));

   canvas->addUpdateRegion(Point2I(10, 10), Point2I(5, 5));
   EXPECT_EQ(canvas->getCurrentUpdateRect(), RectI(10, 10, 5, 5)) << "an empty region is replaced";
   // The region grows to hold both: x from 10 to 25 and y from 10 to 35, hence 15 by 25.
   canvas->addUpdateRegion(Point2I(20, 30), Point2I(5, 5));
   EXPECT_EQ(canvas->getCurrentUpdateRect(), RectI(10, 10, 15, 25));
   canvas->buildUpdateUnion(&out);
   EXPECT_EQ(out, RectI(0, 0, 640, 480)) << "the old frames still cover the canvas";
   canvas->buildUpdateUnion(&out);
   EXPECT_EQ(out, RectI(0, 0, 640, 480));
   // The full canvas has now dropped out. What remains is the region ending at (25, 35) and empty
   // ones at (0, 0), whose corner still pulls the union to the origin.
   canvas->buildUpdateUnion(&out);
   EXPECT_EQ(out, RectI(0, 0, 25, 35)) << "empty rectangles count with their corner";
}

//------------------------------------------------------------------------------
// The render pass on a real window

namespace
{
class CanvasRender : public WindowCanvasFixture
{
};

// Compares red, green and blue with a tolerance of 2 per channel, so 253 passes for 255 and 252
// does not. Alpha is ignored.
bool near(const ColorI& c, U8 r, U8 g, U8 b)
{
   return std::abs(S32(c.red) - r) <= 2 && std::abs(S32(c.green) - g) <= 2 && std::abs(S32(c.blue) - b) <= 2;
}

TEST_F(CanvasRender, LayersDrawBottomUpAndTheCursorIsARedSquareWithoutACursorObject)
{
   eval("new GuiControlProfile(BlueFill) { opaque = true; fillColor = \"0 0 255\"; };"
        "new GuiControlProfile(GreenFill) { opaque = true; fillColor = \"0 255 0\"; modal = false; };"
        "new GuiControl(Back) { Profile = BlueFill; };"
        "new GuiControl(Front) { Profile = TestModelessProfile;"
        "  new GuiControl(Patch) { Profile = GreenFill; Position = \"100 100\"; Extent = \"40 40\"; }; };"
        "Canvas.setContent(Back); Canvas.pushDialog(Front);");
   EXPECT_EQ(control("Back")->getExtent(), Point2I(800, 600));
   canvas->setCursorPos(Point2I(300, 200));

   struct Probe
   {
      S32 x, y;
      U8 r, g, b;
   };
   // The patch starts at 100 and is 40 wide, so 139 is its last pixel and 140 shows the content
   // again. The cursor square still covers (301, 201) but ends before (302, 202).
   const Probe probes[] = {
       {10, 10, 0, 0, 255},   // content
       {120, 120, 0, 255, 0}, // dialog child over it
       {139, 139, 0, 255, 0}, // its last pixel
       {140, 140, 0, 0, 255}, // just outside
       {300, 200, 255, 0, 0}, // cursor square
       {301, 201, 255, 0, 0}, {302, 202, 0, 0, 255},
   };
   // Each probe draws a new frame and reads the back buffer without a swap, so the scene has to
   // stay the same from one probe to the next.
   for (const Probe& p : probes)
   {
      const ColorI c = pixelAt(p.x, p.y);
      EXPECT_TRUE(near(c, p.r, p.g, p.b))
          << p.x << "," << p.y << ": " << int(c.red) << " " << int(c.green) << " " << int(c.blue);
   }

   eval("Canvas.hideCursor();");
   EXPECT_TRUE(near(pixelAt(300, 200), 0, 0, 255));
}

TEST_F(CanvasRender, ACursorObjectIsDrawnAtItsHotSpotUntilItIsDeleted)
{
   Con::setVariable("$image", plxtest::dataPath("gui/canvas/green32x16").c_str());
   eval("new GuiControlProfile(BlueFill) { opaque = true; fillColor = \"0 0 255\"; };"
        "new GuiControl(Back) { Profile = BlueFill; }; Canvas.setContent(Back);"
        "new GuiCursor(TestCursor) { bitmapName = $image; hotSpot = \"4 4\"; };"
        "Canvas.setCursor(TestCursor); Canvas.setCursorPos(300, 200);");
   // The hot spot (4, 4) moves the picture's corner from (300, 200) to (296, 196). At 32 by 16 its
   // last pixel is (327, 211), and 295 lies just left of it.
   EXPECT_TRUE(near(pixelAt(296, 196), 0, 255, 0)) << "top-left at the cursor point less the hot spot";
   EXPECT_TRUE(near(pixelAt(327, 211), 0, 255, 0));
   EXPECT_TRUE(near(pixelAt(295, 196), 0, 0, 255));

   eval("TestCursor.delete();");
   // With the object gone the canvas falls back to its built-in square. The point (310, 205) was
   // covered by the picture before and shows the content now.
   EXPECT_TRUE(near(pixelAt(300, 200), 255, 0, 0)) << "no cursor object any more: the red square";
   EXPECT_TRUE(near(pixelAt(310, 205), 0, 0, 255));
}

TEST_F(CanvasRender, ATooltipShowsOnceTheCursorRestedForTheHoverTime)
{
   eval("new GuiControl(Screen) { Profile = TestModalProfile;"
        "  new GuiControl(Quick) { Profile = TestButtonProfile; Position = \"0 0\"; Extent = \"100 100\";"
        "    tooltip = \"Quick tip\"; hovertime = 0; };"
        "  new GuiControl(Slow) { Profile = TestButtonProfile; Position = \"200 0\"; Extent = \"100 100\";"
        "    tooltip = \"Slow tip\"; hovertime = 100000; }; };"
        "Canvas.setContent(Screen);");
   // This point lies in Slow, whose hover time is 100000 ms, so two frames cannot bring its
   // tooltip up.
   moveTo(250, 50);
   canvas->renderFrame(false, false); // the cursor arrives: the hover clock starts
   canvas->renderFrame(false, false);
   EXPECT_FALSE(canvas->isTooltipShown()) << "not rested for 100 s";

   moveTo(50, 50);
   canvas->renderFrame(false, false);
   EXPECT_FALSE(canvas->isTooltipShown());
   canvas->renderFrame(false, false);
   EXPECT_TRUE(canvas->isTooltipShown()) << "hover time 0: shown on the next frame";

   // Leaving hides it; a neighbour shown less than its hover time after the
   // last tooltip hid would show at once, but 100 s have not passed here either
   // way, so only the quick control's own time decides.
   moveTo(500, 300);
   canvas->renderFrame(false, false);
   EXPECT_FALSE(canvas->isTooltipShown());
   // Only two frames pass over Slow, far less than its 100 s, and its tooltip still appears: what
   // counts here is that Quick's tooltip hid less than Slow's hover time ago.
   moveTo(250, 50);
   canvas->renderFrame(false, false);
   canvas->renderFrame(false, false);
   EXPECT_TRUE(canvas->isTooltipShown()) << "another tooltip hid less than the hover time ago";
}

TEST_F(CanvasRender, ControlsDrawTheirBitmapsButtonsAndText)
{
   Con::setVariable("$image", plxtest::dataPath("gui/canvas/green32x16").c_str());
   // Btn names no profile, yet the probes below find the colours of GuiButtonProfile on it, so
   // that profile is made before the screen.
   eval("new GuiControlProfile(WhiteFill) { opaque = true; fillColor = \"255 255 255\"; };"
        "new GuiControlProfile(GuiButtonProfile) { border = 5; fillColor = \"200 0 200\"; borderColor = \"0 0 0\";"
        "  fontColor = \"0 0 0\"; justify = \"center\"; };"
        "new GuiControlProfile(BigText) { fontSize = 28; fontColor = \"0 0 0\"; };"
        "new GuiControl(Screen) { Profile = WhiteFill;"
        "  new GuiBitmapCtrl(Pic) { Position = \"300 300\"; Extent = \"64 32\"; bitmap = $image; };"
        "  new GuiButtonCtrl(Btn) { Position = \"400 100\"; text = \"OK\"; };"
        "  new GuiTextCtrl(Label) { Profile = BigText; Position = \"100 400\"; Extent = \"300 40\"; text = \"MMMM\"; "
        "}; };"
        "Canvas.setContent(Screen); Canvas.hideCursor();");

   EXPECT_TRUE(near(pixelAt(310, 305), 0, 255, 0)) << "bitmap stretched over its control";
   // The picture starts at (300, 300) and is 64 by 32, so (363, 331) is its last pixel; seeing
   // green there shows that the smaller image fills the control.
   EXPECT_TRUE(near(pixelAt(363, 331), 0, 255, 0));
   EXPECT_TRUE(near(pixelAt(365, 305), 255, 255, 255)) << "nothing right of it";
   EXPECT_TRUE(near(pixelAt(400, 100), 0, 0, 0)) << "button border";
   EXPECT_TRUE(near(pixelAt(405, 105), 200, 0, 200)) << "button fill";

   // The label's glyphs: dark pixels inside its rectangle and none beside it.
   canvas->renderFrame(false, false);
   glFinish();
   std::vector<U8> rgb(300 * 40 * 3);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   // OpenGL counts rows from the bottom, so the label's rows 400 to 439 in a window 600 high begin
   // at 600 - 440 = 160.
   glReadPixels(100, 600 - 440, 300, 40, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
   int dark = 0;
   // Dark pixels are counted instead of compared one by one, so the check does not depend on the
   // exact shape or place of the glyphs.
   for (size_t i = 0; i < rgb.size(); i += 3)
      if (rgb[i] < 100 && rgb[i + 1] < 100 && rgb[i + 2] < 100)
         dark++;
   EXPECT_GT(dark, 50) << "the label drew its text";
}
} // namespace

//------------------------------------------------------------------------------
// GUI files

namespace
{
class GuiFiles : public CanvasFixture
{
 protected:
   std::string prefs;
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // The data directory and product name are set before getPrefsPath is asked, so that the
      // files are saved in a scratch directory.
      setenv("XDG_DATA_HOME", plxtest::makeScratchDir("canvasPrefs").c_str(), 1);
      Con::setVariable("$Game::ProductName", "CanvasTests");
      prefs = getPrefsPath();
      std::filesystem::create_directories(prefs + "/gui");
   }
   void TearDown() override
   {
      // The console and its variables outlive this fixture, so the product name is emptied before
      // the engine stops and later tests do not inherit it.
      Con::setVariable("$Game::ProductName", "");
      CanvasFixture::TearDown();
   }
};

TEST_F(GuiFiles, ASavedGuiRunsBackIntoTheSameControlsAndFields)
{
   Con::setVariable("$image", plxtest::dataPath("gui/canvas/blue64").c_str());
   // The values include what is easily lost in a text file: quotes, a tab, a nested command and a
   // variable's name that must come back as text and not as its value.
   eval(R"(
      new GuiControl(SavedScreen) {
         Profile = TestModalProfile;
         HorizSizing = "width";
         new GuiTextCtrl(SavedLabel) { Position = "10 10"; Extent = "200 20"; text = "Say \"hi\"\tthere"; maxLength = 40; };
         new GuiBitmapCtrl(SavedPicture) { Position = "10 40"; Extent = "64 64"; bitmap = $image; wrap = true; };
         new GuiButtonCtrl(SavedButton) { Position = "10 110"; text = "Go"; Command = "echo(\"go\");"; Accelerator = "ctrl g"; };
         new GuiCheckBoxCtrl(SavedCheck) { Position = "10 150"; text = "Check"; useInactiveState = true; Variable = "$check"; };
         new GuiRadioCtrl(SavedRadio) { Position = "10 190"; text = "Radio"; groupNum = 3; };
         new GuiBorderButtonCtrl(SavedBorder) { Position = "200 190"; buttonType = "ToggleButton"; useMouseEvents = true; };
      };
      Canvas.setContent(SavedScreen);
   )");
   ASSERT_EQ(eval("return SavedScreen.save(\"gui/saved.gui\");"), "1");
   const std::string first = plxtest::readFile(prefs + "/gui/saved.gui");
   ASSERT_FALSE(first.empty());
   EXPECT_NE(first.find("new GuiRadioCtrl(SavedRadio)"), std::string::npos) << first;

   // The originals have to be gone before the file runs, otherwise the lookups below could find
   // them and prove nothing about loading.
   eval("SavedScreen.delete();");
   ASSERT_EQ(control("SavedScreen"), nullptr);
   eval(first);
   ASSERT_NE(control("SavedScreen"), nullptr);
   eval("Canvas.setContent(SavedScreen);");

   struct Field
   {
      const char* object;
      const char* field;
      std::string value;
   };
   // Booleans written as true read back as "1". SavedRadio's buttonType is not set in the script
   // above; it comes from the radio class itself.
   const Field fields[] = {
       {"SavedLabel", "text", "Say \"hi\"\tthere"},
       {"SavedLabel", "maxLength", "40"},
       {"SavedPicture", "bitmap", plxtest::dataPath("gui/canvas/blue64")},
       {"SavedPicture", "wrap", "1"},
       {"SavedButton", "text", "Go"},
       {"SavedButton", "Command", "echo(\"go\");"},
       {"SavedButton", "Accelerator", "ctrl g"},
       {"SavedCheck", "useInactiveState", "1"},
       {"SavedCheck", "Variable", "$check"},
       {"SavedRadio", "groupNum", "3"},
       {"SavedRadio", "buttonType", "RadioButton"},
       {"SavedBorder", "buttonType", "ToggleButton"},
       {"SavedBorder", "useMouseEvents", "1"},
       {"SavedScreen", "HorizSizing", "width"},
   };
   for (const Field& f : fields)
      EXPECT_EQ(eval(std::string("return ") + f.object + "." + f.field + ";"), f.value) << f.object << "." << f.field;
   EXPECT_EQ(control("SavedRadio")->getParentControl(), control("SavedScreen"));
   EXPECT_EQ(control("SavedScreen")->size(), 6u);

   ASSERT_EQ(eval("return SavedScreen.save(\"gui/again.gui\");"), "1");
   // Comparing the whole text also covers fields and ordering that the table above does not list.
   EXPECT_EQ(plxtest::readFile(prefs + "/gui/again.gui"), first) << "saving the loaded GUI writes the same text";
}
} // namespace
