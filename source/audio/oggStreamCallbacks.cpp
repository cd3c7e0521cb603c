// vorbisfile callbacks over an engine stream.
#include "audio/oggStreamCallbacks.h"

#include <cstdio>

#include "core/stream.h"

namespace
{
size_t readCallback(void* destination, size_t size, size_t count, void* source)
{
   Stream* stream = static_cast<Stream*>(source);
   if (size == 0 || count == 0)
      return 0;
   U64 wanted = U64(size) * U64(count);
   if (stream->hasCapability(Stream::StreamPosition))
   {
      const U32 streamSize = stream->getStreamSize();
      const U32 position = stream->getPosition();
      // Clips the request to what is left, so the tail of the file arrives as a short read. With
      // 100 bytes left, a request for 8192 items of size 1 reads 100 and returns 100.
      wanted = getMin<U64>(wanted, position < streamSize ? streamSize - position : 0);
   }
   wanted = getMin<U64>(wanted, U32_MAX);
   if (wanted == 0 || !stream->read(U32(wanted), destination))
      return 0;
   // The callback counts items, not bytes, as fread does.
   return size_t(wanted / size);
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
   Stream* stream = static_cast<Stream*>(source);
   S64 target;
   switch (whence)
   {
   case SEEK_SET:
      target = offset;
      break;
   case SEEK_CUR:
      target = S64(stream->getPosition()) + offset;
      break;
   case SEEK_END:
      target = S64(stream->getStreamSize()) - offset;
      break;
   default:
      return -1;
   }
   // The target is kept in 64 bits so that a negative or too large position is caught before it is
   // narrowed to U32.
   if (target < 0 || target > S64(U32_MAX))
      return -1;
   return stream->setPosition(U32(target)) ? 0 : -1;
}

long tellCallback(void* source) { return long(static_cast<Stream*>(source)->getPosition()); }
} // namespace

ov_callbacks oggStreamCallbacks(Stream& stream)
{
   ov_callbacks callbacks = {};
   callbacks.read_func = readCallback;
   // With no seek function, vorbisfile treats the source as unseekable and decodes it front to
   // back. The close callback stays null, so the caller still has to close the stream.
   if (stream.hasCapability(Stream::StreamPosition))
   {
      callbacks.seek_func = seekCallback;
      callbacks.tell_func = tellCallback;
   }
   return callbacks;
}

const char* oggOpenErrorSuffix(int error)
{
   switch (error)
   {
   case OV_ENOTVORBIS:
      return "; not a Vorbis file";
   case OV_EVERSION:
      return "; bad version";
   case OV_EBADHEADER:
      return "; bad header";
   default:
      return "";
   }
}
