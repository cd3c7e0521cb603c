/*
 * Checks a stream that shows only a stretch of another stream, given by a start and a length. The
 * tests attach it to a MemStream over a small byte array, narrow it with setStreamOffset, and
 * compare the bytes read, the status and the positions of both streams.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/memStream.h"
#include "core/resizeFilterStream.h"

namespace
{
TEST(ResizeFilterStream, WindowOverPartOfAStream)
{
   std::vector<U8> data(200);
   for (U32 i = 0; i < data.size(); i++)
      data[i] = U8(i);
   MemStream inner(200, data.data());
   ResizeFilterStream window;
   EXPECT_EQ(window.getStatus(), Stream::StreamClosed);
   U8 out[64];
   EXPECT_FALSE(window.read(U32(1), out));

   EXPECT_TRUE(window.attachStream(&inner));
   EXPECT_EQ(window.getStatus(), Stream::StreamEOS);
   EXPECT_EQ(window.getStreamSize(), 200u);
   // An offset equal to the inner size is refused even with length 0, and 100 + 101 = 201
   // overshoots the 200 bytes by one.
   EXPECT_FALSE(window.setStreamOffset(200, 0));
   EXPECT_FALSE(window.setStreamOffset(100, 101));
   ASSERT_TRUE(window.setStreamOffset(100, 50));
   EXPECT_EQ(window.getStatus(), Stream::StreamOk);
   EXPECT_EQ(window.getStreamSize(), 50u);
   EXPECT_EQ(window.getStream(), &inner);

   // The window keeps its own position, so moving the inner stream must not shift its reads, and a
   // read must put the inner stream back at 7.
   inner.setPosition(7);
   EXPECT_TRUE(window.read(U32(10), out));
   EXPECT_EQ(out[0], 100);
   EXPECT_EQ(out[9], 109);
   EXPECT_EQ(window.getPosition(), 10u);
   EXPECT_EQ(inner.getPosition(), 7u);

   // A read crossing the window's end is cut to it.
   ASSERT_TRUE(window.setPosition(45));
   EXPECT_TRUE(window.read(U32(20), out));
   EXPECT_EQ(out[4], 149);
   EXPECT_EQ(window.getPosition(), 50u);
   EXPECT_FALSE(window.read(U32(1), out));
   EXPECT_EQ(window.getStatus(), Stream::StreamEOS);
   EXPECT_EQ(inner.getPosition(), 7u);

   // The end can be reached by reading but not by seeking; a refused seek leaves the position
   // alone.
   EXPECT_FALSE(window.setPosition(50));
   EXPECT_EQ(window.getPosition(), 50u);
   EXPECT_FALSE(window.setPosition(70));
   EXPECT_EQ(window.getPosition(), 50u);
   EXPECT_TRUE(window.setPosition(0));
   EXPECT_FALSE(window.write(U32(1), out));

   window.detachStream();
   EXPECT_EQ(window.getStatus(), Stream::StreamClosed);
   EXPECT_EQ(window.getStream(), nullptr);
   EXPECT_EQ(window.getPosition(), 0u);
   EXPECT_FALSE(window.setPosition(0));
}

TEST(ResizeFilterStream, EmptyWindowAndStringsThroughIt)
{
   U8 data[] = {3, 'a', 'b', 'c', 9, 'x'};
   MemStream inner(sizeof(data), data);
   ResizeFilterStream window;
   window.attachStream(&inner);
   ASSERT_TRUE(window.setStreamOffset(2, 0));
   EXPECT_EQ(window.getStatus(), Stream::StreamEOS);
   U8 out[8];
   EXPECT_FALSE(window.read(U32(1), out));

   // Four bytes cover the length byte 3 and "abc", which ends the window exactly.
   ASSERT_TRUE(window.setStreamOffset(0, 4));
   char text[256];
   window.readString(text);
   EXPECT_STREQ(text, "abc");
   // The second string's length byte lies outside the window.
   window.readString(text);
   EXPECT_STREQ(text, "");
   EXPECT_EQ(window.getStatus(), Stream::StreamEOS);
}
} // namespace
