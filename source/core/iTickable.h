#pragma once
// Objects that advance in fixed 16 ms simulation ticks. One pump, run by the
// game once a frame, ticks every registered object up to the first tick
// boundary at or after the frame time, then tells them how far that tick lies
// ahead so they can interpolate back, then passes the raw frame time.
#include "platform/types.h"

class ITickable
{
 public:
   /// Milliseconds per tick.
   static constexpr U32 TickMs = 16;

   ITickable();
   virtual ~ITickable();

   ITickable(const ITickable&) = delete;
   ITickable& operator=(const ITickable&) = delete;

   /// delta is the part of a tick (0 to 15/16) by which the last processed tick
   /// lies ahead of the current time.
   virtual void interpolateTick(F32 delta) = 0;
   /// One 16 ms step.
   virtual void processTick() = 0;
   /// Once per frame with the frame time in seconds.
   virtual void advanceTime(F32 timeDelta) = 0;

   bool isProcessingTicks() const { return mProcessTick; }
   void setProcessTicks(bool tick) { mProcessTick = tick; }

   /// The pump: advances every tickable by timeDelta milliseconds. True when
   /// at least one tick ran.
   static bool advanceTime(U32 timeDelta);

   // Timing values set by script and read by the game code.
   static void setScriptTickDuration(F32 duration);
   static F32 getScriptTickDuration() { return smScriptTickDuration; }
   static F32 getScriptTickRate() { return smScriptTickRate; }
   static void setLastTickTime(F32 time) { smScriptLastTickTime = time; }
   static F32 getLastTickTime() { return smScriptLastTickTime; }
   static void setLastFrameTime(F32 time) { smScriptLastFrameTime = time; }
   static F32 getLastFrameTime() { return smScriptLastFrameTime; }
   /// While set, no ticks and no interpolation run; frame time still accumulates.
   static void setDontTick(bool dontTick) { smDontTick = dontTick; }
   static bool getDontTick() { return smDontTick; }

   /// Tick clock state, for inspection.
   static U32 getLastTickTimeMs() { return smLastTickTime; }
   static U32 getLastTimeMs() { return smLastTime; }
   static U32 getLastDeltaMs() { return smLastDelta; }
   /// Puts the tick clock and the script values back to their start (tests).
   static void resetTiming();

 private:
   bool mProcessTick;

   static U32 smLastTickTime;
   static U32 smLastTime;
   static U32 smLastDelta;
   static bool smDontTick;
   static F32 smScriptTickDuration;
   static F32 smScriptTickRate;
   static F32 smScriptLastTickTime;
   static F32 smScriptLastFrameTime;
};
