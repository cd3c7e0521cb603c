/*
 * Filter streams that stand between an archive's stream and the plain bytes of a member: they
 * inflate, deflate, decrypt, or count and checksum what passes. A filter starts at the inner
 * stream's current position when attached and leaves that stream open when detached. What bounds
 * or describes the member, such as its compressed size, end position, password or record, has to
 * be set before attaching. The readers can only run forward, so seeking back means starting again
 * from the attach position. A file stream that can delete its own temporary file completes the
 * set.
 */
#include "core/zip/zipStreams.h"

#include <zlib.h>

#include <cstring>

#include "core/crc.h"
#include "core/zip/zipHeaders.h"
#include "platform/platform.h"

//------------------------------------------------------------------------------
// Inflating reader

ZipSubRStream::ZipSubRStream() = default;

ZipSubRStream::~ZipSubRStream() { detachStream(); }

// Can be called repeatedly, since the pointer is cleared; both detaching and a failed attach use
// it.
void ZipSubRStream::endInflate()
{
   if (mZStream)
   {
      inflateEnd(mZStream);
      delete mZStream;
      mZStream = nullptr;
   }
}

bool ZipSubRStream::attachStream(Stream* stream)
{
   detachStream();
   if (!stream)
      return false;
   mStream = stream;
   // The start is kept for seeking back. The inner position is tracked separately so that
   // fillInput can return to it when the shared stream has been moved.
   mAttachPosition = mInnerPosition = stream->getPosition();
   mPosition = 0;
   mInputRead = 0;
   mEndOfStream = false;
   mZStream = new z_stream;
   // Zeroed allocator fields make zlib use its own, and a null state lets inflateEnd be called
   // even if the first fill failed before inflateInit2 ran.
   std::memset(mZStream, 0, sizeof(z_stream));
   mZStream->next_in = mInputBuffer;
   mZStream->avail_in = 0;
   // The negative window size selects raw deflate data without a zlib header, the form zip members
   // have. The first fill already uses mCompressedSize.
   if (!fillInput() || inflateInit2(mZStream, -MAX_WBITS) != Z_OK)
   {
      endInflate();
      mStream = nullptr;
      setStatus(StreamClosed);
      return false;
   }
   setStatus(StreamOk);
   return true;
}

void ZipSubRStream::detachStream()
{
   endInflate();
   mStream = nullptr;
   mPosition = 0;
   mEndOfStream = false;
   setStatus(StreamClosed);
}

// Loads the next piece of compressed input, bounded by the inner stream's end, the member's
// compressed size and the buffer. With 5000 compressed bytes and 4096 already read, at most 904
// are asked for, so the next member's data is never touched. Running out of input is a success
// with avail_in at 0; read decides what that means.
bool ZipSubRStream::fillInput()
{
   U32 innerSize = mStream->getStreamSize();
   U32 left = innerSize > mInnerPosition ? innerSize - mInnerPosition : 0;
   left = getMin(left, mCompressedSize - mInputRead);
   U32 wanted = getMin(left, U32(InputBufferSize));
   mZStream->next_in = mInputBuffer;
   mZStream->avail_in = 0;
   if (wanted == 0)
      return true;
   // Another member's stream may have moved the archive's stream meanwhile.
   if (mStream->getPosition() != mInnerPosition && !mStream->setPosition(mInnerPosition))
      return false;
   U32 before = mStream->getPosition();
   if (!mStream->read(wanted, mInputBuffer))
      return false;
   // The change in position tells how much really arrived, which may be less than was asked.
   U32 got = mStream->getPosition() - before;
   mInnerPosition += got;
   mInputRead += got;
   mZStream->avail_in = got;
   return true;
}

