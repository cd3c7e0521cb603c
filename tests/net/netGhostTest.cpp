// Ghosting over an in-process pair: the ghost-always phase, updates, kills,
// losses, the record limit, and hostile ghost streams.
#include <gtest/gtest.h>

#include "netTestEnvironment.h"
#include "net/netObject.h"
#include "net/netTest.h"

using namespace nettest;

namespace ghosttest
{
/// A ghostable object with two independently dirty numbers.
class Counter : public NetObject
{
 public:
   typedef NetObject Parent;
   U32 a = 0, b = 0;
   Counter() { mNetFlags |= Ghostable; }
   U32 writeUpdate(NetConnection*, U32 mask, BitStream* stream) override
   {
      if (stream->putFlag(mask & 1))
         stream->writeInt(S32(a), 16);
      if (stream->putFlag(mask & 2))
         stream->writeInt(S32(b), 16);
      return 0;
   }
   void readUpdate(NetConnection*, BitStream* stream) override
   {
      if (stream->getFlag())
         a = U32(stream->readInt(16));
      if (stream->getFlag())
         b = U32(stream->readInt(16));
   }
   DECLARE_CONOBJECT(Counter);
};
IMPLEMENT_CO_NETOBJECT_V1(Counter);

class GhostTest : public NetFixture
{
 protected:
   void SetUp() override
   {
      NetFixture::SetUp();
      client = connectLocalPair();
      ASSERT_NE(client, nullptr);
      server = static_cast<TestConnection*>(client->getRemoteConnection());
      server->activateGhosting();
      exchange(4);
   }
   /// Packets both ways, each delivered unless lost is set for the server's.
   void exchange(int rounds, bool serverLost = false)
   {
      for (int i = 0; i < rounds; i++)
      {
         NetObject::flushDirtyObjects();
         server->setSimulatedNetParams(serverLost ? 1.0f : 0.0f, 0);
         server->lastUpdateTime() = 0;
         Platform::advanceVirtualTime(200);
         server->sendPacketIfDue();
         server->setSimulatedNetParams(0, 0);
         client->lastUpdateTime() = 0;
         client->sendPacketIfDue();
      }
   }
   Counter* makeCounter()
   {
      Counter* counter = new Counter;
      EXPECT_TRUE(counter->addToSim());
      Sim::getRootGroup()->addObject(counter);
      server->pinToConnection(counter);
      return counter;
   }
   Counter* ghostOf(NetObject* object)
   {
      return dynamic_cast<Counter*>(client->resolveGhost(server->ghostIndexOf(object)));
   }
   TestConnection* client = nullptr;
   TestConnection* server = nullptr;
};
} // namespace ghosttest

using namespace ghosttest;

TEST_F(GhostTest, ScopeAlwaysObjectReachesAGhostingClientByItself)
{
   EXPECT_EQ(countLines("Ghost Always objects received."), 1);
   SimpleNetObject* object = new SimpleNetObject;
   ASSERT_TRUE(object->addToSim());
   Sim::getRootGroup()->addObject(object);
   exchange(2);
   EXPECT_EQ(countLines("Got message: Hello World!"), 1);
   EXPECT_EQ(client->getGhostsActive(), 1);

   object->setMessage("first");
   object->setMessage("second");
   exchange(2);
   EXPECT_EQ(countLines("Got message: first"), 0);
   EXPECT_EQ(countLines("Got message: second"), 1);

   // Deleting it on the server kills the ghost.
   object->deleteFromSim();
   exchange(2);
   EXPECT_EQ(client->getGhostsActive(), 0);
}

TEST_F(GhostTest, GhostAlwaysObjectsArriveInTheStartPhase)
{
   // Objects that exist before ghosting starts come as ghost-always events.
   server->resetGhosting();
   exchange(2);
   SimpleNetObject* object = new SimpleNetObject;
   ASSERT_TRUE(object->addToSim());
   Sim::getRootGroup()->addObject(object);
   lines().clear();
   server->activateGhosting();
   exchange(3);
   EXPECT_EQ(countLines("Got message: Hello World!"), 1);
   EXPECT_EQ(countLines("Ghost Always objects received."), 1);
   EXPECT_EQ(client->getGhostsActive(), 1);
   EXPECT_NE(client->resolveGhost(server->ghostIndexOf(object)), nullptr);
}

TEST_F(GhostTest, UpdatesFollowTheServerAndLostBitsAreResentOnlyWhenStale)
{
   Counter* counter = makeCounter();
   EXPECT_EQ(server->ghostIndexOf(counter), -1); // still being ghosted
   exchange(2);
   Counter* ghost = ghostOf(counter);
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isGhost());
   EXPECT_EQ(ghost->getServerObject(), counter);

   // Bit 1 lost, then a newer bit-1 update arrives: the lost one is not resent.
   counter->a = 5;
   counter->markDirty(1);
   exchange(1, true);
   counter->a = 6;
   counter->markDirty(1);
   counter->b = 9;
   counter->markDirty(2);
   exchange(3);
   EXPECT_EQ(ghost->a, 6u);
   EXPECT_EQ(ghost->b, 9u);
   const S32 before = NetConnection::smNetGhostUpdates;
   exchange(2);
   EXPECT_EQ(NetConnection::smNetGhostUpdates, before);

   // A lost update with nothing newer is sent again.
   counter->b = 10;
   counter->markDirty(2);
   exchange(1, true);
   exchange(3);
   EXPECT_EQ(ghost->b, 10u);
}

