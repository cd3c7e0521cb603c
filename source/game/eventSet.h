#pragma once
// Named game events. Each event name has one EventSet registered under that
// name; its members are the subscribers, called in subscription order when
// the event is raised. Every set also sits in "allEventSets".
#include "sim/simListWalk.h"
#include "sim/simSet.h"

class EventSet : public SimSet
{
 public:
   typedef SimSet Parent;

   EventSet();

   /// A subscriber removed during a trigger at or before the one being
   /// called moves the walk back with the list, so the next one is not missed.
   void removeObject(SimObject* object) override;

   /// Calls the method named like the event on every member. argv[0] is the
   /// event name, argv[1] is filled with each member's id, the event's own
   /// arguments follow; argc below 2 calls with no arguments. The count is
   /// read at every step, so subscribers added during the walk are called too,
   /// after the others. A trigger run from inside one walks the whole set
   /// again, and the outer one ends when that callee returns. No subscriber
   /// is called twice in a trigger, and none is passed over because a callee
   /// reordered the set; a callee that deletes the set ends the event.
   void trigger(StringTableEntry eventName, S32 argc, const char** argv);

   DECLARE_CONOBJECT(EventSet);

 private:
   /// The place in the list of the subscriber being called. One per set:
   /// a trigger from inside another takes it over.
   S32 mIterationIndex;
   bool mTriggering;
   /// How many triggers of this set are running, the nested ones included.
   U32 mTriggerDepth;
   /// Triggers of this set started so far: tells a walk that a callee ran one.
   U32 mTriggerRuns;
   /// The subscribers the current walk has called.
   SimOfferedMembers mCalled;
};

namespace GameEvents
{
/// The set of every event set, made (and registered) on first use.
SimSet* getAllEventSets();
void subscribeObjectToEvent(SimObject* object, const char* eventName);
/// Words of the list separated by space, tab or newline.
void subscribeObjectToEvents(SimObject* object, const char* eventNames);
void unsubscribeObjectFromEvent(SimObject* object, const char* eventName);
void unsubscribeObjectFromEvents(SimObject* object, const char* eventNames);
/// Raises the event; argv as for EventSet::trigger.
void triggerNamedEvent(const char* eventName, S32 argc, const char** argv);
/// Raises an event without arguments.
void triggerEvent(const char* eventName);
} // namespace GameEvents