// Fills the destination across as many input pieces as needed. At the member's end it returns true
// with StreamEOS and delivers nothing, so a caller must look at the status or the position. With
// 1000 uncompressed bytes and the position at 900, a request for 256 yields 100.
bool ZipSubRStream::read(U32 size, void* destination)
{
   if (size == 0)
      return true;
   if (!mZStream || getStatus() != StreamOk)
      return false;
   if (mEndOfStream || mPosition >= mUncompressedSize)
   {
      setStatus(StreamEOS);
      return true;
   }
   // Never more than the member holds.
   size = getMin(size, mUncompressedSize - mPosition);
   mZStream->next_out = static_cast<Bytef*>(destination);
   mZStream->avail_out = size;
   while (mZStream->avail_out > 0)
   {
      // An empty refill is no error yet, because inflate may still hold output from input it took
      // earlier.
      if (mZStream->avail_in == 0)
      {
         if (!fillInput())
         {
            setStatus(StreamIOError);
            return false;
         }
      }
      U32 inputBefore = mZStream->avail_in;
      U32 outputBefore = mZStream->avail_out;
      int result = inflate(mZStream, Z_SYNC_FLUSH);
      if (result == Z_STREAM_END)
      {
         // The data may end before the requested size is reached. This read still succeeds with
         // what it got, and the next one reports the end.
         mEndOfStream = true;
         break;
      }
      // A damaged member, or one cut short: fail rather than wait for more input.
      bool stalled = mZStream->avail_in == inputBefore && mZStream->avail_out == outputBefore;
      if ((result != Z_OK && result != Z_BUF_ERROR) || (stalled && inputBefore == 0) ||
          (stalled && result == Z_BUF_ERROR))
      {
         // Bytes produced before the failure are counted, so the position matches what inflate
         // delivered.
         mPosition += size - mZStream->avail_out;
         setStatus(StreamIOError);
         return false;
      }
   }
   mPosition += size - mZStream->avail_out;
   setStatus(StreamOk);
   return true;
}

bool ZipSubRStream::setPosition(U32 position)
{
   if (!mStream)
      return false;
   if (position > mUncompressedSize)
      return false;
   // Going back, or to 0 from anywhere, reattaches at the start, which also clears an end or error
   // status. Moving from 5000 to 3000 therefore inflates 3000 bytes again, in pieces of 2048 and
   // 952.
   if (position < mPosition || position == 0)
   {
      Stream* inner = mStream;
      U32 uncompressed = mUncompressedSize;
      U32 compressed = mCompressedSize;
      U32 start = mAttachPosition;
      detachStream();
      if (!inner->setPosition(start))
         return false;
      // Has to be in place before attachStream, which fills the input buffer at once.
      mCompressedSize = compressed;
      if (!attachStream(inner))
         return false;
      mUncompressedSize = uncompressed;
   }
   U8 discard[2048];
   while (mPosition < position)
   {
      U32 before = mPosition;
      // A read at the end of the data returns true without moving, so the position test is what
      // keeps this loop from running forever.
      if (!read(getMin(U32(sizeof(discard)), position - mPosition), discard) || mPosition == before)
         return false;
   }
   return true;
}

//------------------------------------------------------------------------------
// Deflating writer

ZipSubWStream::ZipSubWStream() = default;

ZipSubWStream::~ZipSubWStream() { detachStream(); }

