// Script functions of the game shell: journals, time, quitting, versions, the
// product's names and the screenshot.
#include <vector>

#include "audio/audio.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/fileSystemFunctions.h"
#include "core/fileStream.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "shell/demoGame.h"
#include "platform/gameHooks.h"
#include "game/scriptGlobals.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "platform/platformGL.h"
#include "platform/platformInput.h"
#include "platform/platformNet.h"
#include "sim/simBase.h"

namespace
{
StringTableEntry gCompanyName = nullptr;
StringTableEntry gProductName = nullptr;

/// Opens a file for writing by the engine's rule: below the preferences folder only.
bool openForWrite(FileStream& stream, const char* name)
{
   StringTableEntry prefs = ScriptFilePaths::writePath(name);
   return ResourceManager && prefs && prefs[0] && ResourceManager->openFileForWrite(stream, prefs);
}

void screenShot(const char* fileName, const char* format)
{
   S32 width = 0, height = 0;
   if (GameHooks::canvasExists() && GameHooks::canvas().extent)
      GameHooks::canvas().extent(width, height);
   if (width <= 0 || height <= 0)
   {
      Con::printError("screenShot: there is no canvas to capture.");
      return;
   }

   FileStream stream;
   if (!openForWrite(stream, fileName))
   {
      Con::printError("Failed to open file '%s'.", fileName);
      return;
   }

   // The back buffer: it holds the frame being drawn and, after the swap, the
   // frame on screen, while the front buffer cannot be read back everywhere.
   std::vector<U8> pixels(std::size_t(width) * std::size_t(height) * 4);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_BACK);
   glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

   GBitmap bitmap;
   bitmap.allocate(U32(width), U32(height), false, GBitmap::RGB);
   const std::size_t rowBytes = std::size_t(width) * 3;
   for (S32 y = 0; y < height; y++)
      platformMemcpy(bitmap.pixelAddress(0, U32(height - 1 - y)), pixels.data() + std::size_t(y) * rowBytes, rowBytes);

   if (platformStrcmp(format, "JPEG") == 0)
      bitmap.encodeJpeg(stream);
   else
      bitmap.encodePng(stream, false);
   stream.close();
}
} // namespace

ConsoleFunction(screenShot, void, 3, 3, "(file, format) Writes the picture on screen as PNG, or JPEG for \"JPEG\".")
{
   screenShot(argv[1], argv[2]);
}

ConsoleFunction(lockMouse, void, 2, 2, "(bool isLocked)") { Input::lockMouse(platformAtob(argv[1])); }

ConsoleFunction(setNetPort, bool, 2, 2, "(int port) Reopens the UDP port.")
{
   return Net::openPort(platformAtoi(argv[1]));
}

ConsoleFunction(saveJournal, void, 2, 2, "(string filename) Records the session into the journal.")
{
   // A journal is a file the script writes: it goes where every script write goes.
   StringTableEntry path = ScriptFilePaths::writePath(argv[1]);
   if (!path || !path[0] || !Platform::createPathDirectories(path))
   {
      Con::printError("saveJournal: cannot write the journal \"%s\".", argv[1]);
      return;
   }
   if (Game)
      Game->saveJournal(path);
}

ConsoleFunction(playJournal, void, 2, 3, "(string filename, bool break=false) Plays a recorded journal back.")
{
   StringTableEntry path = ScriptFilePaths::readPath(argv[1]);
   if (Game)
      Game->playJournal(path ? path : "", argc > 2 && platformAtob(argv[2]));
}

ConsoleFunction(getSimTime, S32, 1, 1, "() The simulation time in ms.") { return S32(Sim::currentTime()); }

ConsoleFunction(getRealTime, S32, 1, 1, "() The system tick count in ms.") { return S32(Platform::realTimeMs()); }

ConsoleFunction(setCompanyAndProduct, void, 3, 3, "(company, product)")
{
   gCompanyName = StringTable_insert(argv[1]);
   gProductName = StringTable_insert(argv[2]);
   Con::setVariable("$Game::CompanyName", gCompanyName);
   Con::setVariable("$Game::ProductName", gProductName);

   // The preferences folder the names make (each name one folder of it).
   if (ResourceManager)
      ResourceManager->addPath(getPrefsPath());
}

ConsoleFunction(setTimeScale, void, 2, 2, "(float scale) A scale above 0 speeds the game up or slows it down.")
{
   const F32 scale = platformAtof(argv[1]);
   if (scale > 0.0f)
   {
      DemoGame::smTimeScale = scale;
      // Every pitch the audio layer gives AL follows the game's time scale.
      alxSetTimeScale(scale);
      if (gScriptGlobals)
         gScriptGlobals->setTimeScale(scale);
   }
}

ConsoleFunction(getFrameCount, S32, 1, 1, "() Frames handed to the canvas so far.")
{
   return S32(DemoGame::getFrameCount());
}

ConsoleFunction(setQuittable, void, 2, 2, "(bool quittable)") { DemoGame::setQuittable(platformAtob(argv[1])); }

ConsoleFunction(getTickMs, S32, 1, 1, "() The length of a tick in ms.") { return S32(ITickable::TickMs); }

ConsoleFunction(isDebugBuild, bool, 1, 1, "()") { return false; }

ConsoleFunction(getVersionNumber, S32, 1, 1, "()") { return DemoGame::currentVersionNumber(); }

ConsoleFunction(getVersionString, const char*, 1, 1, "()") { return "Corvid Forge 1.1.5 (RNX 1.4.2)"; }

ConsoleFunction(getCompileTimeString, const char*, 1, 1, "()") { return __DATE__ " at " __TIME__; }

ConsoleFunction(getBuildString, const char*, 1, 1, "()") { return "Release"; }
