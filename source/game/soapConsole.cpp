// The game's web-service client and its ten console functions.
#include "game/soapConsole.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "plxSoap.h"

// The built-in address, used whenever the script variable for the endpoint is unset or empty.
const char* SoapSettings::defaultEndpoint() { return PLX_SOAP_DEFAULT_ENDPOINT; }

//------------------------------------------------------------------------------
// PLXsoap

PLXsoap::PLXsoap() : context(soap_new()), endpoint(SoapSettings::defaultEndpoint())
{
   // A wrapper without a context stays usable: beginCall refuses, and each request answers
   // SOAP_EOM.
   if (!context)
      return;
   // The library's table (the runtime's `namespaces`), also when the runtime
   // was built to start contexts without one.
   if (!context->namespaces)
      soap_set_namespaces(context, namespaces);
   // Script text is UTF-8: send it and take answers as they are, rather than
   // reading each byte as a Latin-1 character.
   soap_set_mode(context, SOAP_C_UTFSTRING);
   // The hooks are plain functions that receive just the context, so user leads them back to this
   // object. The runtime's own callbacks must be saved before they are replaced, or the hooks
   // would end up calling themselves.
   context->user = this;
   mSend = context->fsend;
   mRecv = context->frecv;
   context->fsend = &PLXsoap::boundedSend;
   context->frecv = &PLXsoap::boundedRecv;
}

PLXsoap::~PLXsoap()
{
   if (!context)
      return;
   // Managed objects go first, then the context's other data, then the context itself. Answer
   // texts and ghost bytes handed out by the calls live in that memory and end with it.
   soap_delete(context, nullptr);
   soap_end(context);
   soap_free(context);
}

void PLXsoap::setTimeout(F32 seconds)
{
   if (!context)
      return;
   // The runtime's own limits count per read, and each byte that trickles in
   // starts a new one: the transport hooks below hold the whole call to them.
   if (!(seconds > 0.001f))
      seconds = 0.001f;
   // Keeps the microseconds inside a 32-bit int: 2000 seconds are 2,000,000,000, just below its
   // limit of 2,147,483,647.
   if (seconds > 2000.0f)
      seconds = 2000.0f;
   mTimeout = seconds;
   // The runtime reads a negative timeout as microseconds and a positive one as seconds, so 1.5
   // seconds becomes -1500000.
   const int usec = -int(seconds * 1000000.0f);
   context->connect_timeout = usec;
   context->send_timeout = usec;
   context->recv_timeout = usec;
}

bool PLXsoap::beginCall()
{
   if (!context)
      return false;
   // One deadline for the whole request, connecting included. The hooks measure against it for as
   // long as mTiming is set.
   mDeadline = Clock::now() + std::chrono::microseconds(static_cast<long long>(mTimeout * 1e6));
   mTiming = true;
   return true;
}

// Takes the request's code as its argument, so the request has already run, with the clock on,
// when this body begins. The context is not null here, because beginCall has to succeed first.
int PLXsoap::endCall(int code)
{
   mTiming = false;
   if (mTimeout > 0.0f)
   {
      // The hooks shorten both limits during a transfer; without this the next request would begin
      // with what was left of the last one.
      const int usec = -int(mTimeout * 1000000.0f);
      context->send_timeout = usec;
      context->recv_timeout = usec;
   }
   return code;
}

// Gives -1 for no limit, 0 for time used up, and otherwise the microseconds left. An overrun is
// raised to 0 so that it cannot be mistaken for no limit.
long long PLXsoap::microsecondsLeft() const
{
   if (!mTiming || mTimeout <= 0.0f)
      return -1;
   const long long left = std::chrono::duration_cast<std::chrono::microseconds>(mDeadline - Clock::now()).count();
   return left > 0 ? left : 0;
}

