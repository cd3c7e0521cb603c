// The push button's drawing.
#include "gui/guiButtonCtrl.h"

#include "dgl/dgl.h"
#include "gui/guiDefaultControlRender.h"

// Draws the button's face from the profile, as a nine-piece bitmap if it has enough pieces or else
// as a filled border, and puts the caption and the children on top. onWake decides between the two
// once, and onRender relies on that result.
IMPLEMENT_CONOBJECT(GuiButtonCtrl);

GuiButtonCtrl::GuiButtonCtrl() : mHasBitmapArray(false)
{
   mExtent.set(140, 30);
   mButtonText = _StringTable->insert("", true);
}

bool GuiButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Four states of nine pieces each.
   mHasBitmapArray = mProfile->constructBitmapArray() > 35;
   return true;
}

void GuiButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const bool highlight = mMouseOver;
   // A toggle or radio button that is on looks pressed, though only a real press shifts the
   // caption below.
   const bool depressed = mDepressed || mStateOn;

   ColorI fontColor = mActive ? (highlight ? mProfile->fontColorHL() : mProfile->fontColor()) : mProfile->fontColorNA();
   const RectI boundsRect(offset, mExtent);

   if (mHasBitmapArray)
   {
      // The first match wins: a button that is both hovered and pressed uses set 3, and set 4 is
      // left for an inactive one that is neither.
      S32 set = 4;
      if (highlight)
         set = 3;
      else if (depressed)
         set = 2;
      else if (mActive)
         set = 1;
      drawNinePieceBitmap(boundsRect, set, mProfile);
   }
   else if (mProfile->border != 0)
   {
      if (depressed)
         drawFilledBorder(boundsRect, mProfile->borderColorHL, mProfile->fillColorHL);
      else
         drawFilledBorder(boundsRect, mProfile->borderColor, mProfile->fillColor);
   }

   Point2I textPos = offset;
   if (mDepressed)
      textPos += Point2I(1, 1);
   dgl::setModulationColor(fontColor);
   renderJustifiedText(textPos, mExtent, mButtonText);

   renderChildControls(offset, updateRect);
}
