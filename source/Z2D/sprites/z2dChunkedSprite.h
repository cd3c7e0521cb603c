#pragma once
// Pictures larger than one texture: z2dChunkedImageDatablock names a picture
// and holds it cut into 256 x 256 textures; z2dChunkedSprite draws it over
// its rectangle, whole or repeated a whole number of times in x and y, one
// textured quad per chunk and repetition.
#include "Z2D/base/z2dBaseDatablock.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "dgl/gChunkedTexManager.h"

class z2dChunkedImageDatablock : public z2dBaseDatablock
{
 public:
   typedef z2dBaseDatablock Parent;

   z2dChunkedImageDatablock();

   bool onAdd() override;
   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;

   /// (Re)loads the picture; false with a warning when it cannot be loaded.
   bool calculateChunkedImage();
   const ChunkedTextureRef& getChunkedTexture() const { return mChunkedTexture; }
   StringTableEntry getImageName() const { return mImageName; }

   static void declareFields();
   DECLARE_CONOBJECT(z2dChunkedImageDatablock);

 private:
   ChunkedTextureRef mChunkedTexture;
   StringTableEntry mImageName;
};

class z2dChunkedSprite : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   /// Repeat counts read from files are kept within this, so that a damaged
   /// file cannot ask for billions of quads.
   static constexpr U32 MaxRepeat = 4096;

   z2dChunkedSprite();

   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   bool setChunkedImage(const char* name);
   z2dChunkedImageDatablock* getChunkedImage() const { return mChunkedImage; }
   void setRepeat(S32 x, S32 y);
   U32 getRepeatX() const { return mRepeatX; }
   U32 getRepeatY() const { return mRepeatY; }
   /// The whole picture once over a quad (only corners 0, 1 and 3 are used);
   /// returns the quads drawn.
   U32 drawChunkedImage(const z2dVector& q0, const z2dVector& q1, const z2dVector& q2, const z2dVector& q3);
   /// Quads drawn by the last render.
   U32 getLastQuadCount() const { return mLastQuadCount; }

   static z2dStreamBlockTable<z2dChunkedSprite>& getStreamTable();
   DECLARE_CONOBJECT(z2dChunkedSprite);

 private:
   /// Cleared when the datablock is deleted.
   SimObjectPtr<z2dChunkedImageDatablock> mChunkedImage;
   U32 mRepeatX;
   U32 mRepeatY;
   U32 mLastSerialiseKey;
   U32 mLastQuadCount;
};
