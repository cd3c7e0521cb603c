/*
 * Moves the zip records between a stream and their structs, field by field in the order they lie
 * in the archive. Reading checks the signature first, then takes the fixed fields, then the texts
 * whose lengths those fields gave. The first step that fails ends the chain, so a false result can
 * leave a struct partly filled. Writing caps each text length at 65535, the most a 16-bit count
 * holds, and then emits as many bytes as the count says.
 */
#include "core/zip/zipHeaders.h"

#include "core/stream.h"
#include "platform/platform.h"

namespace
{
// A position past the end gives 0; a plain subtraction would wrap to a huge count and let the
// length checks in readText and skipBytes pass.
U32 bytesLeft(Stream& stream)
{
   U32 size = stream.getStreamSize();
   U32 position = stream.getPosition();
   return position < size ? size - position : 0;
}

// Reads a counted text, checked against the bytes that remain before it is allocated.
bool readText(Stream& stream, U32 length, std::string& out)
{
   if (length > bytesLeft(stream))
      return false;
   out.assign(length, '\0');
   return length == 0 || (stream.read(length, out.data()) && stream.getStatus() != Stream::StreamIOError);
}

bool skipBytes(Stream& stream, U32 length)
{
   if (length == 0)
      return true;
   if (length > bytesLeft(stream))
      return false;
   return stream.setPosition(stream.getPosition() + length);
}

template <class T> bool readValue(Stream& stream, T& value)
{
   // Starting from zero means that a read which delivers nothing leaves 0 in the value, not
   // whatever the caller's variable held before.
   T v{};
   bool ok = stream.read(U32(sizeof(T)), &v) && stream.getStatus() != Stream::StreamIOError;
   value = v;
   return ok;
}

// Reads the common part of the local header and the central record, which
// differ only in where the version made by sits.
struct FixedFields
{
   U16 extractVer, flags, method, time, date;
   U32 crc, compressedSize, uncompressedSize;
   U16 nameLength, extraLength;
};

// The chain order is the on-disk order, so fields must not be regrouped. The block takes 26 bytes:
// with the signature that makes the 30 of FileHeaderSize, and with the central record's own fields
// the 46 of CentralDirSize.
bool readFixed(Stream& stream, FixedFields& f)
{
   return readValue(stream, f.extractVer) && readValue(stream, f.flags) && readValue(stream, f.method) &&
          readValue(stream, f.time) && readValue(stream, f.date) && readValue(stream, f.crc) &&
          readValue(stream, f.compressedSize) && readValue(stream, f.uncompressedSize) &&
          readValue(stream, f.nameLength) && readValue(stream, f.extraLength);
}

// The name and extra lengths are not copied: the caller needs them only to read what follows the
// block, and a writer takes the name length from the string itself.
void takeFixed(Zip::FileHeader& header, const FixedFields& f)
{
   header.mExtractVer = f.extractVer;
   header.mFlags = f.flags;
   header.mCompressMethod = f.method;
   header.mModTime = f.time;
   header.mModDate = f.date;
   header.mCRC32 = f.crc;
   header.mCompressedSize = f.compressedSize;
   header.mUncompressedSize = f.uncompressedSize;
   // A record that claims compression but holds nothing is an empty stored member.
   if (header.mCompressMethod != Zip::MethodStored && f.compressedSize == 0 && f.uncompressedSize == 0)
      header.mCompressMethod = Zip::MethodStored;
}

// The count written here must match the name bytes the caller writes next, so both use the same
// cap. The final zero is the extra field's length, as neither writer emits one.
bool writeFixed(Stream& stream, const Zip::FileHeader& header)
{
   U16 nameLength = U16(getMin(header.mFilename.size(), std::size_t(0xFFFF)));
   return stream.write(header.mExtractVer) && stream.write(header.mFlags) && stream.write(header.mCompressMethod) &&
          stream.write(header.mModTime) && stream.write(header.mModDate) && stream.write(header.mCRC32) &&
          stream.write(header.mCompressedSize) && stream.write(header.mUncompressedSize) && stream.write(nameLength) &&
          stream.write(U16(0));
}
} // namespace

