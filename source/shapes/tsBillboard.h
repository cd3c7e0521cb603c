#pragma once
// A billboard detail level: a textured square that faces the viewer and shows
// an image of the shape taken from the nearest of a set of directions. The
// images are snapshots of the shape taken once, through the first instance
// made with materials.
#include <vector>

#include "dgl/gTexManager.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "platform/types.h"

class GBitmap;
class TSShapeInstance;

class BillboardDetail
{
 public:
   /// The fields of a billboard detail's packed object-detail word.
   struct Params
   {
      U32 equatorSteps;
      U32 polarSteps;
      F32 polarAngle; ///< radians
      U32 detailLevel;
      U32 dimension;
      bool includePoles;
   };
   static Params unpack(U32 packed);

   /// Takes every image through the instance (none without an instance or a
   /// window to draw in).
   BillboardDetail(TSShapeInstance* instance, const Params& params);
   ~BillboardDetail();
   BillboardDetail(const BillboardDetail&) = delete;
   BillboardDetail& operator=(const BillboardDetail&) = delete;

   /// Draws the square for the current GL modelview.
   void render(F32 alpha);
   /// Picks the image and the square's turn for a modelview whose
   /// translation sits at the shape's centre.
   void chooseView(const MatrixF& modelview);

   const Params& getParams() const { return mParams; }
   U32 getImageCount() const { return U32(mImages.size()); }
   /// An image (kept by its texture), null when it could not be taken.
   const GBitmap* getImage(U32 index) const { return index < mImages.size() ? mImages[index] : nullptr; }
   const TextureRef& getTexture(U32 index) const { return mTextures[index]; }
   S32 getCurrentImage() const { return mCurrentImage; }
   F32 getRotationAngle() const { return mRotationAngle; }

 private:
   Params mParams;
   Point3F mCenter = Point3F(0, 0, 0);
   S32 mCurrentImage = 0;
   F32 mRotationAngle = 0.0f;
   std::vector<GBitmap*> mImages;
   std::vector<TextureRef> mTextures;
   Point3F mCorners[4];
};
