#pragma once
// Burning objects: a flameable object catches fire when it hits something
// while the world is still and kills the player on contact; a flame
// controller keeps the pivots of the visible flames turning with its owner.
#include "game/behaviors/gameBehavior.h"

class Flame;
class SimSet;

class BeFlameControllerInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeFlameControllerInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeFlameControllerInstance() override;

   void addFlame(Flame* flame);
   void removeFlame(Flame* flame);
   void onUpdateTick20();
   SimSet* getVisibleFlames() const;

   static void declareFields();
   DECLARE_CONOBJECT(BeFlameControllerInstance);

 private:
   SimObjectRef mVisibleFlames;
};

class BeFlameableInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeFlameableInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeFlameableInstance() override;

   bool handleCollision(z2dCollisionStatus* collision) override;
   bool handleCollisionReceive(z2dCollisionStatus* collision) override;

   void addFlamesToController();
   void removeFlamesFromController();

   static void declareFields();
   DECLARE_CONOBJECT(BeFlameableInstance);

 private:
   SimSet* getAllFlames() const;
   BeFlameControllerInstance* getController() const;

   SimObjectRef mAllFlames;
   SimObjectRef mController;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeFlameController);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeFlameable);
