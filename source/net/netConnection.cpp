/*
 * Runs one end of a connection, from the class check of the connect request through timed data
 * packets to removal. An established connection sits in a global list and, if it has a network
 * peer, in a hash table by address. sendPacketIfDue writes a packet's header, rate changes and
 * payload and queues a notify record for it; resolvePacketNotify later takes the oldest record and
 * reports the packet as arrived or lost, so that events, ghosts and rates can react. Incoming data
 * goes through readDataPacket, which must read in the order in which the sender wrote.
 * connectLocal joins two ends in one process without a network.
 */
#include "net/netConnection.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "platform/platform.h"
#include "platform/platformNet.h"
#include "platform/platformTimer.h"
#include "net/netInterface.h"
#include "net/netObject.h"

IMPLEMENT_CONOBJECT(NetConnection);

NetConnection* NetConnection::smConnectionList = nullptr;
NetConnection* NetConnection::smHashTable[NetConnection::AddressTableSize] = {};
NetConnection* NetConnection::smLocalClientConnection = nullptr;
char NetConnection::smErrorBuffer[256] = {};
bool NetConnection::smFilesWereDownloaded = false;
S32 NetConnection::smNetGhostUpdates = 0;

namespace
{
S32 gPacketRateToServer = 32;
S32 gPacketRateToClient = 10;
S32 gPacketSize = 200;
S32 gNetBitsSent = 0;
/// Milliseconds between data packets a client sends to its server.
U32 gToServerUpdateDelay = 32;

// Bytes 10, 0, 0, 1 give 10 + 16777216 = 16777226 before the modulo. Nothing but these four bytes
// counts, so peers that share them land in one bucket and findConnectionByAddress must compare the
// full address.
U32 addressHash(const NetworkAddress* address)
{
   const U8* b = address->netNum;
   return (U32(b[0]) | U32(b[1]) << 8 | U32(b[2]) << 16 | U32(b[3]) << 24) % NetConnection::AddressTableSize;
}

/// A data packet held back to simulate latency: it owns a copy of the bytes.
class NetDelayEvent : public SimEvent
{
   std::vector<U8> mBytes;

 public:
   explicit NetDelayEvent(BitStream* stream) : mBytes(stream->getBuffer(), stream->getBuffer() + stream->getPosition())
   {
   }
   void process(SimObject* object) override
   {
      BitStream stream(mBytes.data(), S32(mBytes.size()), 0);
      // The position counts in bits and is moved to the end, because deliverPacket takes the
      // position as the packet's length: 40 bytes give 320.
      stream.setCurPos(U32(mBytes.size()) * 8);
      static_cast<NetConnection*>(object)->deliverPacket(&stream);
   }
};
} // namespace

void NetConnection::onClassInit()
{
   Con::addVariable("pref::Net::PacketRateToServer", TypeS32, &gPacketRateToServer);
   Con::addVariable("pref::Net::PacketRateToClient", TypeS32, &gPacketRateToClient);
   Con::addVariable("pref::Net::PacketSize", TypeS32, &gPacketSize);
   Con::addVariable("Stats::netBitsSent", TypeS32, &gNetBitsSent);
   Con::addVariable("Stats::netBitsReceived", TypeS32, &ConnectionProtocol::smNetBitsReceived);
   Con::addVariable("Stats::netGhostUpdates", TypeS32, &NetConnection::smNetGhostUpdates);
}

NetConnection::NetConnection()
{
   // Both rates need values before checkMaxRate runs, since it compares the preferences with
   // mMaxRate and marks a difference for sending.
   mCurRate = {DefaultUpdateDelay, DefaultPacketSize, false};
   mMaxRate = {DefaultUpdateDelay, DefaultPacketSize, false};
   mLastPingSendTime = Platform::virtualTimeMs();
   checkMaxRate();
}

NetConnection::~NetConnection()
{
   // Does nothing if onRemove already unlinked the connection. It matters here for a connection
   // deleted without going through removal.
   unlinkConnection();
   discardEvents();
   while (mNotifyQueueHead)
   {
      // Records are freed without being reported as lost; onRemove has done that for connections
      // that went through it.
      PacketNotify* next = mNotifyQueueHead->nextPacket;
      delete mNotifyQueueHead;
      mNotifyQueueHead = next;
   }
   delete[] mGhostArray;
   delete[] mGhostRefs;
   delete[] mGhostLookupTable;
   delete[] mLocalGhosts;
}

