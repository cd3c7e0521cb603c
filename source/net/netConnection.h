#pragma once
// One end of a game connection: the packet protocol below it, a group that
// holds the client's ghosts, pacing and rate negotiation, the event and ghost
// streams of each data packet, keep-alive pings and time-outs, simulated lag
// and loss, and the direct hand-over of an in-process pair.
#include <memory>
#include <vector>

#include "platform/event.h"
#include "net/connectionProtocol.h"
#include "net/netEvent.h"
#include "sim/simBase.h"

class NetObject;
class NetConnection;
class ConnectionStringTable;
struct FileDownloadState;
struct GhostRef;

/// A connection's ghost record of one object (server end).
struct GhostInfo
{
   enum Flags : U32
   {
      InScope = BIT(1),
      ScopeAlways = BIT(2),
      NotYetGhosted = BIT(3),
      Ghosting = BIT(4),
      KillGhost = BIT(5),
      KillingGhost = BIT(6),
      ScopedGhostAlways = BIT(7),
      ScopeLocalAlways = BIT(8)
   };

   NetObject* obj;
   U32 updateMask;
   GhostRef* lastUpdateChain;
   U32 flags;
   F32 priority;
   U32 updateSkipCount;
   GhostInfo* nextObjectRef;
   GhostInfo* prevObjectRef;
   NetConnection* connection;
   GhostInfo* nextLookupInfo;
   U32 index;
   U32 arrayIndex;
};

/// What one data packet carried of a ghost record.
struct GhostRef
{
   U32 mask;
   U32 ghostInfoFlags;
   GhostInfo* ghost;
   GhostRef* nextRef;
   GhostRef* nextUpdateChain;
};

class NetConnection : public SimGroup, public ConnectionProtocol
{
 public:
   typedef SimGroup Parent;

   enum TypeFlags : U32
   {
      ConnectionToServer = BIT(0),
      LocalClientConnection = BIT(2),
      NetworkConnection = BIT(3)
   };

   enum
   {
      MaxGhostCount = 4096,
      GhostIdBitSize = 12,
      GhostLookupTableSize = 4096,
      AddressTableSize = 127,
      DefaultUpdateDelay = 102,
      DefaultPacketSize = 200,
      MinPacketSize = 100,
      MaxPacketSize = 450,
      PingTimeout = 4500,
      DefaultPingRetryCount = 15,
      MaxSendDelayCredit = 1000,
      MaxOrderedInFlight = 126
   };

   /// Connection messages carried by ConnectionMessageEvent.
   enum ConnectionMessage
   {
      SendNextDownloadRequest = 4,
      FileDownloadSizeMessage = 5,
      GhostAlwaysDone = 0,
      ReadyForNormalGhosts = 1,
      EndGhosting = 2,
      GhostAlwaysStarting = 3
   };

   enum HandshakeState
   {
      NotConnecting = 0,
      AwaitingChallengeResponse = 1,
      AwaitingConnectResponse = 2,
      Connected = 3
   };

   struct NetRate
   {
      U32 updateDelay;
      S32 packetSize;
      bool changed;
   };

   /// One sent data packet whose fate is not known yet.
   struct PacketNotify
   {
      bool rateChanged = false;
      bool maxRateChanged = false;
      U32 sendTime = 0;
      NetEventNote* eventList = nullptr;
      GhostRef* ghostList = nullptr;
      PacketNotify* nextPacket = nullptr;
      virtual ~PacketNotify() = default;
   };

   NetConnection();
   ~NetConnection() override;

   // Connection list and address table.
   static NetConnection* getConnectionList() { return smConnectionList; }
   NetConnection* getNext() const { return mNextConnection; }
   static NetConnection* findConnectionByAddress(const NetworkAddress* address);
   static NetConnection* getLocalClientConnection() { return smLocalClientConnection; }

   bool onAdd() override;
   void onRemove() override;

   // Type flags.
   void setIsConnectionToServer() { mTypeFlags |= ConnectionToServer; }
   bool isConnectionToServer() const { return (mTypeFlags & ConnectionToServer) != 0; }
   void setIsLocalClientConnection() { mTypeFlags |= LocalClientConnection; }
   bool isLocalConnection() const { return !mRemoteConnection.isNull(); }
   void setNetworkConnection(bool network)
   {
      mTypeFlags = network ? mTypeFlags | NetworkConnection : mTypeFlags & ~U32(NetworkConnection);
   }
   bool isNetworkConnection() const { return (mTypeFlags & NetworkConnection) != 0; }
   U32 getTypeFlags() const { return mTypeFlags; }

   void setRemoteConnectionObject(NetConnection* connection) { mRemoteConnection = connection; }
   NetConnection* getRemoteConnection() const { return mRemoteConnection; }

   const NetworkAddress* getNetAddress() const { return &mNetAddress; }
   void setNetAddress(const NetworkAddress* address);
   U32 getNetClassGroup() const { return mNetClassGroup; }

