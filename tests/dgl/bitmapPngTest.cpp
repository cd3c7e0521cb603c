/*
 * Checks GBitmap's PNG reader and writer against ImageMagick, covering colour types, transparency
 * chunks, damaged files and the writer's search and raw forms. PNG is lossless, so pixels must
 * match exactly rather than within a tolerance. Both directions are also checked for leaks of
 * temporary memory: the FrameAllocator water mark is noted first and must be the same after each
 * success or failure that is tested for it.
 */
#include <gtest/gtest.h>

#include "bitmapTestSupport.h"
#include "core/fileStream.h"
#include "core/memStream.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"

using namespace bitmaptest;

namespace
{
class BitmapPng : public ::testing::Test
{
 protected:
   // dir comes first because the two members below use it in their initialisers, which run in
   // declaration order.
   std::string dir = plxtest::makeScratchDir("png");
   std::string ppm = writePPM(dir + "/in.ppm", 5, 3, patternRGB(5, 3));
   std::string pam = writePAM(dir + "/in.pam", 5, 3, patternRGBA(5, 3));
};

// Takes whole RGBA pixels only: the size must be a multiple of 4, or the last copy would run past
// the end.
std::vector<U8> dropAlpha(const std::vector<U8>& rgba)
{
   std::vector<U8> rgb;
   for (size_t i = 0; i < rgba.size(); i += 4)
      rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
   return rgb;
}

TEST_F(BitmapPng, ReadsEachColourTypeAsImageMagickDoes)
{
   // The expected formats show what the reader folds together: 16-bit channels come back as 8-bit
   // RGB, a palette is expanded to RGB, and grey with alpha becomes RGBA. Plain grey is the one
   // kind that stays at one byte a pixel.
   struct Case
   {
      const char* name;
      std::vector<std::string> args;
      GBitmap::BitmapFormat format;
   } cases[] = {
       {"rgb", {ppm, "PNG24:" + dir + "/rgb.png"}, GBitmap::RGB},
       {"rgba", {pam, "PNG32:" + dir + "/rgba.png"}, GBitmap::RGBA},
       {"rgb16", {ppm, "-depth", "16", "PNG48:" + dir + "/rgb16.png"}, GBitmap::RGB},
       {"interlaced", {pam, "-interlace", "PNG", "PNG32:" + dir + "/interlaced.png"}, GBitmap::RGBA},
       {"grey", {ppm, "-colorspace", "Gray", "-define", "png:color-type=0", dir + "/grey.png"}, GBitmap::Alpha},
       {"greyAlpha",
        {pam, "-colorspace", "Gray", "-define", "png:color-type=4", dir + "/greyAlpha.png"},
        GBitmap::RGBA},
       {"palette", {ppm, "PNG8:" + dir + "/palette.png"}, GBitmap::RGB},
   };
   for (const Case& c : cases)
   {
      ASSERT_TRUE(convert(c.args)) << c.name;
      // The output is the last argument, perhaps with a prefix such as PNG24: that is meant for
      // convert only. Cutting from where dir starts drops the prefix; without one the cut is at 0
      // and the name stays whole.
      const std::string file = c.args.back().substr(c.args.back().find(dir));
      GBitmap bitmap;
      ASSERT_TRUE(decodeFile(bitmap, file, &GBitmap::decodePng)) << c.name;
      EXPECT_EQ(bitmap.internalFormat, c.format) << c.name;
      EXPECT_EQ(bitmap.width, 5u);
      EXPECT_EQ(bitmap.height, 3u);
      EXPECT_EQ(bitmap.numMipLevels, 1u);
      const std::vector<U8> expected = magickRGBA(file);
      if (c.format == GBitmap::Alpha)
      {
         // A grey image keeps one byte, read back in every channel.
         ASSERT_EQ(bitmap.byteSize * 4, expected.size());
         for (U32 i = 0; i < bitmap.byteSize; ++i)
            EXPECT_EQ(bitmap.pBits[i], expected[i * 4]) << c.name << " " << i;
      }
      else if (c.format == GBitmap::RGB)
         EXPECT_EQ(std::vector<U8>(bitmap.pBits, bitmap.pBits + bitmap.byteSize), dropAlpha(expected)) << c.name;
      else
         EXPECT_EQ(std::vector<U8>(bitmap.pBits, bitmap.pBits + bitmap.byteSize), expected) << c.name;
   }
}

TEST_F(BitmapPng, PaletteAndGreyWithTransparencyChunkLoadAsRGBA)
{
   // Fully opaque and fully clear pixels only, so both can go into a tRNS chunk.
   std::vector<U8> rgba = patternRGBA(5, 3);
   for (size_t i = 3; i < rgba.size(); i += 4)
      rgba[i] = rgba[i] == 0 ? 0 : 255;
   writePAM(dir + "/binary.pam", 5, 3, rgba);
   ASSERT_TRUE(convert({dir + "/binary.pam", "PNG8:" + dir + "/trns.png"}));
   GBitmap bitmap;
   ASSERT_TRUE(decodeFile(bitmap, dir + "/trns.png", &GBitmap::decodePng));
   EXPECT_EQ(bitmap.internalFormat, GBitmap::RGBA);
   std::vector<U8> expected = magickRGBA(dir + "/trns.png");
   ASSERT_EQ(expected.size(), bitmap.byteSize);
   // Starts at 3 and steps by 4, so only alpha is compared; the colour stored under a clear pixel
   // is left open.
   for (size_t i = 3; i < expected.size(); i += 4)
      EXPECT_EQ(bitmap.pBits[i], expected[i]) << i;

   // A grey image with one transparent grey level.
   std::vector<U8> grey;
   // The levels are 0, 40, 80, 120, 160 and 200, and only 80 is clear. In a 3x2 image that is
   // pixel (2, 0), while pixel (1, 1) is number 4, with level 160.
   for (U32 i = 0; i < 6; ++i)
      grey.insert(grey.end(), {U8(i * 40), U8(i * 40), U8(i * 40), U8(i == 2 ? 0 : 255)});
   writePAM(dir + "/grey.pam", 3, 2, grey);
   ASSERT_TRUE(convert(
       {dir + "/grey.pam", "-define", "png:color-type=0", "-define", "png:bit-depth=8", dir + "/greyTrns.png"}));
   GBitmap greyBitmap;
   ASSERT_TRUE(decodeFile(greyBitmap, dir + "/greyTrns.png", &GBitmap::decodePng));
   ASSERT_EQ(greyBitmap.internalFormat, GBitmap::RGBA);
   ColorI c;
   ASSERT_TRUE(greyBitmap.readPixel(2, 0, c));
   EXPECT_EQ(c.alpha, 0);
   ASSERT_TRUE(greyBitmap.readPixel(1, 1, c));
   EXPECT_EQ(c, ColorI(160, 160, 160, 255));
}

TEST_F(BitmapPng, CorruptTruncatedAndOversizedFilesFailCleanly)
{
   ASSERT_TRUE(convert({pam, "PNG32:" + dir + "/good.png"}));
   const std::string good = readBytes(dir + "/good.png");
   // Taken before the failing decodes, so a path that returns early without releasing its frame
   // memory shows up as a higher mark.
   const U32 mark = FrameAllocator::getWaterMark();

   expectCutsFail(good, &GBitmap::decodePng, 7, good.size());

   // Damaged image data: the deflate stream or its checksum no longer holds.
   const size_t idat = good.find("IDAT");
   ASSERT_NE(idat, std::string::npos);
   std::string damaged = good;
   // Skips the four letters of IDAT and the two-byte zlib header, then flips bits in the next
   // eight bytes. The stream still looks like zlib data and breaks only during unpacking.
   for (size_t i = idat + 6; i < idat + 14 && i < damaged.size(); ++i)
      damaged[i] = char(damaged[i] ^ 0x5A);
   testing::internal::CaptureStdout();
   GBitmap bitmap;
   EXPECT_FALSE(decodeBytes(bitmap, damaged, &GBitmap::decodePng));
   EXPECT_NE(testing::internal::GetCapturedStdout().find("Error reading PNG file"), std::string::npos);
   EXPECT_EQ(bitmap.pBits, nullptr);

   EXPECT_FALSE(decodeBytes(bitmap, "GIF89a not a png at all", &GBitmap::decodePng));

   // A header that claims an enormous image is refused before anything is allocated.
   std::string huge = good;
   const size_t ihdr = huge.find("IHDR") + 4;
   // The width comes right after the IHDR tag, big-endian, and becomes 0x00100000 = 1,048,576. The
   // explicit length of 4 is needed because the literal starts with a zero byte, where a plain C
   // string would end.
   huge.replace(ihdr, 4, std::string("\x00\x10\x00\x00", 4));
   EXPECT_FALSE(decodeBytes(bitmap, huge, &GBitmap::decodePng));
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);

