#pragma once
// Two small scene-object classes: the area from which falling stones are
// dropped on a timer, and the flame sprite that the flame behaviours drive.
#include <vector>

#include "Z2D/sprites/z2dAnimatedSprite.h"

class SpawnPosition : public z2dSceneObject
{
 public:
   typedef z2dSceneObject Parent;

   SpawnPosition();
   ~SpawnPosition() override;

   /// One spawn step: a stone when the area and the spawner allow, then the next step scheduled.
   void spawnStone();
   U32 getStoneCount() const { return U32(mStones.size()); }

   static void declareFields();
   DECLARE_CONOBJECT(SpawnPosition);

 private:
   static bool setStoneList(void* object, const char* data);
   /// A copy of the prototype with copies of its behaviours, in its scene.
   static z2dSceneObject* cloneWithBehaviors(z2dSceneObject* prototype);
   void scheduleNext(F32 seconds);

   F32 mSpawnInterval;
   F32 mSpawnIntervalVariance;
   StringTableEntry mRockMasses;
   SimObjectRef mSpawner;
   SimObjectRef mSpawnSchedule;
   StringTableEntry mStoneListText;
   std::vector<SimObjectRef> mStones;
};

class Flame : public z2dAnimatedSprite
{
 public:
   typedef z2dAnimatedSprite Parent;

   Flame();
   ~Flame() override;

   static void declareFields();
   DECLARE_CONOBJECT(Flame);

 private:
   bool mIsFixed;
   SimObjectRef mPivot;
};
