#pragma once
// A stream over a caller's memory block, which it never owns or frees.
#include "core/stream.h"

class MemStream : public Stream
{
 public:
   MemStream(U32 bufferSize, void* buffer, bool allowRead = true, bool allowWrite = true);
   ~MemStream() override;

   using Stream::read;
   using Stream::write;

   bool read(U32 size, void* destination) override;
   bool write(U32 size, const void* source) override;
   bool hasCapability(U32 bits) const override;
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mBufferSize; }

 private:
   U32 mBufferSize;
   U8* mBuffer;
   U32 mCapabilities;
   U32 mPosition = 0;
};
