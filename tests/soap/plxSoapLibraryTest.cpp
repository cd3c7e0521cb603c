// The client library against real servers on loopback (the gSOAP server built
// from the same header, and PHP's SoapServer on the generated WSDL), the bytes
// it puts on the wire, the edge responses of a replay server, and its exports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "game/soapConsole.h"
#include "harness/testEnvironment.h"
#include "plxSoap.h"
#include "soap/soapTestServers.h"

using soaptest::ReplayServer;

namespace
{
/// A runtime context as the game configures it: the wrapper's own.
struct Context
{
   // The wrapper must be declared ahead of s: members initialise in declaration order, and s
   // copies the wrapper's pointer. The wrapper owns the runtime context; s only borrows it for
   // direct calls, so nothing in the tests that use this struct releases it.
   PLXsoap wrapper;
   soap* s = wrapper.context;
   explicit Context(F32 timeoutSeconds = 5.0f) { wrapper.setTimeout(timeoutSeconds); }
   // Formats the last fault into 500 bytes, the size script gets, and returns a copy that no
   // longer depends on the context.
   std::string fault()
   {
      char text[500];
      formatSoapFault(s, text, sizeof(text));
      return text;
   }
};

// Byte i is (7 * i + id) mod 256, so id 3 gives 3, 10, 17 and id 0 gives nothing. The factor 7 is
// odd, so 256 or more bytes run through each byte value, zero included. The servers have to build
// the same pattern for getGhost.
std::string ghostBytes(int id)
{
   std::string bytes;
   for (int i = 0; i < id; i++)
      bytes += char((i * 7 + id) & 0xFF);
   return bytes;
}

// Eight lower-case hex digits padded with zeros, the form in which the servers report a payload's
// checksum. An empty payload gives 00000000.
std::string crcText(const std::string& bytes)
{
   char text[16];
   const uLong crc = bytes.empty() ? 0 : crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
   std::snprintf(text, sizeof(text), "%08lx", crc);
   return text;
}

// The generated calls take char* even for text they only read, so literals need the const cast
// away. Writing through the result would be undefined.
char* c(const char* text) { return const_cast<char*>(text); }

enum class Peer
{
   Gsoap,
   Php
};
// GoogleTest finds this by argument-dependent lookup and prints the peer's name in failure
// messages, so it has to stay in the same namespace as Peer.
void PrintTo(Peer peer, std::ostream* out) { *out << (peer == Peer::Gsoap ? "gSOAP" : "PHP"); }

// Runs each test body once per peer, with a server started for that run alone and held until the
// fixture goes away.
class ServiceRoundTrip : public testing::TestWithParam<Peer>
{
 protected:
   void SetUp() override
   {
      server = GetParam() == Peer::Gsoap ? soaptest::startGsoapServer() : soaptest::startPhpServer();
      // Port 0 means the server did not come up. A fatal failure in SetUp makes GoogleTest skip
      // the test body, so no call goes out with an empty endpoint.
      ASSERT_NE(server->port(), 0) << server->log();
      endpoint = server->endpoint();
   }
   std::unique_ptr<soaptest::ServerProcess> server;
   std::string endpoint;
};
} // namespace

