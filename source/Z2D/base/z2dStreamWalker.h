#pragma once
// One pass over a stream block body: the same walk reads or writes, so the
// layouts of loading and saving cannot drift apart. A walk stops touching
// the stream at the first failure; ok() then stays false.
#include "core/stream.h"

namespace Z2DStream
{
template <bool Reading> class Walker
{
 public:
   Walker(Stream& stream, U32 version) : mStream(stream), mVersion(version) {}

   bool ok() const { return mOk; }
   U32 version() const { return mVersion; }
   Stream& stream() { return mStream; }

   template <class T> void value(T& v)
   {
      if (!mOk)
         return;
      if constexpr (Reading)
         mOk = mStream.read(&v);
      else
         mOk = mStream.write(v);
   }
   template <class V> void vector(V& v)
   {
      value(v.x);
      value(v.y);
   }
   /// A float older versions kept and no longer use.
   void unused(F32 written)
   {
      F32 ignored = written;
      value(ignored);
   }
   /// A stream string: one length byte and the characters.
   void text(char (&buffer)[256])
   {
      if (!mOk)
         return;
      if constexpr (Reading)
         mStream.readString(buffer);
      else
         mStream.writeString(buffer);
      mOk = mStream.getStatus() == Stream::StreamOk;
   }
   void fail() { mOk = false; }

 private:
   Stream& mStream;
   U32 mVersion;
   bool mOk = true;
};
} // namespace Z2DStream
