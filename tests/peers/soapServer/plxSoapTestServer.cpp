// A server of the game's web service for tests: it listens on a free loopback
// port, prints "PORT <n>" and answers every operation with a text built from
// the arguments it received, so that a test sees each value arrive. The PHP
// service in tests/data/soap answers the same way.
//
// Special requests: getGhost with a negative id, and getHighscores with the
// name "fault" or "fault-nodetail", answer with a SOAP fault.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "PLXsoap.nsmap"
#include "soapH.h"

namespace
{
// %g keeps six significant digits and drops trailing zeros: 20.0 gives "20" and 12.34567 gives
// "12.3457". Expected texts in tests have to be written that way.
std::string number(float value)
{
   char text[64];
   std::snprintf(text, sizeof(text), "%g", double(value));
   return text;
}

std::string flag(bool value) { return value ? "1" : "0"; }

// A missing argument thus differs from an empty one. Where lengths are added up, it counts as 6
// characters.
std::string str(const char* value) { return value ? value : "(null)"; }

// The copy belongs to the soap context and lasts until soap_end, after the reply has been sent, so
// the temporary text may go.
char* answer(struct soap* soap, const std::string& text) { return soap_strdup(soap, text.c_str()); }
} // namespace

int ns2__isOnline(struct soap*, bool& result)
{
   result = true;
   return SOAP_OK;
}

int ns2__getCurrentVersion(struct soap*, bool isDemo, float gameversion, char* external, char* os, float& result)
{
   // Each argument moves a different part of the number: version 1.5, demo, external "ab" and os
   // "linux" give 1.5 + 100 + 2 + 5000 = 5103.5.
   result = gameversion + (isDemo ? 100.0f : 0.0f) + float(str(external).size()) + 1000.0f * float(str(os).size());
   return SOAP_OK;
}

int ns2__getUpdateURL(struct soap* soap, bool isDemo, float gameversion, char* external, char*& result)
{
   // Fields follow the order of the arguments: a demo of version 1.5 with external "abc" gives
   // "url|1|1.5|abc".
   result = answer(soap, "url|" + flag(isDemo) + "|" + number(gameversion) + "|" + str(external));
   return SOAP_OK;
}

int ns2__getNews(struct soap* soap, bool isDemo, float gameversion, char* external, int lastNewsID, char*& result)
{
   result = answer(soap, "news|" + flag(isDemo) + "|" + number(gameversion) + "|" + str(external) + "|" +
                             std::to_string(lastNewsID));
   return SOAP_OK;
}

int ns2__sendHighscore(struct soap* soap, char* ctrl, char* name, char* location, char* level, float time,
                       char* spawntimes, int rips, float gameversion, bool isDemo, char*& result)
{
   result = answer(soap, "score|" + str(ctrl) + "|" + str(name) + "|" + str(location) + "|" + str(level) + "|" +
                             number(time) + "|" + str(spawntimes) + "|" + std::to_string(rips) + "|" +
                             number(gameversion) + "|" + flag(isDemo));
   return SOAP_OK;
}

int ns2__sendGhost(struct soap* soap, char* ctrl, xsd__base64Binary file, char* name, char* location, char* level,
                   float time, char* spawntimes, int rips, float gameversion, bool isDemo, int showGhost, char* os,
                   char*& result)
{
   // The file is answered by its size and CRC-32 instead of its bytes, so a test can tell that it
   // arrived whole. An empty file gives 0 without its pointer being read.
   const uLong crc = file.__size > 0 ? crc32(0L, file.__ptr, uInt(file.__size)) : 0;
   char digest[16];
   // Padded to eight hex digits, so an empty file shows as 00000000.
   std::snprintf(digest, sizeof(digest), "%08lx", crc);
   result = answer(soap, "ghost|" + str(ctrl) + "|" + std::to_string(file.__size) + "|" + digest + "|" + str(name) +
                             "|" + str(location) + "|" + str(level) + "|" + number(time) + "|" + str(spawntimes) + "|" +
                             std::to_string(rips) + "|" + number(gameversion) + "|" + flag(isDemo) + "|" +
                             std::to_string(showGhost) + "|" + str(os));
   return SOAP_OK;
}