// Every operation with values that show each argument arriving in its place,
// including text that needs escaping and non-ASCII text.
TEST_P(ServiceRoundTrip, AllTenOperations)
{
   // One context serves every call below. The texts and payloads handed back live in its memory,
   // which is why nothing here frees them.
   Context ctx;
   const char* ep = endpoint.c_str();

   bool online = false;
   ASSERT_EQ(soap_call_ns2__isOnline(ctx.s, ep, nullptr, online), SOAP_OK) << ctx.fault() << server->log();
   EXPECT_TRUE(online);

   float version = 0;
   // The server answers with the byte lengths it received: UTF-8 stays UTF-8.
   ASSERT_EQ(soap_call_ns2__getCurrentVersion(ctx.s, ep, nullptr, true, 1.5f, c("Zoë"), c("linux"), version), SOAP_OK);
   // The 100 stands for the true flag, 4 for the bytes of "Zoë" (three characters, the last one
   // two bytes long) and 5000 for the five of "linux", 5105.5 in all. A name recoded to one byte
   // per character would give 5104.5.
   EXPECT_FLOAT_EQ(version, 1.5f + 100 + 4 + 5000);

   char* text = nullptr;
   // The server echoes its arguments joined by bars. The fractions sent this way, such as 2.25 and
   // 1.5, are exact in binary, so the text can be compared without rounding trouble.
   ASSERT_EQ(soap_call_ns2__getUpdateURL(ctx.s, ep, nullptr, false, 2.25f, c("steam"), text), SOAP_OK);
   EXPECT_STREQ(text, "url|0|2.25|steam");

   ASSERT_EQ(soap_call_ns2__getNews(ctx.s, ep, nullptr, true, 1.5f, c("web"), -7, text), SOAP_OK);
   EXPECT_STREQ(text, "news|1|1.5|web|-7");

   // The name carries the characters XML reserves; they must be escaped on the way out, unescaped
   // by the server, and survive the same trip back in the answer.
   ASSERT_EQ(soap_call_ns2__sendHighscore(ctx.s, ep, nullptr, c("ctrl"), c("Zoë <&> \"q\""), c("de"), c("level 1"),
                                          12.5f, c("1 2 3"), 4, 1.5f, true, text),
             SOAP_OK);
   EXPECT_STREQ(text, "score|ctrl|Zoë <&> \"q\"|de|level 1|12.5|1 2 3|4|1.5|1");

   // Base64 works in groups of three bytes, so these sizes cover each ending: 0 is empty, 1 needs
   // two padding signs, 2 needs one, 3 none. 1000 is 333 groups and one byte over.
   for (int size : {0, 1, 2, 3, 1000})
   {
      std::string bytes = ghostBytes(size);
      xsd__base64Binary file;
      // The payload only points into the string's buffer, so bytes has to stay alive and unchanged
      // until the call returns.
      file.__ptr = reinterpret_cast<unsigned char*>(bytes.data());
      file.__size = size;
      ASSERT_EQ(soap_call_ns2__sendGhost(ctx.s, ep, nullptr, c("k"), file, c("n"), c("l"), c("lv"), 3.5f, c("s"), 2,
                                         1.25f, false, 1, c("linux"), text),
                SOAP_OK);
      // The answer holds the size and checksum the server computed, which proves the bytes arrived
      // intact without sending them back.
      EXPECT_EQ(std::string(text),
                "ghost|k|" + std::to_string(size) + "|" + crcText(bytes) + "|n|l|lv|3.5|s|2|1.25|0|1|linux");
   }

   int rank = 0;
   ASSERT_EQ(soap_call_ns2__getRank(ctx.s, ep, nullptr, c("lvl"), 12.3f, 1.5f, true, rank), SOAP_OK);
   // Each argument lands in digits of its own: three letters in "lvl" give 3000000, version 1.5
   // gives 15 * 10000, time 12.3 gives 123 and the true flag 5000, together 3155123. Swapped
   // arguments would change the sum.
   EXPECT_EQ(rank, 3 * 1000000 + 15 * 10000 + 123 + 5000);

   ASSERT_EQ(
       soap_call_ns2__getHighscores(ctx.s, ep, nullptr, c("bob"), c("de"), c("time"), 10, c("o"), 1.5f, false, text),
       SOAP_OK);
   EXPECT_STREQ(text, "scores|bob|de|time|10|o|1.5|0");

   ASSERT_EQ(soap_call_ns2__getCompetitors(ctx.s, ep, nullptr, 61.5f, c("top"), 1.5f, true, text), SOAP_OK);
   EXPECT_STREQ(text, "competitors|61.5|top|1.5|1");

   // The id doubles as the payload's length: an empty one, a single byte, and 300 bytes that hold
   // every byte value.
   for (int id : {0, 1, 300})
   {
      xsd__base64Binary ghost;
      ASSERT_EQ(soap_call_ns2__getGhost(ctx.s, ep, nullptr, id, 1.5f, false, ghost), SOAP_OK);
      EXPECT_EQ(ghost.__size, id);
      // The explicit length matters, as the 300 bytes contain zeros at which a plain C string
      // would end.
      EXPECT_EQ(std::string(reinterpret_cast<char*>(ghost.__ptr), std::size_t(ghost.__size)), ghostBytes(id));
   }
}

