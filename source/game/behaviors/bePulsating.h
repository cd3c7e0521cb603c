#pragma once
// Breathing objects: a pulsator drives an eased value and hands it, with its
// mirror, to the pulsating objects it drives; each of those resizes its owner
// toward a size relative to its original size within one tick.
#include "game/behaviors/gameBehavior.h"
#include "Z2D/base/z2dVector.h"

class Smoother;
class SimSet;
class z2dSceneObject;

class BePulsatorInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BePulsatorInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BePulsatorInstance() override;

   void onRemove() override;

   void pause();
   void resume();
   void onUpdateTick10();

   Smoother* getSmoother() const;
   SimSet* getPulsateObjects() const;
   F32 getLastSmootherValue() const { return mLastSmootherValue; }
   F32 getLastReverseSmootherValue() const { return mLastReverseSmootherValue; }

   static void declareFields();
   DECLARE_CONOBJECT(BePulsatorInstance);

 private:
   /// Owned: deleted with the instance; cleared when deleted first.
   SimObjectRef mSmoother;
   S32 mObjectsCount;
   SimObjectRef mPulsateObjects;
   F32 mLastSmootherValue;
   F32 mLastReverseSmootherValue;
   bool mLoop4ever;
};

class BePulsatingObjectInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BePulsatingObjectInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BePulsatingObjectInstance() override;

   /// Sizes and velocities that bring the owner to the size of the pulse
   /// values a (current) and b (mirrored) within one tick.
   void pulse(F32 a, F32 b);
   void stopPulsating(bool keepSize);
   void switchOn();
   void collectObjectsInBehavior();

   /// The size the owner is driven toward for the pulse values.
   z2dVector targetSize(F32 a, F32 b) const;

   static void declareFields();
   DECLARE_CONOBJECT(BePulsatingObjectInstance);

 private:
   SimObjectRef mPulsator;
   StringTableEntry mPulsatorName;
   S32 mWhichSide;
   S32 mUseLinkPoint;
   z2dVector mOriginalSize;
   z2dVector mOriginalPosition;
   bool mObjectIsMounted;
   SimObjectRef mMountMother;
   z2dVector mMotherLocalLinkPoint;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BePulsator);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BePulsatingObject);
