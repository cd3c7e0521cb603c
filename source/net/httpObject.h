#pragma once
// One HTTP/1.1 GET over a script TCP socket; the response body reaches script
// line by line, with chunked transfer encoding taken apart on the way.
#include <optional>
#include <string>

#include "net/tcpObject.h"

class HTTPObject : public TCPObject
{
 public:
   typedef TCPObject Parent;

   enum ParseState : U32
   {
      ParsingStatusLine = 0,
      ParsingHeader = 1,
      ParsingChunkHeader = 2,
      ProcessingBody = 3,
      ProcessingDone = 4
   };

   /// Room of the encoded request target, terminator included.
   static constexpr U32 MaxTarget = 8192;

   std::optional<std::string> mHostAddress;
   std::optional<std::string> mPath;
   std::optional<std::string> mQuery;
   std::optional<std::string> mPost;
   U32 mParseState = ParsingStatusLine;
   bool mChunkedEncoding = false;
   U32 mChunkSize = 0;

   void get(const char* address, const char* path, const char* query);
   void post(const char* address, const char* path, const char* query, const char* post);

   U32 onReceive(const U8* data, U32 size) override;
   void onLine(const char* line) override;
   void onConnected() override;
   void onConnectFailed() override;
   void onDisconnect() override;

   /// Percent-encodes text into at most maxOutput characters.
   static std::string encode(const std::string& text, U32 maxOutput);
   /// The request line and host header sent for the stored address, path and query.
   std::string buildRequest() const;

   DECLARE_CONOBJECT(HTTPObject);

 private:
   /// The incomplete line held over a chunk boundary.
   std::string mSavedLine;
   bool mSavedHolding = false;

   void freeRequest();
};
