#pragma once
// A scene object that plays an animation: each tick advances it and tells
// scripts of frame changes and of the end; each render draws the current
// frame plainly or through three render-texture and mask stages.
#include "Z2D/sprites/z2dAnimationDatablock.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/sprites/z2dSpriteStages.h"

class z2dAnimatedSprite : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   z2dAnimatedSprite();

   void copyStateTo(SimObject* target) override;
   void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   bool playAnimation(const char* name, bool autoRestore, S32 startFrame, bool mergeTime);
   z2dAnimationController& getController() { return mController; }
   z2dSpriteStages& getStages() { return mStages; }
   void setFrameChangeCallback(bool on) { mFrameChangeCallback = on; }
   bool getAnimationEndNotified() const { return mAnimationEndNotified; }

   // The stream body (z2dAnimatedSprite.cpp).
   bool readBody(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder);
   bool writeBody(Stream& stream, U32 writeKey, U32 serialiseId);

   static z2dStreamBlockTable<z2dAnimatedSprite>& getStreamTable();
   static void declareFields();
   DECLARE_CONOBJECT(z2dAnimatedSprite);

 private:
   static bool setAnimationNameField(void* object, const char* data);
   static const char* getAnimationNameField(void* object, const char* data);

   z2dSpriteStages mStages;
   z2dAnimationController mController;
   bool mAnimationEndNotified;
   bool mFrameChangeCallback;
   U32 mLastSerialiseKey;
};
