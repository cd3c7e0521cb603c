// The cost of letting objects go, per object, as their number grows:
// deleting every object of a scene oldest first and newest first (each holds
// references to its scene, which the scene's notify list records), and
// clearing a particle effect of all its emitters (each holds a reference to
// its effect). A constant ns/object across the sizes is linear work.
//
// Build as in bench/README.md; run
//    build-bench/bench/sceneBench --benchmark_filter='Delete|ClearEmitters'
#include <benchmark/benchmark.h>

#include <vector>

#include "../sim/benchStart.h"
#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/particles/z2dParticleEmitter.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"

namespace
{
enum DeleteOrder : S64
{
   OldestFirst = 0,
   NewestFirst = 1
};

void BM_DeleteSceneObjects(benchmark::State& state)
{
   startSimForBench();
   const bool oldestFirst = state.range(0) == OldestFirst;
   const S64 count = state.range(1);
   for (auto _ : state)
   {
      state.PauseTiming();
      z2dSceneGraph* graph = new z2dSceneGraph;
      graph->addToSim();
      std::vector<z2dSceneObject*> objects;
      objects.reserve(size_t(count));
      for (S64 i = 0; i < count; i++)
      {
         z2dSceneObject* object = new z2dSceneObject;
         object->setSize(z2dVector(10.0f, 10.0f));
         object->setPosition(z2dVector(F32(i % 640) * 10.0f, F32(i / 640) * 10.0f));
         object->addToSim();
         graph->addToScene(object, false);
         objects.push_back(object);
      }
      state.ResumeTiming();
      if (oldestFirst)
         for (z2dSceneObject* object : objects)
            object->deleteFromSim();
      else
         for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            (*it)->deleteFromSim();
      state.PauseTiming();
      graph->deleteFromSim();
      state.ResumeTiming();
   }
   state.counters["ns/object"] = benchmark::Counter(F64(state.iterations()) * F64(count),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ClearEmitters(benchmark::State& state)
{
   startSimForBench();
   const S64 count = state.range(0);
   for (auto _ : state)
   {
      state.PauseTiming();
      z2dParticleEffect* effect = new z2dParticleEffect;
      effect->addToSim();
      for (S64 i = 0; i < count; i++)
         effect->addEmitter(nullptr);
      state.ResumeTiming();
      effect->clearEmitters();
      state.PauseTiming();
      effect->deleteFromSim();
      state.ResumeTiming();
   }
   state.counters["ns/emitter"] = benchmark::Counter(F64(state.iterations()) * F64(count),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_DeleteSceneObjects)
    ->ArgNames({"newestFirst", "objects"})
    ->ArgsProduct({{OldestFirst, NewestFirst}, {10000, 20000, 40000, 100000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearEmitters)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
