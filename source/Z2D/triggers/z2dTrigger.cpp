// The trigger: recording the objects it touches each tick, the comparison
// with the previous tick that produces its script events, its stream block
// and its script methods.
#include "Z2D/triggers/z2dTrigger.h"

#include "Z2D/objects/z2dSceneObjectDatablock.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "Z2D/base/z2dStreamChain.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(z2dTrigger);

z2dStreamBlockTable<z2dTrigger>& z2dTrigger::getStreamTable()
{
   static z2dStreamBlockTable<z2dTrigger> table("z2dTrigger", "2DTR", 3, {{3, 0, nullptr, nullptr}});
   return table;
}

namespace
{
// The three flags are stored as bytes in the order enter, stay, leave. They are read in full
// before the first is applied, so a stream that ends early leaves the trigger's settings alone. A
// non-zero byte counts as on.
bool loadVersion3(z2dTrigger* trigger, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
{
   U8 flags[3] = {};
   for (U8& flag : flags)
      if (!stream.read(&flag))
         return false;
   trigger->setEnterCallback(flags[0] != 0);
   trigger->setStayCallback(flags[1] != 0);
   trigger->setLeaveCallback(flags[2] != 0);
   return true;
}

// Must write in the order loadVersion3 reads. The chain stops at the first write that fails and
// reports it.
bool saveVersion3(z2dTrigger* trigger, Stream& stream, U32, U32)
{
   return stream.write(U8(trigger->getEnterCallback())) && stream.write(U8(trigger->getStayCallback())) &&
          stream.write(U8(trigger->getLeaveCallback()));
}

z2dStreamHandlerRegistration<z2dTrigger> gTriggerVersion3(3, &loadVersion3, &saveVersion3);
} // namespace

z2dTrigger::z2dTrigger()
    : mLastSerialiseKey(Z2DStream::UnwrittenKey), mEnterCallback(true), mStayCallback(false), mLeaveCallback(true),
      mCurrentSet(0)
{
   // The same defaults as in the initialiser list, given to the default datablock as text. The two
   // have to be changed together.
   if (z2dSceneObjectDatablock* block = z2dSceneObjectDatablock::getDefault())
   {
      block->setFieldText(StringTable_insert("EnterCallback"), nullptr, "1");
      block->setFieldText(StringTable_insert("StayCallback"), nullptr, "0");
      block->setFieldText(StringTable_insert("LeaveCallback"), nullptr, "1");
   }
}

// The names here are what scripts and datablocks use, and the constructor sets the same three
// names on the default datablock.
void z2dTrigger::declareFields()
{
   addField("EnterCallback", TypeBool, Offset(mEnterCallback, z2dTrigger));
   addField("StayCallback", TypeBool, Offset(mStayCallback, z2dTrigger));
   addField("LeaveCallback", TypeBool, Offset(mLeaveCallback, z2dTrigger));
   Parent::declareFields();
}

bool z2dTrigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Collisions still reach both objects' onCollision; the response skips them.
   setTrigger(true);
   return true;
}

// Copies the three flags besides what the parent copies. The contact sets and event lists stay
// out, since they describe what touched this trigger and not the copy.
void z2dTrigger::copyStateTo(SimObject* target)
{
   Parent::copyStateTo(target);
   // The target comes in as a plain SimObject, so an object of another class gets the parent's
   // state and nothing more.
   if (z2dTrigger* trigger = dynamic_cast<z2dTrigger*>(target))
   {
      trigger->mEnterCallback = mEnterCallback;
      trigger->mStayCallback = mStayCallback;
      trigger->mLeaveCallback = mLeaveCallback;
   }
}

//------------------------------------------------------------------------------
// The collision set

namespace
{
/// The bucket counts a set grows through.
constexpr U32 BucketPrimes[] = {53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
                                6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
                                786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
                                100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};

// Takes the first prime strictly above the count: 52 gives 53, but 53 gives 97. Beyond the list
// the largest prime is returned.
U32 bucketCountAbove(U32 count)
{
   for (U32 prime : BucketPrimes)
      if (prime > count)
         return prime;
   return BucketPrimes[sizeof(BucketPrimes) / sizeof(BucketPrimes[0]) - 1];
}
} // namespace

