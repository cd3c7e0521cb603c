/*
 * Packs values of chosen bit widths into a byte buffer and unpacks them again. Integers, quantised
 * floats, class ids and strings all come down to putBits, getBits, putFlag and getFlag, which
 * share one bit position, the read and write limits and an error flag that stays set until
 * setBuffer. The data carries no types or widths, so a reader must mirror the writer's calls in
 * order. Growing streams enlarge their buffer before these write calls, and strings use a Huffman
 * code built on first use.
 */
#include "core/bitStream.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "console/consoleObject.h"
#include "math/mMathFn.h"
#include "platform/platform.h"

// writeInt passes the address of a U32 and putBits takes its bytes from the first on, so a 12-bit
// value must lie in bytes 0 and 1.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "values are read and written through their bytes");

namespace
{
// Bits below width set; defined for every width from 0 to 32.
inline U32 lowMask(S32 width) { return width >= 32 ? 0xFFFFFFFFu : (width <= 0 ? 0u : (1u << width) - 1u); }

// The largest value of width bits, as a float scale.
inline F64 quantScale(S32 bitCount) { return F64(lowMask(bitCount)); }

// A value scaled to width bits, truncated toward zero; out-of-range input
// saturates instead of wrapping into the neighbouring bits.
inline S32 quantise(F64 scaled, S32 bitCount)
{
   F64 top = quantScale(bitCount);
   // The negated test sends NaN to 0 along with negative values, so the cast below only sees
   // values in range.
   if (!(scaled > 0.0))
      return 0;
   if (scaled >= top)
      return S32(U32(top));
   return S32(U32(scaled));
}

U8 gPacketBuffer[BitStream::PacketSize];
BitStream gPacketStream(gPacketBuffer, BitStream::PacketSize);
BitStream::PacketSender gPacketSender = nullptr;
} // namespace

BitStream::BitStream(void* buffer, S32 bufferSize, S32 maxWriteSize)
{
   setBuffer(buffer, bufferSize, maxWriteSize);
   mStringBuffer = nullptr;
}

// The string buffer is left as it was. A maxWriteSize above bufferSize lets writes run past the
// nominal size, so the storage must really be that large.
void BitStream::setBuffer(void* buffer, S32 bufferSize, S32 maxWriteSize)
{
   if (bufferSize < 0)
      bufferSize = 0;
   mDataPtr = static_cast<U8*>(buffer);
   mBitNum = 0;
   mBufSize = bufferSize;
   mMaxReadBitNum = bufferSize << 3;
   mMaxWriteBitNum = (maxWriteSize < 0 ? bufferSize : maxWriteSize) << 3;
   mError = false;
   mCompressionPointSet = false;
   setStatus(StreamOk);
}

bool BitStream::setPosition(U32 position)
{
   mBitNum = S32(position << 3);
   return true;
}

bool BitStream::read(U32 size, void* destination)
{
   // Past the read limit getBits delivers zeros and marks the stream; the caller hears of it too.
   const bool fits = S64(mBitNum) + (S64(size) << 3) <= mMaxReadBitNum;
   getBits(S32(size << 3), destination);
   return fits;
}

bool BitStream::write(U32 size, const void* source)
{
   putBits(S32(size << 3), source);
   return true;
}

//------------------------------------------------------------------------------
// Bits

void BitStream::putBits(S32 bitCount, const void* source)
{
   if (bitCount <= 0)
      return;
   // An item that does not fit is refused whole: nothing is written and the position stays.
   if (S64(mBitNum) + bitCount > mMaxWriteBitNum)
   {
      mError = true;
      return;
   }
   const U8* from = static_cast<const U8*>(source);
   U32 position = U32(mBitNum);
   for (S32 done = 0; done < bitCount; done += 8)
   {
      U32 bits = U32(getMin(8, bitCount - done));
      U32 value = from[done >> 3] & lowMask(S32(bits));
      U32 byte = position >> 3;
      U32 shift = position & 7;
      // Five bits at bit position 6 give shift 6 and mask 0x7C0: two bits land in this byte, and
      // mask >> 8 = 7 leaves three for the next. Bits outside the mask keep their value, so
      // neighbouring fields survive.
      U32 mask = lowMask(S32(bits)) << shift;
      mDataPtr[byte] = U8((mDataPtr[byte] & ~mask) | (value << shift));
      if (shift + bits > 8)
      {
         U32 high = mask >> 8;
         mDataPtr[byte + 1] = U8((mDataPtr[byte + 1] & ~high) | (value >> (8 - shift)));
      }
      position += bits;
   }
   mBitNum = S32(position);
}

