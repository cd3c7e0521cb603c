#pragma once
// A scene object that shows one frame of an image map, plainly or through
// four render-texture and mask stages.
#include "Z2D/sprites/z2dAnimationDatablock.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/sprites/z2dSpriteStages.h"

class z2dStaticSprite : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   z2dStaticSprite();

   void copyStateTo(SimObject* target) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   bool setImageMap(const char* name, U32 frame);
   bool setFrame(U32 frame);
   /// The map when it exists and is valid, else null.
   z2dImageMapDatablock* getImageMap() const;
   StringTableEntry getImageMapName() const { return mImageMapName; }
   U32 getFrame() const { return mFrame; }
   z2dSpriteStages& getStages() { return mStages; }

   static z2dStreamBlockTable<z2dStaticSprite>& getStreamTable();
   static void declareFields();
   DECLARE_CONOBJECT(z2dStaticSprite);

 private:
   static bool setImageMapField(void* object, const char* data);
   static bool setFrameField(void* object, const char* data);

   z2dImageMapLock mImageMap;
   StringTableEntry mImageMapName;
   U32 mFrame;
   z2dSpriteStages mStages;
   U32 mLastSerialiseKey;
};
