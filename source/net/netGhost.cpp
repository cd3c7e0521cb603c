// Ghosting: the server end's ghost records and the ghost part of data
// packets, the client end's ghost table, and the ghost-always start-up phase.
#include <algorithm>
#include <cstdio>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "net/netConnection.h"
#include "net/netObject.h"

/// The creation of a ghost-always object, sent in the start-up phase.
class GhostAlwaysObjectEvent : public NetEvent
{
 public:
   typedef NetEvent Parent;

   // The object is held by id and not by pointer, because it can be deleted while the event waits
   // to be packed. pack looks it up again and sends a false flag if it has gone.
   SimObjectId objectId = 0;
   U32 ghostIndex = 0;
   // Filled by unpack on the receiving end and owned by the event until process hands it on. On
   // the sending end it stays null, so the destructor has nothing to delete there.
   NetObject* object = nullptr;

   GhostAlwaysObjectEvent() = default;
   GhostAlwaysObjectEvent(NetObject* ghost, U32 index) : objectId(ghost->getId()), ghostIndex(index) {}
   ~GhostAlwaysObjectEvent() override { delete object; }

   void pack(NetConnection* connection, BitStream* stream) override
   {
      stream->writeInt(S32(ghostIndex), NetConnection::GhostIdBitSize);
      NetObject* ghost = dynamic_cast<NetObject*>(Sim::lookupObjectById(objectId));
      if (stream->putFlag(ghost != nullptr))
      {
         stream->writeClassId(U32(ghost->getClassRep()->getClassId(connection->getNetClassGroup())),
                              AbstractClassRep::NetClassTypeObject, connection->getNetClassGroup());
         // Every mask bit is set because the client has no earlier copy that a partial update
         // could build on.
         ghost->writeUpdate(connection, 0xFFFFFFFFu, stream);
      }
   }
   // The ghost is made and filled here but not yet added to the sim; process passes it to the
   // connection for that. A false flag leaves object null, and process then does nothing.
   void unpack(NetConnection* connection, BitStream* stream) override
   {
      ghostIndex = U32(stream->readInt(NetConnection::GhostIdBitSize));
      if (!stream->getFlag())
         return;
      object = connection->createGhostObject(stream);
      if (object)
         object->readUpdate(connection, stream);
   }
   void process(NetConnection* connection) override
   {
      if (!object)
         return;
      Con::executeFunctionArgs(1, "onGhostAlwaysObjectReceived");
      // Dropped with the event when the script took the connection down.
      if (connection->isRemoved())
         return;
      NetObject* ghost = object;
      // Ownership passes to the connection, so the pointer is cleared first; otherwise the event's
      // destructor would delete a ghost that the connection now holds.
      object = nullptr;
      connection->acceptGhostAlwaysObject(ghost, S32(ghostIndex));
   }

   DECLARE_CONOBJECT(GhostAlwaysObjectEvent);
};

IMPLEMENT_CO_NETEVENT_V1(GhostAlwaysObjectEvent);

//------------------------------------------------------------------------------
// Records and regions

void NetConnection::enableGhostSending(bool enable)
{
   // A record stays put in mGhostRefs under its fixed index, while mGhostArray holds pointers
   // sorted into three regions. Slots below mGhostZeroUpdateIndex have update bits waiting, slots
   // from there up to mGhostFreeIndex are in use with nothing to send, and the rest are free.
   // Passing false does nothing, and a second call with true keeps the existing tables.
   if (enable && !mGhostArray)
   {
      mGhostArray = new GhostInfo*[MaxGhostCount];
      mGhostRefs = new GhostInfo[MaxGhostCount];
      mGhostLookupTable = new GhostInfo*[GhostLookupTableSize];
      for (U32 i = 0; i < MaxGhostCount; i++)
      {
         mGhostRefs[i] = GhostInfo{};
         mGhostRefs[i].index = i;
         mGhostRefs[i].arrayIndex = i;
         mGhostArray[i] = &mGhostRefs[i];
      }
      std::fill(mGhostLookupTable, mGhostLookupTable + GhostLookupTableSize, nullptr);
      mGhostZeroUpdateIndex = 0;
      mGhostFreeIndex = 0;
   }
}

