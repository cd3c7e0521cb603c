/*
 * Checks convertPngToJpeg, which turns a PNG into a JPEG beside it and puts the alpha channel, if
 * there is one, into a second JPEG ending in .alpha.jpg. The tests look at return values, printed
 * messages, the pixels of the alpha file and the quality that ImageMagick's identify reports. The
 * conversion changes the static GBitmap::sJpegQuality, so each test sets it back to 90 at its end.
 */
#include <gtest/gtest.h>

#include "bitmapTestSupport.h"
#include "dgl/bitmapPng2Jpg.h"
#include "harness/testEnvironment.h"

using namespace bitmaptest;

namespace
{
std::string quality(const std::string& file)
{
   return plxtest::runProgram({"/usr/bin/identify", "-format", "%Q", file}).output;
}

TEST(BitmapPng2Jpg, SplitsAnRGBAFileIntoColourAndAlphaJpegs)
{
   const std::string dir = plxtest::makeScratchDir("png2jpg");
   plxtest::runProgram({"/bin/mkdir", "-p", dir + "/art"});
   std::vector<U8> rgba;
   // The first four rows are opaque and the last four clear, so the alpha file has a white half
   // and a black half.
   for (U32 i = 0; i < 8 * 8; ++i)
      rgba.insert(rgba.end(), {U8(i * 4), 100, 200, U8(i < 32 ? 255 : 0)});
   ASSERT_TRUE(convert({writePAM(dir + "/in.pam", 8, 8, rgba), "PNG32:" + dir + "/art/logo.png"}));

   GBitmap::sJpegQuality = 90;
   testing::internal::CaptureStdout();
   EXPECT_EQ(convertPngToJpeg((dir + "/art/logo.png").c_str(), 90), 0);
   const std::string output = testing::internal::GetCapturedStdout();
   EXPECT_NE(output.find("Converting file: " + dir + "/art/logo.png"), std::string::npos);
   EXPECT_NE(output.find("texture: width=8, height=8"), std::string::npos);
   EXPECT_EQ(quality(dir + "/art/logo.jpg"), "90");
   // The alpha file gets quality 60 whatever the argument was, and the static is left at that
   // value afterwards.
   EXPECT_EQ(quality(dir + "/art/logo.alpha.jpg"), "60");
   EXPECT_EQ(GBitmap::sJpegQuality, 60);

   // The alpha file carries the alpha channel as grey.
   const std::vector<U8> alpha = magickRGBA(dir + "/art/logo.alpha.jpg");
   ASSERT_EQ(alpha.size(), 8u * 8 * 4);
   // Pixel 0 was 255 and pixel 63 was 0; the margins of 15 leave room for JPEG loss.
   EXPECT_GT(alpha[0], 240);
   EXPECT_LT(alpha[63 * 4], 15);

   // An RGB file gets no alpha file; the quality given is used.
   ASSERT_TRUE(convert({writePPM(dir + "/in.ppm", 4, 4, patternRGB(4, 4)), "PNG24:" + dir + "/plain.png"}));
   testing::internal::CaptureStdout();
   // The static still holds 60 here, so a result of 75 can only come from the argument.
   EXPECT_EQ(convertPngToJpeg((dir + "/plain.png").c_str(), 75), 0);
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(quality(dir + "/plain.jpg"), "75");
   EXPECT_TRUE(plxtest::readFile(dir + "/plain.alpha.jpg").empty());
   // The JPEG writer test expects to find 90 in this static when both run in one process.
   GBitmap::sJpegQuality = 90;
}

TEST(BitmapPng2Jpg, ReportsFilesItCannotUse)
{
   const std::string dir = plxtest::makeScratchDir("png2jpgBad");
   ASSERT_TRUE(convert({writePPM(dir + "/in.ppm", 4, 4, patternRGB(4, 4)), "-colorspace", "Gray", "-define",
                        "png:color-type=0", dir + "/grey.png"}));
   writeBytes(dir + "/broken.png", "not a png");
   struct Case
   {
      std::string file;
      // A file that cannot be opened or decoded gives -1. A readable PNG of an unsupported kind
      // gives 0: it is reported and skipped, and no JPEG appears.
      S32 result;
      const char* message;
   } cases[] = {{dir + "/missing.png", -1, "Error: unable to open file: "},
                {dir + "/broken.png", -1, "Error: unable to read "},
                {dir + "/grey.png", 0, " is not a 24 or 32-bit .PNG"}};
   for (const Case& c : cases)
   {
      testing::internal::CaptureStdout();
      EXPECT_EQ(convertPngToJpeg(c.file.c_str(), 90), c.result) << c.file;
      EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos) << c.file;
   }
   EXPECT_TRUE(plxtest::readFile(dir + "/grey.jpg").empty());
   GBitmap::sJpegQuality = 90;
}
} // namespace