// Each read and write may wait only for what is left of the call's time; once
// none is left the transfer ends as a timed-out read or write does.
int PLXsoap::boundedSend(soap* context, const char* data, std::size_t size)
{
   PLXsoap* self = static_cast<PLXsoap*>(context->user);
   const long long left = self->microsecondsLeft();
   if (left == 0)
   {
      // A zero errnum beside SOAP_EOF marks a timeout rather than a socket error.
      context->errnum = 0;
      return SOAP_EOF;
   }
   // With 3 of 10 seconds left the limit becomes -3000000. Without a deadline the context's own
   // limit stays.
   if (left > 0)
      context->send_timeout = -int(left);
   return self->mSend(context, data, size);
}

std::size_t PLXsoap::boundedRecv(soap* context, char* data, std::size_t size)
{
   PLXsoap* self = static_cast<PLXsoap*>(context->user);
   const long long left = self->microsecondsLeft();
   if (left == 0)
   {
      context->errnum = 0;
      // This callback returns a byte count, not an error code, so 0 stands for the end of the
      // data.
      return 0;
   }
   if (left > 0)
      context->recv_timeout = -int(left);
   return self->mRecv(context, data, size);
}

// The pattern of all the requests below: no context gives SOAP_EOM, otherwise the call runs
// between beginCall and endCall. Zero means success, and result is meaningful only then.
int PLXsoap::isOnline(bool& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(soap_call_ns2__isOnline(context, endpoint.c_str(), nullptr, result));
}

int PLXsoap::getCurrentVersion(bool isDemo, float gameversion, char* external, char* os, float& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(
       soap_call_ns2__getCurrentVersion(context, endpoint.c_str(), nullptr, isDemo, gameversion, external, os, result));
}

// The answer text is allocated in the context's memory, so callers must not free it.
int PLXsoap::getUpdateURL(bool isDemo, float gameversion, char* external, char*& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(
       soap_call_ns2__getUpdateURL(context, endpoint.c_str(), nullptr, isDemo, gameversion, external, result));
}

int PLXsoap::getNews(bool isDemo, float gameversion, char* external, int lastNewsID, char*& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(
       soap_call_ns2__getNews(context, endpoint.c_str(), nullptr, isDemo, gameversion, external, lastNewsID, result));
}

int PLXsoap::sendHighscore(char* ctrl, char* name, char* location, char* level, float time, char* spawntimes, int rips,
                           float gameversion, bool isDemo, char*& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(soap_call_ns2__sendHighscore(context, endpoint.c_str(), nullptr, ctrl, name, location, level, time,
                                               spawntimes, rips, gameversion, isDemo, result));
}

// The file argument carries a pointer and a size, not the bytes; the caller keeps them alive until
// this returns.
int PLXsoap::sendGhost(char* ctrl, xsd__base64Binary file, char* name, char* location, char* level, float time,
                       char* spawntimes, int rips, float gameversion, bool isDemo, int showGhost, char* os,
                       char*& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(soap_call_ns2__sendGhost(context, endpoint.c_str(), nullptr, ctrl, file, name, location, level, time,
                                           spawntimes, rips, gameversion, isDemo, showGhost, os, result));
}

int PLXsoap::getRank(char* level, float time, float gameversion, bool isDemo, int& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(soap_call_ns2__getRank(context, endpoint.c_str(), nullptr, level, time, gameversion, isDemo, result));
}

int PLXsoap::getHighscores(char* name, char* location, char* sort, int offset, char* options, float gameversion,
                           bool isDemo, char*& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(soap_call_ns2__getHighscores(context, endpoint.c_str(), nullptr, name, location, sort, offset,
                                               options, gameversion, isDemo, result));
}

int PLXsoap::getCompetitors(float time, char* options, float gameversion, bool isDemo, char*& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(
       soap_call_ns2__getCompetitors(context, endpoint.c_str(), nullptr, time, options, gameversion, isDemo, result));
}

