// The four-way handshake through the net interface, over the in-process wire:
// the normal road, repeats, forgeries, replacements, refusals and time-outs.
#include <gtest/gtest.h>

#include <cstring>

#include "netTestEnvironment.h"
#include "platform/platformNet.h"

using namespace nettest;

namespace
{
// Both ends of a wire connection live in this process and share one list, so an established pair
// counts as 2. A client still in its handshake is on the pending list and is not counted here.
int countConnections()
{
   int count = 0;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      count++;
   return count;
}

// Matches on the first byte, the packet type. The wire records a datagram before its filter runs,
// so dropped datagrams count too.
int countSent(U8 type)
{
   int count = 0;
   for (const Datagram& d : Wire::current()->sent)
      if (!d.bytes.empty() && d.bytes[0] == type)
         count++;
   return count;
}

// The result points into the wire's sent vector, which any later send may reallocate. Copy the
// bytes out before injecting or delivering anything.
const Datagram* lastSent(U8 type)
{
   const Datagram* found = nullptr;
   for (const Datagram& d : Wire::current()->sent)
      if (!d.bytes.empty() && d.bytes[0] == type)
         found = &d;
   return found;
}

const char* testClass() { return TestConnection::getStaticClassRep()->getClassName(); }

/// A connect request with a valid digest for the address and sequence.
std::vector<U8> connectRequest(const NetworkAddress& from, U32 sequence, const char* className,
                               U32 checksum = NetConnection::classListChecksum(0))
{
   // Layout: the type in byte 0, the sequence in bytes 1 to 4, the four digest words in bytes 5 to
   // 20, then the class name, a zero word and the checksum. Tests that damage a request rely on
   // this order.
   U8 buffer[512];
   BitStream stream(buffer, sizeof(buffer));
   stream.write(U8(NetInterface::ConnectRequest));
   stream.write(sequence);
   U32 digest[4];
   // The digest is asked from the interface under test, so a request made here passes the digest
   // check without a challenge having run first.
   GNet->computeDigest(&from, sequence, digest);
   for (U32 word : digest)
      stream.write(word);
   stream.writeString(className);
   stream.write(U32(0));
   stream.write(checksum);
   return std::vector<U8>(buffer, buffer + stream.getPosition());
}
} // namespace

TEST_F(NetFixture, HandshakeEstablishesBothEnds)
{
   TestConnection* client = connectOverWire();
   ASSERT_NE(client, nullptr);
   TestConnection* server = serverEndOf(wire->client);
   ASSERT_NE(server, nullptr);
   EXPECT_TRUE(client->isNetworkConnection());
   EXPECT_TRUE(server->isNetworkConnection());
   EXPECT_EQ(client->getHandshakeSequence(), server->getHandshakeSequence());
   // Both ends write to one shared list. The server end is established when it takes the connect
   // request, the initiator when the accept gets back to it, hence this order.
   EXPECT_EQ(TestConnection::notices(), std::vector<std::string>({"established", "established initiator"}));
   EXPECT_EQ(countLines("Got Connect challenge Request from IP:10.0.0.2:28001"), 1);
   EXPECT_TRUE(GNet->getPendingConnections().empty());

   // Data flows both ways after it.
   pump(500);
   EXPECT_TRUE(client->isEstablished());
   EXPECT_TRUE(server->isEstablished());
}

TEST_F(NetFixture, RepeatedConnectRequestGetsTheSameAccept)
{
   ASSERT_NE(connectOverWire(), nullptr);
   const SimObjectId serverId = serverEndOf(wire->client)->getId();
   const Datagram* request = lastSent(NetInterface::ConnectRequest);
   ASSERT_NE(request, nullptr);
   // A copy, because the answer to the injected request is appended to the vector that request
   // points into.
   const std::vector<U8> again = request->bytes;
   wire->inject(wire->client, again);
   // One accept from the handshake and one for the repeat. The reply is recorded while inject
   // runs, so nothing needs delivering before the count.
   EXPECT_EQ(countSent(NetInterface::ConnectAccept), 2);
   EXPECT_EQ(countConnections(), 2);
   EXPECT_EQ(serverEndOf(wire->client)->getId(), serverId);
}

