// The progress bar.
#include "gui/game/guiProgressCtrl.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "dgl/dgl.h"

// Turns a number held as text into a bar width. Both the control's value and its bound variable
// pass through readProgress, so mProgress stays within 0 to 1 and onRender can scale it without
// further checks.
IMPLEMENT_CONOBJECT(GuiProgressCtrl);

namespace
{
/// The text as a fraction from 0 to 1; anything that is not a number is 0.
F32 readProgress(const char* text)
{
   if (!text)
      return 0.0f;
   const F32 value = F32(std::atof(text));
   // NaN fails both tests and ends up 0.
   if (!(value > 0.0f))
      return 0.0f;
   return value < 1.0f ? value : 1.0f;
}
} // namespace

GuiProgressCtrl::GuiProgressCtrl() : mProgress(0.0f) {}

const char* GuiProgressCtrl::getScriptValue()
{
   char* buffer = Con::allocReturnBuffer(64);
   std::snprintf(buffer, 64, "%g", mProgress);
   return buffer;
}

void GuiProgressCtrl::setScriptValue(const char* value)
{
   mProgress = readProgress(value);
   setUpdate();
}

void GuiProgressCtrl::onPreRender()
{
   // A bound variable is polled each frame and overrides a value set directly; without one, that
   // value stands.
   const char* bound = getVariable();
   if (!bound)
      return;
   const F32 value = readProgress(bound);
   if (value != mProgress)
   {
      mProgress = value;
      setUpdate();
   }
}

void GuiProgressCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Rounds down: 0.5 of 201 pixels fills 100.
   const S32 barWidth = S32(mProgress * F32(mExtent.x));
   if (mProfile)
   {
      if (barWidth > 0)
         dgl::fillRect(RectI(offset, Point2I(barWidth, mExtent.y)), mProfile->fillColor);
      if (mProfile->border != 0)
         dgl::strokeRect(RectI(offset, mExtent), mProfile->borderColor);
   }
   // Drawn last so that the text lies over the bar.
   Parent::onRender(offset, updateRect);
}
