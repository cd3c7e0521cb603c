#pragma once
// The repeating event behind a scene object's timer: each occurrence queues
// the next one before it calls the object's "onTimer".
#include "sim/simEvents.h"

class z2dSceneObjectTimerEvent : public SimEvent
{
 public:
   /// A period of 0 would queue its next occurrence at the same moment and
   /// keep the event queue busy for ever: it is raised to 1 ms.
   explicit z2dSceneObjectTimerEvent(U32 periodMs) : mPeriod(periodMs ? periodMs : 1) {}

   U32 getPeriod() const { return mPeriod; }

   void process(SimObject* object) override;

 private:
   U32 mPeriod;
};
