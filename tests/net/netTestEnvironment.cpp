#include "netTestEnvironment.h"

#include <cstring>

#include "harness/consoleEnvironment.h"
#include "platform/platformNet.h"
#include "platform/platformTimer.h"

IMPLEMENT_CONOBJECT(nettest::TestConnection);

namespace nettest
{
namespace
{
[[maybe_unused]] const bool gConsoleInstalled = plxtest::installConsoleEnvironment();

Wire* gWire = nullptr;

S32 wireSend(const NetworkAddress* to, const U8* data, U32 size)
{
   if (!gWire)
      return 0;
   Datagram d;
   d.to = *to;
   d.from = Net::addressesEqual(to, &gWire->server) ? gWire->client : gWire->server;
   d.bytes.assign(data, data + size);
   gWire->sent.push_back(d);
   if (!gWire->filter || gWire->filter(d))
      gWire->queue.push_back(std::move(d));
   return 0;
}
} // namespace

std::vector<std::string>& lines() { return plxtest::consoleLines(); }

int countLines(const std::string& text) { return plxtest::countConsoleLines(text); }

std::vector<std::string>& TestConnection::notices()
{
   static std::vector<std::string> recorded;
   return recorded;
}

void TestConnection::onConnectionEstablished(bool isInitiator)
{
   notices().push_back(isInitiator ? "established initiator" : "established");
   if (isInitiator)
   {
      setIsConnectionToServer();
      enableGhostReceiving(true);
   }
   else
   {
      enableGhostSending(true);
      SimGroup* clients = nullptr;
      if (Sim::findObjectAsGroup("ClientGroup", clients))
         clients->addObject(this);
   }
}

NetworkAddress makeAddress(U8 last, U16 port)
{
   NetworkAddress address{};
   address.type = NetworkAddress::IPAddress;
   address.netNum[0] = 10;
   address.netNum[3] = last;
   address.port = port;
   return address;
}

Wire::Wire() : server(makeAddress(1, 28000)), client(makeAddress(2, 28001))
{
   mSavedSender = BitStream::getPacketSender();
   gWire = this;
   BitStream::setPacketSender(wireSend);
}

Wire::~Wire()
{
   BitStream::setPacketSender(mSavedSender);
   gWire = nullptr;
}

Wire* Wire::current() { return gWire; }

void Wire::inject(const NetworkAddress& from, const std::vector<U8>& bytes)
{
   DatagramEvent event;
   event.sourceAddress = from;
   std::memcpy(event.data, bytes.data(), bytes.size());
   event.size = U16(bytes.size() + 20);
   GNet->processPacket(event);
}

void Wire::deliverAll(int limit)
{
   while (!queue.empty() && limit-- > 0)
   {
      Datagram d = std::move(queue.front());
      queue.pop_front();
      inject(d.from, d.bytes);
   }
}

void NetFixture::SetUp()
{
   lines().clear();
   TestConnection::notices().clear();
   Sim::startUp();
   Con::setIntVariable("pref::Net::PacketRateToServer", 32);
   Con::setIntVariable("pref::Net::PacketRateToClient", 10);
   Con::setIntVariable("pref::Net::PacketSize", 200);
   GNet->setAllowConnections(true);
   // Handshake sequences come from the clock: keep them well above 0.
   Platform::advanceVirtualTime(100000);
   wire = new Wire;
}

void NetFixture::TearDown()
{
   // Connections made outside any group would outlive the object manager.
   while (NetConnection* connection = NetConnection::getConnectionList())
      connection->deleteFromSim();
   while (!GNet->getPendingConnections().empty())
      GNet->getPendingConnections().front()->deleteFromSim();
   Sim::shutDown();
   delete wire;
   wire = nullptr;
}

void NetFixture::pump(U32 totalMs, U32 stepMs)
{
   for (U32 elapsed = 0; elapsed < totalMs; elapsed += stepMs)
   {
      Platform::advanceVirtualTime(stepMs);
      Sim::advanceTimeBy(stepMs);
      GNet->sendServerPackets();
      GNet->sendClientPackets();
      wire->deliverAll();
      GNet->runTimeoutPass();
      wire->deliverAll();
   }
}

TestConnection* NetFixture::connectOverWire()
{
   TestConnection* client = new TestConnection;
   if (!client->addToSim())
      return nullptr;
   SimObjectId id = client->getId();
   client->setNetAddress(&wire->server);
   GNet->beginConnect(client);
   wire->deliverAll();
   return dynamic_cast<TestConnection*>(Sim::lookupObjectById(id));
}

TestConnection* NetFixture::serverEndOf(const NetworkAddress& client)
{
   return dynamic_cast<TestConnection*>(NetConnection::findConnectionByAddress(&client));
}

TestConnection* NetFixture::connectLocalPair()
{
   TestConnection* client = new TestConnection;
   if (!client->addToSim())
      return nullptr;
   const char* result = client->connectLocal();
   return result[0] ? nullptr : client;
}
} // namespace nettest
