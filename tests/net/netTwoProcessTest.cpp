// Two processes on loopback over real UDP sockets: this test spawns a copy of
// its own executable as the server, connects to it, follows a ghost whose
// message the server keeps changing, and says goodbye with a message event.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "netTestEnvironment.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "sim/netTest.h"

using namespace nettest;

namespace
{
/// Hands datagrams from the socket layer straight to the net interface.
class DatagramGame : public GameInterface
{
 public:
   void processDatagramEvent(const DatagramEvent* event) override { GNet->processPacket(*event); }
};

class TwoProcess : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      lines().clear();
      TestConnection::notices().clear();
      Sim::startUp();
      mSavedGame = Game;
      mGame = new DatagramGame;
      mSavedSender = BitStream::getPacketSender();
      BitStream::setPacketSender([](const NetworkAddress* to, const U8* data, U32 size)
                                 { return S32(Net::sendTo(to, data, S32(size))); });
      ASSERT_TRUE(Net::startUp());
   }
   void TearDown() override
   {
      while (NetConnection* connection = NetConnection::getConnectionList())
         connection->deleteFromSim();
      while (!GNet->getPendingConnections().empty())
         GNet->getPendingConnections().front()->deleteFromSim();
      Sim::shutDown();
      Net::shutdown();
      BitStream::setPacketSender(mSavedSender);
      delete mGame;
      Game = mSavedGame;
   }
   /// One pass of a main loop: 10 ms of time, sockets, sending, time-outs.
   void pass()
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Platform::advanceVirtualTime(10);
      Sim::advanceTimeBy(10);
      Net::process();
      Game->processEvents();
      GNet->sendServerPackets();
      GNet->sendClientPackets();
      GNet->runTimeoutPass();
   }

   GameInterface* mSavedGame = nullptr;
   DatagramGame* mGame = nullptr;
   BitStream::PacketSender mSavedSender = nullptr;
};

int serverPort() { return 41000 + int(getpid() % 5000); }
} // namespace

// The server's side, run only in the child process.
TEST_F(TwoProcess, ServerRole)
{
   const char* port = std::getenv("PLX_NET_SERVER_PORT");
   if (!port)
      GTEST_SKIP() << "runs as the server of TwoProcess.ClientFollowsAServerProcess";
   ASSERT_TRUE(Net::openPort(std::atoi(port)));
   SimpleNetObject* object = new SimpleNetObject;
   ASSERT_TRUE(object->addToSim());
   Sim::getRootGroup()->addObject(object);

   SimGroup* clients = nullptr;
   ASSERT_TRUE(Sim::findObjectAsGroup("ClientGroup", clients));
   bool activated = false;
   for (int i = 0; i < 2000 && countLines("  bye") == 0; i++)
   {
      pass();
      NetConnection* connection = dynamic_cast<NetConnection*>(clients->first());
      if (connection && !activated)
      {
         connection->activateGhosting();
         activated = true;
      }
      if (i % 10 == 0)
         object->setMessage(("tick " + std::to_string(i / 10)).c_str());
   }
   EXPECT_EQ(countLines("  bye"), 1);
   for (int i = 0; i < 20; i++)
      pass();
}

TEST_F(TwoProcess, ClientFollowsAServerProcess)
{
   const int port = serverPort();
   const pid_t child = fork();
   ASSERT_GE(child, 0);
   if (child == 0)
   {
      const std::string portText = std::to_string(port);
      setenv("PLX_NET_SERVER_PORT", portText.c_str(), 1);
      execl("/proc/self/exe", "netTests", "--gtest_filter=TwoProcess.ServerRole", static_cast<char*>(nullptr));
      _exit(127);
   }

   ASSERT_TRUE(Net::openPort(port + 1));
   TestConnection* client = new TestConnection;
   ASSERT_TRUE(client->addToSim());
   Sim::getRootGroup()->addObject(client);
   NetworkAddress server;
   ASSERT_TRUE(Net::textToAddress(("127.0.0.1:" + std::to_string(port)).c_str(), &server));
   client->setNetAddress(&server);
   GNet->beginConnect(client);

   // Follow the ghost until it has shown several of the server's messages.
   std::set<std::string> ticks;
   for (int i = 0; i < 1500 && ticks.size() < 4; i++)
   {
      pass();
      for (const std::string& line : lines())
         if (line.rfind("Got message: tick", 0) == 0)
            ticks.insert(line);
   }
   EXPECT_GE(ticks.size(), 4u);

   NetConnection* connection = NetConnection::getConnectionList();
   ASSERT_NE(connection, nullptr);
   EXPECT_EQ(connection->getGhostsActive(), 1);
   connection->postNetEvent(new SimpleMessageEvent("bye"));
   for (int i = 0; i < 100; i++)
      pass();

   int status = 0;
   pid_t done = 0;
   for (int i = 0; i < 2000 && done == 0; i++)
   {
      done = waitpid(child, &status, WNOHANG);
      if (done == 0)
         pass();
   }
   if (done == 0)
   {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the server process did not end";
   }
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
