/*
 * Reads and writes a fixed memory block through one shared position. That position never passes
 * mBufferSize, which the size arithmetic in read and write relies on. Transfers that don't fit are
 * cut short and return false.
 */
#include "core/memStream.h"

#include "platform/platform.h"

// A null buffer forces the size to 0, so no copy ever touches it.
MemStream::MemStream(U32 bufferSize, void* buffer, bool allowRead, bool allowWrite)
    : mBufferSize(buffer ? bufferSize : 0), mBuffer(static_cast<U8*>(buffer)),
      mCapabilities((allowRead ? U32(StreamRead) : 0) | (allowWrite ? U32(StreamWrite) : 0))
{
   setStatus(StreamOk);
}

MemStream::~MemStream()
{
   mBuffer = nullptr;
   mBufferSize = 0;
   mPosition = 0;
   setStatus(StreamClosed);
}

bool MemStream::hasCapability(U32 bits) const
{
   if (getStatus() == StreamClosed)
      return false;
   // One matching bit is enough, and StreamPosition is available whatever access was granted.
   return ((mCapabilities | StreamPosition) & bits) != 0;
}

bool MemStream::read(U32 size, void* destination)
{
   if (size == 0)
      return true;
   if (!(mCapabilities & StreamRead))
   {
      setStatus(StreamIllegalCall);
      return false;
   }
   U32 left = mBufferSize - mPosition;
   // In a 10-byte block at position 8, a read of 5 copies 2 bytes, sets StreamEOS and returns
   // false.
   U32 count = size <= left ? size : left;
   if (count)
      platformMemcpy(destination, mBuffer + mPosition, count);
   mPosition += count;
   setStatus(count == size ? StreamOk : StreamEOS);
   return count == size;
}

bool MemStream::write(U32 size, const void* source)
{
   if (size == 0)
      return true;
   if (!(mCapabilities & StreamWrite))
   {
      setStatus(StreamIllegalCall);
      return false;
   }
   U32 left = mBufferSize - mPosition;
   U32 count = size <= left ? size : left;
   if (count)
      platformMemcpy(mBuffer + mPosition, source, count);
   mPosition += count;
   // Unlike read, a write that exactly fills the block succeeds but already reports StreamEOS.
   setStatus(mPosition == mBufferSize ? StreamEOS : StreamOk);
   return count == size;
}

bool MemStream::setPosition(U32 position)
{
   // A failed move leaves the position where it was, inside the buffer.
   if (position > mBufferSize)
   {
      setStatus(StreamUnknownError);
      return false;
   }
   mPosition = position;
   setStatus(position == mBufferSize ? StreamEOS : StreamOk);
   return true;
}
