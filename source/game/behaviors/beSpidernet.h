#pragma once
// Spider nets: the net's parts weigh the group of objects lying on them and
// sag (or tear) by the weight; weighters are the objects that can lie on a
// net and pull what lands on them into the same group.
#include "game/behaviors/gameBehavior.h"

struct z2dCollisionStatus;
class SimSet;

class BeSpidernetInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   /// Weights closer than this to the last one applied move nothing.
   static constexpr F32 WeightTolerance = 0.01f;

   explicit BeSpidernetInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeSpidernetInstance() override;

   bool handleCollisionReceive(z2dCollisionStatus* collision) override;
   /// Weighs the load group when it changed, turns the net or tears it.
   void update();
   /// The angle of this part for a base angle; 0 for a ring whose divisor is 0.
   F32 partAngle(F32 base) const;

   bool isLeft() const { return mLeft; }
   S32 getLevel() const { return mLevel; }

   static void declareFields();
   DECLARE_CONOBJECT(BeSpidernetInstance);

 private:
   /// Finds the controller and its groups and settings, once; false while there is none.
   bool findController();

   bool mLeft;
   S32 mLevel;
   SimObjectRef mController;
   SimObjectRef mPartGroup;
   SimObjectRef mLoadGroup;
   F32 mWaitAfterClearing;
   F32 mPlayerSpecialMass;
   F32 mMaxWeight;
   F32 mRotationFactor;
};

class BeWeighterInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeWeighterInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeWeighterInstance() override;

   bool handleCollisionReceive(z2dCollisionStatus* collision) override;
   /// Puts the owner into a load group (once) and marks the group changed.
   void joinGroup(SimObject* group);
   SimObject* getCurrentGroup() const { return mCurrentGroup; }

   static void declareFields();
   DECLARE_CONOBJECT(BeWeighterInstance);

 private:
   SimObjectRef mCurrentGroup;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeSpidernet);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeWeighter);
