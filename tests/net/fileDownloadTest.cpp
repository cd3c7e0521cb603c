// A missing file downloads and loads: a server process ghosts an object that
// needs a file only the server has; the client's first try to add it fails
// with the file missing, the client fetches the file in chunks over real UDP
// on loopback, stores it in its download area and adds the object, which then
// reads the file by the name the server gave. Also: how a downloaded file
// stands behind the game's own files and is never run as a script by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/consoleFunctions.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "net/gameConnection.h"
#include "harness/testEnvironment.h"
#include "netTestEnvironment.h"
#include "platform/platform.h"
#include "platform/platformNet.h"
#include "net/fileDownload.h"
#include "net/netObject.h"
#include "net/netStringTable.h"

using namespace nettest;

// Not in an anonymous namespace: there the class record's unused functions draw warnings.
/// A ghost-always object whose ghost can only be added once it has read the
/// file the server names. The engine has no such class; games make their own.
class FileNeedingObject : public NetObject
{
 public:
   typedef NetObject Parent;

   std::string fileName;
   std::string content;              ///< what the ghost read
   bool filesWereDownloaded = false; ///< the process-wide flag when the ghost was added

   FileNeedingObject() { mNetFlags |= ScopeAlways | Ghostable; }

   bool onAdd() override
   {
      if (isGhost())
      {
         Stream* stream = ResourceManager ? ResourceManager->openStream(fileName.c_str()) : nullptr;
         if (!stream)
            return false;
         content.assign(stream->getStreamSize(), '\0');
         stream->read(U32(content.size()), content.data());
         ResourceManager->closeStream(stream);
         filesWereDownloaded = NetConnection::smFilesWereDownloaded;
      }
      return Parent::onAdd();
   }
   U32 writeUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->writeString(fileName.c_str());
      return 0;
   }
   void readUpdate(NetConnection*, BitStream* stream) override
   {
      char name[256];
      stream->readString(name);
      fileName = name;
   }

   DECLARE_CONOBJECT(FileNeedingObject);
};
IMPLEMENT_CO_NETOBJECT_V1(FileNeedingObject);

namespace
{
const char* const ServedText = "Four score and seven years ago our fathers brought forth on this continent a new "
                               "nation, conceived in liberty; chunk boundaries fall at 63 and 126.";

/// Gives the process its own preferences folder and a resource manager.
void setUpFiles(const std::string& home)
{
   setenv("XDG_DATA_HOME", home.c_str(), 1);
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "NetFetch");
   ResManager::create();
}

class FileDownloadE2E : public UdpFixture
{
 protected:
   void SetUp() override
   {
      UdpFixture::SetUp();
      NetStringTable::create();
      Con::setVariable("Pref::Server::Password", "");
      Con::evaluate("function GameConnection::onConnect(%this, %name) { %this.activateGhosting(); }"
                    "function GameConnection::onConnectionError(%this, %error) { $Test::dropped = %error; }"
                    "function onFileChunkReceived(%name, %got, %total) { $Test::chunks = $Test::chunks @ %got @ "
                    "\"/\" @ %total @ \" \"; }");
      Con::setVariable("$Test::chunks", "");
      Con::setVariable("$Test::dropped", "");
      setUpFiles(plxtest::makeScratchDir("netFetch"));
   }
   void TearDown() override
   {
      UdpFixture::TearDown();
      ResManager::destroy();
      NetStringTable::destroy();
   }
};

// The server's side, run only in the child process, in a folder of its own
// that holds the game's file.
TEST_F(FileDownloadE2E, ServerRole)
{
   const char* setting = std::getenv("PLX_NET_FETCH_SERVER");
   if (!setting)
      GTEST_SKIP() << "runs as the server of FileDownloadE2E.MissingFileDownloadsAndLoads";
   const std::string value(setting);
   const std::string::size_type space = value.find(' ');
   ASSERT_NE(space, std::string::npos);
   std::filesystem::create_directories("netFetch");
   std::ofstream("netFetch/served.txt", std::ios::binary) << ServedText;
   ResourceManager->addPath("netFetch");
   ASSERT_TRUE(Net::openPort(std::atoi(value.c_str())));
   GNet->setAllowConnections(true);

   auto* object = new FileNeedingObject;
   object->fileName = value.substr(space + 1);
   ASSERT_TRUE(object->addToSim());
   Sim::getRootGroup()->addObject(object);
   // Serve until the client that came has gone again.
   SimGroup* clients = nullptr;
   ASSERT_TRUE(Sim::findObjectAsGroup("ClientGroup", clients));
   bool served = false;
   for (int i = 0; i < 2000 && !(served && clients->size() == 0); i++)
   {
      pass();
      served = served || clients->size() > 0;
   }
   EXPECT_TRUE(served);
}

