#pragma once
// The single entry point for datagrams: connected packets go to their
// connection, handshake datagrams run the four-way connect, everything else
// goes to the info-packet handler. Each frame it also sends due packets and
// checks time-outs.
#include <vector>

#include "platform/event.h"
#include "platform/types.h"

class BitStream;
class NetConnection;

class NetInterface
{
 public:
   enum PacketType
   {
      /// Datagram types below this are info packets (server queries).
      FirstHandshakeType = 23,
      ConnectChallengeRequest = 26,
      ConnectChallengeResponse = 30,
      ConnectRequest = 32,
      ConnectReject = 34,
      ConnectAccept = 36,
      Disconnect = 38
   };

   enum
   {
      ChallengeWordCount = 12,
      TimeoutCheckInterval = 1500,
      ConnectRetryTime = 2500,
      ConnectRetryCount = 4,
      MaxReasonLength = 255
   };

   NetInterface();
   virtual ~NetInterface();
   NetInterface(const NetInterface&) = delete;
   NetInterface& operator=(const NetInterface&) = delete;

   virtual void processPacket(const DatagramEvent& event);
   virtual void onInfoPacket(const NetworkAddress* address, U8 packetType, BitStream* stream);

   void beginConnect(NetConnection* connection);
   void sendDisconnect(NetConnection* connection, const char* reason);
   void sendServerPackets();
   void sendClientPackets();
   void runTimeoutPass();
   NetConnection* findPending(const NetworkAddress* address, U32 sequence);

   void setAllowConnections(bool allow) { mAllowConnections = allow; }
   bool doesAllowConnections() const { return mAllowConnections; }

   /// The challenge digest a server expects back from this address and sequence.
   void computeDigest(const NetworkAddress* address, U32 sequence, U32 digest[4]);
   /// Drops a connection from the pending list (it is not deleted).
   void removePending(NetConnection* connection);
   const std::vector<NetConnection*>& getPendingConnections() const { return mPendingConnections; }

 protected:
   void sendConnectChallengeRequest(NetConnection* connection);
   void handleConnectChallengeRequest(const NetworkAddress* address, BitStream* stream);
   void handleConnectChallengeResponse(const NetworkAddress* address, BitStream* stream);
   void sendConnectRequest(NetConnection* connection);
   void handleConnectRequest(const NetworkAddress* address, BitStream* stream);
   void sendConnectAccept(NetConnection* connection);
   void handleConnectAccept(const NetworkAddress* address, BitStream* stream);
   void sendConnectReject(NetConnection* connection, const char* reason);
   void handleConnectReject(const NetworkAddress* address, BitStream* stream);
   void handleDisconnect(const NetworkAddress* address, BitStream* stream);
   void makeChallengeWords();
   void sendPackets(bool toServer);

   std::vector<NetConnection*> mPendingConnections;
   U32 mLastTimeoutCheckTime = 0;
   U32 mChallengeWords[ChallengeWordCount] = {};
   bool mChallengeWordsReady = false;
   bool mAllowConnections = true;
};

/// The process-wide net interface.
extern NetInterface* GNet;
