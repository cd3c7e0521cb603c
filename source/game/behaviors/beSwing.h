#pragma once
// Swings: a platform hanging from a pivot on two lianas. Taut lianas follow
// the swing angle; slack ones fold into random zig-zags. One template serves
// the platform (which ticks), the pivot and the two lianas.
#include <vector>

#include "game/behaviors/gameBehavior.h"

struct z2dCollisionStatus;

class BeSwingInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   /// Seconds after the player's last touch before the platform swings freely again.
   static constexpr F32 RideTimeout = 0.3f;
   /// Taut ticks in a row that straighten slack lianas.
   static constexpr S32 TautTicks = 2;

   explicit BeSwingInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeSwingInstance() override;

   bool handleCollisionReceive(z2dCollisionStatus* collision) override;

   void initSwing();
   void update();

   // Liana instances.
   void shuffleLiana(bool flip);
   void bendLiana(F32 baseAngle, F32 bend);
   const std::vector<S32>& getSegmentBounds() const { return mSegmentBounds; }
   S32 getSign() const { return mSign; }
   void setSign(S32 sign) { mSign = sign; }
   S32 getSlack() const { return mSlack; }

   /// The x in 0..pi whose sin(x)/x is y, interpolated in a 50-point table.
   static F32 inverseSinc(F32 y);

   static void declareFields();
   DECLARE_CONOBJECT(BeSwingInstance);

 private:
   BeSwingInstance* pivotBehavior() const;
   static BeSwingInstance* asSwing(SimObject* object);

   S32 mNumber;
   F32 mRideOnDamping;
   F32 mFreeFallDamping;
   z2dVector mBaseLianaVec;
   F32 mRealOrigDistance;
   F32 mOrigDistance;
   F32 mMinRestitution;
   S32 mDefaultLethalSpeed;
   S32 mNumParts;
   SimObjectRef mBowl;
   SimObjectRef mBeSwingPivot;
   SimObjectRef mBeSwingPlatform;
   SimObjectRef mBeSwingLianaLeft;
   SimObjectRef mBeSwingLianaRight;
   SimObjectRef mLianaPartGroup;

   S32 mSlack;
   S32 mSign;
   F32 mLastTouchTime;
   /// The liana objects' rotations, held so that removing them first leaves nothing dangling.
   SimObjectRef mLeftRotate;
   SimObjectRef mRightRotate;
   std::vector<S32> mSegmentBounds;
   S32 mTautCount;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeSwing);
