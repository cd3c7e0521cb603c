#include "Z2D/objects/z2dSceneObjectTimerEvent.h"

#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "sim/simBase.h"

void z2dSceneObjectTimerEvent::process(SimObject* object)
{
   // The next occurrence is queued first, so cancelling the timer from inside
   // "onTimer" cancels that one.
   const U32 sequence = Sim::queueEvent(object, new z2dSceneObjectTimerEvent(mPeriod), Sim::currentTime() + mPeriod);
   if (z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(object))
      sceneObject->setTimerEventId(sequence);
   Con::executeMethodArgs(object, 1, "onTimer");
}
