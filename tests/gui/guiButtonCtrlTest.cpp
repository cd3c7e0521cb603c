// Buttons driven through the canvas as the player drives them: clicks run
// commands, toggles and radio groups keep their states, the check box's
// three-state cycle, keys and accelerators.
#include <gtest/gtest.h>

#include "gui/guiButtonCtrl.h"
#include "gui/guiCheckBoxCtrl.h"
#include "gui/guiRadioCtrl.h"
#include "guiCanvasSupport.h"
#include "platform/keyCodes.h"

using namespace canvastest;

namespace
{
// Clicks, key presses and script calls go in through the CanvasFixture helpers or eval, and the
// results are read back from the controls and from script variables such as $clicks and $order.
// The first group of tests shares one screen with a push button, a toggle and two radio groups;
// the second wakes a single check box bound to a variable. Widget positions decide what a click
// hits, so moving a control in the script means moving the click points too.
class Buttons : public CanvasFixture
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // The console outlives a fixture, because stopEngine does not shut it down, so $clicks is
      // zeroed here instead of carrying a count over from the test before.
      eval(R"(
         $clicks = 0;
         new GuiControl(Screen) {
            new GuiButtonCtrl(PushMe) { Profile = TestButtonProfile; Position = "10 10"; Extent = "100 30";
               Command = "$clicks++; $clickedBy = $ThisControl;"; };
            new GuiButtonCtrl(Toggle) { Profile = TestButtonProfile; Position = "10 50"; Extent = "100 30";
               buttonType = "ToggleButton"; Variable = "$toggleVar"; };
            new GuiControl(RadioBox) { Position = "200 0"; Extent = "300 300";
               new GuiRadioCtrl(R1) { Profile = TestButtonProfile; Position = "0 0"; Extent = "100 20"; groupNum = 1; };
               new GuiRadioCtrl(R2) { Profile = TestButtonProfile; Position = "0 30"; Extent = "100 20"; groupNum = 1; };
               new GuiRadioCtrl(R3) { Profile = TestButtonProfile; Position = "0 60"; Extent = "100 20"; groupNum = 1; };
               new GuiRadioCtrl(Other) { Profile = TestButtonProfile; Position = "0 90"; Extent = "100 20"; groupNum = 2; };
            };
         };
         Canvas.setContent(Screen);
      )");
   }
   // The result is null for an unknown name as well as for a control that is not a button, and the
   // tests dereference it at once, so callers must name a living button.
   GuiButtonBaseCtrl* button(const char* name) { return dynamic_cast<GuiButtonBaseCtrl*>(control(name)); }
};

TEST_F(Buttons, AClickRunsTheCommandWithThisControlSet)
{
   EXPECT_EQ(button("PushMe")->getText(), std::string()) << "a push button starts without caption";
   click(50, 20);
   EXPECT_EQ(eval("return $clicks;"), "1");
   EXPECT_EQ(eval("return $clickedBy;"), std::to_string(control("PushMe")->getId()));

   // Pressing, leaving and releasing outside runs nothing; coming back does.
   moveTo(50, 20);
   // PushMe covers x 10 to 109 and y 10 to 39. Moving to (300, 400) with the button held lifts it
   // again, so the release there leaves $clicks at 1.
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_TRUE(button("PushMe")->isDepressed());
   moveTo(300, 400);
   EXPECT_FALSE(button("PushMe")->isDepressed());
   mouseButton(KEY_BUTTON0, SI_BREAK);
   EXPECT_EQ(eval("return $clicks;"), "1");

   mouseButton(KEY_BUTTON0, SI_MAKE);
   mouseButton(KEY_BUTTON0, SI_BREAK); // pressed outside: the canvas content took it
   moveTo(50, 20);
   // This time the press starts inside, leaves and comes back before the release, which counts as
   // a click and takes $clicks from 1 to 2.
   mouseButton(KEY_BUTTON0, SI_MAKE);
   moveTo(300, 400);
   moveTo(50, 21);
   EXPECT_TRUE(button("PushMe")->isDepressed());
   mouseButton(KEY_BUTTON0, SI_BREAK);
   EXPECT_EQ(eval("return $clicks;"), "2");
}

