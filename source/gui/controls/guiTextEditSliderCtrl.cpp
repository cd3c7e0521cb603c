// The numeric field: stepping, repeating, dragging and the arrow strip.
#include "gui/controls/guiTextEditSliderCtrl.h"

#include <cmath>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "gui/guiCanvas.h"
#include "platform/platform.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"

// Keeps a number in a text field, clamped to a range and printed through a format. A press reads
// the number back from the text, then steps it once on an arrow or passes the press to the text
// field. While an arrow is held or the pointer is dragged off the field, mTextAreaHit tells which
// and mMulInc how fast. Drawing drives the repeat: a frame adds the rate to mIncCounter, and a
// full unit there makes one step. Steps and new text pass checkRange before showValue, so the
// number shown comes from a clamped value.
IMPLEMENT_CONOBJECT(GuiTextEditSliderCtrl);

namespace
{
const char* const DefaultFormat = "%3.2f";

/// True when the format holds exactly one conversion of a floating-point
/// number (flags, width and precision allowed) besides any "%%". Anything
/// else would read arguments that are not there.
bool isNumberFormat(const char* format)
{
   // For "%3.2f" the scan skips width 3 and precision 2, meets 'f' and counts 1. "%f %f" counts 2
   // and is refused; "%d" and "%*f" fail at the letter test.
   S32 conversions = 0;
   for (const char* p = format; *p; p++)
   {
      if (*p != '%')
         continue;
      p++;
      if (*p == '%')
         continue;
      // A character search also matches the terminating zero, so *p is tested first; otherwise the
      // scan would run past the end.
      while (*p && platformStrchr("-+ #0", *p))
         p++;
      while (*p >= '0' && *p <= '9')
         p++;
      if (*p == '.')
      {
         p++;
         while (*p >= '0' && *p <= '9')
            p++;
      }
      if (*p == 'l')
         p++;
      if (!*p || !platformStrchr("fFeEgGaA", *p))
         return false;
      conversions++;
   }
   return conversions == 1;
}
} // namespace

GuiTextEditSliderCtrl::GuiTextEditSliderCtrl()
    : mRange(0.0f, 1.0f), mIncAmount(1.0f), mValue(0.0f), mIncCounter(0.0f), mMulInc(0.0f),
      mFormat(StringTable_insert(DefaultFormat)), mMouseDownTime(0), mTextAreaHit(None)
{
}

void GuiTextEditSliderCtrl::declareFields()
{
   Parent::declareFields();
   addField("format", TypeString, Offset(mFormat, GuiTextEditSliderCtrl));
   addField("range", TypePoint2F, Offset(mRange, GuiTextEditSliderCtrl));
   addField("increment", TypeF32, Offset(mIncAmount, GuiTextEditSliderCtrl));
}

void GuiTextEditSliderCtrl::checkRange()
{
   if (mValue < mRange.x)
      mValue = mRange.x;
   else if (mValue > mRange.y)
      mValue = mRange.y;
}

void GuiTextEditSliderCtrl::showValue()
{
   const char* format = mFormat ? mFormat : DefaultFormat;
   if (!isNumberFormat(format))
   {
      // mFormat itself is left as it is, so a bad format is reported again at each display.
      Con::printError("GuiTextEditSliderCtrl - format \"%s\" is not one number conversion; \"%s\" is used.", format,
                      DefaultFormat);
      format = DefaultFormat;
   }
   char text[20];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
   platformSprintf(text, sizeof(text), format, double(mValue));
#pragma GCC diagnostic pop
   // Calls the parent's version because this class's setText calls showValue and would recurse
   // without end.
   Parent::setText(text);
}

void GuiTextEditSliderCtrl::setText(const char* text)
{
   mValue = F32(platformAtof(text ? text : ""));
   checkRange();
   showValue();
}

//------------------------------------------------------------------------------
// Mouse

void GuiTextEditSliderCtrl::onMouseDown(const GuiInputEvent& event)
{
   char text[20];
   platformStrncpy(text, mTextBuffer.getUTF8(), 19);
   text[19] = 0;
   // Typed edits reach mValue here. The step also starts from the rounded text: 0.456 shown as
   // "0.46" goes on from 0.46.
   mValue = F32(platformAtof(text));
   mMouseDownTime = Sim::currentTime();

   if (!getParentControl())
      return;
   const Point2I global = localToGlobalCoord(Point2I(0, 0));
   if (event.mousePoint.x <= global.x + mExtent.x - ArrowStripWidth)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (event.mousePoint.y > global.y + mExtent.y / 2)
   {
      mTextAreaHit = ArrowDown;
      mValue -= mIncAmount;
      mMulInc = -0.15f;
   }
   else
   {
      mTextAreaHit = ArrowUp;
      mValue += mIncAmount;
      mMulInc = 0.15f;
   }
   checkRange();
   showValue();
   mouseLock();
}

