// The slider: the value, the thumb, the mouse and the drawing.
#include "gui/controls/guiSliderCtrl.h"

#include <cmath>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiSound.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/event.h"
#include "platform/platform.h"

// Holds one number within a range and shows it as a thumb on a track with tick marks. A press or
// drag is turned into a value by pointerValue, and applyValue then snaps, clamps and stores it,
// places the thumb rectangle and informs the script side. Script values and waking take the same
// path, so the value, the thumb and the console variable stay in step. Drawing reads that state
// and needs onWake to have run, because onWake chooses between the profile's bitmap pieces and
// plain lines and decides whether the number is shown.
IMPLEMENT_CONOBJECT(GuiSliderCtrl);

// mShiftPoint is half the thumb's width of 38 and mShiftExtent the full width, so the track begins
// and ends half a thumb inside the control. These numbers have to change together.
GuiSliderCtrl::GuiSliderCtrl()
    : mRange(0.0f, 1.0f), mTicks(10), mValue(0.5f), mThumb(0, 0, 0, 0), mThumbSize(38, 50), mShiftPoint(19),
      mShiftExtent(38), mDisplayValue(false), mDepressed(false), mMouseOver(false), mHasTexture(false),
      mBitmapBounds(nullptr)
{
   mActive = true;
}

void GuiSliderCtrl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Slider");
   addField("range", TypePoint2F, Offset(mRange, GuiSliderCtrl));
   addField("ticks", TypeS32, Offset(mTicks, GuiSliderCtrl));
   addField("value", TypeF32, Offset(mValue, GuiSliderCtrl));
   endFieldGroup("Slider");
}

//------------------------------------------------------------------------------
// Value

F32 GuiSliderCtrl::rangeFraction() const
{
   const F32 span = mRange.y - mRange.x;
   // An empty range puts the thumb at its start instead of dividing by zero.
   return span != 0.0f ? (mValue - mRange.x) / span : 0.0f;
}

F32 GuiSliderCtrl::snapToTick(F32 value) const
{
   // N ticks cut the range into N + 1 steps, and both ends count as stops. With a range of 0 to 1
   // and 3 ticks the step is 0.25, so 0.6 gives 2.4, becomes 2 after adding a half and truncating,
   // and ends as 0.5. An empty range has no step to divide by.
   const F32 step = (mRange.y - mRange.x) / (F32(mTicks) + 1.0f);
   if (step == 0.0f)
      return value;
   return mRange.x + step * std::trunc((value - mRange.x) / step + 0.5f);
}

void GuiSliderCtrl::applyValue(F32 value, bool snap, bool quiet)
{
   if (snap && mTicks > 1)
      value = snapToTick(value);
   if (value < mRange.x)
      value = mRange.x;
   if (value > mRange.y)
      value = mRange.y;
   mValue = value;

   // The thumb's left edge is kept relative to the track start, which onRender adds back as
   // mShiftPoint. At a width of 200 the usable length is 162; a fraction of 0.5 gives 81 - 19 =
   // 62, drawn from 81 to 119 and so centred on 100. Fractions 0 and 1 touch the control's two
   // edges.
   const S32 usable = mExtent.x - (mShiftExtent + mThumbSize.x) / 2;
   const F32 t = rangeFraction();
   if (!isVertical())
   {
      const S32 h = mDisplayValue ? mThumbSize.y / 2 : mExtent.y / 2;
      mThumb.set(S32(t * F32(usable)) - mThumbSize.x / 2, h - mThumbSize.y / 2, mThumbSize.x, mThumbSize.y);
   }
   else
      mThumb.set(usable / 2 - mThumbSize.y / 2, S32(t * F32(mExtent.y)) - mThumbSize.x / 2, mThumbSize.y, mThumbSize.x);

   // The variable is written even for a quiet call. It comes before AltCommand, so that script
   // finds the value, the thumb and the variable already updated.
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setFloatVariable(mConsoleVariable, mValue);
   setUpdate();
   if (!quiet)
      execAltConsoleCallback();
}

void GuiSliderCtrl::setScriptValue(const char* value) { applyValue(F32(platformAtof(value)), false, false); }