void NetConnection::enableGhostReceiving(bool enable)
{
   if (enable && !mLocalGhosts)
   {
      mLocalGhosts = new NetObject*[MaxGhostCount];
      // A null slot means this end holds no ghost of that index, which is how readGhosts tells a
      // creation from an update.
      std::fill(mLocalGhosts, mLocalGhosts + MaxGhostCount, nullptr);
   }
}

// Moving a record between regions swaps it with the record at the boundary.
void NetConnection::swapGhostInto(GhostInfo* info, S32 position)
{
   // Both arrayIndex fields change along with the slots, since a record finds its own slot through
   // that field. Swapping a record with itself leaves everything as it was.
   GhostInfo* other = mGhostArray[position];
   const U32 from = info->arrayIndex;
   mGhostArray[from] = other;
   other->arrayIndex = from;
   mGhostArray[position] = info;
   info->arrayIndex = U32(position);
}

// The record must lie at or above the boundary; it takes the first slot there and the boundary
// moves past it. Setting a non-zero mask is left to the caller.
void NetConnection::moveGhostToNonZero(GhostInfo* info) { swapGhostInto(info, mGhostZeroUpdateIndex++); }

void NetConnection::moveGhostToZero(GhostInfo* info) { swapGhostInto(info, --mGhostZeroUpdateIndex); }

// The record must already be in the zero-mask region. Moved straight from the waiting region, it
// would swap a record with an empty mask in among those with bits to send.
void NetConnection::moveGhostToFree(GhostInfo* info) { swapGhostInto(info, --mGhostFreeIndex); }

void NetConnection::addGhostMask(GhostInfo* info, U32 bits)
{
   // Only the change from an empty to a non-empty mask moves a record, and returning early on no
   // bits keeps empty masks out of the waiting region.
   if (!bits)
      return;
   if (!info->updateMask)
   {
      info->updateMask = bits;
      moveGhostToNonZero(info);
   }
   else
      info->updateMask |= bits;
}

GhostInfo* NetConnection::findGhostInfo(NetObject* object) const
{
   if (!mGhostLookupTable)
      return nullptr;
   // The id is masked into a bucket, so the table size must be a power of two. detachGhostRecord
   // finds the bucket the same way, so an object's id must not change while a record refers to it.
   for (GhostInfo* walk = mGhostLookupTable[object->getId() & (GhostLookupTableSize - 1)]; walk;
        walk = walk->nextLookupInfo)
      if (walk->obj == object)
         return walk;
   return nullptr;
}

void NetConnection::addToScope(NetObject* object)
{
   if (!mScoping || !mGhostArray)
      return;
   if (object->isScopeLocal() && !isLocalConnection())
      return;
   if (GhostInfo* existing = findGhostInfo(object))
   {
      existing->flags |= GhostInfo::InScope;
      return;
   }
   // With every record in use the object is left unghosted and no error is raised; a later call
   // can try again.
   if (mGhostFreeIndex == MaxGhostCount)
      return;

   // Raising mGhostFreeIndex puts the first free record at the end of the zero-mask region. Its
   // mask is then filled, so it must move on to the waiting region at once.
   GhostInfo* info = mGhostArray[mGhostFreeIndex++];
   info->updateMask = 0xFFFFFFFFu;
   moveGhostToNonZero(info);
   info->flags = GhostInfo::NotYetGhosted | GhostInfo::InScope;
   if (object->isGhostAlways())
      info->flags |= GhostInfo::ScopeAlways;
   info->obj = object;
   info->lastUpdateChain = nullptr;
   info->updateSkipCount = 0;
   info->priority = 0;
   info->connection = this;

   // The record goes to the head of the object's own list of records, and below to the head of its
   // hash bucket. detachGhostRecord undoes both links.
   info->prevObjectRef = nullptr;
   info->nextObjectRef = object->mFirstObjectRef;
   if (object->mFirstObjectRef)
      object->mFirstObjectRef->prevObjectRef = info;
   object->mFirstObjectRef = info;

   GhostInfo*& bucket = mGhostLookupTable[object->getId() & (GhostLookupTableSize - 1)];
   info->nextLookupInfo = bucket;
   bucket = info;
}