// The bytes in result belong to the context, as the answer texts do.
int PLXsoap::getGhost(int ghostID, float gameversion, bool isDemo, xsd__base64Binary& result)
{
   if (!beginCall())
      return SOAP_EOM;
   return endCall(soap_call_ns2__getGhost(context, endpoint.c_str(), nullptr, ghostID, gameversion, isDemo, result));
}

//------------------------------------------------------------------------------
// Fault text

namespace
{
/// Copies as much of text as fits, never ending inside a UTF-8 sequence.
void copyCut(char* buffer, U32 size, const char* text)
{
   // With no room even for the end mark nothing may be written, and size - 1 below would wrap
   // round.
   if (!size)
      return;
   U32 length = U32(std::strlen(text));
   if (length >= size)
   {
      // Steps back while the first byte left out is a continuation byte. Five bytes of room for
      // "abcé", which is five bytes long, give length 4; that byte is the second half of the é, so
      // the cut moves to 3 and leaves "abc".
      length = size - 1;
      while (length > 0 && (U8(text[length]) & 0xC0) == 0x80)
         length--;
   }
   std::memcpy(buffer, text, length);
   buffer[length] = 0;
}
} // namespace

void formatSoapFault(soap* context, char* buffer, U32 size)
{
   // Also takes the null context of a client whose service could not be created.
   if (!context || (context->state != SOAP_INIT && context->state != SOAP_COPY))
   {
      copyCut(buffer, size, "error soap struct state not initialized\n");
      return;
   }
   if (!context->error)
   {
      copyCut(buffer, size, "");
      return;
   }
   const char** code = soap_faultcode(context);
   // An error raised on this side may have no fault code yet; soap_set_fault derives one from the
   // error number.
   if (!code || !*code)
   {
      soap_set_fault(context);
      code = soap_faultcode(context);
   }
   // Subcodes exist in SOAP 1.2 alone, which is version 2 here.
   const char* subcode = context->version == 2 ? soap_fault_subcode(context) : nullptr;
   const char* reason = soap_fault_string(context);
   const char* detail = soap_fault_detail(context);

   // Fault texts come from the server and can be any length.
   char text[4096];
   // Version 1 prints as "SOAP 1.1". Version 0 means that no SOAP version is known, and the error
   // number is printed instead. Missing parts get a placeholder, so no null reaches the format.
   std::snprintf(text, sizeof(text), "error %s%d fault: %s [%s]\n\"%s\"\nDetail: %s\n",
                 context->version ? "SOAP 1." : "Error ", context->version ? int(context->version) : context->error,
                 code && *code ? *code : "", subcode ? subcode : "no subcode", reason ? reason : "[no reason]",
                 detail ? detail : "[no detail]");
   copyCut(buffer, size, text);
}

//------------------------------------------------------------------------------
// SoapClient

namespace
{
SoapClient* gSoapClient = nullptr;

// The generated calls take char* even for input. This removes the const and makes no copy.
char* text(const char* value) { return const_cast<char*>(value); }
} // namespace

// Built on first use and deleted at normal program exit.
SoapClient* SoapClient::instance()
{
   if (!gSoapClient)
   {
      gSoapClient = new SoapClient;
      std::atexit(&SoapClient::destroy);
   }
   return gSoapClient;
}

void SoapClient::destroy()
{
   delete gSoapClient;
   gSoapClient = nullptr;
}

// A failed allocation leaves service null; prepare then returns null and each request reports
// failure in its own way.
SoapClient::SoapClient() : service(new (std::nothrow) PLXsoap) { mFaultText[0] = 0; }

SoapClient::~SoapClient() { delete service; }