   // One row more than the limit of 2048, and only one pixel wide, so height alone is the cause.
   ASSERT_TRUE(convert({"-size", "1x2049", "xc:red", dir + "/tall.png"}));
   testing::internal::CaptureStdout();
   EXPECT_FALSE(decodeFile(bitmap, dir + "/tall.png", &GBitmap::decodePng));
   EXPECT_NE(testing::internal::GetCapturedStdout().find("Error, cannot load pngs taller than 2048 pixels!"),
             std::string::npos);
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
}

TEST_F(BitmapPng, WrittenFilesReadBackInImageMagick)
{
   struct Case
   {
      GBitmap::BitmapFormat format;
      bool search;
   } cases[] = {{GBitmap::RGB, false}, {GBitmap::RGBA, false}, {GBitmap::Alpha, false}, {GBitmap::RGBA, true}};
   const U32 mark = FrameAllocator::getWaterMark();
   for (const Case& c : cases)
   {
      GBitmap bitmap(7, 5, false, c.format);
      // Values wrap as they go (i = 19 gives 248, i = 20 gives 5), so neighbouring bytes differ
      // and a swapped channel or shifted row would show.
      for (U32 i = 0; i < bitmap.byteSize; ++i)
         bitmap.pBits[i] = U8(i * 13 + 1);
      // RGBA is written twice, so the search run gets an s in its name to keep its file apart.
      const std::string file = dir + "/out" + std::to_string(c.format) + (c.search ? "s" : "") + ".png";
      FileStream stream;
      ASSERT_TRUE(stream.open(file.c_str(), FileStream::Write));
      ASSERT_TRUE(bitmap.encodePng(stream, c.search));
      // Closed before ImageMagick opens the file, so that it sees the complete output.
      stream.close();
      EXPECT_EQ(FrameAllocator::getWaterMark(), mark);

      const std::vector<U8> seen = magickRGBA(file);
      ASSERT_EQ(seen.size(), 7u * 5 * 4);
      for (U32 i = 0; i < 35; ++i)
      {
         ColorI mine;
         ASSERT_TRUE(bitmap.readPixel(i % 7, i / 7, mine));
         EXPECT_EQ(seen[i * 4 + 0], mine.red) << i;
         EXPECT_EQ(seen[i * 4 + 1], mine.green) << i;
         EXPECT_EQ(seen[i * 4 + 2], mine.blue) << i;
         // An Alpha bitmap is written as plain grey without an alpha channel, which ImageMagick
         // reports as opaque.
         EXPECT_EQ(seen[i * 4 + 3], c.format == GBitmap::Alpha ? 255 : mine.alpha) << i;
      }
      GBitmap back;
      ASSERT_TRUE(decodeFile(back, file, &GBitmap::decodePng));
      // Reading the file back must give the same bytes, so the pixel format has to survive as
      // well.
      EXPECT_EQ(std::vector<U8>(back.pBits, back.pBits + back.byteSize),
                std::vector<U8>(bitmap.pBits, bitmap.pBits + bitmap.byteSize));
   }

   // The search keeps the smallest output, never larger than the default write.
   GBitmap smooth(64, 64, false, GBitmap::RGB);
   // i / 3 is the pixel number and a row has 64 pixels, so the value is the column: a grey ramp
   // repeated on each row, which compresses well.
   for (U32 i = 0; i < smooth.byteSize; ++i)
      smooth.pBits[i] = U8((i / 3) % 64);
   std::vector<U8> a(1 << 16), b(1 << 16);
   MemStream plain(U32(a.size()), a.data()), searched(U32(b.size()), b.data());
   ASSERT_TRUE(smooth.encodePng(plain, false));
   ASSERT_TRUE(smooth.encodePng(searched, true));
   // Each stream started empty, so its position is the size of the PNG written to it.
   EXPECT_LE(searched.getPosition(), plain.getPosition());

   // The raw form uses no compression: level 0 stores every byte.
   MemStream raw(U32(a.size()), a.data());
   ASSERT_TRUE(smooth.writePngRaw(raw));
   // The pixels alone take 64 * 64 * 3 = 12288 bytes; headers and a filter byte for each row come
   // on top.
   EXPECT_GT(raw.getPosition(), smooth.byteSize);
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);

   // Formats and sizes the writer does not take.
   GBitmap indexed(2, 2, false, GBitmap::Palettized), tall(1, 4096, false, GBitmap::Alpha);
   MemStream sink(U32(a.size()), a.data());
   EXPECT_FALSE(indexed.encodePng(sink));
   EXPECT_FALSE(tall.encodePng(sink));
   // A stream that fills up fails the write.
   U8 tiny[40];
   // The PNG signature and header chunk take 8 + 25 = 33 bytes, so the 40 bytes run out before any
   // useful image data fits.
   MemStream full(sizeof(tiny), tiny);
   EXPECT_FALSE(smooth.encodePng(full));
}
} // namespace
