/*
 * Measures level time, formats times for display, and runs two timed modes that compare the
 * player's time with stored ones. Both modes keep a table of spawn point objects set from a script
 * list. On an update tick they walk it, work out a difference from the level time, and pass the
 * formatted text to the spawn point's behaviour before writing a summary label. The rally mode
 * compares with fixed checkpoint times, the speed run mode with the times of an earlier run.
 * Showing a time runs script, which may change the table or delete the mode, so the walk and the
 * code after it check for that.
 */
#include "game/statistics.h"

#include <cmath>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "game/gameFields.h"
#include "game/scriptGlobals.h"
#include "gui/guiTextCtrl.h"
#include "gui/guiTypes.h"
#include "platform/platform.h"
#include "sim/behaviorInstance.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"

IMPLEMENT_CONOBJECT(Statistics);
IMPLEMENT_CONOBJECT(RallyMode);
IMPLEMENT_CONOBJECT(SpeedRunMode);

namespace
{
/// A rally difference better than this (seconds in hand) shows as good.
constexpr F32 GoodMargin = -3.0f;
const ColorI GoodColour(10, 150, 10, 255);
const ColorI BadColour(190, 10, 10, 255);

// Does nothing when no text control has that name, so a tick also works while the label is absent.
void setLabel(const char* name, const std::string& text)
{
   if (GuiTextCtrl* label = dynamic_cast<GuiTextCtrl*>(Sim::lookupObject(name)))
      label->setText(text.c_str());
}

// Splits text into its words; null gives an empty list. The words are returned as copies, so
// callers do not depend on the script's buffer.
std::vector<std::string> elements(const char* text)
{
   std::vector<std::string> list;
   const std::string copy = text ? text : "";
   const U32 count = stringWordCount(copy.c_str());
   for (U32 i = 0; i < count; i++)
      list.push_back(stringWordAt(copy.c_str(), S32(i)));
   return list;
}
} // namespace

//------------------------------------------------------------------------------
// Statistics

Statistics::Statistics()
    : mLevelStarted(false), mStartedWithOffset(0.0f), mWholeEnvironment(false), mEnvironmentTimeOffset(0.0f),
      mTotalTime(0.0f)
{
}

void Statistics::declareFields()
{
   Parent::declareFields();
   addField("levelStarted", TypeBool, Offset(mLevelStarted, Statistics));
   addField("startedWithOffest", TypeF32, Offset(mStartedWithOffset, Statistics));
   addField("wholeEnvironment", TypeBool, Offset(mWholeEnvironment, Statistics));
   addField("environmentTimeOffset", TypeF32, Offset(mEnvironmentTimeOffset, Statistics));
   addField("totalTime", TypeF32, Offset(mTotalTime, Statistics));
}

// Scene time less the scene time noted at the start: at 42.5 with an offset of 40 the level time
// is 2.5. Before the level has started it is 0.
F32 Statistics::getLevelTime() const
{
   if (!mLevelStarted)
      return 0.0f;
   z2dSceneGraph* scene = gScriptGlobals ? gScriptGlobals->getSceneGraph() : nullptr;
   return (scene ? scene->getSceneTime() : 0.0f) - mStartedWithOffset;
}

// Formats the absolute value, so without the sign option -5 reads like 5. With it, just values
// above 0 get a plus, and 0 gets a minus. 75.25 gives "01:15.250". The hour form drops the
// seconds: 3725 gives "01:02". The other form does not wrap its minutes, so 3725 gives
// "62:05.000".
std::string Statistics::readableTime(F32 seconds, bool hours, bool sign)
{
   const F32 a = std::fabs(seconds);
   const char* prefix = sign ? (seconds > 0.0f ? "+" : "-") : "";
   char text[96];
   if (hours)
      platformSprintf(text, sizeof(text), "%s%02u:%02u", prefix, U32(std::floor(a / 3600.0f)), U32(a / 60.0f) % 60u);
   else
      platformSprintf(text, sizeof(text), "%s%02u:%02u.%03u", prefix, U32(a / 60.0f), U32(a) % 60u,
                      U32(a * 1000.0f + 0.5f) % 1000u);
   return text;
}

ConsoleMethod(Statistics, getLevelTime, F32, 2, 2, "() Seconds since the level timer started.")
{
   return object->getLevelTime();
}

ConsoleMethod(Statistics, getEnvironmentTime, F32, 2, 2, "() The level time plus the earlier levels'.")
{
   return object->getEnvironmentTime();
}

ConsoleMethod(Statistics, getEnvironmentLevelOffset, F32, 2, 2, "()") { return object->getEnvironmentLevelOffset(); }