bool NetConnection::onAdd() { return Parent::onAdd(); }

void NetConnection::onRemove()
{
   // Ghosts still in this list are owned by it, so they are deleted along with it.
   for (GhostSave& save : mGhostAlwaysSaveList)
      if (save.ghost)
         delete save.ghost;
   mGhostAlwaysSaveList.clear();

   unlinkConnection();
   if (GNet)
      GNet->removePending(this);
   if (smLocalClientConnection == this)
      smLocalClientConnection = nullptr;

   // No answer will come for packets in flight. Resolving them as lost lets events and ghosts let
   // go of their records before those are cleared below.
   while (mNotifyQueueHead)
      resolvePacketNotify(false);

   if (mGhostArray)
   {
      mGhosting = false;
      mScoping = false;
      clearGhostRecords();
   }
   flushEvents();
   Parent::onRemove();
}

// May be called repeatedly: the two flags tell whether the connection is in the list and in the
// table. The bucket is found from mNetAddress, so the address must not change while the connection
// is in the table.
void NetConnection::unlinkConnection()
{
   if (mLinked)
   {
      if (mPrevConnection)
         mPrevConnection->mNextConnection = mNextConnection;
      else
         smConnectionList = mNextConnection;
      if (mNextConnection)
         mNextConnection->mPrevConnection = mPrevConnection;
      mNextConnection = mPrevConnection = nullptr;
      mLinked = false;
   }
   if (mInTable)
   {
      for (NetConnection** walk = &smHashTable[addressHash(&mNetAddress)]; *walk; walk = &(*walk)->mNextTableHash)
         if (*walk == this)
         {
            *walk = mNextTableHash;
            break;
         }
      mNextTableHash = nullptr;
      mInTable = false;
   }
}

void NetConnection::setNetAddress(const NetworkAddress* address) { mNetAddress = *address; }

// Finds established network connections only, as linkEstablished is what fills the table. Returns
// null for an unknown address.
NetConnection* NetConnection::findConnectionByAddress(const NetworkAddress* address)
{
   for (NetConnection* walk = smHashTable[addressHash(address)]; walk; walk = walk->mNextTableHash)
      if (Net::addressesEqual(&walk->mNetAddress, address))
         return walk;
   return nullptr;
}

void NetConnection::linkEstablished()
{
   mConnectionState = Connected;
   mLinked = true;
   mPrevConnection = nullptr;
   mNextConnection = smConnectionList;
   if (smConnectionList)
      smConnectionList->mPrevConnection = this;
   smConnectionList = this;
   // In-process ends have no network address to be found by, so they go into the list but not into
   // the table.
   if (isNetworkConnection())
   {
      NetConnection*& bucket = smHashTable[addressHash(&mNetAddress)];
      mNextTableHash = bucket;
      bucket = this;
      mInTable = true;
   }
}

//------------------------------------------------------------------------------
// Rates and packets

void NetConnection::checkMaxRate()
{
   // The limits are written back to the preference variables themselves. The lower ones also keep
   // the divisions below from dividing by zero.
   if (gPacketRateToServer < 8)
      gPacketRateToServer = 8;
   if (gPacketRateToClient < 1)
      gPacketRateToClient = 1;
   if (gPacketSize < MinPacketSize)
      gPacketSize = MinPacketSize;
   if (gPacketSize > MaxPacketSize)
      gPacketSize = MaxPacketSize;

   // Rates become delays: 32 packets a second give 1024 / 32 = 32 ms, and 10 give 102 ms. The
   // delay to the server stays local, while the other one is offered to the peer as this end's
   // maximum.
   gToServerUpdateDelay = 1024 / U32(gPacketRateToServer);
   const U32 delay = 1024 / U32(gPacketRateToClient);
   if (delay != mMaxRate.updateDelay || gPacketSize != mMaxRate.packetSize)
   {
      mMaxRate.updateDelay = delay;
      mMaxRate.packetSize = gPacketSize;
      mMaxRate.changed = true;
   }
}

