// Frame time of a scroll control scrolling through N child controls, one row
// further every frame, on a real window (run under xvfb-run when there is no
// display). The view is 400 x 400 and every child is a 380 x 22 push button
// with a caption, one every 24 pixels, so about 17 are in view whatever N is.
//
//   Scroll/content/N: the scroll control's content control holds the N buttons
//   Scroll/direct/N:  the N buttons are the scroll control's own children
//                     (the first one of a tall column decides the scrolled area)
//   Visible/17:       the 17 buttons alone, not scrolled: the floor
//
// N is 200, 2,000 and 20,000. Run the cases in turn several times so that the
// machine's changing speed hits them all alike, and compare medians:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/guiBench
//      --benchmark_filter='Scroll|Visible' --benchmark_repetitions=5
//      --benchmark_enable_random_interleaving=true --benchmark_counters_tabular=true
//
// (one command line; the filter keeps the canvas benchmark of this program,
// which starts and stops an engine of its own, out of the run).
//
// The frame time depends on the children in view when the three N give the
// same figure as Visible/17, within the noise.
#include <benchmark/benchmark.h>

#include <string>

#include "benchEngine.h"
#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/guiCanvas.h"
#include "sim/simBase.h"

namespace
{
constexpr int kFrames = 200;
constexpr int kRowHeight = 24;

std::string buttons(int count)
{
   std::string gui;
   gui.reserve(size_t(count) * 110);
   for (int i = 0; i < count; i++)
      gui += "new GuiButtonCtrl() { Position = \"0 " + std::to_string(i * kRowHeight) +
             "\"; Extent = \"380 22\"; text = \"Row " + std::to_string(i) + "\"; };";
   return gui;
}

void Scroll(benchmark::State& state, bool direct)
{
   if (!startBenchEngineOnce())
   {
      state.SkipWithError("no display: run under xvfb-run");
      return;
   }
   const int count = int(state.range(0));
   // The first child is the tall one that decides how far there is to scroll.
   const std::string content = direct ? "new GuiControl() { Position = \"1 1\"; Extent = \"380 " +
                                            std::to_string(count * kRowHeight) + "\"; };" + buttons(count)
                                      : "new GuiControl() { Position = \"1 1\"; Extent = \"380 " +
                                            std::to_string(count * kRowHeight) + "\";" + buttons(count) + "};";
   Con::evaluate(("new GuiControl(BenchScreen) { Profile = BenchBack; new GuiScrollCtrl(BenchScroll) {"
                  " Position = \"20 20\"; Extent = \"400 400\"; " +
                  content + " }; }; Canvas.setContent(BenchScreen);")
                     .c_str());
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(Sim::lookupObject("BenchScroll"));
   const int range = count * kRowHeight - 382;
   renderFrames(state, kFrames, [&](int frame) { scroll->scrollTo(0, (frame * kRowHeight) % range); });
   state.counters["children"] = count;
   Con::evaluate("BenchScreen.delete();");
}

void Visible(benchmark::State& state)
{
   if (!startBenchEngineOnce())
   {
      state.SkipWithError("no display: run under xvfb-run");
      return;
   }
   Con::evaluate(("new GuiControl(BenchScreen) { Profile = BenchBack; new GuiControl() { Position = \"21 21\";"
                  " Extent = \"380 398\"; " +
                  buttons(int(state.range(0))) + " }; }; Canvas.setContent(BenchScreen);")
                     .c_str());
   renderFrames(state, kFrames, [](int) {});
   Con::evaluate("BenchScreen.delete();");
}
} // namespace

BENCHMARK_CAPTURE(Scroll, content, false)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Scroll, direct, true)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Visible)->Arg(17)->Unit(benchmark::kMillisecond)->Iterations(1);
