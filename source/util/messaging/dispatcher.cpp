// The message dispatcher: the queue table, listener registration, delivery,
// and the script functions over them.
#include "util/messaging/dispatcher.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "sim/simBase.h"
#include "sim/simSync.h"
#include "util/messaging/message.h"

namespace
{
struct MessageQueue
{
   StringTableEntry name;
   /// Tells this queue from a later one of the same name.
   U32 serial;
   /// The most recently registered listener first.
   Vector<Dispatcher::IMessageListener*> listeners;
};

struct DispatcherState
{
   Mutex mutex;
   Dispatcher::NameTable<MessageQueue> queues;
   /// Queues being unregistered: out of the table, still telling their
   /// listeners. A listener destroyed meanwhile must leave these too.
   std::vector<MessageQueue*> closing;
   U32 nextSerial = 0;
};

/// Lives as long as the process: listeners may leave their queues from
/// destructors that run late in shut-down.
DispatcherState& state()
{
   static DispatcherState* dispatcher = new DispatcherState;
   return *dispatcher;
}

// The state exists before the program's entry routine runs.
struct DispatcherMaker
{
   DispatcherMaker() { state(); }
} sDispatcherMaker;

/// The interned form of a queue name (case kept); null when no queue can have it.
StringTableEntry existingName(const char* name)
{
   return name && _StringTable ? _StringTable->lookup(name, true) : nullptr;
}

MessageQueue* findQueue(StringTableEntry key) { return state().queues.find(key); }

/// The queue, also while it is being unregistered.
MessageQueue* findAnyQueue(StringTableEntry key)
{
   if (MessageQueue* queue = findQueue(key))
      return queue;
   for (MessageQueue* queue : state().closing)
      if (queue->name == key)
         return queue;
   return nullptr;
}

MessageQueue* createQueue(const char* name)
{
   StringTableEntry key = StringTable_insert(name, true);
   MessageQueue* queue = findQueue(key);
   if (!queue)
   {
      queue = new MessageQueue;
      queue->name = key;
      queue->serial = ++state().nextSerial;
      state().queues.insert(key, queue);
   }
   return queue;
}

/// Listeners run script: each may change the queue, unregister others or
/// drop the queue. A snapshot is walked, and a listener is called only while
/// it is still on the queue; the walk ends with the queue, also when a queue
/// of the same name takes its place.
template <class Deliver> bool deliver(StringTableEntry key, Deliver&& deliverTo)
{
   // What the listeners free stays until the walk is done, so no newcomer
   // takes a gone listener's place in the copy.
   Con::NativeFrameScope frame;
   // A message's registration (its script onAdd) may have dropped the queue.
   MessageQueue* queue = findQueue(key);
   if (!queue)
      return true;
   const U32 serial = queue->serial;
   Vector<Dispatcher::IMessageListener*> snapshot = queue->listeners;
   for (Dispatcher::IMessageListener* listener : snapshot)
   {
      queue = findQueue(key);
      if (!queue || queue->serial != serial)
         return true;
      if (!queue->listeners.contains(listener))
         continue;
      if (!deliverTo(listener))
         return false;
   }
   return true;
}

void reportUnknownQueue(const char* name)
{
   Con::printError("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", name ? name : "");
}
} // namespace

