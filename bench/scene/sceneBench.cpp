// The per-frame work of the 2D scene core: one tick of a scene whose objects
// all move by velocity (integration and re-binning), and area queries the
// size of a screen, at 1,000 and 10,000 objects. Box2D's dynamic tree does
// the same broad-phase work (moving every proxy, querying a box); its twin
// runs in the same program, each case directly after the engine's.
//
// Counters: ticks report nanoseconds per object, queries the objects found.
// Build as in bench/README.md; run build-bench/bench/sceneBench.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "../sim/benchStart.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

#if PLX_BENCH_BOX2D
#include <box2d/b2_dynamic_tree.h>
#endif

namespace
{
// The field the objects start in: 6,400 units square, the span of the
// default grid (64 bins of 100), objects 10 units across.
constexpr F32 FieldSize = 6400.0f;
constexpr F32 ObjectSize = 10.0f;
constexpr F32 MaxSpeed = 100.0f;
constexpr F32 ViewWidth = 800.0f;
constexpr F32 ViewHeight = 600.0f;
/// Velocities turn round this often, so objects stay in the field however
/// many ticks the benchmark runs.
constexpr U32 TicksPerLeg = 250;

// Started once for every benchmark of this executable.
void ensureStarted() { startSimForBench(); }

struct Body
{
   F32 x, y, vx, vy;
};

std::vector<Body> makeBodies(S32 count)
{
   std::mt19937 random(12345);
   std::uniform_real_distribution<F32> place(0.0f, FieldSize);
   std::uniform_real_distribution<F32> speed(-MaxSpeed, MaxSpeed);
   std::vector<Body> bodies(static_cast<size_t>(count));
   for (Body& body : bodies)
      body = {place(random), place(random), speed(random), speed(random)};
   return bodies;
}

std::vector<Point2F> makeViews(U32 count)
{
   std::mt19937 random(777);
   std::uniform_real_distribution<F32> place(0.0f, FieldSize - ViewWidth);
   std::vector<Point2F> views(count);
   for (Point2F& view : views)
      view.set(place(random), place(random));
   return views;
}

struct Scene
{
   z2dSceneGraph* graph = nullptr;
   std::vector<z2dSceneObject*> objects;