void BitStream::getBits(S32 bitCount, void* destination)
{
   if (bitCount <= 0)
      return;
   U8* to = static_cast<U8*>(destination);
   if (S64(mBitNum) + bitCount > mMaxReadBitNum)
   {
      // Nothing the buffer does not hold is delivered, not even what the destination held before.
      std::memset(to, 0, std::size_t((S64(bitCount) + 7) >> 3));
      mError = true;
      return;
   }
   U32 position = U32(mBitNum);
   for (S32 done = 0; done < bitCount; done += 8)
   {
      U32 bits = U32(getMin(8, bitCount - done));
      U32 byte = position >> 3;
      U32 shift = position & 7;
      U32 value = U32(mDataPtr[byte]) >> shift;
      if (shift + bits > 8)
         value |= U32(mDataPtr[byte + 1]) << (8 - shift);
      // Bits above the count in the last byte read as 0.
      to[done >> 3] = U8(value & lowMask(S32(bits)));
      position += bits;
   }
   mBitNum = S32(position);
}

// Returns the flag it wrote, so a caller can write and branch in one step. At the write limit the
// result is false whatever the flag.
bool BitStream::putFlag(bool flag)
{
   if (mBitNum >= mMaxWriteBitNum)
   {
      mError = true;
      return false;
   }
   U8 bit = U8(1u << (mBitNum & 7));
   if (flag)
      mDataPtr[mBitNum >> 3] |= bit;
   else
      mDataPtr[mBitNum >> 3] &= U8(~bit);
   mBitNum++;
   return flag;
}

bool BitStream::getFlag()
{
   if (mBitNum >= mMaxReadBitNum)
   {
      mError = true;
      return false;
   }
   bool flag = (mDataPtr[mBitNum >> 3] >> (mBitNum & 7)) & 1;
   mBitNum++;
   return flag;
}

void BitStream::writeInt(S32 value, S32 bitCount)
{
   if (bitCount > 32)
   {
      mError = true;
      return;
   }
   U32 word = U32(value);
   putBits(bitCount, &word);
}

// No sign is restored: -1 written in 4 bits reads back as 15. A width of 0 reads nothing and gives
// 0.
S32 BitStream::readInt(S32 bitCount)
{
   if (bitCount > 32)
   {
      mError = true;
      return 0;
   }
   U32 word = 0;
   getBits(bitCount, &word);
   return S32(word & lowMask(bitCount));
}

// Each size test is sent as a flag while it is made. For 300 the flags are 0, 0, 0, 1, followed by
// 16 bits, 20 bits in all. The value must be below 2^31, as the widest branch keeps 31 bits.
void BitStream::writeCompressedU32(U32 value)
{
   if (putFlag(value == 0))
      return;
   if (putFlag(value < 16))
      writeInt(S32(value), 4);
   else if (putFlag(value < 256))
      writeInt(S32(value), 8);
   else if (putFlag(value < 65536))
      writeInt(S32(value), 16);
   else if (putFlag(value < (1u << 24)))
      writeInt(S32(value), 24);
   else
      writeInt(S32(value), 31);
}

// Tests and widths must match writeCompressedU32. If the data runs out, flags read as false and
// readInt gives 0, so the result is 0 with the error set.
U32 BitStream::readCompressedU32()
{
   if (getFlag())
      return 0;
   if (getFlag())
      return U32(readInt(4));
   if (getFlag())
      return U32(readInt(8));
   if (getFlag())
      return U32(readInt(16));
   if (getFlag())
      return U32(readInt(24));
   return U32(readInt(31));
}

