// The controls that pick a number: the slider (snapping, the thumb, the
// commands, orientation) and the numeric field (arrows, repeat, dragging,
// the range and the format).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/controls/guiSliderCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "guiControlsSupport.h"
#include "sim/simBase.h"

using namespace canvastest;

namespace
{
//------------------------------------------------------------------------------
// Slider

class Sliders : public PlayerInput<CanvasFixture>
{
 protected:
   // The counters tell the two commands apart: $released counts runs of Command, $changed runs of
   // AltCommand, and $by records which control ran it. They are zeroed before setContent wakes the
   // slider, so anything run by the wake would show up. The 238 pixel width leaves 19 on either
   // side of the track.
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // A track of 200 pixels: from x = 19 to 219 of the control, placed at (0, 100).
      eval(R"(new GuiControl(Screen) {
                 new GuiSliderCtrl(Slide) { Position = "0 100"; Extent = "238 30"; range = "0 1"; ticks = 10;
                    Variable = "$slid"; Command = "$released++;"; AltCommand = "$changed++; $by = $ThisControl;"; };
              };
              $released = 0; $changed = 0;
              Canvas.setContent(Screen);)");
   }
   GuiSliderCtrl* slider() { return dynamic_cast<GuiSliderCtrl*>(control("Slide")); }
   /// A canvas x at a fraction of the track.
   S32 trackX(F32 fraction) { return S32(std::lround(19.0f + fraction * 200.0f)); }
};

TEST_F(Sliders, AClickSnapsToTheNearestTickUnlessShiftIsHeld)
{
   EXPECT_EQ(eval("return $changed;"), "0") << "the wake changes the value quietly";
   clickWith(trackX(0.47f), 110, 0);
   // Ten ticks cut the range into 11 steps, the ends being valid values too. 0.47 * 11 = 5.17
   // rounds to step 5, so the value is 5/11, about 0.4545.
   EXPECT_NEAR(slider()->getValue(), 5.0f / 11.0f, 1e-5f);
   EXPECT_EQ(eval("return $released;"), "1") << "Command once, at the release";
   EXPECT_EQ(eval("return $by;"), std::to_string(slider()->getId()));
   // The variable is read back through text, which carries fewer digits, so the tolerance is wider
   // than for the value itself.
   EXPECT_NEAR(std::atof(eval("return $slid;").c_str()), 5.0 / 11.0, 1e-4);
   clickWith(trackX(0.47f), 110, SI_LSHIFT);
   EXPECT_NEAR(slider()->getValue(), 0.47f, 1e-5f);

   eval("Slide.ticks = 1;");
   clickWith(trackX(0.47f), 110, 0);
   EXPECT_NEAR(slider()->getValue(), 0.47f, 1e-5f) << "one tick: no snapping";
   eval("Slide.ticks = 2;");
   clickWith(trackX(0.47f), 110, 0);
   // Two ticks make three steps: 0.47 * 3 = 1.41 rounds to 1, which gives 1/3.
   EXPECT_NEAR(slider()->getValue(), 1.0f / 3.0f, 1e-5f);
}

TEST_F(Sliders, DraggingKeepsTheValueInRangeAndReleasingAnywhereRunsCommandOnce)
{
   eval("function Slide::onMouseDragged(%this) { $drags++; }");
   press(trackX(0.5f), 110);
   moveTo(trackX(0.8f), 110);
   moveTo(600, 400); // far off the control, still held
   EXPECT_FLOAT_EQ(slider()->getValue(), 1.0f);
   // Each of the two moves with the button down calls the handler once, including the one far
   // outside the control.
   EXPECT_EQ(eval("return $drags;"), "2");
   EXPECT_EQ(eval("return $released;"), "0");
   release();
   EXPECT_EQ(eval("return $released;"), "1");
   // Once the button is up, a further move must not run Command again.
   moveTo(-50, 110);
   EXPECT_EQ(eval("return $released;"), "1");
}

TEST_F(Sliders, SetValueClampsAndRunsAltCommand)
{
   eval("Slide.setValue(5);");
   EXPECT_EQ(eval("return Slide.getValue();"), "1");
   // The count is exactly 1 because waking did not add to it. Setting 5 stores the upper end of
   // the range, 1.
   EXPECT_EQ(eval("return $changed;"), "1");
   eval("Slide.setValue(-3);");
   EXPECT_EQ(eval("return Slide.getValue();"), "0");
   EXPECT_EQ(eval("return $slid;"), "0");
}

TEST_F(Sliders, ATallSliderIsVerticalAndAnEmptyRangeStaysFinite)
{
   eval("Screen.add(new GuiSliderCtrl(Tall) { Position = \"300 0\"; Extent = \"100 150\"; });");
   GuiSliderCtrl* tall = dynamic_cast<GuiSliderCtrl*>(control("Tall"));
   // No orientation is given; 150 high against 100 wide is what makes it vertical. Shift is held
   // in the click below so that halfway down gives exactly 0.5 and not the nearest tick.
   EXPECT_TRUE(tall->isVertical());
   clickWith(350, 75, SI_LSHIFT);
   EXPECT_NEAR(tall->getValue(), 0.5f, 1e-5f) << "down the control's height";

   // A range of zero width leaves nothing to divide by when a position is turned into a fraction.
   // Every value has to come out as 2, and the thumb bounds below would catch a position computed
   // from a value that is not finite.
   eval("Slide.range = \"2 2\"; Slide.setValue(7);");
   EXPECT_EQ(eval("return Slide.getValue();"), "2");
   clickWith(trackX(0.3f), 110, 0);
   EXPECT_EQ(eval("return Slide.getValue();"), "2");
   EXPECT_GT(slider()->mThumb.point.x, -1000) << "the thumb sits at the track's start";
   EXPECT_LT(slider()->mThumb.point.x, 1000);
}

