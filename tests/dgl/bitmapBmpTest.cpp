/*
 * Checks GBitmap's BMP reader and writer against ImageMagick. Files made by convert in a scratch
 * directory are decoded and compared with ImageMagick's own pixels as RGBA; written files are
 * checked the other way round. For bad headers, a good file is held as a byte string, one field is
 * patched with put32, and the decode must fail and leave the bitmap empty.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "bitmapTestSupport.h"
#include "dgl/gPalette.h"
#include "harness/testEnvironment.h"

using namespace bitmaptest;

namespace
{
// Copies with memcpy because a field can sit at an unaligned offset, such as 46. The value is
// right only on a little-endian machine, and at + 4 must not pass the end of bytes.
U32 le32(const std::string& bytes, size_t at)
{
   U32 v;
   std::memcpy(&v, bytes.data() + at, 4);
   return v;
}

void put32(std::string& bytes, size_t at, U32 v) { std::memcpy(&bytes[at], &v, 4); }

// Twenty colours, so that ImageMagick writes 8 bits a pixel with a short table.
std::vector<U8> twentyColours()
{
   std::vector<U8> rgb;
   for (U32 i = 0; i < 20; ++i)
      rgb.insert(rgb.end(), {U8(i * 12), U8(255 - i * 10), U8(i * 5 + 3)});
   return rgb;
}

class BitmapBmp : public ::testing::Test
{
 protected:
   std::string dir = plxtest::makeScratchDir("bmp");
};

TEST_F(BitmapBmp, ReadsTwentyFourAndEightBitFiles)
{
   // Width 3: each row carries three bytes of padding.
   const std::string ppm = writePPM(dir + "/in.ppm", 3, 4, patternRGB(3, 4));
   ASSERT_TRUE(convert({ppm, "BMP3:" + dir + "/rgb.bmp"}));
   ASSERT_TRUE(convert({ppm, dir + "/rgbV5.bmp"})); // a longer information header
   for (const char* name : {"rgb.bmp", "rgbV5.bmp"})
   {
      const std::string file = dir + "/" + name;
      GBitmap bitmap;
      ASSERT_TRUE(decodeFile(bitmap, file, &GBitmap::decodeBmp)) << name;
      EXPECT_EQ(bitmap.internalFormat, GBitmap::RGB);
      EXPECT_EQ(bitmapRGBA(bitmap), magickRGBA(file)) << name;
   }
   // 14 bytes of file header, 40 of information header, then four rows of 3 * 3 = 9 bytes padded
   // to 12: 102 in all.
   EXPECT_EQ(readBytes(dir + "/rgb.bmp").size(), 14u + 40 + 12 * 4);

   writePPM(dir + "/twenty.ppm", 5, 4, twentyColours());
   ASSERT_TRUE(convert({dir + "/twenty.ppm", "-type", "Palette", "-compress", "None", "BMP3:" + dir + "/indexed.bmp"}));
   const std::string bytes = readBytes(dir + "/indexed.bmp");
   ASSERT_EQ(U8(bytes[28]), 8);
   // Offset 46 holds the number of table entries. Zero there would stand for a full table, and the
   // splice below needs an explicit count.
   const U32 used = le32(bytes, 46);
   ASSERT_GT(used, 0u);
   ASSERT_LE(used, 256u);
   GBitmap indexed;
   ASSERT_TRUE(decodeBytes(indexed, bytes, &GBitmap::decodeBmp));
   EXPECT_EQ(indexed.internalFormat, GBitmap::Palettized);
   ASSERT_NE(indexed.pPalette, nullptr);
   EXPECT_EQ(bitmapRGBA(indexed), magickRGBA(dir + "/indexed.bmp"));
   EXPECT_EQ(indexed.pPalette->colors[255], ColorI(0, 0, 0, 255));

   // Colours used of 16 reads 64 bytes of table: the rows start right after.
   std::string sixteen = bytes.substr(0, 54) + bytes.substr(54, 64) + bytes.substr(54 + used * 4);
   // Only the count is patched. The pixel offset stored at byte 10 keeps its old value, so the
   // reader has to find the rows from the table size.
   put32(sixteen, 46, 16);
   GBitmap cut;
   ASSERT_TRUE(decodeBytes(cut, sixteen, &GBitmap::decodeBmp));
   // Indexes are compared, not colours, because indexes from 16 up have lost their table entries.
   EXPECT_EQ(std::vector<U8>(cut.pBits, cut.pBits + cut.byteSize),
             std::vector<U8>(indexed.pBits, indexed.pBits + indexed.byteSize));
}

TEST_F(BitmapBmp, BadHeadersAndTruncatedFilesFailCleanly)
{
   writePPM(dir + "/twenty.ppm", 5, 4, twentyColours());
   ASSERT_TRUE(convert({dir + "/twenty.ppm", "-type", "Palette", "-compress", "None", "BMP3:" + dir + "/indexed.bmp"}));
   ASSERT_TRUE(convert({dir + "/twenty.ppm", "-type", "Palette", "-compress", "RLE", "BMP3:" + dir + "/rle.bmp"}));
   ASSERT_TRUE(convert({dir + "/twenty.ppm", "-alpha", "on", dir + "/rgba.bmp"}));
   const std::string good = readBytes(dir + "/indexed.bmp");
   expectCutsFail(good, &GBitmap::decodeBmp, 5, good.size());

   struct Case
   {
      const char* name;
      size_t at;
      // Overwrites four bytes at the offset: U32(-4) is stored as 0xFFFFFFFC.
      U32 value;
   } cases[] = {{"colours used past the palette", 46, 257},
                {"zero width", 18, 0},
                {"negative height", 22, U32(-4)},
                {"huge width", 18, 0x7FFFFFFF},
                {"short information header", 14, 12}};
   for (const Case& c : cases)
   {
      std::string bad = good;
      put32(bad, c.at, c.value);
      GBitmap bitmap;
      // The checks made during the capture are EXPECT: an ASSERT would return with it still
      // running, and googletest allows one stdout capture at a time.
      testing::internal::CaptureStdout();
      EXPECT_FALSE(decodeBytes(bitmap, bad, &GBitmap::decodeBmp)) << c.name;
      EXPECT_NE(testing::internal::GetCapturedStdout().find("GBitmap::decodeBmp"), std::string::npos) << c.name;
      EXPECT_EQ(bitmap.pBits, nullptr) << c.name;
      EXPECT_EQ(bitmap.pPalette, nullptr) << c.name;
   }
   for (const char* name : {"rle.bmp", "rgba.bmp"})
   {
      GBitmap bitmap;
      EXPECT_FALSE(decodeFile(bitmap, dir + "/" + name, &GBitmap::decodeBmp)) << name;
   }
}

TEST_F(BitmapBmp, WrittenFilesReadBackInImageMagick)
{
   GBitmap rgb(3, 2, false, GBitmap::RGB);
   const std::vector<U8> pattern = patternRGB(3, 2);
   std::copy(pattern.begin(), pattern.end(), rgb.pBits);
   ASSERT_TRUE(encodeFile(rgb, dir + "/rgb.bmp", &GBitmap::encodeBmp));
   EXPECT_EQ(readBytes(dir + "/rgb.bmp").size(), 14u + 40 + 12 * 2);
   EXPECT_EQ(magickRGBA(dir + "/rgb.bmp"), bitmapRGBA(rgb));

   GBitmap indexed(5, 3, false, GBitmap::Palettized);
   GPalette* palette = new GPalette;
   // Green wraps past 255 (i = 100 gives 300, stored as 44), but red equals the index, so no two
   // entries match.
   for (U32 i = 0; i < 256; ++i)
      palette->colors[i].set(U8(i), U8(i * 3), U8(255 - i));
   indexed.setPalette(palette);
   // Fifteen pixels take indexes 0, 17 and so on up to 238, spread over the palette.
   for (U32 i = 0; i < indexed.byteSize; ++i)
      indexed.pBits[i] = U8(i * 17);
   ASSERT_TRUE(encodeFile(indexed, dir + "/indexed.bmp", &GBitmap::encodeBmp));
   EXPECT_EQ(magickRGBA(dir + "/indexed.bmp"), bitmapRGBA(indexed));
   GBitmap back;
   ASSERT_TRUE(decodeFile(back, dir + "/indexed.bmp", &GBitmap::decodeBmp));
   EXPECT_EQ(bitmapRGBA(back), bitmapRGBA(indexed));

   GBitmap alpha(2, 2, false, GBitmap::Alpha);
   EXPECT_FALSE(encodeFile(alpha, dir + "/alpha.bmp", &GBitmap::encodeBmp));
}
} // namespace