// A fault leaves the result at its reset value and its texts in the context,
// formatted the way script sees them.
TEST_P(ServiceRoundTrip, FaultsWithAndWithoutDetail)
{
   Context ctx;
   // Starts out non-null, so the null check after the call proves that the result was reset and
   // not merely left alone.
   char* text = c("untouched");
   // Distinct texts: equal pointers would be sent once as a shared reference.
   const int code = soap_call_ns2__getHighscores(ctx.s, endpoint.c_str(), nullptr, c("fault"), c("a"), c("b"), 0,
                                                 c("c"), 1.0f, false, text);
   EXPECT_NE(code, SOAP_OK);
   EXPECT_EQ(text, nullptr);
   EXPECT_EQ(ctx.fault(), "error SOAP 1.1 fault: SOAP-ENV:Server [no subcode]\n\"no list today\"\nDetail: closed\n");

   // Reuses the context that has just held a fault with a detail: "closed" must not linger in the
   // text of a fault that has none.
   EXPECT_NE(soap_call_ns2__getHighscores(ctx.s, endpoint.c_str(), nullptr, c("fault-nodetail"), c("a"), c("b"), 0,
                                          c("c"), 1.0f, false, text),
             SOAP_OK);
   EXPECT_EQ(ctx.fault(),
             "error SOAP 1.1 fault: SOAP-ENV:Server [no subcode]\n\"no list today\"\nDetail: [no detail]\n");

   xsd__base64Binary ghost;
   // The id -1 makes the servers answer with a fault. Pointer and size must both be clear
   // afterwards, since a caller reads __size bytes from __ptr.
   EXPECT_NE(soap_call_ns2__getGhost(ctx.s, endpoint.c_str(), nullptr, -1, 1.0f, false, ghost), SOAP_OK);
   EXPECT_EQ(ghost.__ptr, nullptr);
   EXPECT_EQ(ghost.__size, 0);
}

// The lambda supplies the last part of each test's name, as in
// Peers/ServiceRoundTrip.AllTenOperations/Gsoap. GoogleTest wants these unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Peers, ServiceRoundTrip, testing::Values(Peer::Gsoap, Peer::Php),
                         [](const testing::TestParamInfo<Peer>& info)
                         { return info.param == Peer::Gsoap ? std::string("Gsoap") : std::string("Php"); });

