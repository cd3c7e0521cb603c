#pragma once
// A buffered file. The buffer mirrors a stretch of one 8192-byte block of the
// file; transfers that would reach the end of that block go straight to the file.
#include "core/stream.h"
#include "platform/platformFile.h"

class FileStream : public Stream
{
 public:
   enum AccessMode
   {
      Read = File::Read,
      Write = File::Write,
      ReadWrite = File::ReadWrite,
      WriteAppend = File::WriteAppend
   };
   enum
   {
      BUFFER_SIZE = 8 * 1024,
      BUFFER_INVALID = 0xFFFFFFFF
   };

   FileStream();
   ~FileStream() override;

   using Stream::read;
   using Stream::write;

   bool read(U32 size, void* destination) override;
   bool write(U32 size, const void* source) override;
   bool hasCapability(U32 bits) const override { return (mStreamCaps & bits) != 0; }
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;

   /// Opens path in the mode; the position starts at 0 in every mode.
   virtual bool open(const char* path, AccessMode mode);
   /// Writes what is buffered and closes the file.
   virtual void close();

 private:
   static U32 blockStart(U32 position) { return position & ~U32(BUFFER_SIZE - 1); }
   void clearBuffer();
   bool flush();
   bool fillBuffer(U32 position);
   void takeFileStatus() { setStatus(Status(mFile.status())); }

   File mFile;
   U32 mStreamCaps = 0;
   U8 mBuffer[BUFFER_SIZE];
   U32 mBuffHead = BUFFER_INVALID; ///< file position of the first buffered byte
   U32 mBuffPos = 0;               ///< the stream position while something is buffered
   U32 mBuffTail = 0;              ///< file position of the last buffered byte
   bool mDirty = false;
   bool mEOF = false;
};
