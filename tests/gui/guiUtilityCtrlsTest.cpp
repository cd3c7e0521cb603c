// The controls that pass input to script: the bubble text label, the raw
// input control of key-binding dialogs and the mouse event control.
#include <gtest/gtest.h>

#include <string>

#include "gui/utility/guiBubbleTextCtrl.h"
#include "guiControlsSupport.h"
#include "platform/keyCodes.h"

using namespace canvastest;

namespace
{
// Script handlers append to the global $log and the tests read it back, so both the content and
// the order of the callbacks can be compared as one string.
class UtilityControls : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      eval("$log = \"\";");
   }
   // Reading also empties the log, so each call returns just what was added since the last one.
   // Some tests call it only to throw away events they don't care about.
   std::string log()
   {
      std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
};

TEST_F(UtilityControls, TwoClicksOpenAndCloseTheBubbleAndItsControlsGo)
{
   eval(R"(new GuiControl(Screen) { Profile = TestModalProfile;
              new GuiBubbleTextCtrl(Bubble) { Profile = TestButtonProfile; Position = "10 10"; Extent = "100 20";
                 text = "Speech"; };
           };
           Canvas.setContent(Screen);)");
   GuiBubbleTextCtrl* bubble = dynamic_cast<GuiBubbleTextCtrl*>(control("Bubble"));
   clickWith(20, 15, 0);
   ASSERT_TRUE(bubble->isBubbleOpen());
   EXPECT_EQ(canvas->size(), 2u) << "the bubble's dialog is pushed";
   // The ids are kept because the objects are about to be deleted. Looking up an id afterwards
   // gives null, whereas a saved pointer would dangle.
   const SimObjectId dialog = bubble->mDlg->getId();
   const SimObjectId popup = bubble->mPopup->getId();
   EXPECT_EQ(bubble->mPopup->getPosition(), Point2I(20, 15)) << "at the click";
   EXPECT_EQ(bubble->mPopup->getExtent(), Point2I(300, 55));
   // The label itself holds the mouse, not the popup. That is how the next click, far outside the
   // label's 100 by 20 area, still reaches it and closes the bubble.
   EXPECT_EQ(canvas->getMouseLockedControl(), bubble);

   clickWith(400, 300, 0); // anywhere: the locked bubble gets it
   EXPECT_FALSE(bubble->isBubbleOpen());
   EXPECT_EQ(canvas->size(), 1u);
   EXPECT_EQ(Sim::lookupObjectById(dialog), nullptr);
   EXPECT_EQ(Sim::lookupObjectById(popup), nullptr);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

   // Deleting the label while its bubble is open takes the bubble with it.
   clickWith(20, 15, 0);
   ASSERT_TRUE(bubble->isBubbleOpen());
   // Opening again is checked by a newly read id, and after the delete below the bubble pointer
   // must not be used any more.
   const SimObjectId again = bubble->mDlg->getId();
   eval("Bubble.delete();");
   EXPECT_EQ(Sim::lookupObjectById(again), nullptr);
   EXPECT_EQ(canvas->size(), 1u);
}