void NetConnection::pinToConnection(NetObject* object)
{
   addToScope(object);
   // There is no record if addToScope turned the object down, and the pin is then lost without
   // notice.
   if (GhostInfo* info = findGhostInfo(object))
      info->flags |= GhostInfo::ScopeLocalAlways;
}

void NetConnection::unpinFromConnection(NetObject* object)
{
   if (GhostInfo* info = findGhostInfo(object))
      info->flags &= ~U32(GhostInfo::ScopeLocalAlways);
}

// Cuts the record loose from its object but keeps its index taken, so that the index is not reused
// while the client may still hold the old ghost. freeGhostRecord releases it later.
void NetConnection::detachGhostRecord(GhostInfo* info)
{
   info->flags |= GhostInfo::KillGhost;
   // writeGhosts visits only the waiting region, so a record with an empty mask is given a full
   // one to get its delete sent.
   if (!info->updateMask)
   {
      info->updateMask = 0xFFFFFFFFu;
      moveGhostToNonZero(info);
   }
   NetObject* object = info->obj;
   if (!object)
      return;

   if (info->prevObjectRef)
      info->prevObjectRef->nextObjectRef = info->nextObjectRef;
   else
      object->mFirstObjectRef = info->nextObjectRef;
   if (info->nextObjectRef)
      info->nextObjectRef->prevObjectRef = info->prevObjectRef;
   info->prevObjectRef = info->nextObjectRef = nullptr;

   // The bucket is found from the object's id, so this has to happen before obj is cleared.
   for (GhostInfo** walk = &mGhostLookupTable[object->getId() & (GhostLookupTableSize - 1)]; *walk;
        walk = &(*walk)->nextLookupInfo)
      if (*walk == info)
      {
         *walk = info->nextLookupInfo;
         break;
      }
   info->nextLookupInfo = nullptr;
   info->obj = nullptr;
}

void NetConnection::freeGhostRecord(GhostInfo* info)
{
   // The region is judged by position because a record whose delete is in flight can be in either
   // one: a lost older update may have put bits back into its mask. The two moves must run in this
   // order, as moveGhostToFree expects a record from the zero-mask region.
   if (S32(info->arrayIndex) < mGhostZeroUpdateIndex)
   {
      info->updateMask = 0;
      moveGhostToZero(info);
   }
   moveGhostToFree(info);
   info->flags = 0;
   info->lastUpdateChain = nullptr;
}

void NetConnection::clearGhostRecords()
{
   if (!mGhostArray)
      return;
   // Whatever is in flight is taken as arrived and forgotten.
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
   {
      // These refs point at records that are about to be reused. With the list emptied, a later
      // notify for the packet touches none of them.
      while (GhostRef* ref = walk->ghostList)
      {
         walk->ghostList = ref->nextRef;
         delete ref;
      }
   }
   for (S32 i = 0; i < mGhostFreeIndex; i++)
   {
      // Detaching may swap this record with the one at the region boundary, but that one is either
      // this record itself or one the loop has already passed, so none is missed.
      GhostInfo* info = mGhostArray[i];
      if (info->obj)
         detachGhostRecord(info);
      info->flags = 0;
      info->updateMask = 0;
      info->lastUpdateChain = nullptr;
   }
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      mGhostArray[i] = &mGhostRefs[i];
      mGhostRefs[i].arrayIndex = i;
   }
   mGhostZeroUpdateIndex = 0;
   mGhostFreeIndex = 0;
}

//------------------------------------------------------------------------------
// The ghost part of data packets

