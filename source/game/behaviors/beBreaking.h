#pragma once
// Breaking objects: a stone that flies into pieces on a hard hit, a piece that
// bursts into particles when it lands, and an object that shakes under medium
// hits and is quarried out (or checks the player's death) under hard ones.
#include <string>

#include "game/behaviors/gameBehavior.h"

class z2dSceneObject;

class BeBreakIntoPiecesInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeBreakIntoPiecesInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeBreakIntoPiecesInstance() override;

   bool handleCollision(z2dCollisionStatus* collision) override;

   /// The object every piece is cloned from; without one nothing breaks.
   void setPieceSource(z2dSceneObject* source);
   z2dSceneObject* getPieceSource() const;
   F32 getImpactSpeed() const { return mImpactSpeed; }

   static void declareFields();
   DECLARE_CONOBJECT(BeBreakIntoPiecesInstance);

 private:
   void breakAt(const z2dVector& contact);

   S32 mNumberOfPieces;
   F32 mBreakSpeed;
   F32 mImpactSpeed;
   SimObjectRef mPieceSource;
};

class BeFragOnCollisionInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeFragOnCollisionInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeFragOnCollisionInstance() override;

   bool handleCollision(z2dCollisionStatus* collision) override;

   static void declareFields();
   DECLARE_CONOBJECT(BeFragOnCollisionInstance);

 private:
   SimObjectRef mEffect;
   std::string mEffectFile;
};

class BeReactiveBreakingInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeReactiveBreakingInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeReactiveBreakingInstance() override;

   void onRemove() override;
   bool handleCollisionReceive(z2dCollisionStatus* collision) override;

   static void declareFields();
   DECLARE_CONOBJECT(BeReactiveBreakingInstance);

 private:
   F32 mCriticalWeight;
   F32 mCriticalSpeed;
   F32 mBeginShakeFactor;
   F32 mTimeToShake;
   F32 mShakeOffset;
   bool mPlayerMustStandOn;
   StringTableEntry mShakeAudioProfile;
   bool mAutoPlay;
   F32 mCriticalMix;
   bool mIsCheckingForPlayerDeath;
   /// Owned: deleted with the instance. Held so that deleting it first
   /// leaves nothing to delete twice.
   SimObjectRef mShaker;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeBreakIntoPieces);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeFragOnCollision);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeReactiveBreaking);
