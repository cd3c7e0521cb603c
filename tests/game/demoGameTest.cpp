#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "core/iTickable.h"
#include "core/stringTable.h"
#include "game/demoGame.h"
#include "game/gameHooks.h"
#include "platform/platformTimer.h"

namespace
{
class FakeTicks : public PlatformClock
{
 public:
   U32 ticks = 1000000;
   bool queryCounterFrequency(S64&) override { return false; }
   bool readCounter(S64&) override { return false; }
   U32 tickCount() override { return ticks; }
};

int gAudioUpdates = 0;

class DemoGameTimeTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      // Script variables need the string table.
      if (!_StringTable)
         StringTable::create();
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
      PlatformClock::set(nullptr);
   }
   FakeTicks clock;
};

class CountingTickable : public ITickable
{
 public:
   int ticks = 0;
   void interpolateTick(F32) override {}
   void processTick() override { ticks++; }
   void advanceTime(F32) override {}
};
} // namespace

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
      DemoGame::smTimeScale = c.scale;
      DemoGame::smTimeAdvance = c.advance;
      EXPECT_EQ(DemoGame::frameDelta(c.elapsed), c.delta) << c.elapsed << " x " << c.scale << " advance " << c.advance;
   }
}

TEST_F(DemoGameTimeTest, ServerRunsOncePerNew32MsBoundary)
{
   const U32 deltas[] = {10, 10, 10, 10, 100, 0, 28};
   const bool ticked[] = {false, false, false, true, true, false, true};
   for (U32 i = 0; i < dArrayCount(deltas); i++)
      EXPECT_EQ(DemoGame::advanceServerTime(deltas[i]), ticked[i]) << "frame " << i;
}

TEST_F(DemoGameTimeTest, ClientTicksEveryFrameAndPacesTheAudio)
{
   CountingTickable tickable;
   EXPECT_TRUE(DemoGame::advanceClientTime(32));
   EXPECT_EQ(tickable.ticks, 2);
   EXPECT_EQ(gAudioUpdates, 1);

   // 124 ms later: too early for the audio; 125 ms: its turn.
   clock.ticks += 124;
   EXPECT_TRUE(DemoGame::advanceClientTime(16));
   EXPECT_EQ(gAudioUpdates, 1);
   clock.ticks += 1;
   EXPECT_TRUE(DemoGame::advanceClientTime(16));
   EXPECT_EQ(gAudioUpdates, 2);
   EXPECT_EQ(tickable.ticks, 4);
}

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
         Con::setVariable("fps::real", "unset");
      }
   }
   // The first frame starts the figures at 20 ms; each change comes with the
   // first frame more than 750 ms after the previous one.
   EXPECT_EQ(changes, (std::vector<U32>{780, 1540, 2300}));
   // About 50 real frames per second; virtual time ran at half speed.
   EXPECT_NEAR(realFps, 50.0f, 0.5f);
   EXPECT_NEAR(virtualFps, 100.0f, 1.0f);
}
