#pragma once
// The object manager's indexes: objects by id, and by name (the global index
// and one per group). Each index guards itself with its own mutex.
#include <atomic>

#include "platform/types.h"

class Mutex;
class SimObject;

class ObjectNameIndex
{
 public:
   enum
   {
      InitialBucketCount = 29
   };

   /// The global index chains through nextInGlobalNames and allocates its
   /// buckets at once; a group's chains through nextInGroupNames and allocates
   /// them on its first insert.
   explicit ObjectNameIndex(bool global);
   ~ObjectNameIndex();
   ObjectNameIndex(const ObjectNameIndex&) = delete;
   ObjectNameIndex& operator=(const ObjectNameIndex&) = delete;

   void insert(SimObject* object);
   /// The most recently inserted object of that interned name; null when none.
   SimObject* find(StringTableEntry name);
   void remove(SimObject* object);

   U32 getBucketCount() const { return mBucketCount; }
   U32 getEntryCount() const { return mEntryCount; }

 private:
   SimObject*& link(SimObject* object) const;
   void grow();

   SimObject** mBuckets;
   U32 mBucketCount;
   U32 mEntryCount;
   Mutex* mMutex;
   bool mGlobal;
};

class ObjectIdIndex
{
 public:
   enum
   {
      BucketCount = 4096,
      BucketMask = BucketCount - 1
   };

   ObjectIdIndex();
   ~ObjectIdIndex();
   ObjectIdIndex(const ObjectIdIndex&) = delete;
   ObjectIdIndex& operator=(const ObjectIdIndex&) = delete;

   void insert(SimObject* object);
   SimObject* find(U32 id);
   void remove(SimObject* object);

   /// Counts every removal from any index (and every index that goes), so a
   /// look-up remembered while the count stays the same is still right.
   /// Inline: the interpreter checks it on every object look-up by id.
   static U32 removalCount() { return sRemovals.load(std::memory_order_acquire); }

 private:
   static std::atomic<U32> sRemovals;
   SimObject* mBuckets[BucketCount];
   Mutex* mMutex;
};
