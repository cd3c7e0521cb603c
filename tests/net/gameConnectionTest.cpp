// Game connections over the in-process wire: the connect request's checks,
// the ban list, remote command packing and hostile counts, the tag map's slot
// reuse, and a file download in chunks into the download area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/bitStream.h"
#include "core/resManager.h"
#include "net/banList.h"
#include "net/gameConnection.h"
#include "net/remoteCommands.h"
#include "harness/testEnvironment.h"
#include "netTestEnvironment.h"
#include "platform/platform.h"
#include "net/connectionStringTable.h"
#include "net/fileDownload.h"

namespace
{
// Sets up a server and client on the test wire, with script callbacks that note the outcome in
// $Test variables. onConnectRequest returns $Test::refuse: an empty text lets the client in, any
// other text turns it away and becomes the reason it is told.
class GameConnectionTest : public nettest::NetFixture
{
 protected:
   void SetUp() override
   {
      NetFixture::SetUp();
      NetStringTable::create();
      Con::setVariable("Pref::Server::Password", "");
      Con::evaluate("function GameConnection::onConnectRequestRejected(%this, %reason) { $Test::rejected = %reason; }"
                    "function GameConnection::onConnectionAccepted(%this) { $Test::accepted = 1; }"
                    "function GameConnection::onConnectRequest(%this, %address, %name) { return $Test::refuse; }");
      // Cleared for each test, since an answer left from an earlier connection would look like a
      // new one.
      Con::setVariable("$Test::rejected", "");
      Con::setVariable("$Test::accepted", "");
      Con::setVariable("$Test::refuse", "");
   }
   void TearDown() override
   {
      NetFixture::TearDown();
      // The string table goes after the base teardown, so it is still there while that runs.
      NetStringTable::destroy();
   }

   // Starts a connection and runs the wire for 200 ms, long enough for the outcome to reach the
   // script variables. The callers here use the returned pointer only once the connection is known
   // to have been accepted.
   GameConnection* connect(U32 version, U32 minVersion, const char* password)
   {
      GameConnection* client = new GameConnection;
      // The versions, password and arguments have to be set before beginConnect, as they are part
      // of the request.
      client->mSendProtocolVersion = version;
      client->mSendMinProtocolVersion = minVersion;
      // Null leaves the join password unset, which differs from giving a wrong one.
      if (password)
         client->setJoinPassword(password);
      const char* args[] = {"Bob"};
      client->setConnectArgs(1, args);
      EXPECT_TRUE(client->addToSim());
      client->setNetAddress(&wire->server);
      GNet->beginConnect(client);
      pump(200);
      return client;
   }
};

TEST_F(GameConnectionTest, ConnectRequestsAreCheckedInOrder)
{
   struct Case
   {
      U32 version, minVersion;
      const char* serverPassword;
      const char* joinPassword;
      const char* refuse;
      const char* rejected; ///< "" when accepted
   };
   // Version 12 is the one accepted, so 11 and 13 fail on either side of it. The wrong passwords
   // are one letter short, one letter long and different only in case, so the comparison must
   // cover the whole text exactly. With no server password, a client's password is ignored.
   const Case cases[] = {
       {11, 11, "", nullptr, "", "CHR_PROTOCOL_LESS"},
       {13, 13, "", nullptr, "", "CHR_PROTOCOL_GREATER"},
       {12, 12, "secret", "secre", "", "CHR_PASSWORD"},
       {12, 12, "secret", "secret2", "", "CHR_PASSWORD"},
       {12, 12, "secret", "Secret", "", "CHR_PASSWORD"},
       {12, 12, "secret", "secret", "", ""},
       {12, 12, "", "anything", "", ""},
       {12, 12, "", nullptr, "Server is full", "Server is full"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.rejected) + " " + (c.joinPassword ? c.joinPassword : "-"));
      // The server reads these when the request comes in, so they must be in place before
      // connect().
      Con::setVariable("Pref::Server::Password", c.serverPassword);
      Con::setVariable("$Test::refuse", c.refuse);
      Con::setVariable("$Test::rejected", "");
      Con::setVariable("$Test::accepted", "");
      GameConnection* client = connect(c.version, c.minVersion, c.joinPassword);
      EXPECT_STREQ(Con::getVariable("$Test::rejected"), c.rejected);
      // Checking both variables shows that a refused client never also sees an acceptance.
      EXPECT_STREQ(Con::getVariable("$Test::accepted"), c.rejected[0] ? "" : "1");
      if (!c.rejected[0])
      {
         EXPECT_EQ(GameConnection::getConnectionToServer(), client);
         // An accepted client is removed before the next row, so that row starts with no
         // connection to the server. The extra pumping lets the goodbye cross the wire.
         client->deleteFromSim();
         pump(100);
      }
   }
   // Both ends of the two accepted pairs say goodbye; a refused request is no
   // client and sends nothing.
   EXPECT_EQ(nettest::countLines("Issuing Disconnect packet."), 4);
}