// What goes on the wire: the request element and its children in order, no
// xsi:type on them, an empty SOAPAction, the payload as base64 text.
TEST(SoapWire, RequestsAsTheServiceExpectsThem)
{
   ReplayServer replay;
   ASSERT_NE(replay.port(), 0);
   // A reply stays in force until the next one is set, so it has to be set before the call it
   // answers; the three payloads further down share a single one.
   replay.replySoapBody("<ns2:isOnlineResponse><result>true</result></ns2:isOnlineResponse>");
   Context ctx;

   bool online = false;
   ASSERT_EQ(soap_call_ns2__isOnline(ctx.s, replay.endpoint().c_str(), nullptr, online), SOAP_OK);
   std::string request = replay.requests().back();
   // rfind with position 0 can match only at the very start, which makes it a "starts with" test.
   // The same idiom is used throughout these tests.
   EXPECT_EQ(request.rfind(std::string("POST ") + soaptest::ServicePath + " HTTP/1.1\r\n", 0), 0u) << request;
   EXPECT_NE(request.find("\r\nSOAPAction: \"\"\r\n"), std::string::npos) << request;
   EXPECT_NE(request.find("xmlns:ns2=\"urn:PLXsoap\""), std::string::npos);
   EXPECT_NE(request.find("SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\""), std::string::npos);
   // Both spellings of an element without content mean the same in XML, so either is accepted.
   const bool emptyElement = request.find("<ns2:isOnline></ns2:isOnline>") != std::string::npos ||
                             request.find("<ns2:isOnline/>") != std::string::npos;
   EXPECT_TRUE(emptyElement) << request;

   replay.replySoapBody("<ns2:sendGhostResponse><result>ok</result></ns2:sendGhostResponse>");
   struct Payload
   {
      std::string bytes;
      std::string fileElement;
   };
   // The last payload takes an explicit length because of its zero byte. Its bits ff 00 01 split
   // into the six-bit values 63, 48, 0 and 1, which base64 writes as "/wAB". The empty payload
   // must still send its element.
   const Payload payloads[] = {
       {"", "<file></file>"}, {"PLX", "<file>UExY</file>"}, {std::string("\xff\x00\x01", 3), "<file>/wAB</file>"}};
   for (const Payload& p : payloads)
   {
      // A copy, because the table is const while the payload needs a pointer to writable bytes.
      std::string bytes = p.bytes;
      xsd__base64Binary file;
      file.__ptr = reinterpret_cast<unsigned char*>(bytes.data());
      file.__size = int(bytes.size());
      char* text = nullptr;
      ASSERT_EQ(soap_call_ns2__sendGhost(ctx.s, replay.endpoint().c_str(), nullptr, c("k"), file, c("a&b"), c("l"),
                                         c("lv"), 3.5f, c("s"), 2, 1.25f, true, 7, c("os"), text),
                SOAP_OK);
      EXPECT_STREQ(text, "ok");
      request = replay.requests().back();
      const std::size_t open = request.find("<ns2:sendGhost>");
      ASSERT_NE(open, std::string::npos) << request;
      // Takes the text from the opening tag up to the closing one, which is why the expected
      // string has no closing tag. Comparing it whole fixes the order of the children and rules
      // out attributes on them.
      const std::string element = request.substr(open, request.find("</ns2:sendGhost>") - open);
      EXPECT_EQ(element, "<ns2:sendGhost><ctrl>k</ctrl>" + p.fileElement +
                             "<name>a&amp;b</name><location>l</location><level>lv</level><time>3.5</time>"
                             "<spawntimes>s</spawntimes><rips>2</rips><gameversion>1.25</gameversion>"
                             "<isDemo>true</isDemo><showGhost>7</showGhost><os>os</os>");
   }
}

// A null endpoint goes to the built-in one; sent through a proxy here, so the
// request line shows the whole address without the host having to exist.
TEST(SoapWire, NullEndpointUsesTheBuiltInAddress)
{
   ReplayServer replay;
   ASSERT_NE(replay.port(), 0);
   replay.replySoapBody("<ns2:getRankResponse><result>9</result></ns2:getRankResponse>");
   Context ctx;
   // With a proxy set, the runtime connects there and puts the full address in the request line
   // instead of just the path.
   ctx.s->proxy_host = "127.0.0.1";
   ctx.s->proxy_port = replay.port();
   int rank = 0;
   // The first null is the endpoint under test; the second is the action, which must come out as
   // the empty SOAPAction header checked below.
   ASSERT_EQ(soap_call_ns2__getRank(ctx.s, nullptr, nullptr, c("l"), 1.0f, 1.0f, false, rank), SOAP_OK);
   EXPECT_EQ(rank, 9);
   const std::string request = replay.requests().back();
   EXPECT_EQ(request.rfind(std::string("POST ") + PLX_SOAP_DEFAULT_ENDPOINT + " HTTP/1.1\r\n", 0), 0u) << request;
   EXPECT_NE(request.find("\r\nSOAPAction: \"\"\r\n"), std::string::npos) << request;
   // The game's own default and the one inside the library must agree, or a null endpoint would
   // reach another address than the settings name.
   EXPECT_EQ(std::string(SoapSettings::defaultEndpoint()), PLX_SOAP_DEFAULT_ENDPOINT);
}