void GuiTextEditSliderCtrl::onMouseDragged(const GuiInputEvent& event)
{
   // A press that began on an arrow stays an arrow press wherever the pointer goes.
   if (mTextAreaHit == ArrowUp || mTextAreaHit == ArrowDown)
      return;
   mTextAreaHit = Slider;
   const Point2I global = localToGlobalCoord(Point2I(0, 0));
   const F32 y = F32(event.mousePoint.y);
   F32 ramp = 100.0f;
   if (event.mousePoint.y < global.y)
   {
      if (global.y < 100)
         ramp = F32(global.y);
      // The rate grows with distance, over 100 pixels or the room left above. With the field at y
      // 300 and the pointer at 250 it is 1 - (250 - 200) / 100 = 0.5. No room gives the full rate
      // and avoids dividing by zero.
      mMulInc = global.y <= 0 ? 1.0f : 1.0f - (y - (F32(global.y) - ramp)) / ramp;
   }
   else if (event.mousePoint.y > global.y + mExtent.y)
   {
      const S32 canvasHeight = Canvas ? Canvas->getHeight() : 0;
      const S32 space = canvasHeight - mExtent.y - global.y;
      if (space < 100)
         ramp = F32(space);
      mMulInc = space <= 0 ? -1.0f : -(y - F32(mExtent.y) - F32(global.y)) / ramp;
   }
   else
   {
      // Back inside the field the repeat stops, and the drag belongs to the text field again.
      mTextAreaHit = None;
      Parent::onMouseDragged(event);
   }
   mMulInc = getMax(-1.0f, getMin(mMulInc, 1.0f));
}

void GuiTextEditSliderCtrl::onMouseUp(const GuiInputEvent& event)
{
   mMulInc = 0.0f;
   mouseUnlock();
   // The parent's handler and the command can run script that deletes this control, so members are
   // touched again only after checking self.
   SimObjectPtr<GuiTextEditSliderCtrl> self(this);
   Parent::onMouseUp(event);
   if (self.isNull())
      return;
   if (!cursorInControl() && mConsoleCommand && mConsoleCommand[0])
   {
      Con::evaluate(mConsoleCommand, false);
      if (self.isNull())
         return;
   }
   mTextAreaHit = None;
}

//------------------------------------------------------------------------------
// Repeat and drawing

void GuiTextEditSliderCtrl::stepRepeat()
{
   if (mTextAreaHit == None)
      return;
   const U32 elapsed = Sim::currentTime() - mMouseDownTime;
   if (elapsed <= U32(RepeatDelay) && mTextAreaHit != Slider)
      return;
   if (mTextAreaHit != Slider)
   {
      // The speed gains 0.15 per 750 ms held: at 1600 ms it is floor(2.13) * 0.15 = 0.30 per
      // frame, so a step comes about every fourth frame.
      const F32 speed = std::floor(F32(elapsed) / F32(RepeatDelay)) * 0.15f;
      mMulInc = getMax(-1.0f, getMin(mTextAreaHit == ArrowUp ? speed : -speed, 1.0f));
   }
   mIncCounter += mMulInc;
   if (mIncCounter >= 1.0f || mIncCounter <= -1.0f)
   {
      const F32 direction = mMulInc > 0.0f ? 1.0f : -1.0f;
      mValue += direction * mIncAmount;
      // The remainder is carried over, so 1.2 leaves 0.2. With the rate held within -1 to 1, one
      // step per frame is the most.
      mIncCounter -= mIncCounter > 0.0f ? 1.0f : -1.0f;
      checkRange();
      showValue();
   }
}

void GuiTextEditSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Steps before the parent draws, so this frame already shows the new number.
   stepRepeat();
   Parent::onRender(offset, updateRect);
   if (!mProfile)
      return;

   const S32 bx = offset.x + mExtent.x - ArrowStripWidth;
   const S32 top = offset.y;
   const S32 bottom = offset.y + mExtent.y;
   const S32 m = offset.y + mExtent.y / 2;
   dgl::fillRectBetween(Point2I(bx + 1, top + 1), Point2I(bx + 13, bottom - 1), mProfile->fillColor);
   dgl::strokeLine(bx, top, bx, bottom, mProfile->fontColor());
   dgl::strokeLine(bx, m, bx + ArrowStripWidth, m, mProfile->fontColor());

   const bool upHeld = mTextAreaHit == ArrowUp;
   const bool downHeld = mTextAreaHit == ArrowDown;
   glDisable(GL_TEXTURE_2D);
   glColor4ub(0, 0, 0, 255);
   glBegin(GL_TRIANGLES);
   // A held arrow is drawn one pixel further in its own direction.
   glVertex2i(bx + 7, top + (upHeld ? 1 : 2));
   glVertex2i(bx + 11, m - (upHeld ? 2 : 1));
   glVertex2i(bx + 3, m - (upHeld ? 2 : 1));
   glVertex2i(bx + 7, bottom - (downHeld ? 1 : 2));
   glVertex2i(bx + 11, m + (downHeld ? 3 : 2));
   glVertex2i(bx + 3, m + (downHeld ? 3 : 2));
   glEnd();
}