TEST_F(GameConnectionTest, LocalConnectRefusedByScriptReturnsTheRefusal)
{
   // The refusal text lives in the server end, which is gone when the result
   // is read (the sanitizer build sees any read of it).
   Con::setVariable("$Test::refuse", "No room on this local server");
   GameConnection* client = new GameConnection;
   const char* args[] = {"Bob"};
   client->setConnectArgs(1, args);
   ASSERT_TRUE(client->addToSim());
   // The id is noted first because the object no longer exists after the refusal, and its pointer
   // must not be used then.
   const SimObjectId id = client->getId();
   const S32 objects = Sim::getObjectCount();
   EXPECT_STREQ(client->connectLocal(), "No room on this local server");
   EXPECT_EQ(Sim::lookupObjectById(id), nullptr);
   // Exactly one object fewer: the client is gone, and the server end made for it has left nothing
   // behind.
   EXPECT_EQ(Sim::getObjectCount(), objects - 1);
   EXPECT_EQ(Sim::lookupObject("LocalClientConnection"), nullptr);
}

TEST_F(GameConnectionTest, ScriptDeletingItsConnectionInANoticeOverTheWire)
{
   // As in the game's loop: what a pass's script deletes is freed when the pass ends.
   const auto passes = [this](U32 totalMs)
   {
      for (U32 elapsed = 0; elapsed < totalMs; elapsed += 8)
      {
         Sim::LoopPassScope pass;
         pump(8);
      }
   };
   // Walks the global connection list and fails if a connection that was already removed is still
   // linked there.
   const auto linkedAreLive = []
   {
      for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
         if (walk->isRemoved())
            return false;
      return true;
   };
   // Returns the id, not the pointer, because a script callback may delete the connection during
   // the passes that follow.
   const auto startClient = [this]
   {
      GameConnection* client = new GameConnection;
      EXPECT_TRUE(client->addToSim());
      client->setNetAddress(&wire->server);
      GNet->beginConnect(client);
      return client->getId();
   };
   // A connection's own delete() waits for the packet in hand; its group's takes it at once.
   Con::evaluate("function testDropNow(%this) { %holder = new SimGroup(); %holder.add(%this); %holder.delete(); }"
                 "function GameConnection::onConnect(%this) { if ($Test::dropIn $= \"onConnect\") testDropNow(%this); }"
                 "function GameConnection::onConnectionAccepted(%this)"
                 "{ if ($Test::dropIn $= \"onConnectionAccepted\") testDropNow(%this); }"
                 "function GameConnection::onConnectionError(%this, %error)"
                 "{ if ($Test::dropIn $= \"onConnectionError\") testDropNow(%this); }");
   // The first notice deletes the connection on the client's side, the second on the server's
   // side.
   for (const char* notice : {"onConnectionAccepted", "onConnect"})
   {
      SCOPED_TRACE(notice);
      Con::setVariable("$Test::dropIn", notice);
      const SimObjectId client = startClient();
      passes(200);
      EXPECT_TRUE(linkedAreLive());
      // Whichever end was deleted, the server must have no connection left for the client's
      // address.
      EXPECT_EQ(NetConnection::findConnectionByAddress(&wire->client), nullptr);
      // The client end may or may not have survived, so it is looked up by id before it is
      // deleted.
      if (SimObject* left = Sim::lookupObjectById(client))
         left->deleteFromSim();
      passes(100);
   }

   // A packet error's notice: the connection goes once the packet is done,
   // unless its script already deleted it.
   Con::setVariable("$Test::dropIn", "onConnectionError");
   const SimObjectId client = startClient();
   passes(200);
   GameConnection* connection = dynamic_cast<GameConnection*>(Sim::lookupObjectById(client));
   ASSERT_NE(connection, nullptr);
   {
      // The scope ends before the lookup below, so whatever the script deleted has been dealt with
      // by then.
      Sim::LoopPassScope pass;
      connection->onConnectionError("Invalid packet.");
   }
   EXPECT_EQ(Sim::lookupObjectById(client), nullptr);
   passes(100);
   EXPECT_TRUE(linkedAreLive());
   Con::setVariable("$Test::dropIn", "");
}

