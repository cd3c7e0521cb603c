// Starting the engine once for the GUI benchmarks.
#include "benchEngine.h"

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

// Brings up the engine subsystems, a windowed 800 x 600 canvas and the shared control profiles on
// the first call, and answers later calls from the remembered outcome.
bool startBenchEngineOnce()
{
   // -1 means not tried yet, 0 failed and 1 running.
   static int started = -1;
   if (started >= 0)
      return started == 1;
   // Recorded before any step that can fail, so an early return leaves 0 behind and later calls
   // report false without starting the subsystems a second time.
   started = 0;
   if (!winapi::haveDisplay())
      return false;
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
   if (!GuiCanvas::createCanvas("GUI benchmark"))
      return false;
   Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { fontType = \"DejaVu Sans\"; fontSize = 14;"
                 " fontColor = \"0 0 0\"; fillColor = \"210 210 200\"; borderColor = \"0 0 0\"; modal = true; };"
                 "new GuiControlProfile(BenchBack) { opaque = true; fillColor = \"40 56 88\"; };"
                 "new GuiControlProfile(GuiButtonProfile) { opaque = true; border = 5; justify = \"center\"; };");
   // Set last, once the canvas exists and the profiles have been evaluated.
   started = 1;
   return true;
}