namespace Dispatcher
{
//------------------------------------------------------------------------------
// Listeners

IMessageListener::~IMessageListener() { leaveAllQueues(); }

void IMessageListener::leaveAllQueues()
{
   while (!mQueues.empty())
   {
      StringTableEntry queue = mQueues.first();
      U32 before = mQueues.size();
      unregisterMessageListener(queue, this);
      // The queue may be gone already; the entry leaves the list either way.
      if (mQueues.size() == before)
         mQueues.erase(0U);
   }
}

void IMessageListener::onAddToQueue(StringTableEntry queue) { mQueues.push_back(queue); }

void IMessageListener::onRemoveFromQueue(StringTableEntry queue)
{
   S32 at = mQueues.indexOf(queue);
   if (at >= 0)
      mQueues.erase(U32(at));
}

//------------------------------------------------------------------------------
// Queues

Mutex* getDispatcherMutex() { return &state().mutex; }

bool isQueueRegistered(const char* name)
{
   SimLock lock(&state().mutex);
   return lock.isLocked() && findQueue(existingName(name));
}

void registerMessageQueue(const char* name)
{
   SimLock lock(&state().mutex);
   if (lock.isLocked() && name && _StringTable)
      createQueue(name);
}

void unregisterMessageQueue(const char* name)
{
   DispatcherState& s = state();
   SimLock lock(&s.mutex);
   if (!lock.isLocked())
      return;
   MessageQueue* queue = s.queues.remove(existingName(name));
   if (!queue)
      return;
   s.closing.push_back(queue);
   while (!queue->listeners.empty())
   {
      IMessageListener* listener = queue->listeners.first();
      queue->listeners.erase(0U);
      listener->onRemoveFromQueue(queue->name);
   }
   s.closing.erase(std::find(s.closing.begin(), s.closing.end(), queue));
   delete queue;
}

bool registerMessageListener(const char* queueName, IMessageListener* listener)
{
   SimLock lock(&state().mutex);
   if (!lock.isLocked() || !listener || !queueName || !_StringTable)
      return false;
   MessageQueue* queue = createQueue(queueName);
   if (queue->listeners.contains(listener))
      return false;
   queue->listeners.push_front(listener);
   listener->onAddToQueue(queue->name);
   return true;
}

void unregisterMessageListener(const char* queueName, IMessageListener* listener)
{
   SimLock lock(&state().mutex);
   if (!lock.isLocked())
      return;
   StringTableEntry key = existingName(queueName);
   MessageQueue* queue = findAnyQueue(key);
   if (!queue || !queue->listeners.contains(listener))
      return;
   listener->onRemoveFromQueue(queue->name);
   // The callback may have changed the queue or dropped it.
   if ((queue = findAnyQueue(key)) != nullptr)
   {
      S32 at = queue->listeners.indexOf(listener);
      if (at >= 0)
         queue->listeners.erase(U32(at));
   }
}

//------------------------------------------------------------------------------
// Delivery

bool dispatchMessage(const char* queueName, const char* event, const char* data)
{
   SimLock lock(&state().mutex);
   if (!lock.isLocked())
      return true;
   StringTableEntry key = existingName(queueName);
   if (!findQueue(key))
   {
      reportUnknownQueue(queueName);
      return true;
   }
   if (!event)
      event = "";
   if (!data)
      data = "";
   return deliver(key, [&](IMessageListener* listener) { return listener->onMessageReceived(key, event, data); });
}

bool dispatchMessageObject(const char* queueName, Message* message)
{
   if (!message)
      return true;
   // A listener may free the last reference or delete the message.
   SimObjectPtr<Message> held(message);
   message->addReference();
   bool result = true;
   {
      SimLock lock(&state().mutex);
      StringTableEntry key = existingName(queueName);
      if (!lock.isLocked())
         result = true;
      else if (!findQueue(key))
         reportUnknownQueue(queueName);
      else
      {
         bool registered = message->isProperlyAdded();
         if (!registered)
         {
            S32 id = Message::getNextMessageID();
            if (id == -1)
               Con::printError("dispatchMessageObject: Message was not registered and no more object IDs are "
                               "available for messages");
            else
               registered = message->addToSimWithId(SimObjectId(id));
         }
         if (!registered)
            result = false;
         else
            result = deliver(key,
                             [&](IMessageListener* listener)
                             {
                                Message* current = held.get();
                                return !current || listener->onMessageObjectReceived(key, current);
                             });
      }
   }
   if (Message* current = held.get())
      current->freeReference();
   return result;
}
} // namespace Dispatcher

//------------------------------------------------------------------------------
// Script functions

namespace
{
Dispatcher::IMessageListener* namedListener(const char* text)
{
   return dynamic_cast<Dispatcher::IMessageListener*>(Sim::lookupObject(text));
}
} // namespace

ConsoleFunction(isQueueRegistered, bool, 2, 2, "(queueName) True when the queue exists.")
{
   return Dispatcher::isQueueRegistered(argv[1]);
}

ConsoleFunction(registerMessageQueue, void, 2, 2, "(queueName) Creates a message queue.")
{
   Dispatcher::registerMessageQueue(argv[1]);
}

ConsoleFunction(unregisterMessageQueue, void, 2, 2, "(queueName) Removes a message queue.")
{
   Dispatcher::unregisterMessageQueue(argv[1]);
}

ConsoleFunction(registerMessageListener, bool, 3, 3, "(queueName, listener) Puts a listener on a queue.")
{
   Dispatcher::IMessageListener* listener = namedListener(argv[2]);
   if (!listener)
   {
      Con::printError("registerMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return false;
   }
   return Dispatcher::registerMessageListener(argv[1], listener);
}

ConsoleFunction(unregisterMessageListener, void, 3, 3, "(queueName, listener) Takes a listener off a queue.")
{
   Dispatcher::IMessageListener* listener = namedListener(argv[2]);
   if (!listener)
   {
      Con::printError("unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return;
   }
   Dispatcher::unregisterMessageListener(argv[1], listener);
}

ConsoleFunction(dispatchMessage, bool, 3, 4, "(queueName, event, [data]) Sends an event to a queue.")
{
   return Dispatcher::dispatchMessage(argv[1], argv[2], argc > 3 ? argv[3] : "");
}

ConsoleFunction(dispatchMessageObject, bool, 3, 3, "(queueName, message) Sends a message object to a queue.")
{
   Message* message = dynamic_cast<Message*>(Sim::lookupObject(argv[2]));
   if (!message)
   {
      Con::printError("dispatchMessageObject - Unable to find message object");
      return false;
   }
   return Dispatcher::dispatchMessageObject(argv[1], message);
}
