// Frame time of the canvas redrawing a screen of 60 controls with text: 20
// labels, 20 push buttons and 20 check boxes in an 800 x 600 window, measured
// as LOVE's twin of the same screen (love/main.lua) measures itself: the wall
// time between successive frame starts (the swap of the previous frame, then
// the whole render), 600 frames after 60 warm-up frames. Run it under xvfb-run
// when there is no display; run.sh runs it and the LOVE twin alternately and
// prints the ratio:
//
//   xvfb-run -a -s '-screen 0 1280x720x24' build-bench/bench/guiBench
//
// Besides Google Benchmark's counters it prints one line
// "RESULT peer=engine frames=600 frame_ms_median=... draws=... quads=..." with
// the GL draws and quads of the 2D drawing functions per frame. The last
// warm-up frame is read back before timing, as the twin does; BENCH_SHOT=1 also
// writes it to $BENCH_OUT (default /tmp) as shot-engine-gui.png.
//
// Instructions per frame: run one pass under callgrind and divide the
// instruction count of GuiCanvas::renderFrame by the frame count (661):
//
//   xvfb-run -a valgrind --tool=callgrind --callgrind-out-file=canvas.out build-bench/bench/guiBench
//   callgrind_annotate --inclusive=yes canvas.out | grep renderFrame
#include <benchmark/benchmark.h>

#include "../render/benchWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dglBatch.h"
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
constexpr int kWarmUp = 60;
constexpr int kFrames = 600;

std::string buildScreen()
{
   std::string gui = "new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14;"
                     " fontColor = \"0 0 0\"; fillColor = \"210 210 200\"; borderColor = \"0 0 0\"; modal = true; };"
                     "new GuiControlProfile(BenchBack) { opaque = true; fillColor = \"40 56 88\"; };"
                     "new GuiControlProfile(GuiButtonProfile) { border = 5; justify = \"center\"; };"
                     "new GuiControl(BenchScreen) { Profile = BenchBack;";
   for (int i = 0; i < 20; i++)
   {
      const std::string y = std::to_string(10 + i * 28);
      gui += "new GuiTextCtrl() { Position = \"10 " + y + "\"; Extent = \"240 24\"; text = \"Label number " +
             std::to_string(i) + " with some text\"; };";
      gui += "new GuiButtonCtrl() { Position = \"260 " + y + "\"; Extent = \"200 24\"; text = \"Button " +
             std::to_string(i) + "\"; };";
      gui += "new GuiCheckBoxCtrl() { Position = \"470 " + y + "\"; Extent = \"300 24\"; text = \"Option " +
             std::to_string(i) + "\"; };";
   }
   gui += "}; Canvas.setContent(BenchScreen);";
   return gui;
}

double percentile(std::vector<double> v, double p)
{
   std::sort(v.begin(), v.end());
   const size_t n = v.size();
   if (p == 0.5)
      return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
   return v[std::min(n - 1, size_t(p * double(n) + 0.5) - 1)];
}

void CanvasRender(benchmark::State& state)
{
   if (!winapi::haveDisplay())
   {
      state.SkipWithError("no display: run under xvfb-run");
      return;
   }
   StringTable::create();
   FrameAllocator::init(3 << 20);
   Con::init();
   TextureManager::create();
   ResManager::create();
   Input::init();
   Sim::startUp();
   Platform::registerWindowClasses();
   Platform::readDesktopInfo();
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");
   Con::setVariable("$pref::Video::fullScreen", "0");
   Con::setVariable("$pref::Video::windowedRes", "800 600 32");
   TextureManager::setDisplayActive(true);
   if (!GuiCanvas::createCanvas("Canvas benchmark"))
   {
      state.SkipWithError("the display did not open");
      return;
   }
   Con::evaluate(buildScreen().c_str());
   const std::string shot = benchShotPath("shot-engine-gui.png");

   std::vector<double> frameMs;
   dgl::batch::Stats perFrame;
   for (auto _ : state)
   {
      using Clock = std::chrono::steady_clock;
      std::vector<Clock::time_point> starts;
      starts.reserve(kWarmUp + kFrames + 1);
      for (int i = 0; i < kWarmUp + kFrames; i++)
      {
         starts.push_back(Clock::now());
         if (i == kWarmUp)
            dgl::batch::stats() = {};
         Canvas->renderFrame(false, true); // fonts and textures load in the first frames
         // Drained once before timing, as the twin is.
         if (i == kWarmUp - 1)
            readBackFrame(shot.empty() ? nullptr : shot.c_str());
      }
      Canvas->renderFrame(false, true); // the swap that shows the last frame
      starts.push_back(Clock::now());
      glFinish();
      perFrame = dgl::batch::stats();
      for (int i = kWarmUp; i < kWarmUp + kFrames; i++)
         frameMs.push_back(
             std::chrono::duration<double, std::milli>(starts[size_t(i + 1)] - starts[size_t(i)]).count());
   }
   double sum = 0;
   for (double ms : frameMs)
      sum += ms;
   const double mean = sum / double(frameMs.size());
   const double median = percentile(frameMs, 0.5), p95 = percentile(frameMs, 0.95);
   const double minimum = *std::min_element(frameMs.begin(), frameMs.end());
   // The last swap's frame is counted too: kFrames + 1 renders after the reset.
   const double draws = double(perFrame.draws) / double(kFrames + 1);
   const double quads = double(perFrame.quads) / double(kFrames + 1);
   std::printf("RESULT peer=engine frames=%d frame_ms_median=%.3f frame_ms_mean=%.3f frame_ms_p95=%.3f "
               "frame_ms_min=%.3f draws=%.1f quads=%.1f\n",
               kFrames, median, mean, p95, minimum, draws, quads);
   std::fflush(stdout);
   state.counters["frames"] = double(frameMs.size());
   state.counters["ms_per_frame"] = mean;
   state.counters["ms_median"] = median;
   state.counters["draws_per_frame"] = draws;

   Canvas->deleteFromSim();
   Sim::shutDown();
   ResManager::destroy();
   TextureManager::preDestroy();
   TextureManager::destroy();
   Video::destroy();
   Input::destroy();
}
} // namespace

BENCHMARK(CanvasRender)->Unit(benchmark::kMillisecond)->Iterations(1);