void NetConnection::writeGhosts(BitStream* stream, PacketNotify* notify)
{
   if (!mGhostArray)
      return;
   if (!stream->putFlag(mGhosting))
      return;

   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
   {
      GhostInfo* info = mGhostArray[i];
      info->updateSkipCount++;
      if (!(info->flags & (GhostInfo::ScopeAlways | GhostInfo::ScopeLocalAlways)))
         info->flags &= ~U32(GhostInfo::InScope);
      if (!(info->flags & GhostInfo::InScope) && info->obj)
         detachGhostRecord(info);
   }

   CameraScopeQuery query = {nullptr, Point3F(0, 0, 0), Point3F(0, 1, 0), 0.785375f, 0.7071f, 0.7071f, 1.0f};
   U32 highestIndex = 0;
   // The walk runs downwards because freeGhostRecord swaps the last waiting record into the freed
   // slot. With four waiting, freeing slot 1 brings in the record from slot 3, which already has
   // its priority.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
   {
      GhostInfo* info = mGhostArray[i];
      highestIndex = getMax(highestIndex, info->index);
      if ((info->flags & GhostInfo::KillGhost) && (info->flags & GhostInfo::NotYetGhosted))
      {
         // Killed before its creation ever went out: nothing to tell the client.
         freeGhostRecord(info);
         continue;
      }
      // A creation or delete still in flight gets 0, since the loop below skips it anyway. A
      // record without an object carries a kill flag, so info->obj is not null in the last branch.
      if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         info->priority = 0;
      else if (info->flags & GhostInfo::KillGhost)
         info->priority = 10000;
      else
         info->priority = info->obj->updatePriority(&query, info->updateMask, S32(info->updateSkipCount));
   }

   std::stable_sort(mGhostArray, mGhostArray + mGhostZeroUpdateIndex,
                    [](const GhostInfo* a, const GhostInfo* b) { return a->priority < b->priority; });
   // The sort moved only the pointers, so each arrayIndex is set again; otherwise the next region
   // move would swap the wrong slots.
   for (S32 i = 0; i < mGhostZeroUpdateIndex; i++)
      mGhostArray[i]->arrayIndex = U32(i);

   // Finds the fewest bits, from 3 to 16, that hold the highest index. For 100 the shifts give 12,
   // 6, 3, 1 and then 0 at 7 bits, so 4 is sent and readGhosts adds the 3 back.
   S32 indexSize = 3;
   while (indexSize < 16 && (highestIndex >> indexSize) != 0)
      indexSize++;
   stream->writeInt(indexSize - 3, 4);

   // The highest priorities sit at the end and go first. Moving a finished record to the zero-mask
   // region swaps in one from higher up that this pass has already handled. Records left over when
   // the stream fills keep their masks and skip counts for a later packet.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0 && !stream->isFull(); i--)
   {
      GhostInfo* info = mGhostArray[i];
      if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         continue;

      stream->putFlag(true);
      stream->writeInt(S32(info->index), indexSize);

      // The ref joins two lists: the packet's, used when its fate is known, and the record's
      // chain, newest first. ghostsDropped depends on that order to tell newer updates from older
      // ones.
      GhostRef* ref = new GhostRef;
      ref->ghost = info;
      ref->nextRef = notify->ghostList;
      notify->ghostList = ref;
      ref->nextUpdateChain = info->lastUpdateChain;
      info->lastUpdateChain = ref;

      if (info->flags & GhostInfo::KillGhost)
      {
         stream->putFlag(true);
         // While KillingGhost is set the record is not written again. Delivery then frees it, and
         // a loss turns the flag back into KillGhost.
         info->flags = (info->flags & ~U32(GhostInfo::KillGhost)) | GhostInfo::KillingGhost;
         ref->ghostInfoFlags = GhostInfo::KillingGhost;
         ref->mask = info->updateMask;
         info->updateMask = 0;
         moveGhostToZero(info);
      }
      else
      {
         stream->putFlag(false);
         ref->ghostInfoFlags = 0;
         if (info->flags & GhostInfo::NotYetGhosted)
         {
            stream->writeClassId(U32(info->obj->getClassRep()->getClassId(mNetClassGroup)),
                                 AbstractClassRep::NetClassTypeObject, mNetClassGroup);
            // Until the creation is known to have arrived the record is skipped, so no update can
            // reach a client that lacks the ghost.
            info->flags = (info->flags & ~U32(GhostInfo::NotYetGhosted)) | GhostInfo::Ghosting;
            ref->ghostInfoFlags = GhostInfo::Ghosting;
         }
         const U32 oldMask = info->updateMask;
         const U32 remaining = info->obj->writeUpdate(this, oldMask, stream);
         // Only the bits that really went out are charged to this packet. With an old mask of 0x7
         // and 0x4 remaining, the ref gets 0x3 and the record stays in the waiting region with
         // 0x4.
         ref->mask = oldMask & ~remaining;
         info->updateMask = remaining;
         if (!remaining)
            moveGhostToZero(info);
      }
      info->updateSkipCount = 0;
   }
   // Ends the loop in readGhosts, which reads one such flag before each record.
   stream->putFlag(false);
}

