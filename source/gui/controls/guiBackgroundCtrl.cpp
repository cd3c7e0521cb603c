// The background container and the bitmap border frame.
#include "gui/controls/guiBackgroundCtrl.h"

#include "dgl/dgl.h"

// Draws a container that shows only its children, and a frame built from eight sub-images of the
// profile's bitmap. The frame control borrows the profile's texture and rectangle list in onWake,
// uses both in onRender and lets go of them in onSleep, so it draws its border only between those
// two calls. Corners keep their own size, while edges stretch to fill the gaps between them.
IMPLEMENT_CONOBJECT(GuiBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiBitmapBorderCtrl);

GuiBackgroundCtrl::GuiBackgroundCtrl() { mIsContainer = true; }

void GuiBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect) { renderChildControls(offset, updateRect); }

GuiBitmapBorderCtrl::GuiBitmapBorderCtrl() : mBitmapBounds(nullptr) {}

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!mProfile)
      return false;
   mTextureHandle = mProfile->textureHandle;
   // Fewer than the eight pieces make no frame: the control refuses to wake.
   if (mProfile->constructBitmapArray() < S32(NumBorderPieces))
      return false;
   // This points into the profile's own array and is not a copy, so onSleep must clear it and
   // onRender tests it before use.
   mBitmapBounds = &mProfile->bitmapArrayRects;
   return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
   mTextureHandle.release();
   mBitmapBounds = nullptr;
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
   // Drawing the children can leave another clip rectangle set, so the control's own is put back
   // before the frame is drawn.
   dgl::applyClipRect(updateRect);
   if (!mProfile || !mBitmapBounds || mBitmapBounds->size() < NumBorderPieces)
      return;

   const Vector<RectI>& piece = *mBitmapBounds;
   const S32 x = offset.x, y = offset.y, w = mExtent.x, h = mExtent.y;
   auto pw = [&](U32 i) { return piece[i].extent.x; };
   auto ph = [&](U32 i) { return piece[i].extent.y; };

   // The fill covers only the area inside the edges: with a width of 100 and side pieces 8 wide,
   // it starts at x + 8 and is 84 wide.
   if (mProfile->opaque)
      dgl::fillRect(RectI(x + pw(BorderLeft), y + ph(BorderTop), w - pw(BorderRight) - pw(BorderLeft),
                          h - ph(BorderBottom) - ph(BorderTop)),
                    mProfile->fillColor);

   dgl::resetModulationColor();
   const TextureRef& texture = mTextureHandle;
   dgl::blitSubRectAt(texture, Point2I(x, y), piece[BorderTopLeft]);
   dgl::blitSubRectAt(texture, Point2I(x + w - pw(BorderTopRight), y), piece[BorderTopRight]);
   dgl::blitSubRectAt(texture, Point2I(x, y + h - ph(BorderBottomLeft)), piece[BorderBottomLeft]);
   dgl::blitSubRectAt(texture, Point2I(x + w - pw(BorderBottomRight), y + h - ph(BorderBottomRight)),
                      piece[BorderBottomRight]);

   // The horizontal edges are narrowed by a pixel each side so that filtering
   // does not pull in the separator colour.
   RectI top = piece[BorderTop];
   // A piece 10 pixels wide is sampled from its second pixel over a width of 8.
   top.point.x += 1;
   top.extent.x -= 2;
   dgl::blitStretchSubRect(
       texture, RectI(x + pw(BorderTopLeft), y, w - pw(BorderTopRight) - pw(BorderTopLeft), ph(BorderTop)), top);
   dgl::blitStretchSubRect(
       texture, RectI(x, y + ph(BorderTopLeft), pw(BorderLeft), h - ph(BorderBottomLeft) - ph(BorderTopLeft)),
       piece[BorderLeft]);
   dgl::blitStretchSubRect(texture,
                           RectI(x + w - pw(BorderRight), y + ph(BorderTopRight), pw(BorderRight),
                                 h - ph(BorderBottomRight) - ph(BorderTopRight)),
                           piece[BorderRight]);
   RectI bottom = piece[BorderBottom];
   bottom.point.x += 1;
   bottom.extent.x -= 2;
   dgl::blitStretchSubRect(texture,
                           RectI(x + pw(BorderBottomLeft), y + h - ph(BorderBottom),
                                 w - pw(BorderBottomRight) - pw(BorderBottomLeft), ph(BorderBottom)),
                           bottom);
}