//------------------------------------------------------------------------------
// Quantised values

void BitStream::putUnitFloat(F32 value, S32 bitCount)
{
   // Truncation rounds down: 0.5 in 3 bits scales to 3.5, is stored as 3 and reads back as 3/7,
   // about 0.43. The ends 0 and 1 come back exactly.
   writeInt(quantise(F64(value) * quantScale(bitCount), bitCount), bitCount);
}

F32 BitStream::getUnitFloat(S32 bitCount) { return F32(F64(U32(readInt(bitCount))) / quantScale(bitCount)); }

void BitStream::putSignedUnitFloat(F32 value, S32 bitCount)
{
   // The range -1 to 1 is first moved onto 0 to 1. In 8 bits, 0.0 scales to 127.5, is stored as
   // 127 and reads back as about -0.004.
   writeInt(quantise((F64(value) + 1.0) * 0.5 * quantScale(bitCount), bitCount), bitCount);
}

F32 BitStream::getSignedUnitFloat(S32 bitCount)
{
   return F32(F64(U32(readInt(bitCount))) * 2.0 / quantScale(bitCount) - 1.0);
}

void BitStream::putUnitVector(const Point3F& vector, S32 bitCount)
{
   // Only the direction is kept, so reading gives a vector of length 1. The range of phi is twice
   // that of theta, and its extra bit gives both about the same step. That bit also limits
   // bitCount to 31.
   F32 phi = std::atan2(vector.x, vector.y);
   F32 theta = std::atan2(vector.z, std::sqrt(vector.x * vector.x + vector.y * vector.y));
   putSignedUnitFloat(phi / M_PI_F, bitCount + 1);
   putSignedUnitFloat(theta / (M_PI_F / 2.0f), bitCount);
}

void BitStream::getUnitVector(Point3F& vector, S32 bitCount)
{
   F32 phi = getSignedUnitFloat(bitCount + 1) * M_PI_F;
   F32 theta = getSignedUnitFloat(bitCount) * (M_PI_F / 2.0f);
   vector.x = std::sin(phi) * std::cos(theta);
   vector.y = std::cos(phi) * std::cos(theta);
   vector.z = std::sin(theta);
}

//------------------------------------------------------------------------------
// Class ids

void BitStream::writeClassId(U32 classId, U32 classType, U32 classGroup)
{
   if (classType >= AbstractClassRep::NetClassTypesCount || classGroup >= AbstractClassRep::NetClassGroupsCount)
   {
      mError = true;
      return;
   }
   writeInt(S32(classId), S32(AbstractClassRep::getClassBitSize(classGroup, classType)));
}

S32 BitStream::readClassId(U32 classType, U32 classGroup)
{
   if (classType >= AbstractClassRep::NetClassTypesCount || classGroup >= AbstractClassRep::NetClassGroupsCount)
   {
      mError = true;
      return -1;
   }
   S32 id = readInt(S32(AbstractClassRep::getClassBitSize(classGroup, classType)));
   // The width may hold more values than there are classes: with 3 bits for 5 classes, 5 to 7
   // would be turned into -1.
   if (U32(id) >= AbstractClassRep::getClassCount(classGroup, classType))
      return -1;
   return id;
}

//------------------------------------------------------------------------------
// Strings

void BitStream::writeString(const char* text, S32 maxLength)
{
   if (!text)
      text = "";
   maxLength = getMax(0, getMin(maxLength, S32(MaxStringLength)));
   // A prefix flag is sent only when a string buffer is set, so both ends must have one or
   // neither, and both must hold the same previous text.
   if (mStringBuffer)
   {
      S32 shared = 0;
      while (shared < maxLength && text[shared] && text[shared] == mStringBuffer[shared])
         shared++;
      platformStrncpy(mStringBuffer, text, U32(maxLength));
      mStringBuffer[maxLength] = 0;
      // A prefix costs 8 bits for its length, so it is used from three shared characters on. After
      // "player1", "player2" goes out as a set flag, the number 6 and the text "2".
      if (putFlag(shared > 2))
      {
         writeInt(shared, 8);
         HuffmanCoder::encodeText(*this, text + shared, maxLength - shared);
         return;
      }
   }
   HuffmanCoder::encodeText(*this, text, maxLength);
}