bool GuiSliderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GFont* font = mProfile ? mProfile->getFont() : nullptr;
   // The number needs its own row under the thumb: with a font 14 pixels high the control must be
   // at least 60 high. This is settled before applyValue, which uses it for the thumb's vertical
   // place.
   mDisplayValue = font && mExtent.y >= S32(font->getHeight()) + mThumbSize.y - 4;
   applyValue(mValue, false, true);
   mHasTexture = mProfile && mProfile->constructBitmapArray() >= 5;
   // This points into the profile's own list and is no copy, which is why onRender checks the size
   // again before it indexes the five pieces.
   mBitmapBounds = mHasTexture ? &mProfile->bitmapArrayRects : nullptr;
   return true;
}

//------------------------------------------------------------------------------
// Mouse

F32 GuiSliderCtrl::pointerValue(const Point2I& canvasPoint) const
{
   const Point2I local = globalToLocalCoord(canvasPoint);
   F32 fraction = 0.0f;
   // This reverses the thumb placement in applyValue: at a width of 200, x = 100 gives (100 - 19)
   // / 162 = 0.5. A vertical slider has its range start at the top. A zero divisor leaves the
   // fraction at 0, the start of the range.
   if (isVertical())
   {
      if (mExtent.y != 0)
         fraction = F32(local.y) / F32(mExtent.y);
   }
   else if (mExtent.x != mShiftExtent)
      fraction = F32(local.x - mShiftPoint) / F32(mExtent.x - mShiftExtent);
   return mRange.x + fraction * (mRange.y - mRange.x);
}

void GuiSliderCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   mouseLock();
   setFirstResponder();
   mDepressed = true;
   applyValue(pointerValue(event.mousePoint), !(event.modifier & SI_SHIFT), false);
}

void GuiSliderCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   F32 value = pointerValue(event.mousePoint);
   if (value < mRange.x)
      value = mRange.x;
   if (value > mRange.y)
      value = mRange.y;
   const bool snap = !(event.modifier & SI_SHIFT);
   if (snap && mTicks > 2)
      value = snapToTick(value);
   // The script method runs while mValue still holds the previous value, and it may delete the
   // control. The guard turns null in that case, and the new value is then dropped instead of
   // being written to a dead object.
   SimObjectPtr<GuiSliderCtrl> self(this);
   Con::executeMethodArgs(this, 1, "onMouseDragged");
   if (!self.isNull())
      applyValue(value, snap, false);
}

void GuiSliderCtrl::onMouseUp(const GuiInputEvent&)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   mDepressed = false;
   mouseUnlock();
   execConsoleCallback();
}

void GuiSliderCtrl::onMouseEnter(const GuiInputEvent&)
{
   setUpdate();
   // A locked mouse means a drag that left the control has come back, so the pressed state that
   // onMouseLeave dropped returns and the hover sound is skipped.
   if (isMouseLocked())
   {
      mDepressed = true;
      mMouseOver = true;
      return;
   }
   if (mActive && mProfile)
      guiPlaySound(mProfile->soundButtonOver);
   mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiInputEvent&)
{
   setUpdate();
   if (isMouseLocked())
      mDepressed = false;
   mMouseOver = false;
}

//------------------------------------------------------------------------------
// Drawing

namespace
{
/// Calls mark(position) for the ticks + 2 marks spread over length pixels from
/// start. Marks denser than the pixels are made once per pixel, which shows
/// the same and keeps a huge tick count from stalling the frame.
template <class Mark> void forEachTickMark(S32 start, S32 length, S32 ticks, Mark mark)
{
   // Counting in 64 bits keeps ticks + 1 from overflowing at the largest tick count, and a
   // negative count is treated as 0. A length of 100 with 3 ticks gives 4 intervals of 25 and
   // marks at 0, 25, 50, 75 and 100.
   const S64 intervals = S64(getMax(ticks, 0)) + 1;
   if (intervals > S64(length) + 1)
   {
      for (S32 p = 0; p <= length; p++)
         mark(start + p);
      return;
   }
   const F32 step = F32(length) / F32(intervals);
   for (S64 k = 0; k <= intervals; k++)
      mark(S32(step * F32(k)) + start);
}
} // namespace

void GuiSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   const S32 x0 = offset.x + mShiftPoint;
   const S32 w = mExtent.x - mShiftExtent;

   if (mHasTexture && mBitmapBounds && mBitmapBounds->size() >= 5)
   {
      const Vector<RectI>& pieces = *mBitmapBounds;
      if (mTicks > 0)
      {
         const S32 mid = offset.y + mExtent.y / 2;
         // Black marks with a light grey shadow one pixel right and down.
         forEachTickMark(
             x0 + 1, w + 1, mTicks,
             [&](S32 x) { dgl::strokeLine(x, mid + mShiftPoint, x, mid + 2 * mShiftPoint + 2, ColorI(0, 0, 0, 255)); });
         const ColorI grey = ColorF(0.9f, 0.9f, 0.9f, 1.0f).toColorI();
         forEachTickMark(x0 + 2, w + 1, mTicks,
                         [&](S32 x) { dgl::strokeLine(x, mid + mShiftPoint + 1, x, mid + 2 * mShiftPoint + 3, grey); });
      }

      dgl::resetModulationColor();
      const TextureRef& texture = mProfile->textureHandle;
      const S32 trackY = offset.y + mExtent.y / 4;
      const RectI& leftCap = pieces[0];
      const RectI& track = pieces[1];
      const RectI& rightCap = pieces[2];
      dgl::blitSubRectAt(texture, Point2I(offset.x, trackY), leftCap);
      dgl::blitSubRectAt(texture, Point2I(offset.x + mExtent.x - rightCap.extent.x, trackY), rightCap);
      // The source leaves out the piece's first and last pixel columns, so a track piece 10 pixels
      // wide has its inner 8 stretched between the caps.
      const RectI trackSource(track.point.x + 1, track.point.y, track.extent.x - 2, track.extent.y);
      dgl::blitStretchSubRect(
          texture,
          RectI(offset.x + leftCap.extent.x, trackY, mExtent.x - leftCap.extent.x - rightCap.extent.x, track.extent.y),
          trackSource);
      dgl::blitSubRectAt(texture, Point2I(x0 + mThumb.point.x, offset.y), pieces[mMouseOver ? 4 : 3]);
   }
   else
   {
      const ColorI black(0, 0, 0, 255);
      if (!isVertical())
      {
         const S32 y = offset.y + (mDisplayValue ? mThumbSize.y / 2 : mExtent.y / 2);
         dgl::strokeLine(x0, y, x0 + w, y, black);
         forEachTickMark(x0, w - 1, mTicks,
                         [&](S32 markX) { dgl::strokeLine(markX, y - mShiftPoint, markX, y + mShiftPoint, black); });
      }
      else
      {
         const S32 x = x0 + w / 2;
         dgl::strokeLine(x, offset.y, x, offset.y + mExtent.y, black);
         forEachTickMark(offset.y, mExtent.y - 1, mTicks,
                         [&](S32 markY) { dgl::strokeLine(x - mShiftPoint, markY, x + mShiftPoint, markY, black); });
         mDisplayValue = false;
      }
      drawRaisedBevel(RectI(x0 + mThumb.point.x, offset.y + mThumb.point.y, mThumb.extent.x, mThumb.extent.y),
                      mProfile);
   }

   GFont* font = mProfile->getFont();
   if (mDisplayValue && font)
   {
      char text[32];
      platformSprintf(text, sizeof(text), "%0.3g", double(mValue));
      const S32 textWidth = S32(font->measureText(text));
      const S32 thumbX = x0 + mThumb.point.x;
      Point2I pos(thumbX + mThumb.extent.x / 2 - textWidth / 2, offset.y + mThumb.point.y + mThumb.extent.y - 2);
      // Text that would cross the right edge is moved left first, and the left edge is tested
      // afterwards, so a number wider than the control keeps its beginning visible.
      if (pos.x + textWidth > offset.x + mExtent.x)
         pos.x -= pos.x + textWidth - (offset.x + mExtent.x);
      if (pos.x < offset.x)
         pos.x = offset.x;
      dgl::setModulationColor(mProfile->fontColor());
      dgl::drawText(font, pos, text, mProfile->fontColors);
   }

   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiSliderCtrl, getValue, F32, 2, 2, "() The slider's value.") { return object->getValue(); }
