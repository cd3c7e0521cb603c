/*
 * Drives FileStream over real files in a scratch folder and compares what it reports with the
 * bytes on disk. Most checks pair a return value with the status and position left behind, because
 * a short read shows only in the position. Disk sizes are taken while a stream is still open, to
 * tell buffered bytes from written ones. A seeded random run keeps a vector in step with the file
 * as a model, then reads the file back in small pieces. The last test lays a ResizeFilterStream
 * over the file and watches the position of the stream below.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "core/crc.h"
#include "core/fileStream.h"
#include "core/resizeFilterStream.h"
#include "harness/testEnvironment.h"

namespace
{
class FileStreamTest : public ::testing::Test
{
 protected:
   void SetUp() override { mDir = plxtest::makeScratchDir("fileStream"); }
   std::string path(const char* name) const { return mDir + "/" + name; }
   std::string mDir;
};

// Asks the file system, so bytes that a stream still holds in its buffer are not counted.
std::uintmax_t diskSize(const std::string& path) { return std::filesystem::file_size(path); }

TEST_F(FileStreamTest, ShortReadAtTheEndThenEndOfStream)
{
   std::string file = path("six.bin");
   ASSERT_TRUE(plxtest::writeFile(file, "abcdef"));
   FileStream stream;
   EXPECT_EQ(stream.getStatus(), Stream::StreamClosed);
   ASSERT_TRUE(stream.open(file.c_str(), FileStream::Read));
   EXPECT_EQ(stream.getStreamSize(), 6u);

   char out[16] = {};
   // Ten bytes are asked of a file of six. The short read still returns true and leaves StreamOk,
   // so only the position tells how much arrived.
   EXPECT_TRUE(stream.read(U32(10), out));
   EXPECT_EQ(std::string(out), "abcdef");
   EXPECT_EQ(stream.getStatus(), Stream::StreamOk);
   EXPECT_EQ(stream.getPosition(), 6u);
   // The end shows in two steps: the read that finds nothing left still returns true but sets
   // StreamEOS, and the one after it returns false.
   EXPECT_TRUE(stream.read(U32(1), out));
   EXPECT_EQ(stream.getStatus(), Stream::StreamEOS);
   EXPECT_FALSE(stream.read(U32(1), out));

   // A seek takes the stream out of StreamEOS, so reading can go on without reopening.
   ASSERT_TRUE(stream.setPosition(0));
   EXPECT_EQ(stream.getStatus(), Stream::StreamOk);
   char two[3] = {};
   EXPECT_TRUE(stream.read(U32(2), two));
   EXPECT_STREQ(two, "ab");
   // Repositioning inside what is buffered.
   ASSERT_TRUE(stream.setPosition(4));
   EXPECT_TRUE(stream.read(U32(2), two));
   EXPECT_STREQ(two, "ef");

   EXPECT_FALSE(stream.write(U32(1), "x"));
   EXPECT_EQ(stream.getStatus(), Stream::StreamIllegalCall);
   stream.close();
   EXPECT_EQ(stream.getStatus(), Stream::StreamClosed);
   EXPECT_FALSE(stream.hasCapability(Stream::StreamRead));
}

TEST_F(FileStreamTest, OpenModesAndCapabilities)
{
   FileStream stream;
   // Read mode does not create a missing file. The failed open leaves StreamIOError and none of
   // the three capabilities.
   EXPECT_FALSE(stream.open(path("missing.txt").c_str(), FileStream::Read));
   EXPECT_EQ(stream.getStatus(), Stream::StreamIOError);
   EXPECT_FALSE(stream.hasCapability(Stream::StreamRead | Stream::StreamWrite | Stream::StreamPosition));

   ASSERT_TRUE(stream.open(path("w.txt").c_str(), FileStream::Write));
   EXPECT_TRUE(stream.hasCapability(Stream::StreamWrite));
   EXPECT_TRUE(stream.hasCapability(Stream::StreamPosition));
   EXPECT_FALSE(stream.hasCapability(Stream::StreamRead));
   char c;
   EXPECT_FALSE(stream.read(U32(1), &c));
   EXPECT_EQ(stream.getStatus(), Stream::StreamIllegalCall);

   // The stream is still open on w.txt and in StreamIllegalCall from the refused read; neither
   // keeps the new open from succeeding.
   ASSERT_TRUE(stream.open(path("rw.txt").c_str(), FileStream::ReadWrite));
   EXPECT_TRUE(stream.hasCapability(Stream::StreamRead));
   EXPECT_TRUE(stream.hasCapability(Stream::StreamWrite));
}

TEST_F(FileStreamTest, WriteAppendStartsAtZero)
{
   std::string file = path("append.txt");
   ASSERT_TRUE(plxtest::writeFile(file, "hello world"));
   FileStream stream;
   ASSERT_TRUE(stream.open(file.c_str(), FileStream::WriteAppend));
   EXPECT_EQ(stream.getPosition(), 0u);
   EXPECT_TRUE(stream.write(U32(2), "HE"));
   // WriteAppend keeps the old content but does not move to its end, so appending needs this seek.
   // Without it the "!" would land at offset 2, right behind "HE".
   ASSERT_TRUE(stream.setPosition(stream.getStreamSize()));
   EXPECT_TRUE(stream.write(U32(1), "!"));
   stream.close();
   EXPECT_EQ(plxtest::readFile(file), "HEllo world!");
}

TEST_F(FileStreamTest, TransfersReachingTheBlockEndGoStraightToTheFile)
{
   std::string direct = path("direct.bin");
   std::string buffered = path("buffered.bin");
   std::vector<char> data(8192, 'd');
   FileStream a;
   ASSERT_TRUE(a.open(direct.c_str(), FileStream::Write));
   // A write that covers the whole 8192-byte block is on disk at once, with the stream still open.
   EXPECT_TRUE(a.write(U32(8192), data.data()));
   EXPECT_EQ(diskSize(direct), 8192u);

   FileStream b;
   ASSERT_TRUE(b.open(buffered.c_str(), FileStream::Write));
   // One byte short of the block, the data stays in the buffer: the disk shows 0 bytes while the
   // stream's own size and position already say 8191.
   EXPECT_TRUE(b.write(U32(8191), data.data()));
   EXPECT_EQ(diskSize(buffered), 0u);
   EXPECT_EQ(b.getStreamSize(), 8191u);
   EXPECT_EQ(b.getPosition(), 8191u);
   // The next byte fills the block; it reaches the file once the buffer is
   // flushed.
   EXPECT_TRUE(b.write(U8(1)));
   // This byte has offset 8192 and opens the second block, so the closed file holds 8191 + 1 + 1 =
   // 8193 bytes.
   EXPECT_TRUE(b.write(U8(2)));
   b.close();
   EXPECT_EQ(diskSize(buffered), 8193u);
   std::string back = plxtest::readFile(buffered);
   EXPECT_EQ(back[8191], 1);
   EXPECT_EQ(back[8192], 2);
}

TEST_F(FileStreamTest, RandomReadsWritesAndSeeksMatchAModel)
{
   std::string file = path("model.bin");
   // The fixed seed gives the same operations on each run, so the op number printed by a failure
   // can be reproduced.
   std::mt19937 rng(12345);
   std::vector<U8> model;
   FileStream stream;
   ASSERT_TRUE(stream.open(file.c_str(), FileStream::ReadWrite));

   // The sizes crowd around 4096 and 8192, where transfers start to touch or cross a block end;
   // 20000 spans more than two blocks.
   const U32 sizes[] = {1, 2, 3, 7, 100, 4095, 4096, 8191, 8192, 8193, 20000};
   for (int op = 0; op < 600; op++)
   {
      U32 size = sizes[rng() % std::size(sizes)];
      // The + 1 lets the position equal the size, so writes can extend the file, but it never lies
      // beyond the end and leaves no gap.
      U32 position = model.empty() ? 0 : U32(rng() % (model.size() + 1));
      if (rng() % 3 == 0)
         position = stream.getPosition(); // keep going sequentially now and then
      ASSERT_TRUE(stream.setPosition(position)) << op;
      ASSERT_EQ(stream.getPosition(), position);
      // Reads happen only when enough bytes follow the position, so none is short. With 100 bytes,
      // position 90 and size 100, only 10 remain and the step becomes a write that grows the file
      // to 190. The subtraction is unsigned and relies on the position not exceeding the model's
      // size.
      if (rng() % 2 == 0 || model.size() - position < size)
      {
         std::vector<U8> bytes(size);
         for (U8& b : bytes)
            b = U8(rng());
         ASSERT_TRUE(stream.write(size, bytes.data())) << op;
         if (model.size() < position + size)
            model.resize(position + size);
         std::copy(bytes.begin(), bytes.end(), model.begin() + position);
         ASSERT_EQ(stream.getStreamSize(), model.size()) << op;
      }
      else
      {
         // The filler makes bytes that the read did not deliver stand out in the comparison.
         std::vector<U8> bytes(size, 0xEE);
         ASSERT_TRUE(stream.read(size, bytes.data())) << op;
         ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), model.begin() + position)) << op;
      }
      ASSERT_EQ(stream.getPosition(), position + size) << op;
   }
   stream.close();
   std::string disk = plxtest::readFile(file);
   ASSERT_EQ(disk.size(), model.size());
   EXPECT_TRUE(std::equal(model.begin(), model.end(), reinterpret_cast<const U8*>(disk.data())));

   // Sequential small reads through the whole file, then the CRC of it.
   ASSERT_TRUE(stream.open(file.c_str(), FileStream::Read));
   std::vector<U8> readBack;
   U8 piece[13];
   while (stream.getStatus() == Stream::StreamOk)
   {
      U32 before = stream.getPosition();
      if (!stream.read(U32(sizeof(piece)), piece))
         break;
      // The last piece can be shorter than 13 bytes, so the count comes from the position. At the
      // very end read returns true with nothing delivered; this then adds no bytes and the loop
      // condition sees StreamEOS.
      readBack.insert(readBack.end(), piece, piece + (stream.getPosition() - before));
   }
   EXPECT_EQ(readBack, model);
   // The stream stands at its end here, yet the CRC covers the whole file and the position is 0
   // afterwards. The result lacks the final inversion that zlib's crc32 applies, hence the ~ in
   // the comparison.
   U32 crc = calculateStreamCRC(stream);
   EXPECT_EQ(~crc, U32(crc32(0L, model.data(), uInt(model.size()))));
   EXPECT_EQ(stream.getPosition(), 0u);
}

TEST_F(FileStreamTest, ReopeningKeepsBufferedBytes)
{
   std::string first = path("first.txt");
   FileStream stream;
   ASSERT_TRUE(stream.open(first.c_str(), FileStream::Write));
   stream.writeLine(reinterpret_cast<const U8*>("kept"));
   // There is no close in between: opening the second file has to flush the line still buffered
   // for the first. writeLine supplies the "\r\n".
   ASSERT_TRUE(stream.open(path("second.txt").c_str(), FileStream::Write));
   EXPECT_EQ(plxtest::readFile(first), "kept\r\n");
}

TEST_F(FileStreamTest, LinesAndTruncatedStrings)
{
   std::string file = path("lines.txt");
   ASSERT_TRUE(plxtest::writeFile(file, "ab\r\ncd"));
   FileStream stream;
   ASSERT_TRUE(stream.open(file.c_str(), FileStream::Read));
   U8 line[32];
   // The line ending is consumed but not stored. The last line needs no ending, and a call at the
   // end of the file yields an empty string.
   stream.readLine(line, sizeof(line));
   EXPECT_STREQ(reinterpret_cast<char*>(line), "ab");
   stream.readLine(line, sizeof(line));
   EXPECT_STREQ(reinterpret_cast<char*>(line), "cd");
   stream.readLine(line, sizeof(line));
   EXPECT_STREQ(reinterpret_cast<char*>(line), "");

   // A length byte of 200 with three characters behind it.
   std::string truncated = path("truncated.bin");
   // The literal is split because a hex escape takes in all hex digits that follow, and a, b and c
   // are hex digits.
   ASSERT_TRUE(plxtest::writeFile(truncated, std::string("\xC8"
                                                         "abc")));
   ASSERT_TRUE(stream.open(truncated.c_str(), FileStream::Read));
   char text[256];
   // The buffer fits the longest string a length byte can announce, 255 characters and the
   // terminator. Here only three arrive; the text is still terminated, and the stream is at
   // StreamEOS.
   stream.readString(text);
   EXPECT_STREQ(text, "abc");
   EXPECT_EQ(stream.getStatus(), Stream::StreamEOS);
   char more[4];
   EXPECT_FALSE(stream.read(U32(1), more));
}

TEST_F(FileStreamTest, WindowOverAFile)
{
   std::string file = path("window.bin");
   std::string content;
   for (int i = 0; i < 200; i++)
      content += char(i);
   ASSERT_TRUE(plxtest::writeFile(file, content));
   FileStream stream;
   ASSERT_TRUE(stream.open(file.c_str(), FileStream::Read));
   // An arbitrary position, to show that reads through the window put the file stream back where
   // it was.
   ASSERT_TRUE(stream.setPosition(3));
   ResizeFilterStream window;
   window.attachStream(&stream);
   ASSERT_TRUE(window.setStreamOffset(100, 50));
   U8 bytes[60] = {};
   // The window covers bytes 100 to 149, so 50 of the 60 requested arrive and the call still
   // returns true. The next read returns false at once, where a FileStream would return true one
   // more time.
   EXPECT_TRUE(window.read(U32(60), bytes));
   EXPECT_EQ(bytes[0], 100);
   EXPECT_EQ(bytes[49], 149);
   EXPECT_EQ(stream.getPosition(), 3u);
   EXPECT_FALSE(window.read(U32(1), bytes));
   EXPECT_EQ(window.getStatus(), Stream::StreamEOS);
   EXPECT_EQ(stream.getPosition(), 3u);
}
} // namespace
