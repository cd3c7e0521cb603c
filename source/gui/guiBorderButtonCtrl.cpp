// The border button's drawing.
#include "gui/guiBorderButtonCtrl.h"

#include "dgl/dgl.h"

// Draws nested outlines for the hovered, pressed and on states, then the children.
IMPLEMENT_CONOBJECT(GuiBorderButtonCtrl);

void GuiBorderButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mActive)
   {
      RectI bounds(offset, mExtent);
      if (mMouseOver)
      {
         // Inset by 2, the hover outline lies just inside the two strokes at 0 and 1 that mark a
         // pressed or on button, so both show together.
         RectI inner = bounds;
         inner.inset(2, 2);
         dgl::strokeRect(inner, mProfile->fontColorHL());
      }
      if (mStateOn || mDepressed)
      {
         dgl::strokeRect(bounds, mProfile->fontColorHL());
         bounds.inset(1, 1);
         dgl::strokeRect(bounds, mProfile->fontColorHL());
      }
   }
   renderChildControls(offset, updateRect);
}