TEST_F(Buttons, AButtonDeletedByItsOwnCommandIsNotTouchedAgain)
{
   // The increment stands after the delete, so a count of 1 shows that the command ran on to its
   // end although its own button was already gone.
   eval("PushMe.Command = \"PushMe.delete(); $clicks++;\";");
   click(50, 20);
   EXPECT_EQ(eval("return $clicks;"), "1");
   EXPECT_EQ(control("PushMe"), nullptr);
}

TEST_F(Buttons, InactiveButtonsIgnoreClicksButSwallowKeys)
{
   eval("PushMe.setActive(false);");
   click(50, 20);
   EXPECT_EQ(eval("return $clicks;"), "0");
   // The handlers are called directly, so the value checked is the button's own answer and not the
   // canvas's.
   EXPECT_TRUE(button("PushMe")->onKeyDown(GuiInputEvent{}));
   EXPECT_TRUE(button("PushMe")->onKeyUp(GuiInputEvent{}));
}

TEST_F(Buttons, ToggleClicksFlipTheVariableButSetStateOnLeavesIt)
{
   click(50, 60);
   EXPECT_EQ(eval("return $toggleVar;"), "1");
   click(50, 60);
   EXPECT_EQ(eval("return $toggleVar;"), "0");
   // setStateOn changes the button alone: getValue then reports 1 while $toggleVar still holds the
   // 0 of the second click.
   eval("Toggle.setStateOn(1);");
   EXPECT_TRUE(button("Toggle")->getStateOn());
   EXPECT_EQ(eval("return $toggleVar;"), "0");
   EXPECT_EQ(eval("return Toggle.getValue();"), "1");
   eval("Toggle.setValue(0);");
   EXPECT_EQ(eval("return $toggleVar;"), "0");
   EXPECT_FALSE(button("Toggle")->getStateOn());
}

TEST_F(Buttons, RadioButtonsOfOneGroupExcludeEachOther)
{
   // Other belongs to group 2 and is on before the first click, so the last digit stays 1 in each
   // row below and shows that exclusion ends at the group.
   eval("Other.setStateOn(1);");
   struct Step
   {
      S32 y;
      const char* states; // R1 R2 R3 Other
   };
   // RadioBox starts at x 200, so a click at x 250 falls inside the buttons; y 10 hits R1 (0 to
   // 19), 40 hits R2 (30 to 49) and 70 hits R3 (60 to 89 less the gap, that is 60 to 79).
   const Step steps[] = {
       {10, "1001"},
       {40, "0101"},
       {40, "0101"}, // clicking an on radio button leaves it on
       {70, "0011"},
   };
   for (const Step& s : steps)
   {
      click(250, s.y);
      std::string states;
      for (const char* name : {"R1", "R2", "R3", "Other"})
         states += button(name)->getStateOn() ? '1' : '0';
      EXPECT_EQ(states, s.states) << "click at y " << s.y;
   }
   // R3 is on after the last click, so this shows that switching a radio button on from script
   // clears its group just as a click does.
   eval("R1.setStateOn(1);");
   EXPECT_TRUE(button("R1")->getStateOn());
   EXPECT_FALSE(button("R3")->getStateOn());
}

TEST_F(Buttons, AcceleratorPressAndReleaseClickTheButton)
{
   // The canvas gathers accelerators when its content changes, and setting the same content again
   // does nothing, hence the detour through Empty.
   eval("PushMe.Accelerator = \"ctrl p\"; new GuiControl(Empty); Canvas.setContent(Empty); Canvas.setContent(Screen);");
   EXPECT_TRUE(key(KEY_P, SI_MAKE, SI_RCTRL));
   EXPECT_TRUE(button("PushMe")->isDepressed());
   EXPECT_EQ(eval("return $clicks;"), "0");
   EXPECT_TRUE(key(KEY_P, SI_BREAK, SI_RCTRL));
   EXPECT_EQ(eval("return $clicks;"), "1");

   // Return acts only while the button is held.
   button("PushMe")->setFirstResponder();
   EXPECT_FALSE(key(KEY_RETURN, SI_BREAK));
   EXPECT_EQ(eval("return $clicks;"), "1");
}

