/*
 * Buffers file access through one 8192-byte block. Reads and writes use the buffer first, then
 * either set it up anew or pass the rest straight to the file. While something is buffered the
 * stream position is mBuffPos, and the file's own position may differ. mDirty marks bytes that
 * still have to be written, so the buffer is flushed before it is dropped or refilled. mEOF
 * remembers that the file's end was met while buffered bytes may still be unread.
 */
#include "core/fileStream.h"

#include "platform/platform.h"

// takeFileStatus casts a File status straight to a Stream status, which works only while these
// numbers agree.
static_assert(int(File::Ok) == int(Stream::StreamOk) && int(File::EOS) == int(Stream::StreamEOS) &&
                  int(File::Closed) == int(Stream::StreamClosed) &&
                  int(File::UnknownError) == int(Stream::StreamUnknownError),
              "file and stream status codes are numbered alike");

FileStream::FileStream() { setStatus(StreamClosed); }

FileStream::~FileStream() { close(); }

void FileStream::clearBuffer()
{
   mBuffHead = BUFFER_INVALID;
   mBuffPos = 0;
   mBuffTail = 0;
}

bool FileStream::open(const char* path, AccessMode mode)
{
   // Reopening must not lose what is still buffered for the old file.
   if (getStatus() != StreamClosed)
      close();
   clearBuffer();
   mDirty = false;
   mEOF = false;
   mStreamCaps = 0;

   mFile.openPath(path, File::AccessMode(mode));
   takeFileStatus();
   if (getStatus() != StreamOk && getStatus() != StreamEOS)
      return false;

   switch (mode)
   {
   case Read:
      mStreamCaps = StreamRead | StreamPosition;
      break;
   case Write:
   case WriteAppend:
      mStreamCaps = StreamWrite | StreamPosition;
      break;
   case ReadWrite:
      mStreamCaps = StreamRead | StreamWrite | StreamPosition;
      break;
   }
   return true;
}

void FileStream::close()
{
   if (getStatus() == StreamClosed)
      return;
   flush();
   mFile.closeHandle();
   mStreamCaps = 0;
   setStatus(StreamClosed);
   clearBuffer();
   mDirty = false;
   mEOF = false;
}

// Reading ahead moves the file's own position: with 100 bytes buffered from 0 it stands at 100
// while the stream is still at 0.
U32 FileStream::getPosition() const { return mBuffHead != BUFFER_INVALID ? mBuffPos : mFile.currentPosition(); }

U32 FileStream::getStreamSize()
{
   U32 size = mFile.sizeInBytes();
   if (mDirty && mBuffTail + 1 > size)
      size = mBuffTail + 1;
   return size;
}

bool FileStream::setPosition(U32 position)
{
   if (mBuffHead != BUFFER_INVALID && position >= mBuffHead && position <= mBuffTail)
   {
      mBuffPos = position;
      if (position < mBuffTail)
         setStatus(StreamOk);
      return true;
   }
   // Unwritten bytes must go out before the buffer is cleared; if that fails, the buffer is kept
   // and the stream position does not move.
   if (mDirty && !flush())
      return false;
   clearBuffer();
   mDirty = false;
   mEOF = false;

   mFile.seekTo(S32(position), true);
   takeFileStatus();
   if (getStatus() == StreamEOS)
      mEOF = true;
   return getStatus() == StreamOk || getStatus() == StreamEOS;
}

bool FileStream::flush()
{
   if (!mDirty)
      return true;
   // After a fill the file stands behind the buffered bytes, so it is moved back to write them
   // where they belong.
   if (mFile.currentPosition() != mBuffHead)
   {
      mFile.seekTo(S32(mBuffHead), true);
      if (mFile.status() != File::Ok && mFile.status() != File::EOS)
      {
         takeFileStatus();
         return false;
      }
   }
   // Bytes sit at their offset within the block: a head at 8200 has block start 8192 and offset 8.
   U32 offset = mBuffHead - blockStart(mBuffHead);
   mFile.writeBytes(mBuffTail - mBuffHead + 1, reinterpret_cast<const char*>(mBuffer + offset));
   takeFileStatus();
   if (getStatus() == StreamEOS)
      mEOF = true;
   else if (getStatus() != StreamOk)
      return false;
   mDirty = false;
   return true;
}

