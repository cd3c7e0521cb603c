/*
 * Checks GBitmap's JPEG reader and writer against ImageMagick. JPEG loses detail, so pixels are
 * compared by their largest channel difference and the test image is a smooth gradient. Reading
 * allows a difference of 2 and writing 12. Damaged, oversized and unsupported input must make the
 * calls return false, and so must an output stream that runs full.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "bitmapTestSupport.h"
#include "core/fileStream.h"
#include "core/memStream.h"
#include "harness/testEnvironment.h"

using namespace bitmaptest;

namespace
{
// Largest channel difference between our pixels (bpp bytes each) and ImageMagick's RGBA.
int maxDifference(const GBitmap& bitmap, const std::vector<U8>& rgba)
{
   int worst = 0;
   // Walks width * height pixels from the start of pBits, so rgba must hold at least four bytes
   // for each of them.
   for (U32 i = 0; i < bitmap.width * bitmap.height; ++i)
      for (U32 c = 0; c < 3; ++c)
      {
         // A one-byte bitmap has its single value compared with red, green and blue in turn, which
         // also catches a grey file that comes back tinted.
         const U8 mine = bitmap.pBits[i * bitmap.bytesPerPixel + (bitmap.bytesPerPixel == 1 ? 0 : c)];
         worst = std::max(worst, std::abs(int(mine) - int(rgba[i * 4 + c])));
      }
   return worst;
}

// At 16x12 the highest values are 120, 88 and 158. Red would wrap to 0 at x = 32, and such a hard
// edge would raise the compression error, so keep the sizes small.
std::vector<U8> smoothRGB(U32 w, U32 h)
{
   std::vector<U8> rgb;
   for (U32 y = 0; y < h; ++y)
      for (U32 x = 0; x < w; ++x)
         rgb.insert(rgb.end(), {U8(x * 8), U8(y * 8), U8(128 + x * 2)});
   return rgb;
}

TEST(BitmapJpeg, ReadsColourAndGreyAsImageMagickDoes)
{
   const std::string dir = plxtest::makeScratchDir("jpeg");
   const std::string ppm = writePPM(dir + "/in.ppm", 16, 12, smoothRGB(16, 12));
   ASSERT_TRUE(convert({ppm, "-quality", "95", dir + "/rgb.jpg"}));
   ASSERT_TRUE(convert({ppm, "-colorspace", "Gray", "-quality", "95", dir + "/grey.jpg"}));
   ASSERT_TRUE(convert({ppm, "-interlace", "JPEG", "-quality", "95", dir + "/progressive.jpg"}));

   struct Case
   {
      const char* file;
      GBitmap::BitmapFormat format;
   } cases[] = {{"rgb.jpg", GBitmap::RGB}, {"grey.jpg", GBitmap::Alpha}, {"progressive.jpg", GBitmap::RGB}};
   for (const Case& c : cases)
   {
      const std::string file = dir + "/" + c.file;
      GBitmap bitmap;
      ASSERT_TRUE(decodeFile(bitmap, file, &GBitmap::decodeJpeg)) << c.file;
      EXPECT_EQ(bitmap.internalFormat, c.format) << c.file;
      EXPECT_EQ(bitmap.width, 16u);
      EXPECT_EQ(bitmap.height, 12u);
      // Both sides decode the same file, so only rounding differences between decoders are allowed
      // for.
      EXPECT_LE(maxDifference(bitmap, magickRGBA(file)), 2) << c.file;
   }

   // A colour space other than grey or RGB is refused.
   ASSERT_TRUE(convert({ppm, "-colorspace", "CMYK", dir + "/cmyk.jpg"}));
   GBitmap cmyk;
   EXPECT_FALSE(decodeFile(cmyk, dir + "/cmyk.jpg", &GBitmap::decodeJpeg));
   EXPECT_EQ(cmyk.pBits, nullptr);
}

TEST(BitmapJpeg, CorruptAndTruncatedFilesFailCleanly)
{
   const std::string dir = plxtest::makeScratchDir("jpegBad");
   ASSERT_TRUE(convert({writePPM(dir + "/in.ppm", 16, 12, smoothRGB(16, 12)), dir + "/good.jpg"}));
   const std::string good = readBytes(dir + "/good.jpg");
   // Every cut misses at least the end marker.
   expectCutsFail(good, &GBitmap::decodeJpeg, 11, good.size() - 1);

   testing::internal::CaptureStdout();
   GBitmap bitmap;
   // The first four bytes are a real start-of-image and APP0 marker, so the failure has to come
   // from parsing what follows them.
   EXPECT_FALSE(decodeBytes(bitmap, "\xFF\xD8\xFF\xE0 plainly not a jpeg", &GBitmap::decodeJpeg));
   EXPECT_NE(testing::internal::GetCapturedStdout().find("JPEG error"), std::string::npos);

   // A frame header claiming a huge image is refused before decoding.
   std::string huge = good;
   // FF C0 marks a baseline frame header. Two marker bytes, two of length and one of precision
   // come before the height and width, hence sof + 5. Both become 0x7FFF, or 32767, and at three
   // bytes a pixel that is more than 3 GB.
   const size_t sof = huge.find("\xFF\xC0");
   ASSERT_NE(sof, std::string::npos);
   huge.replace(sof + 5, 4, std::string("\x7F\xFF\x7F\xFF", 4));
   EXPECT_FALSE(decodeBytes(bitmap, huge, &GBitmap::decodeJpeg));
   EXPECT_EQ(bitmap.pBits, nullptr);
}

TEST(BitmapJpeg, WrittenFilesReadBackInImageMagick)
{
   const std::string dir = plxtest::makeScratchDir("jpegOut");
   GBitmap rgb(16, 12, false, GBitmap::RGB);
   const std::vector<U8> smooth = smoothRGB(16, 12);
   std::copy(smooth.begin(), smooth.end(), rgb.pBits);
   GBitmap alpha(16, 12, false, GBitmap::Alpha);
   for (U32 i = 0; i < alpha.byteSize; ++i)
      alpha.pBits[i] = U8(i % 16 * 10);

   const S32 savedQuality = GBitmap::sJpegQuality;
   // sJpegQuality is a static shared by the whole test program. This holds only while tests that
   // change it put 90 back, as the PNG to JPEG tests do.
   EXPECT_EQ(savedQuality, 90);
   for (const GBitmap* bitmap : {&rgb, &alpha})
   {
      // The format number in the name keeps the two outputs apart.
      const std::string file = dir + "/out" + std::to_string(bitmap->internalFormat) + ".jpg";
      ASSERT_TRUE(encodeFile(*bitmap, file, &GBitmap::encodeJpeg));
      // The tolerance is wider than for reading because the original pixels are compared, so the
      // encoder's own loss counts.
      EXPECT_LE(maxDifference(*bitmap, magickRGBA(file)), 12) << file;
      plxtest::ProgramResult quality = plxtest::runProgram({"/usr/bin/identify", "-format", "%Q", file});
      EXPECT_EQ(quality.output, "90");
      GBitmap back;
      ASSERT_TRUE(decodeFile(back, file, &GBitmap::decodeJpeg));
      EXPECT_EQ(back.internalFormat, bitmap->internalFormat);
   }

   GBitmap rgba(2, 2, false, GBitmap::RGBA), tall(1, 4096, false, GBitmap::Alpha);
   std::vector<U8> buffer(1 << 16);
   // 64 KB is far more than these images need, so the two refusals are due to the format and the
   // height, not to lack of room.
   MemStream sink(U32(buffer.size()), buffer.data());
   EXPECT_FALSE(rgba.encodeJpeg(sink));
   EXPECT_FALSE(tall.encodeJpeg(sink));
   // Too small even for the quantisation tables of a colour JPEG, so the write must run out of
   // room. The same bitmap was written to a file above.
   U8 tiny[64];
   MemStream full(sizeof(tiny), tiny);
   testing::internal::CaptureStdout();
   EXPECT_FALSE(rgb.encodeJpeg(full));
   testing::internal::GetCapturedStdout();
}
} // namespace