// Returns an object that is not yet in the sim and belongs to the caller, or null with the
// connection error set. An unknown class id and a class that is not a NetObject both end in null.
NetObject* NetConnection::createGhostObject(BitStream* stream)
{
   // Only a net object class of this connection's group is made.
   const S32 classId = stream->readClassId(AbstractClassRep::NetClassTypeObject, mNetClassGroup);
   AbstractClassRep* rep = findNetClassRep(mNetClassGroup, AbstractClassRep::NetClassTypeObject, classId);
   ConsoleObject* made = rep ? rep->create() : nullptr;
   NetObject* object = dynamic_cast<NetObject*>(made);
   if (!object)
   {
      delete made;
      setConnectionError("Invalid packet.");
   }
   return object;
}

void NetConnection::readGhosts(BitStream* stream)
{
   if (!mLocalGhosts)
      return;
   if (!stream->getFlag())
      return;

   const S32 indexSize = stream->readInt(4) + 3;
   while (stream->getFlag())
   {
      smNetGhostUpdates++;
      const S32 index = stream->readInt(indexSize);
      // The index width comes from the wire: an index past the table is an attack or garbage.
      if (!stream->isValid() || index < 0 || index >= MaxGhostCount)
      {
         setConnectionError("Invalid packet.");
         return;
      }
      if (stream->getFlag())
      {
         // A delete of an empty slot is ignored.
         if (NetObject* ghost = mLocalGhosts[index])
         {
            // The slot is emptied before the deletion, so a forgetLocalGhost call made during it
            // finds no match and does not lower the count a second time.
            mGhostsActive--;
            mLocalGhosts[index] = nullptr;
            ghost->deleteFromSim();
         }
      }
      else if (NetObject* ghost = mLocalGhosts[index])
         ghost->readUpdate(this, stream);
      else
      {
         NetObject* object = createGhostObject(stream);
         if (!object)
            return;
         object->mNetFlags |= NetObject::IsGhost;
         object->mNetIndex = index;
         // The ghost is in the table before its first update is read, so each failure path below
         // has to take it out again and restore the count.
         mLocalGhosts[index] = object;
         mGhostsActive++;
         object->readUpdate(this, stream);
         if (hasError() || !stream->isValid() || !object->addToSim())
         {
            mLocalGhosts[index] = nullptr;
            mGhostsActive--;
            // addToSim may have failed before or after registering the object. One that can be
            // found under its own id is removed through the sim, and one that cannot is simply
            // deleted.
            if (object->getId() && Sim::lookupObjectById(object->getId()) == object)
               object->deleteFromSim();
            else
               delete object;
            if (!hasError())
               setConnectionError("Invalid packet.");
            return;
         }
         if (isLocalConnection() && getRemoteConnection())
            object->mServerObject = getRemoteConnection()->resolveObjectFromGhostIndex(index);
         addObject(object);
      }
      if (hasError())
         return;
      if (!stream->isValid())
      {
         setConnectionError("Invalid packet.");
         return;
      }
   }
}

// Arrival of a creation clears Ghosting, which lets updates flow to the ghost; arrival of a delete
// frees the record and its index for another object.
void NetConnection::ghostsDelivered(PacketNotify* notify)
{
   while (GhostRef* ref = notify->ghostList)
   {
      notify->ghostList = ref->nextRef;
      GhostInfo* info = ref->ghost;
      for (GhostRef** walk = &info->lastUpdateChain; *walk; walk = &(*walk)->nextUpdateChain)
         if (*walk == ref)
         {
            *walk = ref->nextUpdateChain;
            break;
         }
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags &= ~U32(GhostInfo::Ghosting);
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
         freeGhostRecord(info);
      delete ref;
   }
}

