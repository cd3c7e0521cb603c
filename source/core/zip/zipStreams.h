#pragma once
// The filter streams beneath zip members: inflating reader, deflating writer,
// decrypting reader of the traditional zip encryption, a counting filter that
// keeps size and CRC, and the temporary file of a written member.
#include <string>

#include "core/fileStream.h"
#include "core/filterStream.h"

typedef struct z_stream_s z_stream;

namespace Zip
{
struct CentralDir;
}

/// Raw inflate of a member's data, read from the inner stream at the position it was attached at.
class ZipSubRStream : public FilterStream
{
 public:
   enum
   {
      InputBufferSize = 4096
   };

   ZipSubRStream();
   ~ZipSubRStream() override;

   using Stream::read;
   using Stream::write;

   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   void setUncompressedSize(U32 size) { mUncompressedSize = size; }
   /// Input bytes the member holds; inflate never reads past them.
   void setCompressedSize(U32 size) { mCompressedSize = size; }

   bool read(U32 size, void* destination) override;
   bool hasCapability(U32 bits) const override { return (bits & (StreamRead | StreamPosition)) != 0; }
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mUncompressedSize; }

 private:
   bool fillInput();
   void endInflate();

   Stream* mStream = nullptr;
   U32 mUncompressedSize = 0;
   U32 mCompressedSize = 0xFFFFFFFF;
   U32 mPosition = 0;
   bool mEndOfStream = false;
   U32 mAttachPosition = 0;
   U32 mInputRead = 0;     ///< compressed bytes taken from the inner stream
   U32 mInnerPosition = 0; ///< where the next input byte is
   z_stream* mZStream = nullptr;
   U8 mInputBuffer[InputBufferSize];
};

/// Raw deflate of written data into the inner stream.
class ZipSubWStream : public FilterStream
{
 public:
   enum
   {
      OutputBufferSize = 2 * 1024 * 1024
   };

   ZipSubWStream();
   ~ZipSubWStream() override;

   using Stream::read;
   using Stream::write;

   bool attachStream(Stream* stream) override;
   /// Finishes the compressed stream and writes what remains.
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   bool read(U32 size, void* destination) override;
   bool write(U32 size, const void* source) override;
   bool hasCapability(U32 bits) const override { return (bits & StreamWrite) != 0; }
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return 0; }

 private:
   bool flushOutput(bool all);

   Stream* mStream = nullptr;
   z_stream* mZStream = nullptr;
   U8* mOutputBuffer = nullptr;
   U32 mPosition = 0;
   bool mFailed = false;
};

/// Decrypts a member's data with the traditional zip encryption. Attaching
/// reads and decrypts the 12-byte encryption header.
class ZipCryptRStream : public FilterStream
{
 public:
   ZipCryptRStream() = default;
   ~ZipCryptRStream() override { detachStream(); }

   using Stream::read;
   using Stream::write;

   void setPassword(const char* password) { mPassword = password ? password : ""; }
   /// Inner position just past the member's last byte (encryption header included).
   void setFileEndPos(U32 position) { mFileEndPos = position; }

   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   bool read(U32 size, void* destination) override;
   bool hasCapability(U32 bits) const override { return (bits & (StreamRead | StreamPosition)) != 0; }
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mFileEndPos > mFileStartPos ? mFileEndPos - mFileStartPos : 0; }

   static void initKeys(U32 keys[3], const char* password);
   static U8 decryptByte(U32 keys[3], U8 cipher);

 private:
   Stream* mStream = nullptr;
   U32 mStreamStartPos = 0; ///< the encryption header
   U32 mFileStartPos = 0;   ///< the first data byte
   U32 mFileEndPos = 0;
   U32 mKeys[3] = {0, 0, 0};
   std::string mPassword;
};

namespace Zip
{
/// Passes reads and writes through and keeps their size and CRC-32 in a record.
class ZipStatFilter : public FilterStream
{
 public:
   explicit ZipStatFilter(CentralDir* record = nullptr) : mRecord(record) {}
   ~ZipStatFilter() override { detachStream(); }

   using Stream::read;
   using Stream::write;

   void setRecord(CentralDir* record) { mRecord = record; }
   CentralDir* getRecord() const { return mRecord; }

   /// Needs a record; its size starts at 0 and its CRC at 0xFFFFFFFF.
   bool attachStream(Stream* stream) override;
   /// Inverts the CRC into its standard form.
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   bool read(U32 size, void* destination) override;
   bool write(U32 size, const void* source) override;

 private:
   Stream* mStream = nullptr;
   CentralDir* mRecord = nullptr;
};

/// The temporary file that holds a written member's data until the archive is rebuilt.
class ZipTempStream : public FileStream
{
 public:
   explicit ZipTempStream(CentralDir* record) : mRecord(record) {}
   ~ZipTempStream() override { close(); }

   /// With no path a fresh temporary file is made and deleted again on close.
   bool open(const char* path, AccessMode mode) override;
   void close() override;

   /// Users of the member stream cannot move in it; the archive rewinds it itself.
   bool setPosition(U32) override { return false; }
   bool rewind() { return FileStream::setPosition(0); }

   CentralDir* getRecord() const { return mRecord; }
   void setRecord(CentralDir* record) { mRecord = record; }

 private:
   CentralDir* mRecord;
   std::string mPath;
   bool mDeleteOnClose = false;
};
} // namespace Zip
