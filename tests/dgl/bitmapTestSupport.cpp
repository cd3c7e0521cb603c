/*
 * Makes image fixtures, runs them through GBitmap's stream readers and writers, and flattens the
 * results into byte vectors that tests can compare. A typical path starts with patternRGB or
 * patternRGBA, goes through writePPM or writePAM to a file that convert turns into another format,
 * and ends with magickRGBA and bitmapRGBA giving the same image as row-major RGBA from two
 * decoders. A global test environment registered here gives the frame allocator its memory before
 * the first test.
 */
#include "bitmapTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"

namespace
{
// The PNG code takes its memory from the frame allocator, as the program does.
class FrameAllocatorEnvironment : public ::testing::Environment
{
 public:
   void SetUp() override
   {
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 * 1024 * 1024);
   }
   void TearDown() override { FrameAllocator::destroy(); }
};
// Runs during static initialization, before the tests start. GoogleTest takes ownership of the
// environment, so nothing here may delete it.
const ::testing::Environment* sFrameEnvironment = ::testing::AddGlobalTestEnvironment(new FrameAllocatorEnvironment);
} // namespace

namespace bitmaptest
{
bool convert(const std::vector<std::string>& args)
{
   std::vector<std::string> argv = {"/usr/bin/convert"};
   argv.insert(argv.end(), args.begin(), args.end());
   plxtest::ProgramResult result = plxtest::runProgram(argv);
   if (result.exitCode != 0)
      ADD_FAILURE() << "convert failed: " << result.output;
   return result.exitCode == 0;
}

std::vector<U8> magickRGBA(const std::string& file, U32* width, U32* height)
{
   const std::string raw = file + ".magick.rgba";
   // The "[0]" picks the first frame, so an image with several doesn't put them all into the raw
   // file. The "rgba:" prefix asks for pixels without a header.
   if (!convert({file + "[0]", "-depth", "8", "rgba:" + raw}))
      return {};
   if (width || height)
   {
      // The raw file carries no size, so a second program reports it, and only for a caller that
      // asks. Output without numbers gives 0 by 0.
      plxtest::ProgramResult size = plxtest::runProgram({"/usr/bin/identify", "-format", "%w %h", file + "[0]"});
      std::istringstream in(size.output);
      U32 w = 0, h = 0;
      in >> w >> h;
      if (width)
         *width = w;
      if (height)
         *height = h;
   }
   const std::string bytes = readBytes(raw);
   return std::vector<U8>(bytes.begin(), bytes.end());
}

std::string writePPM(const std::string& path, U32 width, U32 height, const std::vector<U8>& rgb)
{
   // The single newline after 255 ends the header and pixel data must follow at once. A 2 x 2
   // image has 11 header bytes, then 12 of pixels.
   std::string data = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
   data.append(reinterpret_cast<const char*>(rgb.data()), rgb.size());
   writeBytes(path, data);
   return path;
}

std::string writePAM(const std::string& path, U32 width, U32 height, const std::vector<U8>& rgba)
{
   std::string data = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
   data.append(reinterpret_cast<const char*>(rgba.data()), rgba.size());
   writeBytes(path, data);
   return path;
}

std::vector<U8> patternRGB(U32 width, U32 height)
{
   std::vector<U8> rgb;
   for (U32 y = 0; y < height; ++y)
      for (U32 x = 0; x < width; ++x)
      {
         // Values wrap at 256: red is 250 at x = 6 and 34 at x = 7. Pixel (1, 2) is (50, 140, 80).
         rgb.push_back(U8(x * 40 + 10));
         rgb.push_back(U8(y * 60 + 20));
         rgb.push_back(U8((x + y) * 25 + 5));
      }
   return rgb;
}

std::vector<U8> patternRGBA(U32 width, U32 height)
{
   std::vector<U8> rgb = patternRGB(width, height), rgba;
   for (U32 i = 0; i < width * height; ++i)
   {
      rgba.insert(rgba.end(), rgb.begin() + i * 3, rgb.begin() + i * 3 + 3);
      // Alpha cycles through 0, 128 and 255 by pixel index, so clear, half and opaque pixels all
      // occur once there are three.
      rgba.push_back(U8(i % 3 == 0 ? 0 : i % 3 == 1 ? 128 : 255));
   }
   return rgba;
}

std::string readBytes(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::ostringstream out;
   // A file that can't be opened gives an empty string, just as an empty file does.
   out << in.rdbuf();
   return out.str();
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
   std::ofstream out(path, std::ios::binary);
   out.write(bytes.data(), std::streamsize(bytes.size()));
   return bool(out);
}

bool decodeBytes(GBitmap& bitmap, const std::string& bytes, bool (GBitmap::*reader)(Stream&))
{
   // The copy must outlive the stream that reads from it. Empty input passes a null pointer with
   // size 0, which is expectCutsFail's first cut.
   std::vector<char> copy(bytes.begin(), bytes.end());
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   return (bitmap.*reader)(stream);
}

bool decodeFile(GBitmap& bitmap, const std::string& path, bool (GBitmap::*reader)(Stream&))
{
   FileStream stream;
   if (!stream.open(path.c_str(), FileStream::Read))
      return false;
   const bool ok = (bitmap.*reader)(stream);
   stream.close();
   return ok;
}

bool encodeFile(const GBitmap& bitmap, const std::string& path, bool (GBitmap::*writer)(Stream&) const)
{
   FileStream stream;
   if (!stream.open(path.c_str(), FileStream::Write))
      return false;
   const bool ok = (bitmap.*writer)(stream);
   stream.close();
   return ok;
}

std::vector<U8> bitmapRGBA(const GBitmap& bitmap)
{
   std::vector<U8> out;
   for (U32 y = 0; y < bitmap.height; ++y)
      for (U32 x = 0; x < bitmap.width; ++x)
      {
         ColorI c;
         EXPECT_TRUE(bitmap.readPixel(x, y, c)) << x << "," << y;
         out.insert(out.end(), {c.red, c.green, c.blue, c.alpha});
      }
   return out;
}

void expectCutsFail(const std::string& bytes, bool (GBitmap::*reader)(Stream&), U32 step, size_t upTo)
{
   // With step 7 and upTo 20 the cuts are 0, 7 and 14. The complete data is never tried, and step
   // must be above 0 or cut would not advance.
   for (size_t cut = 0; cut < upTo && cut < bytes.size(); cut += step)
   {
      GBitmap bitmap;
      EXPECT_FALSE(decodeBytes(bitmap, bytes.substr(0, cut), reader)) << "cut at " << cut;
      EXPECT_EQ(bitmap.pBits, nullptr) << "cut at " << cut;
   }
}
} // namespace bitmaptest
