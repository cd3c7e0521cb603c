/*
 * Supplies a replaceable clock, an interval timer built on it, and a game-time counter that moves
 * only when told to. A timer takes its clock at construction and keeps it, so installing another
 * clock does not change existing timers. elapsedMs takes the reading and reset makes that same
 * reading the start of the next interval, so the two are called in that order.
 */
#include "platform/platformTimer.h"

#include <chrono>
#include <cmath>

#include "platform/platform.h"

namespace
{
/// The system clock: a monotonic counter in nanoseconds, which reads the same
/// on every processor, and the system tick count.
class SystemClock : public PlatformClock
{
 public:
   bool queryCounterFrequency(S64& frequency) override
   {
      frequency = S64(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num);
      return true;
   }
   bool readCounter(S64& count) override
   {
      count = S64(std::chrono::steady_clock::now().time_since_epoch().count());
      return true;
   }
   U32 tickCount() override { return Platform::realTimeMs(); }
};

SystemClock gSystemClock;
PlatformClock* gClock = &gSystemClock;

U32 gVirtualTimeMs = 0;
} // namespace

PlatformClock& PlatformClock::get() { return *gClock; }

void PlatformClock::set(PlatformClock* clock) { gClock = clock ? clock : &gSystemClock; }

PerformanceTimer::PerformanceTimer(PlatformClock* clock)
   : mClock(clock ? clock : &PlatformClock::get()), mStartTick(0), mCurrentTick(0), mStartCount(0), mCurrentCount(0),
     mFrequency(0), mCarriedFraction(0.0), mRemainder(0.0), mUsingCounter(false)
{
   mUsingCounter = mClock->queryCounterFrequency(mFrequency) && mFrequency > 0;
   if (mUsingCounter)
   {
      mUsingCounter = mClock->readCounter(mStartCount);
      mCurrentCount = mStartCount;
   }
   if (!mUsingCounter)
   {
      mStartTick = mClock->tickCount();
      mCurrentTick = mStartTick;
   }
}

U32 PerformanceTimer::elapsedMs()
{
   if (mUsingCounter)
   {
      mClock->readCounter(mCurrentCount);
      // At 1,000,000,000 counts per second, 16,700,000 counts give 16.7: 16 is returned and 0.7
      // goes to mRemainder, which reset turns into the carry added to the next interval.
      F64 exact = F64(mCurrentCount - mStartCount) * 1000.0 / F64(mFrequency) + mCarriedFraction;
      if (exact < 0.0)
         exact = 0.0;
      F64 whole = std::floor(exact);
      mRemainder = exact - whole;
      return U32(whole);
   }
   mCurrentTick = mClock->tickCount();
   // Unsigned subtraction survives one wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives 32.
   return mCurrentTick - mStartTick;
}

void PerformanceTimer::reset()
{
   mStartTick = mCurrentTick;
   mCarriedFraction = mRemainder;
   mStartCount = mCurrentCount;
}

namespace Platform
{
U32 virtualTimeMs() { return gVirtualTimeMs; }
void advanceVirtualTime(U32 ms) { gVirtualTimeMs += ms; }
} // namespace Platform
