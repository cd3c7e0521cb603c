/*
 * Takes the program from start to exit: engine services come up first, then the simulation and the
 * entry script, then loop passes repeat until running is cleared, and the two layers are stopped
 * in the opposite order. A pass polls the network, platform, telnet tools and clock before it
 * processes events. A time event becomes one frame in advanceFrame, which moves server, simulation
 * and client by a scaled time step and then draws. Timing state sits in static members that script
 * can write and in file-level variables, and resetTimeState resets both. Canvas, audio and packet
 * functions are reached through GameHooks, whose entries are tested because they may be unset.
 */
#include "shell/demoGame.h"

#include <vector>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/telnetConsole.h"
#include "console/telnetDebugger.h"
#include "core/chunkFile.h"
#include "core/fileStream.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "dgl/bitmapResources.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/gameHooks.h"
#include "net/tcpObject.h"
#include "math/mMathInit.h"
#include "platform/frameAllocator.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/platformInput.h"
#include "platform/platformNet.h"
#include "platform/platformTimer.h"
#include "platform/profiler.h"
#include "platform/timeManager.h"
#include "platformWin32/winConsole.h"
#include "platformWin32/winWindow.h"
#include "shapes/tsShape.h"
#include "sim/actionMap.h"
#include "net/netStringTable.h"
#include "sim/simBase.h"
#include "sim/simEvents.h"

// Script writes this directly through the variable timeScale, so it can hold any value at the
// start of a frame; frameDelta copes with zero, negative and huge ones.
F32 DemoGame::smTimeScale = 1.0f;
// When not zero, replaces the measured time: at 20 each frame advances the simulation by 20 ms,
// however long the frame really took and whatever the time scale is.
S32 DemoGame::smTimeAdvance = 0;
// 0 draws every frame; 3 draws frames 0, 3, 6 and so on, and passes the others to the canvas as
// skipped.
S32 DemoGame::smFrameSkip = 0;

namespace
{
struct ServerTime
{
   // Sum of the time steps given to the server, in milliseconds.
   U32 accumulated = 0;
   // The tick multiple reached when advanceServerTime last returned true.
   U32 lastBoundary = 0;
};
ServerTime gServerTime;

U32 gLastAudioUpdate = 0;
U32 gFrameCount = 0;
bool gQuittable = true;
// Remembers a quit that arrived while quitting was not allowed, so that setQuittable can post it
// again.
bool gQuitRequested = false;
// Bound to $Video::numTexelsLoaded; nothing counts texels yet.
S32 gTexelsLoaded = 0;

// Seconds in double precision: the tick count counts from system start, and
// single precision would blur frame times after a few days of uptime.
struct FrameRateStats
{
   bool started = false;
   // Both averages are seconds per frame; the rate is taken as their reciprocal only when printed.
   F64 realAverage = 0.0;
   F64 virtualAverage = 0.0;
   F64 lastReal = 0.0;
   F64 lastVirtual = 0.0;
   F64 nextPrint = 0.0;
   U32 frames = 0;
};
FrameRateStats gFps;
/// The part of a millisecond that scaling left over, carried into the next
/// frame: at a scale below 1, short frames would otherwise never add up.
F64 gScaledRemainder = 0.0;

void callScriptIfDefined(const char* name)
{
   if (Con::isFunction(name))
      Con::executeFunctionArgs(1, name);
}
} // namespace

// Leaves the quit flags alone; only clock, frame and statistics state is reset.
void DemoGame::resetTimeState()
{
   smTimeScale = 1.0f;
   smTimeAdvance = 0;
   smFrameSkip = 0;
   gServerTime = ServerTime();
   gLastAudioUpdate = 0;
   gFrameCount = 0;
   gFps = FrameRateStats();
   gScaledRemainder = 0.0;
}

// Counts frames handed to the canvas, skipped ones included; frames without a canvas or with
// drawing turned off do not count.
U32 DemoGame::getFrameCount() { return gFrameCount; }

void DemoGame::setQuittable(bool quittable)
{
   gQuittable = quittable;
   if (quittable && gQuitRequested)
      Platform::postQuit(0);
}

bool DemoGame::isQuittable() { return gQuittable; }
bool DemoGame::isQuitRequested() { return gQuitRequested; }

//------------------------------------------------------------------------------
// Start and stop

int DemoGame::runApplication(S32 argc, const char** argv)
{
   if (!startApplication(argc, argv))
      return 1;
   while (isRunning())
      runLoopPass();
   stopApplication();
   return 0;
}

