// The per-tick cost of behaviours: 1,000 behaviour components with two
// behaviours each receive one script callback per tick for 600 ticks, raised
// the way scene objects raise their tick callback (a call by name on the
// owner, which runs on its behaviours first).
#include <benchmark/benchmark.h>

#include <vector>

#include "benchStart.h"
#include "console/console.h"
#include "sim/behaviorComponent.h"
#include "sim/behaviorInstance.h"
#include "sim/behaviorTemplate.h"

namespace
{
const S32 ObjectCount = 1000;
const S32 TickCount = 600;

struct Scene
{
   std::vector<BehaviorComponent*> owners;
   std::vector<BehaviorInstance*> behaviors;
};

BehaviorTemplate* templateNamed(const char* name) { return dynamic_cast<BehaviorTemplate*>(Sim::lookupObject(name)); }

Scene& scene()
{
   static Scene* made = nullptr;
   if (made)
      return *made;
   startSimForBench();
   Con::evaluate("new BehaviorTemplate(BenchSpin);"
                 "BenchSpin.addBehaviorField(rate, \"\", float, 0.5);"
                 "new BehaviorTemplate(BenchDrift);"
                 "BenchDrift.addBehaviorField(step, \"\", float, 1);"
                 "function BenchSpin::onTick(%this) { %this.angle = %this.angle + %this.rate; }"
                 "function BenchDrift::onTick(%this) { %this.x = %this.x + %this.step; }");
   made = new Scene;
   BehaviorTemplate* spin = templateNamed("BenchSpin");
   BehaviorTemplate* drift = templateNamed("BenchDrift");
   for (S32 i = 0; i < ObjectCount; i++)
   {
      auto* owner = new BehaviorComponent;
      owner->addToSim();
      for (BehaviorTemplate* from : {spin, drift})
      {
         BehaviorInstance* instance = from->createInstance();
         owner->addBehavior(instance);
         made->behaviors.push_back(instance);
      }
      made->owners.push_back(owner);
   }
   return *made;
}

template <class T> void tickAll(benchmark::State& state, const std::vector<T*>& targets, const char* method)
{
   for (auto _ : state)
      for (S32 tick = 0; tick < TickCount; tick++)
         for (T* target : targets)
            Con::executeMethodArgs(target, 1, method);
   const double ticks = double(state.iterations()) * TickCount;
   state.counters["time_per_tick"] =
       benchmark::Counter(ticks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   state.counters["callbacks"] = benchmark::Counter(ticks * ObjectCount * 2, benchmark::Counter::kIsRate);
}

/// The workload: each tick, every owner is asked for onTick and its two
/// behaviours run it.
void BM_BehaviorTick(benchmark::State& state) { tickAll(state, scene().owners, "onTick"); }

/// The same 2,000 script callbacks per tick made on the behaviours
/// themselves: the interpreter and the console call without the owners'
/// routing.
void BM_DirectBehaviorCalls(benchmark::State& state) { tickAll(state, scene().behaviors, "onTick"); }

/// The owners asked for a method none of their behaviours has: the routing
/// cost alone.
void BM_TickWithoutListeners(benchmark::State& state) { tickAll(state, scene().owners, "onIdle"); }
} // namespace

BENCHMARK(BM_BehaviorTick)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectBehaviorCalls)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TickWithoutListeners)->Unit(benchmark::kMillisecond)->Iterations(3);
