#pragma once
// Starts the engine and opens one 1280x720 OpenGL canvas for the window
// benchmarks (a process has one canvas); writes the reason into the state and
// answers false when there is no display or the window does not open.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gTexManager.h"
#include "gui/guiCanvas.h"
#include "platform/frameAllocator.h"
#include "platform/platformInput.h"
#include "platform/platformVideo.h"
#include "platformWin32/winWindow.h"
#include "sim/simBase.h"

inline bool openBenchWindow(benchmark::State& state, const char* title)
{
   if (!winapi::haveDisplay())
   {
      state.SkipWithError("no display: run under xvfb-run");
      return false;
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
   Con::setVariable("$pref::Video::windowedRes", "1280 720 32");
   TextureManager::setDisplayActive(true);
   if (!GuiCanvas::createCanvas(title))
   {
      state.SkipWithError("the display did not open");
      return false;
   }
   return true;
}