bool DemoGame::startApplication(S32 argc, const char** argv)
{
   // Can return at once, since the services fail only at their first step, before anything else
   // exists.
   if (!startEngineServices())
      return false;

   // Published before the entry script runs, so that the script can read them. They hold the full
   // command line, including a -project pair that executeEntryScript later steps over.
   Con::setIntVariable("Game::argc", argc);
   for (S32 i = 0; i < argc; i++)
   {
      char name[32];
      platformSprintf(name, sizeof(name), "Game::argv%d", i);
      Con::setVariable(name, argv[i]);
   }

   // A failure here comes from the entry script, after the simulation has started, so both layers
   // have to be taken down.
   if (!startGameRuntime(argc, argv))
   {
      Platform::AlertOK("Error", "Failed to initialize game, shutting down.");
      stopGameRuntime();
      stopEngineServices();
      return false;
   }
   return true;
}

void DemoGame::stopApplication()
{
   stopGameRuntime();
   stopEngineServices();
}

bool DemoGame::startEngineServices()
{
   // Comes first as the one step that can fail, which leaves the early return nothing to undo.
   if (!Net::startUp())
   {
      Platform::AlertOK("Network Error", "Unable to initialize the network... aborting.");
      return false;
   }
   PlatformAssert::create();
   FrameAllocator::init(FrameAllocatorSize);
   StringTable::create();
   TextureManager::create();
   // Drawing is allowed from the start; minimising the window turns it off.
   TextureManager::setDisplayActive(true);

   ResManager::create();
   // Images, font caches and 3D shapes.
   registerBitmapResources(ResourceManager);
   GFont::registerResourceType();
   registerShapeResources(ResourceManager);

   Con::init();
   // Archives found by the resource manager mount through the zip reader.
   Zip::ZipArchive::startUp();
   Con::addVariable("Pref::backgroundSleepTime", TypeS32, &TimeManager::backgroundSleepTime);
   Con::addVariable("Pref::timeManagerProcessInterval", TypeS32, &TimeManager::processInterval);
   TSShape::bindPreferences();
   NetStringTable::create();

   Processor::init();
   Math::init(0);

   Platform::startUp();
   WinConsole::create();
   TelnetConsole::create();
   TelnetDebugger::create();
   return true;
}

void DemoGame::stopEngineServices()
{
   // Loaded resources go first, while the texture manager, console and string table still exist.
   if (ResourceManager)
      ResourceManager->purge();
   if (TextureManager::isCreated())
      TextureManager::preDestroy();
   Platform::tearDown();
   TelnetDebugger::destroy();
   TelnetConsole::destroy();
   NetStringTable::destroy();
   WinConsole::destroy();
   Zip::ZipArchive::shutDown();
   Con::shutdown();
   ResManager::destroy();
   if (TextureManager::isCreated())
      TextureManager::destroy();
   StringTable::destroy();
   FrameAllocator::destroy();
   PlatformAssert::destroy();
   Net::shutdown();
}

bool DemoGame::startGameRuntime(S32 argc, const char** argv)
{
   Con::setFloatVariable("Video::texResidentPercentage", -1.0f);
   Con::setIntVariable("Video::textureCacheMisses", -1);
   Con::addVariable("timeScale", TypeF32, &smTimeScale);
   Con::addVariable("timeAdvance", TypeS32, &smTimeAdvance);
   Con::addVariable("frameSkip", TypeS32, &smFrameSkip);
   Con::setIntVariable("MROk", 1);
   Con::setIntVariable("MRCancel", 2);
   Con::setIntVariable("MRRetry", 3);
   Con::setIntVariable("MRDontSave", 4);
   Con::addVariable("Video::numTexelsLoaded", TypeS32, &gTexelsLoaded);

   // The simulation has to run before the global action map can be added to it, and the map has to
   // be there before the entry script can bind inputs.
   Sim::startUp();
   ActionMap* globalMap = new ActionMap;
   globalMap->addToSimNamed("GlobalActionMap");
   Sim::getActiveActionMapSet()->pushObject(globalMap);
   initChunkMappings();

   return executeEntryScript(argc, argv);
}