ConsoleMethod(Statistics, getReadableTime, const char*, 3, 5, "(seconds[, hours, signed]) A time for display.")
{
   // Arguments start at index 2, after the method name and the object. A star stands for a missing
   // time, as in the list of old times.
   if (!platformStrcmp(argv[2], "*"))
      return "--:--:--";
   // The formatted string is a temporary that ends with this statement, so its text has to be
   // copied out for script.
   return Con::copyToReturnBuffer(Statistics::readableTime(platformAtof(argv[2]), argc > 3 && platformAtob(argv[3]),
                                                           argc > 4 && platformAtob(argv[4]))
                                      .c_str());
}

//------------------------------------------------------------------------------
// The modes' shared table

TimedGameMode::TimedGameMode() : mSpawnPointsText(StringTable_insert("")) {}

// The shared base is not registered as a console class above, so each mode calls this from its own
// declareFields.
void TimedGameMode::addSpawnPointsField()
{
   addSingleAccessorField("spawnPoints", TypeString, Offset(mSpawnPointsText, TimedGameMode), &setSpawnPoints,
                          &defaultProtectedGetFn);
}

// Rebuilds the table from object names. The object arrives untyped, so the cast holds just while
// this base lies at the start of the mode object. An unknown name leaves an empty slot.
bool TimedGameMode::setSpawnPoints(void* object, const char* data)
{
   TimedGameMode* mode = static_cast<TimedGameMode*>(object);
   mode->mSpawnPoints.clear();
   for (const std::string& name : elements(data))
   {
      mode->mSpawnPoints.emplace_back();
      mode->mSpawnPoints.back() = Sim::lookupObject(name.c_str());
   }
   return true;
}

// The table holds scene objects, while number, activated and timeEntered are fields of their
// BeSpawnPoint behaviour. Null when the entry is no scene object or lacks the behaviour.
SimObject* TimedGameMode::spawnPointOf(SimObject* entry)
{
   z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(entry);
   return object ? object->findBehavior(StringTable_insert("BeSpawnPoint")) : nullptr;
}

S32 TimedGameMode::spawnPointNumber(SimObject* spawnPoint)
{
   return platformAtoi(GameFields::text(spawnPoint, "number"));
}

void TimedGameMode::showTime(SimObject* spawnPoint, const char* text, bool good)
{
   Con::executeMethodArgs(spawnPoint, 3, "showTime", text, good ? "1" : "0");
}

// Finds the first slot holding the entry, or null. The pointer goes stale as soon as the table is
// rebuilt, so use it at once and do not keep it across a script call.
SimObjectRef* TimedGameMode::slotOf(SimObject* entry)
{
   for (SimObjectRef& slot : mSpawnPoints)
      if (slot.get() == entry)
         return &slot;
   return nullptr;
}

// The visitor may run script that rebuilds the table or empties slots. The test handed to the walk
// tells it whether an entry is still listed.
template <class Visit> void TimedGameMode::walkSpawnPoints(Visit&& visit)
{
   simWalkList<SimObject>(
       this, mSpawnPoints, [this](SimObject* entry) { return slotOf(entry) != nullptr; }, visit);
}

//------------------------------------------------------------------------------
// Rally

RallyMode::RallyMode() : mCheckPointsText(StringTable_insert("")) {}

void RallyMode::declareFields()
{
   Parent::declareFields();
   addSpawnPointsField();
   addSingleAccessorField("checkPoints", TypeString, Offset(mCheckPointsText, RallyMode), &setCheckPoints,
                          &defaultProtectedGetFn);
}

// Times in seconds, placed by spawn point number less one. The first value belongs to spawn point
// 1, which the tick skips.
bool RallyMode::setCheckPoints(void* object, const char* data)
{
   RallyMode* mode = static_cast<RallyMode*>(object);
   mode->mCheckPoints.clear();
   for (const std::string& value : elements(data))
      mode->mCheckPoints.push_back(platformAtof(value.c_str()));
   return true;
}

