#pragma once
// Shared set-up of the networking tests: one console per process, a fresh
// object manager per test, test connection classes, and a loopback "wire"
// that carries datagrams between two addresses inside the process, so that a
// whole handshake runs through the real net interface.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "platform/gameInterface.h"
#include "platform/platformTimer.h"
#include "net/netConnection.h"
#include "net/netInterface.h"
#include "sim/simBase.h"

namespace nettest
{
std::vector<std::string>& lines();
int countLines(const std::string& text);

/// A connection class that peers may create, which turns ghosting on for both
/// ends when established and records its notices.
class TestConnection : public NetConnection
{
 public:
   typedef NetConnection Parent;
   static std::vector<std::string>& notices();

   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool isInitiator) override;
   void onTimedOut() override { notices().push_back("timedOut"); }
   void onConnectTimedOut() override { notices().push_back("connectTimedOut"); }
   void onDisconnect(const char* reason) override { notices().push_back(std::string("disconnect ") + reason); }
   void onConnectionRejected(const char* reason) override { notices().push_back(std::string("rejected ") + reason); }
   void onConnectionError(const char* error) override { notices().push_back(std::string("error ") + error); }

   // Test access to the protocol and rate state.
   NetRate& curRate() { return mCurRate; }
   NetRate& maxRate() { return mMaxRate; }
   U32& lastUpdateTime() { return mLastUpdateTime; }

   DECLARE_CONOBJECT(TestConnection);
};

struct Datagram
{
   NetworkAddress from;
   NetworkAddress to;
   std::vector<U8> bytes;
};

/// Carries datagrams between the addresses of a test; the installed packet
/// sender knows the source from the destination (two parties only).
class Wire
{
 public:
   Wire();
   ~Wire();
   static Wire* current();

   NetworkAddress server;
   NetworkAddress client;
   std::deque<Datagram> queue;
   /// Returns false to drop a datagram on its way.
   std::function<bool(const Datagram&)> filter;
   std::vector<Datagram> sent;

   /// Delivers queued datagrams (and those they cause) to the net interface.
   void deliverAll(int limit = 1000);
   void inject(const NetworkAddress& from, const std::vector<U8>& bytes);

 private:
   BitStream::PacketSender mSavedSender;
};

class NetFixture : public ::testing::Test
{
 protected:
   void SetUp() override;
   void TearDown() override;

   /// Advances virtual time in steps, sending packets and delivering each step.
   void pump(U32 totalMs, U32 stepMs = 8);
   /// Connects a TestConnection through the wire; the client end, or null.
   TestConnection* connectOverWire();
   TestConnection* serverEndOf(const NetworkAddress& client);
   /// An in-process pair; the client end (the server end is LocalClientConnection).
   TestConnection* connectLocalPair();

   Wire* wire = nullptr;
};

NetworkAddress makeAddress(U8 last, U16 port);
/// Deletes every connection, established or pending.
void deleteAllConnections();

/// Two processes on loopback over real UDP sockets: a test runs one end and
/// starts a copy of its own executable, running one other test, as the peer.
/// The main loop is run by hand, one pass at a time.
class UdpFixture : public ::testing::Test
{
 protected:
   void SetUp() override;
   void TearDown() override;

   /// One pass of a main loop: 10 ms of time, sockets, sending, time-outs.
   void pass();
   /// Runs the tests the filter names in a copy of this executable, with the
   /// variable set to the value in its environment, inside the folder when one
   /// is given. The child's id, or -1.
   pid_t spawnPeer(const char* filter, const char* variable, const std::string& value, const char* folder = nullptr);
   /// Keeps passing until the child ends (killed after about 20 s): whether it
   /// exited with status 0.
   bool waitForPeer(pid_t child);

 private:
   GameInterface* mSavedGame = nullptr;
   GameInterface* mGame = nullptr;
   BitStream::PacketSender mSavedSender = nullptr;
};

/// A UDP port on loopback that nothing is bound to just now.
int freeUdpPort();
} // namespace nettest
