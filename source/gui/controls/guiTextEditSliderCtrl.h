#pragma once
// A text field that holds a number: two arrow buttons at its right edge step
// it up or down by an increment, holding an arrow repeats faster and faster,
// and dragging the pointer above or below the field changes it continuously.
// The number stays inside a range and is shown through a format.
#include "gui/controls/guiTextEditCtrl.h"

class GuiTextEditSliderCtrl : public GuiTextEditCtrl
{
 public:
   typedef GuiTextEditCtrl Parent;

   enum CtrlArea : S32
   {
      None = 0,
      Slider = 1,
      ArrowUp = 2,
      ArrowDown = 3,
   };

   enum Constants : S32
   {
      /// Width of the arrow strip at the right edge.
      ArrowStripWidth = 14,
      /// Milliseconds a held arrow waits before repeating, and per speed step.
      RepeatDelay = 750,
   };

   Point2F mRange; ///< range
   F32 mIncAmount; ///< increment
   F32 mValue;
   F32 mIncCounter;
   F32 mMulInc;
   StringTableEntry mFormat; ///< format
   U32 mMouseDownTime;
   S32 mTextAreaHit;

   GuiTextEditSliderCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void setText(const char* text) override;
   /// setValue goes through setText, so the value is kept in range and formatted.
   void setScriptValue(const char* value) override { setText(value); }

   F32 getValue() const { return mValue; }
   F32 getRate() const { return mMulInc; }
   S32 getArea() const { return mTextAreaHit; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiTextEditSliderCtrl);

 private:
   void checkRange();
   /// Shows the value through the format.
   void showValue();
   /// The held arrow or drag moves the value on by the rate.
   void stepRepeat();
};