TEST_F(GameConnectionTest, BanListExpiresAndCoversEveryPort)
{
   // The list is one instance shared by the process, so it is emptied at the start and again at
   // the end.
   BanList& bans = BanList::instance();
   bans.clear();
   // A time of -1 gives a ban without an end, stored as 0, as the first check below shows.
   bans.addBanRelative(1, "IP:10.0.0.5:28000", -1);
   bans.addBanRelative(2, "ip:10.0.0.6:1", 100);
   bans.addBanAbsolute(3, "IP:10.0.0.7:1", 5); // long past: nothing
   bans.addBanAbsolute(4, "IP:10.0.0.8:1", S32(Platform::unixTime()) + 1000);
   // Four bans were offered and three kept, so index 2 below is the record with id 4.
   ASSERT_EQ(bans.list().size(), 3u);
   EXPECT_EQ(bans.list()[0].bannedUntil, 0);
   // The port is replaced by a star, so a ban covers the address whatever port the client comes
   // from. The prefix keeps the case it was given.
   EXPECT_STREQ(bans.list()[0].transportAddress, "IP:10.0.0.5:*");
   EXPECT_STREQ(bans.list()[1].transportAddress, "ip:10.0.0.6:*");
   // The id alone is enough for a match here; the address text is nothing like the stored one.
   EXPECT_TRUE(bans.isBanned(1, "anything"));
   EXPECT_FALSE(bans.isBanned(3, ""));

   // Expired records go while the list is walked.
   const_cast<BanList::BanInfo&>(bans.list()[2]).bannedUntil = 5;
   // The question itself drops the record, which is why the size is 2 afterwards.
   EXPECT_FALSE(bans.isBanned(4, ""));
   EXPECT_EQ(bans.list().size(), 2u);

   // The same id again changes only its time.
   bans.addBanAbsolute(2, "IP:1.1.1.1:1", 0);
   EXPECT_EQ(bans.list().size(), 2u);
   EXPECT_EQ(bans.list()[1].bannedUntil, 0);
   EXPECT_STREQ(bans.list()[1].transportAddress, "ip:10.0.0.6:*");

   // Script and C++ work on the same list: the ban is seen from script, and its removal there is
   // seen by the C++ call below.
   EXPECT_TRUE(Con::evaluate("return BanList::isBanned(1, \"x\");")[0] == '1');
   Con::evaluate("BanList::removeBan(1);");
   EXPECT_FALSE(bans.isBanned(1, ""));
   bans.clear();
}

/// Bits an event of these arguments takes after the 5-bit count, and what arrives.
std::pair<S32, std::vector<std::string>> packed(const std::vector<std::string>& args)
{
   RemoteCommandEvent out;
   out.mArgc = S32(args.size());
   for (std::size_t i = 0; i < args.size(); i++)
      out.mArgv[i] = args[i];
   U8 buffer[512] = {};
   BitStream stream(buffer, sizeof(buffer));
   // No connection is passed, so the arguments travel without any connection's tag map.
   out.pack(nullptr, &stream);
   // The 5-bit argument count is left out, so the figure covers the arguments alone.
   const S32 bits = stream.getCurPos() - 5;
   stream.setPosition(0);
   // A fresh event receives the bits, so each value in it must have come from the stream.
   RemoteCommandEvent in;
   in.unpack(nullptr, &stream);
   std::vector<std::string> got;
   for (S32 i = 0; i < in.mArgc; i++)
      got.push_back(in.mArgv[i]);
   return {bits, got};
}

