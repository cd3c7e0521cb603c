#pragma once
// A connection's map of tagged strings: 32 slots reused least recently used
// first, each telling the peer once which text it stands for, and the peer's
// slots mapped back to local ids.
#include "net/netEvent.h"
#include "net/netStringTable.h"

class NetConnection;

class ConnectionStringTable
{
 public:
   static constexpr U32 EntryCount = 32;
   static constexpr U32 EntryBitSize = 5;

   struct Entry
   {
      NetStringHandle string;
      U32 index = 0;
      bool receiveConfirmed = false;
      Entry* prevLink = nullptr;
      Entry* nextLink = nullptr;
      Entry* nextHash = nullptr;
   };

   explicit ConnectionStringTable(NetConnection* owner);
   ConnectionStringTable(const ConnectionStringTable&) = delete;
   ConnectionStringTable& operator=(const ConnectionStringTable&) = delete;

   /// The slot that stands for the string; a new mapping is announced to the
   /// peer first. confirmed tells whether the peer already acknowledged it.
   U32 mapString(const NetStringHandle& string, bool* confirmed);
   /// The peer's slot now stands for the string.
   void setRemoteSlot(U32 index, const NetStringHandle& string);
   const NetStringHandle& lookupRemote(U32 index) const { return mRemote[index % EntryCount]; }
   /// The peer acknowledged the slot's mapping (ignored when the slot was reused since).
   void confirmSlot(const NetStringHandle& string, U32 index);

 private:
   NetConnection* mOwner;
   Entry mEntries[EntryCount];
   Entry* mHash[EntryCount] = {};
   Entry mHead;
   Entry mTail;
   NetStringHandle mRemote[EntryCount];

   void unlink(Entry* entry);
   void pushMostRecent(Entry* entry);
   void unhash(Entry* entry);
};

/// Tells the peer which text a slot of the sender's map stands for.
class NetStringEvent : public NetEvent
{
 public:
   typedef NetEvent Parent;

   U32 mIndex = 0;
   NetStringHandle mString;

   NetStringEvent() = default;
   NetStringEvent(U32 index, const NetStringHandle& string);
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   void onDelivered(NetConnection* connection, bool arrived) override;

   DECLARE_CONOBJECT(NetStringEvent);
};