void NetConnection::ghostsDropped(PacketNotify* notify)
{
   while (GhostRef* ref = notify->ghostList)
   {
      notify->ghostList = ref->nextRef;
      GhostInfo* info = ref->ghost;
      // Bits that a newer update already carries need not go again.
      U32 newerMask = 0;
      for (GhostRef** walk = &info->lastUpdateChain; *walk; walk = &(*walk)->nextUpdateChain)
      {
         if (*walk == ref)
         {
            *walk = ref->nextUpdateChain;
            break;
         }
         newerMask |= (*walk)->mask;
      }
      // The chain runs from newest to oldest, so newerMask holds just what was sent after the lost
      // packet. If 0x7 was lost and a newer update carried 0x2, only 0x5 is queued again. Should
      // the newer one be lost as well, its own ref brings 0x2 back.
      addGhostMask(info, ref->mask & ~newerMask);
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags = (info->flags & ~U32(GhostInfo::Ghosting)) | GhostInfo::NotYetGhosted;
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
         info->flags = (info->flags & ~U32(GhostInfo::KillingGhost)) | GhostInfo::KillGhost;
      delete ref;
   }
}

//------------------------------------------------------------------------------
// Ghosting phases

void NetConnection::activateGhosting()
{
   if (!mGhostArray)
      return;
   if (mGhostFreeIndex)
      clearGhostRecords();
   // A new number makes onConnectionMessage ignore a ReadyForNormalGhosts that answers an earlier
   // round.
   mGhostingSequence++;

   SimSet* ghostAlways = nullptr;
   Sim::findObjectAsSet("GhostAlwaysSet", ghostAlways);
   const U32 count = ghostAlways ? getMin(ghostAlways->size(), U32(MaxGhostCount)) : 0;

   // Ghost-always objects take the indexes at the end of the block.
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      // Rotates the free list so that the block's last indexes are handed out first. With a table
      // of 8 and a count of 3, slots 0, 1 and 2 get records 5, 6 and 7, and slot 3 gets record 0.
      GhostInfo* info = &mGhostRefs[(i + MaxGhostCount - count) % MaxGhostCount];
      mGhostArray[i] = info;
      info->arrayIndex = i;
   }
   mGhostZeroUpdateIndex = 0;
   mGhostFreeIndex = 0;
   // Must come before the loop below, as addToScope does nothing while scoping is off.
   mScoping = true;

   if (ghostAlways)
      for (SimObject* member : *ghostAlways)
         if (NetObject* object = dynamic_cast<NetObject*>(member))
            if (object->isScopeable())
               addToScope(object);

   postConnectionMessage(GhostAlwaysStarting, mGhostingSequence, count);
   // Each event will carry the full state, so the masks are emptied here. Going down from the end,
   // every record is the last waiting one when it is moved, and the region ends up empty. The
   // objects go out between the starting and done messages because the client treats done as the
   // end of its queue.
   for (S32 i = mGhostZeroUpdateIndex - 1; i >= 0; i--)
   {
      GhostInfo* info = mGhostArray[i];
      info->updateMask = 0;
      moveGhostToZero(info);
      info->flags = (info->flags & ~U32(GhostInfo::NotYetGhosted)) | GhostInfo::ScopedGhostAlways;
      postNetEvent(new GhostAlwaysObjectEvent(info->obj, info->index));
   }
   postConnectionMessage(GhostAlwaysDone, mGhostingSequence, 0);
}

void NetConnection::resetGhosting()
{
   if (!mGhostArray)
      return;
   // Both flags go off before the records are cleared, so nothing is scoped or written in between.
   // EndGhosting carries the old sequence number, and raising it afterwards makes late replies to
   // that round stale.
   mGhosting = false;
   mScoping = false;
   postConnectionMessage(EndGhosting, mGhostingSequence, 0);
   mGhostingSequence++;
   clearGhostRecords();
}