void RallyMode::onUpdateTick20()
{
   Statistics* statistics = gScriptGlobals ? gScriptGlobals->getStatistics() : nullptr;
   const F32 now = statistics ? statistics->getLevelTime() : 0.0f;
   // The differences below are at most 0, so 1 marks that none has been seen yet. The first one
   // replaces it, and after that just a larger one does: -5, then -2, then -8 leaves -2, the
   // smallest margin.
   F32 best = 1.0f;
   walkSpawnPoints(
       [&](SimObject* entry)
       {
          SimObject* spawnPoint = spawnPointOf(entry);
          if (!spawnPoint)
             return;
          F32 t = now;
          if (platformAtob(GameFields::text(spawnPoint, "activated")))
          {
             // A reached point is judged by its entry time, not by the running clock. Its slot is
             // emptied before showTime runs script, while the table is still unchanged.
             t = platformAtof(GameFields::text(spawnPoint, "timeEntered"));
             // An activated spawn point is shown once.
             *slotOf(entry) = nullptr;
          }
          const S32 number = spawnPointNumber(spawnPoint);
          if (number == 1)
             return;
          // Only checkpoints the table has: a number past it has nothing to beat.
          const S32 index = number - 1;
          if (index < 0 || index >= S32(mCheckPoints.size()))
             return;
          const F32 c = mCheckPoints[U32(index)];
          // Time in hand as a negative number, or 0 once the checkpoint time has passed. At 40
          // against 45.5 it is -5.5, shown as "-00:05.500" and good; at 43.5 it is -2 and no
          // longer good.
          const F32 d = t <= c ? t - c : 0.0f;
          if (best < d || best > 0.0f)
             best = d;
          showTime(spawnPoint, Statistics::readableTime(d, false, true).c_str(), d < GoodMargin);
       });
   // The displays' scripts may have deleted this mode during the walk.
   if (isRemoved())
      return;
   setLabel("lbl_rally", Statistics::readableTime(best, false, true));
   // The colour is set on the profile, not on the label, so it reaches whatever else uses that
   // profile. A margin of exactly -3 still gets the bad colour.
   if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::lookupObject("MirnTimeDiffTextProfile")))
      profile->fontColors[GuiControlProfile::ColorBase] = best < GoodMargin ? GoodColour : BadColour;
}

ConsoleMethod(RallyMode, onUpdateTick20, void, 2, 2, "() Shows the time in hand at each spawn point.")
{
   object->onUpdateTick20();
}

//------------------------------------------------------------------------------
// Speed run

SpeedRunMode::SpeedRunMode() : mNoOldSpawnPointTimes(false), mOldTimesText(StringTable_insert("")) {}

void SpeedRunMode::declareFields()
{
   Parent::declareFields();
   addField("noOldSpawnPointTimes", TypeBool, Offset(mNoOldSpawnPointTimes, SpeedRunMode));
   addSpawnPointsField();
   addSingleAccessorField("oldSpawnPointTimes", TypeString, Offset(mOldTimesText, SpeedRunMode), &setOldTimes,
                          &defaultProtectedGetFn);
}

// A star or an empty word becomes -1, which the tick treats as no old time. The place is kept:
// "12.5 * 30" gives 12.5, -1 and 30, so later numbers still match their spawn points.
bool SpeedRunMode::setOldTimes(void* object, const char* data)
{
   SpeedRunMode* mode = static_cast<SpeedRunMode*>(object);
   mode->mOldTimes.clear();
   for (const std::string& value : elements(data))
      mode->mOldTimes.push_back(value.empty() || value[0] == '*' ? -1.0f : platformAtof(value.c_str()));
   return true;
}

void SpeedRunMode::onUpdateTick20()
{
   Statistics* statistics = gScriptGlobals ? gScriptGlobals->getStatistics() : nullptr;
   if (!mNoOldSpawnPointTimes && statistics)
   {
      // The old times are compared with the level time plus the environment offset, so they must
      // be counted from that same start.
      const F32 c = statistics->getLevelTime() + statistics->getEnvironmentLevelOffset();
      walkSpawnPoints(
          [&](SimObject* entry)
          {
             SimObject* spawnPoint = spawnPointOf(entry);
             // Activated points are skipped but stay in the table, unlike in the rally mode, so
             // this tick leaves their last display as it is.
             if (!spawnPoint || platformAtob(GameFields::text(spawnPoint, "activated")))
                return;
             const S32 index = spawnPointNumber(spawnPoint) - 1;
             // Outside the table there is no old time: shown like a missing one.
             const F32 e = index >= 0 && index < S32(mOldTimes.size()) ? mOldTimes[U32(index)] : -1.0f;
             if (e < 0.0f)
             {
                showTime(spawnPoint, "--:--:--", true);
                return;
             }
             // Negative means ahead of the earlier run. With c at 80, an old time of 85 gives
             // "-00:05.000" and good, while 78 gives "+00:02.000" and not good. A tie counts as
             // good.
             const F32 diff = c - e;
             showTime(spawnPoint, Statistics::readableTime(diff, false, true).c_str(), diff <= 0.0f);
          });
   }
   // The label is also updated when the comparison above was skipped, but not once a script has
   // deleted this mode.
   if (isRemoved())
      return;
   // Read again: a display's script may have deleted the statistics.
   statistics = gScriptGlobals ? gScriptGlobals->getStatistics() : nullptr;
   setLabel("lbl_current_time",
            Statistics::readableTime(statistics ? statistics->getEnvironmentTime() : 0.0f, false, false));
}

ConsoleMethod(SpeedRunMode, onUpdateTick20, void, 2, 2, "() Shows the difference to the earlier run.")
{
   object->onUpdateTick20();
}