TEST_F(FileDownloadE2E, MissingFileDownloadsAndLoads)
{
   struct Case
   {
      const char* name;
      bool served;
   };
   // The second name is one the server lacks: the retry fails again with the
   // first failure's error and the connection ends.
   for (const Case& c : {Case{"netFetch/served.txt", true}, Case{"netFetch/absent.txt", false}})
   {
      SCOPED_TRACE(c.name);
      lines().clear();
      Con::setVariable("$Test::chunks", "");
      const int port = freeUdpPort();
      ASSERT_NE(port, 0);
      const std::string serverDir = plxtest::makeScratchDir("netFetchServer");
      const pid_t child = spawnPeer("FileDownloadE2E.ServerRole", "PLX_NET_FETCH_SERVER",
                                    std::to_string(port) + " " + c.name, serverDir.c_str());
      ASSERT_GE(child, 0);

      ASSERT_TRUE(Net::openPort(freeUdpPort()));
      auto* client = new GameConnection;
      const char* args[] = {"Fetcher"};
      client->setConnectArgs(1, args);
      ASSERT_TRUE(client->addToSim());
      NetworkAddress server;
      ASSERT_TRUE(Net::textToAddress(("127.0.0.1:" + std::to_string(port)).c_str(), &server));
      client->setNetAddress(&server);
      GNet->beginConnect(client);

      FileNeedingObject* ghost = nullptr;
      for (int i = 0; i < 1500 && !ghost && !Con::getVariable("$Test::dropped")[0]; i++)
      {
         pass();
         if (GameConnection* connection = GameConnection::getConnectionToServer())
            for (SimObject* member : *connection)
               if (auto* found = dynamic_cast<FileNeedingObject*>(member))
                  ghost = found;
      }
      EXPECT_EQ(countLines(std::string("Sending request for file ") + c.name), 1);
      if (c.served)
      {
         ASSERT_NE(ghost, nullptr) << "the ghost never loaded";
         EXPECT_EQ(ghost->content, ServedText);
         EXPECT_TRUE(ghost->filesWereDownloaded);
         EXPECT_STREQ(Con::getVariable("$Test::chunks"), "63/147 126/147 ");
         EXPECT_EQ(countLines(std::string("Saving file ") + c.name + "."), 1);
         // Known by the server's name, its bytes only in the download area.
         ResourceObject* entry = ResourceManager->find(c.name);
         ASSERT_NE(entry, nullptr);
         EXPECT_TRUE(entry->flags & ResourceObject::Downloaded);
         EXPECT_EQ(std::string(entry->storedPath), FileDownload::downloadPath(c.name));
         EXPECT_FALSE(std::filesystem::exists(c.name));
      }
      else
      {
         for (int i = 0; i < 500 && !Con::getVariable("$Test::dropped")[0]; i++)
            pass();
         EXPECT_EQ(ghost, nullptr);
         EXPECT_STREQ(Con::getVariable("$Test::dropped"), "Invalid packet.");
         EXPECT_EQ(ResourceManager->find(c.name), nullptr);
      }
      deleteAllConnections();
      EXPECT_TRUE(waitForPeer(child)) << "the server process did not end well";
      Con::setVariable("$Test::dropped", "");
   }
}

class DownloadedFiles : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      lines().clear();
      setUpFiles(plxtest::makeScratchDir("netDownloaded"));
      std::filesystem::create_directories("netOwn");
      std::ofstream("netOwn/own.txt") << "the game's own";
      ResourceManager->addPath("netOwn");
   }
   void TearDown() override { ResManager::destroy(); }

   /// Writes bytes where a download of the name is kept.
   static std::string store(const char* name, const std::string& bytes)
   {
      const std::string path = FileDownload::downloadPath(name);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << bytes;
      return path;
   }
   static std::string readAll(const char* name)
   {
      Stream* stream = ResourceManager->openStream(name);
      if (!stream)
         return "(none)";
      std::string text(stream->getStreamSize(), '\0');
      stream->read(U32(text.size()), text.data());
      ResourceManager->closeStream(stream);
      return text;
   }
};

TEST_F(DownloadedFiles, StandBehindTheGamesFilesAndAreNeverRunByName)
{
   // A name the game holds is never taken over by a download.
   EXPECT_FALSE(ResourceManager->addDownloadedFile("netOwn/own.txt", store("netOwn/own.txt", "server's").c_str()));
   EXPECT_EQ(readAll("netOwn/own.txt"), "the game's own");

   // A new name reads the stored bytes; fetched again, the new bytes.
   ASSERT_TRUE(ResourceManager->addDownloadedFile("netOwn/new.txt", store("netOwn/new.txt", "first").c_str()));
   EXPECT_EQ(readAll("netOwn/new.txt"), "first");
   ASSERT_TRUE(ResourceManager->addDownloadedFile("netOwn/new.txt", store("netOwn/new.txt", "second").c_str()));
   EXPECT_EQ(readAll("netOwn/new.txt"), "second");

   // When the game's folder gains the file later, the game's copy comes first.
   std::ofstream("netOwn/new.txt") << "installed";
   ResourceManager->addPath("netOwn");
   EXPECT_EQ(readAll("netOwn/new.txt"), "installed");

   // Script code that arrived from a server does not run when its name is executed.
   ASSERT_TRUE(
       ResourceManager->addDownloadedFile("netOwn/code.cs", store("netOwn/code.cs", "$Test::ran = 1;").c_str()));
   Con::setVariable("$Test::ran", "");
   EXPECT_FALSE(Con::executeFile("netOwn/code.cs", false, false));
   EXPECT_STREQ(Con::getVariable("$Test::ran"), "");
   EXPECT_EQ(readAll("netOwn/code.cs"), "$Test::ran = 1;");

   // Names that would leave their folder are refused.
   for (const char* name : {"../up.txt", "/abs.txt"})
      EXPECT_FALSE(ResourceManager->addDownloadedFile(name, store("netOwn/x.txt", "x").c_str())) << name;
   std::filesystem::remove_all("netOwn");
}
} // namespace
