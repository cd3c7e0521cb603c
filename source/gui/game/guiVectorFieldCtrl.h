#pragma once
// A test control for screen-space distortion: it keeps a warp grid whose
// texture coordinates swirl around the grid's centre, a test texture and a
// copy of its own screen rectangle, captured every tick. It draws only a faint
// additive green tint over its rectangle.
#include "dgl/gScreenCopyTexture.h"
#include "gui/core/guiTickCtrl.h"

class WarpMeshGrid;

class GuiVectorFieldCtrl : public GuiTickCtrl
{
 public:
   typedef GuiTickCtrl Parent;

   static constexpr S32 GridColumns = 16;
   static constexpr S32 GridRows = 21;

   WarpMeshGrid* mGrid;
   ScreenCopyTexture mScreenCopy;
   F32 mBorderColor[4];
   TextureRef mTestTexture;

   GuiVectorFieldCtrl();
   ~GuiVectorFieldCtrl() override;

   bool onAdd() override;
   void onRemove() override;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   using Parent::setBounds;
   void onRender(Point2I offset, const RectI& updateRect) override;

   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   /// Turns a vertex's texture coordinate about (0.5, 0.5) by pi/64 per grid unit from the centre.
   static void swirl(S32 column, S32 row, WarpMeshGrid* grid, F32 extentX, F32 extentY, Point2F& texCoord);

   DECLARE_CONOBJECT(GuiVectorFieldCtrl);

 private:
   void rebuildGrid();
};
