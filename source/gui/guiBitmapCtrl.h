#pragma once
// Shows one image file, stretched over the control or tiled across it from a
// scrollable start point.
#include "dgl/gTexManager.h"
#include "gui/guiControl.h"

class GuiBitmapCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   StringTableEntry mBitmapName; ///< bitmap
   TextureRef mTextureHandle;
   Point2I mStartPoint;
   bool mWrap; ///< wrap

   GuiBitmapCtrl();

   void postInspectApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setBitmap(const char* name);
   void setValue(S32 x, S32 y);
   const Point2I& getStartPoint() const { return mStartPoint; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiBitmapCtrl);

 protected:
   static bool setBitmapProperty(void* object, const char* data);
};
