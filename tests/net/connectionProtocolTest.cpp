// The packet protocol on its own: two ends joined by a test link that can drop
// packets, and single crafted headers against a receiver in a chosen state.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "core/bitStream.h"
#include "net/connectionProtocol.h"

namespace
{
// A protocol end that records what the protocol asks of it. Packets the protocol sends itself,
// such as acks and pings, pass through deliverPacket and are counted there. Data packets from
// makeData are returned to the test instead, which decides whether they arrive, and are not
// counted.
class TestEnd : public ConnectionProtocol
{
 public:
   TestEnd* peer = nullptr;
   // Borrowed from the test. While it is null, sent packets are counted and then lost.
   std::deque<std::vector<U8>>* outbox = nullptr;
   // One entry for each notified packet, oldest first, so index i belongs to the i-th data packet
   // made.
   std::vector<bool> notifies;
   std::vector<U32> payloads;
   int packetsSent = 0;
   int acksSent = 0;
   int established = 0;

   void deliverPacket(BitStream* stream) override
   {
      packetsSent++;
      // The type sits after 1 + 1 + 9 + 9 bits.
      BitStream copy(stream->getBuffer(), S32(stream->getPosition()));
      copy.setCurPos(20);
      if (copy.readInt(2) == AckPacket)
         acksSent++;
      if (outbox)
         outbox->emplace_back(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
   }
   void noteAlive() override {}
   void noteEstablished() override { established++; }
   void resolvePacketNotify(bool arrived) override { notifies.push_back(arrived); }
   void readDataPacket(BitStream* stream) override { payloads.push_back(U32(stream->readInt(32))); }

   /// A data packet carrying a 32-bit payload, returned as bytes.
   std::vector<U8> makeData(U32 payload)
   {
      U8 buffer[64];
      BitStream stream(buffer, sizeof(buffer));
      // Writing a data header uses up a sequence number, so a packet that is made and thrown away
      // counts as sent and lost.
      writePacketHeader(&stream, DataPacket);
      stream.writeInt(S32(payload), 32);
      return std::vector<U8>(buffer, buffer + stream.getPosition());
   }
   // Taken by value: the stream needs writable bytes, and a test can pass the same packet twice.
   void receive(std::vector<U8> bytes)
   {
      BitStream stream(bytes.data(), S32(bytes.size()));
      receiveRawPacket(stream);
   }
   // Puts the end in the middle of a conversation without exchanging packets. The values are full
   // sequence numbers, not the 9-bit ones on the wire.
   void setState(U32 lastReceived, U32 highestAcked, U32 lastSent)
   {
      mLastSeqRecvd = lastReceived;
      mHighestAckedSeq = highestAcked;
      mLastSendSeq = lastSent;
      mLastRecvAckAck = lastReceived;
   }
};

/// A header with chosen fields, as a peer would write it.
std::vector<U8> header(U32 sequence, U32 highestAck, U32 type, U32 ackBytes = 0, U32 mask = 0, U32 payload = 7)
{
   U8 buffer[64];
   BitStream stream(buffer, sizeof(buffer));
   stream.writeInt(1, 1);
   stream.writeInt(0, 1);
   // Only the low nine bits travel, so sequence 515 is written as 3. The receiver rebuilds the
   // rest from the last sequence it saw.
   stream.writeInt(S32(sequence & 511), 9);
   stream.writeInt(S32(highestAck & 511), 9);
   stream.writeInt(S32(type), 2);
   stream.writeInt(S32(ackBytes), 3);
   // The mask is present only when the byte count is not zero; a count of 1 is followed by 8 mask
   // bits.
   if (ackBytes)
      stream.writeInt(S32(mask), S32(ackBytes * 8));
   stream.writeInt(S32(payload), 32);
   return std::vector<U8>(buffer, buffer + stream.getPosition());
}
} // namespace

TEST(ConnectionProtocol, SequenceWindowAndWrap)
{
   struct Case
   {
      U32 lastReceived;
      U32 incoming;
      bool accepted;
      U32 expectLast;
   };
   // In the first row 3 lies (3 - 510) mod 512 = 5 ahead of 510, so the full number is 510 + 5 =
   // 515.
   const Case cases[] = {
       {510, 3, true, 515},  // 9-bit sequence wraps every 512
       {0, 32, false, 0},    // 32 ahead is outside the window
       {0, 31, true, 31},    // 31 ahead is the edge of it
       {100, 100, true, 100} // a repeat is taken (and acknowledged) again
   };
   for (const Case& c : cases)
   {
      TestEnd end;
      end.setState(c.lastReceived, 0, 0);
      end.receive(header(c.incoming, 0, ConnectionProtocol::DataPacket));
      EXPECT_EQ(end.getLastReceivedSequence(), c.expectLast) << c.lastReceived << " " << c.incoming;
      // A repeat is accepted, but its payload is not handed on again, so a payload is expected
      // only where the last sequence moved.
      EXPECT_EQ(end.payloads.size(), c.accepted && c.expectLast != c.lastReceived ? 1u : 0u);
   }

   // 31 ahead: the 30 sequences between are marked missing, the new one present.
   TestEnd end;
   end.setState(0, 0, 0);
   end.receive(header(1, 0, ConnectionProtocol::DataPacket));
   end.receive(header(32, 0, ConnectionProtocol::DataPacket));
   // Bit 0 stands for the newest sequence, 32. Sequence 1 is 31 older and has moved up to bit 31;
   // the zeros between are sequences 2 to 31.
   EXPECT_EQ(end.getAckMask(), 0x80000001u);
}

TEST(ConnectionProtocol, DuplicateIsAckedButHandledOnce)
{
   TestEnd a, b;
   std::vector<U8> packet = a.makeData(42);
   b.receive(packet);
   b.receive(packet);
   // The second copy reaches the receiver but not readDataPacket.
   EXPECT_EQ(b.payloads, std::vector<U32>({42}));
   EXPECT_EQ(b.getAckMask() & 1, 1u);
}

TEST(ConnectionProtocol, AckOfUnsentSequenceDropsPacket)
{
   TestEnd end;
   end.setState(0, 0, 2);
   // Only 2 packets were sent, so an ack of 3 cannot be true. The whole packet is refused before
   // its sequence or payload has any effect.
   end.receive(header(1, 3, ConnectionProtocol::DataPacket, 1, 0xFF));
   EXPECT_TRUE(end.payloads.empty());
   EXPECT_TRUE(end.notifies.empty());
   EXPECT_EQ(end.getLastReceivedSequence(), 0u);

   // Bad ack byte count or type 3: dropped too.
   end.receive(header(1, 0, ConnectionProtocol::DataPacket, 5, 0));
   end.receive(header(1, 0, ConnectionProtocol::InvalidPacketType));
   EXPECT_EQ(end.getLastReceivedSequence(), 0u);
}

TEST(ConnectionProtocol, PingIsAnsweredByOneAckEachTime)
{
   TestEnd end;
   for (int i = 0; i < 3; i++)
      end.receive(header(0, 0, ConnectionProtocol::PingPacket));
   // The pings all carry the same sequence, yet each gets an ack. The equal total below shows that
   // nothing else was sent.
   EXPECT_EQ(end.acksSent, 3);
   EXPECT_EQ(end.packetsSent, 3);
}

TEST(ConnectionProtocol, AckAfterPingNamesTheNewSequence)
{
   // Data 1 arrives, data 2 is lost, then a ping carrying sequence 2: the ack
   // must still report 1 as arrived.
   TestEnd a, b;
   std::deque<std::vector<U8>> toA;
   b.outbox = &toA;
   b.receive(a.makeData(1));
   // The bytes are dropped on purpose: sequence 2 is now sent as far as this end knows, but never
   // arrives.
   a.makeData(2);
   U8 buffer[16];
   BitStream ping(buffer, sizeof(buffer));
   a.writePacketHeader(&ping, ConnectionProtocol::PingPacket);
   b.receive(std::vector<U8>(buffer, buffer + ping.getPosition()));
   // The lone packet is the answer to the ping; receiving data sends no ack by itself.
   ASSERT_EQ(toA.size(), 1u);
   a.receive(toA.front());
   EXPECT_EQ(a.notifies, std::vector<bool>({true, false}));
}

TEST(ConnectionProtocol, EveryDataPacketIsNotifiedOnceInOrderOverALossyLink)
{
   TestEnd a, b;
   std::deque<std::vector<U8>> toA, toB;
   a.outbox = &toB;
   b.outbox = &toA;
   // The fixed seed makes the same packets get lost on each run.
   std::mt19937 random(7);
   std::vector<bool> deliveredAtoB;

   for (int round = 0; round < 2000; round++)
   {
      if (!a.isSendWindowFull())
      {
         std::vector<U8> packet = a.makeData(U32(round));
         const bool keep = random() % 4 != 0;
         // Records the true fate of each packet at the moment it is sent, for comparison with the
         // notices later.
         deliveredAtoB.push_back(keep);
         if (keep)
            b.receive(packet);
      }
      else
         a.sendPing();
      // Data is handed over directly, so this queue holds only what the end sent itself, and that
      // is thrown away here. Acks reach the sender through the replies below.
      toB.clear();
      // Each third round the ack rides on a data packet from the other side; in the other rounds
      // it is a bare ack. Both kinds are lost one time in five.
      if (round % 3 == 0)
      {
         std::vector<U8> reply = b.makeData(0);
         if (random() % 5 != 0)
            a.receive(reply);
      }
      else
         b.sendAck();
      while (!toA.empty())
      {
         if (random() % 5 != 0)
            a.receive(toA.front());
         toA.pop_front();
      }
   }
   // Without this lower bound the loop below would also pass if hardly any notice came. Packets
   // still waiting for a notice at the end are not checked.
   ASSERT_GT(a.notifies.size(), 1500u);
   for (size_t i = 0; i < a.notifies.size(); i++)
      ASSERT_EQ(a.notifies[i], deliveredAtoB[i]) << "packet " << i;
   EXPECT_EQ(a.established, 1);
}

TEST(ConnectionProtocol, SendWindowFillsAtThirty)
{
   TestEnd end;
   // 29 unacknowledged packets leave room for one more; the thirtieth fills the window.
   for (int i = 0; i < 29; i++)
      end.makeData(0);
   EXPECT_FALSE(end.isSendWindowFull());
   end.makeData(0);
   EXPECT_TRUE(end.isSendWindowFull());
   end.sendPing();
   // A ping still goes out on a full window. The 30 data packets did not pass through
   // deliverPacket, so the count is 1.
   EXPECT_EQ(end.packetsSent, 1);
}
