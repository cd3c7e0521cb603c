#pragma once
// Checkpoints and stone spawners. A spawn point pulls the respawning player
// in with a growing mount force and shows times with digit sprites; a stone
// spawner only carries its settings for the scripts and the spawn areas.
#include "game/behaviors/gameBehavior.h"

class BeSpawnPointInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   /// How near the player must come, how often the pull grows, and its strongest force.
   static constexpr F32 ArriveDistance = 0.5f;
   static constexpr F32 PullStep = 0.15f;
   static constexpr F32 MaxPull = 10.0f;

   explicit BeSpawnPointInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeSpawnPointInstance() override;

   /// One step of pulling the respawning player in.
   void pullTick();
   /// Shows a time on the digit sprites, green when good.
   void showTime(const char* text, bool good);
   /// The frame of the digit image for a character.
   static U32 digitFrame(char c);

   static void declareFields();
   DECLARE_CONOBJECT(BeSpawnPointInstance);

 private:
   F32 mTimeMounted;
   S32 mNumber;
   SimObjectRef mTimeDisplaySet;
   bool mActivated;
   F32 mTimeEntered;
};

class BeSpawnStonesInstance : public GameBehaviorInstance
{
 public:
   typedef GameBehaviorInstance Parent;

   explicit BeSpawnStonesInstance(BehaviorTemplate* fromTemplate = nullptr);
   ~BeSpawnStonesInstance() override = default;

   static void declareFields();
   DECLARE_CONOBJECT(BeSpawnStonesInstance);

 private:
   F32 mSpawnInterval;
   F32 mSpawnIntervalVariance;
   F32 mSpawnPositionVariance;
   bool mSpawnAroundPlayer;
   StringTableEntry mStoneList;
   S32 mMaxAliveObjects;
   bool mAutoStart;
   S32 mObjectsAlive;
};

DECLARE_GAME_BEHAVIOR_TEMPLATE(BeSpawnPoint);
DECLARE_GAME_BEHAVIOR_TEMPLATE(BeSpawnStones);
