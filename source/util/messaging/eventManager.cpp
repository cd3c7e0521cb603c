// Event managers: events, subscriptions and delivery through the dispatcher.
#include "util/messaging/eventManager.h"

#include <string>

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"

// Keeps named events on one dispatcher queue and calls the subscribed script objects when an event
// is posted. A post goes through the dispatcher to the manager's own listener, which finds the
// event's records in its table and runs the live callbacks until one refuses. Event names are held
// twice, in mEvents and as keys of the listener's table, so registering, unregistering and
// clearing change both together. An event has to be registered before subscribe can succeed.
// Moving away from a queue that is still registered drops the events, so the queue is set first.
IMPLEMENT_CONOBJECT(EventManager);

namespace
{
// Looks the name up without interning it, so asking about an unknown event adds nothing to the
// string table; null means the event cannot be registered.
StringTableEntry existingEventName(const char* event)
{
   return event && _StringTable ? _StringTable->lookup(event) : nullptr;
}

bool isSubscribed(const EventManagerListener::Subscribers& records, SimObject* listener, StringTableEntry callback)
{
   for (const EventSubscriber& record : records)
      if (record.listener.get() == listener && record.callback == callback)
         return true;
   return false;
}
} // namespace

//------------------------------------------------------------------------------
// Delivery

bool EventManagerListener::onMessageReceived(StringTableEntry, const char* event, const char* data)
{
   StringTableEntry key = existingEventName(event);
   Subscribers* records = mSubscribers.find(key);
   if (!records)
      return true;
   // Callbacks run script: they may subscribe, unsubscribe, delete
   // subscribers or the manager itself. Walk a copy, and call a record only
   // while it is still subscribed.
   std::string text = data ? data : "";
   Subscribers snapshot = *records;
   // mSubscribers belongs to the manager, so once a callback has deleted the manager the table
   // must not be touched: this pointer is tested before each new lookup.
   SimObjectPtr<SimObject> managerAlive(mManager);
   for (const EventSubscriber& record : snapshot)
   {
      SimObject* target = record.listener.get();
      if (!target || managerAlive.isNull())
         continue;
      // Looked up afresh on each round, because the previous callback may have unregistered the
      // event and so freed its records.
      records = mSubscribers.find(key);
      if (!records || !isSubscribed(*records, target, record.callback))
         continue;
      const char* result = Con::executeMethodArgs(target, 2, record.callback, text.c_str());
      // An empty result, as from a callback that returns nothing, lets the walk go on; a non-empty
      // one that reads as false, such as 0, stops it, and postEvent then returns false.
      if (*result && !platformAtob(result))
         return false;
   }
   return true;
}

//------------------------------------------------------------------------------
// EventManager

EventManager::EventManager() : mQueue(nullptr), mListener(this) {}

EventManager::~EventManager()
{
   setMessageQueue("");
   // setMessageQueue clears the events only when the old queue is still registered; this call
   // covers a manager without one.
   clearEvents();
}

void EventManager::onRemove()
{
   // Deleted from a callback, its memory outlives its removal: its queue must not.
   setMessageQueue("");
   clearEvents();
   Parent::onRemove();
}

void EventManager::declareFields()
{
   // The manager's only field: the SimObject fields are not declared here.
   addAccessorField("queue", TypeString, Offset(mQueue, EventManager), &EventManager::setQueueField,
                    &ConsoleObject::defaultProtectedGetFn);
}

// Sends a script write to the queue field through setMessageQueue, so that the old queue is left
// and the new one joined.
bool EventManager::setQueueField(void* object, const char* data)
{
   static_cast<EventManager*>(object)->setMessageQueue(data);
   return false;
}

// Setting the name already in use still has an effect: with queue A joined, setting A again drops
// all events, unregisters A and creates it anew.
void EventManager::setMessageQueue(const char* name)
{
   if (mQueue && Dispatcher::isQueueRegistered(mQueue))
   {
      clearEvents();
      Dispatcher::unregisterMessageListener(mQueue, &mListener);
      Dispatcher::unregisterMessageQueue(mQueue);
   }
   if (!name || !*name)
      return;
   Dispatcher::registerMessageQueue(name);
   Dispatcher::registerMessageListener(name, &mListener);
   mQueue = StringTable_insert(name, true);
}

StringTableEntry EventManager::registeredKey(const char* event)
{
   StringTableEntry key = existingEventName(event);
   // The string may have been interned for some other use, so finding it is not enough: it must be
   // in mEvents too.
   return key && mEvents.contains(key) ? key : nullptr;
}

bool EventManager::isRegisteredEvent(const char* event) { return registeredKey(event) != nullptr; }

bool EventManager::registerEvent(const char* event)
{
   if (!event)
      return false;
   if (isRegisteredEvent(event))
   {
      Con::printWarning("EventManager::registerEvent - event %s already registered", event);
      return false;
   }
   StringTableEntry key = StringTable_insert(event);
   mEvents.push_back(key);
   mListener.mSubscribers.insert(key, new EventManagerListener::Subscribers);
   return true;
}