TEST_F(NetFixture, ForgedOrStaleConnectRequestsAreIgnored)
{
   ASSERT_NE(connectOverWire(), nullptr);
   TestConnection* server = serverEndOf(wire->client);
   const U32 sequence = server->getHandshakeSequence();
   const SimObjectId serverId = server->getId();
   // Taken after the handshake, so any connection object made for a refused request, even one
   // under another address, shows as a difference.
   const S32 objects = Sim::getObjectCount();

   // A digest made for another address.
   NetworkAddress other = makeAddress(9, 4000);
   wire->inject(other, connectRequest(wire->client, sequence + 5, testClass()));
   // A damaged digest.
   std::vector<U8> damaged = connectRequest(other, sequence + 5, testClass());
   // Byte 7 lies in the first digest word, which fills bytes 5 to 8. The sequence before it stays
   // intact, so the digest alone is wrong.
   damaged[7] ^= 1;
   wire->inject(other, damaged);
   // An older sequence from the connected address.
   wire->inject(wire->client, connectRequest(wire->client, sequence - 1, testClass()));
   EXPECT_EQ(Sim::getObjectCount(), objects);
   EXPECT_EQ(serverEndOf(wire->client)->getId(), serverId);

   // A newer sequence replaces the old connection.
   wire->inject(wire->client, connectRequest(wire->client, sequence + 1, testClass()));
   // The request came from an address that already has a connection. A new id with sequence + 1
   // shows that the object was replaced and not updated in place.
   ASSERT_NE(serverEndOf(wire->client), nullptr);
   EXPECT_NE(serverEndOf(wire->client)->getId(), serverId);
   EXPECT_EQ(serverEndOf(wire->client)->getHandshakeSequence(), sequence + 1);
}

TEST_F(NetFixture, PeerNamedClassMustBeARemoteCreatableConnection)
{
   const S32 objects = Sim::getObjectCount();
   NetworkAddress from = makeAddress(7, 5000);
   // Every request carries a valid digest, so the refusal has to come from the class name:
   // registered classes that are no connections, a connection class that does not let peers create
   // it, an unknown name and an empty one.
   for (const char* name : {"ScriptObject", "SimGroup", "NetConnection", "NoSuchClass", ""})
      wire->inject(from, connectRequest(from, 77, name));
   EXPECT_EQ(Sim::getObjectCount(), objects);
   EXPECT_EQ(countConnections(), 0);
   EXPECT_EQ(countSent(NetInterface::ConnectAccept), 0);
}

TEST_F(NetFixture, WrongClassListIsRejectedWithReason)
{
   TestConnection* client = new TestConnection;
   ASSERT_TRUE(client->addToSim());
   Sim::getRootGroup()->addObject(client);
   client->setNetAddress(&wire->server);
   // The request leaves with a damaged class-list checksum.
   wire->filter = [](const Datagram& d) { return d.bytes[0] != NetInterface::ConnectRequest; };
   GNet->beginConnect(client);
   // Runs the challenge and its response. The client's connect request is then dropped by the
   // filter, but the wire has already recorded it, so it can be altered and sent by hand.
   wire->deliverAll();
   const Datagram* request = lastSent(NetInterface::ConnectRequest);
   ASSERT_NE(request, nullptr);
   std::vector<U8> bytes = request->bytes;
   // The checksum is written last, so changing the final byte leaves the digest and the class name
   // valid.
   bytes.back() ^= 0x55;
   wire->filter = nullptr;
   wire->inject(wire->client, bytes);
   // Carries the rejection back to the client, which records the reason and is then gone from both
   // the connection list and the pending list.
   wire->deliverAll();
   EXPECT_EQ(TestConnection::notices(), std::vector<std::string>({"rejected CHR_INVALID"}));
   EXPECT_EQ(countConnections(), 0);
   EXPECT_TRUE(GNet->getPendingConnections().empty());
}

