// Boxes falling into a closed container: N boxes of 1 x 1 (density 1,
// friction 0.2, restitution 0) dropped in rows of 60 onto a ground slab
// inside walls and a lid, 1,000 steps of 0.016 s. The engine's scene is the
// one the determinism test hashes (tests/z2d/physics/z2dFallingBoxes.h, y downwards);
// Box2D 2.4.1's twin is the same scene in its own units (y upwards, 8
// velocity and 3 position iterations, sleeping on as Box2D defaults), run a
// second time with sleeping off, so that its bodies do the same work every
// step as the engine's (which has no sleeping).
//
// Each benchmark round runs the engine, then Box2D, then Box2D without
// sleeping, one whole run each, so all three see the same machine load.
// Counters: ms per step of each (mean and median over the rounds), the
// ratios engine / Box2D, the boxes whose centre ends outside the
// container's inside, and the deepest overlap of two boxes (or a box and a
// wall) at the end of a run.
//
// Build as in bench/README.md; run build-bench/bench/physicsBench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "../sim/benchStart.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "z2dFallingBoxes.h"

#if PLX_BENCH_BOX2D
#include <box2d/box2d.h>
#endif

namespace
{
constexpr U32 Steps = 1000;
constexpr F32 StepSeconds = 0.016f;

using Clock = std::chrono::steady_clock;

/// The state hash of the last engine run (the determinism test's value at 500).
U64 lastEngineHash = 0;

/// What one run leaves behind.
struct RunResult
{
   double msPerStep = 0.0;
   U32 outside = 0;
   double deepestOverlap = 0.0;
};

/// One engine run.
RunResult runEngine(U32 count)
{
   z2dscene::FallingBoxes boxes;
   boxes.build(count);
   const Clock::time_point start = Clock::now();
   for (U32 step = 0; step < Steps; step++)
      boxes.scene->processTick();
   RunResult result;
   result.msPerStep = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / Steps;
   result.outside = boxes.outside();
   result.deepestOverlap = boxes.deepestOverlap();
   lastEngineHash = boxes.hash();
   boxes.destroy();
   return result;
}

#if PLX_BENCH_BOX2D
/// The world-space corners of every polygon fixture of a body.
void quadsOf(const b2Body* body, std::vector<z2dscene::Quad>& out)
{
   for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
   {
      const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
      z2dscene::Quad quad;
      for (int i = 0; i < 4; i++)
      {
         const b2Vec2 corner = b2Mul(body->GetTransform(), polygon->m_vertices[i]);
         quad.x[i] = corner.x;
         quad.y[i] = corner.y;
      }
      quad.finishBounds();
      out.push_back(quad);
   }
}

RunResult runBox2D(U32 count, bool allowSleep)
{
   constexpr float halfWidth = z2dscene::FallingBoxes::InnerHalfWidth;
   constexpr float height = z2dscene::FallingBoxes::InnerHeight;
   b2World world(b2Vec2(0.0f, -10.0f));
   world.SetAllowSleeping(allowSleep);

   b2BodyDef groundDef;
   groundDef.position.Set(0.0f, -1.0f);
   b2PolygonShape slab;
   slab.SetAsBox(60.0f, 1.0f);
   world.CreateBody(&groundDef)->CreateFixture(&slab, 0.0f);

   b2BodyDef containerDef;
   b2Body* container = world.CreateBody(&containerDef);
   const b2Body* ground = world.GetBodyList();
   b2PolygonShape side;
   side.SetAsBox(0.5f, (height + 1.0f) * 0.5f, b2Vec2(-halfWidth - 0.5f, (height + 1.0f) * 0.5f), 0.0f);
   container->CreateFixture(&side, 0.0f);
   side.SetAsBox(0.5f, (height + 1.0f) * 0.5f, b2Vec2(halfWidth + 0.5f, (height + 1.0f) * 0.5f), 0.0f);
   container->CreateFixture(&side, 0.0f);
   side.SetAsBox(halfWidth + 1.0f, 0.5f, b2Vec2(0.0f, height + 0.5f), 0.0f);
   container->CreateFixture(&side, 0.0f);

   b2PolygonShape square;
   square.SetAsBox(0.5f, 0.5f);
   b2FixtureDef boxFixture;
   boxFixture.shape = &square;
   boxFixture.density = 1.0f;
   boxFixture.friction = 0.2f;
   boxFixture.restitution = 0.0f;
   std::vector<b2Body*> bodies;
   for (U32 i = 0; i < count; i++)
   {
      const U32 row = i / 60, column = i % 60;
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(-37.1875f + 1.25f * F32(column) + ((row & 1) ? 0.625f : 0.0f), 5.0f + 1.25f * F32(row));
      def.angle = 0.1f * F32(S32(i % 5) - 2);
      b2Body* body = world.CreateBody(&def);
      body->CreateFixture(&boxFixture);
      bodies.push_back(body);
   }

   const Clock::time_point start = Clock::now();
   for (U32 step = 0; step < Steps; step++)
      world.Step(StepSeconds, 8, 3);
   RunResult result;
   result.msPerStep = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / Steps;
   std::vector<z2dscene::Quad> boxQuads, wallQuads;
   for (const b2Body* body : bodies)
   {
      const b2Vec2& p = body->GetPosition();
      if (!(p.x > -halfWidth && p.x < halfWidth && p.y > 0.0f && p.y < height))
         result.outside++;
      quadsOf(body, boxQuads);
   }
   quadsOf(ground, wallQuads);
   quadsOf(container, wallQuads);
   result.deepestOverlap = z2dscene::deepestOverlap(boxQuads, wallQuads);
   return result;
}
#endif

/// The whole state hash of the last engine run, to compare runs by.
std::string hashLabel()
{
   char text[32];
   std::snprintf(text, sizeof(text), "hash=%016llx", static_cast<unsigned long long>(lastEngineHash));
   return text;
}

/// The middle value (the mean of the two middle ones for an even count).
double median(std::vector<double> values)
{
   if (values.empty())
      return 0.0;
   std::sort(values.begin(), values.end());
   const size_t middle = values.size() / 2;
   return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

/// The rounds of one contestant: mean and median ms per step, mean boxes
/// outside and the deepest overlap seen.
struct Rounds
{
   std::vector<double> ms;
   double outside = 0.0;
   double deepestOverlap = 0.0;

   void add(const RunResult& run)
   {
      ms.push_back(run.msPerStep);
      outside += run.outside;
      deepestOverlap = std::max(deepestOverlap, run.deepestOverlap);
   }
   double mean() const
   {
      double sum = 0.0;
      for (double value : ms)
         sum += value;
      return ms.empty() ? 0.0 : sum / double(ms.size());
   }
   void report(benchmark::State& state, const char* name) const
   {
      const std::string prefix(name);
      state.counters[prefix + "_ms_per_step"] = mean();
      state.counters[prefix + "_median_ms"] = median(ms);
      state.counters[prefix + "_outside"] = ms.empty() ? 0.0 : outside / double(ms.size());
      state.counters[prefix + "_max_overlap"] = deepestOverlap;
   }
};

void BM_FallingBoxes(benchmark::State& state)
{
   startSimForBench();
   const U32 count = U32(state.range(0));
   Rounds engine, peer, peerAwake;
   for (auto _ : state)
   {
      engine.add(runEngine(count));
#if PLX_BENCH_BOX2D
      peer.add(runBox2D(count, true));
      peerAwake.add(runBox2D(count, false));
#endif
   }
   engine.report(state, "engine");
   state.counters["engine_hash_low32"] = F64(lastEngineHash & 0xFFFFFFFFull);
   state.SetLabel(hashLabel());
#if PLX_BENCH_BOX2D
   peer.report(state, "box2d");
   peerAwake.report(state, "box2d_nosleep");
   state.counters["ratio_engine_to_box2d"] = engine.mean() / peer.mean();
   state.counters["ratio_median_to_box2d"] = median(engine.ms) / median(peer.ms);
   state.counters["ratio_median_to_box2d_nosleep"] = median(engine.ms) / median(peerAwake.ms);
#endif
}
} // namespace

// Five rounds where a round takes seconds, three at 5,000 boxes (two minutes a round).
BENCHMARK(BM_FallingBoxes)->Arg(500)->Arg(2000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FallingBoxes)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

namespace
{
/// The engine's run alone, one per iteration: the case to profile
/// (valgrind --tool=callgrind ... --benchmark_filter=BM_EngineFallingBoxes/500).
void BM_EngineFallingBoxes(benchmark::State& state)
{
   startSimForBench();
   Rounds engine;
   for (auto _ : state)
      engine.add(runEngine(U32(state.range(0))));
   engine.report(state, "engine");
   state.counters["engine_hash_low32"] = F64(lastEngineHash & 0xFFFFFFFFull);
   state.SetLabel(hashLabel());
}
} // namespace

BENCHMARK(BM_EngineFallingBoxes)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace
{
/// How deep the engine's scene settles over nearby starts: the end figure is
/// chaotic, so a change is judged on its spread, not on one run. Arguments:
/// boxes, first start, starts; start i moves every box sideways by 0.0001 i.
/// Each start prints one line (end and whole-run deepest overlap, boxes
/// outside, hash), so that slices run side by side can be pooled.
void BM_OverlapSpread(benchmark::State& state)
{
   startSimForBench();
   const U32 count = U32(state.range(0));
   const U32 first = U32(state.range(1));
   const U32 starts = U32(state.range(2));
   std::vector<double> ends, wholeRuns;
   double outside = 0.0;
   for (auto _ : state)
      for (U32 start = first; start < first + starts; start++)
      {
         z2dscene::FallingBoxes boxes;
         boxes.build(count, 0.0001f * F32(start));
         double deepest = 0.0;
         for (U32 step = 0; step < Steps; step++)
         {
            boxes.scene->processTick();
            deepest = std::max(deepest, boxes.deepestOverlap());
         }
         const double end = boxes.deepestOverlap();
         std::printf("spread boxes=%u start=%u end=%.4f whole=%.4f outside=%u hash=%016llx\n", count, start, end,
                     deepest, boxes.outside(), static_cast<unsigned long long>(boxes.hash()));
         std::fflush(stdout);
         ends.push_back(end);
         wholeRuns.push_back(deepest);
         outside = std::max(outside, double(boxes.outside()));
         boxes.destroy();
      }
   state.counters["end_max"] = ends.empty() ? 0.0 : *std::max_element(ends.begin(), ends.end());
   state.counters["end_median"] = median(ends);
   state.counters["whole_max"] = wholeRuns.empty() ? 0.0 : *std::max_element(wholeRuns.begin(), wholeRuns.end());
   state.counters["whole_median"] = median(wholeRuns);
   state.counters["outside_max"] = outside;
}
} // namespace

// Slices of ten starts, to run side by side (--benchmark_filter=BM_OverlapSpread/500/10/).
BENCHMARK(BM_OverlapSpread)
    ->ArgsProduct({{500, 2000}, {0, 10, 20, 30, 40}, {10}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
