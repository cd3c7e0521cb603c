// Object-model costs that grow with size: filling large sets, deleting their
// members, posting, running and cancelling many events, and objects made
// after many named ones came and went.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchStart.h"
#include "sim/simBase.h"

namespace
{
class NullEvent : public SimEvent
{
 public:
   void process(SimObject*) override {}
};

void ensureStarted() { startSimForBench(); }

std::vector<SimObject*> makeObjects(S32 count)
{
   std::vector<SimObject*> objects;
   objects.reserve(size_t(count));
   for (S32 i = 0; i < count; i++)
   {
      SimObject* object = new SimObject;
      object->addToSim();
      objects.push_back(object);
   }
   return objects;
}

void BM_SetAddObjects(benchmark::State& state)
{
   ensureStarted();
   const S32 count = S32(state.range(0));
   std::vector<SimObject*> objects = makeObjects(count);
   for (auto _ : state)
   {
      SimSet* set = new SimSet;
      set->addToSim();
      for (SimObject* object : objects)
         set->addObject(object);
      // A second pass of adds is all membership checks.
      for (SimObject* object : objects)
         set->addObject(object);
      benchmark::DoNotOptimize(set->size());
      state.PauseTiming();
      set->deleteFromSim();
      state.ResumeTiming();
   }
   for (SimObject* object : objects)
      object->deleteFromSim();
   state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_SetAddObjects)->Arg(1000)->Arg(10000);

void BM_DeleteMembersOfLargeSet(benchmark::State& state)
{
   ensureStarted();
   const S32 count = S32(state.range(0));
   for (auto _ : state)
   {
      state.PauseTiming();
      SimSet* set = new SimSet;
      set->addToSim();
      std::vector<SimObject*> objects = makeObjects(count);
      for (SimObject* object : objects)
         set->addObject(object);
      state.ResumeTiming();
      // Oldest first: each member's watch node is deep in the set's list.
      for (SimObject* object : objects)
         object->deleteFromSim();
      state.PauseTiming();
      set->deleteFromSim();
      state.ResumeTiming();
   }
   state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeleteMembersOfLargeSet)->Arg(10000);

void BM_ScheduleAndRunEvents(benchmark::State& state)
{
   ensureStarted();
   const S32 count = S32(state.range(0));
   SimObject* target = new SimObject;
   target->addToSim();
   for (auto _ : state)
   {
      SimTime now = Sim::currentTime();
      // Increasing and equal fire times, as repeating schedules post them.
      for (S32 i = 0; i < count; i++)
         Sim::queueEvent(target, new NullEvent, now + SimTime(i / 4));
      Sim::runEventsUntil(now + SimTime(count));
   }
   target->deleteFromSim();
   state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScheduleAndRunEvents)->Arg(10000);

void BM_DeleteObjectsWithPendingEvents(benchmark::State& state)
{
   ensureStarted();
   const S32 count = S32(state.range(0));
   for (auto _ : state)
   {
      state.PauseTiming();
      std::vector<SimObject*> objects = makeObjects(count);
      SimTime now = Sim::currentTime();
      for (S32 i = 0; i < count; i++)
         Sim::queueEvent(objects[size_t(i)], new NullEvent, now + 1000);
      state.ResumeTiming();
      for (SimObject* object : objects)
         object->deleteFromSim();
   }
   state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeleteObjectsWithPendingEvents)->Arg(10000);

// Posting many events latest first (every post lands at the head) and
// cancelling them again, in posting order (arg 1) or in reverse (arg 0).
void BM_ScheduleAndCancelManyEvents(benchmark::State& state)
{
   ensureStarted();
   const S32 count = 100000;
   const bool forward = state.range(0) != 0;
   SimObject* target = new SimObject;
   target->addToSim();
   std::vector<U32> sequences(size_t(count), 0);
   for (auto _ : state)
   {
      SimTime now = Sim::currentTime();
      for (S32 i = 0; i < count; i++)
         sequences[size_t(i)] = Sim::queueEvent(target, new NullEvent, now + SimTime(count - i));
      if (forward)
         for (S32 i = 0; i < count; i++)
            Sim::cancelQueuedEvent(sequences[size_t(i)]);
      else
         for (S32 i = count - 1; i >= 0; i--)
            Sim::cancelQueuedEvent(sequences[size_t(i)]);
   }
   target->deleteFromSim();
   state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScheduleAndCancelManyEvents)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Every uniquely named object leaves its namespace behind; plain objects made
// afterwards still look their class namespace up.
void BM_PlainObjectsAfterManyNamesCameAndWent(benchmark::State& state)
{
   ensureStarted();
   static bool named = false;
   if (!named)
   {
      named = true;
      for (S32 i = 0; i < 80000; i++)
      {
         SimObject* object = new SimObject;
         object->addToSimNamed(("benchNamed" + std::to_string(i)).c_str());
         object->deleteFromSim();
      }
   }
   const S32 count = S32(state.range(0));
   for (auto _ : state)
      for (S32 i = 0; i < count; i++)
      {
         SimObject* object = new SimObject;
         object->addToSim();
         object->deleteFromSim();
      }
   state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainObjectsAfterManyNamesCameAndWent)->Arg(10000)->Unit(benchmark::kMillisecond);

// A group of script objects deleted while the one made halfway clears it from
// its onRemove: the group has unregistered the members made after it, which
// stay listed, and the clear takes out the rest, one by one from the end.
void BM_ClearGroupBeingDeleted(benchmark::State& state)
{
   ensureStarted();
   Con::evaluate("function BenchGroupClearer::onRemove(%this) { BenchClearedGroup.clear(); }"
                 "function benchMakeClearedGroup(%count) { new SimGroup(BenchClearedGroup);"
                 "   for (%i = 0; %i < %count; %i++) {"
                 "      $benchMember[%i] = new ScriptObject() {"
                 "         class = %i == mFloor(%count / 2) ? BenchGroupClearer : BenchGroupMember; };"
                 "      BenchClearedGroup.add($benchMember[%i]); } }"
                 // The members the clear took out went to the root group.
                 "function benchDeleteMembers(%count) { for (%i = 0; %i < %count; %i++)"
                 "   if (isObject($benchMember[%i])) $benchMember[%i].delete(); }");
   const std::string count = std::to_string(state.range(0));
   const std::string make = "benchMakeClearedGroup(" + count + ");";
   const std::string cleanUp = "benchDeleteMembers(" + count + ");";
   for (auto _ : state)
   {
      state.PauseTiming();
      Con::evaluate(make.c_str());
      state.ResumeTiming();
      Con::evaluate("BenchClearedGroup.delete();");
      state.PauseTiming();
      Con::evaluate(cleanUp.c_str());
      state.ResumeTiming();
   }
   state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ClearGroupBeingDeleted)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
} // namespace
