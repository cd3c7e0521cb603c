/*
 * Runs the tick clock that the registered tickables share. Construction adds an object to the list
 * and destruction takes it out. advanceTime first runs whole ticks, then interpolation, then the
 * frame step, and only at the end moves smLastTime on.
 */
#include "core/iTickable.h"

#include "console/consoleRegistration.h"
#include "core/tVector.h"
#include "platform/platform.h"

namespace
{
// Every live tickable in construction order. Built on first use and never
// freed, so tickables with static storage can leave it at any time.
Vector<ITickable*>& tickables()
{
   static Vector<ITickable*>* list = new Vector<ITickable*>;
   return *list;
}
} // namespace

U32 ITickable::smLastTickTime = 0;
U32 ITickable::smLastTime = 0;
U32 ITickable::smLastDelta = 0;
bool ITickable::smDontTick = false;
F32 ITickable::smScriptTickDuration = 0.0f;
F32 ITickable::smScriptTickRate = 0.0f;
F32 ITickable::smScriptLastTickTime = 0.0f;
F32 ITickable::smScriptLastFrameTime = 0.0f;

ITickable::ITickable() : mProcessTick(true) { tickables().push_back(this); }

ITickable::~ITickable()
{
   Vector<ITickable*>& list = tickables();
   S32 index = list.indexOf(this);
   if (index >= 0)
      list.erase(U32(index));
}

void ITickable::setScriptTickDuration(F32 duration)
{
   smScriptTickDuration = duration;
   smScriptTickRate = 1.0f / duration;
}

void ITickable::resetTiming()
{
   smLastTickTime = smLastTime = smLastDelta = 0;
   smDontTick = false;
   smScriptTickDuration = smScriptTickRate = smScriptLastTickTime = smScriptLastFrameTime = 0.0f;
}

bool ITickable::advanceTime(U32 timeDelta)
{
   Vector<ITickable*>& list = tickables();
   const U32 targetTime = smLastTime + timeDelta;
   bool ticked = false;

   if (!smDontTick)
   {
      // Rounds up to a tick boundary: from 0, a target of 20 gives 32, so two ticks run. Both
      // clocks are multiples of 16, so comparing with != also holds when U32 wraps.
      const U32 targetTick = (targetTime + TickMs - 1) & ~(TickMs - 1);
      // Indexes, not iterators: a tick may destroy tickables.
      while (smLastTickTime != targetTick)
      {
         for (U32 i = 0; i < list.size(); i++)
            if (list[i]->isProcessingTicks())
               list[i]->processTick();
         smLastTickTime += TickMs;
         ticked = true;
      }

      // At 20 the last tick, 32, lies 12 ms ahead and delta is 0.75. The outer mask turns 16 into
      // 0 when the time is on a boundary.
      smLastDelta = (TickMs - (targetTime & (TickMs - 1))) & (TickMs - 1);
      const F32 delta = F32(smLastDelta) / F32(TickMs);
      for (U32 i = 0; i < list.size(); i++)
         if (list[i]->isProcessingTicks())
            list[i]->interpolateTick(delta);
   }

   const F32 seconds = F32(timeDelta) / 1000.0f;
   // This step ignores both smDontTick and isProcessingTicks().
   for (U32 i = 0; i < list.size(); i++)
      list[i]->advanceTime(seconds);

   // The time also moves on while smDontTick is set, so the first call after it clears runs the
   // ticks held back.
   smLastTime = targetTime;
   return ticked;
}

// Of the four values script sets below, the pump reads only smDontTick; it steps by TickMs
// whatever the script duration is.
ConsoleFunction(setScriptTickDuration, void, 2, 2, "(seconds) The duration of one script tick.")
{
   ITickable::setScriptTickDuration(platformAtof(argv[1]));
}

ConsoleFunction(setLastTickTime, void, 2, 2, "(seconds) The game clock's last tick time.")
{
   ITickable::setLastTickTime(platformAtof(argv[1]));
}

ConsoleFunction(setLastFrameTime, void, 2, 2, "(seconds) The game clock's last frame time.")
{
   ITickable::setLastFrameTime(platformAtof(argv[1]));
}

ConsoleFunction(setDontTick, void, 2, 2, "(bool) While set, no tick runs.")
{
   ITickable::setDontTick(platformAtob(argv[1]));
}
