#pragma once
// Jungle trampolines: branches growing from one pivot that bend together
// under a hard landing and snap back to throw the player. Every branch and
// the pivot carry an instance; the pivot's holds the settings and the state.
#include "game/behaviors/gameBehavior.h"

struct z2dCollisionStatus;

class BeTrampolineBranchInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   enum State
   {
      Bending = 1,
      SnappingBack = 2,
      Ready = 3
   };

   /// The least impact that bends a trampoline, and the least bend.
   static constexpr F32 MinImpact = 80.0f;
   static constexpr F32 MinBend = 10.0f;

   explicit BeTrampolineBranchInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeTrampolineBranchInstance() override;

   bool handleCollisionReceive(z2dCollisionStatus* collision) override;

   // Steps of the pivot's instance.
   void onRotatorFinish();
   void onTargetReached();
   void onMaximumReached();
   void onRotationFinish();
   void releaseBranches();
   void throwPlayer();
   void settleBranches();

   S32 getState() const { return mState; }
   BeTrampolineBranchInstance* getPivotBehavior() const;

   static void declareFields();
   DECLARE_CONOBJECT(BeTrampolineBranchInstance);

 private:
   F32 mMaxBendAngle;
   F32 mBendDuration;
   bool mIsPivot;
   S32 mTrampolineNumber;
   S32 mState;
   F32 mMaxImpactSpeed;
   F32 mDistanceFactor;
   SimObjectRef mPivotTrampBehavior;
   SimObjectRef mBranchGroup;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeTrampolineBranch);
