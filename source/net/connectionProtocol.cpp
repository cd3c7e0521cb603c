/*
 * Numbers outgoing data packets, tells the peer in each header which of its packets arrived, and
 * turns the peer's reports into notify calls. writePacketHeader and receiveRawPacket handle the
 * same fields in the same order, so they must change together. Pings and acks carry the current
 * send sequence without advancing it, so they are not resolved themselves. Both ends count in 32
 * bits but send only the low 9, and the receiver rebuilds the rest from its own counters.
 */
#include "net/connectionProtocol.h"

#include <cstring>

#include "console/console.h"
#include "core/bitStream.h"

bool ConnectionProtocol::smLogging = false;
S32 ConnectionProtocol::smNetBitsReceived = 0;

ConnectionProtocol::ConnectionProtocol()
    : mLastSeqRecvd(0), mHighestAckedSeq(0), mLastSendSeq(0), mAckMask(0), mConnectSequence(0), mLastRecvAckAck(0),
      mEstablished(false)
{
   std::memset(mLastSeqRecvdAtSend, 0, sizeof(mLastSeqRecvdAtSend));
}

const char* ConnectionProtocol::packetTypeName(U32 type)
{
   static const char* const names[] = {"DataPacket", "PingPacket", "AckPacket", "InvalidPacketType"};
   // The mask keeps the index within the four names for any value.
   return names[type & 3];
}

void ConnectionProtocol::writePacketHeader(BitStream* stream, NetPacketType type)
{
   // Counts before the header is written, so the first data packet has sequence 1 and 0 means none
   // yet.
   if (type == DataPacket)
      mLastSendSeq++;

   // Only as many ack bytes as the peer may still need: it has seen our
   // receive state up to mLastRecvAckAck.
   U32 ackByteCount = ((mLastSeqRecvd - mLastRecvAckAck + 7) >> 3);
   // One bit per sequence, rounded up to bytes: with 19 received and 10 known to the peer, (19 -
   // 10 + 7) >> 3 gives 2.
   if (ackByteCount > MaxAckBytes)
      ackByteCount = MaxAckBytes;

   stream->writeInt(1, 1);
   stream->writeInt(S32(mConnectSequence & 1), 1);
   stream->writeInt(S32(mLastSendSeq), SequenceBits);
   stream->writeInt(S32(mLastSeqRecvd), SequenceBits);
   stream->writeInt(S32(type), 2);
   stream->writeInt(S32(ackByteCount), 3);
   // The full mask is a case of its own because shifting a 32-bit value by 32 is undefined. Two
   // bytes keep the low 16 bits, the newest sequences.
   if (ackByteCount)
      stream->writeInt(S32(ackByteCount == 4 ? mAckMask : mAckMask & ((1u << (ackByteCount * 8)) - 1)),
                       S32(ackByteCount * 8));

   if (smLogging)
      Con::printMessage("build hdr %d %d", S32(mLastSendSeq), S32(type));

   // Remembers which receive state this packet reported; receiveRawPacket looks it up once the
   // packet is acknowledged. The 32 places outlast the send window of 30.
   if (type == DataPacket)
      mLastSeqRecvdAtSend[mLastSendSeq % SendTableSize] = mLastSeqRecvd;
}

void ConnectionProtocol::sendPing()
{
   // The largest header takes 57 bits, which is 8 bytes.
   U8 buffer[PingAckBufferSize];
   BitStream stream(buffer, sizeof(buffer));
   writePacketHeader(&stream, PingPacket);
   if (smLogging)
      Con::printMessage("send ping %d", S32(mLastSendSeq));
   deliverPacket(&stream);
}

void ConnectionProtocol::sendAck()
{
   U8 buffer[PingAckBufferSize];
   BitStream stream(buffer, sizeof(buffer));
   writePacketHeader(&stream, AckPacket);
   if (smLogging)
      Con::printMessage("send ack %d", S32(mLastSendSeq));
   deliverPacket(&stream);
}