   // Rates and sending.
   void checkMaxRate();
   /// Sends one data packet when the pacing and the send window allow.
   void sendPacketIfDue();
   void deliverPacket(BitStream* stream) override;
   void resolvePacketNotify(bool arrived) override;
   void readDataPacket(BitStream* stream) override;
   void noteAlive() override;
   void noteEstablished() override {}
   bool isTimedOut(U32 time);
   const NetRate& getCurrentRate() const { return mCurRate; }
   const NetRate& getMaxRate() const { return mMaxRate; }
   F32 getRoundTripTime() const { return mRoundTripTime; }
   void setSimulatedNetParams(F32 packetLoss, U32 ping)
   {
      mSimulatedPacketLoss = packetLoss;
      mSimulatedPing = ping;
   }

   virtual PacketNotify* allocNotify() { return new PacketNotify; }
   virtual void writePayload(BitStream* stream, PacketNotify* notify);
   virtual void readPayload(BitStream* stream);
   virtual void onPacketArrived(PacketNotify* notify);
   virtual void onPacketLost(PacketNotify* notify);

   // Errors: a non-empty error ends the handling of the current packet.
   void setConnectionError(const char* format, ...) __attribute__((format(printf, 2, 3)));
   static const char* getLastError() { return smErrorBuffer; }
   static void clearLastError() { smErrorBuffer[0] = 0; }
   static bool hasError() { return smErrorBuffer[0] != 0; }
   virtual void onConnectionError(const char* errorString);

   // Notices for subclasses; nothing happens here.
   virtual bool canRemoteCreate() { return false; }
   virtual void onTimedOut() {}
   virtual void onConnectTimedOut() {}
   virtual void onDisconnect(const char* /*reason*/) {}
   virtual void onConnectionRejected(const char* /*reason*/) {}
   virtual void onConnectionEstablished(bool /*isInitiator*/) {}
   virtual void onStartupError(const char* /*reason*/) {}
   virtual void writeConnectRequest(BitStream* stream);
   virtual bool readConnectRequest(BitStream* stream, const char** errorString);
   virtual void writeConnectAccept(BitStream*) {}
   virtual bool readConnectAccept(BitStream*, const char** /*errorString*/) { return true; }
   virtual void onConnectionMessage(U32 message, U32 sequence, U32 ghostCount);

   /// Marks the connection established and links it into the list and table.
   virtual void linkEstablished();

   /// Connects to an in-process server end; "" on success, else the reason.
   const char* connectLocal();

   // Handshake state (kept for the net interface). The protocol's own
   // connect sequence is ConnectionProtocol::setConnectSequence.
   void setHandshakeSequence(U32 sequence) { mHandshakeSequence = sequence; }
   U32 getHandshakeSequence() const { return mHandshakeSequence; }
   U32 mProtocolVersion = 0;
   U32 mHandshakeSequence = 0;
   U32 mConnectionChallenge[4] = {};
   U32 mConnectLastSendTime = 0;
   U32 mConnectSendCount = 0;
   U32 mConnectionState = NotConnecting;

   /// The checksum of a class group's class list, sent and compared in connect requests.
   static U32 classListChecksum(U32 group);

   //------------------------------------------------------------------------
   // Events
   bool postNetEvent(NetEvent* event);
   void postConnectionMessage(U32 message, U32 sequence, U32 ghostCount);
   void writeEvents(BitStream* stream, PacketNotify* notify);
   void readEvents(BitStream* stream);
   void eventsDelivered(PacketNotify* notify);
   void eventsDropped(PacketNotify* notify);
   void flushEvents();
   /// Frees every queued and in-flight event note and drops the events'
   /// references, telling no event: for a connection that goes without
   /// being removed (never registered), whose events can reach it no more.
   void discardEvents();
   void setSendingEvents(bool sending) { mSendingEvents = sending; }
   bool isSendingEvents() const { return mSendingEvents; }

   //------------------------------------------------------------------------
   // Ghosting
   void enableGhostSending(bool enable);
   void enableGhostReceiving(bool enable);
   bool isGhostingFrom() const { return mGhostArray != nullptr; }
   bool isGhostingTo() const { return mLocalGhosts != nullptr; }
   bool isGhosting() const { return mGhosting; }
   void activateGhosting();
   void resetGhosting();
   void addToScope(NetObject* object);
   void pinToConnection(NetObject* object);
   void unpinFromConnection(NetObject* object);
   void detachGhostRecord(GhostInfo* info);
   void freeGhostRecord(GhostInfo* info);
   void clearGhostRecords();
   void writeGhosts(BitStream* stream, PacketNotify* notify);
   void readGhosts(BitStream* stream);
   void ghostsDelivered(PacketNotify* notify);
   void ghostsDropped(PacketNotify* notify);
   S32 ghostIndexOf(NetObject* object);
   NetObject* resolveGhost(S32 index);
   NetObject* resolveObjectFromGhostIndex(S32 index);
   S32 getGhostsActive() const { return mGhostsActive; }
   U32 getGhostingSequence() const { return mGhostingSequence; }
   void acceptGhostAlwaysObject(NetObject* object, S32 index);
   void addWaitingGhostAlwaysObjects(bool hadNewFiles);
   void deleteLocalGhosts();
   /// Ors dirty bits into a ghost record (a record with no bits becomes due).
   void addGhostMask(GhostInfo* info, U32 bits);
   /// A ghost of this connection is going away by other hands.
   void forgetLocalGhost(NetObject* ghost);
   GhostInfo* findGhostInfo(NetObject* object) const;
   /// Reads a ghost's class id and makes the object; sets the error when the
   /// id names no net object class of this connection's group.
   NetObject* createGhostObject(BitStream* stream);
   /// Missing files were found while a ghost-always object loaded: a subclass
   /// that downloads starts the request and returns true; loading resumes later.
   virtual bool requestMissingFiles() { return false; }