void BitStream::readString(char destination[256])
{
   if (mStringBuffer && getFlag())
   {
      // Eight bits give at most 255, so the capacity left for the rest never drops below 0.
      U32 offset = U32(readInt(8));
      // A prefix and a rest that together pass the buffer's 255 characters are refused.
      if (!isValid() || !HuffmanCoder::decodeText(*this, mStringBuffer + offset, MaxStringLength - offset))
      {
         destination[0] = 0;
         return;
      }
      // The prefix was still in mStringBuffer and the rest was decoded right behind it, so the
      // buffer now holds the whole text, ready for the next call too.
      std::memcpy(destination, mStringBuffer, 256);
      destination[MaxStringLength] = 0;
      return;
   }
   if (!HuffmanCoder::decodeText(*this, destination, MaxStringLength))
   {
      destination[0] = 0;
      return;
   }
   if (mStringBuffer)
      platformStrcpy(mStringBuffer, destination);
}

//------------------------------------------------------------------------------
// Packet stream

BitStream* BitStream::acquirePacketStream(U32 writeSize)
{
   // The read limit never passes the packet buffer.
   U32 size = writeSize == 0 || writeSize > PacketSize ? U32(PacketSize) : writeSize;
   // size sets the read limit and the mark isFull compares with, while writes may go on to 1500
   // bytes. All callers share this stream, so a packet must be sent before the next acquire.
   gPacketStream.setBuffer(gPacketBuffer, S32(size), PacketSize);
   gPacketStream.setPosition(0);
   return &gPacketStream;
}

bool BitStream::sendPacketStream(const NetworkAddress* address)
{
   if (!gPacketSender || !address)
      return false;
   return gPacketSender(address, gPacketBuffer, gPacketStream.getPosition()) == 0;
}

void BitStream::setPacketSender(PacketSender sender) { gPacketSender = sender; }

BitStream::PacketSender BitStream::getPacketSender() { return gPacketSender; }

//------------------------------------------------------------------------------
// Growing streams

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize) : BitStream(nullptr, 0), mMinSpace(S32(minSpace))
{
   U32 size = initialSize ? initialSize : minSpace * 2;
   void* buffer = platformMalloc(size ? size : 1);
   std::memset(buffer, 0, size ? size : 1);
   setBuffer(buffer, S32(size), S32(size));
}

ResizeBitStream::~ResizeBitStream() { platformFree(mDataPtr); }

// The bit position and the bytes that fit the new size are kept. The block may move, so pointers
// from getBuffer or getBytePtr must be fetched again.
void ResizeBitStream::reallocate(U32 newSize)
{
   U32 oldSize = U32(mBufSize);
   mDataPtr = static_cast<U8*>(platformRealloc(mDataPtr, newSize ? newSize : 1));
   // Fresh bytes start clear, so that what is copied out never depends on old memory.
   if (newSize > oldSize)
      std::memset(mDataPtr + oldSize, 0, newSize - oldSize);
   mBufSize = S32(newSize);
   mMaxReadBitNum = S32(newSize << 3);
   mMaxWriteBitNum = S32(newSize << 3);
}

// The inherited writes do not grow this buffer, so call this before them. With a minimum of 1500,
// position 2000 in a 3000-byte buffer is short of 3500, and the buffer grows to 5000.
void ResizeBitStream::ensureRoom()
{
   if (U32(mBufSize) < getPosition() + U32(mMinSpace))
      reallocate(getPosition() + U32(mMinSpace) * 2);
}

void InfiniteBitStream::validate(U32 upcomingBytes)
{
   if (U32(mBufSize) < getPosition() + 1500 + upcomingBytes)
      reallocate(getPosition() + 1500 + upcomingBytes);
}

