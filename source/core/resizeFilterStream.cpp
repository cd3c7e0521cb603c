/*
 * Serves reads from a section of another stream and keeps its own offset inside that section.
 * attachStream takes the inner stream, setStreamOffset picks the section, and a read seeks the
 * inner stream to start plus offset, reads, then puts the inner position back.
 */
#include "core/resizeFilterStream.h"

bool ResizeFilterStream::attachStream(Stream* stream)
{
   mStream = stream;
   mStartOffset = 0;
   mStreamLength = stream ? stream->getStreamSize() : 0;
   mCurrOffset = 0;
   // Usable once setStreamOffset has chosen the window.
   setStatus(stream ? StreamEOS : StreamClosed);
   return true;
}

void ResizeFilterStream::detachStream()
{
   mStream = nullptr;
   mStartOffset = 0;
   mStreamLength = 0;
   mCurrOffset = 0;
   setStatus(StreamClosed);
}

bool ResizeFilterStream::setStreamOffset(U32 start, U32 length)
{
   if (!mStream)
      return false;
   U32 innerSize = mStream->getStreamSize();
   // The sum is taken in 64 bits because 32 would wrap: start 100 with length 4294967280 would
   // come out as 84 and pass.
   if (start >= innerSize || U64(start) + length > innerSize)
      return false;
   mStartOffset = start;
   mStreamLength = length;
   mCurrOffset = 0;
   setStatus(length ? StreamOk : StreamEOS);
   return true;
}

U32 ResizeFilterStream::getPosition() const { return mStream ? mCurrOffset : 0; }

bool ResizeFilterStream::setPosition(U32 position)
{
   if (!mStream)
      return false;
   if (position < mStreamLength)
   {
      mCurrOffset = position;
      return true;
   }
   mCurrOffset = mStreamLength;
   return false;
}

bool ResizeFilterStream::read(U32 size, void* destination)
{
   if (size == 0)
      return true;
   if (getStatus() == StreamClosed || !mStream)
      return false;

   U32 savedPosition = mStream->getPosition();
   if (!mStream->setPosition(mStartOffset + mCurrOffset))
      return false;

   // A request across the window's end is cut, not refused: length 10, offset 8 and size 4 read 2
   // bytes.
   U32 left = mStreamLength - mCurrOffset;
   if (size > left)
      size = left;
   if (size == 0)
   {
      setStatus(StreamEOS);
      mStream->setPosition(savedPosition);
      return false;
   }

   bool ok = mStream->read(size, destination);
   mCurrOffset += size;
   setStatus(mStream->getStatus());
   mStream->setPosition(savedPosition);
   return ok;
}