TEST_F(GameConnectionTest, RemoteCommandArgumentsTravelCompactly)
{
   // The literal is split because a hex escape takes in all the hex digits that follow: written as
   // one piece, the 7 would become part of the escape.
   const std::string tag = "\x01"
                           "7";
   struct Case
   {
      std::string arg;
      S32 bits; ///< after the command tag's 2 + 5 bits
   };
   // Whole numbers take the shortest of three sizes. 127 still fits in 7 bits, 128 needs the
   // 15-bit form, and 40000 is past 32767 and needs 31 bits. A negative number costs the same as a
   // positive one of its size, and an empty argument takes 2 bits.
   const Case cases[] = {
       {"127", 2 + 1 + 1 + 7},
       {"-5", 2 + 1 + 1 + 7},
       {"128", 2 + 1 + 1 + 1 + 15},
       {"40000", 2 + 1 + 1 + 1 + 31},
       {"2147483647", 2 + 1 + 1 + 1 + 31},
       {"", 2},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.arg);
      auto [bits, got] = packed({tag, c.arg});
      // For "127" this is 7 bits for the tag plus 11 for the number, 18 in all.
      EXPECT_EQ(bits, 2 + 5 + c.bits);
      EXPECT_EQ(got, (std::vector<std::string>{tag, c.arg}));
   }
   // Texts that do not read back as themselves stay text.
   for (const char* text : {"007", "1e3", "-0", "+5", "2147483648", "-2147483648", "12 "})
   {
      SCOPED_TRACE(text);
      // Sent as a number, "007" would come back as "7" and "+5" as "5". 2147483648 is one more
      // than a signed 32-bit value can hold.
      auto [bits, got] = packed({tag, text});
      EXPECT_GT(bits, 2 + 5 + 2 + 8);
      EXPECT_EQ(got[1], text);
   }
}

TEST_F(GameConnectionTest, HostileArgumentCountIsAPacketError)
{
   U8 buffer[64] = {};
   BitStream stream(buffer, sizeof(buffer));
   // Five bits can express counts up to 31, more than a command accepts, so the reader has to
   // check the count before it stores any argument.
   stream.writeInt(25, 5);
   stream.setPosition(0);
   GameConnection* connection = new GameConnection;
   // The last error is shared by all connections, so it is cleared before the check and again
   // after it.
   NetConnection::clearLastError();
   RemoteCommandEvent event;
   event.unpack(connection, &stream);
   // The event is left empty, so no half-read arguments remain to be run.
   EXPECT_EQ(event.mArgc, 0);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid remote command.");
   NetConnection::clearLastError();
   // This connection was never added to the simulation, so it is deleted directly.
   delete connection;
}

TEST_F(GameConnectionTest, TagMapReusesTheLeastRecentlyUsedSlot)
{
   GameConnection* owner = new GameConnection;
   ConnectionStringTable table(owner);
   std::vector<NetStringHandle> handles;
   // One text more than the 32 slots, so the last one must push another out.
   for (int i = 0; i < 33; i++)
      handles.emplace_back(("tag text " + std::to_string(i)).c_str());
   // Starts as true so that the false expected after the loop must have been written by mapString.
   bool confirmed = true;
   // In a new table the slots are handed out in order, 0 to 31.
   for (int i = 0; i < 32; i++)
      EXPECT_EQ(table.mapString(handles[std::size_t(i)], &confirmed), U32(i));
   EXPECT_FALSE(confirmed);
   EXPECT_EQ(table.mapString(handles[0], &confirmed), 0u) << "a mapped tag keeps its slot";
   // Slot 1 is now the least recently used one.
   EXPECT_EQ(table.mapString(handles[32], &confirmed), 1u);
   // Slot 1 now belongs to text 32. A late confirmation for its former text must not mark the new
   // one as known to the other end.
   table.confirmSlot(handles[1], 1);
   EXPECT_EQ(table.mapString(handles[32], &confirmed), 1u);
   EXPECT_FALSE(confirmed) << "a confirmation for the slot's old text counts for nothing";
   // Only a confirmation naming the slot's present text counts, and the next mapping then reports
   // it.
   table.confirmSlot(handles[32], 1);
   table.mapString(handles[32], &confirmed);
   EXPECT_TRUE(confirmed);
   delete owner;
}

