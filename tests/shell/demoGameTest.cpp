/*
 * Checks how DemoGame turns elapsed real time into simulation, server, client and drawing work,
 * and how it answers quit, console and input events. A shared environment brings up the string
 * table, frame allocator and console before the tests. The time tests run on a hand-driven clock,
 * and their frame variant adds the simulation and hooks that count what a frame hands out. The
 * event tests replace script functions with a recorder and compare the recorded calls. Clock,
 * hooks and time settings are global state, so they must be put back after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/iTickable.h"
#include "core/stringTable.h"
#include "dgl/gTexManager.h"
#include "shell/demoGame.h"
#include "platform/gameHooks.h"
#include "platform/frameAllocator.h"
#include "platform/keyCodes.h"
#include "platform/platformTimer.h"
#include "sim/actionMap.h"
#include "sim/simBase.h"
#include "sim/simEvents.h"

namespace
{
// The console and the object manager live for the whole executable, as in the program.
class ShellEnvironment : public ::testing::Environment
{
 public:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      FrameAllocator::init(DemoGame::FrameAllocatorSize);
      Con::init();
   }
   void TearDown() override
   {
      Con::shutdown();
      FrameAllocator::destroy();
   }
};
// Initialising this variable registers the environment before main runs. GoogleTest takes
// ownership of the object, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

// Both counter queries report failure, which leaves tickCount as the source of time. A test moves
// time by changing ticks, so no result depends on the speed of the machine.
class FakeTicks : public PlatformClock
{
 public:
   U32 ticks = 1000000;
   bool queryCounterFrequency(S64&) override { return false; }
   bool readCounter(S64&) override { return false; }
   U32 tickCount() override { return ticks; }
};

// Kept at namespace scope so that the hook lambda can count without capturing anything.
int gAudioUpdates = 0;

class DemoGameTimeTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      // Script variables need the string table.
      if (!_StringTable)
         StringTable::create();
      // The clock is installed before the resets, so any start time they take comes from the fake
      // ticks.
      PlatformClock::set(&clock);
      DemoGame::resetTimeState();
      ITickable::resetTiming();
      gAudioUpdates = 0;
      GameHooks::audio().updateFrame = [] { gAudioUpdates++; };
   }
   void TearDown() override
   {
      GameHooks::audio().updateFrame = nullptr;
      DemoGame::resetTimeState();
      ITickable::resetTiming();
      // The clock is a member of the fixture, so the pointer to it must be withdrawn before the
      // fixture is destroyed.
      PlatformClock::set(nullptr);
   }
   FakeTicks clock;
};

// Constructing one is enough to have it ticked: the test below declares it and passes it to
// nothing.
class CountingTickable : public ITickable
{
 public:
   int ticks = 0;
   void interpolateTick(F32) override {}
   void processTick() override { ticks++; }
   void advanceTime(F32) override {}
};
} // namespace

// The clamp comes before the scale: 500 ms at scale 2 becomes 128 and then 256, whereas scaling
// first would give 1000 and end at 128.
TEST_F(DemoGameTimeTest, FrameDeltaIsClampedThenAdvancedOrScaled)
{
   struct Case
   {
      U32 elapsed;
      F32 scale;
      S32 advance;
      U32 delta;
   };
   const Case cases[] = {
       {500, 1.0f, 0, 128},                                       // a stall feeds one 128 ms frame
       {500, 2.0f, 0, 256}, {30, 0.5f, 0, 15}, {31, 0.5f, 0, 15}, // truncated
       {500, 0.5f, 16, 16},                                       // the time advance ignores real time and scale
       {3, 1.0f, 16, 16},   {20, -1.0f, 0, 0}, // a negative scale set from script stops time instead of wrapping
   };
   for (const Case& c : cases)
   {
      DemoGame::resetTimeState();
      DemoGame::smTimeScale = c.scale;
      DemoGame::smTimeAdvance = c.advance;
      EXPECT_EQ(DemoGame::frameDelta(c.elapsed), c.delta) << c.elapsed << " x " << c.scale << " advance " << c.advance;
   }
}

// The fraction lost to truncation is carried into the next frame. Four 3 ms frames at 0.25 reach
// 0.75, 1.5, 2.25 and 3.0, so they yield 0, 1, 1 and 1. Without the carry, a thousand 1 ms frames
// at 0.5 would add up to 0 instead of 500.
TEST_F(DemoGameTimeTest, AScaleBelowOneSlowsShortFramesWithoutStoppingThem)
{
   struct Case
   {
      F32 scale;
      U32 elapsed;
      U32 frames;
      U32 total;
   };
   const Case cases[] = {
       {0.5f, 1, 1000, 500}, {0.3f, 1, 10, 3}, {0.25f, 3, 4, 3}, {0.0625f, 1, 16, 1}, {1.5f, 1, 4, 6}};
   for (const Case& c : cases)
   {
      DemoGame::resetTimeState();
      DemoGame::smTimeScale = c.scale;
      U32 total = 0;
      for (U32 i = 0; i < c.frames; i++)
         total += DemoGame::frameDelta(c.elapsed);
      EXPECT_EQ(total, c.total) << c.frames << " frames of " << c.elapsed << " ms at " << c.scale;
   }
   // A scale of 0.5 alternates: no frame runs more than once for a half.
   DemoGame::resetTimeState();
   DemoGame::smTimeScale = 0.5f;
   EXPECT_EQ(DemoGame::frameDelta(1), 0u);
   EXPECT_EQ(DemoGame::frameDelta(1), 1u);
   EXPECT_EQ(DemoGame::frameDelta(1), 0u);
}

// The running totals are 10, 20, 30, 40, 140, 140 and 168. The fifth frame passes 64, 96 and 128
// but still reports a single run, the zero frame passes nothing, and the last one passes 160.
TEST_F(DemoGameTimeTest, ServerRunsOncePerNew32MsBoundary)
{
   const U32 deltas[] = {10, 10, 10, 10, 100, 0, 28};
   const bool ticked[] = {false, false, false, true, true, false, true};
   for (U32 i = 0; i < dArrayCount(deltas); i++)
      EXPECT_EQ(DemoGame::advanceServerTime(deltas[i]), ticked[i]) << "frame " << i;
}

// A client tick covers 16 ms, so the first call with 32 ms gives two ticks and the two later calls
// add one each.
TEST_F(DemoGameTimeTest, ClientTicksEveryFrameAndPacesTheAudio)
{
   CountingTickable tickable;
   EXPECT_TRUE(DemoGame::advanceClientTime(32));
   EXPECT_EQ(tickable.ticks, 2);
   EXPECT_EQ(gAudioUpdates, 1);

   // 124 ms later: too early for the audio; 125 ms: its turn.
   clock.ticks += 124;
   // Audio pacing follows the clock and not the delta passed in: this call advances client time by
   // 16 ms, yet the update waits for the clock to reach 125 ms.
   EXPECT_TRUE(DemoGame::advanceClientTime(16));
   EXPECT_EQ(gAudioUpdates, 1);
   clock.ticks += 1;
   EXPECT_TRUE(DemoGame::advanceClientTime(16));
   EXPECT_EQ(gAudioUpdates, 2);
   EXPECT_EQ(tickable.ticks, 4);
}

// The figures change on the first 20 ms step beyond 750 ms: 20 + 750 = 770 gives 780, 780 + 750 =
// 1530 gives 1540, and 2290 gives 2300. The next change would fall after the 3000 ms covered here.
TEST_F(DemoGameTimeTest, FrameRateFiguresChangeAtMostEvery750Ms)
{
   Con::setVariable("fps::real", "unset");
   Con::setVariable("fps::virtual", "unset");
   U32 elapsed = 0;
   std::vector<U32> changes;
   F32 realFps = 0.0f, virtualFps = 0.0f;
   // Frames of 20 ms real time, 10 ms virtual time, for three seconds.
   while (elapsed < 3000)
   {
      clock.ticks += 20;
      elapsed += 20;
      Platform::advanceVirtualTime(10);
      DemoGame::updateFrameRateStats();
      if (platformStrcmp(Con::getVariable("fps::real"), "unset") != 0)
      {
         changes.push_back(elapsed);
         realFps = Con::getFloatVariable("fps::real");
         virtualFps = Con::getFloatVariable("fps::virtual");
         // Putting the marker back makes the next write visible even when the new figure equals
         // the old one.
         Con::setVariable("fps::real", "unset");
      }
   }
   // The first frame starts the figures at 20 ms; each change comes with the
   // first frame more than 750 ms after the previous one.
   EXPECT_EQ(changes, (std::vector<U32>{780, 1540, 2300}));
   // About 50 real frames per second; virtual time ran at half speed.
   EXPECT_NEAR(realFps, 50.0f, 0.5f);
   // A frame takes 10 ms of virtual time, so 1000 / 10 gives 100 frames per virtual second.
   EXPECT_NEAR(virtualFps, 100.0f, 1.0f);
}

namespace
{
/// What the frame handed to the canvas and the net interface.
struct FrameLog
{
   int drawn = 0;
   int preRenderOnly = 0;
   int serverNet = 0;
   int clientNet = 0;
   int timeouts = 0;
};
FrameLog gLog;
bool gCanvasExists = true;

class AdvanceFrameTest : public DemoGameTimeTest
{
 protected:
   void SetUp() override
   {
      // The base fixture goes first so that the fake clock is in place when the simulation starts;
      // TearDown runs in the reverse order.
      DemoGameTimeTest::SetUp();
      Sim::startUp();
      gLog = FrameLog();
      gCanvasExists = true;
      TextureManager::setDisplayActive(true);
      GameHooks::Canvas& canvas = GameHooks::canvas();
      canvas.exists = [] { return gCanvasExists; };
      canvas.renderFrame = [](bool preRenderOnly, bool bufferSwap)
      {
         EXPECT_TRUE(bufferSwap);
         (preRenderOnly ? gLog.preRenderOnly : gLog.drawn)++;
      };
      GameHooks::Net& net = GameHooks::net();
      net.sendServerPackets = [] { gLog.serverNet++; };
      net.sendClientPackets = [] { gLog.clientNet++; };
      net.checkConnectionTimeouts = [] { gLog.timeouts++; };
   }
   void TearDown() override
   {
      // Assigning a default-constructed set drops all the callbacks at once, so a hook added to
      // SetUp needs no extra line here.
      GameHooks::canvas() = GameHooks::Canvas();
      GameHooks::net() = GameHooks::Net();
      TextureManager::setDisplayActive(true);
      Sim::shutDown();
      DemoGameTimeTest::TearDown();
   }

   void frame(U32 elapsed)
   {
      TimeEvent event;
      event.elapsedTime = elapsed;
      DemoGame::advanceFrame(&event);
   }
};
} // namespace

// The server-side count follows the scaled delta. At half speed the simulation reaches 15, 30 and
// 45 ms and passes only 32, while the 90 ms of virtual time would have passed 64 as well. With the
// fixed advance, virtual time still gains 5 + 100 + 128 = 233 ms.
TEST_F(AdvanceFrameTest, SimulationAdvancesByDeltaAndVirtualTimeByClampedElapsed)
{
   struct Case
   {
      const char* name;
      F32 scale;
      S32 advance;
      std::vector<U32> frames;
      U32 simMs;
      U32 virtualMs;
      int serverNet;
   };
   const Case cases[] = {
       {"stall", 1.0f, 0, {500}, 128, 128, 1},
       {"half speed", 0.5f, 0, {30, 30, 30}, 45, 90, 1},
       {"fixed advance", 3.0f, 16, {5, 100, 500}, 48, 233, 1},
       {"boundaries", 1.0f, 0, {10, 10, 10, 10, 100, 0, 28}, 168, 168, 3},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      DemoGame::resetTimeState();
      gLog = FrameLog();
      DemoGame::smTimeScale = c.scale;
      DemoGame::smTimeAdvance = c.advance;
      // Both clocks are compared as differences from here, so time left over from earlier cases
      // does not matter.
      const SimTime simStart = Sim::currentTime();
      const U32 virtualStart = Platform::virtualTimeMs();
      for (U32 elapsed : c.frames)
         frame(elapsed);
      EXPECT_EQ(Sim::currentTime() - simStart, c.simMs);
      EXPECT_EQ(Platform::virtualTimeMs() - virtualStart, c.virtualMs);
      // The script variable holds virtual time in seconds, not simulation time; the two differ in
      // the half speed and fixed advance cases.
      EXPECT_FLOAT_EQ(Con::getFloatVariable("Sim::Time"), F32(Platform::virtualTimeMs()) / 1000.0f);
      // Server-side net work once per new 32 ms boundary, client-side and time-outs every frame.
      EXPECT_EQ(gLog.serverNet, c.serverNet);
      EXPECT_EQ(gLog.clientNet, int(c.frames.size()));
      EXPECT_EQ(gLog.timeouts, int(c.frames.size()));
   }
}

// With a skip of 3, a frame is drawn when its count divides by 3; frames 1, 2, 4 and 5 are only
// pre-rendered. A hidden or absent canvas gets neither call, and the count stays at 0.
TEST_F(AdvanceFrameTest, FrameSkipAndHiddenCanvas)
{
   struct Case
   {
      const char* name;
      S32 frameSkip;
      bool canvas;
      bool displayActive;
      int drawn;
      int preRenderOnly;
   };
   const Case cases[] = {
       {"every frame", 0, true, true, 7, 0},
       {"every third", 3, true, true, 3, 4}, // frames 0, 3 and 6 are drawn
       {"minimised", 3, true, false, 0, 0},
       {"no canvas", 0, false, true, 0, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      DemoGame::resetTimeState();
      gLog = FrameLog();
      DemoGame::smFrameSkip = c.frameSkip;
      gCanvasExists = c.canvas;
      TextureManager::setDisplayActive(c.displayActive);
      for (int i = 0; i < 7; i++)
         frame(16);
      EXPECT_EQ(gLog.drawn, c.drawn);
      EXPECT_EQ(gLog.preRenderOnly, c.preRenderOnly);
      // The count advances for every frame handed to the canvas, drawn or not.
      EXPECT_EQ(DemoGame::getFrameCount(), U32(c.drawn + c.preRenderOnly));
   }
}

// Three fixed steps of 16 ms reach 16, 32 and 48, so an event due at 40 fires in the third. While
// it runs, the current time reads 40 and not the 48 at the end of the frame.
TEST_F(AdvanceFrameTest, ScheduledEventsRunWhenTheirFrameComes)
{
   std::vector<SimTime> fired;
   struct Mark : SimEvent
   {
      // A local struct cannot use the automatic variables of the enclosing function, so the vector
      // comes in by pointer and must outlive the event.
      std::vector<SimTime>* out;
      explicit Mark(std::vector<SimTime>* o) : out(o) {}
      void process(SimObject*) override { out->push_back(Sim::currentTime()); }
   };
   DemoGame::smTimeAdvance = 16;
   const SimTime start = Sim::currentTime();
   Sim::queueEvent(Sim::getRootGroup(), new Mark(&fired), start + 40);
   frame(16);
   frame(16);
   EXPECT_TRUE(fired.empty());
   frame(16);
   ASSERT_EQ(fired.size(), 1u);
   EXPECT_EQ(fired[0], start + 40);
}

namespace
{
std::vector<std::string> gScriptCalls;

void recordCall(SimObject*, S32 argc, const char** argv)
{
   std::string call = argv[0];
   for (S32 i = 1; i < argc; i++)
      call += std::string(" ") + argv[i];
   gScriptCalls.push_back(call);
}

class ShellEventTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      Sim::startUp();
      gScriptCalls.clear();
      // The argument counts include the function name: quitGame is called bare, and eval takes
      // exactly one text.
      Con::addCommand(nullptr, "quitGame", recordCall, "", 1, 1);
      Con::addCommand(nullptr, "eval", recordCall, "", 2, 2);
   }
   void TearDown() override
   {
      // The quittable flag is static and outlives the fixture, so a test that ends early must not
      // leave it off.
      DemoGame::setQuittable(true);
      Sim::shutDown();
   }
   DemoGame game;
};
} // namespace

TEST_F(ShellEventTest, QuitRequestWaitsWhileNotQuittable)
{
   DemoGame::setQuittable(false);
   game.processQuitEvent();
   EXPECT_TRUE(game.isRunning());
   EXPECT_TRUE(DemoGame::isQuitRequested());
   EXPECT_TRUE(gScriptCalls.empty());

   game.processQuitEvent();
   EXPECT_TRUE(game.isRunning());

   // Quittable again: the request that was held back stops the game.
   DemoGame::setQuittable(true);
   game.processQuitEvent();
   EXPECT_FALSE(game.isRunning());
   EXPECT_EQ(gScriptCalls, std::vector<std::string>{"quitGame"});
}

TEST_F(ShellEventTest, ConsoleLineRunsAsScriptOnTheNextSimStep)
{
   ConsoleLineEvent line;
   const char text[] = "echo(\"typed\");";
   platformStrcpy(line.data, text);
   // sizeof counts the terminating null: the 14 characters give 15, and the size becomes 19.
   line.size = U16(4 + sizeof(text));
   game.processConsoleEvent(&line);
   EXPECT_TRUE(gScriptCalls.empty());
   // A step of zero time is enough, because the line is queued for the current moment and not for
   // a later one.
   Sim::advanceTimeBy(0);
   EXPECT_EQ(gScriptCalls, std::vector<std::string>{std::string("eval ") + text});
}

namespace
{
InputEvent keyPress(U16 code)
{
   InputEvent event;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.objInst = code;
   event.action = SI_MAKE;
   event.fValue = 1.0f;
   return event;
}

ActionMap* pushMap(const char* name)
{
   ActionMap* map = new ActionMap;
   map->addToSimNamed(name);
   Sim::getActiveActionMapSet()->pushObject(map);
   return map;
}
} // namespace

TEST_F(ShellEventTest, InputGoesToCanvasThenGlobalMapThenPushedMaps)
{
   Con::addCommand(nullptr, "onGlobal", recordCall, "", 2, 2);
   Con::addCommand(nullptr, "onPushed", recordCall, "", 2, 2);
   ActionMap* global = pushMap("GlobalActionMap");
   ActionMap* pushed = pushMap("PushedMap");
   Con::executeMethodArgs(global, 4, "bind", "keyboard", "a", "onGlobal");
   Con::executeMethodArgs(pushed, 4, "bind", "keyboard", "a", "onPushed");
   Con::executeMethodArgs(pushed, 4, "bind", "keyboard", "b", "onPushed");
   Con::executeMethodArgs(pushed, 4, "bind", "keyboard", "c", "onPushed");

   // The canvas takes "c" only.
   GameHooks::canvas().exists = [] { return true; };
   GameHooks::canvas().processInputEvent = [](const InputEvent& event) { return event.objInst == KEY_C; };

   for (U16 key : {U16(KEY_A), U16(KEY_B), U16(KEY_C)})
   {
      // "a" is bound in both maps but reaches only the global one, "b" falls through to the pushed
      // map, and "c" stops at the canvas although the pushed map binds it.
      const InputEvent event = keyPress(key);
      game.processInputEvent(&event);
   }
   GameHooks::canvas() = GameHooks::Canvas();
   // The keys were pressed without a release, and the held inputs are shared by all maps, so they
   // would carry over into the next test.
   ActionMap::clearHeldInputs();
   EXPECT_EQ(gScriptCalls, (std::vector<std::string>{"onGlobal 1", "onPushed 1"}));
}
