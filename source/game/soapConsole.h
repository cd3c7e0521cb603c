#pragma once
// The game's client of its web service: a wrapper that owns the gSOAP context
// and calls the PLXsoap library, the one client object of the process, and the
// console functions over it. Every call runs on the main thread and waits for
// the answer, bounded by the time-out setting.
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/types.h"

struct soap;
class xsd__base64Binary;

/// Owns the runtime context and the endpoint; each operation returns the
/// runtime's error code (0 on success, 20 without a context).
class PLXsoap
{
 public:
   soap* context;        ///< null when the runtime could not create one
   std::string endpoint; ///< the address posted to

   PLXsoap();
   virtual ~PLXsoap();

   virtual int isOnline(bool& result);
   virtual int getCurrentVersion(bool isDemo, float gameversion, char* external, char* os, float& result);
   virtual int getUpdateURL(bool isDemo, float gameversion, char* external, char*& result);
   virtual int getNews(bool isDemo, float gameversion, char* external, int lastNewsID, char*& result);
   virtual int sendHighscore(char* ctrl, char* name, char* location, char* level, float time, char* spawntimes,
                             int rips, float gameversion, bool isDemo, char*& result);
   virtual int sendGhost(char* ctrl, xsd__base64Binary file, char* name, char* location, char* level, float time,
                         char* spawntimes, int rips, float gameversion, bool isDemo, int showGhost, char* os,
                         char*& result);
   virtual int getRank(char* level, float time, float gameversion, bool isDemo, int& result);
   virtual int getHighscores(char* name, char* location, char* sort, int offset, char* options, float gameversion,
                             bool isDemo, char*& result);
   virtual int getCompetitors(float time, char* options, float gameversion, bool isDemo, char*& result);
   virtual int getGhost(int ghostID, float gameversion, bool isDemo, xsd__base64Binary& result);

   /// Bounds every later call as a whole: connecting, sending, receiving and
   /// the time between them all end when the seconds have passed.
   void setTimeout(F32 seconds);

   PLXsoap(const PLXsoap&) = delete;
   PLXsoap& operator=(const PLXsoap&) = delete;

 private:
   using Clock = std::chrono::steady_clock;

   /// False without a context; otherwise starts the clock of one call.
   bool beginCall();
   /// Stops the clock and gives the limits back for calls made directly
   /// through the context; returns the call's code.
   int endCall(int code);
   /// Microseconds left of the current call (-1: no call is being timed).
   long long microsecondsLeft() const;
   static int boundedSend(soap* context, const char* data, std::size_t size);
   static std::size_t boundedRecv(soap* context, char* data, std::size_t size);

   F32 mTimeout = 0.0f; ///< seconds a call may take; 0 leaves calls unbounded
   Clock::time_point mDeadline;
   bool mTiming = false; ///< a wrapper call is under way
   int (*mSend)(soap*, const char*, std::size_t) = nullptr;
   std::size_t (*mRecv)(soap*, char*, std::size_t) = nullptr;
};

/// The one web-service client of the process. String results are the service's
/// answer, or on failure "-1" or the fault text as each operation says; they
/// stay valid until the next call.
class SoapClient
{
 public:
   PLXsoap* service; ///< null when it could not be allocated

   /// The client, created on the first call and destroyed at process exit.
   static SoapClient* instance();

   bool isOnline();
   F32 getCurrentVersion(bool isDemo, F32 gameversion, const char* external, const char* os);
   const char* getUpdateURL(bool isDemo, F32 gameversion, const char* external);
   const char* getNews(bool isDemo, F32 gameversion, const char* external, S32 lastNewsID);
   const char* sendHighscore(const char* ctrl, const char* name, const char* location, const char* level, F32 time,
                             const char* spawntimes, S32 rips, F32 gameversion, bool isDemo);
   const char* sendGhost(const char* ctrl, U8* bytes, S32 size, const char* name, const char* location,
                         const char* level, F32 time, const char* spawntimes, S32 rips, F32 gameversion, bool isDemo,
                         S32 showGhost, const char* os);
   S32 getRank(const char* level, F32 time, F32 gameversion, bool isDemo);
   const char* getHighscores(const char* name, const char* location, const char* sort, S32 offset, const char* options,
                             F32 gameversion, bool isDemo);
   const char* getCompetitors(F32 time, const char* options, F32 gameversion, bool isDemo);
   /// The downloaded bytes (owned by the context) with their count in size;
   /// size is left alone on failure.
   U8* getGhost(S32 ghostID, F32 gameversion, bool isDemo, S32& size);

 private:
   SoapClient();
   ~SoapClient();
   static void destroy();

   /// The wrapper with the current endpoint and time-out settings applied.
   PLXsoap* prepare();
   /// The answer text, "" for a missing one, or the fault text when code is not 0.
   const char* textResult(int code, const char* answer);

   char mFaultText[500];
};

/// The text script sees for a failed call: the context's SOAP fault, or a note
/// that there is no usable context. Always terminated; cut to fit the buffer.
void formatSoapFault(soap* context, char* buffer, U32 size);

namespace SoapSettings
{
/// The script variables that configure every call.
constexpr const char* EndpointVariable = "$pref::Soap::endpoint";
constexpr const char* TimeoutVariable = "$pref::Soap::timeout";
/// Seconds a call may spend connecting, and again sending and receiving, when
/// the setting is empty or not above 0.
constexpr F32 DefaultTimeout = 10.0f;
/// The library's own default endpoint.
const char* defaultEndpoint();
} // namespace SoapSettings