// Adds a resource manager and a small game folder to the connection fixture, with downloads going
// to a scratch directory.
class FileDownloadTest : public GameConnectionTest
{
 protected:
   void SetUp() override
   {
      GameConnectionTest::SetUp();
      home = plxtest::makeScratchDir("netDownload");
      // Must be set before a download path is formed, so that files land in the scratch directory
      // and not in the user's own data folder.
      setenv("XDG_DATA_HOME", home.c_str(), 1);
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "NetDownload");
      // The game's own folder: below the working directory, as a game's data is.
      std::filesystem::create_directories("netDownload");
      // 130 bytes make two chunks of 63 and a last one of 4.
      std::ofstream("netDownload/file130.bin", std::ios::binary) << std::string(130, 'x');
      std::ofstream("netDownload/file63.bin", std::ios::binary) << std::string(63, 'y');
      ResManager::create();
      // The files are written before the folder is added, so that adding it makes them known.
      ResourceManager->addPath("netDownload");
      // Appends each progress report to one variable, so the number and order of the reports can
      // be checked as a single text.
      Con::evaluate("function onFileChunkReceived(%name, %got, %total) { $Test::chunks = $Test::chunks @ %got @ "
                    "\"/\" @ %total @ \" \"; }");
      Con::setVariable("$Test::chunks", "");
   }
   void TearDown() override
   {
      // The resource manager was made after the base setup and is taken down before the base
      // teardown.
      ResManager::destroy();
      GameConnectionTest::TearDown();
   }
   std::string home;
};

TEST_F(FileDownloadTest, FilesArriveInChunksIntoTheDownloadArea)
{
   GameConnection* client = connect(12, 12, nullptr);
   ASSERT_EQ(GameConnection::getConnectionToServer(), client);

   // The client lacks three names; the server has only the last. A name that
   // climbs out of the game's folders is never served.
   FileDownloadState& state = client->downloadState();
   // The list is filled by hand in place of a failed load. Both ends run in this process, so the
   // client already has the last file in its game folder, and the test follows the transfer, not
   // the lookup.
   state.missingFiles = {"netDownload/none.bin", "netDownload/../netDownload/file63.bin", "netDownload/file130.bin"};
   client->postNetEvent(new FileDownloadRequestEvent(state.missingFiles));
   pump(3000);
   EXPECT_EQ(nettest::countLines("No such file 'netDownload/none.bin'."), 1);
   EXPECT_EQ(nettest::countLines("No such file 'netDownload/../netDownload/file63.bin'."), 1);
   EXPECT_EQ(nettest::countLines("Sending file 'netDownload/file130.bin'."), 1);
   // Progress is reported after 63 and 126 bytes. The last 4 bytes complete the file and bring no
   // report.
   EXPECT_STREQ(Con::getVariable("$Test::chunks"), "63/130 126/130 ");
   // The names that were not found are taken off the list too; otherwise the download would wait
   // for them for ever.
   EXPECT_TRUE(state.missingFiles.empty());
   const std::string saved = FileDownload::downloadPath("netDownload/file130.bin");
   ASSERT_FALSE(saved.empty());
   EXPECT_NE(saved.find("/downloads/netDownload/file130.bin"), std::string::npos) << saved;
   std::ifstream in(saved, std::ios::binary);
   EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(130, 'x'));
   // What a server was sent itself it never passes on: it is not the game's.
   ASSERT_TRUE(ResourceManager->addDownloadedFile("netDownload/relayed.bin", saved.c_str()));
   client->postNetEvent(new FileDownloadRequestEvent({"netDownload/relayed.bin"}));
   pump(1000);
   EXPECT_EQ(nettest::countLines("No such file 'netDownload/relayed.bin'."), 1);
   // What a server says never sizes the client's buffer beyond its limit, and
   // a chunk past the announced size ends the connection.
   state.missingFiles = {"netDownload/next.bin"};
   NetConnection::clearLastError();
   // The largest positive 32-bit size must be refused before any buffer of that size is made.
   FileDownload::onFileSize(client, 0x7FFFFFFF);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid file chunk from server.");
   // Cleared so that the second check cannot pass on the first error.
   NetConnection::clearLastError();
   FileDownload::onFileSize(client, 10);
   const U8 bytes[20] = {};
   // 20 bytes against an announced 10: the chunk must be turned down instead of written past the
   // end of the buffer.
   FileDownload::receiveChunk(client, bytes, 20);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid file chunk from server.");
   NetConnection::clearLastError();

   // An empty path is the refusal. Names that climb upwards or start at the root get no place in
   // the download area.
   EXPECT_TRUE(FileDownload::downloadPath("../x.cs").empty());
   EXPECT_TRUE(FileDownload::downloadPath("/etc/passwd").empty());
}
} // namespace
