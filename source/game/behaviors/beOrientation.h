#pragma once
// Behaviours that keep objects turned the right way while the world rotates
// or something moves: counter-rotating with the camera, keeping an on-screen
// angle, and aiming a rotator's pivot at another object. Each turns the
// owner's BeRotate pivot when the owner has one, else the owner itself.
#include "game/behaviors/gameBehavior.h"

class BeRotateInstance;

class BeCounterRotateInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeCounterRotateInstance(BehaviorTemplate* fromTemplate = nullptr);

   void onRotationStart();
   void onRotationUpdate();
   void onRotationFinish();
   F32 getStartRotation() const { return mStartRotation; }

   static void declareFields();
   DECLARE_CONOBJECT(BeCounterRotateInstance);

 private:
   F32 mRotationFactor;
   S32 mMode;
   z2dVector mFootPoint;
   F32 mStartRotation;
};

class BeKeepOrientationInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeKeepOrientationInstance(BehaviorTemplate* fromTemplate = nullptr);

   /// Velocity step toward the target angle.
   void onUpdateTick10();
   /// Sets the target angle directly.
   void onRotationUpdate();
   void onRotationFinish();
   /// Sets the target angle and stops all motion.
   void finishRotation();

   static void declareFields();
   DECLARE_CONOBJECT(BeKeepOrientationInstance);

 private:
   /// False without a camera (nothing to keep the angle against).
   bool getTarget(F32& target) const;

   F32 mOrigRotation;
   bool mUseFrameUpdate;
};

class BeLookAtRotateInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeLookAtRotateInstance(BehaviorTemplate* fromTemplate = nullptr);

   /// Aims the rotator's pivot: by velocity, or by setting its angle.
   void lookAt(bool setAngle);
   void collectObjectsInBehavior();
   const z2dVector& getTargetPoint() const { return mTargetPoint; }

   static void declareFields();
   DECLARE_CONOBJECT(BeLookAtRotateInstance);

 private:
   SimObjectRef mLookAtObject;
   StringTableEntry mLookAtObjectName;
   SimObjectRef mRotateBehavior;
   F32 mOriginalRotation;
   S32 mObjectLinkpoint;
   z2dVector mBaseVector;
   z2dVector mTargetPoint;
   F32 mRotationLimit;
   bool mScaleToDistance;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeCounterRotate);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeKeepOrientation);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeLookAtRotate);
