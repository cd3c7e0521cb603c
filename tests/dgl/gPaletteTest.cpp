/*
 * Saves palettes in two formats, a plain block of version, type and colours and a RIFF palette
 * file, and checks what comes back. The tests fill a palette with a known pattern, write it, look
 * at bytes at fixed offsets where the layout matters, and read it into a second palette. Reads
 * that must fail go into palettes already holding data, so that a change made before the failure
 * would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/memStream.h"
#include "dgl/gPalette.h"
#include "harness/testEnvironment.h"

namespace
{
// Gives the four channels different patterns, so that a swapped channel shows. Entry 10 gets red
// 10, green 245, blue 70 and alpha 80; the blue product wraps at 256.
void fillPalette(GPalette& palette)
{
   for (U32 i = 0; i < GPalette::NumColors; ++i)
      palette.colors[i].set(U8(i), U8(255 - i), U8(i * 7), U8(i ^ 0x5A));
}

TEST(GPalette, StreamBlockRoundTripsTypeAndColours)
{
   GPalette palette;
   fillPalette(palette);
   palette.paletteType = 3;

   std::vector<U8> buffer(2048);
   MemStream out(U32(buffer.size()), buffer.data());
   ASSERT_TRUE(palette.write(out));
   EXPECT_EQ(out.getPosition(), 8u + 1024u);
   EXPECT_EQ(buffer[0], 1); // version
   EXPECT_EQ(buffer[4], 3); // type
   // Entry 10 starts at byte 8 + 40 = 48, and its alpha is the fourth byte, 51.
   EXPECT_EQ(buffer[8 + 4 * 10 + 3], U8(10 ^ 0x5A));

   // The version is not checked on reading.
   buffer[0] = 77;
   GPalette back;
   MemStream in(out.getPosition(), buffer.data(), true, false);
   ASSERT_TRUE(back.read(in));
   EXPECT_EQ(back.paletteType, 3u);
   for (U32 i = 0; i < GPalette::NumColors; ++i)
      EXPECT_EQ(back.colors[i], palette.colors[i]) << i;

   // A short block fails and leaves the palette as it was.
   GPalette untouched;
   fillPalette(untouched);
   MemStream shortIn(500, buffer.data(), true, false);
   EXPECT_FALSE(untouched.read(shortIn));
   EXPECT_EQ(untouched.colors[200], palette.colors[200]);
}

TEST(GPalette, RiffFileRoundTripClearsAlpha)
{
   GPalette palette;
   fillPalette(palette);
   palette.paletteType = 1;
   const std::string dir = plxtest::makeScratchDir("palette");
   const std::string path = dir + "/test.pal";
   ASSERT_TRUE(palette.writeFile(path.c_str()));

   const std::string bytes = plxtest::readFile(path);
   ASSERT_EQ(bytes.size(), 1048u);
   EXPECT_EQ(bytes.substr(0, 4), "RIFF");
   EXPECT_EQ(bytes.substr(8, 8), "PAL data");
   // The RIFF size leaves out the tag and the size itself: 1048 - 8 = 1040, low byte 0x10.
   EXPECT_EQ(U8(bytes[4]), 1040 & 0xFF);
   EXPECT_EQ(U8(bytes[20]), 0x00);
   EXPECT_EQ(U8(bytes[21]), 0x03);

   GPalette back;
   // The 9 shows that reading sets the type to 0 instead of leaving it alone.
   back.paletteType = 9;
   ASSERT_TRUE(back.readFile(path.c_str()));
   EXPECT_EQ(back.paletteType, 0u);
   for (U32 i = 0; i < GPalette::NumColors; ++i)
   {
      EXPECT_EQ(back.colors[i].red, palette.colors[i].red);
      EXPECT_EQ(back.colors[i].blue, palette.colors[i].blue);
      EXPECT_EQ(back.colors[i].alpha, 0) << i;
   }

   // Without the RIFF wrapper the first tag is the form tag.
   std::string bare = bytes.substr(8);
   MemStream bareIn(U32(bare.size()), bare.data(), true, false);
   GPalette fromBare;
   EXPECT_TRUE(fromBare.readRiff(bareIn));
   EXPECT_EQ(fromBare.colors[5].green, palette.colors[5].green);

   EXPECT_FALSE(back.readFile((dir + "/missing.pal").c_str()));
}

TEST(GPalette, RiffOfAnotherFormIsRefusedAndPaletteUnchanged)
{
   GPalette palette;
   fillPalette(palette);
   std::vector<U8> buffer(2048);
   MemStream out(U32(buffer.size()), buffer.data());
   ASSERT_TRUE(palette.writeRiff(out));
   buffer[8] = 'W'; // "WAL " form

   GPalette target;
   fillPalette(target);
   target.paletteType = 5;
   MemStream in(out.getPosition(), buffer.data(), true, false);
   EXPECT_FALSE(target.readRiff(in));
   EXPECT_EQ(target.paletteType, 5u);
   EXPECT_EQ(target.colors[17], palette.colors[17]);

   // A truncated colour table fails without touching the colours either.
   buffer[8] = 'P';
   // 600 bytes hold the 24 bytes before the colours and only 144 of the 256 colours.
   MemStream shortIn(600, buffer.data(), true, false);
   EXPECT_FALSE(target.readRiff(shortIn));
   EXPECT_EQ(target.colors[200].alpha, palette.colors[200].alpha);
}
} // namespace
