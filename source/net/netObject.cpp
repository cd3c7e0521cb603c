/*
 * Keeps objects with changed state on one static doubly linked list, so a flush visits only those.
 * markDirty links an object and gathers its bits; flushDirtyObjects adds them to each ghost record
 * of the object and unlinks it. A nonzero dirty mask means the object is on the list, and the code
 * here keeps the two in step.
 */
#include "net/netObject.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/bitStream.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(NetObject);

NetObject* NetObject::smDirtyList = nullptr;

NetObject::NetObject() = default;

NetObject::~NetObject() { removeFromDirtyList(); }

// The mask doubles as the membership flag, so a repeated call, as from the destructor after
// onRemove, returns at once.
void NetObject::removeFromDirtyList()
{
   if (!mDirtyMaskBits)
      return;
   if (mPrevDirtyList)
      mPrevDirtyList->mNextDirtyList = mNextDirtyList;
   else
      smDirtyList = mNextDirtyList;
   if (mNextDirtyList)
      mNextDirtyList->mPrevDirtyList = mPrevDirtyList;
   mPrevDirtyList = mNextDirtyList = nullptr;
   mDirtyMaskBits = 0;
}

bool NetObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The flag may have been set before registration, when the object could not join the set yet.
   if (mNetFlags & ScopeAlways)
      setScopeAlways();
   return true;
}

void NetObject::onRemove()
{
   // Every connection that ghosts this object kills its ghost.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->detachGhostRecord(mFirstObjectRef);

   // A ghost deleted on the client leaves its connection's table.
   if (isGhost())
      if (NetConnection* connection = dynamic_cast<NetConnection*>(getGroup()))
         connection->forgetLocalGhost(this);

   removeFromDirtyList();
   Parent::onRemove();
}

// Each skipped update adds 0.1, so 5 skips give 0.5.
F32 NetObject::updatePriority(CameraScopeQuery*, U32, S32 updateSkips) { return F32(updateSkips) * 0.1f; }

U32 NetObject::writeUpdate(NetConnection*, U32, BitStream*) { return 0; }

void NetObject::readUpdate(NetConnection*, BitStream*) {}

void NetObject::markDirty(U32 bits)
{
   // An object linked with an empty mask could not be unlinked again, and the flush would never
   // end.
   if (!bits)
      return;
   if (!mDirtyMaskBits)
   {
      mPrevDirtyList = nullptr;
      mNextDirtyList = smDirtyList;
      if (smDirtyList)
         smDirtyList->mPrevDirtyList = this;
      smDirtyList = this;
   }
   // Marking 0x1 and then 0x4 links the object once and leaves 0x5.
   mDirtyMaskBits |= bits;
}

void NetObject::flushDirtyObjects()
{
   while (NetObject* object = smDirtyList)
   {
      if (!object->isRemoved())
         for (GhostInfo* info = object->mFirstObjectRef; info; info = info->nextObjectRef)
            info->connection->addGhostMask(info, object->mDirtyMaskBits);
      // This clears the mask and moves the head on, so it must come after the bits are handed out.
      object->removeFromDirtyList();
   }
}

void NetObject::setScopeAlways()
{
   if (!(mNetFlags & Ghostable) || (mNetFlags & IsGhost))
      return;
   mNetFlags |= ScopeAlways;

   SimSet* ghostAlways = nullptr;
   // An object not yet found by its id skips the set; the flag stays, so onAdd tries again.
   if (Sim::findObjectAsSet("GhostAlwaysSet", ghostAlways) && getId() && Sim::lookupObjectById(getId()) == this)
      ghostAlways->addObject(this);

   SimGroup* clients = nullptr;
   if (Sim::findObjectAsGroup("ClientGroup", clients))
      for (SimObject* member : *clients)
         if (NetConnection* connection = dynamic_cast<NetConnection*>(member))
            if (connection->isGhostingFrom())
               connection->addToScope(this);
}

//------------------------------------------------------------------------------
// Script interface

ConsoleMethod(NetObject, scopeToClient, void, 3, 3, "(connection) Ghosts the object to that connection.")
{
   // An unknown name and an object of another type both end as null here.
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::lookupObject(argv[2]));
   if (!connection)
   {
      Con::printError("NetObject::scopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   connection->pinToConnection(object);
}

ConsoleMethod(NetObject, clearScopeToClient, void, 3, 3, "(connection) Stops pinning the object to that connection.")
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::lookupObject(argv[2]));
   if (!connection)
   {
      Con::printError("NetObject::clearScopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   connection->unpinFromConnection(object);
}

ConsoleMethod(NetObject, setScopeAlways, void, 2, 2, "() Ghosts the object to every connection.")
{
   object->setScopeAlways();
}

ConsoleMethod(NetObject, getGhostID, S32, 2, 2, "() The object's ghost index.") { return object->getNetIndex(); }