// Comes first in every request. Endpoint and timeout are read from the script variables each time,
// so a change applies from the next request on.
PLXsoap* SoapClient::prepare()
{
   if (!service)
      return nullptr;
   const char* endpoint = Con::getVariable(SoapSettings::EndpointVariable);
   service->endpoint = endpoint && endpoint[0] ? endpoint : SoapSettings::defaultEndpoint();
   const char* timeout = Con::getVariable(SoapSettings::TimeoutVariable);
   // An unset, zero or negative timeout falls back to the default, so script cannot switch the
   // limit off.
   const F32 seconds = timeout && timeout[0] ? platformAtof(timeout) : 0.0f;
   service->setTimeout(seconds > 0.0f ? seconds : SoapSettings::DefaultTimeout);
   return service;
}

// Answer and error share one return value: on failure the caller gets the fault text where the
// answer would be. That text sits in a member buffer, which the next fault overwrites.
const char* SoapClient::textResult(int code, const char* answer)
{
   if (code == 0)
      return answer ? answer : "";
   formatSoapFault(service ? service->context : nullptr, mFaultText, sizeof(mFaultText));
   return mFaultText;
}

bool SoapClient::isOnline()
{
   PLXsoap* wrapper = prepare();
   bool result = false;
   // A failed request and a service that reports itself offline both give false.
   if (!wrapper || wrapper->isOnline(result) != 0)
      return false;
   return result;
}

F32 SoapClient::getCurrentVersion(bool isDemo, F32 gameversion, const char* external, const char* os)
{
   PLXsoap* wrapper = prepare();
   float result = 0.0f;
   // Failure is -1 rather than 0, which is what result holds before an answer arrives.
   if (!wrapper || wrapper->getCurrentVersion(isDemo, gameversion, text(external), text(os), result) != 0)
      return -1.0f;
   return result;
}

const char* SoapClient::getUpdateURL(bool isDemo, F32 gameversion, const char* external)
{
   PLXsoap* wrapper = prepare();
   char* result = nullptr;
   // The text "-1" marks failure here, not the fault text that the sending calls return; an empty
   // answer stays an empty string.
   if (!wrapper || wrapper->getUpdateURL(isDemo, gameversion, text(external), result) != 0)
      return "-1";
   return result ? result : "";
}

const char* SoapClient::getNews(bool isDemo, F32 gameversion, const char* external, S32 lastNewsID)
{
   PLXsoap* wrapper = prepare();
   char* result = nullptr;
   if (!wrapper || wrapper->getNews(isDemo, gameversion, text(external), lastNewsID, result) != 0)
      return "-1";
   return result ? result : "";
}

const char* SoapClient::sendHighscore(const char* ctrl, const char* name, const char* location, const char* level,
                                      F32 time, const char* spawntimes, S32 rips, F32 gameversion, bool isDemo)
{
   PLXsoap* wrapper = prepare();
   char* result = nullptr;
   // Without a wrapper SOAP_EOM stands in as the code. It is not zero, so textResult takes the
   // fault path.
   const int code = wrapper ? wrapper->sendHighscore(text(ctrl), text(name), text(location), text(level), time,
                                                     text(spawntimes), rips, gameversion, isDemo, result)
                            : SOAP_EOM;
   return textResult(code, result);
}

const char* SoapClient::sendGhost(const char* ctrl, U8* bytes, S32 size, const char* name, const char* location,
                                  const char* level, F32 time, const char* spawntimes, S32 rips, F32 gameversion,
                                  bool isDemo, S32 showGhost, const char* os)
{
   PLXsoap* wrapper = prepare();
   xsd__base64Binary payload;
   // Points at the caller's bytes without copying or owning them.
   payload.__ptr = bytes;
   payload.__size = size;
   char* result = nullptr;
   const int code = wrapper
                        ? wrapper->sendGhost(text(ctrl), payload, text(name), text(location), text(level), time,
                                             text(spawntimes), rips, gameversion, isDemo, showGhost, text(os), result)
                        : SOAP_EOM;
   return textResult(code, result);
}

