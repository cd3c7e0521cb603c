#include "core/iTickable.h"

#include <algorithm>
#include <vector>

namespace
{
// Every live tickable in construction order. Built on first use and never
// freed, so tickables with static storage can leave it at any time.
std::vector<ITickable*>& tickables()
{
   static std::vector<ITickable*>* list = new std::vector<ITickable*>;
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
   std::vector<ITickable*>& list = tickables();
   auto it = std::find(list.begin(), list.end(), this);
   if (it != list.end())
      list.erase(it);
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
   std::vector<ITickable*>& list = tickables();
   const U32 targetTime = smLastTime + timeDelta;
   bool ticked = false;

   if (!smDontTick)
   {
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

      smLastDelta = (TickMs - (targetTime & (TickMs - 1))) & (TickMs - 1);
      const F32 delta = F32(smLastDelta) / F32(TickMs);
      for (U32 i = 0; i < list.size(); i++)
         if (list[i]->isProcessingTicks())
            list[i]->interpolateTick(delta);
   }

   const F32 seconds = F32(timeDelta) / 1000.0f;
   for (U32 i = 0; i < list.size(); i++)
      list[i]->advanceTime(seconds);

   smLastTime = targetTime;
   return ticked;
}