// Responses a real service or network can give: each ends in the documented
// code with the result at its reset value, or in the value when it is readable.
TEST(SoapEdgeResponses, BooleansExtrasFaultsAndBrokenTransfers)
{
   enum Op
   {
      IsOnline,
      GetRank
   };
   struct Case
   {
      const char* name;
      Op op;
      ReplayServer::Mode mode;
      std::string reply;
      int code;          ///< expected error code; 1000 for "any failure"
      int value;         ///< the result (bool as 0 or 1)
      const char* fault; ///< start of the fault text when the call fails
   };
   auto online = [](const std::string& result)
   { return soaptest::httpReply(soaptest::envelope("<ns2:isOnlineResponse>" + result + "</ns2:isOnlineResponse>")); };
   auto ranked = [](const std::string& children)
   { return soaptest::httpReply(soaptest::envelope("<ns2:getRankResponse>" + children + "</ns2:getRankResponse>")); };
   const std::string fullFault = "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>busy</faultstring>"
                                 "<detail><why>maintenance</why></detail></SOAP-ENV:Fault>";
   const std::string bareFault =
       "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>bad level</faultstring></SOAP-ENV:Fault>";
   // A complete answer, of which the cut case sends all but the last 60 characters; the expected
   // rank is still 0, not 42.
   const std::string cut = ranked("<result>42</result>");
   using M = ReplayServer::Mode;
   // XML booleans are true, false, 1 and 0; other text, or a type attribute that contradicts the
   // expected type, gives SOAP_TYPE. A missing result is no error and yields false. Unknown
   // elements are skipped unless marked mustUnderstand, and of two results the first counts, so 42
   // wins over 7. Failures of the transport expect just some error, as their exact code is left
   // open.
   const Case cases[] = {
       {"true", IsOnline, M::Answer, online("<result>true</result>"), SOAP_OK, 1, ""},
       {"false", IsOnline, M::Answer, online("<result>false</result>"), SOAP_OK, 0, ""},
       {"one", IsOnline, M::Answer, online("<result>1</result>"), SOAP_OK, 1, ""},
       {"zero", IsOnline, M::Answer, online("<result>0</result>"), SOAP_OK, 0, ""},
       {"two", IsOnline, M::Answer, online("<result>2</result>"), SOAP_TYPE, 0,
        "error SOAP 1.1 fault: SOAP-ENV:Client"},
       {"yes", IsOnline, M::Answer, online("<result>yes</result>"), SOAP_TYPE, 0,
        "error SOAP 1.1 fault: SOAP-ENV:Client"},
       {"typed as string", IsOnline, M::Answer, online("<result xsi:type=\"xsd:string\">true</result>"), SOAP_TYPE, 0,
        "error SOAP 1.1"},
       {"typed as boolean", IsOnline, M::Answer, online("<result xsi:type=\"xsd:boolean\">true</result>"), SOAP_OK, 1,
        ""},
       {"missing result", IsOnline, M::Answer, online(""), SOAP_OK, 0, ""},
       {"extra elements", GetRank, M::Answer,
        ranked("<note>first</note><result>42</result><more><deep>1</deep></more><result>7</result>"), SOAP_OK, 42, ""},
       {"must understand", GetRank, M::Answer, ranked("<x SOAP-ENV:mustUnderstand=\"1\">y</x><result>42</result>"),
        SOAP_MUSTUNDERSTAND, 0, "error SOAP 1.1"},
       {"fault with detail", GetRank, M::Answer, soaptest::httpReply(soaptest::envelope(fullFault), "500 Internal"),
        1000, 0, "error SOAP 1.1 fault: SOAP-ENV:Server [no subcode]\n\"busy\"\nDetail: <why>maintenance</why>\n"},
       {"fault without detail", GetRank, M::Answer, soaptest::httpReply(soaptest::envelope(bareFault), "500 Internal"),
        1000, 0, "error SOAP 1.1 fault: SOAP-ENV:Client [no subcode]\n\"bad level\"\nDetail: [no detail]\n"},
       {"not SOAP", GetRank, M::Answer, soaptest::httpReply("<html>down</html>", "503 Service Unavailable"), 1000, 0,
        "error Error 503 fault: "},
       {"cut connection", GetRank, M::Cut, cut.substr(0, cut.size() - 60), 1000, 0, "error SOAP 1.1"},
       {"never answers", GetRank, M::Silent, "", 1000, 0, "error SOAP 1.1"},
   };
   ReplayServer replay;
   ASSERT_NE(replay.port(), 0);
   for (const Case& k : cases)
   {
      SCOPED_TRACE(k.name);
      // The reply is swapped before each call on the one server, while each case gets a new
      // context, so no fault or connection state carries over.
      replay.reply(k.mode, k.reply);
      // A short time-out: the silent server is given up on, never waited out.
      Context ctx(0.3f);
      // The results start at values a reset cannot produce, -1 here and true for the boolean
      // below, so a call that leaves them untouched is caught.
      int code = 0, value = -1;
      if (k.op == IsOnline)
      {
         bool result = true;
         code = soap_call_ns2__isOnline(ctx.s, replay.endpoint().c_str(), nullptr, result);
         value = result ? 1 : 0;
      }
      else
         code = soap_call_ns2__getRank(ctx.s, replay.endpoint().c_str(), nullptr, c("l"), 1.0f, 1.0f, false, value);
      if (k.code == 1000)
         EXPECT_NE(code, SOAP_OK);
      else
         EXPECT_EQ(code, k.code);
      EXPECT_EQ(value, k.value);
      if (code != SOAP_OK)
      {
         // Only the start is compared, because the rest of some texts depends on the runtime or
         // the platform.
         EXPECT_EQ(ctx.fault().rfind(k.fault, 0), 0u) << ctx.fault();
      }
   }
}

