/*
 * Each process() call picks one of two intervals by the background flag, hands the unused part to
 * a replaceable wait function, and posts the time since the last reset as an event. The timer is
 * built on first use or replaced by resetTimer(), and it restarts on each pass even when there is
 * no game to receive the event.
 */
#include "platform/timeManager.h"

#include <memory>

#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformTimer.h"

namespace
{
void sleepWait(U32 ms) { Platform::sleepMs(ms); }

TimeManager::WaitFunction gWait = &sleepWait;
bool gBackground = false;
std::unique_ptr<PerformanceTimer> gTimer;

PerformanceTimer& timer()
{
   if (!gTimer)
      gTimer = std::make_unique<PerformanceTimer>();
   return *gTimer;
}
} // namespace

namespace TimeManager
{
S32 backgroundSleepTime = 25;
S32 processInterval = 0;

void setBackground(bool background) { gBackground = background; }
bool isBackground() { return gBackground; }

void setWaitFunction(WaitFunction wait) { gWait = wait ? wait : &sleepWait; }

void resetTimer(PlatformClock* clock) { gTimer = std::make_unique<PerformanceTimer>(clock); }

void process()
{
   const S32 interval = gBackground ? backgroundSleepTime : processInterval;
   const U32 elapsed = timer().elapsedMs();
   // The comparison also keeps the unsigned subtraction from wrapping: with an interval of 25, 10
   // ms elapsed waits 15 and 30 ms waits not at all.
   if (interval > 0 && elapsed < U32(interval))
      gWait(U32(interval) - elapsed);

   TimeEvent event;
   // Read again because the wait may end early or run over; the reset must follow the reading or
   // the time would be lost.
   event.elapsedTime = timer().elapsedMs();
   timer().reset();
   if (Game)
      Game->postEvent(event);
}
} // namespace TimeManager