// Room is made before the base class checks its limit, which would otherwise refuse the item.
// Integers and whole-byte writes grow the buffer too, since they go through this virtual method.
void InfiniteBitStream::putBits(S32 bitCount, const void* source)
{
   if (bitCount > 0)
      validate(U32(bitCount) / 8 + 1);
   BitStream::putBits(bitCount, source);
}

bool InfiniteBitStream::putFlag(bool flag)
{
   validate(1);
   return BitStream::putFlag(flag);
}

void InfiniteBitStream::rewind()
{
   // The bytes written last time are cleared so that padding bits of the next
   // record do not carry the previous record's bits.
   std::memset(mDataPtr, 0, getMin(getPosition(), U32(mBufSize)));
   setPosition(0);
}

// The size counts from the current position: at position 100 the buffer becomes 3100 bytes, even
// if it was smaller before.
void InfiniteBitStream::shrinkToFit() { reallocate(getPosition() + 3000); }

bool InfiniteBitStream::copyToStream(Stream& stream) { return stream.write(getPosition(), mDataPtr); }

//------------------------------------------------------------------------------
// The fixed Huffman code

namespace
{
// Symbol frequencies by byte value: a wire format, both ends derive the same code.
const U32 csm_charFreqs[256] = {
    0,    0,    0,    0,    0,    0,    0,   0,   0,   0,    329, 21,  0,    0,   0,    0,    //
    0,    0,    0,    0,    0,    0,    0,   0,   0,   0,    0,   0,   0,    0,   0,    0,    //
    2809, 68,   0,    27,   0,    58,   3,   62,  4,   7,    0,   0,   15,   65,  554,  3,    //
    394,  404,  189,  117,  30,   51,   27,  15,  34,  32,   80,  1,   142,  3,   142,  39,   //
    0,    144,  125,  44,   122,  275,  70,  135, 61,  127,  8,   12,  113,  246, 122,  36,   //
    185,  1,    149,  309,  335,  12,   11,  14,  54,  151,  0,   0,   2,    0,   0,    211,  //
    0,    2090, 344,  736,  993,  2872, 701, 605, 646, 1552, 328, 305, 1240, 735, 1533, 1713, //
    562,  3,    1775, 1149, 1469, 979,  407, 553, 59,  279,  31,  0,   0,    0,   68,   0,    //
};

struct HuffLeaf
{
   U32 count;
   U8 numBits;
   U8 symbol;
   U32 code;
};

struct HuffNode
{
   U32 count;
   S16 index0;
   S16 index1;
};

struct HuffTables
{
   HuffLeaf leaves[256];
   std::vector<HuffNode> nodes;
};

// An entry of the work list: a node (0 or more) or leaf -(i + 1).
U32 countOf(const HuffTables& tables, S16 index)
{
   return index >= 0 ? tables.nodes[U32(index)].count : tables.leaves[-(index + 1)].count;
}

// Each level sets one bit, the root's being bit 0, because putBits sends the lowest bit first and
// decodeText walks down from the root. The path index1, index0, index1 gives code 5 with length 3.
void assignCodes(HuffTables& tables, S16 index, U32 code, U32 depth)
{
   if (index < 0)
   {
      HuffLeaf& leaf = tables.leaves[-(index + 1)];
      leaf.code = code;
      leaf.numBits = U8(depth);
      return;
   }
   // Copies: the node array is not touched while walking, but keep it simple.
   HuffNode node = tables.nodes[U32(index)];
   assignCodes(tables, node.index0, code, depth + 1);
   assignCodes(tables, node.index1, code | (1u << depth), depth + 1);
}

const HuffTables& huffTables()
{
   static HuffTables tables;
   static bool built = false;
   if (built)
      return tables;
   built = true;

   // Without the added 1, two zero counts would merge into a node of count 0 at the front of the
   // list, which would be picked again at once. The resulting chain would be too deep for a 32-bit
   // code.
   for (U32 i = 0; i < 256; i++)
      tables.leaves[i] = {csm_charFreqs[i] + 1, 0, U8(i), 0};
   tables.nodes.reserve(256);
   // Decoding starts at node 0, but the root is known only after the last merge, so its slot is
   // held here and filled at the end. The 255 merges and this slot use exactly the 256 reserved
   // nodes.
   tables.nodes.push_back({0, 0, 0}); // the root's slot

   std::vector<S16> work(256);
   for (S16 i = 0; i < 256; i++)
      work[U32(i)] = S16(-(i + 1));

   while (work.size() > 1)
   {
      U32 min1 = 0xFFFFFFFEu, min2 = 0xFFFFFFFFu;
      S32 index1 = -1, index2 = -1;
      for (U32 i = 0; i < work.size(); i++)
      {
         U32 count = countOf(tables, work[i]);
         // The strict comparison gives ties to the earlier entry. Ties and list order shape the
         // codes, so a change to either would break the match with the other end.
         if (count < min1)
         {
            min2 = min1;
            index2 = index1;
            min1 = count;
            index1 = S32(i);
         }
         else if (count < min2)
         {
            min2 = count;
            index2 = S32(i);
         }
      }
      HuffNode node = {countOf(tables, work[U32(index1)]) + countOf(tables, work[U32(index2)]), work[U32(index1)],
                       work[U32(index2)]};
      tables.nodes.push_back(node);
      S16 newIndex = S16(tables.nodes.size() - 1);

      U32 lower = U32(getMin(index1, index2));
      U32 upper = U32(getMax(index1, index2));
      work[lower] = newIndex;
      if (upper != work.size() - 1)
         work[upper] = work.back();
      work.pop_back();
   }
   tables.nodes[0] = tables.nodes.back();
   assignCodes(tables, 0, 0, 0);
   return tables;
}
} // namespace

