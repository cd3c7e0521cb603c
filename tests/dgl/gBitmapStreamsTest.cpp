/*
 * Checks that bitmaps written in the DBM and BM8 stream formats read back unchanged, and that
 * damaged files are refused. Helpers build one paletted bitmap with mip levels, run a writer into
 * memory and compare two bitmaps field by field. The round-trip tests pass a bitmap through writer
 * and reader; the last test patches single fields or cuts the bytes short, so the readers must
 * fail, report it and leave no pixels.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "bitmapTestSupport.h"
#include "core/memStream.h"
#include "dgl/gPalette.h"

using namespace bitmaptest;

namespace
{
std::string writeWith(const GBitmap& bitmap, bool (GBitmap::*writer)(Stream&) const)
{
   std::vector<char> buffer(1 << 20);
   MemStream stream(U32(buffer.size()), buffer.data());
   EXPECT_TRUE((bitmap.*writer)(stream));
   // Only the bytes up to the stream position were written; the rest of the 1 MiB buffer would
   // break the size checks.
   return std::string(buffer.data(), stream.getPosition());
}

GBitmap* makeIndexed()
{
   // Levels are 5x3, 2x1 and 1x1, so byteSize is 15 + 2 + 1 = 18. The caller deletes the bitmap.
   GBitmap* bitmap = new GBitmap(5, 3, true, GBitmap::Palettized);
   for (U32 i = 0; i < bitmap->byteSize; ++i)
      bitmap->pBits[i] = U8(i * 7);
   GPalette* palette = new GPalette;
   palette->paletteType = 1;
   // The four channels differ in every entry, so swapped channels show. U8 wraps: entry 255 is
   // 255, 0, 1, 2.
   for (U32 i = 0; i < 256; ++i)
      palette->colors[i].set(U8(i), U8(i + 1), U8(i + 2), U8(i + 3));
   bitmap->setPalette(palette);
   return bitmap;
}

void expectSameBitmap(const GBitmap& a, const GBitmap& b)
{
   EXPECT_EQ(a.internalFormat, b.internalFormat);
   EXPECT_EQ(a.width, b.width);
   EXPECT_EQ(a.height, b.height);
   EXPECT_EQ(a.numMipLevels, b.numMipLevels);
   // A fatal check, since the memcmp below reads a.byteSize bytes from both buffers.
   ASSERT_EQ(a.byteSize, b.byteSize);
   EXPECT_EQ(std::memcmp(a.pBits, b.pBits, a.byteSize), 0);
   for (U32 i = 0; i < a.numMipLevels; ++i)
      EXPECT_EQ(a.mipLevelOffsets[i], b.mipLevelOffsets[i]);
   ASSERT_EQ(a.pPalette != nullptr, b.pPalette != nullptr);
   if (a.pPalette)
   {
      EXPECT_EQ(a.pPalette->paletteType, b.pPalette->paletteType);
      EXPECT_EQ(std::memcmp(a.pPalette->colors, b.pPalette->colors, sizeof(a.pPalette->colors)), 0);
   }
}

TEST(GBitmapStreams, DbmRoundTripsEveryFormatAndItsPalette)
{
   GBitmap* indexed = makeIndexed();
   std::string bytes = writeWith(*indexed, &GBitmap::writeDbm);
   // 12 header, 18 pixels, 12 for width, height and level count, 48 for twelve offsets, then a
   // palette of 8 + 1024: 1122 bytes.
   EXPECT_EQ(bytes.size(), 12u + indexed->byteSize + 12 + 48 + 8 + 1024);
   EXPECT_EQ(bytes[0], 3);
   bytes[0] = 42; // the version is not checked
   GBitmap* back = constructBitmapDBM(*std::make_unique<MemStream>(U32(bytes.size()), bytes.data(), true, false));
   ASSERT_NE(back, nullptr);
   expectSameBitmap(*indexed, *back);
   delete back;
   delete indexed;

   for (GBitmap::BitmapFormat format : {GBitmap::RGB, GBitmap::RGBA, GBitmap::Alpha, GBitmap::RGB5551})
   {
      // Alpha gets no mip chain, so a single-level file is covered as well.
      GBitmap bitmap(7, 2, format != GBitmap::Alpha, format);
      for (U32 i = 0; i < bitmap.byteSize; ++i)
         bitmap.pBits[i] = U8(i * 3);
      GBitmap read;
      ASSERT_TRUE(decodeBytes(read, writeWith(bitmap, &GBitmap::writeDbm), &GBitmap::readDbm)) << format;
      expectSameBitmap(bitmap, read);
   }
}

TEST(GBitmapStreams, Bm8RoundTripsPaletteAndLevels)
{
   GBitmap* indexed = makeIndexed();
   const std::string bytes = writeWith(*indexed, &GBitmap::writeBmp8);
   // Here only the used offsets are stored, 4 x 3 bytes, which gives 20 + 12 + 8 + 1024 + 18 =
   // 1082.
   EXPECT_EQ(bytes.size(), 20u + 4 * indexed->numMipLevels + 8 + 1024 + indexed->byteSize);
   GBitmap read;
   read.internalFormat = GBitmap::RGB;
   ASSERT_TRUE(decodeBytes(read, bytes, &GBitmap::readBmp8));
   expectSameBitmap(*indexed, read);
   EXPECT_EQ(read.mipLevelOffsets[indexed->numMipLevels], 0xFFFFFFFFu);
   delete indexed;
}

TEST(GBitmapStreams, CorruptLevelTablesAndTruncationFail)
{
   GBitmap* indexed = makeIndexed();
   const std::string dbm = writeWith(*indexed, &GBitmap::writeDbm);
   const std::string bm8 = writeWith(*indexed, &GBitmap::writeBmp8);
   const U32 size = indexed->byteSize;
   delete indexed;

   expectCutsFail(dbm, &GBitmap::readDbm, 13, dbm.size());
   expectCutsFail(bm8, &GBitmap::readBmp8, 13, bm8.size());

   // Field offsets: DBM header 12 bytes, pixels, then width, height, levels, offsets.
   const size_t dbmTail = 12 + size;
   // Each case overwrites one 4-byte field. With size 18 the second DBM level needs 2 bytes, so
   // offset 17 runs one past the end.
   struct Case
   {
      const char* name;
      const std::string* file;
      size_t at;
      U32 value;
   } cases[] = {
       {"dbm unknown format", &dbm, 4, 9},
       {"dbm pixel size past the file", &dbm, 8, 0x7FFFFFF0},
       {"dbm width past the data", &dbm, dbmTail, 500},
       {"dbm huge height", &dbm, dbmTail + 4, 0x10000000},
       {"dbm thirteen levels", &dbm, dbmTail + 8, 13},
       {"dbm no levels", &dbm, dbmTail + 8, 0},
       {"dbm level offset past the data", &dbm, dbmTail + 12 + 4, size - 1},
       {"bm8 pixel size past the file", &bm8, 0, 0x7FFFFFF0},
       {"bm8 width past the data", &bm8, 4, 100},
       {"bm8 four bytes a pixel", &bm8, 12, 4},
       {"bm8 thirteen levels", &bm8, 16, 13},
       {"bm8 level offset past the data", &bm8, 24, size},
   };
   for (const Case& c : cases)
   {
      std::string bad = *c.file;
      std::memcpy(&bad[c.at], &c.value, 4);
      GBitmap bitmap;
      testing::internal::CaptureStdout();
      EXPECT_FALSE(decodeBytes(bitmap, bad, c.file == &dbm ? &GBitmap::readDbm : &GBitmap::readBmp8)) << c.name;
      EXPECT_NE(testing::internal::GetCapturedStdout().find("GBitmap::read"), std::string::npos) << c.name;
      EXPECT_EQ(bitmap.pBits, nullptr) << c.name;
   }
   // A non-palette DBM ends after its offsets; a missing palette block fails a palette one.
   GBitmap bitmap;
   // This cut leaves the first 8 bytes of the 1032-byte palette block.
   EXPECT_FALSE(decodeBytes(bitmap, dbm.substr(0, dbm.size() - 1024), &GBitmap::readDbm));
}
} // namespace