void NetConnection::sendPacketIfDue()
{
   const U32 now = Platform::virtualTimeMs();
   const U32 delay = isConnectionToServer() ? gToServerUpdateDelay : mCurRate.updateDelay;

   // Lateness carried from the last decision keeps the average rate.
   const S64 due = S64(mLastUpdateTime) + delay - mSendDelayCredit;
   if (S64(now) < due)
      return;
   mSendDelayCredit = U32(getMin<S64>(S64(now) - due, MaxSendDelayCredit));

   // mLastUpdateTime is left alone here, so the packet stays due and goes out once the window has
   // room.
   if (isSendWindowFull())
      return;

   BitStream* stream = BitStream::acquirePacketStream(U32(mCurRate.packetSize));
   writePacketHeader(stream, DataPacket);
   mLastUpdateTime = now;

   PacketNotify* notify = allocNotify();
   notify->sendTime = now;
   // Noted before the flags are cleared below: if this packet is lost, resolvePacketNotify needs
   // to know which rates it carried and must be sent again.
   notify->rateChanged = mCurRate.changed;
   notify->maxRateChanged = mMaxRate.changed;
   if (mNotifyQueueTail)
      mNotifyQueueTail->nextPacket = notify;
   else
      mNotifyQueueHead = notify;
   mNotifyQueueTail = notify;

   // Two optional blocks, the current rate and then the maximum, each behind a flag.
   // readDataPacket expects exactly this order ahead of the payload.
   if (stream->putFlag(mCurRate.changed))
   {
      stream->writeInt(S32(mCurRate.updateDelay), 10);
      stream->writeInt(mCurRate.packetSize, 10);
      mCurRate.changed = false;
   }
   if (stream->putFlag(mMaxRate.changed))
   {
      stream->writeInt(S32(mMaxRate.updateDelay), 10);
      stream->writeInt(mMaxRate.packetSize, 10);
      mMaxRate.changed = false;
   }

   writePayload(stream, notify);

   // The drop comes after the record was queued, so this end sees a packet that was sent and then
   // lost, and the usual recovery runs.
   if (mSimulatedPacketLoss != 0 && Platform::randomFraction() < mSimulatedPacketLoss)
      return;
   if (mSimulatedPing != 0)
   {
      Sim::queueEvent(this, new NetDelayEvent(stream), Sim::currentTime() + mSimulatedPing);
      return;
   }
   deliverPacket(stream);
}

void NetConnection::deliverPacket(BitStream* stream)
{
   gNetBitsSent = S32(stream->getStreamSize());
   if (isLocalConnection())
   {
      // The buffer is cut to the bytes written and rewound, so the other end reads just those. It
      // handles the packet inside this very call.
      const U32 length = stream->getPosition();
      stream->setBuffer(stream->getBuffer(), S32(length), S32(length));
      stream->setPosition(0);
      mRemoteConnection->receiveRawPacket(*stream);
      return;
   }
   if (BitStream::PacketSender send = BitStream::getPacketSender())
      send(&mNetAddress, stream->getBuffer(), stream->getPosition());
}

void NetConnection::readDataPacket(BitStream* stream)
{
   // The error text is shared by all connections, so what an earlier packet left must go before
   // this one is judged.
   clearLastError();

   // The peer may not push this end past what it offered itself: a rate from
   // the wire is held to this end's own maximum and the packet size limits.
   if (stream->getFlag())
   {
      const U32 delay = U32(stream->readInt(10));
      const S32 size = stream->readInt(10);
      // With an own maximum of 102 ms and 200 bytes, a peer's 32 ms and 450 bytes become 102 and
      // 200. No change is flagged, since the peer already knows the rate it announced.
      mCurRate.updateDelay = getMax(delay, mMaxRate.updateDelay);
      mCurRate.packetSize = getMax(getMin(size, mMaxRate.packetSize), S32(MinPacketSize));
   }
   if (stream->getFlag())
   {
      U32 delay = U32(stream->readInt(10));
      S32 size = stream->readInt(10);
      delay = getMax(delay, mMaxRate.updateDelay);
      size = getMax(getMin(size, mMaxRate.packetSize), S32(MinPacketSize));
      // The peer's maximum sets the rate this end sends at. Only a real difference is flagged, and
      // the next packet then announces the new rate.
      if (delay != mCurRate.updateDelay || size != mCurRate.packetSize)
      {
         mCurRate.updateDelay = delay;
         mCurRate.packetSize = size;
         mCurRate.changed = true;
      }
   }

   readPayload(stream);
   if (hasError())
      onConnectionError(smErrorBuffer);
}

void NetConnection::writePayload(BitStream* stream, PacketNotify* notify)
{
   // Events go first, and readPayload reads in the same order.
   writeEvents(stream, notify);
   writeGhosts(stream, notify);
}

void NetConnection::readPayload(BitStream* stream)
{
   readEvents(stream);
   // An event may have failed or deleted the connection; the rest of the stream must then not be
   // read as ghosts.
   if (hasError() || isRemoved())
      return;
   readGhosts(stream);
}