S32 SoapClient::getRank(const char* level, F32 time, F32 gameversion, bool isDemo)
{
   PLXsoap* wrapper = prepare();
   int result = 0;
   // Failure gives -1; a rank of 0 is passed on as the service sent it.
   if (!wrapper || wrapper->getRank(text(level), time, gameversion, isDemo, result) != 0)
      return -1;
   return result;
}

const char* SoapClient::getHighscores(const char* name, const char* location, const char* sort, S32 offset,
                                      const char* options, F32 gameversion, bool isDemo)
{
   PLXsoap* wrapper = prepare();
   char* result = nullptr;
   const int code = wrapper ? wrapper->getHighscores(text(name), text(location), text(sort), offset, text(options),
                                                     gameversion, isDemo, result)
                            : SOAP_EOM;
   return textResult(code, result);
}

const char* SoapClient::getCompetitors(F32 time, const char* options, F32 gameversion, bool isDemo)
{
   PLXsoap* wrapper = prepare();
   char* result = nullptr;
   const int code = wrapper ? wrapper->getCompetitors(time, text(options), gameversion, isDemo, result) : SOAP_EOM;
   return textResult(code, result);
}

// Returns memory of the context, which the caller must not free. On failure size is left as it
// was, so the null return has to be checked or size set beforehand.
U8* SoapClient::getGhost(S32 ghostID, F32 gameversion, bool isDemo, S32& size)
{
   PLXsoap* wrapper = prepare();
   xsd__base64Binary result;
   if (!wrapper || wrapper->getGhost(ghostID, gameversion, isDemo, result) != 0)
      return nullptr;
   size = result.__ptr ? result.__size : 0;
   return result.__ptr;
}

//------------------------------------------------------------------------------
// Ghost files

namespace
{
/// The preferences-folder path of a script file name, or null when refused.
StringTableEntry ghostPath(const char* name)
{
   char expanded[1024];
   // An expansion that succeeds but comes out empty is refused too.
   if (!Con::expandFilename(expanded, sizeof(expanded), name) || !expanded[0])
      return nullptr;
   StringTableEntry path = getPrefsPath(expanded);
   return path && path[0] ? path : nullptr;
}

/// Reads a whole ghost file; false unless every byte arrived and the size fits
/// the payload's signed 32-bit count.
bool readGhostFile(const char* path, U8*& bytes, S32& size)
{
   // On success the caller owns the buffer and must release it with std::free. On failure bytes
   // and size are left unchanged.
   File file;
   if (file.openPath(path, File::Read) != File::Ok)
      return false;
   const U32 fileSize = file.sizeInBytes();
   // The largest size accepted is 0x7FFFFFFE, so the cast to S32 at the end cannot turn negative.
   if (fileSize >= 0x7FFFFFFFu)
      return false;
   // The extra byte holds a closing zero and also keeps an empty file from asking malloc for zero
   // bytes, which may return null.
   U8* buffer = static_cast<U8*>(std::malloc(std::size_t(fileSize) + 1));
   if (!buffer)
      return false;
   buffer[fileSize] = 0;
   U32 got = 0;
   // An empty file counts as complete without a read. Otherwise both the status and the count must
   // agree.
   bool complete = fileSize == 0 ||
                   (file.readBytes(fileSize, reinterpret_cast<char*>(buffer), &got) == File::Ok && got == fileSize);
   // The size is read as 32 bits: a longer file would be sent cut.
   if (complete)
   {
      char extra;
      U32 more = 0;
      // The status does not matter here: one byte arriving is enough to show that the file goes on
      // past its reported size.
      file.readBytes(1, &extra, &more);
      complete = more == 0;
   }
   file.closeHandle();
   if (!complete)
   {
      std::free(buffer);
      return false;
   }
   bytes = buffer;
   size = S32(fileSize);
   return true;
}
} // namespace

//------------------------------------------------------------------------------
// Console functions

namespace
{
// The flag is read as a number: zero is the full game, anything else the demo.
bool demoFlag(const char* value) { return platformAtoi(value) != 0; }
} // namespace

