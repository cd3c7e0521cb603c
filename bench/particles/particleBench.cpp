// Frame time of a scene window drawing one particle effect with 20,000 live
// particles in a 1280 x 720 canvas: the workload of the LOVE twin in love/
// (an 8 x 8 white picture, 1,000 particles a second living 20 s each, sent in
// every direction at 12 units a second, red going to 0.2 and alpha to 0 over
// their life, 21 s run ahead in steps of 0.1 s before timing, then 1/60 s per
// frame), 60 warm-up frames and 600 timed, wall time between frame starts. As
// in the twin, every frame is cleared (an opaque backdrop behind the scene
// window) and the last warm-up frame is read back before timing (BENCH_SHOT=1
// writes it to $BENCH_OUT).
// Run both in one X server with bench/particles/runParticleBench.sh, which
// interleaves them.
#include <benchmark/benchmark.h>

#include "../render/benchWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "gui/guiCanvas.h"
#include "platform/frameAllocator.h"
#include "platform/platformInput.h"
#include "platform/platformVideo.h"
#include "platformWin32/winWindow.h"
#include "sim/simBase.h"

namespace
{
constexpr int WarmUp = 60;
constexpr int Frames = 600;
constexpr F32 Step = 1.0f / 60.0f;

void writeDot(const char* path)
{
   GBitmap bitmap(8, 8, false, GBitmap::RGBA);
   for (U32 y = 0; y < 8; y++)
      for (U32 x = 0; x < 8; x++)
         bitmap.writePixel(x, y, ColorI(255, 255, 255, 255));
   FileStream stream;
   if (stream.open(path, FileStream::Write))
      bitmap.encodePng(stream, false);
   stream.close();
}

void ParticleWindow(benchmark::State& state)
{
   if (!openBenchWindow(state, "Particle benchmark"))
      return;
   writeDot("benchwork/dot8.png");
   ResourceManager->addPath("benchwork");
   Con::evaluate("new z2dImageMapDatablock(BenchDot) { imageName = \"benchwork/dot8.png\"; imageMode = FULL; };"
                 "new z2dSceneGraph(BenchScene);");
   Con::evaluate(benchSceneScreen("26 26 31").c_str());
   Con::evaluate("BenchView.setSceneGraph(BenchScene); BenchView.setCurrentCameraArea(0, 0, 1280, 720);"
                 "new z2dParticleEffect(BenchEffect) { scenegraph = BenchScene; };"
                 "$em = BenchEffect.addEmitter(); $em.setImageMap(BenchDot);"
                 "$em.selectGraph(quantity_base); $em.addDataKey(0, 1000);"
                 "$em.selectGraph(particlelife_base); $em.addDataKey(0, 20);"
                 "$em.selectGraph(sizex_base); $em.addDataKey(0, 8);"
                 "$em.selectGraph(speed_base); $em.addDataKey(0, 1);"
                 "$em.selectGraph(red_life); $em.addDataKey(1, 0.2);"
                 "$em.selectGraph(visibility_life); $em.addDataKey(1, 0);"
                 "BenchEffect.selectGraph(emissionforce_base); BenchEffect.addDataKey(0, 12);");
   z2dParticleEffect* effect = dynamic_cast<z2dParticleEffect*>(Sim::lookupObject("BenchEffect"));
   z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("BenchScene"));
   if (!effect || !scene)
   {
      state.SkipWithError("the effect was not made");
      return;
   }
   if (effect->getSceneGraph() != scene)
      scene->addToScene(effect, false);
   effect->setSize(z2dVector(1, 1));
   effect->setPosition(z2dVector(640, 360));
   effect->playEffect(true);
   F32 time = 0.0f;
   for (int i = 0; i < 210; i++)
      effect->integrateObject(time += 0.1f, 0.1f, nullptr);

   std::vector<double> frameMs;
   for (auto _ : state)
   {
      auto last = std::chrono::steady_clock::now();
      for (int frame = 0; frame < WarmUp + Frames; frame++)
      {
         effect->integrateObject(time += Step, Step, nullptr);
         Canvas->renderFrame(false, true);
         auto now = std::chrono::steady_clock::now();
         if (frame == WarmUp - 1)
         {
            const std::string shot = benchShotPath("shot-engine-particles.png");
            readBackFrame(shot.empty() ? nullptr : shot.c_str());
            // The timed frames start after the read-back.
            now = std::chrono::steady_clock::now();
         }
         if (frame >= WarmUp)
            frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
         last = now;
      }
   }
   std::vector<double> sorted = frameMs;
   std::sort(sorted.begin(), sorted.end());
   double total = 0.0;
   for (double ms : frameMs)
      total += ms;
   state.counters["median_ms"] = sorted[sorted.size() / 2];
   state.counters["mean_ms"] = total / double(frameMs.size());
   state.counters["p95_ms"] = sorted[sorted.size() * 95 / 100];
   state.counters["particles"] = double(effect->getParticleCount());
   state.counters["drawn"] = double(scene->getDebugStats().objectsActualRendered);

   Canvas->deleteFromSim();
   Sim::shutDown();
   ResManager::destroy();
   TextureManager::preDestroy();
   TextureManager::destroy();
   Video::destroy();
   Input::destroy();
}
} // namespace

BENCHMARK(ParticleWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
