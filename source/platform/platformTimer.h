#pragma once
// The platform's clocks: the high-resolution counter and the tick count behind
// the frame timer, and the game's virtual time.
#include "platform/types.h"

/// Where the timers read the time. The system clock is used unless another
/// is installed (tests drive a fake one).
class PlatformClock
{
 public:
   virtual ~PlatformClock() = default;
   /// Counter ticks per second; false when there is no counter.
   virtual bool queryCounterFrequency(S64& frequency) = 0;
   virtual bool readCounter(S64& count) = 0;
   /// Milliseconds of the system tick count.
   virtual U32 tickCount() = 0;

   /// The clock in use.
   static PlatformClock& get();
   /// Installs a clock; null goes back to the system clock. The clock must
   /// outlive its use.
   static void set(PlatformClock* clock);
};

/// Measures whole milliseconds between resets and carries the fraction of a
/// millisecond over into the next interval, so no time is lost.
class PerformanceTimer
{
 public:
   explicit PerformanceTimer(PlatformClock* clock = nullptr);

   /// Whole milliseconds since the last reset.
   U32 elapsedMs();
   /// Starts a new interval at the last reading; the clock is not read again, so
   /// the time between that reading and the reset is not lost.
   void reset();

 private:
   PlatformClock* mClock;
   U32 mStartTick;
   U32 mCurrentTick;
   S64 mStartCount;
   S64 mCurrentCount;
   S64 mFrequency;
   F64 mCarriedFraction;
   F64 mRemainder;
   bool mUsingCounter;
};

namespace Platform
{
/// Milliseconds of game time: advanced only by the time events the game handles.
U32 virtualTimeMs();
void advanceVirtualTime(U32 ms);
} // namespace Platform