// Fault texts come from the server at any length: the text script sees is cut
// to its 500-byte buffer, never inside a UTF-8 character.
TEST(SoapFaultText, LongFaultIsCutToFit)
{
   ReplayServer replay;
   ASSERT_NE(replay.port(), 0);
   // One byte followed by 2000 two-byte characters makes 4001 bytes, far beyond the buffer.
   std::string reason = "x";
   for (int i = 0; i < 2000; i++)
      reason += "é";
   replay.replySoapBody("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + reason +
                        "</faultstring></SOAP-ENV:Fault>");
   Context ctx;
   int rank = 0;
   EXPECT_NE(soap_call_ns2__getRank(ctx.s, replay.endpoint().c_str(), nullptr, c("l"), 1.0f, 1.0f, false, rank),
             SOAP_OK);
   char text[500];
   // Filled with a visible character so that the end of the text can only come from a terminator
   // the formatter wrote itself.
   std::memset(text, '#', sizeof(text));
   formatSoapFault(ctx.s, text, sizeof(text));
   const std::string cutText(text);
   EXPECT_EQ(cutText.rfind("error SOAP 1.1 fault: SOAP-ENV:Server [no subcode]\n\"x\xc3\xa9", 0), 0u);
   // 500 bytes hold 499 and the terminator; one less is allowed for a two-byte character that
   // would not fit. Here the lead of 52 bytes, the x and 223 characters come to 499.
   EXPECT_GE(cutText.size(), 498u);
   EXPECT_LE(cutText.size(), 499u);
   // Ends on a whole character: the last byte is the end of "é".
   EXPECT_EQ(U8(cutText.back()), 0xA9);

   formatSoapFault(nullptr, text, sizeof(text));
   EXPECT_STREQ(text, "error soap struct state not initialized\n");
   char tiny[8];
   // The fixed text for a missing context obeys the size as well: eight bytes leave room for seven
   // characters and the terminator.
   formatSoapFault(nullptr, tiny, sizeof(tiny));
   EXPECT_STREQ(tiny, "error s");
}

