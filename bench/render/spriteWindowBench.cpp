// Frame time of a scene window drawing 1,000 and 10,000 sprites that move and
// turn, in a 1280 x 720 canvas: the workload of the LOVE peer's "sprites
// draw N" (../shared/peers/render): the same 32 x 32 picture (made here in
// code), the same start state from the generator x -> (75x + 74) mod 65537,
// the same bounce and turn by 1/60 s per frame, 60 warm-up frames and 600
// timed, wall time between frame starts. The scene window sits over an opaque
// backdrop that clears every frame to the peer's clear colour, and the frame
// after the warm-up is read back (BENCH_SHOT=1 writes it to $BENCH_OUT), as the
// runner makes the peer do, so both start timing drained. Run both in one X
// server with bench/render/runSpriteBench.sh, which interleaves them.
//
// Counters: median, mean and p95 frame milliseconds; sprites drawn per frame
// (plain static sprites of one look in a row reach GL as vertex-array draws
// of quads: a blended run as its first quad, then the rest).
//
// SpriteWindowOf/<kind>/N draws the same scene with other sprites, for
// instruction counts (no peer): all animated (a one-frame animation of the
// picture), static and animated by turns, and static ones each in a colour of
// its own. BENCH_FRAMES sets the number of timed frames (default 600); the
// timed frames start at benchTimedFramesStart() and end at
// benchTimedFramesEnd(), so that callgrind can count just them
// (--zero-before, --dump-before; bench/render/README.md).
#include <benchmark/benchmark.h>

#include "benchWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/sprites/z2dAnimatedSprite.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "gui/guiCanvas.h"
#include "platform/frameAllocator.h"
#include "platform/platformGL.h"
#include "platform/platformInput.h"
#include "platform/platformVideo.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winWindow.h"
#include "sim/simBase.h"

namespace
{
constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int WarmUp = 60;
constexpr int DefaultFrames = 600;
constexpr F32 Step = 1.0f / 60.0f;

/// Which sprites the scene holds.
enum class Kind
{
   Static,
   Animated,
   Alternating,
   Tinted,
};

struct Mover
{
   F32 x, y, vx, vy, angle, spin;
   z2dSceneObject* sprite;
};

/// The peer's picture: a white bar right of centre on a red-green ramp.
void writeSprite(const char* path)
{
   GBitmap bitmap(32, 32, false, GBitmap::RGBA);
   for (U32 y = 0; y < 32; y++)
      for (U32 x = 0; x < 32; x++)
      {
         const bool bar = y >= 14 && y <= 17 && x >= 16;
         bitmap.writePixel(x, y,
                           bar ? ColorI(255, 255, 255, 255)
                               : ColorI(U8(std::lround(x / 31.0 * 255)), U8(std::lround(y / 31.0 * 255)), 128, 255));
      }
   FileStream stream;
   if (stream.open(path, FileStream::Write))
      bitmap.encodePng(stream, false);
   stream.close();
}

} // namespace

// Marks for callgrind around the timed frames: kept out of line, with a
// side effect the optimiser must keep.
extern "C" __attribute__((noinline)) void benchTimedFramesStart() { asm volatile(""); }
extern "C" __attribute__((noinline)) void benchTimedFramesEnd() { asm volatile(""); }

