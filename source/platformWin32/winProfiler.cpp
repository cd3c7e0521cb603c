// The profiler's clock: the processor's cycle counter where it has one, else a
// nanosecond clock, so that times still add up on other processors.
#include <chrono>

#include "platform/profiler.h"
#include "platformWin32/winapi/cpu.h"

U64 Profiler::readCycles()
{
   static const bool hasCounter = winapi::hasCycleCounter();
   if (hasCounter)
      return winapi::readCycleCounter();
   return U64(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count());
}