TEST_F(Buttons, ScriptCallbacksOfTheButton)
{
   // Each callback appends its word to $order, so the string gives the sequence: the move brings
   // enter, the release runs onClick before Command, and performClick later repeats those two
   // without a new enter.
   eval("$order = \"\"; function PushMe::onClick(%this) { $order = $order @ \"click \"; }"
        "function PushMe::onMouseEnter(%this) { $order = $order @ \"enter \"; }"
        "function PushMe::onRightClick(%this) { $order = $order @ \"right \"; }"
        "PushMe.useMouseEvents = true; PushMe.Command = \"$order = $order @ \\\"command \\\";\";");
   click(50, 20);
   mouseButton(KEY_BUTTON0 + 1, SI_MAKE);
   mouseButton(KEY_BUTTON0 + 1, SI_BREAK);
   EXPECT_EQ(eval("return $order;"), "enter click command right ");
   eval("PushMe.performClick();");
   EXPECT_EQ(eval("return $order;"), "enter click command right click command ");
}

//------------------------------------------------------------------------------
// The check box

class CheckBoxes : public CanvasFixture
{
 protected:
   GuiCheckBoxCtrl* box = nullptr;
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // $pref::sound gets its value before setContent, because the box reads its variable as it
      // wakes.
      eval(R"(
         new GuiControl(Screen) {
            new GuiCheckBoxCtrl(Box) { Profile = TestButtonProfile; Position = "10 10"; text = "Sound";
               Variable = "$pref::sound"; Command = "$cmd++;"; };
         };
         $cmd = 0;
         $pref::sound = 1;
         Canvas.setContent(Screen);
      )");
      box = dynamic_cast<GuiCheckBoxCtrl*>(control("Box"));
      ASSERT_NE(box, nullptr);
   }
};

TEST_F(CheckBoxes, ClicksToggleTheVariableAfterWakingWithIt)
{
   // The script gives no Extent, so this is the control's own default size, and it puts the click
   // point (20, 20) inside the box.
   EXPECT_EQ(box->getExtent(), Point2I(140, 30));
   EXPECT_TRUE(box->getStateOn()) << "read from the variable on wake";
   click(20, 20);
   EXPECT_EQ(eval("return $pref::sound;"), "0");
   click(20, 20);
   EXPECT_EQ(eval("return $pref::sound;"), "1");
   EXPECT_EQ(eval("return $cmd;"), "2");
   EXPECT_EQ(eval("return Box.getValue();"), "1");
}

TEST_F(CheckBoxes, TheInactiveStateCyclesAndSetStateOnReadsWords)
{
   eval("Box.useInactiveState = true; Box.setStateOn(-1);");
   EXPECT_FALSE(box->isActive());
   EXPECT_TRUE(box->getStateOn()) << "becoming inactive keeps the on state";
   EXPECT_EQ(eval("return Box.getValue();"), "-1");

   // From -1 the clicks lead to 1, then 0, then -1 again. In this mode an inactive box still takes
   // clicks and runs its command, which makes $cmd 3.
   const char* expected[] = {"1", "0", "-1"};
   for (const char* value : expected)
   {
      click(20, 20);
      EXPECT_EQ(eval("return Box.getValue();"), value);
   }
   EXPECT_EQ(eval("return $cmd;"), "3");

   eval("Box.setStateOn(\"true\");");
   EXPECT_EQ(eval("return Box.getValue();"), "1");
   eval("Box.setStateOn(\"false\");");
   EXPECT_TRUE(box->isActive());
   EXPECT_EQ(eval("return Box.getValue();"), "0");
}
} // namespace