// The wrapper: every operation goes to its endpoint with the time-out applied;
// without a context each returns 20 and sends nothing.
TEST(PLXsoapWrapper, OperationsAndMissingContext)
{
   ReplayServer replay;
   ASSERT_NE(replay.port(), 0);
   PLXsoap wrapper;
   ASSERT_NE(wrapper.context, nullptr);
   EXPECT_EQ(wrapper.endpoint, SoapSettings::defaultEndpoint());
   EXPECT_NE(wrapper.context->namespaces, nullptr);
   wrapper.endpoint = replay.endpoint();
   wrapper.setTimeout(0.3f);
   // gSOAP reads a positive time-out as seconds and a negative one as microseconds, so 0.3 seconds
   // becomes -300000. Fractions of a second need the negative form.
   EXPECT_EQ(wrapper.context->recv_timeout, -300000);

   replay.reply(ReplayServer::Mode::Silent);
   // True beforehand, so the false afterwards shows that the failed call reset it.
   bool online = true;
   EXPECT_NE(wrapper.isOnline(online), SOAP_OK);
   EXPECT_FALSE(online);

   replay.replySoapBody("<ns2:getGhostResponse><result>UExY</result></ns2:getGhostResponse>");
   xsd__base64Binary ghost;
   ASSERT_EQ(wrapper.getGhost(4, 1.0f, false, ghost), SOAP_OK);
   EXPECT_EQ(std::string(reinterpret_cast<char*>(ghost.__ptr), std::size_t(ghost.__size)), "PLX");
   EXPECT_EQ(ghost.soap_type(), SOAP_TYPE_xsd__base64Binary);
   // Pins the number too, so that regenerated code with renumbered types is noticed here.
   EXPECT_EQ(SOAP_TYPE_xsd__base64Binary, 7);
   // Counted while the context still exists; the ten calls without one must leave this number as
   // it is.
   const std::size_t sent = replay.requests().size();

   // Without a context nothing reaches the network. The context is taken
   // down as the wrapper does it: the answer's payload object first.
   soap_destroy(wrapper.context);
   // This frees the data read from answers, including the bytes ghost still points to, so ghost
   // must not be read from here on.
   soap_end(wrapper.context);
   soap_free(wrapper.context);
   // Cleared so that the wrapper sees a missing context rather than a pointer to freed memory.
   wrapper.context = nullptr;
   float f = 0;
   int i = 0;
   char* t = nullptr;
   xsd__base64Binary payload;
   EXPECT_EQ(wrapper.isOnline(online), 20);
   EXPECT_EQ(wrapper.getCurrentVersion(true, 1, c(""), c(""), f), 20);
   EXPECT_EQ(wrapper.getUpdateURL(true, 1, c(""), t), 20);
   EXPECT_EQ(wrapper.getNews(true, 1, c(""), 1, t), 20);
   EXPECT_EQ(wrapper.sendHighscore(c(""), c(""), c(""), c(""), 1, c(""), 1, 1, true, t), 20);
   EXPECT_EQ(wrapper.sendGhost(c(""), payload, c(""), c(""), c(""), 1, c(""), 1, 1, true, 1, c(""), t), 20);
   EXPECT_EQ(wrapper.getRank(c(""), 1, 1, true, i), 20);
   EXPECT_EQ(wrapper.getHighscores(c(""), c(""), c(""), 1, c(""), 1, true, t), 20);
   EXPECT_EQ(wrapper.getCompetitors(1, c(""), 1, true, t), 20);
   EXPECT_EQ(wrapper.getGhost(1, 1, true, payload), 20);
   EXPECT_EQ(replay.requests().size(), sent);
}

