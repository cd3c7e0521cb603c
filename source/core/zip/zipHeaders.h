#pragma once
// The records of a zip archive, little-endian as the format defines them.
#include <string>

#include "platform/types.h"

class Stream;

namespace Zip
{
enum
{
   FileHeaderSignature = 0x04034B50,
   CentralDirSignature = 0x02014B50,
   EndOfCentralDirSignature = 0x06054B50,
   DataDescriptorSignature = 0x08074B50,

   FileHeaderSize = 30,
   CentralDirSize = 46,
   EndOfCentralDirSize = 22,

   FlagEncrypted = 1 << 0,
   FlagDataDescriptor = 1 << 3,

   MethodStored = 0,
   MethodDeflated = 8,
   MethodAES = 99,

   /// Longest member name taken from a record.
   MaxNameLength = 1023
};

/// Local file header.
struct FileHeader
{
   U32 mHeaderSig = FileHeaderSignature;
   U16 mExtractVer = 20;
   U16 mFlags = 0;
   U16 mCompressMethod = MethodStored;
   U16 mModTime = 0;
   U16 mModDate = 0;
   U32 mCRC32 = 0;
   U32 mCompressedSize = 0;
   U32 mUncompressedSize = 0;
   std::string mFilename;
   /// True when the local header's extra field holds 64-bit sizes (read only).
   bool mZip64Extra = false;

   /// Reads a local header and skips its extra field; false on a wrong signature or a short read.
   bool read(Stream& stream);
   /// Writes a local header with no extra field.
   bool write(Stream& stream) const;
   /// Stamps the record with the current local time in MS-DOS form.
   void setTimeToNow();
};

/// Central directory record.
struct CentralDir : FileHeader
{
   enum InternalFlags
   {
      Dirty = 1,       ///< written while the archive is open; data in a temporary file
      Deleted = 4,     ///< to be left out of the rebuilt archive
      OpenForWrite = 8 ///< a stream writes it now
   };

   U16 mVersionMadeBy = 14;
   U16 mDiskNumStart = 0;
   U16 mInternalFileAttr = 0;
   U32 mExternalFileAttr = 0;
   U32 mLocalHeadOffset = 0;
   std::string mFileComment;
   U32 mInternalFlags = 0;

   CentralDir() { mHeaderSig = CentralDirSignature; }
   /// Reads a record, skipping its extra field; false on a wrong signature or a short read.
   bool read(Stream& stream);
   bool write(Stream& stream) const;
};

struct EndOfCentralDir
{
   U32 mHeaderSig = EndOfCentralDirSignature;
   U16 mDiskNum = 0;
   U16 mStartCDDiskNum = 0;
   U16 mNumEntriesInThisCD = 0;
   U16 mTotalEntriesInCD = 0;
   U32 mCDSize = 0;
   U32 mCDOffset = 0;
   std::string mZipComment;

   /// Finds the record: 22 bytes before the end, else the first signature in the
   /// last 64 KiB. The stream then stands at it; on failure its position is kept.
   static bool findInStream(Stream& stream);
   bool read(Stream& stream);
   bool write(Stream& stream) const;
};

} // namespace Zip