bool FileStream::fillBuffer(U32 position)
{
   if (mFile.currentPosition() != position)
   {
      mFile.seekTo(S32(position), true);
      if (mFile.status() != File::Ok && mFile.status() != File::EOS)
      {
         takeFileStatus();
         return false;
      }
   }
   if (getStatus() == StreamEOS)
   {
      clearBuffer();
      mEOF = true;
      return true;
   }

   U32 start = blockStart(position);
   U32 got = 0;
   // Reads only to the end of the block: from 8200 that is 8184 bytes, placed at offset 8.
   mFile.readBytes(start + BUFFER_SIZE - position, reinterpret_cast<char*>(mBuffer + (position - start)), &got);
   takeFileStatus();
   if (getStatus() != StreamOk && getStatus() != StreamEOS)
   {
      clearBuffer();
      return false;
   }
   if (got == 0)
   {
      // Nothing left in the file: the read delivers nothing and reports the end.
      clearBuffer();
      mEOF = true;
      setStatus(StreamEOS);
      return true;
   }
   mBuffHead = position;
   mBuffPos = position;
   mBuffTail = position + got - 1;
   // The end was met but bytes did arrive, so the status goes back to StreamOk to let them be
   // read, and mEOF remembers the end.
   if (getStatus() == StreamEOS)
   {
      setStatus(StreamOk);
      mEOF = true;
   }
   return true;
}

bool FileStream::read(U32 size, void* destination)
{
   if (!(mStreamCaps & StreamRead))
   {
      setStatus(StreamIllegalCall);
      return false;
   }
   if (getStatus() != StreamOk)
      return false;
   if (size == 0)
      return true;

   U8* out = static_cast<U8*>(destination);
   U32 remaining = size;

   if (mBuffHead != BUFFER_INVALID)
   {
      if (mBuffPos <= mBuffTail)
      {
         U32 count = getMin(remaining, mBuffTail + 1 - mBuffPos);
         platformMemcpy(out, mBuffer + (mBuffPos - blockStart(mBuffHead)), count);
         mBuffPos += count;
         out += count;
         remaining -= count;
      }
      // The request outran the buffer. If the file's end was already met, StreamEOS is set, and
      // the call still returns true with fewer bytes.
      if (remaining > 0 && mBuffPos > mBuffTail)
      {
         if (!flush())
            return false;
         clearBuffer();
         if (mEOF)
            setStatus(StreamEOS);
      }
   }

   if (mEOF || remaining == 0)
      return true;

   if (mDirty && !flush())
      return false;
   U32 position = mFile.currentPosition();
   // From position 8000, 191 remaining bytes are buffered while 192 go direct. The sum is made in
   // U64 so that it can't wrap near the 32-bit limit.
   if (U64(position) + remaining > U64(blockStart(position)) + BUFFER_SIZE - 1)
   {
      // Would reach the end of this block: read straight from the file.
      clearBuffer();
      U32 got = 0;
      mFile.readBytes(remaining, reinterpret_cast<char*>(out), &got);
      takeFileStatus();
      if (getStatus() != StreamOk && getStatus() != StreamEOS)
         return false;
      if (got > 0 && getStatus() == StreamEOS)
      {
         setStatus(StreamOk);
         mEOF = true;
      }
      return true;
   }

   if (!fillBuffer(position))
      return false;
   if (mBuffHead == BUFFER_INVALID)
      return true;
   U32 count = getMin(remaining, mBuffTail - mBuffPos + 1);
   platformMemcpy(out, mBuffer + (mBuffPos - blockStart(mBuffHead)), count);
   mBuffPos += count;
   return true;
}

bool FileStream::write(U32 size, const void* source)
{
   if (!(mStreamCaps & StreamWrite))
   {
      setStatus(StreamIllegalCall);
      return false;
   }
   if (getStatus() != StreamOk && getStatus() != StreamEOS)
      return false;
   if (size == 0)
      return true;

   const U8* in = static_cast<const U8*>(source);
   U32 remaining = size;

   if (mBuffHead != BUFFER_INVALID)
   {
      U32 start = blockStart(mBuffHead);
      // Room is counted to the end of the block, not to mBuffTail, so a write can extend the
      // buffered stretch.
      U32 count = getMin(remaining, start + BUFFER_SIZE - mBuffPos);
      if (count)
      {
         platformMemcpy(mBuffer + (mBuffPos - start), in, count);
         mBuffPos += count;
         if (mBuffTail < mBuffPos - 1)
            mBuffTail = mBuffPos - 1;
         mDirty = true;
         in += count;
         remaining -= count;
      }
   }
   if (remaining == 0)
      return true;

   // Bytes remain here only when the block is full or nothing was buffered. With a full block, the
   // file stands right behind it after the flush, where the rest belongs.
   if (mDirty && !flush())
      return false;
   U32 position = mFile.currentPosition();
   U32 start = blockStart(position);
   if (U64(position) + remaining > U64(start) + BUFFER_SIZE - 1)
   {
      // Would reach the end of this block: write straight to the file.
      clearBuffer();
      mFile.writeBytes(remaining, reinterpret_cast<const char*>(in));
      takeFileStatus();
      return getStatus() == StreamOk || getStatus() == StreamEOS;
   }
   // Nothing is read in first, so the buffered stretch starts at position, not at the block start,
   // and flush writes from there.
   platformMemcpy(mBuffer + (position - start), in, remaining);
   mBuffHead = position;
   mBuffPos = position + remaining;
   mBuffTail = mBuffPos - 1;
   mDirty = true;
   return true;
}