//------------------------------------------------------------------------------
// Numeric field

class NumericFields : public PlayerInput<CanvasFixture>
{
 protected:
   // The field covers x 100 to 199 and y 200 to 219, so the arrows take x 186 to 199. The tests
   // click (193, 204) in the upper half to step up and (193, 216) in the lower half to step down.
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // The field sits 200 pixels below the top; its arrows are its last 14 pixels.
      eval(R"(new GuiControlProfile(TestFieldProfile) { canKeyFocus = true; tab = true; };
              new GuiControl(Screen) {
                 new GuiTextEditSliderCtrl(Num) { Profile = TestFieldProfile; Position = "100 200"; Extent = "100 20";
                    range = "0 10"; increment = 1; Command = "$cmd++;"; };
              };
              $cmd = 0;
              Canvas.setContent(Screen);)");
   }
   GuiTextEditSliderCtrl* num() { return dynamic_cast<GuiTextEditSliderCtrl*>(control("Num")); }
   std::string shown() { return num()->getEditText(); }
};

TEST_F(NumericFields, ArrowsStepInsideTheRangeAndShowTheFormat)
{
   eval("Num.setText(\"9.5\");");
   EXPECT_EQ(shown(), "9.50");
   // One step up from 9.5 would be 10.5, which is held at the top of the range; the step down then
   // starts from 10.
   clickWith(193, 204, 0);
   EXPECT_EQ(shown(), "10.00");
   clickWith(193, 216, 0);
   EXPECT_EQ(shown(), "9.00");

   eval("Num.setText(\"42\");");
   EXPECT_EQ(shown(), "10.00") << "kept inside the range";
   eval("Num.setValue(\"-3\");");
   EXPECT_EQ(shown(), "0.00");

   // Typed letters read as 0 before the step.
   num()->setFirstResponder();
   keys("ctrl+u a b c");
   // Typed text is shown as it stands, with neither range nor format applied, until a step turns
   // it into a number: 0 + 1 gives 1.00.
   EXPECT_EQ(shown(), "abc");
   clickWith(193, 204, 0);
   EXPECT_EQ(shown(), "1.00");
}

TEST_F(NumericFields, AFormatThatIsNotOneNumberIsReplaced)
{
   eval("Num.format = \"%4.1f units\"; Num.setText(\"3\");");
   EXPECT_EQ(shown(), " 3.0 units");
   // The format receives a single floating point argument, as with printf. Each of these would
   // take an argument of another type, take more than one, or take none. A doubled percent sign is
   // only literal text, so the last entry is rejected for its %s.
   for (const char* bad : {"%s", "%f %f", "%n", "%*f", "%d", "no conversion", "%f%%%s"})
   {
      // The lines are cleared on each pass, so a warning from the previous format cannot satisfy
      // the check.
      lines().clear();
      eval(std::string("Num.format = \"") + bad + "\"; Num.setText(\"4\");");
      EXPECT_EQ(shown(), "4.00") << bad;
      EXPECT_TRUE(sawLine("is not one number conversion")) << bad;
   }
   eval("Num.format = \"%.0f%%\"; Num.setText(\"7\");");
   EXPECT_EQ(shown(), "7%");
   // The upper limit is raised first, as the value would otherwise be clamped to 10. In full, 1e30
   // prints as 31 digits plus seven characters for the fraction, 38 in all; 19 of them fit beside
   // the terminator.
   eval("Num.range = \"0 1e30\"; Num.format = \"%f\"; Num.setText(\"1e30\");");
   EXPECT_EQ(shown().size(), 19u) << "cut to the field's 20-byte buffer";
}

TEST_F(NumericFields, DraggingAboveOrBelowSetsTheRateAndReleasingOffTheFieldRunsCommand)
{
   press(150, 210);
   moveTo(150, 150); // 50 pixels above a field 200 pixels down
   // The rate depends on the distance from the field's nearer edge, positive above and negative
   // below. 50 pixels give 0.5 either way, although the room above and below differs, and 160
   // pixels give 1.0 and no more.
   EXPECT_FLOAT_EQ(num()->getRate(), 0.5f);
   EXPECT_EQ(num()->getArea(), GuiTextEditSliderCtrl::Slider);
   moveTo(150, 40);
   EXPECT_FLOAT_EQ(num()->getRate(), 1.0f) << "clamped";
   moveTo(150, 270); // 50 below the field's bottom, with 260 pixels below it
   EXPECT_FLOAT_EQ(num()->getRate(), -0.5f);
   moveTo(150, 210);
   EXPECT_EQ(num()->getArea(), GuiTextEditSliderCtrl::None) << "back on the field: a text drag";
   release();
   EXPECT_EQ(eval("return $cmd;"), "0") << "released over the field";

   clickWith(193, 204, 0);
   EXPECT_EQ(eval("return $cmd;"), "0");
   // Where the button goes up decides the outcome. A press and release on the arrow leaves $cmd at
   // 0, while the same press released at (400, 400) runs Command once.
   press(193, 204);
   moveTo(400, 400);
   release();
   EXPECT_EQ(eval("return $cmd;"), "1") << "released after leaving the field";
}
} // namespace
