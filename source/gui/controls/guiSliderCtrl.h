#pragma once
// Picks a number in a range by dragging a thumb along a track, horizontally
// or (when the control is taller than wide) vertically, with evenly spaced
// tick marks the value snaps to. Every change runs AltCommand; the release
// runs Command; the Variable follows the value.
#include "gui/guiControl.h"

class GuiSliderCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   Point2F mRange; ///< range
   S32 mTicks;     ///< ticks
   F32 mValue;     ///< value
   RectI mThumb;
   Point2I mThumbSize;
   S32 mShiftPoint;
   S32 mShiftExtent;
   bool mDisplayValue;
   bool mDepressed;
   bool mMouseOver;
   bool mHasTexture;
   const Vector<RectI>* mBitmapBounds;

   GuiSliderCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   F32 getValue() const { return mValue; }
   bool isVertical() const { return mExtent.x < mExtent.y; }
   /// Snaps, clamps and stores the value, places the thumb and tells the
   /// variable and, unless quiet, AltCommand.
   void applyValue(F32 value, bool snap, bool quiet);

   static void declareFields();
   DECLARE_CONOBJECT(GuiSliderCtrl);

 private:
   /// The value under a canvas point, not yet clamped.
   F32 pointerValue(const Point2I& canvasPoint) const;
   /// The value moved to the nearest tick.
   F32 snapToTick(F32 value) const;
   /// The fraction of the range the value lies at; 0 for an empty range.
   F32 rangeFraction() const;
};
