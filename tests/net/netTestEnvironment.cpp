/*
 * Runs both ends of a connection inside one process with time moved by hand, or one end against a
 * second process over UDP. On the wire, a packet the engine sends reaches wireSend, which records
 * and queues it; deliverAll then feeds it to GNet, whose replies join the same queue. Over UDP,
 * pass moves datagrams from the sockets through the Game events to GNet. Both fixtures replace the
 * global packet sender and put the old one back, and both delete the connections before shutting
 * down the object manager.
 */
#include "netTestEnvironment.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "harness/consoleEnvironment.h"
#include "platform/platformNet.h"
#include "platform/platformTimer.h"

// A connect request names the class to create, so the server end can only be made if this class is
// registered.
IMPLEMENT_CONOBJECT(nettest::TestConnection);

namespace nettest
{
namespace
{
// Present for its side effect: the console is installed during static initialisation, before a
// test runs.
[[maybe_unused]] const bool gConsoleInstalled = plxtest::installConsoleEnvironment();

// Not owned: set and cleared by the Wire itself. While it is null, wireSend discards what it gets.
Wire* gWire = nullptr;

/// Hands datagrams from the socket layer straight to the net interface.
class DatagramGame : public GameInterface
{
 public:
   void processDatagramEvent(const DatagramEvent* event) override { GNet->processPacket(*event); }
};

S32 wireSend(const NetworkAddress* to, const U8* data, U32 size)
{
   if (!gWire)
      return 0;
   Datagram d;
   d.to = *to;
   // The sender is not passed in, so it is worked out: what goes to the server came from the
   // client, and everything else counts as sent by the server, even a reply to a third address.
   d.from = Net::addressesEqual(to, &gWire->server) ? gWire->client : gWire->server;
   d.bytes.assign(data, data + size);
   // Recorded before the filter and before the move below, so sent also holds the datagrams that
   // are dropped.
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
      // Without a ClientGroup the connection stays outside any group, and deleteAllConnections is
      // what removes it.
      if (Sim::findObjectAsGroup("ClientGroup", clients))
         clients->addObject(this);
   }
}

// Takes the head of the list again each time, because deleting a connection unlinks it. Both loops
// end only because deleteFromSim does that.
void deleteAllConnections()
{
   // Connections made outside any group would outlive the object manager.
   while (NetConnection* connection = NetConnection::getConnectionList())
      connection->deleteFromSim();
   // Connections still in their handshake are on this separate list, which the loop above does not
   // reach.
   while (!GNet->getPendingConnections().empty())
      GNet->getPendingConnections().front()->deleteFromSim();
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
   // Saved before the replacement, for the destructor. Keep one Wire alive at a time, as they
   // share gWire.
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
   // The bytes have to fit into event.data.
   std::memcpy(event.data, bytes.data(), bytes.size());
   event.size = U16(bytes.size() + 20);
   GNet->processPacket(event);
}

void Wire::deliverAll(int limit)
{
   // The limit stops two ends that keep answering each other. What is left over stays queued for
   // the next call.
   while (!queue.empty() && limit-- > 0)
   {
      // Taken off the queue before it is injected, since handling it may push replies onto the
      // same queue.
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
   // Connections go first, while the object manager still runs; the wire goes last, so that
   // anything sent during the shutdown still has somewhere to go.
   deleteAllConnections();
   Sim::shutDown();
   delete wire;
   wire = nullptr;
}

void NetFixture::pump(U32 totalMs, U32 stepMs)
{
   // Time moves in whole steps, so the total may be passed: 500 ms in steps of 8 makes 63 steps,
   // or 504 ms.
   for (U32 elapsed = 0; elapsed < totalMs; elapsed += stepMs)
   {
      Platform::advanceVirtualTime(stepMs);
      Sim::advanceTimeBy(stepMs);
      GNet->sendServerPackets();
      GNet->sendClientPackets();
      // Answers are delivered before the time-out pass, so one that arrives in this step still
      // counts. The second delivery carries what that pass sent, such as retries.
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
   // A failed handshake can delete the client, so it is looked up again by id, which then gives
   // null and not a dangling pointer.
   SimObjectId id = client->getId();
   client->setNetAddress(&wire->server);
   GNet->beginConnect(client);
   wire->deliverAll();
   return dynamic_cast<TestConnection*>(Sim::lookupObjectById(id));
}

TestConnection* NetFixture::serverEndOf(const NetworkAddress& client)
{
   // Connections are found by the address of their far end, so the client's address gives the
   // server's end.
   return dynamic_cast<TestConnection*>(NetConnection::findConnectionByAddress(&client));
}

TestConnection* NetFixture::connectLocalPair()
{
   TestConnection* client = new TestConnection;
   if (!client->addToSim())
      return nullptr;
   // An empty text means success; otherwise it is the error.
   const char* result = client->connectLocal();
   return result[0] ? nullptr : client;
}
void UdpFixture::SetUp()
{
   lines().clear();
   TestConnection::notices().clear();
   Sim::startUp();
   // Saved before the new game object is built and put back after that is deleted.
   mSavedGame = Game;
   mGame = new DatagramGame;
   mSavedSender = BitStream::getPacketSender();
   BitStream::setPacketSender([](const NetworkAddress* to, const U8* data, U32 size)
                              { return S32(Net::sendTo(to, data, S32(size))); });
   ASSERT_TRUE(Net::startUp());
}

void UdpFixture::TearDown()
{
   deleteAllConnections();
   Sim::shutDown();
   Net::shutdown();
   BitStream::setPacketSender(mSavedSender);
   delete mGame;
   Game = mSavedGame;
}

void UdpFixture::pass()
{
   // Real and virtual time advance by the same 10 ms, which gives the peer process time to run and
   // keeps both sides at a similar pace.
   std::this_thread::sleep_for(std::chrono::milliseconds(10));
   Platform::advanceVirtualTime(10);
   Sim::advanceTimeBy(10);
   Net::process();
   Game->processEvents();
   GNet->sendServerPackets();
   GNet->sendClientPackets();
   GNet->runTimeoutPass();
}

pid_t UdpFixture::spawnPeer(const char* filter, const char* variable, const std::string& value, const char* folder)
{
   const pid_t child = fork();
   // The parent leaves here, with -1 if the fork failed. Below runs in the child alone, so the
   // variable and the folder do not change for the parent.
   if (child != 0)
      return child;
   setenv(variable, value.c_str(), 1);
   if (folder && chdir(folder) != 0)
      _exit(126);
   const std::string argument = std::string("--gtest_filter=") + filter;
   execl("/proc/self/exe", "netTests", argument.c_str(), static_cast<char*>(nullptr));
   // Reached only if execl failed. _exit leaves without running the exit handlers or flushing the
   // buffers copied from the parent.
   _exit(127);
}

bool UdpFixture::waitForPeer(pid_t child)
{
   int status = 0;
   pid_t done = 0;
   // 2000 passes of 10 ms make about 20 s. Passing while waiting keeps this end answering, which
   // the peer may need in order to finish.
   for (int i = 0; i < 2000 && done == 0; i++)
   {
      done = waitpid(child, &status, WNOHANG);
      if (done == 0)
         pass();
   }
   if (done == 0)
   {
      kill(child, SIGKILL);
      // Waits for the killed child so that it does not stay behind as a zombie.
      waitpid(child, &status, 0);
      return false;
   }
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int freeUdpPort()
{
   const int s = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in address{};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   socklen_t length = sizeof(address);
   int port = 0;
   // Binding to port 0 lets the system choose, and getsockname reads the choice back. On failure
   // the result stays 0.
   if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
       getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
   if (s >= 0)
      close(s);
   return port;
}
} // namespace nettest