S32 NetConnection::ghostIndexOf(NetObject* object)
{
   // An end without ghost records uses the index stored in the object itself. The sending end
   // gives -1 while a creation is unconfirmed or a delete is under way.
   if (!mGhostArray)
      return object->getNetIndex();
   GhostInfo* info = findGhostInfo(object);
   if (!info || (info->flags &
                 (GhostInfo::NotYetGhosted | GhostInfo::Ghosting | GhostInfo::KillGhost | GhostInfo::KillingGhost)))
      return -1;
   return S32(info->index);
}

NetObject* NetConnection::resolveGhost(S32 index)
{
   if (!mLocalGhosts || index < 0 || index >= MaxGhostCount)
      return nullptr;
   return mLocalGhosts[index];
}

NetObject* NetConnection::resolveObjectFromGhostIndex(S32 index)
{
   // Looks in mGhostRefs, where position equals index, and not in mGhostArray, whose order keeps
   // changing. A free or detached record gives null.
   if (!mGhostRefs || index < 0 || index >= MaxGhostCount)
      return nullptr;
   return mGhostRefs[index].obj;
}

void NetConnection::forgetLocalGhost(NetObject* ghost)
{
   const S32 index = ghost->getNetIndex();
   if (mLocalGhosts && index >= 0 && index < MaxGhostCount && mLocalGhosts[index] == ghost)
   {
      mLocalGhosts[index] = nullptr;
      mGhostsActive--;
   }
}

void NetConnection::deleteLocalGhosts()
{
   if (mLocalGhosts)
      for (S32 i = 0; i < MaxGhostCount; i++)
         if (NetObject* ghost = mLocalGhosts[i])
         {
            mLocalGhosts[i] = nullptr;
            ghost->deleteFromSim();
         }
   mGhostsActive = 0;
   // Waiting ghosts have not reached the table, so they are deleted directly. The end marker's
   // ghost is null, and deleting null does nothing.
   for (GhostSave& save : mGhostAlwaysSaveList)
      delete save.ghost;
   mGhostAlwaysSaveList.clear();
}

void NetConnection::acceptGhostAlwaysObject(NetObject* object, S32 index)
{
   if (!mLocalGhosts || index < 0 || index >= MaxGhostCount)
   {
      delete object;
      setConnectionError("Invalid packet.");
      return;
   }
   object->mNetFlags |= NetObject::IsGhost;
   object->mNetIndex = index;
   if (isLocalConnection() && getRemoteConnection())
      object->mServerObject = getRemoteConnection()->resolveObjectFromGhostIndex(index);
   mGhostAlwaysSaveList.push_back({object, index});
   // A size of one means nothing was waiting ahead. Otherwise an earlier object is still held up,
   // and this one is added after it when the queue moves again.
   if (mGhostAlwaysSaveList.size() == 1)
      addWaitingGhostAlwaysObjects(true);
}

// Works through the queue in order. With hadNewFiles true, a failed object may ask for its missing
// files and wait at the front of the queue; with false, failure is final. After each success it is
// true again, so the next object gets its own chance to fetch files.
void NetConnection::addWaitingGhostAlwaysObjects(bool hadNewFiles)
{
   while (!mGhostAlwaysSaveList.empty())
   {
      if (hadNewFiles && ResourceManager)
      {
         // Off clears the list; on starts a fresh one for this object.
         ResourceManager->setMissingFileLogging(false);
         ResourceManager->setMissingFileLogging(true);
      }
      // A copy, because the entry is erased below while its values are still needed.
      GhostSave save = mGhostAlwaysSaveList.front();
      if (!save.ghost)
      {
         mGhostAlwaysSaveList.erase(mGhostAlwaysSaveList.begin());
         // The null marker is reached only after every object queued before it was added. The
         // sequence sent back is the one that came with GhostAlwaysDone.
         postConnectionMessage(ReadyForNormalGhosts, mGhostingSequence, 0);
         if (ResourceManager)
            ResourceManager->setMissingFileLogging(false);
         return;
      }

      smFilesWereDownloaded = hadNewFiles;
      const bool added = save.ghost->addToSim();
      smFilesWereDownloaded = false;
      if (!added)
      {
         if (!hasError())
            setConnectionError("Invalid packet.");
         if (!hadNewFiles)
         {
            // A retry after downloading reports why the object first failed.
            if (mLastGhostAlwaysError[0])
               setConnectionError("%s", mLastGhostAlwaysError);
         }
         else
         {
            // The reason is kept before the error is cleared, since the connection must be free of
            // errors to go on while files are fetched. It is put back if there is nothing to
            // request.
            std::snprintf(mLastGhostAlwaysError, sizeof(mLastGhostAlwaysError), "%s", getLastError());
            clearLastError();
            if (requestMissingFiles())
               return;
            setConnectionError("%s", mLastGhostAlwaysError);
         }
         if (ResourceManager)
            ResourceManager->setMissingFileLogging(false);
         return;
      }
      if (ResourceManager)
         ResourceManager->setMissingFileLogging(false);
      addObject(save.ghost);
      mGhostAlwaysSaveList.erase(mGhostAlwaysSaveList.begin());
      mLocalGhosts[save.index] = save.ghost;
      mGhostsActive++;
      hadNewFiles = true;
   }
}

