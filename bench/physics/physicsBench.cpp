// Boxes falling into a closed container: N boxes of 1 x 1 (density 1,
// friction 0.2, restitution 0) dropped in rows of 60 onto a ground slab
// inside walls and a lid, 1,000 steps of 0.016 s. The engine's scene is the
// one the determinism test hashes (tests/z2d/z2dFallingBoxes.h, y downwards);
// Box2D 2.4.1's twin is the same scene in its own units (y upwards, 8
// velocity and 3 position iterations, sleeping on as Box2D defaults).
//
// Each benchmark case runs both engines, one whole run each, alternating
// engine and Box2D round by round, so both see the same machine load.
// Counters: ms per step of each, their ratio (engine / Box2D), and the boxes
// whose centre ends outside the container's inside, per run.
//
// Build as in bench/README.md; run build-bench/bench/physicsBench.
#include <benchmark/benchmark.h>

#include <chrono>

#include "../sim/benchStart.h"
#include "Z2D/z2dSceneGraph.h"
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

/// One engine run; returns milliseconds per step and the boxes left outside.
double runEngine(U32 count, U32& outside)
{
   z2dscene::FallingBoxes boxes;
   boxes.build(count);
   const Clock::time_point start = Clock::now();
   for (U32 step = 0; step < Steps; step++)
      boxes.scene->processTick();
   const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / Steps;
   outside = boxes.outside();
   lastEngineHash = boxes.hash();
   boxes.destroy();
   return ms;
}

#if PLX_BENCH_BOX2D
double runBox2D(U32 count, U32& outside)
{
   constexpr float halfWidth = z2dscene::FallingBoxes::InnerHalfWidth;
   constexpr float height = z2dscene::FallingBoxes::InnerHeight;
   b2World world(b2Vec2(0.0f, -10.0f));

   b2BodyDef groundDef;
   groundDef.position.Set(0.0f, -1.0f);
   b2PolygonShape slab;
   slab.SetAsBox(60.0f, 1.0f);
   world.CreateBody(&groundDef)->CreateFixture(&slab, 0.0f);

   b2BodyDef containerDef;
   b2Body* container = world.CreateBody(&containerDef);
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
   const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / Steps;
   outside = 0;
   for (const b2Body* body : bodies)
   {
      const b2Vec2& p = body->GetPosition();
      if (!(p.x > -halfWidth && p.x < halfWidth && p.y > 0.0f && p.y < height))
         outside++;
   }
   return ms;
}
#endif

void BM_FallingBoxes(benchmark::State& state)
{
   startSimForBench();
   const U32 count = U32(state.range(0));
   double engineMs = 0.0, peerMs = 0.0;
   U32 engineOutside = 0, peerOutside = 0, rounds = 0;
   for (auto _ : state)
   {
      U32 outside = 0;
      engineMs += runEngine(count, outside);
      engineOutside += outside;
#if PLX_BENCH_BOX2D
      peerMs += runBox2D(count, outside);
      peerOutside += outside;
#endif
      rounds++;
   }
   state.counters["engine_ms_per_step"] = engineMs / rounds;
   state.counters["engine_outside"] = F64(engineOutside) / rounds;
   state.counters["engine_hash_low32"] = F64(lastEngineHash & 0xFFFFFFFFull);
#if PLX_BENCH_BOX2D
   state.counters["box2d_ms_per_step"] = peerMs / rounds;
   state.counters["box2d_outside"] = F64(peerOutside) / rounds;
   state.counters["ratio_engine_to_box2d"] = engineMs / peerMs;
#endif
}
} // namespace

BENCHMARK(BM_FallingBoxes)->Arg(500)->Arg(2000)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);
