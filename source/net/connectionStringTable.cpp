// Slot maps of tagged strings per connection and the event that announces a
// slot's text to the peer.
#include "net/connectionStringTable.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "net/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(NetStringEvent);

ConnectionStringTable::ConnectionStringTable(NetConnection* owner) : mOwner(owner)
{
   // The two ends are sentinels and hold no slot, so unlink and pushMostRecent need no null
   // checks.
   mHead.nextLink = &mTail;
   mTail.prevLink = &mHead;
   // Slot 0 is the least recently used, so the first tags take 0, 1, 2...
   for (U32 i = 0; i < EntryCount; i++)
   {
      mEntries[i].index = i;
      pushMostRecent(&mEntries[i]);
   }
}

// The entry keeps its old links, so it must be pushed again before the list is walked through it.
void ConnectionStringTable::unlink(Entry* entry)
{
   entry->prevLink->nextLink = entry->nextLink;
   entry->nextLink->prevLink = entry->prevLink;
}

// Inserts just before mTail; the least recently used slot is therefore mHead.nextLink.
void ConnectionStringTable::pushMostRecent(Entry* entry)
{
   entry->prevLink = mTail.prevLink;
   entry->nextLink = &mTail;
   mTail.prevLink->nextLink = entry;
   mTail.prevLink = entry;
}

// Finds the bucket from the entry's current string, so it must run before that string is replaced.
// A slot not used yet has a null string and is in no bucket.
void ConnectionStringTable::unhash(Entry* entry)
{
   if (entry->string.isNull())
      return;
   // Walks the links rather than the entries, so the first of a bucket is removed in the same way
   // as a later one.
   for (Entry** link = &mHash[entry->string.getIndex() % EntryCount]; *link; link = &(*link)->nextHash)
      if (*link == entry)
      {
         *link = entry->nextHash;
         break;
      }
   entry->nextHash = nullptr;
}

// A known string only moves its slot to the most recent end. An unknown one takes over the least
// recently used slot and posts an event with the new text; the slot stays unconfirmed until
// onDelivered reports that event's arrival.
U32 ConnectionStringTable::mapString(const NetStringHandle& string, bool* confirmed)
{
   const U32 bucket = string.getIndex() % EntryCount;
   for (Entry* walk = mHash[bucket]; walk; walk = walk->nextHash)
      if (walk->string == string)
      {
         unlink(walk);
         pushMostRecent(walk);
         if (confirmed)
            *confirmed = walk->receiveConfirmed;
         return walk->index;
      }

   Entry* entry = mHead.nextLink;
   unlink(entry);
   pushMostRecent(entry);
   // Must come before the new string is stored, or the slot would stay chained in its old bucket.
   unhash(entry);
   entry->string = string;
   entry->receiveConfirmed = false;
   entry->nextHash = mHash[bucket];
   mHash[bucket] = entry;
   mOwner->postNetEvent(new NetStringEvent(entry->index, string));
   if (confirmed)
      *confirmed = false;
   return entry->index;
}

void ConnectionStringTable::setRemoteSlot(U32 index, const NetStringHandle& string)
{
   // The remainder keeps an index from the peer within the table.
   mRemote[index % EntryCount] = string;
}

void ConnectionStringTable::confirmSlot(const NetStringHandle& string, U32 index)
{
   Entry& entry = mEntries[index % EntryCount];
   // If slot 3 went from "a" to "b" before the report for "a" came in, the strings differ and "b"
   // stays unconfirmed until its own event arrives.
   if (entry.string == string)
      entry.receiveConfirmed = true;
}

//------------------------------------------------------------------------------

NetStringEvent::NetStringEvent(U32 index, const NetStringHandle& string) : mIndex(index), mString(string)
{
   // Order matters when a slot is reused quickly: the peer must end up with the later text.
   mGuaranteeType = GuaranteedOrdered;
}

void NetStringEvent::pack(NetConnection*, BitStream* stream)
{
   // Five bits cover the 32 slots; unpack reads the same width.
   stream->writeInt(S32(mIndex), ConnectionStringTable::EntryBitSize);
   stream->writeString(mString.getString());
}

void NetStringEvent::unpack(NetConnection*, BitStream* stream)
{
   char text[256];
   mIndex = U32(stream->readInt(ConnectionStringTable::EntryBitSize));
   stream->readString(text);
   // The text becomes a handle of this side's own string table, since only text and slot number
   // are sent.
   mString = NetStringHandle(text);
}

void NetStringEvent::process(NetConnection* connection)
{
   Con::printMessage("Mapping string: %s to index: %d", mString.getString(), S32(mIndex));
   if (ConnectionStringTable* table = connection->getStringTable())
      table->setRemoteSlot(mIndex, mString);
}

// Runs on the sender. A removed connection is left alone, and so is one whose table was switched
// off meanwhile.
void NetStringEvent::onDelivered(NetConnection* connection, bool arrived)
{
   if (!arrived || connection->isRemoved())
      return;
   if (ConnectionStringTable* table = connection->getStringTable())
      table->confirmSlot(mString, mIndex);
}

//------------------------------------------------------------------------------
// The connection's side

void NetConnection::ExtensionDeleter::operator()(ConnectionStringTable* table) const { delete table; }

// Switching on again keeps the present table; switching off drops the mappings of both directions,
// so a later start begins with empty slots.
void NetConnection::setTranslatesStrings(bool translate)
{
   if (translate && !mStringTable)
      mStringTable.reset(new ConnectionStringTable(this));
   else if (!translate)
      mStringTable.reset();
}
