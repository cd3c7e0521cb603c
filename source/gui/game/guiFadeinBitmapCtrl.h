#pragma once
// Splash-screen and menu images: a bitmap that fades in from black, stays and
// fades out (reporting clicks and keys to script), an image of any size drawn
// from chunked textures, and a plain control with a "done" flag.
#include "dgl/gChunkedTexManager.h"
#include "gui/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
 public:
   typedef GuiBitmapCtrl Parent;

   U32 mStartTime;
   S32 mFadeinTime;  ///< fadeinTime
   S32 mWaitTime;    ///< waitTime
   S32 mFadeoutTime; ///< fadeoutTime
   bool mDone;       ///< done

   GuiFadeinBitmapCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onPreRender() override;
   void onMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   void fadeOut();
   /// Opacity of the black overlay (0 to 255) after elapsed milliseconds; sets done at the end.
   U32 overlayAlpha(U32 elapsed);

   static void declareFields();
   DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);
};

class GuiChunkedBitmapCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   StringTableEntry mBitmapName; ///< bitmap
   bool mUseVariable;            ///< useVariable
   bool mTile;                   ///< tile
   ChunkedTextureRef mTexture;

   GuiChunkedBitmapCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setBitmap(const char* name);
   /// Draws the image stretched over the rectangle, chunk by chunk.
   void renderRegion(const Point2I& position, const Point2I& size);
   /// The screen rectangle of chunk (column, row) when the image is drawn over (position, size).
   RectI chunkRect(const Point2I& position, const Point2I& size, U32 column, U32 row) const;

   static void declareFields();
   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);
};

class GuiAviBitmapCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   bool mDone; ///< done

   GuiAviBitmapCtrl();

   static void declareFields();
   DECLARE_CONOBJECT(GuiAviBitmapCtrl);
};