void NetConnection::onPacketArrived(PacketNotify* notify)
{
   eventsDelivered(notify);
   ghostsDelivered(notify);
}

void NetConnection::onPacketLost(PacketNotify* notify)
{
   eventsDropped(notify);
   ghostsDropped(notify);
}

// Takes the oldest record, so packets have to be resolved in the order they were sent. An empty
// queue is ignored.
void NetConnection::resolvePacketNotify(bool arrived)
{
   PacketNotify* notify = mNotifyQueueHead;
   if (!notify)
      return;
   // The record leaves the queue before the handlers run, so a handler that removes the connection
   // cannot resolve it a second time.
   mNotifyQueueHead = notify->nextPacket;
   if (!mNotifyQueueHead)
      mNotifyQueueTail = nullptr;

   if (arrived)
   {
      // Averages the old value with the new sample: 100 and a sample of 60 give 80, so older
      // samples fade by half each time.
      mRoundTripTime = (mRoundTripTime + F32(Platform::virtualTimeMs() - notify->sendTime)) * 0.5f;
      onPacketArrived(notify);
   }
   else
   {
      // The rates carried by a lost packet are marked again, and the next packet repeats them with
      // the values current by then.
      if (notify->rateChanged)
         mCurRate.changed = true;
      if (notify->maxRateChanged)
         mMaxRate.changed = true;
      onPacketLost(notify);
   }
   delete notify;
}

void NetConnection::noteAlive()
{
   mPingSendCount = 0;
   mLastPingSendTime = Platform::virtualTimeMs();
}

// Sends a ping each time PingTimeout passes in silence and gives up when it passes once more after
// the last allowed ping. With a retry count of 3, three pings go out and the fourth expiry returns
// true. noteAlive starts the count again.
bool NetConnection::isTimedOut(U32 time)
{
   if (!isNetworkConnection())
      return false;
   if (time > mLastPingSendTime + PingTimeout)
   {
      if (mPingSendCount >= mPingRetryCount)
         return true;
      mLastPingSendTime = time;
      mPingSendCount++;
      sendPing();
   }
   return false;
}

//------------------------------------------------------------------------------
// Errors and connect data

void NetConnection::setConnectionError(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vsnprintf(smErrorBuffer, sizeof(smErrorBuffer), format, args);
   va_end(args);
}

void NetConnection::onConnectionError(const char*) {}

U32 NetConnection::classListChecksum(U32 group)
{
   // Both ends must number the classes alike: the names in id order per type.
   AbstractClassRep::initialize();
   U32 crc = 0xFFFFFFFFu;
   for (S32 type = 0; type < AbstractClassRep::NetClassTypesCount; type++)
   {
      const U32 count = AbstractClassRep::getClassCount(group, U32(type));
      // The count goes in as well as the names, so moving a class from one type to the next
      // changes the sum even if the sequence of names stays the same.
      crc = calculateCRC(&count, sizeof(count), crc);
      for (U32 id = 0; id < count; id++)
         for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
            if (rep->mClassType == type && (rep->mClassGroupMask & (1u << group)) && rep->getClassId(group) == S32(id))
            {
               crc = calculateCRC(rep->getClassName(), U32(std::strlen(rep->getClassName())), crc);
               break;
            }
   }
   return crc;
}

void NetConnection::writeConnectRequest(BitStream* stream)
{
   stream->write(mNetClassGroup);
   stream->write(classListChecksum(mNetClassGroup));
}

bool NetConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   U32 classGroup = 0;
   U32 checksum = 0;
   stream->read(&classGroup);
   stream->read(&checksum);
   // The group is checked before the checksum is worked out, because it is used there as a shift
   // count. The client's group is adopted only after both tests pass.
   if (!stream->isValid() || classGroup >= AbstractClassRep::NetClassGroupsCount ||
       checksum != classListChecksum(classGroup))
   {
      *errorString = "CHR_INVALID";
      return false;
   }
   mNetClassGroup = classGroup;
   return true;
}

//------------------------------------------------------------------------------
// In-process connection

