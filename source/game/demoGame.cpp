/*
 * Cuts real time into the amounts the simulation runs on: a frame's milliseconds are clamped and
 * scaled into a delta, server time is counted in fixed steps, and client time drives the tickables
 * and a paced audio callback. The state sits in statics and file globals that resetTimeState
 * restores together, while an installed audio callback survives that reset. The frame-rate
 * averages stand apart and compare the real clock with the virtual one.
 */
#include "game/demoGame.h"

#include "console/console.h"
#include "core/iTickable.h"
#include "platform/platform.h"
#include "platform/platformTimer.h"

F32 DemoGame::smTimeScale = 1.0f;
S32 DemoGame::smTimeAdvance = 0;
S32 DemoGame::smFrameSkip = 0;

namespace
{
struct ServerTime
{
   U32 accumulated = 0;
   U32 lastBoundary = 0;
};
ServerTime gServerTime;

U32 gLastAudioUpdate = 0;
void (*gAudioUpdate)() = nullptr;

// Seconds in double precision: the tick count counts from system start, and
// single precision would blur frame times after a few days of uptime.
struct FrameRateStats
{
   bool started = false;
   F64 realAverage = 0.0;
   F64 virtualAverage = 0.0;
   F64 lastReal = 0.0;
   F64 lastVirtual = 0.0;
   F64 nextPrint = 0.0;
   U32 frames = 0;
};
FrameRateStats gFps;
} // namespace

void DemoGame::setAudioUpdate(void (*update)()) { gAudioUpdate = update; }

void DemoGame::resetTimeState()
{
   smTimeScale = 1.0f;
   smTimeAdvance = 0;
   smFrameSkip = 0;
   gServerTime = ServerTime();
   gLastAudioUpdate = 0;
   gFps = FrameRateStats();
}

U32 DemoGame::frameDelta(U32 elapsedMs)
{
   const U32 elapsed = getMin(elapsedMs, MaxFrameMs);
   if (smTimeAdvance)
      return U32(smTimeAdvance);
   // The scale comes from script: a negative or enormous one must not overflow the cast.
   const F64 scaled = F64(elapsed) * F64(smTimeScale);
   // Written as a negated test so that a NaN product also gives 0 instead of reaching the cast.
   if (!(scaled > 0.0))
      return 0;
   return scaled >= F64(U32_MAX) ? U32_MAX : U32(scaled);
}

bool DemoGame::advanceServerTime(U32 deltaMs)
{
   gServerTime.accumulated += deltaMs;
   // The mask rounds down to a multiple of 32, which works because ServerTickMs is a power of two:
   // 70 becomes 64. A jump over several boundaries, say from 30 to 100, still reports true just
   // once.
   const U32 boundary = gServerTime.accumulated & ~(ServerTickMs - 1);
   if (boundary == gServerTime.lastBoundary)
      return false;
   gServerTime.lastBoundary = boundary;
   return true;
}

bool DemoGame::advanceClientTime(U32 deltaMs)
{
   ITickable::advanceTime(deltaMs);
   const U32 now = PlatformClock::get().tickCount();
   if (now - gLastAudioUpdate >= AudioUpdateMs)
   {
      if (gAudioUpdate)
         gAudioUpdate();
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
   // The first frame has no predecessor, and its difference to 0 would put the whole uptime into
   // the averages.
   if (gFps.frames > 1)
   {
      gFps.realAverage = (real - gFps.lastReal) * 0.07 + gFps.realAverage * 0.93;
      gFps.virtualAverage = (virt - gFps.lastVirtual) * 0.07 + gFps.virtualAverage * 0.93;
   }
   gFps.lastReal = real;
   gFps.lastVirtual = virt;

   // nextPrint already lies 0.25 s ahead, so the script variables change at most about every 0.75
   // s.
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