ConsoleFunction(isSoapOnline, bool, 1, 1, "") { return SoapClient::instance()->isOnline(); }

// The two counts are the fewest and most words allowed, with the function's own name as argv[0]; 5
// therefore means four arguments.
ConsoleFunction(getCurrentVersion, F32, 5, 5, "")
{
   return SoapClient::instance()->getCurrentVersion(demoFlag(argv[1]), platformAtof(argv[2]), argv[3], argv[4]);
}

ConsoleFunction(getUpdateURL, const char*, 4, 4, "")
{
   return SoapClient::instance()->getUpdateURL(demoFlag(argv[1]), platformAtof(argv[2]), argv[3]);
}

ConsoleFunction(getNews, const char*, 5, 5, "")
{
   return SoapClient::instance()->getNews(demoFlag(argv[1]), platformAtof(argv[2]), argv[3], platformAtoi(argv[4]));
}

ConsoleFunction(sendHighscore, const char*, 10, 10, "")
{
   return SoapClient::instance()->sendHighscore(argv[1], argv[2], argv[3], argv[4], platformAtof(argv[5]), argv[6],
                                                platformAtoi(argv[7]), platformAtof(argv[8]), demoFlag(argv[9]));
}

ConsoleFunction(sendGhost, const char*, 13, 13, "")
{
   // The second argument is a file name; the file is read whole before any request is made, so an
   // unreadable one costs no network time.
   StringTableEntry path = ghostPath(argv[2]);
   U8* bytes = nullptr;
   S32 size = 0;
   if (!path || !readGhostFile(path, bytes, size))
      return "error reading file";
   const char* result = SoapClient::instance()->sendGhost(
       argv[1], bytes, size, argv[3], argv[4], argv[5], platformAtof(argv[6]), argv[7], platformAtoi(argv[8]),
       platformAtof(argv[9]), demoFlag(argv[10]), platformAtoi(argv[11]), argv[12]);
   // The result lies in the context or in the fault buffer, not in these bytes, so they can be
   // released before it is returned.
   std::free(bytes);
   return result;
}

ConsoleFunction(getRank, S32, 5, 5, "")
{
   return SoapClient::instance()->getRank(argv[1], platformAtof(argv[2]), platformAtof(argv[3]), demoFlag(argv[4]));
}

ConsoleFunction(getHighscores, const char*, 8, 8, "")
{
   return SoapClient::instance()->getHighscores(argv[1], argv[2], argv[3], platformAtoi(argv[4]), argv[5],
                                                platformAtof(argv[6]), demoFlag(argv[7]));
}

ConsoleFunction(getCompetitors, const char*, 5, 5, "")
{
   return SoapClient::instance()->getCompetitors(platformAtof(argv[1]), argv[2], platformAtof(argv[3]),
                                                 demoFlag(argv[4]));
}

ConsoleFunction(getGhost, bool, 4, 4, "")
{
   // One fixed file takes each loaded ghost, so a new one replaces the last. A refused path ends
   // the call before anything is requested.
   StringTableEntry path = ghostPath("ghosts/loaded/ghost.gst");
   if (!path)
      return false;
   S32 size = 0;
   U8* bytes = SoapClient::instance()->getGhost(platformAtoi(argv[1]), platformAtof(argv[2]), demoFlag(argv[3]), size);
   // Tested before the file is opened for writing, so a failed or empty answer leaves the previous
   // ghost in place.
   if (!bytes || size <= 0)
      return false;
   File file;
   if (file.openPath(path, File::Write) != File::Ok)
      return false;
   U32 written = 0;
   const bool complete =
       file.writeBytes(U32(size), reinterpret_cast<const char*>(bytes), &written) == File::Ok && written == U32(size);
   // Closing stands first so that it happens even after a short write. True needs every byte
   // written and a clean close.
   return file.closeHandle() == File::Closed && complete;
}
