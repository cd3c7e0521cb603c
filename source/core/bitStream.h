#pragma once
// Bit-level streams over a byte buffer, least significant bit first: bit k of
// the stream is bit (k mod 8) of byte k / 8. Network packets, ghost updates and
// chunk-file headers are packed through them.
#include "core/stream.h"
#include "math/mPoint.h"

struct NetworkAddress;

class BitStream : public Stream
{
 public:
   enum
   {
      PacketSize = 1500, ///< bytes of the global packet stream
      MaxStringLength = 255
   };

   /// Sends one datagram; installed by the socket layer. Returns a net error code (0 no error).
   typedef S32 (*PacketSender)(const NetworkAddress* address, const U8* data, U32 size);

   BitStream(void* buffer, S32 bufferSize, S32 maxWriteSize = -1);
   ~BitStream() override = default;

   using Stream::read;
   using Stream::write;

   /// A new buffer: position 0, limits from the sizes, error and compression point cleared.
   void setBuffer(void* buffer, S32 bufferSize, S32 maxWriteSize = -1);
   U8* getBuffer() const { return mDataPtr; }
   /// The byte holding the current bit.
   U8* getBytePtr() const { return mDataPtr + getPosition(); }

   /// The previous string, for prefix compression; 256 characters, or null for none.
   void setStringBuffer(char buffer[256]) { mStringBuffer = buffer; }
   void clearCompressionPoint() { mCompressionPointSet = false; }

   // Stream operations: byte positions and whole-byte transfers.
   /// False, with the destination zeroed and the stream invalid, when the bytes run past the read limit.
   bool read(U32 size, void* destination) override;
   bool write(U32 size, const void* source) override;
   bool hasCapability(U32) const override { return true; }
   /// Bytes touched: (bit position + 7) / 8.
   U32 getPosition() const override { return U32(mBitNum + 7) >> 3; }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return U32(mBufSize); }
   /// A text that runs past the end, or an invalid stream, gives "".
   void readString(char destination[256]) override;
   void writeString(const char* text, S32 maxLength = MaxStringLength) override;

   S32 getCurPos() const { return mBitNum; }
   void setCurPos(U32 bitPosition) { mBitNum = S32(bitPosition); }
   S32 getReadLimit() const { return mMaxReadBitNum; }
   S32 getWriteLimit() const { return mMaxWriteBitNum; }
   bool isValid() const { return !mError; }
   /// More bits written than the size limit holds; the hard limit may still take the last item.
   bool isFull() const { return mBitNum > (mBufSize << 3); }
   bool getError() const { return mError; }
   void setError() { mError = true; }
   /// Whole bytes between the position and the read limit.
   S32 bytesLeftToRead() const { return (mMaxReadBitNum >> 3) - S32(getPosition()); }

   virtual void putBits(S32 bitCount, const void* source);
   /// Past the read limit: the error flag, the destination's bytes zeroed, the position kept.
   virtual void getBits(S32 bitCount, void* destination);
   virtual bool putFlag(bool flag);
   virtual bool getFlag();

   /// The low bitCount bits of value (at most 32).
   void writeInt(S32 value, S32 bitCount);
   /// bitCount bits (at most 32), masked to their width.
   S32 readInt(S32 bitCount);

   /// A flag for 0, else flags choosing 4, 8, 16, 24 or 31 bits.
   void writeCompressedU32(U32 value);
   U32 readCompressedU32();

   void putUnitFloat(F32 value, S32 bitCount);
   F32 getUnitFloat(S32 bitCount);
   void putSignedUnitFloat(F32 value, S32 bitCount);
   F32 getSignedUnitFloat(S32 bitCount);
   /// Two angles: bitCount + 1 bits for the heading, bitCount for the pitch.
   void putUnitVector(const Point3F& vector, S32 bitCount);
   void getUnitVector(Point3F& vector, S32 bitCount);

   /// A network class id, at the width the class records keep for the group and type.
   void writeClassId(U32 classId, U32 classType, U32 classGroup);
   /// -1 when the value is not a class id of that group and type.
   S32 readClassId(U32 classType, U32 classGroup);

   /// The global stream over the 1500-byte packet buffer, rewound.
   static BitStream* acquirePacketStream(U32 writeSize = 0);
   /// Sends the packet buffer's used bytes to the address; false without a socket layer or on error.
   static bool sendPacketStream(const NetworkAddress* address);
   static void setPacketSender(PacketSender sender);
   static PacketSender getPacketSender();

 protected:
   U8* mDataPtr = nullptr;
   S32 mBitNum = 0;
   S32 mBufSize = 0;
   bool mError = false;
   S32 mMaxReadBitNum = 0;
   S32 mMaxWriteBitNum = 0;
   char* mStringBuffer = nullptr;
   bool mCompressionPointSet = false;
   Point3F mCompressionPoint = Point3F(0, 0, 0);
};

/// A bit stream that owns its buffer and grows it on request.
class ResizeBitStream : public BitStream
{
 public:
   explicit ResizeBitStream(U32 minSpace = 1500, U32 initialSize = 0);
   ~ResizeBitStream() override;

   /// Grows the buffer when fewer than the minimum space bytes are left.
   void ensureRoom();

 protected:
   void reallocate(U32 newSize);

   S32 mMinSpace;
};

/// A bit stream that grows on every write.
class InfiniteBitStream : public ResizeBitStream
{
 public:
   InfiniteBitStream() : ResizeBitStream(1500) {}
   ~InfiniteBitStream() override = default;

   void putBits(S32 bitCount, const void* source) override;
   bool putFlag(bool flag) override;

   /// Back to position 0.
   void rewind();
   /// Shrinks the buffer to the used bytes plus 3000, keeping them.
   void shrinkToFit();
   /// Writes the used bytes to another stream.
   bool copyToStream(Stream& stream);

 private:
   void validate(U32 upcomingBytes);
};

/// The fixed string code shared by both ends of a connection.
namespace HuffmanCoder
{
void encodeText(BitStream& stream, const char* text, S32 maxLength);
/// Decodes into destination (capacity characters plus a terminator). False, with the
/// stream's error set, when the stored length exceeds capacity or the stream is invalid
/// (destination untouched), or when the text runs past the end (destination zeroed).
bool decodeText(BitStream& stream, char* destination, U32 capacity);
/// The code length and code of a byte (for tests and size estimates).
void getCode(U8 symbol, U32& length, U32& code);
} // namespace HuffmanCoder
