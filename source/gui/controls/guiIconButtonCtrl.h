#pragma once
// Push buttons that carry their own images. The icon button draws a face from
// the profile with an icon left, right or stretched over it and the caption
// beside it or centred; the toolbox button is a square tool button drawn from
// three images, a radio button by default so the tools of a group form a set.
#include "dgl/gTexManager.h"
#include "gui/guiButtonCtrl.h"

class GuiIconButtonCtrl : public GuiButtonCtrl
{
 public:
   typedef GuiButtonCtrl Parent;

   enum IconLocation : S32
   {
      IconLocLeft = 0,
      IconLocRight = 1,
      IconLocNone = 2,
   };
   enum TextLocation : S32
   {
      TextLocNone = 0,
      TextLocBottom = 1,
      TextLocRight = 2,
      TextLocTop = 3,
      TextLocLeft = 4,
      TextLocCenter = 5,
   };

   StringTableEntry mBitmapName; ///< iconBitmap
   TextureRef mTextureNormal;
   S32 mIconLocation;       ///< iconLocation
   S32 mTextLocation;       ///< textLocation
   S32 mTextMargin;         ///< textMargin
   Point2I mButtonMargin;   ///< buttonMargin
   bool mFitBitmapToButton; ///< sizeIconToButton

   GuiIconButtonCtrl();

   void postInspectApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setBitmap(const char* name);

   static void declareFields();
   DECLARE_CONOBJECT(GuiIconButtonCtrl);

 private:
   /// The profile's nine- or three-piece face of set n.
   void drawFace(const RectI& rect, S32 set);
};

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
 public:
   typedef GuiButtonCtrl Parent;

   StringTableEntry mNormalBitmapName;  ///< normalBitmap
   StringTableEntry mLoweredBitmapName; ///< loweredBitmap
   StringTableEntry mHoverBitmapName;   ///< hoverBitmap
   TextureRef mTextureNormal;
   TextureRef mTextureLowered;
   TextureRef mTextureHover;

   GuiToolboxButtonCtrl();

   void postInspectApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setNormalBitmap(const char* name);
   void setLoweredBitmap(const char* name);
   void setHoverBitmap(const char* name);

   static void declareFields();
   DECLARE_CONOBJECT(GuiToolboxButtonCtrl);

 private:
   void setImage(StringTableEntry& field, TextureRef& texture, const char* name);
};
