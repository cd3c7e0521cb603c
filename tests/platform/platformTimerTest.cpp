/*
 * Drives PerformanceTimer through a clock whose counter and tick count change only when a test
 * changes them, so intervals can be checked to the exact millisecond. A reading comes from
 * elapsedMs, and reset starts the next interval from it. The test on the real clock checks only
 * bounds.
 */
#include <gtest/gtest.h>

#include "platform/platformTimer.h"

namespace
{
/// A clock that moves only when told: a microsecond counter, or only a tick count.
class FakeClock : public PlatformClock
{
 public:
   bool hasCounter = true;
   S64 counter = 5000000;
   U32 ticks = 700;
   int counterReads = 0;

   bool queryCounterFrequency(S64& frequency) override
   {
      frequency = 1000000;
      return hasCounter;
   }
   bool readCounter(S64& count) override
   {
      counterReads++;
      count = counter;
      return hasCounter;
   }
   U32 tickCount() override { return ticks; }
   void advanceUs(S64 us) { counter += us; }
};
} // namespace

TEST(PerformanceTimer, FractionsCarryIntoTheNextInterval)
{
   FakeClock clock;
   PerformanceTimer timer(&clock);
   std::vector<U32> frames;
   for (int i = 0; i < 3; i++)
   {
      clock.advanceUs(10400);
      frames.push_back(timer.elapsedMs());
      timer.reset();
   }
   // Each interval is 10.4 ms, so remainders of 0.4 and then 0.8 are carried: the third reading
   // sees 11.2 and gives 11.
   EXPECT_EQ(frames, (std::vector<U32>{10, 10, 11}));
}

TEST(PerformanceTimer, ResetKeepsTimeSinceTheLastReading)
{
   FakeClock clock;
   PerformanceTimer timer(&clock);
   clock.advanceUs(4000);
   EXPECT_EQ(timer.elapsedMs(), 4u);
   // Time that passes between the reading and the reset belongs to the next interval.
   clock.advanceUs(3000);
   const int reads = clock.counterReads;
   timer.reset();
   // An unchanged count shows that reset works from the stored reading; a fresh one would lose the
   // 3 ms.
   EXPECT_EQ(clock.counterReads, reads);
   EXPECT_EQ(timer.elapsedMs(), 3u);
}

TEST(PerformanceTimer, WithoutACounterUsesTheTickCount)
{
   FakeClock clock;
   clock.hasCounter = false;
   PerformanceTimer timer(&clock);
   clock.ticks += 17;
   EXPECT_EQ(timer.elapsedMs(), 17u);
   timer.reset();
   clock.ticks += 5;
   EXPECT_EQ(timer.elapsedMs(), 5u);
}

TEST(PerformanceTimer, SystemClockMeasuresRealTime)
{
   PerformanceTimer timer;
   const U32 first = timer.elapsedMs();
   EXPECT_LT(first, 1000u);
   EXPECT_GE(timer.elapsedMs(), first);
}

TEST(PlatformVirtualTime, AdvancesOnlyWhenTold)
{
   // Virtual time is process-wide, so the check is relative to its value here.
   const U32 start = Platform::virtualTimeMs();
   Platform::advanceVirtualTime(128);
   Platform::advanceVirtualTime(0);
   EXPECT_EQ(Platform::virtualTimeMs(), start + 128);
}
