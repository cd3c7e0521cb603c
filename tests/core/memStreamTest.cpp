/*
 * Checks how MemStream behaves at the edges of a fixed buffer that the caller supplies: filling it
 * exactly, running over, seeking to and past the end, and using a direction that was not enabled.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/memStream.h"

namespace
{
TEST(MemStream, WritesStopAtTheEndOfTheBuffer)
{
   U8 buffer[8] = {};
   {
      MemStream stream(8, buffer);
      EXPECT_EQ(stream.getStatus(), Stream::StreamOk);
      EXPECT_TRUE(stream.write(U32(5), "abcde"));
      EXPECT_EQ(stream.getStatus(), Stream::StreamOk);
      // Exactly filling the rest succeeds and reports the end.
      EXPECT_TRUE(stream.write(U32(3), "fgh"));
      EXPECT_EQ(stream.getStatus(), Stream::StreamEOS);
      EXPECT_EQ(std::memcmp(buffer, "abcdefgh", 8), 0);

      // Two bytes are left from position 6, so "XY" is stored and Z is dropped. A failed write can
      // therefore have changed the buffer.
      ASSERT_TRUE(stream.setPosition(6));
      EXPECT_FALSE(stream.write(U32(3), "XYZ"));
      EXPECT_EQ(stream.getStatus(), Stream::StreamEOS);
      EXPECT_EQ(stream.getPosition(), 8u);
      EXPECT_EQ(std::memcmp(buffer, "abcdefXY", 8), 0);
      // A write of no bytes succeeds even at the end.
      EXPECT_TRUE(stream.write(U32(0), "Q"));
   }
   U8 guard[12] = {};
   std::memset(guard, 0x55, sizeof(guard));
   // The stream owns guard[4] to guard[7] only. The bytes next to it on both sides must keep 0x55
   // although six bytes are offered for four.
   MemStream small(4, guard + 4);
   EXPECT_FALSE(small.write(U32(6), "123456"));
   EXPECT_EQ(guard[3], 0x55);
   EXPECT_EQ(guard[8], 0x55);
}

TEST(MemStream, ReadsReportShortReads)
{
   char data[] = "0123456789";
   // The size of 10 leaves out the literal's terminator; the flags allow reading and forbid
   // writing.
   MemStream stream(10, data, true, false);
   char out[16] = {};
   EXPECT_TRUE(stream.read(U32(4), out));
   EXPECT_EQ(stream.getStatus(), Stream::StreamOk);
   // A short read returns false here, unlike in FileStream, but the six remaining bytes are still
   // delivered.
   EXPECT_FALSE(stream.read(U32(10), out));
   EXPECT_EQ(stream.getStatus(), Stream::StreamEOS);
   EXPECT_EQ(std::string(out, 6), "456789");
   EXPECT_EQ(stream.getPosition(), 10u);
   EXPECT_FALSE(stream.read(U32(1), out));

   EXPECT_FALSE(stream.write(U32(1), "x"));
   EXPECT_EQ(stream.getStatus(), Stream::StreamIllegalCall);

   // Position 10 is the end and valid, 11 is refused. The refusal changes the status but not the
   // position.
   EXPECT_FALSE(stream.setPosition(11));
   EXPECT_EQ(stream.getStatus(), Stream::StreamUnknownError);
   EXPECT_EQ(stream.getPosition(), 10u);
   EXPECT_TRUE(stream.setPosition(10));
   EXPECT_EQ(stream.getStatus(), Stream::StreamEOS);
   EXPECT_TRUE(stream.setPosition(0));
   EXPECT_EQ(stream.getStatus(), Stream::StreamOk);

   MemStream writeOnly(10, data, false, true);
   EXPECT_FALSE(writeOnly.read(U32(1), out));
   EXPECT_EQ(writeOnly.getStatus(), Stream::StreamIllegalCall);
}

TEST(MemStream, Capabilities)
{
   char data[4];
   MemStream readOnly(4, data, true, false);
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamRead));
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamPosition));
   EXPECT_FALSE(readOnly.hasCapability(Stream::StreamWrite));
   // For a combined mask one matching capability is enough.
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamWrite | Stream::StreamRead));
   MemStream neither(4, data, false, false);
   EXPECT_TRUE(neither.hasCapability(Stream::StreamPosition));
   EXPECT_FALSE(neither.hasCapability(Stream::StreamRead | Stream::StreamWrite));
}
} // namespace
