#pragma once
// Named game events. Each event name has one EventSet registered under that
// name; its members are the subscribers, called in subscription order when
// the event is raised. Every set also sits in "allEventSets".
#include "sim/simSet.h"

class EventSet : public SimSet
{
 public:
   typedef SimSet Parent;

   /// Calls the method named like the event on every member. argv[0] is the
   /// event name, argv[1] is filled with each member's id, the event's own
   /// arguments follow; argc below 2 calls with no arguments. Each subscriber
   /// of the start that is still subscribed at its turn is called once, in
   /// order; subscribers added meanwhile wait for the next trigger, and a
   /// callee that deletes the set ends the event.
   void trigger(StringTableEntry eventName, S32 argc, const char** argv);

   DECLARE_CONOBJECT(EventSet);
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