TEST_F(GhostTest, KillBeforeCreationCostsNothing)
{
   Counter* counter = makeCounter();
   const S32 before = NetConnection::smNetGhostUpdates;
   counter->deleteFromSim();
   exchange(2);
   EXPECT_EQ(NetConnection::smNetGhostUpdates, before);
   EXPECT_EQ(client->getGhostsActive(), 0);
}

TEST_F(GhostTest, At4096RecordsFurtherObjectsAreNotGhosted)
{
   std::vector<Counter*> counters;
   for (int i = 0; i < NetConnection::MaxGhostCount + 1; i++)
      counters.push_back(makeCounter());
   EXPECT_NE(server->findGhostInfo(counters[4095]), nullptr);
   EXPECT_EQ(server->findGhostInfo(counters[4096]), nullptr);
   EXPECT_EQ(server->resolveObjectFromGhostIndex(4096), nullptr);
   EXPECT_EQ(client->resolveGhost(4096), nullptr);
}

TEST_F(GhostTest, ScriptDeletingAGhostLeavesTheTableSound)
{
   Counter* counter = makeCounter();
   exchange(2);
   Counter* ghost = ghostOf(counter);
   ASSERT_NE(ghost, nullptr);
   ghost->deleteFromSim();
   EXPECT_EQ(client->getGhostsActive(), 0);
   counter->markDirty(1);
   exchange(2);
   counter->deleteFromSim();
   exchange(2);
   EXPECT_EQ(client->getGhostsActive(), 0);
}

namespace
{
/// A ghost part of a data packet as a hostile server would write it; a text
/// after the class id is cut short by the packet's end.
void readHostileGhosts(NetConnection* client, S32 indexBits, S32 index, bool isDelete, S32 classId = -1,
                       const char* cutText = nullptr)
{
   U8 buffer[64] = {};
   BitStream stream(buffer, sizeof(buffer));
   stream.putFlag(true);
   stream.writeInt(indexBits - 3, 4);
   stream.putFlag(true);
   stream.writeInt(index, indexBits);
   stream.putFlag(isDelete);
   if (classId >= 0)
      stream.writeClassId(U32(classId), AbstractClassRep::NetClassTypeObject, 0);
   if (cutText)
      stream.writeString(cutText);
   else
      stream.putFlag(false);
   const U32 length = stream.getPosition() - (cutText ? 2 : 0);
   BitStream in(buffer, S32(length));
   NetConnection::clearLastError();
   client->readGhosts(&in);
}
} // namespace

TEST_F(GhostTest, HostileGhostStreamsAreRefused)
{
   const S32 objects = Sim::getObjectCount();
   // An index past the table.
   readHostileGhosts(client, 15, 5000, false, 0);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.");
   // A delete of an empty slot is ignored.
   readHostileGhosts(client, 12, 17, true);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_EQ(client->getGhostsActive(), 0);
   // A class id past the object classes.
   readHostileGhosts(client, 12, 18, false,
                     S32(AbstractClassRep::getClassCount(0, AbstractClassRep::NetClassTypeObject)));
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.");
   // An object whose text runs past the packet's end: refused, and nothing of the text shown.
   readHostileGhosts(client, 12, 19, false, SimpleNetObject::getStaticClassRep()->getClassId(0),
                     "a message that the packet cuts short");
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.");
   EXPECT_EQ(countLines("Got message"), 0);
   EXPECT_EQ(Sim::getObjectCount(), objects);
   EXPECT_EQ(client->getGhostsActive(), 0);
}

TEST_F(GhostTest, ManyGhostAlwaysObjectsCrossTheStartPhase)
{
   server->resetGhosting();
   exchange(2);
   for (int i = 0; i < 300; i++)
   {
      SimpleNetObject* object = new SimpleNetObject;
      ASSERT_TRUE(object->addToSim());
      Sim::getRootGroup()->addObject(object);
   }
   server->activateGhosting();
   exchange(60);
   EXPECT_EQ(client->getGhostsActive(), 300);
   EXPECT_TRUE(server->isGhosting());
}

TEST_F(GhostTest, GhostIndexesCostTheBitsOfTheHighestInUse)
{
   // The width field follows the ghosting flag: width minus 3, in 4 bits.
   auto widthOfNextPacket = [this]
   {
      U8 buffer[1500];
      BitStream stream(buffer, sizeof(buffer));
      NetConnection::PacketNotify* notify = server->allocNotify();
      server->writeGhosts(&stream, notify);
      server->ghostsDropped(notify);
      delete notify;
      stream.setCurPos(1);
      return stream.readInt(4) + 3;
   };
   for (int i = 0; i < 6; i++)
      makeCounter();
   EXPECT_EQ(widthOfNextPacket(), 3);
   for (int i = 0; i < 295; i++)
      makeCounter();
   EXPECT_EQ(widthOfNextPacket(), 9);
}