void HuffmanCoder::getCode(U8 symbol, U32& length, U32& code)
{
   const HuffLeaf& leaf = huffTables().leaves[symbol];
   length = leaf.numBits;
   code = leaf.code;
}

void HuffmanCoder::encodeText(BitStream& stream, const char* text, S32 maxLength)
{
   const HuffTables& tables = huffTables();
   if (!text)
   {
      stream.putFlag(false);
      stream.writeInt(0, 8);
      return;
   }
   maxLength = getMax(0, getMin(maxLength, S32(BitStream::MaxStringLength)));
   U32 length = 0;
   while (length < U32(maxLength) && text[length])
      length++;
   U32 codedBits = 0;
   for (U32 i = 0; i < length; i++)
      codedBits += tables.leaves[U8(text[i])].numBits;

   // The code is used only when it saves bits. An empty text compares 0 with 0 and takes the raw
   // branch.
   if (codedBits < length * 8)
   {
      stream.putFlag(true);
      stream.writeInt(S32(length), 8);
      for (U32 i = 0; i < length; i++)
      {
         const HuffLeaf& leaf = tables.leaves[U8(text[i])];
         stream.putBits(leaf.numBits, &leaf.code);
      }
   }
   else
   {
      stream.putFlag(false);
      stream.writeInt(S32(length), 8);
      stream.write(length, text);
   }
}

bool HuffmanCoder::decodeText(BitStream& stream, char* destination, U32 capacity)
{
   const HuffTables& tables = huffTables();
   bool coded = stream.getFlag();
   U32 length = U32(stream.readInt(8));
   // The length comes from the stream and can reach 255, while a prefix may have left less room,
   // so it is checked before anything is stored.
   if (length > capacity || !stream.isValid())
   {
      stream.setError();
      return false;
   }
   if (coded)
   {
      for (U32 i = 0; i < length; i++)
      {
         S16 index = 0;
         // The walk ends even when the data runs out: getFlag then gives false, and following
         // index0 leads to a leaf.
         while (index >= 0)
         {
            const HuffNode& node = tables.nodes[U32(index)];
            index = stream.getFlag() ? node.index1 : node.index0;
         }
         destination[i] = char(tables.leaves[-(index + 1)].symbol);
      }
   }
   else
   {
      stream.read(length, destination);
   }
   destination[length] = 0;
   // Bits past the end read as zeros, which decode to characters the text never held: none are kept.
   if (!stream.isValid())
   {
      std::memset(destination, 0, length + 1);
      return false;
   }
   return true;
}
