/*
 * Checks the in-memory bitmap: how the mip chain is laid out in one buffer, how pixels are read
 * and written by format, rectangle copies, building and packing of levels, and deep copies. Many
 * tests fill pBits with known values, call one operation and compare bytes at offsets worked out
 * by hand. Level building is checked against a plain reference average instead. One test swaps
 * entries of the static routine table that the other tests share, so it has to put the old ones
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "platform/platformCPU.h"

namespace
{
TEST(GBitmap, AllocateLaysOutTheMipChain)
{
   GBitmap empty;
   EXPECT_EQ(empty.internalFormat, GBitmap::RGB);
   EXPECT_EQ(empty.numMipLevels, 0u);
   EXPECT_EQ(empty.mipLevelOffsets[0], 0xFFFFFFFFu);

   GBitmap bitmap(256, 64, true, GBitmap::RGB);
   ASSERT_EQ(bitmap.numMipLevels, 9u);
   // Each level adds width * height * 3: 256x64 takes 49152 bytes, 128x32 takes 12288, so level 2
   // starts at 61440. Sides halve down to 1, and the last 1x1 level ends at 65541.
   const U32 offsets[] = {0, 49152, 61440, 64512, 65280, 65472, 65520, 65532, 65538};
   for (U32 i = 0; i < 9; ++i)
      EXPECT_EQ(bitmap.mipLevelOffsets[i], offsets[i]) << i;
   EXPECT_EQ(bitmap.mipLevelOffsets[9], 0xFFFFFFFFu);
   EXPECT_EQ(bitmap.byteSize, 65541u);
   EXPECT_EQ(bitmap.getWidth(8), 1u);
   EXPECT_EQ(bitmap.getHeight(7), 1u);
   EXPECT_EQ(bitmap.pBits[65540], 0xFF);

   // A 1x1 image gets two 1x1 levels; formats set their pixel sizes.
   struct Case
   {
      GBitmap::BitmapFormat format;
      U32 bytes;
   } cases[] = {{GBitmap::Palettized, 1}, {GBitmap::Intensity, 1}, {GBitmap::RGB, 3},     {GBitmap::RGBA, 4},
                {GBitmap::Alpha, 1},      {GBitmap::RGB16, 2},     {GBitmap::RGB5551, 2}, {GBitmap::Luminance, 1}};
   for (const Case& c : cases)
   {
      GBitmap one(1, 1, true, c.format);
      EXPECT_EQ(one.bytesPerPixel, c.bytes);
      EXPECT_EQ(one.numMipLevels, 2u);
      EXPECT_EQ(one.byteSize, 2 * c.bytes);
   }

   // A chain longer than the offset table stops at twelve levels.
   GBitmap wide(4096, 1, true, GBitmap::Alpha);
   // A full chain from 4096 down to 1 needs thirteen levels, so the last one kept is 2 pixels
   // wide: 4096 + 2048 + ... + 2 = 8190.
   EXPECT_EQ(wide.numMipLevels, 12u);
   EXPECT_EQ(wide.getWidth(11), 2u);
   EXPECT_EQ(wide.byteSize, 4096u * 2 - 2);
}

TEST(GBitmap, ReallocationKeepsTheOldBytesAtTheStart)
{
   GBitmap bitmap(4, 4, false, GBitmap::RGB);
   for (U32 i = 0; i < 48; ++i)
      bitmap.pBits[i] = U8(i);
   // Growing from 48 to 192 bytes keeps the old bytes as a flat run, not row by row: old row 1
   // lands inside new row 0, and the rest gets the 0xFF fill.
   ASSERT_TRUE(bitmap.allocate(8, 8, false, GBitmap::RGB));
   EXPECT_EQ(bitmap.byteSize, 192u);
   for (U32 i = 0; i < 48; ++i)
      EXPECT_EQ(bitmap.pBits[i], i);
   for (U32 i = 48; i < 192; ++i)
      EXPECT_EQ(bitmap.pBits[i], 0xFF);

   bitmap.setPalette(new GPalette);
   bitmap.deleteImage();
   EXPECT_EQ(bitmap.pBits, nullptr);
   EXPECT_EQ(bitmap.pPalette, nullptr);
   EXPECT_EQ(bitmap.width, 0u);
   EXPECT_EQ(bitmap.numMipLevels, 0u);
   // The pixel size outlives deleteImage, while sizes, palette and level count are reset.
   EXPECT_EQ(bitmap.bytesPerPixel, 3u);
}

TEST(GBitmap, PixelsByFormat)
{
   GBitmap alpha(2, 2, false, GBitmap::Alpha);
   ASSERT_TRUE(alpha.writePixel(1, 1, ColorI(1, 2, 3, 7)));
   ColorI c;
   ASSERT_TRUE(alpha.readPixel(1, 1, c));
   // An alpha bitmap stores only the alpha component, 7, and reads it back in all four channels.
   EXPECT_EQ(c, ColorI(7, 7, 7, 7));
   EXPECT_FALSE(alpha.readPixel(2, 0, c));
   EXPECT_FALSE(alpha.writePixel(0, 2, c));

   GBitmap rgb(2, 2, false, GBitmap::RGB);
   ASSERT_TRUE(rgb.writePixel(0, 1, ColorI(10, 20, 30, 40)));
   ASSERT_TRUE(rgb.readPixel(0, 1, c));
   EXPECT_EQ(c, ColorI(10, 20, 30, 255));
   ASSERT_TRUE(rgb.readPixelBGR(0, 1, c));
   EXPECT_EQ(c, ColorI(30, 20, 10, 255));
   ASSERT_TRUE(rgb.writePixelBGR(1, 0, ColorI(1, 2, 3)));
   EXPECT_EQ(rgb.pixelAddress(1, 0)[0], 3);

   GBitmap rgba(2, 2, false, GBitmap::RGBA);
   ASSERT_TRUE(rgba.writePixel(1, 0, ColorI(10, 20, 30, 40)));
   ASSERT_TRUE(rgba.readPixel(1, 0, c));
   EXPECT_EQ(c, ColorI(10, 20, 30, 40));

   // 5-5-5-1 keeps the raw five-bit values.
   GBitmap packed(2, 2, false, GBitmap::RGB5551);
   ASSERT_TRUE(packed.writePixel(0, 0, ColorI(31, 1, 17, 9)));
   const U8* p = packed.pixelAddress(0, 0);
   // Low byte first: 31 << 11 | 1 << 6 | 17 << 1 gives 0xF862, and the alpha of 9 sets bit 0, so
   // 0xF863. Reading turns that bit into 255 or 0.
   EXPECT_EQ(U16(p[0] | p[1] << 8), U16((31 << 11) | (1 << 6) | (17 << 1) | 1));
   ASSERT_TRUE(packed.readPixel(0, 0, c));
   EXPECT_EQ(c, ColorI(31, 1, 17, 255));
   ASSERT_TRUE(packed.writePixel(0, 0, ColorI(3, 4, 5, 0)));
   ASSERT_TRUE(packed.readPixel(0, 0, c));
   EXPECT_EQ(c, ColorI(3, 4, 5, 0));

   GBitmap indexed(2, 2, false, GBitmap::Palettized);
   // Pixel (1, 1) of a 2-wide image is byte 1 * 2 + 1 = 3.
   indexed.pBits[3] = 200;
   EXPECT_FALSE(indexed.readPixel(1, 1, c)); // no palette yet
   GPalette* palette = new GPalette;
   palette->colors[200].set(9, 8, 7, 6);
   indexed.setPalette(palette);
   ASSERT_TRUE(indexed.readPixel(1, 1, c));
   EXPECT_EQ(c, ColorI(9, 8, 7, 6));
   EXPECT_FALSE(indexed.writePixel(1, 1, c));

   GBitmap wide16(1, 1, false, GBitmap::RGB16);
   EXPECT_FALSE(wide16.readPixel(0, 0, c));
}

TEST(GBitmap, CopyRectIgnoresInvalidRequests)
{
   GBitmap src(4, 3, false, GBitmap::RGB);
   for (U32 i = 0; i < src.byteSize; ++i)
      src.pBits[i] = U8(i);
   GBitmap dst(5, 5, false, GBitmap::RGB);
   std::memset(dst.pBits, 0, dst.byteSize);

   // The 2x2 block just fits the lower right corner of the 5x5 target; each row is 6 bytes of RGB.
   dst.copyRect(src, RectI(1, 1, 2, 2), Point2I(3, 3));
   EXPECT_EQ(std::memcmp(dst.pixelAddress(3, 3), src.pixelAddress(1, 1), 6), 0);
   EXPECT_EQ(std::memcmp(dst.pixelAddress(3, 4), src.pixelAddress(1, 2), 6), 0);
   EXPECT_EQ(dst.pixelAddress(2, 3)[0], 0);

   const std::vector<U8> before(dst.pBits, dst.pBits + dst.byteSize);
   // In turn: 3 + 2 passes the width of 4, 2 + 2 passes the height of 3, a negative origin, and an
   // empty rectangle.
   const RectI bad[] = {RectI(3, 0, 2, 1), RectI(0, 2, 1, 2), RectI(-1, 0, 1, 1), RectI(0, 0, 2, 0)};
   for (const RectI& r : bad)
      dst.copyRect(src, r, Point2I(0, 0));
   dst.copyRect(src, RectI(0, 0, 2, 2), Point2I(4, 0)); // does not fit
   dst.copyRect(src, RectI(0, 0, 2, 2), Point2I(-1, 0));
   GBitmap other(4, 3, false, GBitmap::RGBA);
   dst.copyRect(other, RectI(0, 0, 1, 1), Point2I(0, 0)); // other format
   // The whole buffer is compared, so a refused copy may not write even part of its rectangle.
   EXPECT_EQ(std::vector<U8>(dst.pBits, dst.pBits + dst.byteSize), before);
}

// Reference mean of the 2x2 block with one-pixel sides paired with themselves.
std::vector<U8> referenceHalf(const U8* src, U32 w, U32 h, U32 bpp)
{
   // An odd side rounds down: width 5 gives 2, so source column 4 is left out.
   const U32 dw = w > 1 ? w / 2 : 1, dh = h > 1 ? h / 2 : 1;
   std::vector<U8> out(dw * dh * bpp);
   for (U32 y = 0; y < dh; ++y)
      for (U32 x = 0; x < dw; ++x)
         for (U32 c = 0; c < bpp; ++c)
         {
            // With one column or row the second sample is clamped back onto the first.
            const U32 x1 = std::min(2 * x + 1, w - 1), y1 = std::min(2 * y + 1, h - 1);
            const U32 a = src[(2 * y * w + 2 * x) * bpp + c], b = src[(2 * y * w + x1) * bpp + c];
            const U32 d = src[(y1 * w + 2 * x) * bpp + c], e = src[(y1 * w + x1) * bpp + c];
            // Both forms round to nearest. For width 1, a equals b and d equals e, so (2a + 2d +
            // 2) >> 2 is the same as (a + d + 1) >> 1.
            out[(y * dw + x) * bpp + c] = w == 1 ? U8((a + d + 1) >> 1) : U8((a + b + d + e + 2) >> 2);
         }
   return out;
}

TEST(GBitmap, ExtrudeBuildsEveryLevelOfAnySize)
{
   // Odd and one-pixel sides: every level matches the reference built from the
   // level above, and the sanitizer build sees no read past the buffer.
   const U32 sizes[][2] = {{2, 1}, {1, 1}, {1, 7}, {7, 1}, {5, 3}, {3, 5}, {13, 6}, {64, 9}};
   for (GBitmap::BitmapFormat format : {GBitmap::RGB, GBitmap::RGBA})
      for (const auto& size : sizes)
      {
         GBitmap bitmap(size[0], size[1], false, format);
         for (U32 i = 0; i < bitmap.byteSize; ++i)
            bitmap.pBits[i] = U8(i * 37 + 11);
         bitmap.extrudeMipLevels();
         ASSERT_GE(bitmap.numMipLevels, 2u);
         for (U32 level = 0; level + 1 < bitmap.numMipLevels; ++level)
         {
            // The reference is built from the level actually produced above, so one bad level does
            // not make those below it fail too.
            const std::vector<U8> expected = referenceHalf(bitmap.getBits(level), bitmap.getWidth(level),
                                                           bitmap.getHeight(level), bitmap.bytesPerPixel);
            const U8* got = bitmap.getBits(level + 1);
            EXPECT_EQ(std::vector<U8>(got, got + expected.size()), expected)
                << size[0] << "x" << size[1] << " level " << level + 1 << " format " << format;
         }
      }

   // Halves round up: (10 + 11 + 10 + 11 + 2) >> 2 is 11.
   GBitmap pair(2, 1, false, GBitmap::RGB);
   const U8 pixels[] = {10, 20, 30, 11, 21, 31};
   std::memcpy(pair.pBits, pixels, 6);
   pair.extrudeMipLevels();
   EXPECT_EQ(pair.getBits(1)[0], 11);
   EXPECT_EQ(pair.getBits(1)[1], 21);
   EXPECT_EQ(pair.getBits(1)[2], 31);

   // One-byte formats other than palettes keep the allocation fill; palettes get 0.
   GBitmap alpha(4, 4, false, GBitmap::Alpha);
   std::memset(alpha.pBits, 3, alpha.byteSize);
   alpha.extrudeMipLevels();
   EXPECT_EQ(alpha.getBits(1)[0], 0xFF);
   GBitmap indexed(3, 3, false, GBitmap::Palettized);
   std::memset(indexed.pBits, 3, indexed.byteSize);
   indexed.extrudeMipLevels();
   EXPECT_EQ(indexed.getBits(1)[0], 0);

   GBitmap packed(3, 2, false, GBitmap::RGB5551);
   // Only the left two columns count, as 3 / 2 is 1. Their reds 31, 1, 30 and 2 average 16; the
   // single alpha bit among four averages to 0, and the 7 and 3 in the third column must not leak
   // in.
   const U16 values[] = {U16((31 << 11) | 1), U16(1 << 11), U16(7 << 6), U16(30 << 11), U16(2 << 11), U16(3 << 1)};
   std::memcpy(packed.pBits, values, sizeof(values));
   packed.extrudeMipLevels();
   U16 half;
   std::memcpy(&half, packed.getBits(1), 2);
   EXPECT_EQ(half, U16(((31 + 1 + 30 + 2) / 4) << 11));
}

TEST(GBitmap, ExtrudeClearsBordersOfLowerLevels)
{
   GBitmap bitmap(16, 8, false, GBitmap::RGBA);
   std::memset(bitmap.pBits, 200, bitmap.byteSize);
   bitmap.extrudeMipLevels(true);
   EXPECT_EQ(std::vector<U8>(bitmap.getBits(0), bitmap.getBits(0) + 4), std::vector<U8>(4, 200));
   // Level 1 is 8x4: ring zero, inside kept.
   for (U32 y = 0; y < 4; ++y)
      for (U32 x = 0; x < 8; ++x)
      {
         const U8* p = bitmap.pixelAddress(x, y, 1);
         const bool edge = x == 0 || y == 0 || x == 7 || y == 3;
         EXPECT_EQ(p[0], edge ? 0 : 200) << x << "," << y;
      }
   // Level 2 is 4x2: narrower than three rows, cleared entirely.
   for (U32 i = 0; i < 4 * 2 * 4; ++i)
      EXPECT_EQ(bitmap.getBits(2)[i], 0);
}

TEST(GBitmap, ProcessorSlotsPointIntoTheRoutineTable)
{
   Processor::BitmapRoutineSlots& slots = Processor::bitmapRoutineSlots();
   EXPECT_EQ(slots.halve5551, &GBitmap::sMipRoutines.halve5551);
   EXPECT_EQ(slots.halveRGB, &GBitmap::sMipRoutines.halveRGB);
   EXPECT_EQ(slots.packRGBto5551, &GBitmap::sMipRoutines.packRGBto5551);

   // With the processor's routines in the table, odd sizes still stay inside their levels.
   const GBitmap::MipRoutines saved = GBitmap::sMipRoutines;
   // The table is static and shared by every bitmap, so it is restored at the end. The checks
   // until then are EXPECT, since an ASSERT would return early and leave the swapped routines in
   // place.
   GBitmap::sMipRoutines.halve5551 = Processor::halve5551;
   GBitmap::sMipRoutines.halveRGB = Processor::halveRGBPacked;
   GBitmap::sMipRoutines.packRGBto5551 = Processor::packRGBto5551;
   GBitmap rgb(13, 7, false, GBitmap::RGB);
   std::memset(rgb.pBits, 90, rgb.byteSize);
   rgb.extrudeMipLevels();
   // An average of equal values stays 90 through 13x7, 6x3, 3x1 and 1x1; bytes from outside a
   // level could shift it.
   EXPECT_EQ(rgb.getBits(rgb.numMipLevels - 1)[0], 90);
   EXPECT_TRUE(rgb.setFormat(GBitmap::RGB5551));
   GBitmap::sMipRoutines = saved;
}

TEST(GBitmap, SetFormatPacksEveryLevel)
{
   GBitmap bitmap(4, 2, true, GBitmap::RGB);
   for (U32 i = 0; i < bitmap.byteSize; ++i)
      bitmap.pBits[i] = U8(i * 9);
   // setFormat replaces the pixels, so the test keeps a deep copy to compute the expected values
   // from.
   const GBitmap original(bitmap);
   EXPECT_TRUE(bitmap.setFormat(GBitmap::RGB));
   ASSERT_TRUE(bitmap.setFormat(GBitmap::RGB5551));
   EXPECT_EQ(bitmap.bytesPerPixel, 2u);
   EXPECT_EQ(bitmap.byteSize, (8u + 2 + 1) * 2);
   EXPECT_EQ(bitmap.mipLevelOffsets[1], 16u);
   EXPECT_EQ(bitmap.mipLevelOffsets[2], 20u);
   for (U32 level = 0; level < 3; ++level)
      for (U32 i = 0; i < original.getWidth(level) * original.getHeight(level); ++i)
      {
         const U8* rgb = original.getBits(level) + i * 3;
         U16 v;
         std::memcpy(&v, bitmap.getBits(level) + i * 2, 2);
         // Each channel keeps its top five bits and alpha becomes 1. The first pixel, 0, 9, 18,
         // gives 0, 1, 2 and packs to 64 + 4 + 1 = 69.
         EXPECT_EQ(v, U16((rgb[0] >> 3) << 11 | (rgb[1] >> 3) << 6 | (rgb[2] >> 3) << 1 | 1));
      }
   GBitmap alpha(2, 2, false, GBitmap::Alpha);
   EXPECT_FALSE(alpha.setFormat(GBitmap::RGB5551));
   EXPECT_FALSE(original.pPalette);
}

TEST(GBitmap, SixteenBitLevelsDetailAndPowerOfTwoCopies)
{
   GBitmap rgba(2, 1, false, GBitmap::RGBA);
   const U8 px[] = {0xF0, 0x80, 0x10, 0xFF, 0x0F, 0x7F, 0xE0, 0x00};
   std::memcpy(rgba.pBits, px, 8);
   U32 glFormat = 0, glType = 0;
   U16* out = rgba.make16BitLevel(0, GBitmap::RGBA, glFormat, glType);
   ASSERT_NE(out, nullptr);
   // Each channel gives its top four bits, red highest: F0, 80, 10, FF becomes F, 8, 1, F.
   EXPECT_EQ(out[0], 0xF81F);
   EXPECT_EQ(out[1], 0x07E0);
   EXPECT_EQ(glFormat, 0x1908u);
   EXPECT_EQ(glType, 0x8033u);
   delete[] out;
   EXPECT_EQ(rgba.make16BitLevel(0, GBitmap::RGB, glFormat, glType), nullptr); // wrong pixel size

   GBitmap rgb(1, 1, false, GBitmap::RGB);
   const U8 one[] = {0xFF, 0x80, 0x08};
   std::memcpy(rgb.pBits, one, 3);
   out = rgb.make16BitLevel(0, GBitmap::RGB, glFormat, glType);
   ASSERT_NE(out, nullptr);
   // RGB packs as 5-6-5: 0xFF >> 3 is 31, 0x80 >> 2 is 32, 0x08 >> 3 is 1.
   EXPECT_EQ(out[0], U16(31 << 11 | 32 << 5 | 1));
   EXPECT_EQ(glType, 0x8363u);
   delete[] out;

   // Detail levels fade towards grey; the last level's first pixel is grey.
   GBitmap detail(4, 4, false, GBitmap::RGB);
   std::memset(detail.pBits, 0, detail.byteSize);
   detail.extrudeMipLevelsDetail();
   ASSERT_EQ(detail.numMipLevels, 3u);
   EXPECT_EQ(detail.getBits(1)[0], (0 + 128) >> 1);
   EXPECT_EQ(detail.getBits(2)[0], 128);
   GBitmap detailAlpha(3, 1, false, GBitmap::Alpha);
   std::memset(detailAlpha.pBits, 0, detailAlpha.byteSize);
   detailAlpha.extrudeMipLevelsDetail();
   EXPECT_EQ(detailAlpha.getBits(1)[0], 128);

   GBitmap square(4, 2, false, GBitmap::Alpha);
   // Sides that are already powers of two give null, not a copy.
   EXPECT_EQ(square.createPow2Copy(), nullptr);
   GBitmap odd(3, 2, false, GBitmap::RGB);
   for (U32 i = 0; i < odd.byteSize; ++i)
      odd.pBits[i] = U8(i);
   odd.setPalette(new GPalette);
   odd.internalFormat = GBitmap::RGB;
   GBitmap* padded = odd.createPow2Copy();
   ASSERT_NE(padded, nullptr);
   EXPECT_EQ(padded->width, 4u);
   EXPECT_EQ(padded->height, 2u);
   EXPECT_EQ(padded->pPalette, nullptr);
   // Widening 3 to 4 repeats the last source column in the new one; below, the last row is
   // repeated the same way.
   EXPECT_EQ(std::memcmp(padded->pixelAddress(3, 1), odd.pixelAddress(2, 1), 3), 0);
   delete padded;
   GBitmap tall(1, 3, false, GBitmap::Alpha);
   tall.pBits[2] = 42;
   padded = tall.createPow2Copy();
   ASSERT_NE(padded, nullptr);
   EXPECT_EQ(padded->pBits[3], 42);
   delete padded;
}

TEST(GBitmap, CopyConstructorIsDeep)
{
   GBitmap bitmap(3, 3, true, GBitmap::Palettized);
   // Byte 4 is pixel (1, 1) of the 3-wide level 0, and its value 9 picks the palette entry set
   // below.
   bitmap.pBits[4] = 9;
   GPalette* palette = new GPalette;
   palette->paletteType = 1;
   palette->colors[9].set(1, 2, 3, 4);
   bitmap.setPalette(palette);
   bitmap.upload16Bit = true;

   GBitmap copy(bitmap);
   // Both objects free their memory at scope end, so shared pointers would be freed twice.
   EXPECT_NE(copy.pBits, bitmap.pBits);
   EXPECT_NE(copy.pPalette, bitmap.pPalette);
   EXPECT_EQ(copy.byteSize, bitmap.byteSize);
   EXPECT_EQ(copy.numMipLevels, 2u);
   EXPECT_TRUE(copy.upload16Bit);
   EXPECT_EQ(copy.pPalette->paletteType, 1u);
   // Unused slots are compared too, not only the two levels in use.
   for (U32 i = 0; i < GBitmap::c_maxMipLevels; ++i)
      EXPECT_EQ(copy.mipLevelOffsets[i], bitmap.mipLevelOffsets[i]);
   ColorI c;
   ASSERT_TRUE(copy.readPixel(1, 1, c));
   EXPECT_EQ(c, ColorI(1, 2, 3, 4));
}
} // namespace
