// Frame time of a scene window drawing a tile layer of 1,000 x 1,000 cells
// (32-unit tiles of four pictures) that scrolls across a 1280 x 720 canvas:
// the layer's area is the window, its pan runs diagonally over the grid at
// 600 units per second. Only the visible cells (about 41 x 24) cost
// anything, so the frame time is that of a small grid; the "empty" run draws
// the same window with no layer for the floor of the measurement. 60
// warm-up frames and 600 timed, wall time between frame starts; every frame is
// cleared (an opaque backdrop behind the scene window) and the last warm-up
// frame is read back before timing, as the LOVE twin does (BENCH_SHOT=1 writes
// it to $BENCH_OUT). Run under xvfb-run -a -s "-screen 0 1280x720x24", or
// with its twin through bench/z2d/run.sh.
//
// Counters: median, mean and p95 frame milliseconds; quads drawn per frame.
#include <benchmark/benchmark.h>

#include "../render/benchWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Z2D/scene/z2dQuadBatch.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/tiles/z2dTileLayer.h"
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
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winWindow.h"
#include "sim/simBase.h"

namespace
{
constexpr int Width = 1280;
constexpr int Height = 720;
constexpr int WarmUp = 60;
constexpr int Frames = 600;
constexpr U32 Cells = 1000;
constexpr F32 TileSize = 32.0f;

/// Four 32 x 32 cells side by side, each a ramp of its own colour.
void writeTiles(const char* path)
{
   GBitmap bitmap(128, 32, false, GBitmap::RGBA);
   for (U32 y = 0; y < 32; y++)
      for (U32 x = 0; x < 128; x++)
      {
         const U8 ramp = U8(x % 32 * 8);
         const U32 kind = x / 32;
         bitmap.writePixel(x, y, ColorI(kind == 0 ? ramp : 40, kind == 1 ? ramp : 60, kind >= 2 ? ramp : 80, 255));
      }
   FileStream stream;
   if (stream.open(path, FileStream::Write))
      bitmap.encodePng(stream, false);
   stream.close();
}

void TileLayerScroll(benchmark::State& state)
{
   if (!openBenchWindow(state, "Tile benchmark"))
      return;
   writeTiles("benchwork/tiles32.png");
   ResourceManager->addPath("benchwork");
   Con::evaluate("new z2dImageMapDatablock(BenchTiles) { imageName = \"benchwork/tiles32.png\"; imageMode = CELL; "
                 "cellWidth = 32; cellHeight = 32; };"
                 "new z2dSceneGraph(BenchScene);");
   Con::evaluate(benchSceneScreen("26 26 31").c_str());
   Con::evaluate("BenchView.setSceneGraph(BenchScene); BenchView.setCurrentCameraArea(0, 0, 1280, 720);");
   z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("BenchScene"));
   z2dTileMap* map = dynamic_cast<z2dTileMap*>(scene->getGlobalTileMap());
   z2dTileLayer* layer = nullptr;
   const bool withLayer = state.range(0) != 0;
   if (withLayer)
   {
      layer = dynamic_cast<z2dTileLayer*>(
          Sim::lookupObjectById(SimObjectId(map->createTileLayer(Cells, Cells, TileSize, TileSize))));
      layer->setArea(z2dVector(0, 0), z2dVector(F32(Width), F32(Height)));
      layer->updateSpatialConfig(false);
      layer->setWrap(true, true);
      U32 seed = 1;
      for (U32 y = 0; y < Cells; y++)
         for (U32 x = 0; x < Cells; x++)
         {
            seed = (75u * seed + 74u) % 65537u;
            layer->setStaticTile(x, y, "BenchTiles", seed % 4);
         }
      layer->setFirstTickDone(true);
   }

   std::vector<double> frameMs;
   z2dVector pan(0.0f, 0.0f);
   for (auto _ : state)
   {
      auto last = std::chrono::steady_clock::now();
      for (int frame = 0; frame < WarmUp + Frames; frame++)
      {
         pan = pan + z2dVector(10.0f, 7.5f);
         if (layer)
            layer->setPanPosition(pan.x, pan.y);
         z2dQuadBatch::resetStats();
         Canvas->renderFrame(false, true);
         auto now = std::chrono::steady_clock::now();
         if (frame == WarmUp - 1)
         {
            const std::string shot = benchShotPath(withLayer ? "shot-engine-tiles.png" : "shot-engine-tiles-empty.png");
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
   state.counters["quads"] = double(z2dQuadBatch::stats().quads);

   Canvas->deleteFromSim();
   Sim::shutDown();
   ResManager::destroy();
   TextureManager::preDestroy();
   TextureManager::destroy();
   Video::destroy();
   Input::destroy();
}
} // namespace

BENCHMARK(TileLayerScroll)->ArgName("layer")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
