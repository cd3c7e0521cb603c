/*
 * Runs the network layer over real loopback sockets and checks the events it posts. Net::process()
 * is what moves things on: pollUntil calls it again and again, the layer posts its events to the
 * game object, and the recorder keeps them as bytes for the tests to pick out by type. Sockets are
 * named by the tags that the open calls return, and the same tags come back in the events. The
 * fixture starts the layer after the recorder exists and shuts it down before the recorder is
 * deleted.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"

namespace
{
/// Keeps every posted record as raw bytes.
class EventRecorder : public GameInterface
{
 public:
   // Records differ in type and length, so each is kept as its own run of bytes.
   std::vector<std::vector<U8>> events;
   void postEvent(const PlatformEventHeader& event) override
   {
      // The header is the front of a longer record, and its size field says how many bytes belong
      // to it. Copying them here lets the record outlive the call.
      const U8* bytes = reinterpret_cast<const U8*>(&event);
      events.emplace_back(bytes, bytes + event.size);
   }
   // Gives the records of one type in the order they were posted. T has to be the struct that
   // belongs to the type, since the bytes are copied into it unchecked.
   template <class T> std::vector<T> of(U16 type) const
   {
      std::vector<T> found;
      for (const auto& e : events)
         if (reinterpret_cast<const PlatformEventHeader*>(e.data())->type == type)
         {
            T record;
            // Copies only the posted size, which can be less than the whole of T. What lies beyond
            // is not data from the event, so readers go by dataSize().
            std::memcpy(static_cast<void*>(&record), e.data(), e.size());
            found.push_back(record);
         }
      return found;
   }
};

std::string text(const NetworkAddress& address)
{
   char buffer[256];
   Net::addressToText(&address, buffer);
   return buffer;
}

/// A loopback port the system picked as free a moment ago.
U16 freePort(int type)
{
   // The address is bound with port 0, which makes the system choose one. getsockname then reads
   // the choice back, and closing the socket frees the port for the test.
   int s = socket(AF_INET, type, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
   socklen_t len = sizeof(a);
   getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
   close(s);
   return ntohs(a.sin_port);
}

class NetTest : public ::testing::Test
{
 protected:
   static void SetUpTestSuite()
   {
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
   }
   void SetUp() override
   {
      // Kept so that TearDown can put back the game object that was in place before.
      mSaved = Game;
      mGame = new EventRecorder;
      ASSERT_TRUE(Net::startUp());
   }
   void TearDown() override
   {
      // The layer stops first, so nothing can be posted to a deleted recorder.
      Net::shutdown();
      delete mGame;
      Game = mSaved;
   }
   /// Polls until the predicate holds (a minute at most: it returns as soon as it holds).
   template <class F> bool pollUntil(F done, int seconds = 60)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
      while (!done() && std::chrono::steady_clock::now() < deadline)
      {
         Net::process();
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // Tested once more after the loop, so a condition met by the very last pass still counts.
      return done();
   }
   /// Whether a state event of that socket and state was posted.
   bool sawState(S32 tag, U32 state) const
   {
      // Tags are signed where sockets are opened and unsigned in the events, hence the cast.
      for (const auto& s : mGame->of<SocketStateEvent>(SocketStateEventType))
         if (s.tag == U32(tag) && s.state == state)
            return true;
      return false;
   }
   EventRecorder* mGame = nullptr;
   GameInterface* mSaved = nullptr;
};

TEST_F(NetTest, AddressTextFormsReadAndWriteBack)
{
   // What is written back has one fixed form, whatever was read: the prefix is added or put in
   // capitals, hex digits become capitals, and a missing port becomes 28000. An IPX node one byte
   // short is refused, not filled up.
   struct Case
   {
      const char* in;
      const char* out; // nullptr: the text is refused
   } cases[] = {
       {"ip:10.0.0.1:28001", "IP:10.0.0.1:28001"},
       {"10.0.0.1:28001", "IP:10.0.0.1:28001"},
       {"IP:10.0.0.1:28001", "IP:10.0.0.1:28001"},
       {"10.0.0.1", "IP:10.0.0.1:28000"},
       {"broadcast:27000", "IP:Broadcast:27000"},
       {"ipx:broadcast", "IPX:FFFFFFFF:FFFFFFFFFFFF:28000"},
       {"IPX:Broadcast:5", "IPX:FFFFFFFF:FFFFFFFFFFFF:5"},
       {"ipx:01020304:0a0b0c0d0e0f", "IPX:01020304:0A0B0C0D0E0F:28000"},
       {"ipx:01020304:0a0b0c0d0e0f:77", "IPX:01020304:0A0B0C0D0E0F:77"},
       {"ipx:01020304:0a0b0c0d0e", nullptr},
       {"localhost:99", "IP:127.0.0.1:99"},
       {"no.such.host.invalid", nullptr},
   };
   for (const Case& c : cases)
   {
      NetworkAddress address;
      const bool read = Net::textToAddress(c.in, &address);
      EXPECT_EQ(read, c.out != nullptr) << c.in;
      if (read && c.out)
      {
         EXPECT_EQ(text(address), c.out) << c.in;
      }
   }
   NetworkAddress a, b;
   EXPECT_FALSE(Net::textToAddress(std::string(300, '1').c_str(), &a));
   // The prefix makes no difference to the address, while a different port alone makes two
   // addresses unequal.
   Net::textToAddress("10.0.0.1:5", &a);
   Net::textToAddress("ip:10.0.0.1:5", &b);
   EXPECT_TRUE(Net::addressesEqual(&a, &b));
   Net::textToAddress("10.0.0.1:6", &b);
   EXPECT_FALSE(Net::addressesEqual(&a, &b));
}

TEST_F(NetTest, DatagramsFromOurOwnPortAreDropped)
{
   const U16 port = freePort(SOCK_DGRAM);
   ASSERT_TRUE(Net::openPort(port));
   NetworkAddress self;
   ASSERT_TRUE(Net::textToAddress(("127.0.0.1:" + std::to_string(port)).c_str(), &self));
   const U8 own[] = {1, 2, 3};
   // Sending to our own port succeeds: the datagram is dropped on the way in, not on the way out.
   EXPECT_EQ(Net::sendTo(&self, own, 3), Net::NoError);

   int other = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in to{};
   to.sin_family = AF_INET;
   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   to.sin_port = htons(port);
   sendto(other, "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
   // UDP can carry an empty datagram. This one lies between two that are kept, and our own went
   // first, so both have had their turn by the time the second event is in.
   sendto(other, "", 0, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
   sendto(other, "again", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
   close(other);

   ASSERT_TRUE(pollUntil([&] { return mGame->of<DatagramEvent>(DatagramEventType).size() >= 2; }));
   auto got = mGame->of<DatagramEvent>(DatagramEventType);
   ASSERT_EQ(got.size(), 2u); // our own and the empty one are dropped
   EXPECT_EQ(std::string(reinterpret_cast<char*>(got[0].data), got[0].dataSize()), "hello");
   // The 5 bytes of "hello" and the 20 that stand before the data in the record.
   EXPECT_EQ(got[0].size, 25);
   EXPECT_EQ(got[0].sourceAddress.netNum[0], 127);
   // The sending socket was never bound, so the system gave it a port of its own.
   EXPECT_NE(got[0].sourceAddress.port, port);
}

TEST_F(NetTest, StreamNoticesBecomeEvents)
{
   const U16 port = freePort(SOCK_STREAM);
   const S32 listener = Net::openListenPort(port);
   ASSERT_NE(listener, -1);
   const S32 client = Net::openConnectTo(("127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_NE(client, -1);

   // The two ends report separately and neither order is promised, so the wait is for both.
   ASSERT_TRUE(pollUntil(
       [&]
       {
          return !mGame->of<SocketAcceptEvent>(SocketAcceptEventType).empty() &&
                 !mGame->of<SocketStateEvent>(SocketStateEventType).empty();
       }));
   const SocketAcceptEvent accepted = mGame->of<SocketAcceptEvent>(SocketAcceptEventType)[0];
   // portTag names the listener that took the connection. connectionTag is the new socket, used as
   // the server end from here on.
   EXPECT_EQ(accepted.portTag, U32(listener));
   // Only the start is compared, as the client's port is chosen by the system. Searching back from
   // position 0 finds a match nowhere else.
   EXPECT_EQ(text(accepted.address).rfind("IP:127.0.0.1:", 0), 0u);
   const SocketStateEvent state = mGame->of<SocketStateEvent>(SocketStateEventType)[0];
   EXPECT_EQ(state.tag, U32(client));
   EXPECT_EQ(state.state, U32(SocketStateEvent::Connected));

   const S32 server = S32(accepted.connectionTag);
   EXPECT_EQ(Net::sendToStream(client, reinterpret_cast<const U8*>("ping"), 4), Net::NoError);
   ASSERT_TRUE(pollUntil([&] { return !mGame->of<ConnectedReceiveEvent>(ConnectedReceiveEventType).empty(); }));
   ConnectedReceiveEvent received = mGame->of<ConnectedReceiveEvent>(ConnectedReceiveEventType)[0];
   EXPECT_EQ(received.tag, U32(server));
   EXPECT_EQ(std::string(reinterpret_cast<char*>(received.data), received.dataSize()), "ping");

   // The peer's last words arrive before its disconnect notice.
   Net::sendToStream(server, reinterpret_cast<const U8*>("bye"), 3);
   Net::releaseSocket(server);
   ASSERT_TRUE(pollUntil([&] { return sawState(client, SocketStateEvent::Disconnected); }));
   // Read only after the disconnect was seen. The list holds the chunks of both ends, "ping" at
   // the server and then "bye" at the client, so the last one is the client's.
   auto chunks = mGame->of<ConnectedReceiveEvent>(ConnectedReceiveEventType);
   EXPECT_EQ(std::string(reinterpret_cast<char*>(chunks.back().data), chunks.back().dataSize()), "bye");

   // A send on a closed socket fails as an unknown error; a bad socket is no socket.
   Net::closeConnectTo(client);
   // The tag is still a number but its socket is closed, which gives another error than -1, which
   // was never a socket.
   EXPECT_EQ(Net::sendToStream(client, reinterpret_cast<const U8*>("x"), 1), Net::UnknownError);
   EXPECT_EQ(Net::releaseSocket(-1), Net::NotASocket);
   Net::releaseSocket(listener);
}

TEST_F(NetTest, ConnectByNameResolvesOffThreadAndCancels)
{
   const U16 port = freePort(SOCK_STREAM);
   const S32 listener = Net::openListenPort(port);
   const S32 byName = Net::openConnectTo(("localhost:" + std::to_string(port)).c_str());
   // The tag is handed out before the name is resolved, and the outcome follows as events.
   ASSERT_NE(byName, -1);
   ASSERT_TRUE(pollUntil([&] { return sawState(byName, SocketStateEvent::Connected); }));
   // A connect by name posts two states, the resolved name first and then the connection. The
   // connect to a numeric address above had Connected as its first.
   EXPECT_EQ(mGame->of<SocketStateEvent>(SocketStateEventType)[0].state, U32(SocketStateEvent::DNSResolved));

   // A lookup cancelled while pending never reports.
   mGame->events.clear();
   const S32 cancelled = Net::openConnectTo(("localhost:" + std::to_string(port)).c_str());
   Net::closeConnectTo(cancelled);
   // The condition never holds, so this polls for a full second and gives a late report the chance
   // to appear.
   pollUntil([] { return false; }, 1);
   for (const auto& s : mGame->of<SocketStateEvent>(SocketStateEventType))
      EXPECT_NE(s.tag, U32(cancelled));

   // Neither a broadcast address nor an IPX one can be the target of a stream, so no socket is
   // handed out.
   EXPECT_EQ(Net::openConnectTo("broadcast:5"), -1);
   EXPECT_EQ(Net::openConnectTo("ipx:broadcast"), -1);
   Net::closeConnectTo(byName);
   Net::releaseSocket(listener);
}

TEST_F(NetTest, AConnectFailingAfterALookupLeavesTheSocketToItsOwner)
{
   // A number the address parser refuses but the resolver reads: 224.0.0.1,
   // to which a connect fails at once.
   const S32 tag = Net::openConnectTo("3758096385:80");
   // 224 * 16777216 + 1 is 3758096385. Since the text goes through the lookup, the call still
   // returns a tag and the failure comes later as an event.
   ASSERT_NE(tag, -1);
   ASSERT_TRUE(pollUntil([&] { return sawState(tag, SocketStateEvent::ConnectFailed); }));
   // Still open: the owner's close, on the failure notice, is the only one.
   EXPECT_NE(fcntl(tag, F_GETFD), -1);
   Net::closeConnectTo(tag);
   // The tag is the descriptor itself, so fcntl can tell whether it is open: it succeeds before
   // the owner's close and fails after it.
   EXPECT_EQ(fcntl(tag, F_GETFD), -1);
}
} // namespace