void EventManager::unregisterEvent(const char* event)
{
   StringTableEntry key = registeredKey(event);
   if (!key)
      return;
   mEvents.erase_fast(U32(mEvents.indexOf(key)));
   // The table gives up ownership on remove, so the list is deleted here; a delivery in progress
   // walks its own copy and finds the event gone.
   delete mListener.mSubscribers.remove(key);
}

void EventManager::clearEvents()
{
   for (StringTableEntry key : mEvents)
      delete mListener.mSubscribers.remove(key);
   mEvents.clear();
}

bool EventManager::subscribe(SimObject* listener, const char* event, const char* callback)
{
   StringTableEntry key = registeredKey(event);
   EventManagerListener::Subscribers* records = key ? mListener.mSubscribers.find(key) : nullptr;
   if (!records)
   {
      Con::printWarning("EventManager::subscribe - %s is not a registered event.", event ? event : "");
      return false;
   }
   if (!listener)
      return false;
   StringTableEntry method;
   if (callback && *callback)
      method = StringTable_insert(callback);
   else
   {
      // Without a callback the method is named after the event: Hit gives onHit.
      std::string name = std::string("on") + event;
      method = StringTable_insert(name.c_str());
   }
   // There is no duplicate check: subscribing the same pair twice makes two records, and one post
   // then calls the method twice.
   records->push_back(EventSubscriber{listener, method, key});
   return true;
}

void EventManager::removeSubscriber(SimObject* listener, const char* event)
{
   StringTableEntry key = registeredKey(event);
   EventManagerListener::Subscribers* records = key ? mListener.mSubscribers.find(key) : nullptr;
   if (!records || !listener)
      return;
   // Only the first record found for the listener goes, whatever its callback: a listener with two
   // callbacks on the event has to be removed twice.
   for (size_t i = 0; i < records->size(); i++)
   {
      if ((*records)[i].listener.get() != listener)
         continue;
      (*records)[i] = records->back();
      records->pop_back();
      return;
   }
}

// The event is not checked here: an unregistered one still reaches the queue, where the manager's
// listener finds no records and returns true.
bool EventManager::postEvent(const char* event, const char* data)
{
   return Dispatcher::dispatchMessage(mQueue, event, data ? data : "");
}

void EventManager::dumpEvents()
{
   Con::printMessage("%s Events", mQueue ? mQueue : "");
   for (StringTableEntry event : mEvents)
      Con::printMessage("   %s", event);
}

void EventManager::dumpSubscribers()
{
   Con::printMessage("%s Events", mQueue ? mQueue : "");
   // A dump runs no script, but take the list as it is now all the same.
   Vector<StringTableEntry> events = mEvents;
   for (StringTableEntry event : events)
      dumpSubscriber(event);
}

void EventManager::dumpSubscriber(const char* event)
{
   StringTableEntry key = registeredKey(event);
   EventManagerListener::Subscribers* records = key ? mListener.mSubscribers.find(key) : nullptr;
   if (!records)
   {
      Con::printWarning("EventManager::dumpSubscriber - %s is not a valid event.", event ? event : "");
      return;
   }
   Con::printMessage("%s Subscribers", key);
   for (const EventSubscriber& record : *records)
   {
      SimObject* target = record.listener.get();
      if (!target)
         continue;
      Namespace* ns = target->getNamespace();
      const char* nsName = ns && ns->mName ? ns->mName : "";
      Con::printMessage("   %s -> %s", nsName, record.callback);
   }
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(EventManager, registerEvent, bool, 3, 3, "(event) Registers an event.")
{
   return object->registerEvent(argv[2]);
}

ConsoleMethod(EventManager, unregisterEvent, void, 3, 3, "(event) Unregisters an event and its subscriptions.")
{
   object->unregisterEvent(argv[2]);
}

ConsoleMethod(EventManager, isRegisteredEvent, bool, 3, 3, "(event) True when the event is registered.")
{
   return object->isRegisteredEvent(argv[2]);
}

ConsoleMethod(EventManager, postEvent, bool, 3, 4, "(event, [data]) Posts an event to the subscribers.")
{
   return object->postEvent(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(EventManager, subscribe, bool, 4, 5, "(listener, event, [callback]) Subscribes an object to an event.")
{
   SimObject* listener = Sim::lookupObject(argv[2]);
   if (!listener)
   {
      Con::printWarning("EventManager::subscribe - Invalid listener.");
      return false;
   }
   // A null callback makes subscribe derive the method name from the event.
   return object->subscribe(listener, argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(EventManager, remove, void, 4, 4, "(listener, event) Removes one subscription of the listener.")
{
   if (SimObject* listener = Sim::lookupObject(argv[2]))
      object->removeSubscriber(listener, argv[3]);
}

ConsoleMethod(EventManager, dumpEvents, void, 2, 2, "() Prints the registered events.") { object->dumpEvents(); }

ConsoleMethod(EventManager, dumpSubscribers, void, 2, 3, "([event]) Prints the subscribers of one or every event.")
{
   if (argc > 2)
      object->dumpSubscriber(argv[2]);
   else
      object->dumpSubscribers();
}
