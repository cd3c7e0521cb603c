/*
 * Checks GBitmap's GIF reader, mostly on files written by ImageMagick. Small parsers in the test
 * read the header, the global colour table and the position of the first image descriptor straight
 * from the file bytes. They serve both to work out the expected pixels and to know which bytes to
 * patch. The background index at byte 11 matters throughout: zero must give an RGB bitmap, any
 * other value an RGBA one with that colour clear.
 */
#include <gtest/gtest.h>

#include "bitmapTestSupport.h"
#include "harness/testEnvironment.h"

using namespace bitmaptest;

namespace
{
// globalMap stays empty when the file has no global table, so background may only be used as an
// index into it after a check that the table is there.
struct GifHeader
{
   U32 background;
   std::vector<U8> globalMap; // RGB triples
};

GifHeader readHeader(const std::string& bytes)
{
   GifHeader header;
   const U8 flags = U8(bytes[10]);
   header.background = U8(bytes[11]);
   if (flags & 0x80)
   {
      // The low three bits give the table size as a power of two: 0 means 2 entries, 7 means 256.
      const U32 count = 2u << (flags & 7);
      // The table starts at byte 13, after the 6-byte signature and the 7-byte screen descriptor.
      header.globalMap.assign(bytes.begin() + 13, bytes.begin() + 13 + count * 3);
   }
   return header;
}

// Offset of the first image descriptor (0x2C) after the header and extensions.
size_t findImageDescriptor(const std::string& bytes)
{
   const U8 flags = U8(bytes[10]);
   size_t at = 13 + ((flags & 0x80) ? 3 * (2u << (flags & 7)) : 0);
   while (at < bytes.size() && U8(bytes[at]) == 0x21)
   {
      // Steps over the 0x21 introducer and the label byte, to the first data block.
      at += 2;
      // Each block is a length byte followed by that many bytes, and a zero length ends the chain.
      // A graphic control extension is 21 F9 04, four data bytes and 00, so at moves on by 8.
      while (at < bytes.size() && bytes[at] != 0)
         at += 1 + U8(bytes[at]);
      ++at;
   }
   // Nothing here proves that a descriptor was found: at may be at or past the end, so a caller
   // must check for 0x2C before patching around it.
   return at;
}

// What the reader should give for ImageMagick's pixels: the background
// index's colour is clear in an RGBA bitmap.
std::vector<U8> expectedPixels(const std::string& file, const GifHeader& header, bool rgba)
{
   std::vector<U8> seen = magickRGBA(file), out;
   // With rgba set, the global table must hold the background index. Without it the pointer is
   // never read, so an empty table does no harm.
   const U8* bg = header.globalMap.data() + header.background * 3;
   for (size_t i = 0; i < seen.size(); i += 4)
   {
      // Matches by colour, since ImageMagick's pixels carry no indexes: another entry with the
      // same colour counts as background too.
      if (rgba && seen[i] == bg[0] && seen[i + 1] == bg[1] && seen[i + 2] == bg[2])
         out.insert(out.end(), {0, 0, 0, 0});
      else if (rgba)
         out.insert(out.end(), {seen[i], seen[i + 1], seen[i + 2], 255});
      else
         out.insert(out.end(), {seen[i], seen[i + 1], seen[i + 2]});
   }
   return out;
}

class BitmapGif : public ::testing::Test
{
 protected:
   std::string dir = plxtest::makeScratchDir("gif");
   // Members are initialised in declaration order, so dir has to stay above ppm. Eleven rows give
   // every interlace pass some work: rows 0 and 8, then 4, then 2, 6 and 10, then the odd ones.
   std::string ppm = writePPM(dir + "/in.ppm", 6, 11, patternRGB(6, 11));
};

TEST_F(BitmapGif, ReadsPlainAndInterlacedImagesAsImageMagickDoes)
{
   ASSERT_TRUE(convert({ppm, dir + "/plain.gif"}));
   ASSERT_TRUE(convert({ppm, "-interlace", "GIF", dir + "/interlaced.gif"}));
   for (const char* name : {"plain.gif", "interlaced.gif"})
   {
      const std::string file = dir + "/" + name;
      const std::string bytes = readBytes(file);
      const GifHeader header = readHeader(bytes);
      GBitmap bitmap;
      ASSERT_TRUE(decodeFile(bitmap, file, &GBitmap::decodeGif)) << name;
      const bool rgba = header.background != 0;
      EXPECT_EQ(bitmap.internalFormat, rgba ? GBitmap::RGBA : GBitmap::RGB);
      EXPECT_EQ(bitmap.width, 6u);
      EXPECT_EQ(bitmap.height, 11u);
      EXPECT_EQ(std::vector<U8>(bitmap.pBits, bitmap.pBits + bitmap.byteSize), expectedPixels(file, header, rgba))
          << name;

      // With background index 0 the same file loads as RGB with every colour.
      std::string zeroBackground = bytes;
      zeroBackground[11] = 0;
      GBitmap opaque;
      ASSERT_TRUE(decodeBytes(opaque, zeroBackground, &GBitmap::decodeGif));
      EXPECT_EQ(opaque.internalFormat, GBitmap::RGB);
      GifHeader zeroHeader = header;
      zeroHeader.background = 0;
      EXPECT_EQ(std::vector<U8>(opaque.pBits, opaque.pBits + opaque.byteSize), expectedPixels(file, zeroHeader, false));
   }
}

TEST_F(BitmapGif, TransparentColourWithBackgroundZeroStaysRGB)
{
   std::vector<U8> rgba = patternRGBA(6, 11);
   // GIF has no partial transparency, so alpha is forced to 0 or 255 before the conversion.
   for (size_t i = 3; i < rgba.size(); i += 4)
      rgba[i] = rgba[i] == 0 ? 0 : 255;
   ASSERT_TRUE(convert({writePAM(dir + "/in.pam", 6, 11, rgba), dir + "/clear.gif"}));
   std::string bytes = readBytes(dir + "/clear.gif");
   ASSERT_NE(bytes.find("\x21\xF9"), std::string::npos); // a transparency extension
   // Shows that the background index alone picks the format, even with the transparency extension
   // still in the file.
   bytes[11] = 0;
   GBitmap bitmap;
   ASSERT_TRUE(decodeBytes(bitmap, bytes, &GBitmap::decodeGif));
   EXPECT_EQ(bitmap.internalFormat, GBitmap::RGB);
}

TEST_F(BitmapGif, ImageRectangleIsPlacedOnTheScreenAndClipped)
{
   ASSERT_TRUE(convert({"-size", "4x4", "xc:blue", "-page", "8x6+2+1", dir + "/page.gif"}));
   std::string bytes = readBytes(dir + "/page.gif");
   ASSERT_EQ(U8(bytes[11]), 0);
   GBitmap bitmap;
   ASSERT_TRUE(decodeBytes(bitmap, bytes, &GBitmap::decodeGif));
   ASSERT_EQ(bitmap.width, 8u);
   ASSERT_EQ(bitmap.height, 6u);
   ColorI c;
   for (U32 y = 0; y < 6; ++y)
      for (U32 x = 0; x < 8; ++x)
      {
         ASSERT_TRUE(bitmap.readPixel(x, y, c));
         // The 4x4 image at +2+1 covers columns 2 to 5 and rows 1 to 4; the rest of the 8x6 screen
         // must read as white.
         const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
         EXPECT_EQ(c, inside ? ColorI(0, 0, 255) : ColorI(255, 255, 255)) << x << "," << y;
      }

   // Moved to the screen's corner, the rectangle runs past the screen: the
   // part outside is dropped.
   const size_t desc = findImageDescriptor(bytes);
   ASSERT_EQ(U8(bytes[desc]), 0x2C);
   // Left and top are 16-bit little-endian; patching the low byte is enough for such small values.
   // The rectangle now spans columns 6 to 9 and rows 4 to 7, of which only columns 6 and 7 and
   // rows 4 and 5 are on the screen.
   bytes[desc + 1] = 6; // left
   bytes[desc + 3] = 4; // top
   ASSERT_TRUE(decodeBytes(bitmap, bytes, &GBitmap::decodeGif));
   ASSERT_TRUE(bitmap.readPixel(7, 5, c));
   EXPECT_EQ(c, ColorI(0, 0, 255));
   ASSERT_TRUE(bitmap.readPixel(5, 5, c));
   EXPECT_EQ(c, ColorI(255, 255, 255));
}

TEST_F(BitmapGif, CorruptFilesFailCleanly)
{
   ASSERT_TRUE(convert({ppm, dir + "/good.gif"}));
   const std::string good = readBytes(dir + "/good.gif");
   // The trailer is never read: only cuts before the image data ends must fail.
   expectCutsFail(good, &GBitmap::decodeGif, 3, good.size() - 2);

   GBitmap bitmap;
   EXPECT_FALSE(decodeBytes(bitmap, "GIF89a", &GBitmap::decodeGif));
   EXPECT_FALSE(decodeBytes(bitmap, "PNG and not a gif", &GBitmap::decodeGif));

   // Only the header and the trailer: no image.
   std::string empty = good.substr(0, findImageDescriptor(good)) + ";";
   EXPECT_FALSE(decodeBytes(bitmap, empty, &GBitmap::decodeGif));

   // A colour table cut to two entries leaves pixel indexes that point past it.
   const U8 flags = U8(good[10]);
   const U32 count = 2u << (flags & 7);
   // With only two entries the splice would remove nothing and the file would stay valid.
   ASSERT_GT(count, 2u);
   // Keeps two entries of three bytes and skips the rest of the table, so that the next block
   // follows directly.
   std::string shortMap = good.substr(0, 13) + good.substr(13, 6) + good.substr(13 + count * 3);
   // Clearing the size bits declares two entries; the flag for a global table stays set.
   shortMap[10] = char(flags & ~7);
   testing::internal::CaptureStdout();
   EXPECT_FALSE(decodeBytes(bitmap, shortMap, &GBitmap::decodeGif));
   EXPECT_NE(testing::internal::GetCapturedStdout().find("colour map"), std::string::npos);
   EXPECT_EQ(bitmap.pBits, nullptr);

   // An enormous logical screen is refused.
   std::string huge = good;
   // Width and height become 65535. The pixel count still fits in 32 bits, but three bytes a pixel
   // make 12,884,508,675, which does not.
   huge[6] = huge[7] = huge[8] = huge[9] = char(0xFF);
   EXPECT_FALSE(decodeBytes(bitmap, huge, &GBitmap::decodeGif));
}
} // namespace
