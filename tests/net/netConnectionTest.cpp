// Connections: in-process pairs, pacing and rate negotiation, simulated loss
// and latency, keep-alive pings and time-outs.
#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "netTestEnvironment.h"
#include "net/netTest.h"

using namespace nettest;

namespace
{
/// Data packets the wire carried towards an address.
int dataPacketsTo(const NetworkAddress& to)
{
   int count = 0;
   for (const Datagram& d : Wire::current()->sent)
      if ((d.bytes[0] & 1) && d.to.netNum[3] == to.netNum[3] && ((d.bytes[2] >> 4) & 3) == 0)
         count++;
   return count;
}

const char* callMethod(SimObject* object, const char* method) { return Con::executeMethodArgs(object, 1, method); }
} // namespace

TEST_F(NetFixture, ConnectLocalOnAPlainConnectionFailsAndDeletesIt)
{
   NetConnection* plain = new NetConnection;
   ASSERT_TRUE(plain->addToSim());
   const SimObjectId id = plain->getId();
   const S32 objects = Sim::getObjectCount();
   EXPECT_STRNE(plain->connectLocal(), "");
   EXPECT_EQ(Sim::lookupObjectById(id), nullptr);
   EXPECT_EQ(Sim::getObjectCount(), objects - 1);
}

TEST_F(NetFixture, ConnectLocalMakesTheLocalClientConnection)
{
   TestConnection* client = connectLocalPair();
   ASSERT_NE(client, nullptr);
   SimObject* named = Sim::lookupObject("LocalClientConnection");
   ASSERT_NE(named, nullptr);
   EXPECT_EQ(named, client->getRemoteConnection());
   EXPECT_STREQ(callMethod(client, "getAddress"), "local");
   EXPECT_STREQ(callMethod(client, "getPacketLoss"), "0");

   // A message event crosses and prints on the other end.
   const char* argv[] = {"msg", "LocalClientConnection", "hi there"};
   Con::executeFunction(3, argv);
   pump(300);
   EXPECT_EQ(countLines("RMSG " + std::to_string(client->getId()) + "  hi there"), 1);
}

TEST_F(NetFixture, DefaultPacingIs102And32Milliseconds)
{
   ASSERT_NE(connectOverWire(), nullptr);
   pump(200, 1);
   wire->sent.clear();
   pump(2048, 1);
   // 2048 ms: 20 server packets at 102 ms, 64 client packets at 32 ms.
   EXPECT_NEAR(dataPacketsTo(wire->client), 20, 1);
   EXPECT_NEAR(dataPacketsTo(wire->server), 64, 1);
   for (const Datagram& d : wire->sent)
      EXPECT_LE(d.bytes.size(), 200u + 64u);
}

TEST_F(NetFixture, RatesAreNegotiatedWithinBothEndsLimits)
{
   // A client asking for one packet a second: 1024 ms travels as 0, so the
   // server keeps its own delay.
   Con::setIntVariable("pref::Net::PacketRateToClient", 1);
   TestConnection* client = connectOverWire();
   ASSERT_NE(client, nullptr);
   Con::setIntVariable("pref::Net::PacketRateToClient", 10);
   TestConnection* server = serverEndOf(wire->client);
   server->checkMaxRate();
   EXPECT_EQ(client->getMaxRate().updateDelay, 1024u);
   pump(500);
   EXPECT_EQ(server->getCurrentRate().updateDelay, 102u);

   // A peer demanding a faster, larger rate than this end allows is held to its limits.
   client->curRate() = {0, 1023, true};
   client->maxRate() = {0, 1023, true};
   pump(500);
   EXPECT_GE(server->getCurrentRate().updateDelay, server->getMaxRate().updateDelay);
   EXPECT_LE(server->getCurrentRate().packetSize, 450);
   EXPECT_GE(server->getCurrentRate().packetSize, 100);
}

TEST_F(NetFixture, LostRateChangeIsSentAgain)
{
   TestConnection* client = connectLocalPair();
   ASSERT_NE(client, nullptr);
   TestConnection* server = static_cast<TestConnection*>(client->getRemoteConnection());
   pump(300);
   client->maxRate() = {256, 300, true};
   client->setSimulatedNetParams(1.0f, 0);
   client->lastUpdateTime() = 0;
   client->sendPacketIfDue();
   client->setSimulatedNetParams(0, 0);
   EXPECT_FALSE(client->getMaxRate().changed);
   EXPECT_EQ(server->getCurrentRate().updateDelay, 102u);
   pump(300);
   // The loss came back as a notify and the rate went out again.
   EXPECT_EQ(server->getCurrentRate().updateDelay, 256u);
   EXPECT_EQ(server->getCurrentRate().packetSize, 200);
}

TEST_F(NetFixture, SimulatedLossAndLatency)
{
   TestConnection* client = connectLocalPair();
   ASSERT_NE(client, nullptr);
   NetConnection* server = client->getRemoteConnection();

   // Loss 1.0: nothing arrives, every packet is still accounted for as lost.
   client->setSimulatedNetParams(1.0f, 0);
   client->postNetEvent(new SimpleMessageEvent("lost"));
   pump(100);
   EXPECT_EQ(countLines("lost"), 0);
   EXPECT_EQ(server->getLastReceivedSequence(), 0u);

   // Ping 200: a packet arrives 200 ms of sim time after it was sent.
   client->setSimulatedNetParams(0, 200);
   client->lastUpdateTime() = 0;
   client->sendPacketIfDue();
   Sim::advanceTimeBy(199);
   EXPECT_EQ(server->getLastReceivedSequence(), 0u);
   Sim::advanceTimeBy(1);
   EXPECT_EQ(server->getLastReceivedSequence(), client->getLastSendSequence());
}

TEST_F(NetFixture, SilentPeerIsPingedThenTimedOut)
{
   TestConnection* client = connectOverWire();
   ASSERT_NE(client, nullptr);
   pump(300);
   wire->filter = [](const Datagram&) { return false; };
   wire->sent.clear();
   pump(6100, 100);
   int pings = 0;
   for (const Datagram& d : wire->sent)
      if ((d.bytes[0] & 1) && ((d.bytes[2] >> 4) & 3) == 1)
         pings++;
   EXPECT_EQ(pings, 2); // one from each end
   pump(100000, 250);
   EXPECT_EQ(TestConnection::notices().back(), "timedOut");
   EXPECT_EQ(NetConnection::getConnectionList(), nullptr);
}
