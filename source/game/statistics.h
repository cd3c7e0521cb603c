#pragma once
// The level timer and the time of a run through several levels, and the two
// timed game modes built on it: the rally compares progress with fixed
// checkpoint times, the speed run with the times of an earlier run.
#include <string>
#include <vector>

#include "sim/scriptObject.h"

class Statistics : public ScriptObject
{
 public:
   typedef ScriptObject Parent;

   Statistics();

   F32 getLevelTime() const;
   F32 getEnvironmentTime() const { return getLevelTime() + mTotalTime; }
   F32 getEnvironmentLevelOffset() const { return mWholeEnvironment ? mEnvironmentTimeOffset : 0.0f; }
   /// "MM:SS.mmm" (total minutes), or "HH:MM" with hours; signed gives "+"
   /// above 0 and "-" otherwise.
   static std::string readableTime(F32 seconds, bool hours, bool sign);

   static void declareFields();
   DECLARE_CONOBJECT(Statistics);

 private:
   bool mLevelStarted;
   F32 mStartedWithOffset;
   bool mWholeEnvironment;
   F32 mEnvironmentTimeOffset;
   F32 mTotalTime;
};

/// What the two modes share: the spawn-point table.
class TimedGameMode : public ScriptObject
{
 public:
   typedef ScriptObject Parent;

   TimedGameMode();

 protected:
   /// Declares the spawn-point field of either mode.
   static void addSpawnPointsField();
   static bool setSpawnPoints(void* object, const char* data);
   /// The spawn-point behaviour of a table entry, or null.
   static SimObject* spawnPointOf(SimObject* entry);
   static S32 spawnPointNumber(SimObject* spawnPoint);
   static void showTime(SimObject* spawnPoint, const char* text, bool good);
   /// Calls `visit(entry)` for the table's entries, whose displays run script
   /// that may set the table anew or delete the mode: each entry of the start
   /// that is still in the table at its turn, once, in order.
   template <class Visit> void walkSpawnPoints(Visit&& visit);
   /// The table's slot holding the entry, or null.
   SimObjectRef* slotOf(SimObject* entry);

   StringTableEntry mSpawnPointsText;
   std::vector<SimObjectRef> mSpawnPoints;
};

class RallyMode : public TimedGameMode
{
 public:
   typedef TimedGameMode Parent;

   RallyMode();
   void onUpdateTick20();

   static void declareFields();
   DECLARE_CONOBJECT(RallyMode);

 private:
   static bool setCheckPoints(void* object, const char* data);

   StringTableEntry mCheckPointsText;
   std::vector<F32> mCheckPoints;
};

class SpeedRunMode : public TimedGameMode
{
 public:
   typedef TimedGameMode Parent;

   SpeedRunMode();
   void onUpdateTick20();

   static void declareFields();
   DECLARE_CONOBJECT(SpeedRunMode);

 private:
   static bool setOldTimes(void* object, const char* data);

   bool mNoOldSpawnPointTimes;
   StringTableEntry mOldTimesText;
   std::vector<F32> mOldTimes;
};
