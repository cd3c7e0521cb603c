#pragma once
// An animation: frames of one image map played over a time, cycling or not;
// and the controller that plays one animation at a time for its owner,
// keeping the current frame's page texture and coordinates ready to draw.
#include "Z2D/base/z2dBaseDatablock.h"
#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "Z2D/base/z2dStream.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "sim/simObject.h"

class z2dAnimationDatablock : public z2dBaseDatablock
{
 public:
   typedef z2dBaseDatablock Parent;

   z2dAnimationDatablock();

   bool onAdd() override;
   void packToBitStream(BitStream*) override {}
   void unpackFromBitStream(BitStream*) override {}

   /// Rebuilds the validated frame list and the frame time.
   void calculateAnimation();

   z2dImageMapDatablock* getImageMap() const { return mImageMap; }
   const Vector<U32>& getValidatedFrames() const { return mValidFrames; }
   F32 getAnimationTime() const { return mAnimationTime; }
   F32 getFrameTime() const { return mFrameTime; }
   bool getAnimationCycle() const { return mAnimationCycle; }
   bool getRandomStart() const { return mRandomStart; }
   S32 getStartFrame() const { return mStartFrame; }
   void setStartFrame(S32 frame) { mStartFrame = frame; }

   static void declareFields();
   DECLARE_CONOBJECT(z2dAnimationDatablock);

 private:
   StringTableEntry mImageMapName;
   StringTableEntry mAnimationFrames;
   F32 mAnimationTime;
   bool mAnimationCycle;
   bool mRandomStart;
   S32 mStartFrame;

   SimObjectPtr<z2dImageMapDatablock> mImageMap;
   Vector<U32> mValidFrames;
   F32 mFrameTime;
};

/// Holds an image map locked while it refers to it.
class z2dImageMapLock
{
 public:
   z2dImageMapLock() = default;
   z2dImageMapLock(const z2dImageMapLock&) = delete;
   z2dImageMapLock& operator=(const z2dImageMapLock&) = delete;
   ~z2dImageMapLock() { set(nullptr); }
   /// Locks the new map, then unlocks the old one (a deleted map is not unlocked).
   void set(z2dImageMapDatablock* map)
   {
      z2dImageMapDatablock* old = mMap;
      if (map)
         map->lockImageMap();
      mMap = map;
      if (old)
         old->unlockImageMap();
   }
   z2dImageMapDatablock* get() const { return mMap; }
   operator z2dImageMapDatablock*() const { return mMap; }
   z2dImageMapDatablock* operator->() const { return mMap; }

 private:
   SimObjectPtr<z2dImageMapDatablock> mMap;
};

class z2dAnimationController
{
 public:
   z2dAnimationController();
   virtual ~z2dAnimationController();
   virtual bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder);
   virtual bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId);

   bool playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime);
   bool updateAnimation(F32 elapsed);
   void setAnimationFrame(U32 frame);
   bool isAnimationValid() const;

   bool getIsAnimationFinished() const { return mFinished; }
   S32 getCurrentFrame() const { return mCurrentFrame; }
   /// The image-map frame shown (the validated list's entry at the current frame).
   U32 getCurrentImageMapFrame() const;
   StringTableEntry getAnimationName() const { return mAnimationName; }
   F32 getAnimationTime() const { return mAnimationTime; }
   bool getPaused() const { return mPaused; }
   void setPaused(bool paused) { mPaused = paused; }
   z2dAnimationDatablock* getAnimation() const { return mAnimation; }
   z2dImageMapDatablock* getImageMap() const { return mImageMap; }
   const TextureRef& getFrameTexture() const { return mFrameTexture; }
   const F32* getFrameTexCoords() const { return mFrameTexCoords; }
   const RectI& getFrameArea() const { return mFrameArea; }

   static z2dStreamBlockTable<z2dAnimationController>& getStreamTable();
   U32 getLastWriteKey() const { return mLastSerialiseKey; }

   // The stream body (z2dAnimationDatablock.cpp).
   bool readBody(Stream& stream);
   bool writeBody(Stream& stream);

 private:
   StringTableEntry mAnimationName;
   SimObjectPtr<z2dAnimationDatablock> mAnimation;
   StringTableEntry mLastAnimationName;
   S32 mPreviousFrame;
   z2dImageMapLock mImageMap;
   S32 mCurrentFrame;
   RectI mFrameArea;
   F32 mFrameTexCoords[6];
   TextureRef mFrameTexture;
   S32 mLastFrameIndex;
   F32 mAnimationTime;
   F32 mWrappedTime;
   F32 mTotalTime;
   F32 mFrameTime;
   bool mAutoRestore;
   bool mFinished;
   S32 mLastInvalidFrame;
   bool mPaused;
   U32 mLastSerialiseKey;
};
