#pragma once
// Push buttons drawn from images: a normal image and optional hover, pressed
// and inactive images, as files named by suffixes or as sub-images of one
// file. The text variant draws the caption over them. Without an image they
// draw as a plain push button.
#include "dgl/gTexManager.h"
#include "gui/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
 public:
   typedef GuiButtonCtrl Parent;

   enum State : S32
   {
      StateNormal = 0,
      StateHover = 1,
      StatePressed = 2,
      StateInactive = 3,
   };

   StringTableEntry mBitmapName; ///< bitmap
   TextureRef mTextureNormal;
   TextureRef mTextureHilight;
   TextureRef mTextureDepressed;
   TextureRef mTextureInactive;
   Vector<RectI> mStateRects;

   GuiBitmapButtonCtrl();

   void postInspectApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setBitmap(const char* name);
   /// The state the button draws: inactive, pressed (or on), hover, else normal.
   S32 drawState() const;

   static void declareFields();
   DECLARE_CONOBJECT(GuiBitmapButtonCtrl);

 protected:
   /// Draws the image of the current state; false when that state has no image.
   bool renderStateImage(Point2I offset);

 private:
   void releaseTextures();
   /// The state's texture: the suffixed file when it exists, else the normal image.
   TextureRef loadStateTexture(const char* suffix);
};

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
 public:
   typedef GuiBitmapButtonCtrl Parent;

   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl);
};
