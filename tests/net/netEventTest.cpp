// Event queues over an in-process pair: ordering, resending after loss,
// delivery notices, the in-flight window and direction checks.
#include <gtest/gtest.h>

#include "netTestEnvironment.h"
#include "net/netEvent.h"

using namespace nettest;

namespace eventtest
{
// Both ends of the pair run in this process and append to this one list, so it shows the order in
// which events ran. It outlives a test, so SetUp clears it.
std::vector<std::string>& processed()
{
   static std::vector<std::string> recorded;
   return recorded;
}

/// Carries a number; guarantee chosen at construction.
class NumberEvent : public NetEvent
{
 public:
   typedef NetEvent Parent;
   // The counts are static because they are read after the events themselves may be gone. SetUp
   // resets the two delivery counts but not destroyed, which a test must zero before relying on
   // it.
   static int deliveredTrue;
   static int deliveredFalse;
   static int destroyed;
   U32 value = 0;
   // Both parameters need defaults, since ToServerEvent's implicit constructor calls this one
   // without arguments.
   NumberEvent(U32 v = 0, S32 guarantee = GuaranteedOrdered) : value(v) { mGuaranteeType = guarantee; }
   ~NumberEvent() override { destroyed++; }
   void pack(NetConnection*, BitStream* stream) override
   {
      // unpack must read the same widths in the same order. Sixteen bits limit value to 65535.
      stream->writeInt(mGuaranteeType, 2);
      stream->writeInt(S32(value), 16);
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      mGuaranteeType = stream->readInt(2);
      value = U32(stream->readInt(16));
   }
   void process(NetConnection*) override { processed().push_back(std::to_string(value)); }
   void onDelivered(NetConnection*, bool arrived) override { (arrived ? deliveredTrue : deliveredFalse)++; }
   DECLARE_CONOBJECT(NumberEvent);
};
int NumberEvent::deliveredTrue = 0;
int NumberEvent::deliveredFalse = 0;
int NumberEvent::destroyed = 0;

class ToServerEvent : public NumberEvent
{
 public:
   typedef NumberEvent Parent;
   DECLARE_CONOBJECT(ToServerEvent);
};

// Tests step the pair packet by packet. The server learns what became of its packets only from a
// later clientPacket(), so a resend takes a lost packet, one that arrives, a client packet and
// then another server packet.
class EventTest : public NetFixture
{
 protected:
   void SetUp() override
   {
      NetFixture::SetUp();
      processed().clear();
      NumberEvent::deliveredTrue = NumberEvent::deliveredFalse = 0;
      client = connectLocalPair();
      // A fatal failure in SetUp skips the test body, so tests can use both pointers unchecked.
      ASSERT_NE(client, nullptr);
      server = static_cast<TestConnection*>(client->getRemoteConnection());
   }
   /// One data packet from the server end, delivered or lost.
   void serverPacket(bool deliver)
   {
      server->setSimulatedNetParams(deliver ? 0.0f : 1.0f, 0);
      // Zeroing the last send time and advancing 200 ms makes a packet due, as the server's
      // default delay is 102 ms.
      server->lastUpdateTime() = 0;
      Platform::advanceVirtualTime(200);
      server->sendPacketIfDue();
      server->setSimulatedNetParams(0, 0);
   }
   /// One data packet from the client end, which acknowledges the server's.
   void clientPacket()
   {
      client->lastUpdateTime() = 0;
      Platform::advanceVirtualTime(200);
      client->sendPacketIfDue();
   }
   TestConnection* client = nullptr;
   TestConnection* server = nullptr;
};

IMPLEMENT_CO_NETEVENT_V1(NumberEvent);
// The direction comes from this registration alone; the class otherwise behaves like NumberEvent,
// which may travel from the server.
IMPLEMENT_CO_CLIENTEVENT_V1(ToServerEvent);
} // namespace eventtest

using namespace eventtest;

TEST_F(EventTest, OrderedEventsRunInOrderAndLostOnesGoAgain)
{
   for (U32 v : {1, 2, 3})
      server->postNetEvent(new NumberEvent(v));
   serverPacket(false);
   server->postNetEvent(new NumberEvent(4));
   serverPacket(true); // 4 arrives first and waits
   EXPECT_TRUE(processed().empty());
   clientPacket(); // reports the loss
   serverPacket(true);
   EXPECT_EQ(processed(), std::vector<std::string>({"1", "2", "3", "4"}));
   // The server cannot know that 1 to 3 arrived until this second report, so the count of 4
   // depends on it.
   clientPacket();
   EXPECT_EQ(NumberEvent::deliveredTrue, 4);
}