// The library exports what the game program links by name, and the game
// program imports it from the library at load time.
TEST(SoapExports, LibraryExportsAndProgramImports)
{
   plxtest::ProgramResult lib = plxtest::runProgram({"/usr/bin/nm", "-D", "-C", "--defined-only", PLX_SOAP_LIBRARY});
   ASSERT_EQ(lib.exitCode, 0) << lib.output;
   std::set<std::string> exported;
   std::istringstream lines(lib.output);
   std::string line;
   // A line of nm is a 16-digit address, a space, a type letter and another space, so the
   // demangled name begins at character 19. Shorter lines hold no name.
   while (std::getline(lines, line))
      if (line.size() > 19)
         exported.insert(line.substr(19));

   const char* operations[] = {"isOnline",  "getCurrentVersion", "getUpdateURL",  "getNews",        "sendHighscore",
                               "sendGhost", "getRank",           "getHighscores", "getCompetitors", "getGhost"};
   std::vector<std::string> wanted = {
       "xsd__base64Binary::xsd__base64Binary()",
       "xsd__base64Binary::xsd__base64Binary(xsd__base64Binary const&)",
       "xsd__base64Binary::~xsd__base64Binary()",
       "xsd__base64Binary::operator=(xsd__base64Binary const&)",
       "vtable for xsd__base64Binary",
       "xsd__base64Binary::soap_type() const",
       "xsd__base64Binary::soap_default(soap*)",
       "xsd__base64Binary::soap_serialize(soap*) const",
       "xsd__base64Binary::soap_put(soap*, char const*, char const*) const",
       "xsd__base64Binary::soap_out(soap*, char const*, int, char const*) const",
       "xsd__base64Binary::soap_get(soap*, char const*, char const*)",
       "xsd__base64Binary::soap_in(soap*, char const*, char const*)",
       "soap_new_xsd__base64Binary(soap*, int)",
       "soap_delete_xsd__base64Binary(soap*, xsd__base64Binary*)",
   };
   for (const char* op : operations)
   {
      // Each operation has a request and a response record, each with a function to create and one
      // to delete it: forty names for the ten operations.
      for (const std::string& record : {std::string("ns2__") + op, std::string("ns2__") + op + "Response"})
      {
         wanted.push_back("soap_new_" + record + "(soap*, int)");
         wanted.push_back("soap_delete_" + record + "(soap*, " + record + "*)");
      }
   }
   // The namespace table lives in the library, so callers define none.
   wanted.push_back("namespaces");
   wanted.push_back("soap_call_ns2__isOnline(soap*, char const*, char const*, bool&)");
   wanted.push_back("soap_call_ns2__getRank(soap*, char const*, char const*, char*, float, float, bool, int&)");
   wanted.push_back("soap_call_ns2__getGhost(soap*, char const*, char const*, int, float, bool, xsd__base64Binary&)");
   for (const std::string& name : wanted)
      EXPECT_EQ(exported.count(name), 1u) << name;
   // Counts the exported calls by name and leading parameters. The opening bracket in the pattern
   // stops one operation's name from matching a longer one. A missing call would give 9 and a
   // second overload 11.
   std::size_t calls = 0;
   for (const std::string& name : exported)
      for (const char* op : operations)
         if (name.rfind(std::string("soap_call_ns2__") + op + "(soap*, char const*, char const*, ", 0) == 0)
            calls++;
   EXPECT_EQ(calls, 10u);

   // Undefined dynamic symbols are those the loader must find in a shared library, so a call
   // listed here was not linked into the game itself.
   plxtest::ProgramResult game =
       plxtest::runProgram({"/usr/bin/nm", "-D", "-C", "--undefined-only", plxtest::gamePath()});
   ASSERT_EQ(game.exitCode, 0) << game.output;
   for (const char* op : operations)
      EXPECT_NE(game.output.find(std::string("soap_call_ns2__") + op + "("), std::string::npos) << op;
   // ... and the game uses the library's table rather than a second one.
   plxtest::ProgramResult defined = plxtest::runProgram({"/usr/bin/nm", "--defined-only", plxtest::gamePath()});
   // The leading space and the line end make this match the exact symbol only, not a longer name
   // that ends the same way.
   EXPECT_EQ(defined.output.find(" namespaces\n"), std::string::npos);
   // The dynamic section names the libraries the loader will look for; the entry must carry the
   // major version, not the bare .so link used when building.
   plxtest::ProgramResult needed = plxtest::runProgram({"/usr/bin/readelf", "-d", plxtest::gamePath()});
   EXPECT_NE(needed.output.find("Shared library: [libPLXsoap.so.1]"), std::string::npos) << needed.output;
}
