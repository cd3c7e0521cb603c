#pragma once
// The lowest layer of connected traffic: a small header in front of every
// datagram of an established connection, from which each end learns, exactly
// once per data packet and in send order, whether the peer got it. Nothing is
// kept or resent here; the layer above hears of every loss through its notify
// hook and recovers what it must.
#include "platform/types.h"

class BitStream;

class ConnectionProtocol
{
 public:
   enum NetPacketType
   {
      DataPacket = 0,
      PingPacket = 1,
      AckPacket = 2,
      InvalidPacketType = 3
   };

   enum
   {
      SequenceBits = 9,
      SequenceMask = (1 << SequenceBits) - 1,
      SendTableSize = 32,
      /// Data packets that may be outstanding before the sender waits.
      SendWindowSize = 30,
      /// A sequence further ahead than this is out of the window and dropped.
      ReceiveWindow = 31,
      MaxAckBytes = 4,
      PingAckBufferSize = 16
   };

   ConnectionProtocol();
   virtual ~ConnectionProtocol() = default;
   ConnectionProtocol(const ConnectionProtocol&) = delete;
   ConnectionProtocol& operator=(const ConnectionProtocol&) = delete;

   /// Processes one connected datagram from the peer.
   virtual void receiveRawPacket(BitStream& stream);
   /// Hands a finished packet to the peer.
   virtual void deliverPacket(BitStream* stream) = 0;
   /// Any accepted packet from the peer is a sign of life.
   virtual void noteAlive() = 0;
   /// The first time the peer reports one of our data packets as received.
   virtual void noteEstablished() = 0;
   /// The fate of the oldest unresolved data packet.
   virtual void resolvePacketNotify(bool arrived) = 0;
   /// The payload of a new data packet, the stream placed after its header.
   virtual void readDataPacket(BitStream* stream) = 0;

   void writePacketHeader(BitStream* stream, NetPacketType type);
   void sendPing();
   void sendAck();
   bool isSendWindowFull() const { return mLastSendSeq - mHighestAckedSeq >= SendWindowSize; }

   void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }
   U32 getConnectSequence() const { return mConnectSequence; }
   bool isEstablished() const { return mEstablished; }

   U32 getLastSendSequence() const { return mLastSendSeq; }
   U32 getLastReceivedSequence() const { return mLastSeqRecvd; }
   U32 getHighestAckedSequence() const { return mHighestAckedSeq; }
   U32 getAckMask() const { return mAckMask; }

   /// The protocol log of every connection (script: DNetSetLogging).
   static bool smLogging;
   /// Byte length of the last connected datagram (script: Stats::netBitsReceived).
   static S32 smNetBitsReceived;
   static const char* packetTypeName(U32 type);

 protected:
   U32 mLastSeqRecvdAtSend[SendTableSize];
   U32 mLastSeqRecvd;
   U32 mHighestAckedSeq;
   U32 mLastSendSeq;
   U32 mAckMask;
   U32 mConnectSequence;
   U32 mLastRecvAckAck;
   bool mEstablished;
};