// Finds, reads and evaluates the start script. False means that the project folder or the script
// could not be opened or read; what the script itself does has no influence on the result.
bool DemoGame::executeEntryScript(S32 argc, const char** argv)
{
   // Shifts the arguments past the pair: program, -project, folder, start.cs becomes folder,
   // start.cs, so argv[1] is again the script. The folder becomes the working directory before the
   // resource path is added and the relative script name is opened.
   if (argc > 2 && platformStricmp(argv[1], "-project") == 0)
   {
      char folder[1024];
      Platform::makeAbsolutePath(argv[2], folder, sizeof(folder), nullptr, true);
      if (!Platform::setWorkingDirectory(folder))
      {
         Platform::AlertOK("Error", formatToScratch("Failed to open project folder \"%s\".", folder));
         return false;
      }
      argv += 2;
      argc -= 2;
   }

   Con::setVariable("currentVersion", "1.23");
   Con::setVariable("currentVersionAppend", "");

   ResourceManager->addPath(Platform::workingDirectory());

   const char* scriptName = "main.cs";
   FileStream file;
   // An argument that cannot be opened as a file is not an error; main.cs is tried instead.
   if (argc > 1 && file.open(argv[1], FileStream::Read))
      scriptName = argv[1];
   else if (!file.open(scriptName, FileStream::Read))
   {
      Platform::AlertOK("Error", formatToScratch("Failed to open \"%s\".", scriptName));
      return false;
   }

   const U32 size = file.getStreamSize();
   // The extra zero byte terminates the text for evaluation; an empty file gives an empty string
   // and skips the read.
   std::vector<char> text(std::size_t(size) + 1, 0);
   if (size && !file.read(size, text.data()))
   {
      Platform::AlertOK("Error", formatToScratch("Failed to read \"%s\".", scriptName));
      return false;
   }
   file.close();

   char path[1024];
   Platform::makeAbsolutePath(scriptName, path, sizeof(path));
   // Cuts the path to the script's folder: /game/main.cs becomes /game, and /main.cs becomes /.
   // Later relative paths therefore start at the script, wherever the program was launched.
   if (char* slash = platformStrrchr(path, '/'))
   {
      // Keep the root's own slash.
      slash[slash == path ? 1 : 0] = 0;
      Platform::setMainScriptDirectory(path);
      Platform::setWorkingDirectory(path);
   }

   Con::evaluate(text.data(), false, scriptName);
   return true;
}

void DemoGame::stopGameRuntime()
{
   // Makes the call harmless when the simulation never started or has already been stopped.
   if (!Sim::isRunning())
      return;
   // Runs first, so that the script's exit function still finds its objects.
   callScriptIfDefined("onExit");
   // Release bindings still held run now, while their objects exist.
   ActionMap::clearHeldInputs();
   // Sounds still playing (loops above all) are stopped and their records
   // freed while the objects they refer to still exist.
   if (GameHooks::audio().shutDown)
      GameHooks::audio().shutDown();
   Sim::shutDown();
}

//------------------------------------------------------------------------------
// The loop and its events

void DemoGame::runLoopPass()
{
   PROFILE_SCOPE(MainLoop);
   // What script deletes in the pass's callbacks is freed when the pass ends.
   Sim::LoopPassScope pass;
   {
      PROFILE_SCOPE(NetProcessMain);
      Net::process();
   }
   {
      PROFILE_SCOPE(PlatformProcessMain);
      Platform::process();
   }
   {
      PROFILE_SCOPE(TelconsoleProcessMain);
      if (TelConsole)
         TelConsole->process();
   }
   {
      PROFILE_SCOPE(TelDebuggerProcessMain);
      if (TelDebugger)
         TelDebugger->process();
   }
   {
      PROFILE_SCOPE(TimeManagerProcessMain);
      TimeManager::process();
   }
   {
      // Playback replays a recorded pass here, where recording wrote it: after
      // the polls of the pass have read back what they stored.
      PROFILE_SCOPE(JournalMain);
      journalProcess();
   }
   {
      PROFILE_SCOPE(GameProcessEvents);
      processEvents();
   }
}

// Clearing the running flag does not break off the current pass; runApplication sees it when the
// pass returns.
void DemoGame::processQuitEvent()
{
   if (!gQuittable)
   {
      gQuitRequested = true;
      return;
   }
   callScriptIfDefined("quitGame");
   setRunning(false);
}

// The line is not evaluated here but queued on the root group for the current simulation time, so
// it runs in order with other simulation events.
void DemoGame::processConsoleEvent(const ConsoleLineEvent* event)
{
   if (!Sim::isRunning())
      return;
   const char* argv[2] = {"eval", event->data};
   Sim::queueEvent(Sim::getRootGroup(), new SimConsoleEvent(2, argv, false), Sim::currentTime());
}

