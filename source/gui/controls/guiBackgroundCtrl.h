#pragma once
// Two plain framing controls: an invisible container that draws only its
// children, and a frame drawn from eight pieces of the profile's bitmap (four
// corners, four edges), optionally filled inside.
#include "dgl/gTexManager.h"
#include "gui/guiControl.h"

class GuiBackgroundCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   GuiBackgroundCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBackgroundCtrl);
};

class GuiBitmapBorderCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum Piece : U32
   {
      BorderTopLeft = 0,
      BorderTopRight = 1,
      BorderTop = 2,
      BorderLeft = 3,
      BorderRight = 4,
      BorderBottomLeft = 5,
      BorderBottom = 6,
      BorderBottomRight = 7,
      NumBorderPieces = 8,
   };

   const Vector<RectI>* mBitmapBounds;
   TextureRef mTextureHandle;

   GuiBitmapBorderCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   DECLARE_CONOBJECT(GuiBitmapBorderCtrl);
};