   /// Set while a ghost-always object registers after files were downloaded.
   static bool smFilesWereDownloaded;
   /// Ghost records read so far (script: Stats::netGhostUpdates).
   static S32 smNetGhostUpdates;

   //------------------------------------------------------------------------
   // Tagged-string translation and file download (connectionStringTable.cpp,
   // fileDownload.cpp): state kept apart so that it is freed with the connection.
   void setTranslatesStrings(bool translate);
   bool translatesStrings() const { return mStringTable != nullptr; }
   ConnectionStringTable* getStringTable() const { return mStringTable.get(); }
   FileDownloadState* getDownloadState() const { return mDownload.get(); }
   FileDownloadState& downloadState();
   struct ExtensionDeleter
   {
      void operator()(ConnectionStringTable* table) const;
      void operator()(FileDownloadState* state) const;
   };
   std::unique_ptr<ConnectionStringTable, ExtensionDeleter> mStringTable;
   std::unique_ptr<FileDownloadState, ExtensionDeleter> mDownload;

   DECLARE_CONOBJECT(NetConnection);
   static void onClassInit();

 protected:
   static NetConnection* smConnectionList;
   static NetConnection* smHashTable[AddressTableSize];
   static NetConnection* smLocalClientConnection;
   static char smErrorBuffer[256];

   NetConnection* mNextConnection = nullptr;
   NetConnection* mPrevConnection = nullptr;
   NetConnection* mNextTableHash = nullptr;
   bool mLinked = false;
   bool mInTable = false;

   U32 mTypeFlags = 0;
   U32 mNetClassGroup = 0;
   U32 mLastUpdateTime = 0;
   F32 mRoundTripTime = 0;
   F32 mPacketLoss = 0;
   U32 mSimulatedPing = 0;
   F32 mSimulatedPacketLoss = 0;
   U32 mSendDelayCredit = 0;
   NetRate mCurRate;
   NetRate mMaxRate;
   SimObjectPtr<NetConnection> mRemoteConnection;
   NetworkAddress mNetAddress = {};
   U32 mPingSendCount = 0;
   U32 mPingRetryCount = DefaultPingRetryCount;
   U32 mLastPingSendTime = 0;

   PacketNotify* mNotifyQueueHead = nullptr;
   PacketNotify* mNotifyQueueTail = nullptr;

   // Event queues.
   NetEventNote* mSendEventQueueHead = nullptr;
   NetEventNote* mSendEventQueueTail = nullptr;
   NetEventNote* mUnorderedSendEventQueueHead = nullptr;
   NetEventNote* mUnorderedSendEventQueueTail = nullptr;
   NetEventNote* mWaitSeqEvents = nullptr;
   NetEventNote* mNotifyEventList = nullptr;
   bool mSendingEvents = true;
   S32 mNextSendEventSeq = 0;
   S32 mNextRecvEventSeq = 0;
   S32 mLastAckedEventSeq = -1;

   // Ghost-from side.
   GhostInfo** mGhostArray = nullptr;
   GhostInfo* mGhostRefs = nullptr;
   GhostInfo** mGhostLookupTable = nullptr;
   S32 mGhostZeroUpdateIndex = 0;
   S32 mGhostFreeIndex = 0;
   bool mGhosting = false;
   bool mScoping = false;
   U32 mGhostingSequence = 0;

   // Ghost-to side.
   NetObject** mLocalGhosts = nullptr;
   S32 mGhostsActive = 0;
   struct GhostSave
   {
      NetObject* ghost;
      S32 index;
   };
   std::vector<GhostSave> mGhostAlwaysSaveList;
   char mLastGhostAlwaysError[256] = {};

 private:
   void unlinkConnection();
   void swapGhostInto(GhostInfo* info, S32 position);
   void moveGhostToNonZero(GhostInfo* info);
   void moveGhostToZero(GhostInfo* info);
   void moveGhostToFree(GhostInfo* info);
   void processOrderedQueue();
};