   explicit Scene(S32 count)
   {
      ensureStarted();
      graph = new z2dSceneGraph;
      graph->addToSim();
      for (const Body& body : makeBodies(count))
      {
         z2dSceneObject* object = new z2dSceneObject;
         object->setSize(z2dVector(ObjectSize, ObjectSize));
         object->setPosition(z2dVector(body.x, body.y));
         object->getPhysics().setLinearVelocity(z2dVector(body.vx, body.vy));
         object->addToSim();
         graph->addToScene(object, false);
         objects.push_back(object);
      }
   }
   ~Scene()
   {
      // Deleting the graph deletes its objects.
      graph->deleteFromSim();
   }
   void turnRound()
   {
      for (z2dSceneObject* object : objects)
         object->getPhysics().setLinearVelocity(-object->getPhysics().getLinearVelocity());
   }
};

void countFound(z2dSceneObject*, void* userData) { ++*static_cast<U64*>(userData); }

void BM_SceneTick(benchmark::State& state)
{
   Scene scene(S32(state.range(0)));
   U32 ticks = 0;
   for (auto _ : state)
   {
      scene.graph->processTick();
      if (++ticks % TicksPerLeg == 0)
      {
         state.PauseTiming();
         scene.turnRound();
         state.ResumeTiming();
      }
   }
   state.counters["ns/object"] = benchmark::Counter(F64(state.iterations()) * F64(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   state.counters["relocations/tick"] = F64(scene.graph->getDebugStats().objectsBinRelocations);
}

void BM_SceneInterpolate(benchmark::State& state)
{
   Scene scene(S32(state.range(0)));
   scene.graph->processTick();
   F32 delta = 0.0f;
   for (auto _ : state)
   {
      scene.graph->interpolateTick(delta);
      delta = delta > 0.9f ? 0.0f : delta + 0.0625f;
   }
}

void BM_SceneAreaQuery(benchmark::State& state)
{
   Scene scene(S32(state.range(0)));
   const std::vector<Point2F> views = makeViews(256);
   U64 found = 0;
   size_t next = 0;
   for (auto _ : state)
   {
      const Point2F& view = views[next++ % views.size()];
      scene.graph->getContainer().findObjectsInArea(RectF(view.x, view.y, ViewWidth, ViewHeight), Z2D::AllMask,
                                                     Z2D::AllMask, false, countFound, &found, nullptr, false);
   }
   state.counters["found/query"] = F64(found) / F64(state.iterations());
}

#if PLX_BENCH_BOX2D
/// The broad phase of Box2D over the same bodies: a dynamic AABB tree with
/// fattened boxes, every proxy moved each tick, box queries.
struct TreeScene
{
   b2DynamicTree tree;
   std::vector<Body> bodies;
   std::vector<int32> proxies;

   explicit TreeScene(S32 count) : bodies(makeBodies(count))
   {
      for (const Body& body : bodies)
         proxies.push_back(tree.CreateProxy(box(body), nullptr));
   }
   static b2AABB box(const Body& body)
   {
      b2AABB aabb;
      aabb.lowerBound.Set(body.x - ObjectSize / 2, body.y - ObjectSize / 2);
      aabb.upperBound.Set(body.x + ObjectSize / 2, body.y + ObjectSize / 2);
      return aabb;
   }
   void step()
   {
      for (size_t i = 0; i < bodies.size(); i++)
      {
         Body& body = bodies[i];
         const b2Vec2 displacement(body.vx * Z2D::TickSeconds, body.vy * Z2D::TickSeconds);
         body.x += displacement.x;
         body.y += displacement.y;
         tree.MoveProxy(proxies[i], box(body), displacement);
      }
   }
   void turnRound()
   {
      for (Body& body : bodies)
      {
         body.vx = -body.vx;
         body.vy = -body.vy;
      }
   }
};

struct TreeCounter
{
   U64 found = 0;
   bool QueryCallback(int32) { return ++found, true; }
};

void BM_Box2DTreeTick(benchmark::State& state)
{
   TreeScene scene(S32(state.range(0)));
   U32 ticks = 0;
   for (auto _ : state)
   {
      scene.step();
      if (++ticks % TicksPerLeg == 0)
         scene.turnRound();
   }
   state.counters["ns/object"] = benchmark::Counter(F64(state.iterations()) * F64(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Box2DTreeQuery(benchmark::State& state)
{
   TreeScene scene(S32(state.range(0)));
   const std::vector<Point2F> views = makeViews(256);
   TreeCounter counter;
   size_t next = 0;
   for (auto _ : state)
   {
      const Point2F& view = views[next++ % views.size()];
      b2AABB area;
      area.lowerBound.Set(view.x, view.y);
      area.upperBound.Set(view.x + ViewWidth, view.y + ViewHeight);
      scene.tree.Query(&counter, area);
   }
   state.counters["found/query"] = F64(counter.found) / F64(state.iterations());
}
#endif
} // namespace

// Engine and peer cases alternate, so both meet the same machine state.
BENCHMARK(BM_SceneTick)->Arg(1000)->Unit(benchmark::kMicrosecond);
#if PLX_BENCH_BOX2D
BENCHMARK(BM_Box2DTreeTick)->Arg(1000)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_SceneTick)->Arg(10000)->Unit(benchmark::kMicrosecond);
#if PLX_BENCH_BOX2D
BENCHMARK(BM_Box2DTreeTick)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_SceneAreaQuery)->Arg(1000)->Unit(benchmark::kMicrosecond);
#if PLX_BENCH_BOX2D
BENCHMARK(BM_Box2DTreeQuery)->Arg(1000)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_SceneAreaQuery)->Arg(10000)->Unit(benchmark::kMicrosecond);
#if PLX_BENCH_BOX2D
BENCHMARK(BM_Box2DTreeQuery)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK(BM_SceneInterpolate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