namespace Zip
{
bool FileHeader::read(Stream& stream)
{
   FixedFields f;
   if (!readValue(stream, mHeaderSig) || mHeaderSig != FileHeaderSignature || !readFixed(stream, f))
      return false;
   takeFixed(*this, f);
   if (!readText(stream, f.nameLength, mFilename))
      return false;
   // Walk the extra field's records only to see whether sizes are 64-bit.
   mZip64Extra = false;
   // With the stream at 50 after the name and an extra length of 20, the end is 70. A record there
   // with size 16 has its body from 54 to 70, and the loop stops because 70 + 4 exceeds 70.
   U32 extraEnd = stream.getPosition() + f.extraLength;
   if (f.extraLength > bytesLeft(stream))
      return false;
   while (stream.getPosition() + 4 <= extraEnd)
   {
      U16 id = 0, size = 0;
      if (!readValue(stream, id) || !readValue(stream, size))
         return false;
      if (id == 0x0001)
         mZip64Extra = true;
      // A record that claims to run past the extra field ends the walk without failing the header.
      if (stream.getPosition() + size > extraEnd)
         break;
      stream.setPosition(stream.getPosition() + size);
   }
   // Wherever the walk stopped, the stream is left just behind the header, on the first byte of
   // the member's data.
   return stream.setPosition(extraEnd);
}

bool FileHeader::write(Stream& stream) const
{
   return stream.write(U32(FileHeaderSignature)) && writeFixed(stream, *this) &&
          stream.write(U32(getMin(mFilename.size(), std::size_t(0xFFFF))), mFilename.data());
}

// Packs the fields by multiplication. The time 13:45:30 gives 13 * 2048 + 45 * 32 + 15 = 28079,
// with seconds kept in steps of two. The year counts from 1900 and the month from 0: year 124,
// month 2, day 15 gives 44 * 512 + 3 * 32 + 15 = 22639.
void FileHeader::setTimeToNow()
{
   CalendarTime now;
   Platform::readLocalTime(now);
   U32 year = now.year + 1900u;
   U32 y = year > 1980 ? year - 1980 : now.year;
   mModTime = U16(now.hour * 2048 + now.minute * 32 + now.second / 2);
   mModDate = U16(y * 512 + (now.month + 1) * 32 + now.monthday);
}

bool CentralDir::read(Stream& stream)
{
   FixedFields f;
   U16 commentLength = 0;
   if (!readValue(stream, mHeaderSig) || mHeaderSig != CentralDirSignature || !readValue(stream, mVersionMadeBy) ||
       !readFixed(stream, f) || !readValue(stream, commentLength) || !readValue(stream, mDiskNumStart) ||
       !readValue(stream, mInternalFileAttr) || !readValue(stream, mExternalFileAttr) ||
       !readValue(stream, mLocalHeadOffset))
      return false;
   takeFixed(*this, f);
   // These flags describe the open archive and have no place in the stored record, so a record
   // just read starts with none set.
   mInternalFlags = 0;
   return readText(stream, f.nameLength, mFilename) && skipBytes(stream, f.extraLength) &&
          readText(stream, commentLength, mFileComment);
}

// The lengths of name, extra field and comment come before the texts themselves, which is why the
// comment's length is worked out first.
bool CentralDir::write(Stream& stream) const
{
   U16 commentLength = U16(getMin(mFileComment.size(), std::size_t(0xFFFF)));
   return stream.write(U32(CentralDirSignature)) && stream.write(mVersionMadeBy) && writeFixed(stream, *this) &&
          stream.write(commentLength) && stream.write(mDiskNumStart) && stream.write(mInternalFileAttr) &&
          stream.write(mExternalFileAttr) && stream.write(mLocalHeadOffset) &&
          stream.write(U32(getMin(mFilename.size(), std::size_t(0xFFFF))), mFilename.data()) &&
          stream.write(U32(commentLength), mFileComment.data());
}

bool EndOfCentralDir::findInStream(Stream& stream)
{
   U32 remembered = stream.getPosition();
   U32 size = stream.getStreamSize();
   if (size < EndOfCentralDirSize)
      return false;
   U32 signature = 0;
   // Without an archive comment the record is the last 22 bytes. Reading the signature moves the
   // stream by 4, hence the second seek back to the record's start.
   if (stream.setPosition(size - EndOfCentralDirSize) && readValue(stream, signature) &&
       signature == EndOfCentralDirSignature)
      return stream.setPosition(size - EndOfCentralDirSize);

   // An archive comment moves the record: scan forward through the last 64 KiB.
   U32 start = size > 65536 ? size - 65536 : 0;
   // For a stream of 100000 bytes the scan starts at 34464 and covers 65536 bytes; a smaller
   // stream is taken whole. The size check above ensures at least 22 bytes here.
   U32 length = size - start;
   std::string tail(length, '\0');
   if (stream.setPosition(start) && stream.read(length, tail.data()))
   {
      for (U32 i = 0; i + 4 <= length; i++)
      {
         // The casts to U8 keep a byte of 0x80 or more from being sign-extended into the higher
         // bytes of the value.
         U32 value = U32(U8(tail[i])) | (U32(U8(tail[i + 1])) << 8) | (U32(U8(tail[i + 2])) << 16) |
                     (U32(U8(tail[i + 3])) << 24);
         if (value == EndOfCentralDirSignature)
            return stream.setPosition(start + i);
      }
   }
   stream.setPosition(remembered);
   return false;
}

// The fixed part is 22 bytes and must start where the stream stands, as findInStream leaves it. A
// comment length larger than what remains makes the whole record fail.
bool EndOfCentralDir::read(Stream& stream)
{
   U16 commentLength = 0;
   return readValue(stream, mHeaderSig) && mHeaderSig == EndOfCentralDirSignature && readValue(stream, mDiskNum) &&
          readValue(stream, mStartCDDiskNum) && readValue(stream, mNumEntriesInThisCD) &&
          readValue(stream, mTotalEntriesInCD) && readValue(stream, mCDSize) && readValue(stream, mCDOffset) &&
          readValue(stream, commentLength) && readText(stream, commentLength, mZipComment);
}

bool EndOfCentralDir::write(Stream& stream) const
{
   U16 commentLength = U16(getMin(mZipComment.size(), std::size_t(0xFFFF)));
   return stream.write(U32(EndOfCentralDirSignature)) && stream.write(mDiskNum) && stream.write(mStartCDDiskNum) &&
          stream.write(mNumEntriesInThisCD) && stream.write(mTotalEntriesInCD) && stream.write(mCDSize) &&
          stream.write(mCDOffset) && stream.write(commentLength) &&
          stream.write(U32(commentLength), mZipComment.data());
}

} // namespace Zip
