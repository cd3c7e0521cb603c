// Two processes on loopback over real UDP sockets: this test spawns a copy of
// its own executable as the server, connects to it, follows a ghost whose
// message the server keeps changing, and says goodbye with a message event.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "netTestEnvironment.h"
#include "platform/platformNet.h"
#include "net/netTest.h"

using namespace nettest;

namespace
{
class TwoProcess : public UdpFixture
{
};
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
   const int port = freeUdpPort();
   ASSERT_NE(port, 0);
   const pid_t child = spawnPeer("TwoProcess.ServerRole", "PLX_NET_SERVER_PORT", std::to_string(port));
   ASSERT_GE(child, 0);

   ASSERT_TRUE(Net::openPort(freeUdpPort()));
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

   EXPECT_TRUE(waitForPeer(child)) << "the server process did not end well";
}
