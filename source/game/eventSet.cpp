#include "game/eventSet.h"

#include "game/gameFields.h"

#include <string>
#include <vector>

#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"
#include "sim/simSync.h"

IMPLEMENT_CONOBJECT(EventSet);

namespace
{
/// Arguments a trigger passes on, event name included.
constexpr S32 MaxTriggerArgs = 128;

SimObjectRef gAllEventSets;

/// Puts a new set into the level's garbage collector, when there is one, so
/// that ending the level takes it along.
void collectGarbage(SimObject* set)
{
   SimSet* collector = nullptr;
   if (Sim::findObjectAsSet("gameGarbageCollector", collector) && collector)
      collector->addObject(set);
}

EventSet* findEventSet(const char* eventName)
{
   return dynamic_cast<EventSet*>(Sim::lookupObject(StringTable_insert(eventName)));
}

template <class Fn> void forEachWord(const char* list, Fn fn)
{
   // Copies: the callees may reuse the buffer the list or a word sits in.
   const std::string copy = list ? list : "";
   const U32 count = stringWordCount(copy.c_str());
   for (U32 i = 0; i < count; i++)
   {
      const std::string word = stringWordAt(copy.c_str(), S32(i));
      fn(word.c_str());
   }
}

class EventSetHooks : public z2dEventSetHooks
{
 public:
   EventSetHooks() { Z2DGameHooks::setEventSetHooks(this); }
   ~EventSetHooks() override { Z2DGameHooks::setEventSetHooks(nullptr); }
   void subscribeObjectToEvent(SimObject* object, const char* eventName) override
   {
      GameEvents::subscribeObjectToEvent(object, eventName);
   }
};
EventSetHooks gEventSetHooks;
} // namespace

EventSet::EventSet() : mIterationIndex(0), mTriggering(false), mTriggerDepth(0), mTriggerRuns(0) {}

void EventSet::removeObject(SimObject* object)
{
   if (mTriggering)
   {
      const S32 last = getMin(mIterationIndex, S32(objectList.size()) - 1);
      for (S32 i = 0; i <= last; i++)
         if (objectList[U32(i)] == object)
         {
            mIterationIndex--;
            break;
         }
   }
   Parent::removeObject(object);
}

void EventSet::trigger(StringTableEntry eventName, S32 argc, const char** argv)
{
   std::vector<const char*> args;
   if (argc > 2)
   {
      args.assign(argv, argv + getMin(argc, MaxTriggerArgs));
      args[0] = eventName;
   }
   // The set and what its callees delete stay in memory until the walk is over.
   Con::NativeFrameScope frame;
   mTriggerDepth++;
   mTriggerRuns++;
   mTriggering = true;
   mCalled.clear();
   std::vector<const char*> call;
   for (mIterationIndex = 0; !isRemoved(); mIterationIndex++)
   {
      // A subscriber called already sits here when a callee moved it forward,
      // or removed and subscribed it again.
      while (mIterationIndex < S32(size()) && mCalled.contains(at(U32(mIterationIndex))))
         mIterationIndex++;
      if (mIterationIndex >= S32(size()))
      {
         // At the end: a callee may have moved one not called yet before the
         // place the walk had reached.
         S32 missed = 0;
         while (missed < S32(size()) && mCalled.contains(at(U32(missed))))
            missed++;
         if (missed >= S32(size()))
            break;
         mIterationIndex = missed;
      }
      SimObject* member = at(U32(mIterationIndex));
      mCalled.insert(member);
      if (member->isRemoved())
         continue;
      const U32 runs = mTriggerRuns;
      if (!args.empty())
      {
         // The console writes the member's id into the vector it is given.
         call = args;
         Con::execute(member, S32(call.size()), call.data());
      }
      else
         Con::executeMethodArgs(member, 1, eventName);
      // The callee raised the event again: that walk took the set over, and
      // this one ends with it.
      if (mTriggerRuns != runs)
         break;
   }
   mTriggering = --mTriggerDepth > 0;
}