TEST_F(EventTest, EarlyOrderedEventWaitsForItsPredecessor)
{
   server->postNetEvent(new NumberEvent(1));
   serverPacket(false);
   server->postNetEvent(new NumberEvent(2));
   serverPacket(true);
   EXPECT_TRUE(processed().empty());
   clientPacket();
   serverPacket(true);
   EXPECT_EQ(processed(), std::vector<std::string>({"1", "2"}));
}

TEST_F(EventTest, GuaranteedIsResentUnguaranteedIsToldLost)
{
   server->postNetEvent(new NumberEvent(10, NetEvent::Guaranteed));
   server->postNetEvent(new NumberEvent(20, NetEvent::Unguaranteed));
   serverPacket(false);
   // This packet carries neither event, but its arrival lets the client report the gap before it.
   serverPacket(true);
   clientPacket();
   EXPECT_EQ(NumberEvent::deliveredFalse, 1);
   serverPacket(true);
   EXPECT_EQ(processed(), std::vector<std::string>({"10"}));
}

TEST_F(EventTest, AtMost126OrderedEventsInFlight)
{
   // At 18 payload bits each, 126 events need 2268 bits, about 284 bytes, which is more than a
   // 200-byte packet holds.
   server->curRate().packetSize = 450;
   for (U32 v = 0; v < 127; v++)
      server->postNetEvent(new NumberEvent(v));
   serverPacket(false);
   // Nothing acknowledged: the 127th waits while an unordered event still goes.
   server->postNetEvent(new NumberEvent(999, NetEvent::Unguaranteed));
   serverPacket(true);
   EXPECT_EQ(processed(), std::vector<std::string>({"999"}));
   clientPacket();
   // The lost events go again first; the 127th can leave only once earlier ones are acknowledged.
   for (int i = 0; i < 5; i++)
   {
      serverPacket(true);
      clientPacket();
   }
   // The total is 127 ordered events plus 999, which ran first, so value 0 sits at index 1 and 126
   // at index 127. The assertion guards that indexing.
   ASSERT_EQ(processed().size(), 128u);
   EXPECT_EQ(processed()[1], "0");
   EXPECT_EQ(processed().back(), "126");
}

TEST_F(EventTest, WrongDirectionEndsThePacket)
{
   // A client-to-server event arriving at the client.
   server->postNetEvent(new ToServerEvent);
   serverPacket(true);
   EXPECT_TRUE(processed().empty());
   EXPECT_EQ(TestConnection::notices().back(), "error Invalid Packet.");

   // The right way round it runs.
   client->postNetEvent(new ToServerEvent);
   clientPacket();
   EXPECT_EQ(processed().size(), 1u);
}

TEST_F(EventTest, ConnectionMessageKeepsAllBits)
{
   U8 buffer[32];
   BitStream stream(buffer, sizeof(buffer));
   // The values show up lost bits: 0xDEADBEEF has its top bit set, and 8191 is thirteen one bits.
   ConnectionMessageEvent out(7, 0xDEADBEEF, 8191);
   out.pack(nullptr, &stream);
   stream.setPosition(0);
   ConnectionMessageEvent in;
   in.unpack(nullptr, &stream);
   EXPECT_EQ(in.sequence, 0xDEADBEEFu);
   EXPECT_EQ(in.message, 7u);
   EXPECT_EQ(in.ghostCount, 8191u);
}

TEST_F(EventTest, PostingWhileNotSendingDiscards)
{
   server->setSendingEvents(false);
   EXPECT_FALSE(server->postNetEvent(new NumberEvent(5)));
   serverPacket(true);
   EXPECT_TRUE(processed().empty());
}

TEST_F(EventTest, AConnectionNeverRegisteredFreesItsQueuedEvents)
{
   // SetUp leaves this count alone, so earlier tests' events would otherwise be included.
   NumberEvent::destroyed = 0;
   auto* lone = new TestConnection;
   EXPECT_TRUE(lone->postNetEvent(new NumberEvent(1)));
   EXPECT_TRUE(lone->postNetEvent(new NumberEvent(2, NetEvent::Unguaranteed)));
   delete lone;
   EXPECT_EQ(NumberEvent::destroyed, 2);
   // Its events cannot reach it any more: none is told it was delivered.
   EXPECT_EQ(NumberEvent::deliveredTrue + NumberEvent::deliveredFalse, 0);
}
