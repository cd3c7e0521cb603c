#pragma once
// The character the player steers: an animated sprite whose collision
// response the game takes over. On walkable ground it sticks to moving
// platforms and follows slopes; elsewhere it is clamped like any body. Its
// movement works along the camera's axes, so "left" and "down" turn with the
// world. Its animation follows a 21-state machine (mirnPlayerStates.cpp).
#include <string>
#include <vector>

#include "Z2D/sprites/z2dAnimatedSprite.h"

class MirnPlayer : public z2dAnimatedSprite
{
 public:
   typedef z2dAnimatedSprite Parent;

   enum State
   {
      STAND,
      STANDRUN,
      RUN,
      RUNSTAND,
      STANDJUMP,
      FALLSTAND,
      SOFTFALLSTAND,
      RUNJUMP,
      FALLRUN,
      SOFTFALLRUN,
      JUMP,
      JUMPFALL,
      FALL,
      HIGHFALL,
      STARTFUCHTELFALL,
      FUCHTELFALL,
      STARTLETHALFALL,
      LETHALFALL,
      SLIDE,
      IDLEHAIR,
      IDLEBALLOON,
      StateCount
   };

   MirnPlayer();
   ~MirnPlayer() override;

   void resolveCustomCollision(z2dCollisionStatus* status) override;
   void onScriptCollision(z2dCollisionStatus* status, bool received) override;
   bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId) override;

   // Movement (mirnPlayer.cpp).
   void updateMovement();
   z2dVector getGroundVelocity();
   /// The player's own axes: the camera's turned by upAngle - 90.
   z2dVector horizontalAxis() const;
   z2dVector verticalAxis() const;
   /// The normal angle of a contact normal: 90 points straight up for the player.
   F32 normalAngle(const z2dVector& normal) const;
   void enableSpeedHint(bool enable);
   void updateSpeedHintScale();
   void updateSpeedHintTurn();
   void onRotationSnap();

   // State machine (mirnPlayerStates.cpp).
   void initStateMachine();
   void setState(S32 state);
   void updateStateMachine();
   /// The name of the current state; null (with a warning) before the state
   /// machine starts or for a state outside the table.
   const char* getStateName() const;
   S32 getState() const { return mState; }
   static const char* stateName(S32 state);

   void setVelocity(const z2dVector& velocity);
   F32 getVerticalSpeed();

   bool getIsFalling() const { return mIsFalling; }
   bool getIsDead() const { return mIsDead; }
   bool getIsSliding() const { return mIsSliding; }
   S32 getMove() const { return mMove; }
   F32 getLastImpactValue() const { return mLastImpactValue; }
   const char* getLastDeathEvent() const { return mLastDeathEvent; }

   static z2dStreamBlockTable<MirnPlayer>& getStreamTable();
   static void declareFields();
   DECLARE_CONOBJECT(MirnPlayer);

 private:
   bool jumpReady();
   void startJump(S32 state);
   bool whenFinished(S32 state);
   void land();
   /// The first rules of the ground states: falling, then a jump into the state; true when one applied.
   bool fallOrJump(S32 jumpState);
   /// The first rules of the falling states: a wanted slide, then a landing; true when one applied.
   bool slideOrLand();
   bool slideWanted() const { return mIsSliding && mIsAnimSlideSlope; }
   bool isCameraRotating() const;
   void playStateSounds(S32 from, S32 to);
   void cancelPendingState();
   void judgeStrike(F32 mass, F32 speed, F32 localY, z2dSceneObject* other);
   /// Schedules setState(state) on this object; the event's id.
   U32 scheduleState(U32 delayMs, S32 state);

   F32 mMaxSlope;
   bool mIsFalling;
   F32 mGroundCollisionAngle;
   S32 mMove;
   F32 mMoveSpeed;
   F32 mGroundAccel;
   F32 mGroundBreak;
   z2dVector mBaseVelocity;
   bool mHasNewGroundCollisionObject;
   F32 mLastCollisionTime;
   F32 mUpAngle;
   F32 mSlideSlope;
   F32 mSlideAnimSlope;
   bool mIsSliding;
   bool mBeforeSlideFlip;
   bool mIsAnimSlideSlope;
   bool mIsDead;
   F32 mLethalSpeed;
   StringTableEntry mLastDeathEvent;
   F32 mStartSlideCollisionTime;
   F32 mLastSlideCollisionAngle;
   F32 mSlideCollisionTime;
   F32 mSlideCollisionAngle;
   S32 mStuckSlideCounter;
   F32 mLastJumpTime;
   F32 mGroundCollisionTime;
   SimObjectRef mGroundCollisionObject;
   z2dVector mLastContactPointVelocity;
   z2dVector mGroundImpactVelocityVector;
   z2dVector mImpactVelocityVector;
   bool mHasJustLanded;
   z2dVector mLastCollisionPoint;
   F32 mLastImpactValue;
   F32 mLastNormalAngle;
   F32 mTimeToFall;
   F32 mAirAccel;
   F32 mLandingSlideFactor;
   bool mFirstMove;
   F32 mSoftLandSpeed;
   F32 mStartFuchtelSpeed;
   F32 mStartLethalFuchtelSpeed;
   bool mJump;
   z2dVector mLocalFootPoint;
   S32 mIsInCameraSnapper;
   SimObjectRef mBalloon;
   SimObjectRef mSpeedHintRotate;
   z2dVector mLinearVel;

   S32 mState;
   // The texts of the state table, not interned: state names share their
   // letters with field names ("JUMP" and "jump") in the case-blind table.
   std::vector<const char*> mAnimationNames;
   std::vector<const char*> mStateNames;
   U32 mPendingStateEvent;
   bool mStateMachineStarted;
   S32 mDefaultResponseMode;
   S32 mSquashCounter;
   SimObjectRef mLastCollisionObject;
   SimObjectRef mPreviousGroundObject;
   z2dVector mGroundLocalContact;
   bool mTrampolineContact;
   U32 mLastWriteKey;
};