// Runs for the first entry and whenever the entries have caught up with the buckets: an empty set
// gets 53 buckets, and the 54th entry takes it to 97. Nodes keep their index in mNodes and only
// the links change. Ids 5 and 58 share bucket 5 of 53 but part into buckets 5 and 58 of 97. Since
// the set's order is the order of the events, a change to this walk changes the order in which
// scripts hear of objects.
void z2dTrigger::ContactSet::rehash()
{
   // Bucket by bucket, each chain from its head, every entry goes to the
   // head of its new bucket.
   std::vector<U32> buckets(bucketCountAbove(mCount + 1), None);
   for (U32 head : mBuckets)
      for (U32 node = head; node != None;)
      {
         // The link is saved first because the next lines overwrite it to hang the node into its
         // new chain.
         const U32 next = mNodes[node].next;
         U32& bucket = buckets[mNodes[node].contact.id % buckets.size()];
         mNodes[node].next = bucket;
         bucket = node;
         node = next;
      }
   mBuckets.swap(buckets);
}

void z2dTrigger::ContactSet::insertUnique(const Contact& contact)
{
   // Comes before the bucket is picked for two reasons: a new set has no buckets, so the modulo
   // would divide by zero, and rehash swaps the bucket vector, which would leave the reference
   // below pointing into the old one.
   if (mCount >= mBuckets.size())
      rehash();
   U32& head = mBuckets[contact.id % mBuckets.size()];
   // A repeated id is dropped and the first contact stays. An object that collides several times
   // in a tick thus leads to one event.
   for (U32 node = head; node != None; node = mNodes[node].next)
      if (mNodes[node].contact.id == contact.id)
         return;
   // The new node links to the old head and then becomes the head itself. The reference stays good
   // over push_back because it points into mBuckets, not mNodes.
   mNodes.push_back(Node{head, contact});
   head = mNodes.size() - 1;
   mCount++;
}

bool z2dTrigger::ContactSet::contains(SimObjectId id) const
{
   // A cleared set has no buckets, and the modulo below must not divide by zero.
   if (mBuckets.empty())
      return false;
   for (U32 node = mBuckets[id % mBuckets.size()]; node != None; node = mNodes[node].next)
      if (mNodes[node].contact.id == id)
         return true;
   return false;
}

void z2dTrigger::ContactSet::clear()
{
   // Dropping the buckets as well lets the next tick start again at 53, so the event order does
   // not depend on how large the set once was.
   mBuckets.clear();
   mNodes.clear();
   mCount = 0;
}

//------------------------------------------------------------------------------
// Collisions and events

void z2dTrigger::onCollision(z2dCollisionStatus* status)
{
   PROFILE_SCOPE(Z2D_z2dTrigger_onCollision);
   if (!status)
      return;
   // The trigger may be on either side of the collision; the side that is not this one is
   // recorded.
   z2dSceneObject* other = status->destinationObject == this ? status->sourceObject : status->destinationObject;
   if (!other || other == this)
      return;
   // Nothing is fired here. The contact waits in the current set until onUpdate compares it with
   // the previous one.
   mSets[mCurrentSet].insertUnique({other->getId(), other});
}

void z2dTrigger::preIntegrate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   Parent::preIntegrate(sceneTime, elapsed, stats);
   if (mEnterCallback || mStayCallback || mLeaveCallback)
   {
      // After the swap at the end of onUpdate this slot holds the contacts from two ticks back.
      // The other slot holds those of the last tick and must survive until the comparison.
      mSets[mCurrentSet].clear();
      mEnterList.clear();
      mStayList.clear();
      mLeaveList.clear();
   }
   else
   {
      // With the three events off both sets are emptied, yet onCollision still records and
      // onUpdate still swaps. If an event is switched on after onUpdate, the contacts of that last
      // tick serve as the previous set, and objects already touching do not count as entering.
      mSets[0].clear();
      mSets[1].clear();
      mCurrentSet = 0;
   }
}

