#pragma once
// Event managers: named events over one dispatcher queue. Script objects
// subscribe to events with a callback method; a posted event calls the
// subscribers in subscription order until one of them refuses it. Event
// names ignore case throughout.
#include <vector>

#include "sim/simObject.h"
#include "util/messaging/dispatcher.h"

class EventManager;

struct EventSubscriber
{
   /// Cleared when the subscriber is deleted; such a record is passed over.
   SimObjectPtr<SimObject> listener;
   StringTableEntry callback;
   StringTableEntry event;
};

class EventManagerListener : public Dispatcher::IMessageListener
{
 public:
   typedef std::vector<EventSubscriber> Subscribers;

   explicit EventManagerListener(EventManager* manager) : mManager(manager) {}

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }

   /// By event name, interned without regard to case.
   Dispatcher::NameTable<Subscribers> mSubscribers;

 private:
   EventManager* mManager;
};

class EventManager : public SimObject
{
 public:
   typedef SimObject Parent;

   EventManager();
   ~EventManager() override;
   /// A deleted manager leaves its queue and drops its events at once.
   void onRemove() override;

   /// Leaves the old queue (dropping every event and unregistering the queue)
   /// and joins the new one; an empty name only leaves.
   void setMessageQueue(const char* name);
   StringTableEntry getMessageQueue() const { return mQueue; }

   bool isRegisteredEvent(const char* event);
   bool registerEvent(const char* event);
   void unregisterEvent(const char* event);
   void clearEvents();
   bool subscribe(SimObject* listener, const char* event, const char* callback = nullptr);
   /// Takes one subscription of the listener to the event away.
   void removeSubscriber(SimObject* listener, const char* event);
   bool postEvent(const char* event, const char* data);

   void dumpEvents();
   void dumpSubscribers();
   void dumpSubscriber(const char* event);

   static void declareFields();
   DECLARE_CONOBJECT(EventManager);

 private:
   /// The registered event's key, or null.
   StringTableEntry registeredKey(const char* event);
   static bool setQueueField(void* object, const char* data);

   StringTableEntry mQueue;
   Vector<StringTableEntry> mEvents;
   EventManagerListener mListener;
};
