#pragma once
// The engine and one canvas on a real window for the GUI benchmarks of one
// run (a process has one canvas), with the profiles they share, and the
// timing of rendered frames.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gui/guiCanvas.h"
#include "platform/platformGL.h"

/// Starts the engine and its canvas the first time; false without a display.
bool startBenchEngineOnce();

/// Renders `frames` frames per iteration, `step` running before each, and
/// reports the mean as the counter ms_per_frame.
template <typename Step> void renderFrames(benchmark::State& state, int frames, Step step)
{
   Canvas->renderFrame(false, true); // fonts and textures load outside the timing
   double seconds = 0.0;
   for (auto _ : state)
   {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < frames; i++)
      {
         step(i);
         Canvas->renderFrame(false, true);
      }
      glFinish();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   }
   state.counters["ms_per_frame"] = seconds * 1000.0 / (double(frames) * double(state.iterations()));
}