const char* NetConnection::connectLocal()
{
   const char* reason = "Unknown Error";
   // The server end is made from this object's own class name, so both ends share the same
   // overrides.
   ConsoleObject* made = AbstractClassRep::create(getClassName());
   NetConnection* server = dynamic_cast<NetConnection*>(made);
   if (!server)
      delete made;
   if (server && !server->canRemoteCreate())
   {
      delete server;
      server = nullptr;
   }
   // Until it has been added to the simulation the server end is deleted directly; from then on it
   // must go through deleteFromSim.
   if (server && !server->addToSim())
   {
      delete server;
      server = nullptr;
   }
   bool ok = false;
   if (server)
   {
      server->mTypeFlags |= LocalClientConnection;
      setIsConnectionToServer();
      server->setHandshakeSequence(0);
      setHandshakeSequence(0);
      server->setRemoteConnectionObject(this);
      setRemoteConnectionObject(server);

      BitStream* stream = BitStream::acquirePacketStream(0);
      writeConnectRequest(stream);
      // One stream carries the request and then the answer, so it is rewound before every change
      // between writing and reading.
      stream->setPosition(0);
      const char* error = nullptr;
      // The server end's script may delete either end while it decides.
      if (server->readConnectRequest(stream, &error) && !isRemoved())
      {
         stream->setPosition(0);
         server->writeConnectAccept(stream);
         stream->setPosition(0);
         if (readConnectAccept(stream, &error))
            ok = true;
      }
      // Without an error text, as when a script deleted an end, the reason stays "Unknown Error".
      if (!ok && error)
         reason = error;
   }

   if (!ok)
   {
      // The reason may live in the server end (its refusal text): copy it
      // before either end is deleted.
      static char savedReason[256];
      platformStrncpy(savedReason, reason, sizeof(savedReason) - 1);
      savedReason[sizeof(savedReason) - 1] = 0;
      if (server)
         server->deleteFromSim();
      deleteFromSim();
      return savedReason;
   }

   // Each end's script hears of the connection and may delete either end:
   // what it deleted is neither told nor linked any more.
   onConnectionEstablished(true);
   if (!server->isRemoved())
      server->onConnectionEstablished(false);
   if (!isRemoved())
   {
      linkEstablished();
      ConnectionProtocol::setConnectSequence(0);
   }
   if (!server->isRemoved())
   {
      server->linkEstablished();
      server->ConnectionProtocol::setConnectSequence(0);
      smLocalClientConnection = server;
      server->assignName("LocalClientConnection");
   }
   return "";
}

//------------------------------------------------------------------------------
// Script interface

ConsoleFunction(DNetSetLogging, void, 2, 2, "(bool enabled) Switches the protocol log of every connection.")
{
   ConnectionProtocol::smLogging = platformAtob(argv[1]);
}

ConsoleMethod(NetConnection, getAddress, const char*, 2, 2, "() The peer's address, or \"local\".")
{
   if (object->isLocalConnection())
      return "local";
   char* buffer = Con::allocReturnBuffer(256);
   Net::addressToText(object->getNetAddress(), buffer);
   return buffer;
}

ConsoleMethod(NetConnection, setSimulatedNetParams, void, 4, 4, "(packetLoss, ping) Simulates a bad line.")
{
   // The loss is a fraction from 0 to 1, compared with a random fraction per packet: 0.25 drops
   // about one in four. The ping is a delay in milliseconds added to each packet this end sends.
   object->setSimulatedNetParams(F32(platformAtof(argv[2])), U32(platformAtoi(argv[3])));
}

ConsoleMethod(NetConnection, getPing, S32, 2, 2, "() Round-trip time in milliseconds.")
{
   // The average is kept as a float, and its fraction is cut off here.
   return S32(object->getRoundTripTime());
}

ConsoleMethod(NetConnection, getPacketLoss, S32, 2, 2, "() Packet loss in percent.") { return 0; }

ConsoleMethod(NetConnection, checkMaxRate, void, 2, 2, "() Applies the rate preferences.") { object->checkMaxRate(); }

ConsoleMethod(NetConnection, connect, void, 3, 3, "(address) Starts connecting to a server.")
{
   NetworkAddress address;
   // An address that cannot be parsed leaves the connection unchanged, with an error in the
   // console.
   if (!Net::textToAddress(argv[2], &address))
   {
      Con::printError("NetConnection::connect: invalid address - %s", argv[2]);
      return;
   }
   object->setNetAddress(&address);
   if (GNet)
      GNet->beginConnect(object);
}

ConsoleMethod(NetConnection, connectLocal, const char*, 2, 2, "() Connects to an in-process server end.")
{
   // Script gets an empty string on success and otherwise the reason. After a failure both ends
   // have been deleted, so the script must not use this object any more.
   return object->connectLocal();
}