TEST_F(UtilityControls, TheInputControlReportsMakesAndModifierReleases)
{
   // Field takes the keyboard first, so the test can show that pushing Catcher moves it. Each
   // callback adds device/action/make and a space, so a press of A reads "keyboard/a/1 ".
   eval(R"(new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = true; modal = true; };
           new GuiControl(Screen) { new GuiTextEditCtrl(Field) { Profile = TestButtonProfile; }; };
           Canvas.setContent(Screen); Field.setFirstResponder();
           new GuiInputCtrl(Catcher);
           function Catcher::onInputEvent(%this, %device, %action, %make) { $log = $log @ %device @ "/" @ %action @ "/" @ %make @ " "; }
           Canvas.pushDialog(Catcher);)");
   EXPECT_TRUE(control("Catcher")->isFirstResponder());
   EXPECT_EQ(canvas->getMouseLockedControl(), control("Catcher"));

   // The return value tells whether the event was consumed: true for what the control reports to
   // script, false for what it passes on.
   EXPECT_TRUE(key(KEY_A, SI_MAKE, 0, 'a'));
   EXPECT_EQ(log(), "keyboard/a/1 ");
   EXPECT_EQ(eval("return Field.getText();"), "") << "the key went no further";
   EXPECT_TRUE(key(KEY_B, SI_MAKE, SI_LCTRL));
   EXPECT_EQ(log(), "keyboard/ctrl b/1 ");

   EXPECT_FALSE(key(KEY_LSHIFT, SI_MAKE)) << "a modifier press alone is left to the canvas";
   // Releasing an ordinary key is neither consumed nor logged, while releasing a modifier is
   // reported with a make of 0, so a modifier can be bound on its own.
   EXPECT_FALSE(key(KEY_A, SI_BREAK));
   EXPECT_EQ(log(), "");
   EXPECT_TRUE(key(KEY_LSHIFT, SI_BREAK));
   EXPECT_EQ(log(), "keyboard/lshift/0 ");

   EXPECT_TRUE(mouseButton(KEY_BUTTON0 + 1, SI_MAKE));
   EXPECT_EQ(log(), "mouse0/button1/1 ");
   mouseAxis(SI_XAXIS, 5.0f);
   EXPECT_EQ(log(), "") << "axis moves are not reported";

   eval("Canvas.popDialog(Catcher);");
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << "asleep, it lets go of the mouse";
}

TEST_F(UtilityControls, TheMouseEventControlReportsEveryEventAndCanHoldTheMouse)
{
   // The SHIFT and ALT masks each cover two bits, 3 = 1 + 2 and 48 = 16 + 32, one for each side of
   // the keyboard. Script has to test them with a bitwise and, since a left shift alone arrives as
   // 1.
   EXPECT_EQ(eval("return $EventModifier::SHIFT SPC $EventModifier::RCTRL SPC $EventModifier::ALT;"), "3 8 48");
   eval(R"(new GuiControl(Screen) { Profile = TestModalProfile;
              new GuiMouseEventCtrl(Mice) { Profile = TestModalProfile; Position = "100 100"; Extent = "50 50"; };
           };
           Canvas.setContent(Screen);)");
   // One handler is generated per event, each logging name:modifiers:point:clicks.
   for (const char* method : {"onMouseDown", "onMouseUp", "onMouseMove", "onMouseDragged", "onMouseEnter",
                              "onMouseLeave", "onRightMouseDown", "onRightMouseUp", "onRightMouseDragged"})
      eval(std::string("function Mice::") + method + "(%this, %mod, %pt, %clicks) { $log = $log @ \"" + method +
           ":\" @ %mod @ \":\" @ %pt @ \":\" @ %clicks @ \" \"; }");

   moveTo(110, 110);
   EXPECT_EQ(log(), "onMouseEnter:0:110 110:0 onMouseMove:0:110 110:0 ");
   doubleClick(120, 120, SI_LSHIFT);
   // The move comes with modifier 0 although shift is held for the clicks. Each release repeats
   // the click count of its press: 1, then 2.
   EXPECT_EQ(log(), "onMouseMove:0:120 120:0 onMouseDown:1:120 120:1 onMouseUp:1:120 120:1 "
                    "onMouseDown:1:120 120:2 onMouseUp:1:120 120:2 ");

   // Without lockMouse a drag out of the control leaves it; with it, the drags keep coming.
   press(120, 120);
   log();
   moveTo(300, 300);
   EXPECT_EQ(log(), "onMouseLeave:0:300 300:1 ");
   release();
   log();
   eval("Mice.lockMouse = true;");
   press(120, 120);
   moveTo(300, 300);
   moveTo(310, 300);
   release();
   // The press first brings the pointer back from (300, 300), hence the enter and move. These
   // still carry the click count of the previous press. With the lock, leaving is reported once,
   // but the drags and the final release at (310, 300) go on reaching the control.
   EXPECT_EQ(log(), "onMouseEnter:0:120 120:1 onMouseMove:0:120 120:1 onMouseDown:0:120 120:1 "
                    "onMouseLeave:0:300 300:1 "
                    "onMouseDragged:0:300 300:1 onMouseDragged:0:310 300:1 onMouseUp:0:310 300:1 ");
}
} // namespace
