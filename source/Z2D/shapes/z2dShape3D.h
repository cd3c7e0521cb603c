#pragma once
// A scene object that shows a 3D shape (".dts") inside its 2D rectangle: one
// shape instance with at most one animation thread, turned by a fixed
// rotation plus a constant angular velocity, offset and scaled, drawn each
// frame with its own orthographic projection into the screen rectangle the
// object covers. Animation triggers reach script as "onAnimationTrigger".
//
// Vectors are kept in the order the shape is drawn in, (x, z, y) of the
// script's (x, y, z), and angles in radians; the script methods convert.
#include "Z2D/objects/z2dSceneObject.h"
#include "core/tVector.h"
#include "math/mPoint.h"
#include "math/mQuat.h"

class TSShapeInstance;
class TSSequenceThread;

class z2dShape3D : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   z2dShape3D();
   ~z2dShape3D() override;

   void onRemove() override;
   void copyStateTo(SimObject* target) override;
   void integrateObject(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   bool setShape(const char* fileName);
   bool setSkin(const char* skinSet, const char* skinName);
   bool playAnimation(const char* name, F32 startTime, F32 transitionTime);
   bool playAnimationSequence(S32 index, F32 startTime, F32 transitionTime);
   bool setTimeScale(F32 scale);
   /// Radians, stored order.
   bool setShapeRotation(const Point3F& euler);
   /// Radians per second, stored order.
   bool setShapeAngularVelocity(const Point3F& velocity);
   bool setShapeOffset(const Point3F& offset);
   /// Refused (with a warning) unless every component is at least 0.0001.
   bool setShapeScale(const Point3F& scale);
   bool setTriggerActive(bool active);
   bool setDetailLevel(S32 level, F32 intraLevel);
   S32 getDetailLevelCount();
   S32 getDetailLevel();
   F32 getDetailIntraLevel();
   /// Texture files of the materials, then the animated-texture lists.
   Vector<StringTableEntry> getTextureFileList();

   StringTableEntry getShapeName() const { return mShapeName; }
   StringTableEntry getAnimationName() const { return mAnimationName; }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
   TSSequenceThread* getAnimationThread() const { return mAnimationThread; }
   const QuatF& getRotationQuat() const { return mRotation; }
   void setRotationQuat(const QuatF& rotation) { mRotation = rotation; }
   const Point3F& getShapeRotation() const { return mShapeRotation; }
   const Point3F& getShapeAngularVelocity() const { return mAngularVelocity; }
   const Point3F& getShapeOffset() const { return mOffset; }
   const Point3F& getShapeScale() const { return mScale; }
   bool getRotating() const { return mRotating; }
   bool getTriggerActive() const { return mTriggerActive; }
   S32 getStoredDetailLevel() const { return mDetailLevel; }
   F32 getStoredIntraDetailLevel() const { return mIntraDetailLevel; }

   static z2dStreamBlockTable<z2dShape3D>& getStreamTable();
   static void declareFields();
   DECLARE_CONOBJECT(z2dShape3D);

 private:
   void destroyShapeInstance();
   void clearTriggerStates();
   /// Start-time checks, trigger reset and the thread's new sequence.
   void startSequence(S32 sequence, F32 startTime, F32 transitionTime);
   /// "onAnimationTrigger" for each trigger state set; false when a callback deleted the object.
   bool forwardTriggers();
   /// The viewport and scissor of the object's rectangle in the window that draws it.
   void applyWindowViewport(const RectI& previousViewport);

   StringTableEntry mShapeName;
   TSShapeInstance* mShapeInstance;
   TSSequenceThread* mAnimationThread;
   StringTableEntry mAnimationName;
   S32 mDetailLevel;
   F32 mIntraDetailLevel;
   QuatF mRotation;
   Point3F mShapeRotation;
   Point3F mAngularVelocity;
   bool mRotating;
   bool mTriggerActive;
   Point3F mOffset;
   Point3F mScale;
   U32 mLastSerialiseKey;
};
