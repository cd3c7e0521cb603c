/*
 * Tests a stream that packs values bit by bit, from single flags to coded strings, class ids and
 * growing buffers. Most tests write into a local buffer, then rewind or open a second stream over
 * the same bytes and read with the same widths in the same order, since a mismatch would shift
 * whatever follows. A reader given fewer bytes than were written shows what happens at the end of
 * the data: the read fails and the stream turns invalid. getCurPos and the limits count bits,
 * while getPosition and the stream sizes count bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "core/memStream.h"

namespace
{
TEST(BitStreamTest, BitsGoLeastSignificantFirst)
{
   U8 buffer[8] = {};
   BitStream stream(buffer, sizeof(buffer));
   stream.putFlag(true);
   stream.putFlag(false);
   stream.putFlag(true);
   // The flags 1, 0, 1 land in bits 0, 1 and 2, which makes 1 + 4 = 5.
   EXPECT_EQ(buffer[0], 5);
   // Three bits count as one started byte, because getPosition rounds up.
   EXPECT_EQ(stream.getPosition(), 1u);

   // writeInt keeps the low bits: 13 in 3 bits reads back as 5.
   stream.setPosition(0);
   // 13 is 1101 in binary; its low three bits are 101, which is 5.
   stream.writeInt(13, 3);
   stream.setPosition(0);
   EXPECT_EQ(stream.readInt(3), 5);

   // Every width at an unaligned position, the full 32 bits included.
   for (S32 width = 1; width <= 32; width++)
   {
      SCOPED_TRACE(width);
      // The buffer starts with a mixed pattern, so a write that only sets bits and does not clear
      // them would read back wrong.
      std::memset(buffer, 0xA5, sizeof(buffer));
      BitStream s(buffer, sizeof(buffer));
      // Three leading bits push the value off the byte boundary, and the flag behind it shows
      // whether exactly width bits were used.
      s.writeInt(0, 3);
      S32 value = S32(0xDEADBEEFu);
      s.writeInt(value, width);
      s.putFlag(true);
      s.setPosition(0);
      EXPECT_EQ(s.readInt(3), 0);
      // Shifting a 32-bit value by 32 is undefined, so the full mask is written out.
      U32 mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
      EXPECT_EQ(U32(s.readInt(width)), U32(value) & mask);
      EXPECT_TRUE(s.getFlag());
      EXPECT_TRUE(s.isValid());
   }
}

TEST(BitStreamTest, LimitsSetTheErrorAndTouchNothing)
{
   U8 buffer[2] = {0x00, 0x00};
   // The last argument limits writing to one byte although the buffer has two, so the ninth bit is
   // refused while memory is still there.
   BitStream stream(buffer, 2, 1);
   stream.writeInt(0xFF, 8);
   EXPECT_TRUE(stream.isValid());
   // Past the write limit: false, error, buffer as it was.
   EXPECT_FALSE(stream.putFlag(true));
   EXPECT_FALSE(stream.isValid());
   EXPECT_EQ(buffer[1], 0);
   // The stream is already invalid at this point, and a further write still leaves the second byte
   // alone.
   stream.writeInt(0xFF, 4);
   EXPECT_EQ(buffer[1], 0);

   BitStream reader(buffer, 1);
   EXPECT_EQ(reader.readInt(8), 0xFF);
   EXPECT_FALSE(reader.getFlag());
   EXPECT_FALSE(reader.isValid());
   // A read that passes the limit leaves the position.
   BitStream partial(buffer, 1);
   // Four of the eight bits are used up. The next read wants eight and only four remain, so it
   // fails as a whole instead of taking those four.
   partial.readInt(4);
   partial.readInt(8);
   EXPECT_EQ(partial.getCurPos(), 4);
   // Widths above 32 are refused.
   BitStream wide(buffer, 2);
   EXPECT_EQ(wide.readInt(33), 0);
   EXPECT_FALSE(wide.isValid());
}

TEST(BitStreamTest, CompressedU32Costs)
{
   struct Case
   {
      U32 value;
      S32 bits;
   };
   // The values sit on both sides of each cost step: 15 still takes 6 bits and 16 already 11, 255
   // takes 11 and 256 takes 20. Up to 24 bits the costs fit a prefix of 2, 3, 4 or 5 bits before
   // 4, 8, 16 or 24 bits of value.
   const Case cases[] = {{0, 1},         {1, 6},           {15, 6},     {16, 11},    {255, 11},
                         {256, 20},      {65535, 20},      {65536, 29}, {70000, 29}, {(1u << 24) - 1, 29},
                         {1u << 24, 36}, {0x7FFFFFFFu, 36}};
   for (const Case& c : cases)
   {
      U8 buffer[8] = {};
      BitStream stream(buffer, sizeof(buffer));
      stream.writeCompressedU32(c.value);
      EXPECT_EQ(stream.getCurPos(), c.bits) << c.value;
      stream.setPosition(0);
      EXPECT_EQ(stream.readCompressedU32(), c.value);
   }
}

TEST(BitStreamTest, QuantisedValues)
{
   for (S32 bits : {1, 4, 8, 16, 31, 32})
   {
      SCOPED_TRACE(bits);
      // n is the largest integer that fits the width. The 32-bit case is written out because the
      // shift would be undefined, and F64 holds it exactly where a float could not.
      F64 n = bits == 32 ? 4294967295.0 : F64((1u << bits) - 1);
      U8 buffer[64] = {};
      BitStream stream(buffer, sizeof(buffer));
      // Signed values map -1..1 onto 0..n and unsigned ones 0..1 onto the same range, so -1 is
      // stored as 0 and 1 as n in both forms.
      stream.putSignedUnitFloat(1.0f, bits);
      stream.putSignedUnitFloat(-1.0f, bits);
      stream.putUnitFloat(1.0f, bits);
      stream.putUnitFloat(0.0f, bits);
      stream.putUnitFloat(0.3f, bits);
      // Out of range saturates rather than wrapping into other bits.
      stream.putUnitFloat(7.0f, bits);
      stream.putUnitFloat(-2.0f, bits);
      stream.setPosition(0);
      EXPECT_EQ(U32(stream.readInt(bits)), U32(n));
      EXPECT_EQ(stream.readInt(bits), 0);
      EXPECT_EQ(U32(stream.readInt(bits)), U32(n));
      EXPECT_EQ(stream.readInt(bits), 0);
      // The product is truncated, not rounded: with 4 bits n is 15, 0.3 * 15 is 4.5, and 4 is
      // stored.
      EXPECT_EQ(U32(stream.readInt(bits)), U32(F64(0.3f) * n));
      EXPECT_EQ(U32(stream.readInt(bits)), U32(n));
      EXPECT_EQ(stream.readInt(bits), 0);

      stream.setPosition(0);
      EXPECT_FLOAT_EQ(stream.getSignedUnitFloat(bits), 1.0f);
      EXPECT_FLOAT_EQ(stream.getSignedUnitFloat(bits), -1.0f);
      EXPECT_FLOAT_EQ(stream.getUnitFloat(bits), 1.0f);
      EXPECT_FLOAT_EQ(stream.getUnitFloat(bits), 0.0f);
      // Truncation loses less than one step of 1/n. The extra 1e-6 covers float rounding, which
      // outweighs the step at 31 and 32 bits.
      EXPECT_NEAR(stream.getUnitFloat(bits), 0.3f, 1.0 / n + 1e-6);
   }

   U8 buffer[16] = {};
   BitStream stream(buffer, sizeof(buffer));
   // The inputs must have length 1; the third does, as 0.36 + 0.2304 + 0.4096 = 1.
   const Point3F directions[] = {Point3F(0, 1, 0), Point3F(1, 0, 0), Point3F(0.6f, -0.48f, 0.64f)};
   for (const Point3F& v : directions)
      stream.putUnitVector(v, 10);
   // Each vector costs 21 bits here, one more than twice the 10 that was asked for.
   EXPECT_EQ(stream.getCurPos(), 3 * 21);
   stream.setPosition(0);
   for (const Point3F& v : directions)
   {
      Point3F back;
      stream.getUnitVector(back, 10);
      EXPECT_NEAR(back.x, v.x, 0.01f);
      EXPECT_NEAR(back.y, v.y, 0.01f);
      EXPECT_NEAR(back.z, v.z, 0.01f);
   }
}

TEST(BitStreamTest, HuffmanCodeOfTheFrequencyTable)
{
   U32 shortest = 99, longest = 0;
   F64 kraft = 0;
   for (U32 symbol = 0; symbol < 256; symbol++)
   {
      U32 length, code;
      HuffmanCoder::getCode(U8(symbol), length, code);
      shortest = getMin(shortest, length);
      longest = getMax(longest, length);
      // Each code of length L takes up 2^-L of the possible bit patterns. A sum of exactly 1 means
      // that no pattern is left over, and powers of two add up in F64 without rounding.
      kraft += std::ldexp(1.0, -S32(length));
   }
   // A complete prefix code of lengths 4 to 15.
   EXPECT_EQ(shortest, 4u);
   EXPECT_EQ(longest, 15u);
   EXPECT_DOUBLE_EQ(kraft, 1.0);
   for (U8 symbol : {U8(' '), U8('a'), U8('e')})
   {
      U32 length, code;
      HuffmanCoder::getCode(symbol, length, code);
      EXPECT_EQ(length, 4u) << symbol;
   }
   // These symbols cost 15 bits, nearly twice a raw byte, so a text made of them is shorter when
   // sent uncoded.
   for (U8 symbol : {U8(0), U8(1), U8(200), U8(255), U8('$')})
   {
      U32 length, code;
      HuffmanCoder::getCode(symbol, length, code);
      EXPECT_EQ(length, 15u) << int(symbol);
   }
}

// Writes texts and reads them back, returning the bits each took.
std::vector<S32> roundTrip(const std::vector<const char*>& texts, bool prefix, std::vector<std::string>& out)
{
   std::vector<U8> buffer(4096, 0);
   BitStream writer(buffer.data(), S32(buffer.size()));
   char writeBuffer[256] = {};
   if (prefix)
      writer.setStringBuffer(writeBuffer);
   std::vector<S32> sizes;
   for (const char* text : texts)
   {
      // Sizes are differences of bit positions, so a text may begin in the middle of a byte.
      S32 before = writer.getCurPos();
      writer.writeString(text);
      sizes.push_back(writer.getCurPos() - before);
   }
   BitStream reader(buffer.data(), S32(buffer.size()));
   char readBuffer[256] = {};
   if (prefix)
      reader.setStringBuffer(readBuffer);
   out.clear();
   for (std::size_t i = 0; i < texts.size(); i++)
   {
      // The length is sent in 8 bits, so 255 characters and the terminator fit.
      char text[256];
      reader.readString(text);
      out.push_back(text);
   }
   return sizes;
}

TEST(BitStreamTest, HuffmanStrings)
{
   // The expected size is added up from the code table itself, so the check below does not depend
   // on particular code lengths.
   U32 codedBits = 0;
   for (const char* p = "hello world"; *p; ++p)
   {
      U32 length, code;
      HuffmanCoder::getCode(U8(*p), length, code);
      codedBits += length;
   }
   // 0xC8 is 200, one of the 15-bit symbols: 20 of them would take 300 bits coded but take 160
   // raw.
   std::string rare(20, char(0xC8));
   std::string longText(300, 'e');
   std::vector<std::string> back;
   std::vector<S32> sizes = roundTrip({"hello world", "", nullptr, rare.c_str(), longText.c_str()}, false, back);
   EXPECT_EQ(sizes[0], S32(1 + 8 + codedBits));
   // An empty text is sent raw, as a null text is.
   EXPECT_EQ(sizes[1], 9);
   EXPECT_EQ(sizes[2], 9);
   // Rare bytes go raw: flag, length, the bytes.
   EXPECT_EQ(sizes[3], 9 + 20 * 8);
   EXPECT_EQ(back[0], "hello world");
   EXPECT_EQ(back[1], "");
   EXPECT_EQ(back[2], "");
   EXPECT_EQ(back[3], rare);
   // The 300 characters were cut to 255, the largest length that 8 bits can hold.
   EXPECT_EQ(back[4], std::string(255, 'e'));

   // With a string buffer: "abcxyz" after "abcdef" shares 3 characters, "abq" only 2.
   sizes = roundTrip({"abcdef", "abcxyz", "abq", "abqrst"}, true, back);
   std::vector<std::string> plain;
   std::vector<S32> plainSizes = roundTrip({"xyz", "abq", "rst"}, false, plain);
   // A shared prefix costs a flag and 8 bits for its length, then only the rest is sent, here
   // "xyz". Without one, just the flag is added and the whole text follows, as for "abq".
   EXPECT_EQ(sizes[1], 1 + 8 + plainSizes[0]);
   EXPECT_EQ(sizes[2], 1 + plainSizes[1]);
   EXPECT_EQ(sizes[3], 1 + 8 + plainSizes[2]);
   EXPECT_EQ(back, (std::vector<std::string>{"abcdef", "abcxyz", "abq", "abqrst"}));
}

// The stream is put together by hand, field by field, because writeString would not produce a
// prefix and rest that together exceed the 255 characters a text can have.
TEST(BitStreamTest, PrefixPastTheBufferIsRejected)
{
   U8 buffer[64] = {};
   BitStream writer(buffer, sizeof(buffer));
   writer.putFlag(true);    // prefix
   writer.writeInt(250, 8); // offset
   writer.putFlag(false);   // raw
   writer.writeInt(10, 8);  // 250 + 10 passes 255
   writer.write(10, "0123456789");

   char stringBuffer[256];
   std::memset(stringBuffer, 'q', sizeof(stringBuffer));
   stringBuffer[255] = 0;
   BitStream reader(buffer, sizeof(buffer));
   reader.setStringBuffer(stringBuffer);
   // The old content shows that a rejected read empties the destination and does not leave it as
   // it was.
   char text[256] = "unchanged";
   reader.readString(text);
   EXPECT_STREQ(text, "");
   EXPECT_FALSE(reader.isValid());
   // The rest would have been stored from offset 250 on, so an intact byte there shows that the
   // rejection came before the copy.
   EXPECT_EQ(stringBuffer[250], 'q');
}

// A read that runs past what the buffer holds delivers nothing from memory: the
// destination comes back zeroed (a text empty), the read reports it and the
// stream is invalid. Each case writes a whole item and keeps a few of its bytes.
TEST(BitStreamTest, ReadsPastTheEndDeliverNothing)
{
   std::string rare(20, char(0xC8));
   struct Case
   {
      const char* name;
      std::function<void(BitStream&)> write;
      U32 keep; ///< bytes of what was written that the reader gets
      std::function<std::string(BitStream&)> read;
   };
   // Returns a reader for count bytes. The inner lambda copies count, since the parameter is gone
   // by the time the reader runs.
   auto bytes = [](U32 count)
   {
      return [count](BitStream& s) -> std::string
      {
         // The filler is not zero, so bytes that the failed read left alone would show up in the
         // comparison.
         std::vector<U8> out(count, 0x5A);
         const bool ok = s.read(count, out.data());
         // The size is given so that zero bytes stay in the string. A read that wrongly succeeds
         // returns words instead, which cannot equal a run of zeros.
         return ok ? "reported success" : std::string(reinterpret_cast<char*>(out.data()), out.size());
      };
   };
   auto text = [](BitStream& s) -> std::string
   {
      char out[256];
      std::memset(out, 0x5A, sizeof(out));
      out[255] = 0;
      s.readString(out);
      return out;
   };
   const std::vector<Case> cases = {
       {"bytes", [](BitStream& s) { s.write(10, "0123456789"); }, 4, bytes(10)},
       {"bytes after a partial byte",
        [](BitStream& s)
        {
           // Three bits come first, so the six bytes straddle byte boundaries and go through the
           // unaligned path on both sides.
           s.writeInt(5, 3);
           s.write(6, "abcdef");
        },
        3,
        [&](BitStream& s)
        {
           s.readInt(3);
           return bytes(6)(s);
        }},
       {"a U32", [](BitStream& s) { s.write(U32(0x01020304)); }, 3,
        [](BitStream& s) -> std::string
        {
           U32 value = 0xA5A5A5A5u;
           return s.read(&value) ? "reported success" : std::string(reinterpret_cast<char*>(&value), 4);
        }},
       {"bits", [](BitStream& s) { s.writeInt(0x7FFF, 15); }, 1,
        [](BitStream& s) -> std::string
        {
           U8 out[2] = {0x5A, 0x5A};
           s.getBits(15, out);
           return std::string(reinterpret_cast<char*>(out), 2);
        }},
       {"coded text", [](BitStream& s) { s.writeString("hello world, hello again"); }, 5, text},
       {"raw text", [&](BitStream& s) { s.writeString(rare.c_str()); }, 6, text},
       {"text length", [](BitStream& s) { s.writeString("hello"); }, 1, text},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      U8 buffer[64] = {};
      BitStream writer(buffer, sizeof(buffer));
      c.write(writer);
      // Guards the case itself: if everything written fitted into keep, the read would rightly
      // succeed and test nothing.
      ASSERT_GT(writer.getPosition(), c.keep);
      BitStream reader(buffer, S32(c.keep));
      const std::string got = c.read(reader);
      // The expected string has as many zero bytes as came back. For the text cases it is empty,
      // because the reader there stops at the terminator.
      EXPECT_EQ(got, std::string(got.size(), '\0'));
      EXPECT_FALSE(reader.isValid());
   }

   // With a string buffer: the shared prefix is not handed out with a rest that ran past the end.
   U8 buffer[64] = {};
   char writeBuffer[256] = {};
   BitStream writer(buffer, sizeof(buffer));
   writer.setStringBuffer(writeBuffer);
   writer.writeString("prefix shared");
   const U32 first = writer.getPosition();
   writer.writeString("prefix shared, and a long rest");
   char readBuffer[256] = {};
   // The reader gets the first text whole and only the beginning of the second.
   BitStream reader(buffer, S32(first + 2));
   reader.setStringBuffer(readBuffer);
   char out[256];
   reader.readString(out);
   // This read has to succeed first, because it fills readBuffer with the prefix that the second
   // text refers to.
   EXPECT_STREQ(out, "prefix shared");
   reader.readString(out);
   EXPECT_STREQ(out, "");
   EXPECT_FALSE(reader.isValid());
}

TEST(BitStreamTest, ClassIds)
{
   for (U32 group = 0; group < AbstractClassRep::NetClassGroupsCount; group++)
      for (U32 type = 0; type < AbstractClassRep::NetClassTypesCount; type++)
      {
         U32 count = AbstractClassRep::getClassCount(group, type);
         U32 bits = AbstractClassRep::getClassBitSize(group, type);
         U8 buffer[16] = {};
         BitStream stream(buffer, sizeof(buffer));
         // count - 1 is the highest valid id, so it tests the upper edge of the range.
         if (count > 0)
            stream.writeClassId(count - 1, type, group);
         // The count itself can be written only if the bit width leaves room for it: 5 classes in
         // 3 bits do, 4 classes in 2 bits do not. The read below repeats both conditions, so that
         // it takes out exactly what was put in.
         if (bits < 32 && count < (1u << bits))
            stream.writeClassId(count, type, group);
         stream.setPosition(0);
         if (count > 0)
         {
            EXPECT_EQ(stream.readClassId(type, group), S32(count - 1));
         }
         // A value equal to the class count is no class.
         if (bits < 32 && count < (1u << bits))
         {
            EXPECT_EQ(stream.readClassId(type, group), -1);
         }
      }
   U8 buffer[4] = {};
   BitStream stream(buffer, sizeof(buffer));
   // A type outside the known range gives -1 and also marks the stream invalid.
   EXPECT_EQ(stream.readClassId(7, 0), -1);
   EXPECT_FALSE(stream.isValid());
}

TEST(BitStreamTest, PacketStreamBoundaries)
{
   BitStream* packet = BitStream::acquirePacketStream();
   EXPECT_EQ(packet->getWriteLimit(), 1500 * 8);
   EXPECT_EQ(packet->getReadLimit(), 1500 * 8);
   std::vector<U8> bytes(1500, 0x5A);
   // Exactly 1500 bytes fit; the single flag after them is the first bit too many.
   packet->write(1500, bytes.data());
   EXPECT_TRUE(packet->isValid());
   EXPECT_FALSE(packet->putFlag(true));
   EXPECT_FALSE(packet->isValid());

   // A fresh acquisition clears the error and rewinds; the read limit never passes the buffer.
   packet = BitStream::acquirePacketStream(100);
   EXPECT_TRUE(packet->isValid());
   EXPECT_EQ(packet->getCurPos(), 0);
   // The argument is a number of bytes, so 100 gives a read limit of 800 bits. The write limit
   // keeps the full packet size.
   EXPECT_EQ(packet->getReadLimit(), 800);
   EXPECT_EQ(packet->getWriteLimit(), 1500 * 8);
   packet = BitStream::acquirePacketStream(5000);
   EXPECT_EQ(packet->getReadLimit(), 1500 * 8);
   // Without a socket layer nothing is sent.
   EXPECT_FALSE(BitStream::sendPacketStream(nullptr));
}

TEST(BitStreamTest, GrowingStreams)
{
   InfiniteBitStream stream;
   EXPECT_EQ(stream.getStreamSize(), 3000u);
   std::string text;
   // The text comes to 18890 bytes, far beyond the 3000 the stream starts with, so a single write
   // has to enlarge the buffer.
   for (int i = 0; i < 2000; i++)
      text += "grow " + std::to_string(i) + ";";
   // One flag in front shifts the text off the byte boundary and makes the content one byte
   // longer, which is why out has one byte more than the text.
   stream.putFlag(true);
   stream.write(U32(text.size()), text.data());
   EXPECT_TRUE(stream.isValid());
   // Even after a large write at least 1500 bytes stay free behind the position.
   EXPECT_GE(stream.getStreamSize(), stream.getPosition() + 1500);

   std::vector<U8> out(text.size() + 1);
   MemStream copy(U32(out.size()), out.data());
   EXPECT_TRUE(stream.copyToStream(copy));
   BitStream reader(out.data(), S32(out.size()));
   EXPECT_TRUE(reader.getFlag());
   std::string back(text.size(), '\0');
   reader.read(U32(back.size()), back.data());
   EXPECT_EQ(back, text);

   U32 used = stream.getPosition();
   // Shrinking leaves 3000 bytes behind the used part, here 18891 + 3000 = 21891, and must keep
   // the content, as the comparison below checks.
   stream.shrinkToFit();
   EXPECT_EQ(stream.getStreamSize(), used + 3000);
   EXPECT_EQ(std::memcmp(stream.getBuffer(), out.data(), used), 0);
   // Rewinding clears what was written, so padding bits never carry old data.
   stream.rewind();
   stream.putFlag(true);
   // The old first byte also carried seven bits of the letter g; a value of exactly 1 shows that
   // they are gone.
   EXPECT_EQ(stream.getBuffer()[0], 1);

   ResizeBitStream resize(100);
   EXPECT_EQ(resize.getStreamSize(), 200u);
   // Only 50 of the 200 bytes are left here, less than the 100 asked for, so ensureRoom enlarges
   // the buffer to 350, which is 150 plus twice 100. The write limit has to grow with it, or the
   // new room could not be used.
   resize.setPosition(150);
   resize.ensureRoom();
   EXPECT_EQ(resize.getStreamSize(), 350u);
   EXPECT_EQ(resize.getWriteLimit(), 350 * 8);
}
} // namespace