bool ZipSubWStream::attachStream(Stream* stream)
{
   detachStream();
   if (!stream)
      return false;
   mZStream = new z_stream;
   std::memset(mZStream, 0, sizeof(z_stream));
   // Raw deflate again, to match what the inflating reader expects.
   if (deflateInit2(mZStream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
   {
      delete mZStream;
      mZStream = nullptr;
      return false;
   }
   mOutputBuffer = static_cast<U8*>(platformMalloc(OutputBufferSize));
   mZStream->next_out = mOutputBuffer;
   mZStream->avail_out = OutputBufferSize;
   mStream = stream;
   mPosition = 0;
   mFailed = false;
   setStatus(StreamOk);
   return true;
}

// Writes the pending output when the buffer is full, or whatever is there when all is set. Every
// deflate call is followed by this, so the next one finds room in the buffer.
bool ZipSubWStream::flushOutput(bool all)
{
   U32 used = OutputBufferSize - mZStream->avail_out;
   if ((all || mZStream->avail_out == 0) && used > 0)
   {
      if (!mStream->write(used, mOutputBuffer))
      {
         mFailed = true;
         return false;
      }
      mZStream->next_out = mOutputBuffer;
      mZStream->avail_out = OutputBufferSize;
   }
   return true;
}

// Finishes the compressed data, so the inner stream must still be alive here, also when the
// destructor makes the call. Until then the output on the inner stream is incomplete.
void ZipSubWStream::detachStream()
{
   if (mZStream)
   {
      mZStream->next_in = nullptr;
      mZStream->avail_in = 0;
      int result = Z_OK;
      while (!mFailed && result == Z_OK)
      {
         // Z_OK means that the buffer filled up and more is to come; it is flushed and the loop
         // goes on. Z_STREAM_END marks the last piece, which is flushed even if the buffer is only
         // partly full.
         result = deflate(mZStream, Z_FINISH);
         if (result != Z_OK && result != Z_STREAM_END)
            mFailed = true;
         else if (!flushOutput(result == Z_STREAM_END))
            break;
      }
      deflateEnd(mZStream);
      delete mZStream;
      mZStream = nullptr;
   }
   platformFree(mOutputBuffer);
   mOutputBuffer = nullptr;
   mStream = nullptr;
   setStatus(StreamClosed);
}

bool ZipSubWStream::read(U32, void*)
{
   setStatus(StreamIllegalCall);
   return false;
}

// Returns only when zlib has taken all the input, because next_in points into the caller's memory.
// The compressed bytes may reach the inner stream much later. After one failure all further
// non-empty writes are refused.
bool ZipSubWStream::write(U32 size, const void* source)
{
   if (!mZStream || mFailed)
      return false;
   if (size == 0)
      return true;
   mZStream->next_in = static_cast<Bytef*>(const_cast<void*>(source));
   mZStream->avail_in = size;
   while (mZStream->avail_in > 0)
   {
      if (deflate(mZStream, Z_NO_FLUSH) == Z_STREAM_ERROR || !flushOutput(false))
      {
         mFailed = true;
         setStatus(StreamIOError);
         return false;
      }
   }
   // The position counts uncompressed bytes, not what went to the inner stream.
   mPosition += size;
   return true;
}

//------------------------------------------------------------------------------
// Traditional zip decryption

namespace
{
inline U32 crcByte(U32 crc, U8 byte) { return calculateCRC(&byte, 1, crc); }

// The order matters: the second key uses the new first key, and the third uses the top byte of the
// new second key. The input is the plain byte, so decryption has to recover it before the keys can
// move on.
inline void updateKeys(U32 keys[3], U8 plain)
{
   keys[0] = crcByte(keys[0], plain);
   keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
   keys[2] = crcByte(keys[2], U8(keys[1] >> 24));
}
} // namespace

void ZipCryptRStream::initKeys(U32 keys[3], const char* password)
{
   keys[0] = 305419896u;
   keys[1] = 591751049u;
   keys[2] = 878082192u;
   for (const char* p = password; p && *p; ++p)
      updateKeys(keys, U8(*p));
}

// Derives a mask byte from the low half of the third key. If that half is 0x0100, temp is 258, 258
// * 259 = 66822, and shifted right by 8 its low byte is 5; a cipher byte of 0x41 becomes 0x44.
U8 ZipCryptRStream::decryptByte(U32 keys[3], U8 cipher)
{
   U32 temp = (keys[2] & 0xFFFF) | 2;
   U8 plain = U8(cipher ^ U8((temp * (temp ^ 1)) >> 8));
   updateKeys(keys, plain);
   return plain;
}

// The 12 header bytes belong to no data but must pass through the keys, or everything after them
// would decrypt wrongly. Position 0 is the byte behind them. mFileEndPos is a position in the
// inner stream and includes the header.
bool ZipCryptRStream::attachStream(Stream* stream)
{
   if (!stream)
      return false;
   mStream = stream;
   mStreamStartPos = stream->getPosition();
   initKeys(mKeys, mPassword.c_str());
   U8 header[12];
   U32 before = stream->getPosition();
   if (mFileEndPos < mStreamStartPos + 12 || !stream->read(12, header) || stream->getPosition() - before != 12)
   {
      mStream = nullptr;
      setStatus(StreamClosed);
      return false;
   }
   // The header's check byte is not compared: a wrong password shows as wrong data.
   for (U8 byte : header)
      decryptByte(mKeys, byte);
   mFileStartPos = stream->getPosition();
   setStatus(StreamOk);
   return true;
}

void ZipCryptRStream::detachStream()
{
   mStream = nullptr;
   setStatus(StreamClosed);
}

// Derived from the inner stream, so the keys fit only while that stream stays where the last read
// left it.
U32 ZipCryptRStream::getPosition() const
{
   if (!mStream)
      return 0;
   U32 inner = mStream->getPosition();
   return inner > mFileStartPos ? inner - mFileStartPos : 0;
}

// Decrypts in place, strictly in order, as each byte changes the keys for the next. If 100 bytes
// are asked for and 60 remain, 60 are delivered and the result is true with StreamEOS. A read that
// starts at the end returns false, unlike the inflating reader.
bool ZipCryptRStream::read(U32 size, void* destination)
{
   if (size == 0)
      return true;
   if (!mStream)
      return false;
   U32 position = mStream->getPosition();
   U32 left = mFileEndPos > position ? mFileEndPos - position : 0;
   if (left == 0)
   {
      setStatus(StreamEOS);
      return false;
   }
   U32 wanted = getMin(size, left);
   if (!mStream->read(wanted, destination))
   {
      setStatus(mStream->getStatus());
      return false;
   }
   U32 got = mStream->getPosition() - position;
   U8* bytes = static_cast<U8*>(destination);
   for (U32 i = 0; i < got; i++)
      bytes[i] = decryptByte(mKeys, bytes[i]);
   setStatus(got < size ? StreamEOS : StreamOk);
   return got == wanted;
}

bool ZipCryptRStream::setPosition(U32 position)
{
   // The sum is made in 64 bits so that a large position cannot wrap around and pass; the end
   // itself is a valid target.
   if (!mStream || mFileStartPos + U64(position) > mFileEndPos)
      return false;
   U32 current = getPosition();
   if (position < current)
   {
      // Keys run forward only: start again from the encryption header.
      Stream* inner = mStream;
      // Detaching clears mStream, hence the local copy. Attaching again rebuilds the keys from the
      // password and the header.
      detachStream();
      if (!inner->setPosition(mStreamStartPos) || !attachStream(inner))
         return false;
      current = 0;
   }
   U8 discard[1024];
   while (current < position)
   {
      U32 piece = getMin(U32(sizeof(discard)), position - current);
      if (!read(piece, discard))
         return false;
      current += piece;
   }
   // Clears an end status left by an earlier read.
   setStatus(StreamOk);
   return true;
}

//------------------------------------------------------------------------------
// Counting filter and temporary files

namespace Zip
{
// The record is reset and then serves as the running counter. Its CRC starts with all bits set and
// holds an unfinished value until detachStream inverts it.
bool ZipStatFilter::attachStream(Stream* stream)
{
   if (!mRecord || !stream)
      return false;
   mStream = stream;
   mRecord->mUncompressedSize = 0;
   mRecord->mCRC32 = 0xFFFFFFFF;
   setStatus(StreamOk);
   return true;
}

void ZipStatFilter::detachStream()
{
   // Done once per attach, as the stream pointer is cleared below. With no bytes passed the CRC
   // becomes 0.
   if (mStream && mRecord)
      mRecord->mCRC32 ^= 0xFFFFFFFF;
   mStream = nullptr;
   setStatus(StreamClosed);
}

bool ZipStatFilter::read(U32 size, void* destination)
{
   if (!mStream)
      return false;
   U32 before = mStream->getPosition();
   bool ok = mStream->read(size, destination);
   setStatus(mStream->getStatus());
   // Count what was delivered, which a short read at the end makes less than asked.
   U32 got = size;
   // If 4096 bytes are asked for and 100 remain, the position shows 100. A stream that cannot tell
   // its position is taken to have delivered everything asked for.
   if (mStream->hasCapability(StreamPosition))
   {
      U32 after = mStream->getPosition();
      got = after >= before ? getMin(size, after - before) : 0;
   }
   if (got)
   {
      mRecord->mUncompressedSize += got;
      mRecord->mCRC32 = calculateCRC(destination, got, mRecord->mCRC32);
   }
   return ok;
}

bool ZipStatFilter::write(U32 size, const void* source)
{
   // Counting follows a successful write only, so a refused block changes neither size nor CRC.
   if (!mStream || !mStream->write(size, source))
      return false;
   mRecord->mUncompressedSize += size;
   mRecord->mCRC32 = calculateCRC(source, size, mRecord->mCRC32);
   return true;
}

// Without a path a temporary name is used and the file is removed on closing; a file opened by a
// given path is kept.
bool ZipTempStream::open(const char* path, AccessMode mode)
{
   if (!path || !path[0])
   {
      const char* name = Platform::tempFileName();
      if (!name || !name[0])
         return false;
      mPath = name;
      mDeleteOnClose = true;
   }
   else
   {
      mPath = path;
      mDeleteOnClose = false;
   }
   if (FileStream::open(mPath.c_str(), mode))
      return true;
   // Removes whatever the failed attempt may have left under the temporary name. Clearing the flag
   // then keeps a later close from removing it again.
   if (mDeleteOnClose)
      Platform::removePath(mPath.c_str());
   mDeleteOnClose = false;
   return false;
}

void ZipTempStream::close()
{
   // Closed before removal, since some platforms refuse to delete an open file.
   FileStream::close();
   if (mDeleteOnClose)
      Platform::removePath(mPath.c_str());
   mDeleteOnClose = false;
}
} // namespace Zip