void NetConnection::onConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   // These messages are meant for the end that holds ghosts, except ReadyForNormalGhosts, which
   // goes to the sending end. The test relies on the order of the message numbers.
   if (message <= FileDownloadSizeMessage && message != ReadyForNormalGhosts && !mLocalGhosts)
   {
      setConnectionError("Invalid packet.");
      return;
   }
   switch (message)
   {
   case GhostAlwaysDone:
      mGhostingSequence = sequence;
      // The null entry marks the end of the start-up objects. If it is alone in the queue they
      // have all been added, and the reply can go out at once.
      mGhostAlwaysSaveList.push_back({nullptr, -1});
      if (mGhostAlwaysSaveList.size() == 1)
         addWaitingGhostAlwaysObjects(true);
      break;
   case ReadyForNormalGhosts:
      if (!mGhostArray || sequence != mGhostingSequence)
         return;
      Con::executeMethodArgs(this, 1, "onGhostAlwaysObjectsReceived");
      if (isRemoved())
         return;
      Con::printMessage("Ghost Always objects received.");
      // Until this is set writeGhosts sends just a false flag, so changes to ghost-always objects
      // gather in their masks meanwhile.
      mGhosting = true;
      for (S32 i = 0; i < mGhostFreeIndex; i++)
         if (mGhostArray[i]->flags & GhostInfo::ScopedGhostAlways)
            mGhostArray[i]->flags &= ~U32(GhostInfo::Ghosting | GhostInfo::ScopedGhostAlways);
      break;
   case EndGhosting:
      deleteLocalGhosts();
      break;
   case GhostAlwaysStarting:
   {
      char count[16];
      platformSprintf(count, sizeof(count), "%u", ghostCount);
      Con::executeFunctionArgs(2, "onGhostAlwaysStarted", count);
      break;
   }
   default:
      break;
   }
}

//------------------------------------------------------------------------------
// Script interface

ConsoleMethod(NetConnection, resolveGhostID, S32, 3, 3, "(ghostIndex) The id of this client's ghost of that index.")
{
   NetObject* ghost = object->resolveGhost(platformAtoi(argv[2]));
   return ghost ? S32(ghost->getId()) : 0;
}

ConsoleMethod(NetConnection, resolveObjectFromGhostIndex, S32, 3, 3,
              "(ghostIndex) The id of the object ghosted under that index.")
{
   NetObject* found = object->resolveObjectFromGhostIndex(platformAtoi(argv[2]));
   return found ? S32(found->getId()) : 0;
}

ConsoleMethod(NetConnection, getGhostID, S32, 3, 3, "(object) The object's ghost index on this connection.")
{
   NetObject* target = dynamic_cast<NetObject*>(Sim::lookupObject(argv[2]));
   if (!target)
   {
      Con::printError("NetConnection::serverToGhostID - could not find specified object");
      return -1;
   }
   // This can also be -1 for an object that was found, if the client has not confirmed its ghost
   // yet.
   return object->ghostIndexOf(target);
}

ConsoleMethod(NetConnection, getGhostsActive, S32, 2, 2, "() How many ghosts this client holds.")
{
   return object->getGhostsActive();
}
