// Object indexes by id and by name.
#include "sim/simDictionary.h"

#include <atomic>
#include <vector>

#include "platform/platformMutex.h"
#include "sim/simObject.h"
#include "sim/simSync.h"

namespace
{
// Finds objects by interned name or by id in chained hash tables whose links are fields of the
// objects themselves, so the indexes allocate nothing per object and own none of them. Inserting
// pushes to the front of a chain, which is why a look-up meets the newest match first. The bucket
// is worked out again from the name or id on removal, so an object must leave an index before
// either changes. Names hash and compare by address, so only interned pointers match. The name
// table grows with its entries; the id table keeps its size.
U32 nameBucket(StringTableEntry name, U32 bucketCount) { return U32((uintptr_t(name) >> 2) % bucketCount); }
} // namespace

//------------------------------------------------------------------------------

ObjectNameIndex::ObjectNameIndex(bool global)
    : mBuckets(nullptr), mBucketCount(0), mEntryCount(0), mMutex(new Mutex), mGlobal(global)
{
   if (global)
   {
      mBucketCount = InitialBucketCount;
      mBuckets = new SimObject*[mBucketCount]();
   }
}

ObjectNameIndex::~ObjectNameIndex()
{
   delete[] mBuckets;
   delete mMutex;
}

SimObject*& ObjectNameIndex::link(SimObject* object) const
{
   // Two separate link fields let an object be in the global index and in a group's index at once;
   // sharing one would join the two chains.
   return mGlobal ? object->nextInGlobalNames : object->nextInGroupNames;
}

void ObjectNameIndex::insert(SimObject* object)
{
   if (!object->name)
      return;
   SimLock lock(mMutex);
   if (!mBuckets)
   {
      mBucketCount = InitialBucketCount;
      mBuckets = new SimObject*[mBucketCount]();
   }
   U32 bucket = nameBucket(object->name, mBucketCount);
   link(object) = mBuckets[bucket];
   mBuckets[bucket] = object;
   mEntryCount++;
   // Keeps the average chain at one entry or less: the 30th entry in 29 buckets makes the table
   // grow to 59.
   if (mEntryCount > mBucketCount)
      grow();
}

// Takes no lock itself: insert calls it while holding the mutex.
void ObjectNameIndex::grow()
{
   // Collect every object, oldest of each chain last, then push them again so
   // that objects of one name keep their newest-first order.
   std::vector<SimObject*> objects;
   objects.reserve(mEntryCount);
   for (U32 i = 0; i < mBucketCount; i++)
   {
      std::vector<SimObject*> chain;
      for (SimObject* walk = mBuckets[i]; walk; walk = link(walk))
         chain.push_back(walk);
      // A chain read as C, B, A (C newest) is stored as A, B, C, so pushing each to the front
      // below gives C, B, A again.
      objects.insert(objects.end(), chain.rbegin(), chain.rend());
   }
   delete[] mBuckets;
   mBucketCount = mBucketCount * 2 + 1;
   mBuckets = new SimObject*[mBucketCount]();
   // The old chains had to be collected completely first, since this loop overwrites the links
   // they were walked by.
   for (SimObject* object : objects)
   {
      U32 bucket = nameBucket(object->name, mBucketCount);
      link(object) = mBuckets[bucket];
      mBuckets[bucket] = object;
   }
}

SimObject* ObjectNameIndex::find(StringTableEntry name)
{
   if (!name)
      return nullptr;
   SimLock lock(mMutex);
   if (!mBuckets)
      return nullptr;
   for (SimObject* walk = mBuckets[nameBucket(name, mBucketCount)]; walk; walk = link(walk))
      if (walk->name == name)
         return walk;
   return nullptr;
}

void ObjectNameIndex::remove(SimObject* object)
{
   if (!object->name)
      return;
   SimLock lock(mMutex);
   if (!mBuckets)
      return;
   // Points at the pointer that leads to the current object, so the head of a chain and a later
   // member are unlinked the same way. An object that is not found changes nothing.
   SimObject** walk = &mBuckets[nameBucket(object->name, mBucketCount)];
   while (*walk)
   {
      if (*walk == object)
      {
         *walk = link(object);
         link(object) = SimObject::notInIndex();
         mEntryCount--;
         return;
      }
      walk = &link(*walk);
   }
}

//------------------------------------------------------------------------------

ObjectIdIndex::ObjectIdIndex() : mMutex(new Mutex)
{
   // The array has no initial values of its own, and find and remove walk a chain until they meet
   // null.
   for (SimObject*& bucket : mBuckets)
      bucket = nullptr;
}

std::atomic<U32> ObjectIdIndex::sRemovals{0};

ObjectIdIndex::~ObjectIdIndex()
{
   sRemovals.fetch_add(1, std::memory_order_acq_rel);
   delete mMutex;
}

void ObjectIdIndex::insert(SimObject* object)
{
   SimLock lock(mMutex);
   // The low 12 bits of the id pick the bucket: ids 5 and 4101 share bucket 5 and are told apart
   // by the full comparison in find.
   SimObject*& bucket = mBuckets[object->id & BucketMask];
   object->nextInIdIndex = bucket;
   bucket = object;
}

SimObject* ObjectIdIndex::find(U32 id)
{
   SimLock lock(mMutex);
   for (SimObject* walk = mBuckets[id & BucketMask]; walk; walk = walk->nextInIdIndex)
      if (walk->id == id)
         return walk;
   return nullptr;
}

void ObjectIdIndex::remove(SimObject* object)
{
   SimLock lock(mMutex);
   // Counted before the search, so a removal that finds nothing also makes remembered look-ups out
   // of date.
   sRemovals.fetch_add(1, std::memory_order_acq_rel);
   for (SimObject** walk = &mBuckets[object->id & BucketMask]; *walk; walk = &(*walk)->nextInIdIndex)
   {
      if (*walk == object)
      {
         *walk = object->nextInIdIndex;
         object->nextInIdIndex = nullptr;
         return;
      }
   }
}