void ConnectionProtocol::receiveRawPacket(BitStream& stream)
{
   smNetBitsReceived = S32(stream.getStreamSize());
   stream.getFlag();

   const U32 connectBit = U32(stream.readInt(1));
   U32 sequence = U32(stream.readInt(SequenceBits));
   U32 highestAck = U32(stream.readInt(SequenceBits));
   const U32 type = U32(stream.readInt(2));
   const U32 ackByteCount = U32(stream.readInt(3));

   // The connect bit turns away packets from a connection whose sequence differs in its lowest
   // bit. Nothing has been changed up to this point.
   if (connectBit != (mConnectSequence & 1) || ackByteCount > MaxAckBytes || type == InvalidPacketType)
      return;
   const U32 peerAckMask = ackByteCount ? U32(stream.readInt(S32(ackByteCount * 8))) : 0;
   if (!stream.isValid())
      return;

   // Rebuilds the full sequence: after 510, the received bits 2 become 2 + 512 = 514. A late 508
   // becomes 1020, which the window check then drops.
   sequence |= mLastSeqRecvd & ~U32(SequenceMask);
   if (sequence < mLastSeqRecvd)
      sequence += SequenceMask + 1;
   if (sequence > mLastSeqRecvd + ReceiveWindow)
      return;

   highestAck |= mHighestAckedSeq & ~U32(SequenceMask);
   if (highestAck < mHighestAckedSeq)
      highestAck += SequenceMask + 1;
   // An acknowledgement of something not yet sent is refused before any state changes.
   if (highestAck > mLastSendSeq)
      return;

   if (smLogging)
   {
      for (U32 skipped = mLastSeqRecvd + 1; skipped < sequence; skipped++)
         Con::printMessage("Not recv %d", S32(skipped));
      Con::printMessage("Recv %d %s", S32(sequence), packetTypeName(type));
   }

   // Sequences skipped over leave zero bits. With 5 as the last and mask 1, data packet 8 shifts
   // by 3 and gives binary 1001: 8 and 5 arrived, 6 and 7 did not.
   const U32 shift = sequence - mLastSeqRecvd;
   mAckMask = shift >= 32 ? 0 : mAckMask << shift;
   if (type == DataPacket)
      mAckMask |= 1;

   // Goes from oldest to newest, as the notify hook expects. For highestAck 12 and mask 101,
   // packet 10 arrived, 11 was lost and 12 arrived; anything beyond 32 bits counts as lost.
   for (U32 acked = mHighestAckedSeq + 1; acked <= highestAck; acked++)
   {
      const U32 bit = highestAck - acked;
      const bool arrived = bit < 32 && (peerAckMask & (1u << bit)) != 0;
      if (smLogging)
         Con::printMessage("Ack %d %d", S32(acked), arrived ? 1 : 0);
      resolvePacketNotify(arrived);
      if (arrived)
      {
         // The peer has that packet and so the receive report inside it, and later headers need
         // not repeat those bits.
         mLastRecvAckAck = mLastSeqRecvdAtSend[acked % SendTableSize];
         if (!mEstablished)
         {
            mEstablished = true;
            noteEstablished();
         }
      }
   }

   // A header reports at most 32 sequences, so the distance is held to that.
   if (sequence - mLastRecvAckAck > 32)
      mLastRecvAckAck = sequence - 32;
   mHighestAckedSeq = highestAck;

   // The newest sequence is taken before a ping is answered, so that the ack
   // names the sequence its mask is counted from.
   const bool isNew = sequence != mLastSeqRecvd;
   mLastSeqRecvd = sequence;

   if (type == PingPacket)
      sendAck();
   noteAlive();

   // Runs last, so anything sent while the payload is read already acknowledges this packet. A
   // repeated sequence is not read twice.
   if (isNew && type == DataPacket)
      readDataPacket(&stream);
}
