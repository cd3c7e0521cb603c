#pragma once
// BeRotate: turns a pivot object by an eased angle, once, back and forth or
// for ever, by setting its angular velocity every tick so that the physics
// carries whatever stands on it. Its pivot operations are also how the other
// behaviours and the player turn an object that has a BeRotate.
#include "game/behaviors/gameBehavior.h"

class Smoother;

class BeRotateInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeRotateInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeRotateInstance() override;
   void onRemove() override;

   /// With addParentAngularVelocity the pivot's mount rotation, else its
   /// rotation; 0 without a pivot.
   F32 getPivotRotation() const;
   void setPivotRotation(F32 angle);
   /// Degrees per second.
   void setPivotVelocity(F32 velocity);
   /// The velocity that takes the pivot the short way to the angle within one tick.
   void setPivotVelocityToAngle(F32 angle);
   /// Resizes the owner and keeps its link point 1 where it is relative to the pivot.
   void resizeOwner(const z2dVector& size);
   void pause();
   void resume();
   /// The tick step.
   void update();
   void switchOn();
   void switchOff();

   z2dSceneObject* getPivot() const;
   Smoother* getSmoother() const;
   bool getIsRotating() const { return mIsRotating; }
   bool getIsSwitchedOff() const { return mIsSwitchedOff; }
   bool getAddParentAngularVelocity() const { return mAddParentAngularVelocity; }

   static void declareFields();
   DECLARE_CONOBJECT(BeRotateInstance);

 private:
   F32 tickRate() const { return GameBehavior::tickRate(mUse32msTick); }
   const char* tickEvent() const { return GameBehavior::tickEventName(mUse32msTick); }
   /// Calls a method without arguments on the callback object; false when
   /// that call removed this instance.
   bool notify(const char* method);

   F32 mAngle;
   F32 mTime;
   bool mAutoPlay;
   bool mSymmetricAngle;
   bool mLoop;
   bool mLoop4ever;
   bool mUse32msTick;
   bool mPauseOnRotation;
   bool mPlaySingleSoundOnStart;
   StringTableEntry mMode;
   StringTableEntry mSincParams;
   // Owned; held so that deleting it first leaves nothing dangling.
   SimObjectRef mSmoother;
   SimObjectRef mPivot;
   SimObjectRef mCallbackObject;
   bool mIsRotating;
   bool mTargetReached;
   bool mMaximumReached;
   bool mAddParentAngularVelocity;
   bool mIsSwitchedOff;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeRotate);

/// The object's BeRotate behaviour (found by template name), or null.
BeRotateInstance* findRotateBehavior(SimObject* object);