namespace GameEvents
{
SimSet* getAllEventSets()
{
   if (SimSet* set = dynamic_cast<SimSet*>(gAllEventSets.get()))
      return set;
   SimSet* set = new SimSet;
   if (!set->addToSimNamed("allEventSets"))
   {
      delete set;
      return nullptr;
   }
   // In the root group, as a set made by script is, so that ending the
   // object manager removes it (and clears the reference to it).
   Sim::getRootGroup()->addObject(set);
   gAllEventSets = set;
   collectGarbage(set);
   return set;
}

void subscribeObjectToEvent(SimObject* object, const char* eventName)
{
   // A deleted object never joins: the set would keep it past its free.
   if (!object || !eventName || object->isRemoved())
      return;
   StringTableEntry name = StringTable_insert(eventName);
   SimObject* existing = Sim::lookupObject(name);
   EventSet* set = dynamic_cast<EventSet*>(existing);
   if (!existing)
   {
      set = new EventSet;
      if (!set->addToSimNamed(name))
      {
         delete set;
         return;
      }
      Sim::getRootGroup()->addObject(set);
      if (SimSet* all = getAllEventSets())
         all->addObject(set);
      collectGarbage(set);
   }
   if (set)
      set->addObject(object);
}

void subscribeObjectToEvents(SimObject* object, const char* eventNames)
{
   forEachWord(eventNames, [&](const char* name) { subscribeObjectToEvent(object, name); });
}

void unsubscribeObjectFromEvent(SimObject* object, const char* eventName)
{
   if (!object || !eventName)
      return;
   if (EventSet* set = findEventSet(eventName))
      set->removeObject(object);
}

void unsubscribeObjectFromEvents(SimObject* object, const char* eventNames)
{
   forEachWord(eventNames, [&](const char* name) { unsubscribeObjectFromEvent(object, name); });
}

void triggerNamedEvent(const char* eventName, S32 argc, const char** argv)
{
   if (!eventName)
      return;
   StringTableEntry name = StringTable_insert(eventName);
   if (EventSet* set = dynamic_cast<EventSet*>(Sim::lookupObject(name)))
      set->trigger(name, argc, argv);
}

void triggerEvent(const char* eventName) { triggerNamedEvent(eventName, 0, nullptr); }
} // namespace GameEvents

//------------------------------------------------------------------------------
// Script functions

ConsoleFunction(triggerEvent, void, 2, 0, "(eventName, ...) Calls the method of that name on every subscriber.")
{
   // A copy: the callees run script, which reuses the argument buffers.
   std::vector<std::string> copies(argv, argv + argc);
   std::vector<const char*> args;
   for (const std::string& text : copies)
      args.push_back(text.c_str());
   // Entry 0 becomes the event name and entry 1 each subscriber's id.
   GameEvents::triggerNamedEvent(args[1], argc, args.data());
}

namespace
{
/// The subscribe functions' object argument, with their warning when unknown.
SimObject* subscriber(const char* function, const char* text)
{
   SimObject* object = Sim::lookupObject(text);
   if (!object)
      Con::printWarning("called %s on nonexistant object %s", function, text);
   return object;
}
} // namespace

ConsoleFunction(subscribeToEvent, void, 3, 3, "(object, eventName)")
{
   if (SimObject* target = subscriber("subscribeToEvent", argv[1]))
      GameEvents::subscribeObjectToEvent(target, argv[2]);
}

ConsoleFunction(subscribeToEvents, void, 3, 3, "(object, eventNames)")
{
   if (SimObject* target = subscriber("subscribeToEvents", argv[1]))
      GameEvents::subscribeObjectToEvents(target, argv[2]);
}

ConsoleFunction(unSubscribeFromEvent, void, 3, 3, "(object, eventName)")
{
   if (SimObject* target = subscriber("unSubscribeFromEvent", argv[1]))
      GameEvents::unsubscribeObjectFromEvent(target, argv[2]);
}

ConsoleFunction(unSubscribeFromEvents, void, 3, 3, "(object, eventNames)")
{
   if (SimObject* target = subscriber("unSubscribeFromEvents", argv[1]))
      GameEvents::unsubscribeObjectFromEvents(target, argv[2]);
}

ConsoleFunction(emptySubscriber, void, 1, 1, "() Removes every subscriber from every event set.")
{
   SimSet* all = GameEvents::getAllEventSets();
   if (!all)
      return;
   SimLock lock(all->setMutex);
   for (U32 i = 0; i < all->size(); i++)
      if (SimSet* set = dynamic_cast<SimSet*>(all->at(i)))
         while (!set->empty())
            set->removeObject(set->last());
}

ConsoleFunction(echoSubscriptions, void, 1, 3, "([listMembers]) Prints every event set and, asked, its members.")
{
   const bool members = argc > 1 && platformAtob(argv[1]);
   SimSet* all = GameEvents::getAllEventSets();
   if (!all)
      return;
   SimLock lock(all->setMutex);
   for (U32 i = 0; i < all->size(); i++)
   {
      SimSet* set = dynamic_cast<SimSet*>(all->at(i));
      if (!set)
         continue;
      Con::printMessage("#### EventSet %s has %i children: ####", set->getName() ? set->getName() : "",
                        S32(set->size()));
      if (!members)
         continue;
      for (U32 j = 0; j < set->size(); j++)
      {
         SimObject* member = set->at(j);
         const char* ownerText = GameFields::text(member, "owner");
         SimObject* owner = ownerText[0] ? Sim::lookupObject(ownerText) : nullptr;
         if (owner)
         {
            Con::printMessage("behaviorInstance: %s %i %s %s", GameFields::text(member, "template"),
                              S32(owner->getId()), owner->getName() ? owner->getName() : "", owner->getClassName());
         }
         else
            Con::printMessage("%i %s %s", S32(member->getId()), member->getName() ? member->getName() : "",
                              member->getClassName());
      }
   }
}
