/*
 * Wraps member data in streams for two zip methods, stored and deflate. findCompressor picks a
 * handler by method id or by name, ignoring case, and gives null when neither fits. The handler
 * puts its filter on top of the stream it receives; on failure it deletes only that filter, so the
 * received stream remains the caller's.
 */
#include "core/zip/compressor.h"

#include "core/resizeFilterStream.h"
#include "core/zip/zipHeaders.h"
#include "core/zip/zipStreams.h"
#include "platform/platform.h"

namespace Zip
{
namespace
{
class CompressorStored : public Compressor
{
 public:
   CompressorStored() : Compressor(MethodStored, "Stored") {}

   Stream* createReadStream(const CentralDir* record, Stream* stream) override
   {
      // A decrypting stream already ends at the member's last byte.
      if (auto* crypt = dynamic_cast<ZipCryptRStream*>(stream))
         return crypt;
      // The window starts at the stream's current position, so the caller must have moved past the
      // local header.
      auto* window = new ResizeFilterStream;
      if (!window->attachStream(stream) || !window->setStreamOffset(stream->getPosition(), record->mCompressedSize))
      {
         delete window;
         return nullptr;
      }
      return window;
   }
   Stream* createWriteStream(const CentralDir*, Stream* stream) override { return stream; }
};

class CompressorDeflate : public Compressor
{
 public:
   CompressorDeflate() : Compressor(MethodDeflated, "Deflate") {}

   Stream* createReadStream(const CentralDir* record, Stream* stream) override
   {
      auto* inflater = new ZipSubRStream;
      U32 compressed = record->mCompressedSize;
      // The 12-byte encryption prefix counts as compressed data but never reaches the inflater:
      // 100 becomes 88. Sizes below 12 give 0 instead of wrapping around.
      if (record->mFlags & FlagEncrypted)
         compressed = compressed >= 12 ? compressed - 12 : 0;
      inflater->setCompressedSize(compressed);
      if (!inflater->attachStream(stream))
      {
         delete inflater;
         return nullptr;
      }
      inflater->setUncompressedSize(record->mUncompressedSize);
      return inflater;
   }
   Stream* createWriteStream(const CentralDir*, Stream* stream) override
   {
      auto* deflater = new ZipSubWStream;
      if (!deflater->attachStream(stream))
      {
         delete deflater;
         return nullptr;
      }
      return deflater;
   }
};

Compressor* compressors[2] = {nullptr, nullptr};

// Must run before each search, as the array starts out null. The handlers are shared statics and
// must not be deleted.
void makeCompressors()
{
   static CompressorStored stored;
   static CompressorDeflate deflate;
   compressors[0] = &stored;
   compressors[1] = &deflate;
}
} // namespace

Compressor::Compressor(S32 method, const char* name) : mMethod(method), mName(name) {}

Compressor* Compressor::findCompressor(S32 method)
{
   makeCompressors();
   for (Compressor* compressor : compressors)
      if (compressor->getMethod() == method)
         return compressor;
   return nullptr;
}

Compressor* Compressor::findCompressor(const char* name)
{
   makeCompressors();
   for (Compressor* compressor : compressors)
      if (platformStricmp(compressor->getName(), name) == 0)
         return compressor;
   return nullptr;
}
} // namespace Zip
