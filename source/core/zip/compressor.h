#pragma once
// Compression methods of zip members, found by their method id.
#include "platform/types.h"

class Stream;

namespace Zip
{
struct CentralDir;

class Compressor
{
 public:
   Compressor(S32 method, const char* name);
   virtual ~Compressor() = default;
   Compressor(const Compressor&) = delete;
   Compressor& operator=(const Compressor&) = delete;

   /// A read stream over the member's data, at which the stream stands; null on failure.
   virtual Stream* createReadStream(const CentralDir* record, Stream* stream) = 0;
   /// A write stream into the given stream (the stream itself when nothing is done).
   virtual Stream* createWriteStream(const CentralDir* record, Stream* stream) = 0;

   S32 getMethod() const { return mMethod; }
   const char* getName() const { return mName; }

   static Compressor* findCompressor(S32 method);
   static Compressor* findCompressor(const char* name);

 private:
   S32 mMethod;
   const char* mName;
};
} // namespace Zip
