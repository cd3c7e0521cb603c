// Time per frame of the canvas redrawing a screen of 60 controls with text:
// 20 labels, 20 push buttons and 20 check boxes, 300 frames, on a real window
// (run it under xvfb-run when there is no display):
//
//   xvfb-run -a build/bench/guiBench --benchmark_counters_tabular=true
//
// Instructions per frame: run one pass under callgrind and divide the
// instruction count of GuiCanvas::renderFrame by the frame count:
//
//   xvfb-run -a valgrind --tool=callgrind --callgrind-out-file=canvas.out build/bench/guiBench
//   (the run renders 301 frames: one warm-up frame, then the timed 300)
//   callgrind_annotate --inclusive=yes canvas.out | grep renderFrame
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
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
constexpr int kFrames = 300;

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
   Canvas->renderFrame(false, true); // fonts and textures load outside the timing

   double seconds = 0.0;
   for (auto _ : state)
   {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kFrames; i++)
         Canvas->renderFrame(false, true);
      glFinish();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }
   state.counters["frames"] = double(kFrames) * double(state.iterations());
   state.counters["ms_per_frame"] = seconds * 1000.0 / (double(kFrames) * double(state.iterations()));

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
