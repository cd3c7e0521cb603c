/*
 * Moves net events across a connection, each tracked by a NetEventNote that holds one reference to
 * its event. Posting puts a note in the ordered or unordered send queue; writeEvents packs queued
 * events into a packet and moves their notes to that packet's notify record. When the packet's
 * fate is known, eventsDelivered retires the notes, or eventsDropped queues guaranteed ones again
 * and gives up the others. On the receiving end, readEvents runs unordered events as they are
 * read, but holds ordered ones in mWaitSeqEvents until no earlier sequence is outstanding. Ordered
 * events travel with 7 sequence bits, so the sender's window and the receiver's decoding depend on
 * each other.
 */
#include "net/netEvent.h"

#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "net/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(ConnectionMessageEvent);

namespace
{
/// Released notes wait here for reuse; notes are made and dropped per packet.
NetEventNote* gFreeNotes = nullptr;
} // namespace

// Takes a note from the free list, or makes one if the list is empty. Nothing locks that list, so
// alloc and release belong on one thread.
NetEventNote* NetEventNote::alloc()
{
   NetEventNote* note = gFreeNotes;
   if (note)
      gFreeNotes = note->mNextEvent;
   else
      note = new NetEventNote;
   // A reused note still has its old event, sequence and link, so the fields are reset here. A
   // sequence of -1 marks an unordered event, which eventsDelivered relies on.
   note->mEvent = nullptr;
   note->mSeqCount = -1;
   note->mNextEvent = nullptr;
   return note;
}

// Only the note is recycled: the caller must already have dropped its reference to the event. The
// link is overwritten, so a caller walking a list must read mNextEvent before this call.
void NetEventNote::release(NetEventNote* note)
{
   note->mNextEvent = gFreeNotes;
   gFreeNotes = note;
}

// Maps a class id to its class through a table per group and type, so that reading an event needs
// no walk of the class list. An id or group out of range gives null, which readEvents reports as
// an invalid packet.
AbstractClassRep* findNetClassRep(U32 group, U32 type, S32 classId)
{
   if (group >= AbstractClassRep::NetClassGroupsCount || type >= AbstractClassRep::NetClassTypesCount || classId < 0 ||
       U32(classId) >= AbstractClassRep::getClassCount(group, type))
      return nullptr;
   static std::vector<AbstractClassRep*> table[AbstractClassRep::NetClassGroupsCount]
                                              [AbstractClassRep::NetClassTypesCount];
   std::vector<AbstractClassRep*>& reps = table[group][type];
   // The table is filled on first use and again whenever the class count has changed. Ids that no
   // matching class claims stay null.
   if (reps.size() != AbstractClassRep::getClassCount(group, type))
   {
      reps.assign(AbstractClassRep::getClassCount(group, type), nullptr);
      for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
         if (rep->mClassType == S32(type) && (rep->mClassGroupMask & (1u << group)) && rep->getClassId(group) >= 0 &&
             U32(rep->getClassId(group)) < reps.size())
            reps[U32(rep->getClassId(group))] = rep;
   }
   return reps[U32(classId)];
}

//------------------------------------------------------------------------------
// Connection messages

ConnectionMessageEvent::ConnectionMessageEvent(U32 msg, U32 seq, U32 count)
{
   message = msg;
   sequence = seq;
   ghostCount = count;
}

// The field order and bit widths here must match unpack exactly, since the stream carries no field
// markers.
void ConnectionMessageEvent::pack(NetConnection*, BitStream* stream)
{
   stream->write(sequence);
   // Three bits hold 0 to 7, which covers the ConnectionMessage values 0 to 5; a value above 7
   // would not fit.
   stream->writeInt(S32(message), 3);
   // MaxGhostCount is 4096 and 12 bits end at 4095, so a full count needs the 13th bit.
   stream->writeInt(S32(ghostCount), 13);
}

void ConnectionMessageEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->read(&sequence);
   message = U32(stream->readInt(3));
   ghostCount = U32(stream->readInt(13));
}

void ConnectionMessageEvent::process(NetConnection* connection)
{
   connection->onConnectionMessage(message, sequence, ghostCount);
}

void NetConnection::postConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   postNetEvent(new ConnectionMessageEvent(message, sequence, ghostCount));
}

//------------------------------------------------------------------------------
// Queues