bool z2dTrigger::fire(const char* event, const ContactList& list)
{
   // Watches this trigger across the script calls, since a callback can delete it. Once it is gone
   // no member may be touched.
   const z2dObjectWatch self(this);
   for (const Contact& contact : list)
   {
      char idText[16];
      platformSprintf(idText, sizeof(idText), "%d", S32(contact.id));
      // Scripts get the id as text. The object pointer in the contact is not followed, so an
      // object deleted by an earlier callback does no harm to this loop.
      Con::executeMethodArgs(this, 2, event, idText);
      if (!self.alive())
         return false;
   }
   return true;
}

void z2dTrigger::onUpdate(F32 sceneTime, F32 elapsed, z2dSceneDebugStats* stats)
{
   {
      PROFILE_SCOPE(Z2D_z2dTrigger_checkCollisions);
      // Both are references into mSets, picked before the swap at the end. With objects 1 and 2 in
      // the previous set and 2 and 3 in the current one, 1 leaves, 2 stays and 3 enters.
      const ContactSet& current = mSets[mCurrentSet];
      const ContactSet& previous = mSets[1 - mCurrentSet];
      if (!current.empty())
      {
         previous.forEach(
             [&](const Contact& contact)
             {
                if (current.contains(contact.id))
                {
                   // The inner test has its own braces so that a contact still present is just
                   // skipped when stay events are off, and does not fall through to the leave
                   // list.
                   if (mStayCallback)
                      mStayList.push_back(contact);
                }
                else if (mLeaveCallback)
                   mLeaveList.push_back(contact);
             });
         if (mEnterCallback)
            current.forEach(
                [&](const Contact& contact)
                {
                   if (!previous.contains(contact.id))
                      mEnterList.push_back(contact);
                });
      }
      else if (mLeaveCallback)
         previous.forEach([&](const Contact& contact) { mLeaveList.push_back(contact); });

      // Each list is copied before firing: a callback may change the flags
      // or delete the trigger.
      if (mEnterCallback && !mEnterList.empty())
      {
         PROFILE_SCOPE(Z2D_z2dTrigger_onEnterCallback);
         // A false result means the trigger is gone, so the swap and the parent's update are
         // skipped with it.
         if (!fire("onEnter", ContactList(mEnterList)))
            return;
      }
      // The flag is tested again after the enter events, so an onEnter callback that switches stay
      // events off takes effect in the same tick.
      if (mStayCallback && !mStayList.empty())
      {
         PROFILE_SCOPE(Z2D_z2dTrigger_onStayCallback);
         if (!fire("onStay", ContactList(mStayList)))
            return;
      }
      if (mLeaveCallback && !mLeaveList.empty())
      {
         PROFILE_SCOPE(Z2D_z2dTrigger_onLeaveCallback);
         if (!fire("onLeave", ContactList(mLeaveList)))
            return;
      }
      // This tick's contacts become the previous set. The swap comes after the events and happens
      // even when none were fired.
      mCurrentSet = 1 - mCurrentSet;
   }
   Parent::onUpdate(sceneTime, elapsed, stats);
}

bool z2dTrigger::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<z2dTrigger, Parent>(this, mLastSerialiseKey, stream, writeKey, serialiseId);
}

bool z2dTrigger::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<z2dTrigger, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(z2dTrigger, setEnterCallback, void, 2, 3, "")
{
   // The argument counts of 2 to 3 make the flag optional for scripts; flagArgument is given true
   // as its fallback.
   object->setEnterCallback(Z2DScript::flagArgument(argc, argv, 2, true));
}

ConsoleMethod(z2dTrigger, setStayCallback, void, 2, 3, "")
{
   object->setStayCallback(Z2DScript::flagArgument(argc, argv, 2, true));
}

ConsoleMethod(z2dTrigger, setLeaveCallback, void, 2, 3, "")
{
   object->setLeaveCallback(Z2DScript::flagArgument(argc, argv, 2, true));
}

ConsoleMethod(z2dTrigger, getEnterCallback, bool, 2, 2, "") { return object->getEnterCallback(); }

ConsoleMethod(z2dTrigger, getStayCallback, bool, 2, 2, "") { return object->getStayCallback(); }

ConsoleMethod(z2dTrigger, getLeaveCallback, bool, 2, 2, "") { return object->getLeaveCallback(); }