int ns2__getRank(struct soap*, char* level, float time, float gameversion, bool isDemo, int& result)
{
   // For level "abc", version 1.5, time 12.3 and demo: 3000000 + 150000 + 123 + 5000 = 3155123.
   // Rounding matters, as 12.3 times 10 may fall just below 123 in a float. Times under 500 keep
   // clear of the demo part.
   result = int(str(level).size()) * 1000000 + int(std::lround(gameversion * 10.0f)) * 10000 +
            int(std::lround(time * 10.0f)) + (isDemo ? 5000 : 0);
   return SOAP_OK;
}

int ns2__getHighscores(struct soap* soap, char* name, char* location, char* sort, int offset, char* options,
                       float gameversion, bool isDemo, char*& result)
{
   // The fault is stored in the context, and its error code is returned so that soap_serve sends a
   // fault in place of a result. The two names differ in whether the fault has a detail element.
   if (str(name) == "fault")
      return soap_receiver_fault(soap, "no list today", "closed");
   if (str(name) == "fault-nodetail")
      return soap_receiver_fault(soap, "no list today", nullptr);
   result = answer(soap, "scores|" + str(name) + "|" + str(location) + "|" + str(sort) + "|" + std::to_string(offset) +
                             "|" + str(options) + "|" + number(gameversion) + "|" + flag(isDemo));
   return SOAP_OK;
}

int ns2__getCompetitors(struct soap* soap, float time, char* options, float gameversion, bool isDemo, char*& result)
{
   result = answer(soap,
                   "competitors|" + number(time) + "|" + str(options) + "|" + number(gameversion) + "|" + flag(isDemo));
   return SOAP_OK;
}

int ns2__getGhost(struct soap* soap, int ghostID, float, bool, xsd__base64Binary& result)
{
   if (ghostID < 0)
      return soap_receiver_fault(soap, "no such ghost", nullptr);
   // The id doubles as the length, so a test chooses the size of the download by the id it asks
   // for.
   result.__size = ghostID;
   // One byte extra, so that id 0 still asks for a block of nonzero size. The context owns the
   // memory and frees it in soap_end.
   result.__ptr = static_cast<unsigned char*>(soap_malloc(soap, size_t(ghostID) + 1));
   // The bytes can be computed again on the other side: id 3 gives 3, 10, 17. The mask wraps
   // larger values into one byte.
   for (int i = 0; i < ghostID; i++)
      result.__ptr[i] = static_cast<unsigned char>((i * 7 + ghostID) & 0xFF);
   return SOAP_OK;
}

int main()
{
   // Ends with the test that started it.
   prctl(PR_SET_PDEATHSIG, SIGTERM);
   // If the parent died before prctl took effect, no signal will come. The process then usually
   // belongs to process 1, so it ends itself.
   if (getppid() == 1)
      return 1;

   // Texts are UTF-8 on both sides, as in the game.
   struct soap* soap = soap_new1(SOAP_C_UTFSTRING);
   soap->bind_flags = SO_REUSEADDR;
   // A client that stops talking must not hold the server.
   soap->recv_timeout = 10;
   soap->send_timeout = 10;
   // Port 0 lets the system choose a free port, so several servers can run side by side.
   if (!soap_valid_socket(soap_bind(soap, "127.0.0.1", 0, 16)))
   {
      soap_print_fault(soap, stderr);
      return 1;
   }
   sockaddr_in address = {};
   socklen_t length = sizeof(address);
   // Reads back the port the system chose, which the test needs in order to connect.
   getsockname(soap->master, reinterpret_cast<sockaddr*>(&address), &length);
   std::printf("PORT %d\n", ntohs(address.sin_port));
   // Output to a pipe is buffered, and without the flush the test would wait for a port line that
   // does not come.
   std::fflush(stdout);

   for (;;)
   {
      // A failed accept is simply tried again. The loop has no exit of its own; the process ends
      // by a signal.
      if (!soap_valid_socket(soap_accept(soap)))
         continue;
      // Clients are served one after another, so the next one waits until this call returns.
      soap_serve(soap);
      // Objects are destroyed before soap_end frees the remaining data, including the texts made
      // by answer. Both run after every client, so memory does not grow from request to request.
      soap_destroy(soap);
      soap_end(soap);
   }
}