namespace
{
void drawSprites(benchmark::State& state, Kind kind)
{
   if (!openBenchWindow(state, "Sprite benchmark"))
      return;
   writeSprite("benchwork/sprite32.png");
   ResourceManager->addPath("benchwork");
   Con::evaluate("new z2dImageMapDatablock(BenchSprite) { imageName = \"benchwork/sprite32.png\"; imageMode = FULL; };"
                 "new z2dAnimationDatablock(BenchStill) { imageMap = BenchSprite; animationFrames = \"0\"; "
                 "animationTime = 1; };"
                 "new z2dSceneGraph(BenchScene);");
   Con::evaluate(benchSceneScreen("26 26 31").c_str());
   Con::evaluate("BenchView.setSceneGraph(BenchScene); BenchView.setCurrentCameraArea(0, 0, 1280, 720);");
   z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("BenchScene"));
   const int count = int(state.range(0));
   std::vector<Mover> movers;
   U32 seed = 1;
   auto draw = [&]()
   {
      seed = (75u * seed + 74u) % 65537u;
      return S32(seed);
   };
   for (int i = 0; i < count; i++)
   {
      Mover m{};
      m.x = F32(draw() % Width);
      m.y = F32(draw() % Height);
      m.vx = F32(draw() % 241 - 120);
      m.vy = F32(draw() % 241 - 120);
      m.angle = F32(draw() % 628) / 100.0f;
      m.spin = F32(draw() % 61 - 30) / 10.0f;
      const bool animated = kind == Kind::Animated || (kind == Kind::Alternating && i % 2 == 1);
      if (animated)
         m.sprite = new z2dAnimatedSprite;
      else
         m.sprite = new z2dStaticSprite;
      m.sprite->setSize(z2dVector(32, 32));
      m.sprite->addToSim();
      scene->addToScene(m.sprite, false);
      if (animated)
         static_cast<z2dAnimatedSprite*>(m.sprite)->playAnimation("BenchStill", false, -1, false);
      else
         static_cast<z2dStaticSprite*>(m.sprite)->setImageMap("BenchSprite", 0);
      m.sprite->setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Neighbours in draw order never share a colour.
      if (kind == Kind::Tinted)
         m.sprite->setBlendColour(ColorF(0.5f + F32(i % 5) / 8.0f, 0.5f + F32(i % 7) / 12.0f, 1.0f - F32(i % 3) / 4.0f,
                                         1.0f));
      m.sprite->setFirstTickDone(true);
      movers.push_back(m);
   }
   auto advance = [&]()
   {
      for (Mover& m : movers)
      {
         m.x += m.vx * Step;
         m.y += m.vy * Step;
         if (m.x < 0.0f || m.x > F32(Width))
         {
            m.x = m.x < 0.0f ? -m.x : 2.0f * F32(Width) - m.x;
            m.vx = -m.vx;
         }
         if (m.y < 0.0f || m.y > F32(Height))
         {
            m.y = m.y < 0.0f ? -m.y : 2.0f * F32(Height) - m.y;
            m.vy = -m.vy;
         }
         m.angle += m.spin * Step;
         m.sprite->setPosition(z2dVector(m.x, m.y));
         m.sprite->setRotation(m.angle * 180.0f / F32(M_PI));
         m.sprite->updateSpatialConfig(false);
      }
   };

   std::vector<double> frameMs, moveMs, swapMs, drawMs;
   using Clock = std::chrono::steady_clock;
   auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
   const char* framesText = std::getenv("BENCH_FRAMES");
   const int Frames = framesText && std::atoi(framesText) > 0 ? std::atoi(framesText) : DefaultFrames;
   for (auto _ : state)
   {
      auto last = Clock::now();
      for (int frame = 0; frame < WarmUp + Frames; frame++)
      {
         if (frame == WarmUp)
            benchTimedFramesStart();
         advance();
         // The frame as the canvas draws it (the last frame's swap, then the
         // drawing), in two calls so that each part is timed.
         const auto moved = Clock::now();
         Canvas->swapBuffers();
         const auto swapped = Clock::now();
         Canvas->renderFrame(false, false);
         auto now = Clock::now();
         if (frame >= WarmUp)
         {
            moveMs.push_back(ms(last, moved));
            swapMs.push_back(ms(moved, swapped));
            drawMs.push_back(ms(swapped, now));
         }
         if (frame == WarmUp - 1)
         {
            const std::string shot = benchShotPath(("shot-engine-sprites-" + std::to_string(count) + ".png").c_str());
            readBackFrame(shot.empty() ? nullptr : shot.c_str());
            // The timed frames start after the read-back.
            now = Clock::now();
         }
         if (frame >= WarmUp)
            frameMs.push_back(ms(last, now));
         last = now;
      }
      benchTimedFramesEnd();
   }
   double sumX = 0.0, sumY = 0.0;
   for (const Mover& m : movers)
   {
      sumX += m.x;
      sumY += m.y;
   }
   auto median = [](std::vector<double> values)
   {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
   };
   std::vector<double> sorted = frameMs;
   std::sort(sorted.begin(), sorted.end());
   double total = 0.0;
   for (double ms : frameMs)
      total += ms;
   state.counters["median_ms"] = sorted[sorted.size() / 2];
   state.counters["mean_ms"] = total / double(frameMs.size());
   state.counters["p95_ms"] = sorted[sorted.size() * 95 / 100];
   state.counters["move_ms"] = median(moveMs);
   state.counters["swap_ms"] = median(swapMs);
   state.counters["view_ms"] = median(drawMs);
   state.counters["drawn"] = double(scene->getDebugStats().objectsActualRendered);
   state.counters["sum_x"] = sumX;
   state.counters["sum_y"] = sumY;

   Canvas->deleteFromSim();
   Sim::shutDown();
   ResManager::destroy();
   TextureManager::preDestroy();
   TextureManager::destroy();
   Video::destroy();
   Input::destroy();
}
void SpriteWindow(benchmark::State& state) { drawSprites(state, Kind::Static); }
void SpriteWindowOf(benchmark::State& state, Kind kind) { drawSprites(state, kind); }
} // namespace

BENCHMARK(SpriteWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(SpriteWindowOf, animated, Kind::Animated)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(SpriteWindowOf, alternating, Kind::Alternating)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(SpriteWindowOf, tinted, Kind::Tinted)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
