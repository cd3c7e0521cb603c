#pragma once
// Stream helpers shared by the bitmap readers, which treat every file as
// outside input.
#include "core/stream.h"

namespace BitmapInput
{
/// Bytes between the position and the end, or U32_MAX when the stream cannot tell.
inline U32 bytesLeft(Stream& stream)
{
   if (!stream.hasCapability(Stream::StreamPosition))
      return U32_MAX;
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return position < size ? size - position : 0;
}

/// Reads exactly count bytes: a short read or any stream error is a failure.
inline bool readExact(Stream& stream, U32 count, void* destination)
{
   if (count == 0)
      return stream.getStatus() == Stream::StreamOk;
   return stream.read(count, destination) && stream.getStatus() == Stream::StreamOk;
}

/// Reads up to count bytes and returns how many arrived (the codecs' read callbacks).
inline U32 readSome(Stream& stream, U32 count, void* destination)
{
   if (count == 0 || stream.getStatus() != Stream::StreamOk)
      return 0;
   const U32 left = bytesLeft(stream);
   const U32 take = count <= left ? count : left;
   if (take == 0)
      return 0;
   if (!stream.hasCapability(Stream::StreamPosition))
      return stream.read(take, destination) && stream.getStatus() == Stream::StreamOk ? take : 0;
   const U32 before = stream.getPosition();
   stream.read(take, destination);
   const U32 after = stream.getPosition();
   U32 got = after >= before ? after - before : 0;
   if (got > take)
      got = take;
   return got;
}
} // namespace BitmapInput
