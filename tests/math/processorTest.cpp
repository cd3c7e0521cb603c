/*
 * Pins down how a processor is identified from its vendor, signature and feature bits, how its
 * speed is rounded and reported, and which math and bitmap routines are then installed. Table rows
 * or captured standard output are compared with exact values, so a change of wording in the
 * printed text fails here as well. The processor record and the math routine table are shared by
 * the whole process, so the tests that write to them run in a fixture that resets both. The bitmap
 * tests call the routines directly on tiny images whose averages can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mMathInit.h"
#include "platform/platformCPU.h"
#include "platformWin32/winapi/cpu.h"

using namespace Processor;

namespace
{
// Keeps the processor record and the routine table as they were.
struct ProcessorFixture : ::testing::Test
{
   Info saved;
   void SetUp() override { saved = info(); }
   void TearDown() override
   {
      // info() hands out a reference to the one shared record, so assigning the copy undoes both
      // the forced properties and whatever init() detected.
      info() = saved;
      // The routine table is not saved but set to the plain C routines, so later tests start from
      // those.
      MathRoutines::installC();
   }
};

// Overwrites the detected properties and leaves them so; only the fixture's TearDown puts them
// back, so call this from ProcessorFixture tests. An empty word list reaches initFromWords as a
// count of 0.
std::string captureMathInit(U32 detected, std::initializer_list<const char*> words)
{
   info().properties = detected;
   std::vector<const char*> list(words);
   testing::internal::CaptureStdout();
   Math::initFromWords(S32(list.size()), list.data());
   return testing::internal::GetCapturedStdout();
}
} // namespace

TEST(Processor, Identification)
{
   const U32 fpuTscMmx = BIT(0) | BIT(4) | BIT(23);
   // The signature holds the family in bits 8 to 11 and the model in bits 4 to 7: 0x6B0 is family
   // 6, model 11. PropC is expected in each row, even with no feature bits. The lower-case
   // "genuineintel" row shows that the vendor is matched without regard to case, and an unlisted
   // vendor still gets its feature properties withheld.
   const struct
   {
      const char* vendor;
      U32 signature, features;
      const char* name;
      U32 properties;
   } cases[] = {
       {"GenuineIntel", 0x480, BIT(0), "Intel 486 class", PropC | PropFPU},
       {"GenuineIntel", 0x520, fpuTscMmx, "Intel Pentium", PropC | PropFPU | PropRDTSC | PropMMX},
       {"GenuineIntel", 0x540, 0, "Intel Pentium MMX", PropC},
       {"GenuineIntel", 0x590, 0, "Intel (unknown, Pentium family)", PropC},
       {"GenuineIntel", 0x610, 0, "Intel Pentium Pro", PropC},
       {"GenuineIntel", 0x650, 0, "Intel Pentium II", PropC},
       {"GenuineIntel", 0x660, 0, "Intel Pentium Celeron", PropC},
       {"genuineintel", 0x6B0, BIT(25), "Intel Pentium III", PropC | PropSSE},
       {"GenuineIntel", 0x6E0, 0, "Intel (unknown, Pentium Pro/II/III family)", PropC},
       {"GenuineIntel", 0xF20, 0, "Intel Pentium 4", PropC},
       {"GenuineIntel", 0x300, 0, "Intel (unknown)", PropC},
       // 3DNow counts for AMD only.
       {"GenuineIntel", 0x650, BIT(31), "Intel Pentium II", PropC},
       {"AuthenticAMD", 0x530, 0, "AMD K5", PropC},
       {"AuthenticAMD", 0x570, 0, "AMD K6", PropC},
       {"AuthenticAMD", 0x580, BIT(31) | BIT(23), "AMD K6-2", PropC | PropMMX | Prop3DNow},
       {"AuthenticAMD", 0x5F0, 0, "AMD K6-3", PropC},
       {"AuthenticAMD", 0x640, BIT(25), "AMD Athlon", PropC | PropSSE},
       {"AuthenticAMD", 0xF10, 0, "AMD (unknown)", PropC},
       {"CyrixInstead", 0x440, 0, "Cyrix Media GX", PropC},
       {"CyrixInstead", 0x520, 0, "Cyrix 6x86", PropC},
       {"CyrixInstead", 0x540, 0, "Cyrix GXm", PropC},
       {"CyrixInstead", 0x600, 0, "Cyrix 6x86mx/MII", PropC},
       {"CyrixInstead", 0x610, 0, "Cyrix (unknown)", PropC},
       {"", 0, 0, "Unknown x86 Compatible", PropC},
       {"OtherVendor!", 0x650, BIT(25), "Unknown x86 Compatible", PropC},
   };
   for (const auto& c : cases)
   {
      // Both results are reset for each row, so a row that identify() left unwritten would fail
      // instead of passing on the previous row's answer.
      const char* name = nullptr;
      U32 properties = 0;
      identify(c.vendor, c.signature, c.features, name, properties);
      EXPECT_STREQ(name, c.name) << c.vendor << " " << std::hex << c.signature;
      EXPECT_EQ(properties, c.properties) << c.vendor << " " << std::hex << c.signature;
   }
}

TEST(Processor, SpeedRounding)
{
   // Rounding goes both ways, to the nearby marketed speed: 1003 drops to 1000 and 498 rises to
   // 500, while 733 is already such a speed and stays. A measurement as small as 1 becomes 0.
   const struct
   {
      U32 measured, speed;
   } cases[] = {{733, 733}, {1003, 1000}, {666, 667}, {498, 500}, {868, 866}, {2394, 2400}, {451, 450}, {1, 0}};
   for (const auto& c : cases)
      EXPECT_EQ(roundSpeed(c.measured), c.speed) << c.measured;

   // The result is the cycle count in millions raised by a thousandth: 2000 becomes 2002.
   EXPECT_EQ(cyclesToMhz(2000000000ull), 2002u);
   EXPECT_EQ(cyclesToMhz(0), 0u);
   // The value is kept to 16 bits.
   EXPECT_EQ(cyclesToMhz(70000ull * 1000000ull), U32(U16(70070)));
}

TEST(Processor, SpeedReport)
{
   // The return value is the rounded speed. The "timed at" line appears because 1003 differs from
   // 1000, although both print as 1.00 once shown in Ghz with two decimals.
   testing::internal::CaptureStdout();
   EXPECT_EQ(reportSpeed("Chip", 1003), 1000u);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "   Chip, ~1.00 Ghz\n     (timed at roughly 1.00 Ghz)\n");

   // 733 rounds to itself, so there is no second line.
   testing::internal::CaptureStdout();
   EXPECT_EQ(reportSpeed("Chip", 733), 733u);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "   Chip, ~733 Mhz\n");

   testing::internal::CaptureStdout();
   EXPECT_EQ(reportSpeed("Chip", 498), 500u);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "   Chip, ~500 Mhz\n     (timed at roughly 498 Mhz)\n");

   testing::internal::CaptureStdout();
   // With nothing measured the text says so, yet the caller still gets a usable 200 instead of 0.
   EXPECT_EQ(reportSpeed("Chip", 0), 200u);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "   Chip, (Unknown) Mhz\n");
}

TEST(Processor, DescriptionText)
{
   // Two processors are described, with different vendors. The expectations below all belong to
   // the first, so the second block must not overwrite it.
   const char* text = "processor\t: 0\n"
                      "vendor_id\t: AuthenticAMD\n"
                      "cpu family\t: 6\n"
                      "model\t\t: 4\n"
                      "model name\t: Some chip\n"
                      "flags\t\t: fpu vme tsc mmx sse sse2 3dnowext 3dnow\n"
                      "\n"
                      "processor\t: 1\n"
                      "vendor_id\t: GenuineIntel\n";
   winapi::CpuIdentity id;
   winapi::parseProcessorDescription(text, id);
   EXPECT_STREQ(id.vendor, "AuthenticAMD");
   // Family 6 goes to bits 8 and up and model 4 to bits 4 and up: 0x600 + 0x40 = 0x640.
   EXPECT_EQ(id.signature, 0x640u);
   // The bits stand for fpu, tsc, mmx, sse and 3dnow in that order; vme, sse2 and 3dnowext add
   // none.
   EXPECT_EQ(id.features, BIT(0) | BIT(4) | BIT(23) | BIT(25) | BIT(31));

   // "sse2" and "3dnowext" alone are not "sse" and "3dnow"; families past 15 read as 15.
   winapi::parseProcessorDescription("vendor_id : GenuineIntel\ncpu family : 25\nmodel : 33\nflags : sse2 3dnowext\n",
                                     id);
   // Family 25 is held at 15, giving 0xF00, and of model 33 only the low four bits count, which is
   // 1, giving 0x10.
   EXPECT_EQ(id.signature, 0xF10u);
   // The same record is parsed into twice, so a zero here also shows that the first text's
   // features were cleared.
   EXPECT_EQ(id.features, 0u);
}

TEST_F(ProcessorFixture, InitDetectsAndInstallsBitmapRoutines)
{
   BitmapHalveRoutine halve5551Entry = nullptr, halveRGBEntry = nullptr;
   BitmapPackRoutine packEntry = nullptr;
   // The slots hold addresses of routine pointers, and init() writes its choice through them.
   // Pointing them at locals lets the test see what was chosen.
   bitmapRoutineSlots().halve5551 = &halve5551Entry;
   bitmapRoutineSlots().halveRGB = &halveRGBEntry;
   bitmapRoutineSlots().packRGBto5551 = &packEntry;

   testing::internal::CaptureStdout();
   init();
   const std::string out = testing::internal::GetCapturedStdout();
   // The slots must be emptied before the locals go out of scope, and before the first ASSERT that
   // could return early, or they would keep pointing into a dead stack frame.
   bitmapRoutineSlots() = BitmapRoutineSlots();

   EXPECT_EQ(out.rfind("Processor Init:\n", 0), 0u) << out;
   // The speed depends on the machine running the test, so either unit is accepted.
   EXPECT_TRUE(out.find(" Mhz\n") != std::string::npos || out.find(" Ghz\n") != std::string::npos) << out;
   EXPECT_TRUE(out.size() >= 2 && out.substr(out.size() - 2) == " \n") << out;
   // This has to stop the test: the search on the next line would read through a null name.
   ASSERT_NE(info().name, nullptr);
   EXPECT_NE(out.find(info().name), std::string::npos);
   EXPECT_TRUE(info().properties & PropC);
   EXPECT_GT(info().mhz, 0u);
#if defined(__x86_64__)
   // Each x86-64 processor has an FPU and a time stamp counter, so these can be demanded there and
   // only there.
   EXPECT_TRUE(info().properties & PropFPU);
   EXPECT_TRUE(info().properties & PropRDTSC);
   EXPECT_NE(out.find("   FPU detected\n"), std::string::npos);
#endif
   EXPECT_EQ(halve5551Entry, &halve5551);
   // The packed RGB routines depend on MMX, so they are checked only where it was detected.
   if (info().properties & PropMMX)
   {
      EXPECT_EQ(halveRGBEntry, &halveRGBPacked);
      EXPECT_EQ(packEntry, &packRGBto5551);
      EXPECT_NE(out.find("   MMX detected\n"), std::string::npos);
   }
}

TEST_F(ProcessorFixture, MathInitMasksForcedExtensions)
{
   // MMX and SSE asked for on a processor without SSE.
   std::string out = captureMathInit(PropC | PropFPU | PropMMX, {"MMX", "sse"});
   // The FPU was detected but not asked for, so it is not installed, and SSE was asked for but not
   // detected, so it is masked out. The words count in either case.
   EXPECT_EQ(out, "Math Init:\n   Installing Standard C extensions\n   Installing Assembly extensions\n"
                  "   Installing MMX extensions\n \n");
   EXPECT_EQ(MathRoutines::matrixMultiply, &MathRoutines::matrixMultiplyC);
   EXPECT_EQ(MathRoutines::mulDivSigned, &MathRoutines::mulDivSigned64);

   // A list holding only an unknown word does not fall back to detection: just the C and assembly
   // sets go in, although the processor has more.
   out = captureMathInit(PropC | PropFPU | PropMMX | PropSSE, {"foo"});
   EXPECT_EQ(out, "Error: MathInit(): ignoring unknown math extension 'foo'\n"
                  "Math Init:\n   Installing Standard C extensions\n   Installing Assembly extensions\n \n");
   EXPECT_EQ(MathRoutines::matrixMultiply, &MathRoutines::matrixMultiplyC);
}

TEST_F(ProcessorFixture, MathInitDetectedSets)
{
   const U32 all = PropC | PropFPU | PropMMX | Prop3DNow | PropSSE | PropRDTSC;
   // With no words at all the detected set is installed. PropRDTSC has no routines to install and
   // so prints no line.
   std::string out = captureMathInit(all, {});
   EXPECT_EQ(out, "Math Init:\n   Installing Standard C extensions\n   Installing Assembly extensions\n"
                  "   Installing FPU extensions\n   Installing MMX extensions\n   Installing 3DNow extensions\n"
                  "   Installing SSE extensions\n \n");
   // The SSE product is installed last and wins.
   EXPECT_EQ(MathRoutines::matrixMultiply, &MathRoutines::matrixMultiplySSE);

   // DETECT brings in the detected set even between other words. Without SSE the 3DNow product is
   // the last one installed and stays.
   captureMathInit(PropC | PropMMX | Prop3DNow, {"C", "DETECT", "bogus"});
   EXPECT_EQ(MathRoutines::matrixMultiply, &MathRoutines::matrixMultiplyPaired);

   // 3DNow needs MMX as well.
   out = captureMathInit(PropC | Prop3DNow, {});
   EXPECT_EQ(out.find("3DNow"), std::string::npos);
   EXPECT_EQ(MathRoutines::matrixMultiply, &MathRoutines::matrixMultiplyC);
}

TEST(BitmapRoutines, Halve5551)
{
   // Packs red, green and blue as five bits each at bits 11, 6 and 1, with alpha in bit 0.
   auto pack = [](U32 r, U32 g, U32 b, U32 a) { return U16((r << 11) | (g << 6) | (b << 1) | a); };
   const U16 src[4] = {pack(31, 0, 3, 1), pack(30, 1, 3, 1), pack(0, 2, 3, 1), pack(1, 3, 4, 1)};
   // Starting from all ones means the cleared alpha bit must really have been written.
   U16 dst[1] = {0xFFFF};
   // The height comes before the width, which a square image hides; the 4 x 1 call below passes 1,
   // 4.
   halve5551(src, dst, 2, 2);
   EXPECT_EQ(dst[0], pack(15, 1, 3, 0)); // 62/4, 6/4, 13/4, alpha cleared

   // A 4 x 1 level averages along its one row.
   const U16 row[4] = {pack(4, 8, 12, 1), pack(8, 12, 16, 0), pack(0, 0, 0, 0), pack(31, 31, 31, 1)};
   U16 half[2] = {};
   halve5551(row, half, 1, 4);
   // Neighbours are averaged in pairs: (4 + 8) / 2 = 6, (8 + 12) / 2 = 10 and (12 + 16) / 2 = 14.
   EXPECT_EQ(half[0], pack(6, 10, 14, 0));
   // 31 / 2 is cut down to 15, not rounded up.
   EXPECT_EQ(half[1], pack(15, 15, 15, 0));
}

TEST(BitmapRoutines, HalveRGBMatchesTheMean)
{
   const U32 w = 6, h = 4;
   U8 src[w * h * 3];
   // The bytes wrap at 256, which gives neighbouring pixels and channels different values, so
   // mixing them up would show.
   for (U32 i = 0; i < sizeof(src); ++i)
      src[i] = U8(i * 37 + 11);
   U8 dst[(w / 2) * (h / 2) * 3] = {};
   halveRGBPacked(src, dst, h, w);
   for (U32 y = 0; y < h / 2; ++y)
      for (U32 x = 0; x < w / 2; ++x)
         for (U32 c = 0; c < 3; ++c)
         {
            // Adds one channel over a 2 x 2 block. The sum can reach 1020, so it is formed in a
            // wide integer and shifted afterwards, which drops the fraction.
            const U32 sum = src[((2 * y) * w + 2 * x) * 3 + c] + src[((2 * y) * w + 2 * x + 1) * 3 + c] +
                            src[((2 * y + 1) * w + 2 * x) * 3 + c] + src[((2 * y + 1) * w + 2 * x + 1) * 3 + c];
            EXPECT_EQ(dst[(y * (w / 2) + x) * 3 + c], sum >> 2);
         }

   // Levels narrower than 4 or one row high take the other routine, with the same kind of result.
   const U8 narrow[2 * 2 * 3] = {10, 20, 30, 20, 30, 40, 30, 40, 50, 40, 50, 61};
   U8 one[3] = {};
   halveRGBPacked(narrow, one, 2, 2);
   EXPECT_EQ(one[0], 25);
   EXPECT_EQ(one[1], 35);
   // 30 + 40 + 50 + 61 = 181, and 181 / 4 is cut to 45.
   EXPECT_EQ(one[2], 45);
   const U8 line[4 * 1 * 3] = {0, 0, 0, 100, 100, 100, 7, 7, 7, 9, 9, 9};
   U8 lineHalf[6] = {};
   halveRGBPacked(line, lineHalf, 1, 4);
   EXPECT_EQ(lineHalf[0], 50);
   // Index 3 is the second pixel's first channel: (7 + 9) / 2 = 8.
   EXPECT_EQ(lineHalf[3], 8);
}

TEST(BitmapRoutines, PackRGBto5551InPlace)
{
   U8 buffer[6] = {0xFF, 0x00, 0x87, 0x08, 0xF7, 0x07};
   // Source and target are the same memory. Three bytes are read for each two written, so a walk
   // from the front keeps its writes behind the bytes still to be read: pixel 1 reads bytes 3 to 5
   // and writes bytes 2 and 3.
   packRGBto5551(buffer, reinterpret_cast<U16*>(buffer), 2);
   U16 out[2];
   // Copying the bytes out avoids reading a byte array through a U16 pointer.
   std::memcpy(out, buffer, 4);
   // Each channel keeps its top five bits: 0xFF >> 3 = 31 and 0x87 >> 3 = 16. Alpha is set.
   EXPECT_EQ(out[0], U16((31 << 11) | (0 << 6) | (16 << 1) | 1));
   EXPECT_EQ(out[1], U16((1 << 11) | (30 << 6) | (0 << 1) | 1));
}

TEST(Processor, DisplayDeviceInfo)
{
   testing::internal::CaptureStdout();
   Platform::initDisplayDeviceInfo();
   const std::string out = testing::internal::GetCapturedStdout();
   const std::string ven = Con::getVariable("$PCI_VEN");
   const std::string dev = Con::getVariable("$PCI_DEV");
   // A four-letter prefix and four more characters. The lengths are asserted first because substr
   // below relies on them.
   ASSERT_EQ(ven.size(), 8u);
   ASSERT_EQ(dev.size(), 8u);
   EXPECT_EQ(ven.substr(0, 4), "VEN_");
   EXPECT_EQ(dev.substr(0, 4), "DEV_");
   // The ids differ between machines, so the expected text is built from the variables; this also
   // proves that the printed and the stored ids agree.
   EXPECT_EQ(out, "Reading Display Device information...\n   Primary Display Device Found:\n      Vendor Id: " + ven +
                      "\n      Device Id: " + dev + "\n");
}