// Offers the event to the canvas, then the global map, then the active maps; the first to accept
// it keeps the others from seeing it.
void DemoGame::processInputEvent(const InputEvent* event)
{
   PROFILE_SCOPE(ProcessInputEvent);
   GameHooks::Canvas& canvas = GameHooks::canvas();
   if (GameHooks::canvasExists() && canvas.processInputEvent && canvas.processInputEvent(*event))
      return;
   if (ActionMap::dispatchToGlobalMap(*event))
      return;
   ActionMap::dispatchToActiveMaps(*event);
}

void DemoGame::processMouseMotionEvent(const MouseMotionEvent* event)
{
   GameHooks::Canvas& canvas = GameHooks::canvas();
   if (GameHooks::canvasExists() && canvas.processMouseMotion)
      canvas.processMouseMotion(*event);
}

void DemoGame::processDatagramEvent(const DatagramEvent* event)
{
   if (GameHooks::net().processPacket)
      GameHooks::net().processPacket(*event);
}

// Script TCP sockets own every stream socket the shell hears about.
void DemoGame::processConnectedReceiveEvent(const ConnectedReceiveEvent* event)
{
   TCPObject::processConnectedReceiveEvent(event);
}
void DemoGame::processSocketAcceptEvent(const SocketAcceptEvent* event) { TCPObject::processSocketAcceptEvent(event); }
void DemoGame::processSocketStateEvent(const SocketStateEvent* event) { TCPObject::processSocketStateEvent(event); }

void DemoGame::releaseGraphics() { TextureManager::dropGLTextures(); }
void DemoGame::restoreGraphics() { TextureManager::resurrect(); }

void DemoGame::refreshWindow()
{
   if (GameHooks::canvasExists() && GameHooks::canvas().reset)
      GameHooks::canvas().reset();
}

// Undoes gameDeactivate in reverse: input is enabled before DirectInput is reactivated, and
// drawing is allowed before the canvas is reset.
void gameReactivate()
{
   if (!Input::isEnabled())
      Input::enable();
   if (!Input::directInputActive())
      Input::reactivate();
   TextureManager::setDisplayActive(true);
   if (Game)
      Game->refreshWindow();
}

// With stopDrawing false only input is given up, and frames go on being drawn.
void gameDeactivate(bool stopDrawing)
{
   if (Input::directInputActive())
      Input::deactivate();
   if (Input::isEnabled())
      Input::disable();
   if (stopDrawing)
      TextureManager::setDisplayActive(false);
}

//------------------------------------------------------------------------------
// The frame

void DemoGame::advanceFrame(const TimeEvent* event)
{
   {
      PROFILE_SCOPE(ProcessTimeEvent);
      // Two durations are in use: elapsed is capped but unscaled and drives the virtual clock,
      // while delta drives server, simulation and client. At time scale 0.5, a 40 ms frame within
      // the cap moves the clock by 40 and the simulation by 20.
      const U32 elapsed = getMin(event->elapsedTime, MaxFrameMs);
      const U32 delta = frameDelta(event->elapsedTime);
      Platform::advanceVirtualTime(elapsed);

      bool serverTicked;
      {
         PROFILE_SCOPE(ServerProcess);
         serverTicked = advanceServerTime(delta);
      }
      {
         PROFILE_SCOPE(ServerNetProcess);
         // Server packets go out only in frames that crossed a tick boundary, client packets in
         // every frame.
         if (serverTicked && GameHooks::net().sendServerPackets)
            GameHooks::net().sendServerPackets();
      }
      {
         PROFILE_SCOPE(SimAdvanceTime);
         Sim::advanceTimeBy(delta);
      }
      {
         PROFILE_SCOPE(ClientProcess);
         advanceClientTime(delta);
      }
      {
         PROFILE_SCOPE(ClientNetProcess);
         if (GameHooks::net().sendClientPackets)
            GameHooks::net().sendClientPackets();
      }

      if (GameHooks::canvasExists() && TextureManager::isDisplayActive())
      {
         const bool skip = smFrameSkip != 0 && gFrameCount % U32(smFrameSkip) != 0;
         {
            PROFILE_SCOPE(RenderFrame);
            if (GameHooks::canvas().renderFrame)
               GameHooks::canvas().renderFrame(skip, true);
         }
         // Skipped frames count too; otherwise the remainder test above would stay on the same
         // skipped frame forever.
         gFrameCount++;
      }

      if (GameHooks::net().checkConnectionTimeouts)
         GameHooks::net().checkConnectionTimeouts();
      updateFrameRateStats();
   }
   // Seconds of the virtual clock, which was given the unscaled time, so timeScale and timeAdvance
   // do not affect this value.
   Con::setFloatVariable("Sim::Time", F32(Platform::virtualTimeMs()) / 1000.0f);
}

