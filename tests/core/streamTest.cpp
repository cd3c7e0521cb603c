/*
 * Checks the typed, string, line, copy, checksum and colour operations of Stream through a
 * MemStream. Most tests write values, rewind with setPosition(0) and read them back, while the raw
 * bytes are compared where the stored layout matters. The others start from hand-made bytes, to
 * reach damaged lengths, short input and mixed line ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/crc.h"
#include "core/memStream.h"
#include "core/stringTable.h"

namespace
{
// Owns the memory that its stream reads and writes, so a test can inspect or alter the bytes
// directly. The vector must stay declared before the stream: members are built in declaration
// order, and the stream's constructor takes data.data() and the size. Resizing the vector later
// could move the bytes away from under the stream.
struct Bytes
{
   std::vector<U8> data;
   MemStream stream;
   explicit Bytes(U32 size) : data(size, 0), stream(size, data.data()) {}
   explicit Bytes(const std::string& text) : data(text.begin(), text.end()), stream(U32(data.size()), data.data()) {}
};

TEST(Stream, TypedValuesAreLittleEndianAtNaturalWidth)
{
   Bytes b(32);
   EXPECT_TRUE(b.stream.write(U8(0xAB)));
   EXPECT_TRUE(b.stream.write(S8(-2)));
   EXPECT_TRUE(b.stream.write(U16(0x1234)));
   EXPECT_TRUE(b.stream.write(S16(-3)));
   EXPECT_TRUE(b.stream.write(U32(0xDEADBEEF)));
   EXPECT_TRUE(b.stream.write(S32(-5)));
   EXPECT_TRUE(b.stream.write(F32(1.0f)));
   EXPECT_TRUE(b.stream.write(true));
   EXPECT_TRUE(b.stream.write(false));
   // 1 + 1 + 2 + 2 + 4 + 4 + 4 + 1 + 1 bytes, so no padding goes between values of different
   // width.
   EXPECT_EQ(b.stream.getPosition(), 20u);
   // Low byte first: S16(-3) is 0xFFFD and is stored as FD FF, and 1.0f has the bits 0x3F800000
   // and is stored as 00 00 80 3F.
   const U8 expected[] = {0xAB, 0xFE, 0x34, 0x12, 0xFD, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE,
                          0xFB, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x01, 0x00};
   EXPECT_EQ(std::memcmp(b.data.data(), expected, sizeof(expected)), 0);

   b.stream.setPosition(0);
   U8 u8 = 0;
   S8 s8 = 0;
   U16 u16 = 0;
   S16 s16 = 0;
   U32 u32 = 0;
   S32 s32 = 0;
   F32 f32 = 0;
   bool t = false, f = true, seven = false;
   EXPECT_TRUE(b.stream.read(&u8) && b.stream.read(&s8) && b.stream.read(&u16) && b.stream.read(&s16) &&
               b.stream.read(&u32) && b.stream.read(&s32) && b.stream.read(&f32) && b.stream.read(&t) &&
               b.stream.read(&f));
   b.data[19] = 7; // any non-zero byte reads as true
   b.stream.setPosition(19);
   EXPECT_TRUE(b.stream.read(&seven));
   EXPECT_EQ(u8, 0xAB);
   EXPECT_EQ(s8, -2);
   EXPECT_EQ(u16, 0x1234);
   EXPECT_EQ(s16, -3);
   EXPECT_EQ(u32, 0xDEADBEEFu);
   EXPECT_EQ(s32, -5);
   EXPECT_EQ(f32, 1.0f);
   EXPECT_TRUE(t);
   EXPECT_FALSE(f);
   EXPECT_TRUE(seven);

   // A short typed read delivers what is there and reports failure.
   b.stream.setPosition(30);
   // Two zero bytes are left at offset 30. Starting from all ones shows that the two bytes the
   // stream could not supply are cleared too, since the result is 0 and not 0xFFFF0000.
   U32 partial = 0xFFFFFFFF;
   EXPECT_FALSE(b.stream.read(&partial));
   EXPECT_EQ(partial, 0u);
}

TEST(Stream, ShortStringsAreCutTo255)
{
   Bytes b(600);
   std::string longText(300, 'x');
   b.stream.writeString(longText.c_str());
   // One length byte plus 255 characters; the other 45 characters of the text are dropped.
   EXPECT_EQ(b.stream.getPosition(), 256u);
   EXPECT_EQ(b.data[0], 255);
   b.stream.writeString("abc", 2);
   // A null pointer is stored like an empty string, as a single zero length byte, so the reads
   // that follow stay in step.
   b.stream.writeString(nullptr);
   b.stream.writeString("", 255);
   b.stream.writeString("toolong", 1000);

   b.stream.setPosition(0);
   // The largest stored length is 255, so 256 bytes hold any short string with its terminator.
   char out[256];
   b.stream.readString(out);
   EXPECT_EQ(std::string(out), std::string(255, 'x'));
   b.stream.readString(out);
   EXPECT_STREQ(out, "ab");
   b.stream.readString(out);
   EXPECT_STREQ(out, "");
   b.stream.readString(out);
   EXPECT_STREQ(out, "");
   b.stream.readString(out);
   EXPECT_STREQ(out, "toolong");
}

// The string literals are split after the hex escapes because an escape takes in every hex digit
// that follows, and "abc" would become part of it.
TEST(Stream, StoredLengthsAreCheckedAgainstTheStream)
{
   // Length byte 200 but only 3 characters follow.
   Bytes shortString(std::string("\xC8"
                                 "abc"));
   char out[256];
   // The filler makes a missing terminator visible, as the comparison would run on into the '#'
   // characters.
   std::memset(out, '#', sizeof(out));
   shortString.stream.readString(out);
   EXPECT_STREQ(out, "abc");
   EXPECT_EQ(shortString.stream.getStatus(), Stream::StreamEOS);

   // Long string with a stored length of 0xFFFFFFF0 and a caller maximum as large.
   Bytes huge(std::string("\xF0\xFF\xFF\xFF"
                          "hi"));
   // The buffer is much smaller than the maximum passed below, so the read has to be bounded by
   // the two characters left in the stream.
   std::vector<char> big(64, '#');
   huge.stream.readLongString(0xFFFFFFF0u, big.data());
   EXPECT_STREQ(big.data(), "hi");
   EXPECT_EQ(huge.stream.getStatus(), Stream::StreamEOS);

   // Without even a length byte to read, the result must still be a terminated empty string.
   Bytes empty(std::string(""));
   out[0] = '#';
   empty.stream.readString(out);
   EXPECT_STREQ(out, "");
}

// Long strings carry a four-byte length. The writer cuts text to the given maximum, while the
// reader rejects a stored length above its own maximum instead of cutting it.
TEST(Stream, LongStrings)
{
   Bytes b(64);
   b.stream.writeLongString(100, "hello world");
   b.stream.writeLongString(5, "truncated");
   b.stream.write(U32(11));
   b.stream.write(U32(11), "elevenchars");

   b.stream.setPosition(0);
   char out[32];
   b.stream.readLongString(31, out);
   EXPECT_STREQ(out, "hello world");
   b.stream.readLongString(31, out);
   EXPECT_STREQ(out, "trunc");
   std::strcpy(out, "unchanged");
   // The stored length 11 exceeds 10, so the buffer stays as it was and the stream stops just
   // after the length, before the characters.
   b.stream.readLongString(10, out);
   EXPECT_STREQ(out, "unchanged");
   EXPECT_EQ(b.stream.getStatus(), Stream::StreamIOError);
   EXPECT_EQ(b.stream.getPosition(), 4u + 11 + 4 + 5 + 4);
}

TEST(Stream, InternedStrings)
{
   // The global table has to exist first, as readSTString returns entries of it. Both spellings
   // give one pointer because the table ignores case by default.
   StringTable::create();
   Bytes b(32);
   b.stream.writeString("StreamName");
   b.stream.writeString("STREAMNAME");
   b.stream.setPosition(0);
   StringTableEntry first = b.stream.readSTString();
   EXPECT_EQ(b.stream.readSTString(), first);
   EXPECT_EQ(first, _StringTable->insert("streamname"));
}

TEST(Stream, ReadLine)
{
   Bytes crlf(std::string("ab\r\ncd"));
   U8 line[64];
   crlf.stream.readLine(line, sizeof(line));
   EXPECT_STREQ(reinterpret_cast<char*>(line), "ab");
   crlf.stream.readLine(line, sizeof(line));
   EXPECT_STREQ(reinterpret_cast<char*>(line), "cd");
   crlf.stream.readLine(line, sizeof(line));
   EXPECT_STREQ(reinterpret_cast<char*>(line), "");

   Bytes cut(std::string("abcd\nxy\r\r\n\nz"));
   // Room for two characters and the terminator. In "abcd" the 'c' finds the buffer full and is
   // consumed without being stored, so the next call returns "d".
   U8 small[3];
   cut.stream.readLine(small, sizeof(small));
   EXPECT_STREQ(reinterpret_cast<char*>(small), "ab");
   cut.stream.readLine(small, sizeof(small));
   EXPECT_STREQ(reinterpret_cast<char*>(small), "d");
   // The run "\r\r\n\n" ends "xy" and adds just one empty line, so extra carriage returns do not
   // count as lines.
   cut.stream.readLine(small, sizeof(small));
   EXPECT_STREQ(reinterpret_cast<char*>(small), "xy");
   cut.stream.readLine(small, sizeof(small));
   EXPECT_STREQ(reinterpret_cast<char*>(small), "");
   cut.stream.readLine(small, sizeof(small));
   EXPECT_STREQ(reinterpret_cast<char*>(small), "z");

   Bytes out(16);
   out.stream.writeLine(reinterpret_cast<const U8*>("hi"));
   out.stream.writeLine(reinterpret_cast<const U8*>(""));
   EXPECT_EQ(std::string(out.data.begin(), out.data.begin() + 6), "hi\r\n\r\n");
}

TEST(Stream, CopyFromCopiesTheRest)
{
   std::string text;
   for (int i = 0; i < 3000; i++)
      text += char('a' + i % 26);
   Bytes source(text);
   Bytes target(4000);
   // Copying starts at the source's current position, which leaves 3000 - 100 = 2900 bytes.
   source.stream.setPosition(100);
   EXPECT_TRUE(target.stream.copyFrom(&source.stream));
   EXPECT_EQ(target.stream.getPosition(), 2900u);
   EXPECT_EQ(std::string(target.data.begin(), target.data.begin() + 2900), text.substr(100));

   Bytes tooSmall(50);
   source.stream.setPosition(0);
   EXPECT_FALSE(tooSmall.stream.copyFrom(&source.stream));
}

TEST(Stream, StreamCrcOverWholeStream)
{
   std::string text;
   for (int i = 0; i < 10000; i++)
      text += char(i * 31);
   Bytes b(text);
   // The checksum must cover the stream from its start wherever it stands, and it leaves the
   // position at 0 instead of restoring 777.
   b.stream.setPosition(777);
   U32 crc = calculateStreamCRC(b.stream);
   EXPECT_EQ(crc, calculateCRC(text.data(), U32(text.size()), 0xFFFFFFFFu));
   EXPECT_EQ(b.stream.getPosition(), 0u);
}
} // namespace

#include "math/mColor.h"

namespace
{
TEST(Stream, Colours)
{
   // Each colour takes four bytes, so twelve bytes hold three of them and the fourth write finds
   // no room.
   Bytes b(12);
   EXPECT_TRUE(b.stream.writeColorI(ColorI(1, 2, 3, 4)));
   EXPECT_TRUE(b.stream.writeColorF(ColorF(1.0f, 0.0f, 0.5f, 0.25f)));
   const U8 expected[] = {1, 2, 3, 4, 255, 0, 128, 64};
   EXPECT_EQ(std::memcmp(b.data.data(), expected, sizeof(expected)), 0);
   // Only two bytes of room: the result is still true, as some bytes went out.
   EXPECT_TRUE(b.stream.writeColorI(ColorI(9, 9, 9, 9)));
   EXPECT_EQ(b.stream.getPosition(), 12u);
   EXPECT_FALSE(b.stream.writeColorI(ColorI(9, 9, 9, 9)));

   b.stream.setPosition(0);
   ColorI ci;
   ColorF cf;
   EXPECT_TRUE(b.stream.readColorI(&ci));
   EXPECT_EQ(ci, ColorI(1, 2, 3, 4));
   EXPECT_TRUE(b.stream.readColorF(&cf));
   // Float channels are stored as single bytes, so 0.5 returns as 128 / 255, about 0.502, and not
   // exactly.
   EXPECT_EQ(cf, ColorF(1.0f, 0.0f, 128 / 255.0f, 64 / 255.0f));
}
} // namespace
