#pragma once
// BeTranslate: moves its owner (or a rotator's pivot) along an eased path by
// setting its linear velocity every tick, so that the physics carries what
// stands on it; once, back and forth, or for ever.
#include "game/behaviors/gameBehavior.h"

class BeRotateInstance;
class Smoother;

class BeTranslateInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeTranslateInstance(BehaviorTemplate* fromTemplate = nullptr);
   void onRemove() override;

   /// On the rotator's pivot when isRotator, else on the owner.
   void setVelocity(const z2dVector& velocity);
   void pause();
   void resume();
   /// The tick step.
   void update();
   bool getHasStarted() const { return mHasStarted; }

   Smoother* getSmoother() const;
   BeRotateInstance* getRotateBehavior() const;

   static void declareFields();
   DECLARE_CONOBJECT(BeTranslateInstance);

 private:
   const char* tickEvent() const { return GameBehavior::tickEventName(mUse32msTick); }

   z2dVector mDistanceVector;
   F32 mTime;
   bool mAutoPlay;
   bool mLoop;
   bool mLoop4ever;
   bool mLoopReset;
   bool mUse32msTick;
   bool mKillAfterFirstLoop;
   bool mPauseOnRotation;
   bool mPlaySingleSoundOnStart;
   StringTableEntry mMode;
   StringTableEntry mSincParams;
   // Owned; held so that deleting it first leaves nothing dangling.
   SimObjectRef mSmoother;
   SimObjectRef mRotateBehavior;
   SimObjectRef mCallbackObject;
   bool mHasStarted;
   bool mIsRotator;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeTranslate);
