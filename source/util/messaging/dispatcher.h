#pragma once
// The process-wide message dispatcher: named queues, each with an ordered
// list of listeners, to which event texts and message objects are sent. A
// message is offered to the listeners one after the other until one of them
// stops it. Queue names are case-sensitive.
#include "core/hashFunctions.h"
#include "core/tVector.h"
#include "platform/types.h"

class Message;
class Mutex;

namespace Dispatcher
{
class IMessageListener
{
 public:
   IMessageListener() = default;
   /// Leaves every queue the listener is still registered with.
   virtual ~IMessageListener();
   IMessageListener(const IMessageListener&) = delete;
   IMessageListener& operator=(const IMessageListener&) = delete;

   /// True lets the dispatch go on to the next listener; false stops it.
   virtual bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) = 0;
   virtual bool onMessageObjectReceived(StringTableEntry queue, Message* message) = 0;
   virtual void onAddToQueue(StringTableEntry queue);
   virtual void onRemoveFromQueue(StringTableEntry queue);

   const Vector<StringTableEntry>& getQueues() const { return mQueues; }
   /// Leaves every queue the listener is still registered with.
   void leaveAllQueues();

 protected:
   /// The queues the listener is registered with, in registration order.
   Vector<StringTableEntry> mQueues;
};

/// A table of 64 buckets, each a chain of nodes with the newest first, keyed
/// by an interned name (the key is the string-table entry itself). It owns
/// its values.
template <class T> class NameTable
{
   struct Node
   {
      T* value;
      StringTableEntry key;
      Node* next;
   };
   enum
   {
      BucketCount = 64
   };
   Node* mBuckets[BucketCount] = {};

   static U32 bucketOf(StringTableEntry key) { return lookup2Hash(&key, U32(sizeof(key)), 0) % BucketCount; }

 public:
   NameTable() = default;
   ~NameTable() { clear(); }
   NameTable(const NameTable&) = delete;
   NameTable& operator=(const NameTable&) = delete;

   T* find(StringTableEntry key) const
   {
      for (Node* walk = key ? mBuckets[bucketOf(key)] : nullptr; walk; walk = walk->next)
         if (walk->key == key)
            return walk->value;
      return nullptr;
   }
   /// No duplicate check: callers look first.
   void insert(StringTableEntry key, T* value)
   {
      Node*& head = mBuckets[bucketOf(key)];
      head = new Node{value, key, head};
   }
   /// Unlinks the node and hands its value to the caller; null when absent.
   T* remove(StringTableEntry key)
   {
      for (Node** link = key ? &mBuckets[bucketOf(key)] : nullptr; link && *link; link = &(*link)->next)
      {
         if ((*link)->key != key)
            continue;
         Node* node = *link;
         T* value = node->value;
         *link = node->next;
         delete node;
         return value;
      }
      return nullptr;
   }
   void clear()
   {
      for (Node*& head : mBuckets)
         while (Node* node = head)
         {
            head = node->next;
            delete node->value;
            delete node;
         }
   }
};

// Every operation takes the dispatcher mutex for its whole run. The mutex is
// re-entrant for its owner, so a listener may dispatch, register and
// unregister from within its callback.
bool isQueueRegistered(const char* name);
void registerMessageQueue(const char* name);
void unregisterMessageQueue(const char* name);
/// Registers the queue too when needed; false when the listener is already on it.
bool registerMessageListener(const char* queue, IMessageListener* listener);
void unregisterMessageListener(const char* queue, IMessageListener* listener);
/// False when a listener stopped the message; an unknown queue is reported and gives true.
bool dispatchMessage(const char* queue, const char* event, const char* data);
/// Holds a reference to the message for the dispatch; an unregistered message
/// is registered with a message id first.
bool dispatchMessageObject(const char* queue, Message* message);
Mutex* getDispatcherMutex();
} // namespace Dispatcher