bool NetConnection::postNetEvent(NetEvent* event)
{
   // With sending off, the event is refused rather than kept for later, and false tells the caller
   // so.
   if (!mSendingEvents)
   {
      // The caller's reference is dropped with the event.
      event->incRef();
      event->decRef();
      return false;
   }
   NetEventNote* note = NetEventNote::alloc();
   note->mEvent = event;
   event->incRef();
   if (event->mGuaranteeType == NetEvent::GuaranteedOrdered)
   {
      // The number is given at posting and kept through every resend, so the receiver can restore
      // posting order whichever packet brings the event.
      note->mSeqCount = mNextSendEventSeq++;
      if (mSendEventQueueTail)
         mSendEventQueueTail->mNextEvent = note;
      else
         mSendEventQueueHead = note;
      mSendEventQueueTail = note;
   }
   else
   {
      note->mSeqCount = -1;
      if (mUnorderedSendEventQueueTail)
         mUnorderedSendEventQueueTail->mNextEvent = note;
      else
         mUnorderedSendEventQueueHead = note;
      mUnorderedSendEventQueueTail = note;
   }
   return true;
}

// Writes the unordered events, a false flag, the ordered events and a last false flag, with a true
// flag before each event. Room is checked only between events, so what does not go out stays
// queued for a later packet.
void NetConnection::writeEvents(BitStream* stream, PacketNotify* notify)
{
   NetEventNote** tail = &notify->eventList;
   while (*tail)
      tail = &(*tail)->mNextEvent;

   while (mUnorderedSendEventQueueHead && !stream->isFull())
   {
      NetEventNote* note = mUnorderedSendEventQueueHead;
      mUnorderedSendEventQueueHead = note->mNextEvent;
      if (!mUnorderedSendEventQueueHead)
         mUnorderedSendEventQueueTail = nullptr;
      stream->putFlag(true);
      stream->writeClassId(U32(note->mEvent->getClassRep()->getClassId(mNetClassGroup)),
                           AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
      note->mEvent->pack(this, stream);
      note->mNextEvent = nullptr;
      *tail = note;
      tail = &note->mNextEvent;
   }
   stream->putFlag(false);

   // Starting at -2 means no real sequence can follow on, so the first ordered event always
   // carries its 7 bits. Sequences 5, 6 and 9 go out as 5 in full, a single flag for 6, then 9 in
   // full.
   S32 previous = -2;
   // The window keeps outstanding sequences within what 7 bits can tell apart. While
   // mLastAckedEventSeq is still -1, sequences 0 to 125 may go and 126 must wait for an
   // acknowledgement.
   while (mSendEventQueueHead && !stream->isFull() &&
          mSendEventQueueHead->mSeqCount <= mLastAckedEventSeq + MaxOrderedInFlight)
   {
      NetEventNote* note = mSendEventQueueHead;
      mSendEventQueueHead = note->mNextEvent;
      if (!mSendEventQueueHead)
         mSendEventQueueTail = nullptr;
      note->mNextEvent = nullptr;
      *tail = note;
      tail = &note->mNextEvent;

      stream->putFlag(true);
      if (!stream->putFlag(note->mSeqCount == previous + 1))
         stream->writeInt(note->mSeqCount & 0x7F, 7);
      previous = note->mSeqCount;
      stream->writeClassId(U32(note->mEvent->getClassRep()->getClassId(mNetClassGroup)),
                           AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
      note->mEvent->pack(this, stream);
   }
   for (NetEventNote* note = notify->eventList; note; note = note->mNextEvent)
      note->mEvent->onSent(this);
   stream->putFlag(false);
}

// Mirrors the layout of writeEvents. Errors are signalled through the shared error buffer, and
// ordered events queued before an error stay in mWaitSeqEvents.
void NetConnection::readEvents(BitStream* stream)
{
   bool unordered = true;
   S32 previous = -2;
   NetEventNote** insertPoint = &mWaitSeqEvents;
   S32 lastInserted = -1;

   for (;;)
   {
      bool bit = stream->getFlag();
      if (unordered && !bit)
      {
         // This false flag ended the unordered part; the next flag already belongs to the ordered
         // part and says whether it has an event at all.
         unordered = false;
         bit = stream->getFlag();
      }
      if (!unordered && !bit)
         break;
      if (!stream->isValid())
      {
         setConnectionError("Invalid packet.");
         return;
      }

      S32 sequence = -1;
      if (!unordered)
      {
         if (stream->getFlag())
            sequence = (previous + 1) & 0x7F;
         else
            sequence = stream->readInt(7);
         previous = sequence;
      }

      // The class is checked before anything is made: a net event class of
      // this connection's group, allowed to travel in this direction.
      const S32 classId = stream->readClassId(AbstractClassRep::NetClassTypeEvent, mNetClassGroup);
      AbstractClassRep* rep = findNetClassRep(mNetClassGroup, AbstractClassRep::NetClassTypeEvent, classId);
      if (!rep)
      {
         setConnectionError("Invalid packet.");
         return;
      }
      if ((rep->mNetEventDir == NetEvent::DirServerToClient && !isConnectionToServer()) ||
          (rep->mNetEventDir == NetEvent::DirClientToServer && isConnectionToServer()))
      {
         setConnectionError("Invalid Packet.");
         return;
      }
      ConsoleObject* made = rep->create();
      NetEvent* event = dynamic_cast<NetEvent*>(made);
      if (!event)
      {
         // The cast fails for an object that is no NetEvent and for a null one; deleting null does
         // nothing, so both cases share this path.
         delete made;
         setConnectionError("Invalid packet.");
         return;
      }
      // This reference is held through unpack and process. Each early exit must drop it, while an
      // ordered event hands it on to its note.
      event->incRef();
      event->mSourceId = S32(getId());
      event->unpack(this, stream);
      if (hasError())
      {
         event->decRef();
         return;
      }
      if (!stream->isValid())
      {
         event->decRef();
         setConnectionError("Invalid packet.");
         return;
      }

      if (unordered)
      {
         event->process(this);
         event->decRef();
         // The event's script may have taken this connection down: the rest
         // of the packet is not for anyone any more.
         if (hasError() || isRemoved())
            return;
         continue;
      }

      // Extend the 7-bit sequence against the next one expected.
      sequence |= mNextRecvEventSeq & ~0x7F;
      // With 130 expected, the high part is 128: a received 5 becomes 133 and is kept, while a
      // received 1 becomes 129, lies below 130 and so means 257.
      if (sequence < mNextRecvEventSeq)
         sequence += 128;

      // Sequences of one packet rise, so insertion goes on from the last one;
      // a peer that breaks that order starts the search again, and a sequence
      // already waiting is dropped, so the list stays sorted and bounded.
      if (sequence <= lastInserted)
         insertPoint = &mWaitSeqEvents;
      while (*insertPoint && (*insertPoint)->mSeqCount < sequence)
         insertPoint = &(*insertPoint)->mNextEvent;
      if (*insertPoint && (*insertPoint)->mSeqCount == sequence)
      {
         event->decRef();
         continue;
      }
      lastInserted = sequence;
      NetEventNote* note = NetEventNote::alloc();
      note->mEvent = event;
      note->mSeqCount = sequence;
      note->mNextEvent = *insertPoint;
      *insertPoint = note;
      insertPoint = &note->mNextEvent;
   }

   // Runs waiting events until the first gap. If 7 is expected and 7, 8 and 10 wait, then 7 and 8
   // run and 10 stays until 9 has come.
   while (mWaitSeqEvents && mWaitSeqEvents->mSeqCount == mNextRecvEventSeq)
   {
      // The count and the list are advanced before process runs, so a flush of the queues from
      // inside the event cannot release this note a second time.
      mNextRecvEventSeq++;
      NetEventNote* note = mWaitSeqEvents;
      mWaitSeqEvents = note->mNextEvent;
      note->mEvent->process(this);
      note->mEvent->decRef();
      NetEventNote::release(note);
      if (hasError() || isRemoved())
         return;
   }
}

// Unordered events hear of their delivery at once. Ordered ones are sorted into mNotifyEventList
// first, because a resent event can be acknowledged after later ones.
void NetConnection::eventsDelivered(PacketNotify* notify)
{
   NetEventNote* note = notify->eventList;
   notify->eventList = nullptr;
   NetEventNote** insertPoint = &mNotifyEventList;
   while (note)
   {
      NetEventNote* next = note->mNextEvent;
      if (note->mSeqCount == -1)
      {
         note->mEvent->onDelivered(this, true);
         note->mEvent->decRef();
         NetEventNote::release(note);
      }
      else
      {
         while (*insertPoint && (*insertPoint)->mSeqCount < note->mSeqCount)
            insertPoint = &(*insertPoint)->mNextEvent;
         note->mNextEvent = *insertPoint;
         *insertPoint = note;
         insertPoint = &note->mNextEvent;
      }
      note = next;
   }
   // Reports deliveries in sequence and moves the send window on. With 4 the last acknowledged, a
   // delivered 6 waits here until 5 is delivered; then both are reported and the window starts
   // from 6.
   while (mNotifyEventList && mNotifyEventList->mSeqCount == mLastAckedEventSeq + 1)
   {
      mLastAckedEventSeq++;
      NetEventNote* done = mNotifyEventList;
      mNotifyEventList = done->mNextEvent;
      done->mEvent->onDelivered(this, true);
      done->mEvent->decRef();
      NetEventNote::release(done);
   }
}

// Sorts a lost packet's notes by guarantee: the two guaranteed kinds return to their send queues
// with the reference still held, and any other kind ends here.
void NetConnection::eventsDropped(PacketNotify* notify)
{
   NetEventNote* note = notify->eventList;
   notify->eventList = nullptr;
   NetEventNote** insertPoint = &mSendEventQueueHead;
   while (note)
   {
      NetEventNote* next = note->mNextEvent;
      switch (note->mEvent->mGuaranteeType)
      {
      case NetEvent::GuaranteedOrdered:
         // Back into the ordered queue in sequence order, ahead of newer events.
         while (*insertPoint && (*insertPoint)->mSeqCount < note->mSeqCount)
            insertPoint = &(*insertPoint)->mNextEvent;
         note->mNextEvent = *insertPoint;
         // A note placed last must become the tail, or the next posted event would be linked
         // behind the wrong note.
         if (!note->mNextEvent)
            mSendEventQueueTail = note;
         *insertPoint = note;
         insertPoint = &note->mNextEvent;
         break;
      case NetEvent::Guaranteed:
         // Lost events go ahead of those not yet sent. Each is put at the head in turn, so two
         // from one packet come back in reverse order, which unordered events allow.
         note->mNextEvent = mUnorderedSendEventQueueHead;
         mUnorderedSendEventQueueHead = note;
         if (!note->mNextEvent)
            mUnorderedSendEventQueueTail = note;
         break;
      default:
         // False tells the event that it was lost, and it is not sent again.
         note->mEvent->onDelivered(this, false);
         note->mEvent->decRef();
         NetEventNote::release(note);
         break;
      }
      note = next;
   }
}

namespace
{
/// Releases the list's notes and their references to the events; with a
/// connection, each event first hears that it was delivered.
void dropNotes(NetEventNote*& list, NetConnection* deliveredTo)
{
   while (NetEventNote* note = list)
   {
      list = note->mNextEvent;
      if (deliveredTo)
         note->mEvent->onDelivered(deliveredTo, true);
      note->mEvent->decRef();
      NetEventNote::release(note);
   }
}
} // namespace

// Empties the queues and tells outgoing events they were delivered, though some may never have
// been sent. Notes still held by packets in flight are left to their notify records.
void NetConnection::flushEvents()
{
   for (NetEventNote** list : {&mNotifyEventList, &mUnorderedSendEventQueueHead, &mSendEventQueueHead})
      dropNotes(*list, this);
   // The tails must be cleared with the heads, or postNetEvent would append to a note already
   // released.
   mUnorderedSendEventQueueTail = nullptr;
   mSendEventQueueTail = nullptr;
   // These are received events still waiting for an earlier one; they are dropped without being
   // processed, and there is no delivery to report.
   dropNotes(mWaitSeqEvents, nullptr);
}

void NetConnection::discardEvents()
{
   // Each packet record stays in the notify queue with its event list emptied, so handling that
   // record later finds no events.
   for (PacketNotify* notify = mNotifyQueueHead; notify; notify = notify->nextPacket)
      dropNotes(notify->eventList, nullptr);
   for (NetEventNote** list : {&mNotifyEventList, &mUnorderedSendEventQueueHead, &mSendEventQueueHead, &mWaitSeqEvents})
      dropNotes(*list, nullptr);
   mUnorderedSendEventQueueTail = nullptr;
   mSendEventQueueTail = nullptr;
}