// Turns real milliseconds into whole simulation milliseconds. At scale 0.25, frames of 6 ms scale
// to 1.5 each: the first returns 1 and carries 0.5, the second makes 2.0, returns 2 and carries
// nothing.
U32 DemoGame::frameDelta(U32 elapsedMs)
{
   const U32 elapsed = getMin(elapsedMs, MaxFrameMs);
   if (smTimeAdvance)
      return U32(smTimeAdvance);
   // The scale comes from script: a negative or enormous one must not overflow the cast.
   const F64 scaled = F64(elapsed) * F64(smTimeScale) + gScaledRemainder;
   // Written as a negation so that a scale that is not a number also ends here. The remainder is
   // dropped so that a negative amount is not carried into later frames.
   if (!(scaled > 0.0))
   {
      gScaledRemainder = 0.0;
      return 0;
   }
   // Converting a value beyond the range of U32 is undefined, so the result is clamped before the
   // cast.
   if (scaled >= F64(U32_MAX))
   {
      gScaledRemainder = 0.0;
      return U32_MAX;
   }
   const U32 whole = U32(scaled);
   gScaledRemainder = scaled - F64(whole);
   return whole;
}

// Rounds the sum down to a tick multiple, which needs ServerTickMs to be a power of two. With a
// tick of 32, going from 30 to 35 moves the boundary from 0 to 32 and returns true; going on to 55
// returns false. A step across several ticks still returns true just once.
bool DemoGame::advanceServerTime(U32 deltaMs)
{
   gServerTime.accumulated += deltaMs;
   const U32 boundary = gServerTime.accumulated & ~(ServerTickMs - 1);
   // Tested for a difference, not for growth, so ticks are still noticed after the sum wraps
   // around.
   if (boundary == gServerTime.lastBoundary)
      return false;
   gServerTime.lastBoundary = boundary;
   return true;
}

bool DemoGame::advanceClientTime(U32 deltaMs)
{
   ITickable::advanceTime(deltaMs);
   const U32 now = PlatformClock::get().tickCount();
   // Uses the real tick count, so time scaling does not slow audio updates; the unsigned
   // difference stays right when the count wraps.
   if (now - gLastAudioUpdate >= AudioUpdateMs)
   {
      if (GameHooks::audio().updateFrame)
         GameHooks::audio().updateFrame();
      gLastAudioUpdate = now;
   }
   return true;
}

void DemoGame::resetFrameRateStats()
{
   gFps.started = true;
   gFps.nextPrint = F64(PlatformClock::get().tickCount()) / 1000.0 + 0.25;
   gFps.realAverage = gFps.virtualAverage = 0.0;
   gFps.lastReal = gFps.lastVirtual = 0.0;
   gFps.frames = 0;
}

void DemoGame::updateFrameRateStats()
{
   if (!gFps.started)
      resetFrameRateStats();

   const F64 real = F64(PlatformClock::get().tickCount()) / 1000.0;
   const F64 virt = F64(Platform::virtualTimeMs()) / 1000.0;
   gFps.frames++;
   // The first frame has no predecessor: the last times are still 0, and the difference would be
   // the whole tick count.
   if (gFps.frames > 1)
   {
      // Moving average with 7 percent weight on the newest frame: 0.020 s followed by a 0.030 s
      // frame gives 0.0207. It starts at 0, so the printed rate reads high until enough frames
      // have been averaged.
      gFps.realAverage = (real - gFps.lastReal) * 0.07 + gFps.realAverage * 0.93;
      gFps.virtualAverage = (virt - gFps.lastVirtual) * 0.07 + gFps.virtualAverage * 0.93;
   }
   gFps.lastReal = real;
   gFps.lastVirtual = virt;

   // Together with the 0.25 added below, this leaves at least 0.75 s between updates: after one at
   // 10.0 the next comes once the time passes 10.75.
   if (real - gFps.nextPrint > 0.5)
   {
      char buffer[32];
      platformSprintf(buffer, sizeof(buffer), "%4.1f", 1.0 / gFps.realAverage);
      Con::setVariable("fps::real", buffer);
      platformSprintf(buffer, sizeof(buffer), "%4.1f", 1.0 / gFps.virtualAverage);
      Con::setVariable("fps::virtual", buffer);
      gFps.nextPrint = real + 0.25;
   }
}
