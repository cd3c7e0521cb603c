// The game's ten web-service functions from script, in PLXGame, against the
// real servers on loopback, an address where nothing listens, and a server
// that never answers; with the ghost files in the preferences folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

#include "harness/testEnvironment.h"
#include "soap/soapTestServers.h"

namespace fs = std::filesystem;

namespace
{
/// A preferences folder of its own, as the script names its product.
struct Prefs
{
   std::string home = plxtest::makeScratchDir("soapPrefs");
   std::string folder = home + "/PLX Soap Test";
   std::string path(const std::string& name) const { return folder + "/" + name; }
};

/// Runs the script; its "R|name|value" lines by name, "\n" restored.
std::map<std::string, std::string> runScript(const Prefs& prefs, const std::string& endpoint,
                                             const std::string& timeout, const std::string& which, std::string& output)
{
   plxtest::ProgramResult run = plxtest::runProgram(
       {"/usr/bin/timeout", "120", plxtest::gamePath(), "soapFunctions.cs", endpoint, timeout, which},
       plxtest::dataPath("soap"), {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + prefs.home});
   output = run.output;
   EXPECT_EQ(run.exitCode, 0) << run.output;
   std::map<std::string, std::string> results;
   std::istringstream lines(run.output);
   std::string line;
   while (std::getline(lines, line))
   {
      if (line.rfind("R|", 0) != 0)
         continue;
      const std::size_t bar = line.find('|', 2);
      std::string value = line.substr(bar + 1);
      for (std::size_t at; (at = value.find("\\n")) != std::string::npos;)
         value.replace(at, 2, "\n");
      results[line.substr(2, bar - 2)] = value;
   }
   return results;
}

std::string ghostBytes(int id)
{
   std::string bytes;
   for (int i = 0; i < id; i++)
      bytes += char((i * 7 + id) & 0xFF);
   return bytes;
}

std::string crcText(const std::string& bytes)
{
   char text[16];
   std::snprintf(text, sizeof(text), "%08lx",
                 crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
   return text;
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

struct Peer
{
   const char* name;
   bool gsoap;
   bool ghostFolder; ///< whether "ghosts/loaded" exists before the run
   friend void PrintTo(const Peer& peer, std::ostream* out) { *out << peer.name; }
};

class SoapFunctions : public testing::TestWithParam<Peer>
{
};
} // namespace

TEST_P(SoapFunctions, AgainstTheService)
{
   auto server = GetParam().gsoap ? soaptest::startGsoapServer() : soaptest::startPhpServer();
   ASSERT_NE(server->port(), 0) << server->log();
   Prefs prefs;
   fs::create_directories(prefs.path("ghosts"));
   const std::string upload = ghostBytes(777);
   ASSERT_TRUE(plxtest::writeFile(prefs.path("ghosts/mine.gst"), upload));
   if (GetParam().ghostFolder)
   {
      fs::create_directories(prefs.path("ghosts/loaded"));
      // Longer than the download, so a file not replaced whole would show.
      ASSERT_TRUE(plxtest::writeFile(prefs.path("ghosts/loaded/ghost.gst"), std::string(1000, 'z')));
   }

   std::string output;
   std::map<std::string, std::string> r = runScript(prefs, server->endpoint(), "5", "all", output);
   SCOPED_TRACE(output);
   const std::map<std::string, std::string> expected = {
       {"online", "1"},
       {"version", "5105.5"},
       {"version demo 2", "101.5"},
       {"version demo yes", "1.5"},
       {"url", "url|0|2.25|steam"},
       {"news", "news|1|1.5|web|7"},
       {"news id not a number", "news|0|1.5|web|0"},
       {"score", "score|ctrl|Zoë <&>|de|level 1|12.5|1 2 3|4|1.5|1"},
       {"ghost", "ghost|ctrl|777|" + crcText(upload) + "|n|l|lv|3.5|s|2|1.25|0|1|linux"},
       {"ghost missing", "error reading file"},
       {"rank", "3155123"},
       {"scores", "scores|bob|de|time|10|o|1.5|0"},
       {"scores fault", "error SOAP 1.1 fault: SOAP-ENV:Server [no subcode]\n\"no list today\"\nDetail: closed\n"},
       {"scores fault no detail",
        "error SOAP 1.1 fault: SOAP-ENV:Server [no subcode]\n\"no list today\"\nDetail: [no detail]\n"},
       {"competitors", "competitors|61.5|top|1.5|1"},
       {"get ghost 300", GetParam().ghostFolder ? "1" : "0"},
       {"get ghost 0", "0"},
       {"get ghost fault", "0"},
   };
   for (const auto& [name, value] : expected)
      EXPECT_EQ(r[name], value) << name;

   // The download replaced the file whole; the empty one left it alone; without
   // the folder nothing was created.
   if (GetParam().ghostFolder)
      EXPECT_EQ(plxtest::readFile(prefs.path("ghosts/loaded/ghost.gst")), ghostBytes(300));
   else
      EXPECT_FALSE(fs::exists(prefs.path("ghosts/loaded")));
}

INSTANTIATE_TEST_SUITE_P(Peers, SoapFunctions, testing::Values(Peer{"Gsoap", true, true}, Peer{"Php", false, false}),
                         [](const testing::TestParamInfo<Peer>& info) { return std::string(info.param.name); });

// With nothing listening every function gives its failure value; the ghost
// file stays as it was.
TEST(SoapFunctionFailures, NothingListening)
{
   Prefs prefs;
   fs::create_directories(prefs.path("ghosts/loaded"));
   ASSERT_TRUE(plxtest::writeFile(prefs.path("ghosts/mine.gst"), "recording"));
   ASSERT_TRUE(plxtest::writeFile(prefs.path("ghosts/loaded/ghost.gst"), "kept"));

   std::string output;
   std::map<std::string, std::string> r = runScript(prefs, soaptest::refusedEndpoint(), "5", "all", output);
   SCOPED_TRACE(output);
   const std::map<std::string, std::string> exact = {
       {"online", "0"},
       {"version", "-1"},
       {"version demo 2", "-1"},
       {"version demo yes", "-1"},
       {"url", "-1"},
       {"news", "-1"},
       {"news id not a number", "-1"},
       {"rank", "-1"},
       {"ghost missing", "error reading file"},
       {"get ghost 300", "0"},
       {"get ghost 0", "0"},
       {"get ghost fault", "0"},
   };
   for (const auto& [name, value] : exact)
      EXPECT_EQ(r[name], value) << name;
   for (const char* name : {"score", "ghost", "scores", "scores fault", "competitors"})
   {
      EXPECT_TRUE(startsWith(r[name], "error SOAP 1.1 fault: ")) << name << ": " << r[name];
      EXPECT_NE(r[name].find("Connection refused"), std::string::npos) << name << ": " << r[name];
   }
   EXPECT_EQ(plxtest::readFile(prefs.path("ghosts/loaded/ghost.gst")), "kept");
}

// A server that never answers is given up on after the time-out setting, so
// the script goes on; ghost files that cannot be read send nothing.
TEST(SoapFunctionFailures, ServerNeverAnswers)
{
   soaptest::ReplayServer silent;
   ASSERT_NE(silent.port(), 0);
   silent.reply(soaptest::ReplayServer::Mode::Silent);
   Prefs prefs;

   std::string output;
   std::map<std::string, std::string> r = runScript(prefs, silent.endpoint(), "0.3", "short", output);
   SCOPED_TRACE(output);
   EXPECT_EQ(r["online"], "0");
   EXPECT_EQ(r["rank"], "-1");
   EXPECT_EQ(r["ghost missing"], "error reading file");
   EXPECT_EQ(r["ghost relative"], "error reading file");
   EXPECT_TRUE(startsWith(r["scores"], "error SOAP 1.1 fault: ")) << r["scores"];
   EXPECT_NE(r["scores"].find("timed out"), std::string::npos) << r["scores"];
   // The three calls that reached the network; the unreadable ghosts did not.
   EXPECT_EQ(silent.requests().size(), 3u);
}

// A server that answers at once but then sends its body a byte at a time keeps
// every read short of the time-out: the call as a whole is still cut off at
// the setting, and each function gives its failure value.
TEST(SoapFunctionFailures, TricklingServerIsCutOffAtTheTimeout)
{
   soaptest::ReplayServer server;
   ASSERT_NE(server.port(), 0);
   server.reply(soaptest::ReplayServer::Mode::Trickle,
                soaptest::httpReply(soaptest::envelope(
                    "<ns2:isOnlineResponse><result>true</result></ns2:isOnlineResponse>" + std::string(400, ' '))));
   Prefs prefs;

   std::string output;
   std::map<std::string, std::string> r = runScript(prefs, server.endpoint(), "1", "short", output);
   SCOPED_TRACE(output);
   EXPECT_EQ(r["online"], "0");
   EXPECT_EQ(r["rank"], "-1");
   // Cut off in the middle of the answer, the runtime reports its early end.
   EXPECT_TRUE(startsWith(r["scores"], "error SOAP 1.1 fault: ")) << r["scores"];
   // At four bytes a second a one-second call hangs up after about four; one
   // that waited for the whole body would outlast the trickle.
   // The last connection's thread notes its count once it sees the hang-up.
   std::vector<int> trickled = server.trickled();
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   while (trickled.size() < 3 && std::chrono::steady_clock::now() < deadline)
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      trickled = server.trickled();
   }
   EXPECT_EQ(trickled.size(), 3u);
   for (int bytes : trickled)
      EXPECT_LT(bytes, soaptest::ReplayServer::TrickleLimit / 2) << testing::PrintToString(trickled);
}
