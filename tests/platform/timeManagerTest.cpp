/*
 * Drives TimeManager through whole loop passes without any real time going by. The fixture puts a
 * hand-moved clock and a fake wait function into the manager's static settings before each test
 * and takes them out afterwards. A pass moves the clock by the work time, lets process() wait and
 * post a time event, then has the game object collect it through processEvents(). Tests compare
 * the waits asked for in gWaits with the elapsed times in game.frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "harness/testEnvironment.h"
#include "platform/gameInterface.h"
#include "platform/platformTimer.h"
#include "platform/timeManager.h"

namespace
{
class FakeClock : public PlatformClock
{
 public:
   // Counts microseconds, to match the frequency of 1000000 reported below; tickCount() divides by
   // 1000 to give milliseconds.
   S64 counter = 0;
   bool queryCounterFrequency(S64& frequency) override
   {
      frequency = 1000000;
      return true;
   }
   bool readCounter(S64& count) override
   {
      count = counter;
      return true;
   }
   U32 tickCount() override { return U32(counter / 1000); }
   void advanceMs(F64 ms) { counter += S64(ms * 1000.0); }
};

FakeClock* gClock = nullptr;
std::vector<U32> gWaits;
/// Milliseconds after which a message "arrives" and ends the wait; 0 for none.
U32 gMessageAfterMs = 0;

void fakeWait(U32 ms)
{
   gWaits.push_back(ms);
   // The clock moves by whichever comes first, the message or the full wait: a wait of 11 with a
   // message after 3 advances it by 3 ms.
   gClock->advanceMs(gMessageAfterMs && gMessageAfterMs < ms ? gMessageAfterMs : ms);
}

class TimeGame : public GameInterface
{
 public:
   std::vector<U32> frames;
   void processTimeEvent(const TimeEvent* e) override { frames.push_back(e->elapsedTime); }
};

class TimeManagerTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      gClock = &clock;
      gWaits.clear();
      gMessageAfterMs = 0;
      TimeManager::setWaitFunction(&fakeWait);
      TimeManager::resetTimer(&clock);
      TimeManager::setBackground(false);
      TimeManager::processInterval = 0;
      TimeManager::backgroundSleepTime = 25;
   }
   void TearDown() override
   {
      TimeManager::setWaitFunction(nullptr);
      // The clock is a member of the fixture and dies with it, so the static timer must not go on
      // reading it.
      TimeManager::resetTimer();
      TimeManager::processInterval = 0;
      TimeManager::backgroundSleepTime = 25;
      TimeManager::setBackground(false);
   }

   /// One loop pass whose own work took workMs.
   void pass(F64 workMs)
   {
      clock.advanceMs(workMs);
      TimeManager::process();
      game.processEvents();
   }

   FakeClock clock;
   TimeGame game;
};
} // namespace

TEST_F(TimeManagerTest, DefaultsNeverWaitInTheForeground)
{
   EXPECT_EQ(TimeManager::processInterval, 0);
   EXPECT_EQ(TimeManager::backgroundSleepTime, 25);
   for (int i = 0; i < 3; i++)
      pass(10.4);
   EXPECT_TRUE(gWaits.empty());
   // Fractions carry over: the clock stands at 10.4, 20.8 and 31.2 ms, and the third pass has
   // gathered enough to report 11.
   EXPECT_EQ(game.frames, (std::vector<U32>{10, 10, 11}));
}

TEST_F(TimeManagerTest, WaitsOutTheIntervalAndReportsTheWholePass)
{
   TimeManager::processInterval = 16;
   pass(5);
   EXPECT_EQ(gWaits, (std::vector<U32>{11}));
   EXPECT_EQ(game.frames, (std::vector<U32>{16}));

   // A pass longer than the interval does not wait.
   pass(20);
   EXPECT_EQ(gWaits.size(), 1u);
   EXPECT_EQ(game.frames.back(), 20u);
}

TEST_F(TimeManagerTest, AMessageEndsTheWaitEarly)
{
   TimeManager::processInterval = 16;
   gMessageAfterMs = 3;
   pass(5);
   EXPECT_EQ(gWaits, (std::vector<U32>{11}));
   EXPECT_EQ(game.frames, (std::vector<U32>{8}));
}

TEST_F(TimeManagerTest, BackgroundUsesTheBackgroundInterval)
{
   TimeManager::processInterval = 16;
   TimeManager::setBackground(true);
   pass(5);
   EXPECT_EQ(gWaits, (std::vector<U32>{20}));
   EXPECT_EQ(game.frames, (std::vector<U32>{25}));
}

TEST_F(TimeManagerTest, NegativeIntervalNeverWaits)
{
   TimeManager::processInterval = -5;
   pass(2);
   EXPECT_TRUE(gWaits.empty());
   EXPECT_EQ(game.frames, (std::vector<U32>{2}));
}

TEST_F(TimeManagerTest, PlaybackDropsLiveTimeEvents)
{
   const std::string path = plxtest::makeScratchDir("timeManager") + "/empty.jrn";
   ASSERT_TRUE(plxtest::writeFile(path, ""));
   ASSERT_TRUE(Journal::play(path.c_str(), false));
   pass(10);
   Journal::stop();
   EXPECT_TRUE(game.frames.empty());
}
