#pragma once
// Starts the engine and opens one 1280x720 OpenGL canvas for the window
// benchmarks (a process has one canvas); writes the reason into the state and
// answers false when there is no display or the window does not open. Also
// the read-back that every window benchmark does once after its warm-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "gui/guiCanvas.h"
#include "platform/frameAllocator.h"
#include "platform/platformGL.h"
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

/// Reads the frame just drawn (the back buffer, before the next frame's swap)
/// back from GL, which waits for the driver to finish everything queued: the
/// benchmarks do it once after the warm-up, as their LOVE twins do, so both
/// sides start timing from the same drained state. With a path the frame is
/// also written there as a PNG file.
inline void readBackFrame(const char* pngPath)
{
   const WindowExtent window = Platform::windowExtent();
   std::vector<U8> pixels(std::size_t(window.width) * std::size_t(window.height) * 3);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_BACK);
   glReadPixels(0, 0, window.width, window.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
   if (!pngPath)
      return;
   GBitmap bitmap(U32(window.width), U32(window.height), false, GBitmap::RGB);
   const std::size_t row = std::size_t(window.width) * 3;
   for (S32 y = 0; y < window.height; y++)
      platformMemcpy(bitmap.pixelAddress(0, U32(window.height - 1 - y)), pixels.data() + std::size_t(y) * row, row);
   FileStream stream;
   if (stream.open(pngPath, FileStream::Write))
      bitmap.encodePng(stream, false);
}

/// The screenshot path of a benchmark when BENCH_SHOT=1: $BENCH_OUT (default
/// /tmp) / name; empty otherwise.
inline std::string benchShotPath(const char* name)
{
   const char* shot = std::getenv("BENCH_SHOT");
   if (!shot || std::string(shot) != "1")
      return std::string();
   const char* out = std::getenv("BENCH_OUT");
   return std::string(out && *out ? out : "/tmp") + "/" + name;
}

/// Script that shows a scene window BenchView (profile BenchBack) over an
/// opaque backdrop control of the same colour filling the canvas, as a game's
/// scene sits over its screen: the backdrop clears every frame, which the
/// scene window itself does not.
inline std::string benchSceneScreen(const char* fillColour)
{
   return std::string("new GuiControlProfile(BenchBack) { opaque = true; fillColor = \"") + fillColour +
          "\"; };"
          "new GuiControl(BenchBackdrop) { Profile = BenchBack; Position = \"0 0\"; Extent = \"1280 720\";"
          " new z2dSceneWindow(BenchView) { Profile = BenchBack; Position = \"0 0\"; Extent = \"1280 720\"; }; };"
          "Canvas.setContent(BenchBackdrop);";
}
