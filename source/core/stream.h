#pragma once
// The byte-stream interface behind every file, resource, archive member and
// memory block. Numbers are stored little-endian at their natural width, bools
// as one byte 0 or 1.
#include "platform/types.h"

class ColorI;
class ColorF;

class Stream
{
 public:
   enum Status
   {
      StreamOk = 0,          ///< the last operation succeeded
      StreamIOError = 1,     ///< an I/O error, or a long string longer than the caller allows
      StreamEOS = 2,         ///< the end of the stream was reached
      StreamIllegalCall = 3, ///< not allowed on this stream (reading write-only, writing read-only)
      StreamClosed = 4,      ///< the stream is not open
      StreamUnknownError = 5 ///< any other failure
   };

   enum Capability
   {
      StreamWrite = BIT(0),
      StreamRead = BIT(1),
      StreamPosition = BIT(2)
   };

   Stream() = default;
   virtual ~Stream() = default;

   Stream(const Stream&) = delete;
   Stream& operator=(const Stream&) = delete;

   virtual bool read(U32 size, void* destination) = 0;
   virtual bool write(U32 size, const void* source) = 0;
   /// True when any of the given capability bits is available.
   virtual bool hasCapability(U32 bits) const = 0;
   virtual U32 getPosition() const = 0;
   virtual bool setPosition(U32 position) = 0;
   virtual U32 getStreamSize() = 0;
   /// One length byte, then that many characters; destination holds at least 256 bytes.
   virtual void readString(char destination[256]);
   /// One length byte (the text's length cut to maxLength, at most 255), then the characters.
   virtual void writeString(const char* text, S32 maxLength = 255);

   Status getStatus() const { return mStatus; }
   static const char* getStatusString(Status status);

   // Typed values, each one read or write of its size.
   bool read(U8* value) { return readValue(value); }
   bool read(S8* value) { return readValue(value); }
   bool read(U16* value) { return readValue(value); }
   bool read(S16* value) { return readValue(value); }
   bool read(U32* value) { return readValue(value); }
   bool read(S32* value) { return readValue(value); }
   bool read(F32* value) { return readValue(value); }
   bool read(bool* value);
   bool write(U8 value) { return write(U32(sizeof(value)), &value); }
   bool write(S8 value) { return write(U32(sizeof(value)), &value); }
   bool write(U16 value) { return write(U32(sizeof(value)), &value); }
   bool write(S16 value) { return write(U32(sizeof(value)), &value); }
   bool write(U32 value) { return write(U32(sizeof(value)), &value); }
   bool write(S32 value) { return write(U32(sizeof(value)), &value); }
   bool write(F32 value) { return write(U32(sizeof(value)), &value); }
   bool write(bool value);

   /// readString, then interned in the string table.
   StringTableEntry readSTString(bool caseSensitive = false);
   /// A U32 length, then the characters; destination holds maxLength + 1 bytes.
   /// A stored length above maxLength sets StreamIOError and leaves destination untouched.
   void readLongString(U32 maxLength, char* destination);
   void writeLongString(U32 maxLength, const char* text);
   /// One line without its end; "\r" is dropped. At most size - 1 characters are stored.
   void readLine(U8* destination, U32 size);
   /// The text, then "\r\n".
   void writeLine(const U8* text);

   /// Red, green, blue, alpha, one byte each; true when any of the four succeeded.
   bool writeColorI(const ColorI& color);
   bool readColorI(ColorI* color);
   /// Stored as the ColorI form.
   bool writeColorF(const ColorF& color);
   bool readColorF(ColorF* color);

   /// Copies the rest of source into this stream in 1024-byte pieces.
   bool copyFrom(Stream* source);

 protected:
   void setStatus(Status status) { mStatus = status; }
   /// Bytes between the position and the end, or U32_MAX when the stream cannot tell.
   U32 bytesLeft();

   Status mStatus = StreamClosed;

 private:
   template <class T> bool readValue(T* value)
   {
      // Bytes a short read does not deliver stay zero.
      T v{};
      bool ok = read(U32(sizeof(T)), &v);
      *value = v;
      return ok;
   }
   void readCounted(U32 length, char* destination);
};