TEST_F(NetFixture, ClosedServerAnswersNothing)
{
   // Needs no undoing here, since SetUp allows connections again for the next test.
   GNet->setAllowConnections(false);
   TestConnection* client = new TestConnection;
   ASSERT_TRUE(client->addToSim());
   Sim::getRootGroup()->addObject(client);
   client->setNetAddress(&wire->server);
   GNet->beginConnect(client);
   wire->deliverAll();
   EXPECT_EQ(countSent(NetInterface::ConnectChallengeResponse), 0);
   // This request skips the challenge and has a valid digest, so it checks that the second step of
   // the handshake is closed as well as the first.
   wire->inject(makeAddress(3, 3000), connectRequest(makeAddress(3, 3000), 5, testClass()));
   EXPECT_EQ(countConnections(), 0);
}

TEST_F(NetFixture, SilentServerTimesOutAfterFiveChallenges)
{
   wire->filter = [](const Datagram&) { return false; };
   TestConnection* client = new TestConnection;
   ASSERT_TRUE(client->addToSim());
   Sim::getRootGroup()->addObject(client);
   // The time-out deletes the client, so the test keeps its id and looks that up instead of using
   // the pointer afterwards.
   const SimObjectId id = client->getId();
   client->setNetAddress(&wire->server);
   GNet->beginConnect(client);
   // 200 steps of 100 ms, long enough for all the retries and the final time-out.
   pump(20000, 100);
   // The first request is included in the five. They are counted although the filter lets none
   // through.
   EXPECT_EQ(countSent(NetInterface::ConnectChallengeRequest), 5);
   EXPECT_EQ(TestConnection::notices(), std::vector<std::string>({"connectTimedOut"}));
   EXPECT_EQ(Sim::lookupObjectById(id), nullptr);
}

TEST_F(NetFixture, DisconnectEndsThePeer)
{
   TestConnection* client = connectOverWire();
   ASSERT_NE(client, nullptr);
   const SimObjectId serverId = serverEndOf(wire->client)->getId();
   GNet->sendDisconnect(client, "bye");
   wire->deliverAll();
   EXPECT_EQ(Sim::lookupObjectById(serverId), nullptr);
   // The reason travels in the datagram and is noted by the server end. The handshake's own
   // notices come earlier in the list, so only the last one is compared.
   EXPECT_EQ(TestConnection::notices().back(), "disconnect bye");
}

TEST_F(NetFixture, ChallengeWordsAreNotSharedBetweenInterfaces)
{
   // Put back below, so that TearDown and later tests use the usual interface whatever building
   // and destroying two more does to this global.
   NetInterface* saved = GNet;
   U32 first[4], second[4];
   NetworkAddress address = makeAddress(4, 1000);
   {
      NetInterface one;
      one.computeDigest(&address, 1, first);
   }
   {
      NetInterface two;
      two.computeDigest(&address, 1, second);
   }
   GNet = saved;
   // Address and sequence are the same in both calls, so a difference can only come from words
   // each interface holds for itself.
   EXPECT_NE(std::memcmp(first, second, sizeof(first)), 0);
}

TEST_F(NetFixture, MalformedHandshakeDatagramsAreIgnored)
{
   ASSERT_NE(connectOverWire(), nullptr);
   const S32 objects = Sim::getObjectCount();
   NetworkAddress from = makeAddress(8, 8000);
   const std::vector<std::vector<U8>> datagrams = {{26},       {30, 1}, {32, 0, 0},   {34},  {36, 1, 2, 3},
                                                   {38, 0xFF}, {1},     {0xFF, 0xFF}, {200}, {22, 0}};
   // Ten datagrams from three senders: a stranger, the address that finds the server end and the
   // address that finds the client end. The same short bytes thus meet both the unknown-sender and
   // the known-connection paths.
   for (const std::vector<U8>& bytes : datagrams)
   {
      wire->inject(from, bytes);
      wire->inject(wire->client, bytes);
      wire->inject(wire->server, bytes);
   }
   wire->deliverAll();
   // An equal count means that none of the 30 datagrams left an extra object behind or cost one of
   // the two ends its life.
   EXPECT_EQ(Sim::getObjectCount(), objects);
}
