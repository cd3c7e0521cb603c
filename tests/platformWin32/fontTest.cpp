/*
 * These tests create fonts by family name and pixel size through createPlatformFont and check
 * which requests are refused, the metrics of the whole font and the images of single glyphs. Each
 * font is held in a unique_ptr, and each glyph image that getCharInfo hands out is moved into a
 * GlyphCopy, so nothing outlives its test. That matters because two tests read the process-wide
 * count of live fonts. The expected sizes depend on the DejaVu and Liberation faces being
 * installed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/platformFont.h"
#include "platformWin32/winFont.h"
#include "platformWin32/winapi/fonts.h"

namespace
{
// info is a plain copy, so info.bitmapData still holds the same address that data owns. Read
// pixels through data and never free the pointer in info.
struct GlyphCopy
{
   PlatformFont::CharInfo info;
   std::unique_ptr<U8[]> data;
};
GlyphCopy takeGlyph(PlatformFont::CharInfo& info)
{
   // The struct is copied before the source pointer is cleared; the other way round the copy would
   // own nothing. A blank glyph has a null pointer, which gives an empty data.
   GlyphCopy copy{info, std::unique_ptr<U8[]>(info.bitmapData)};
   info.bitmapData = nullptr;
   return copy;
}

TEST(PlatformFont, CharSetNames)
{
   const std::pair<U32, const char*> cases[] = {{0, "ansi"},        {2, "shiftjis"}, {6, "chinesebig5"},
                                                {13, "vietnamese"}, {17, "mac"},     {18, "baltic"}};
   for (const auto& [number, name] : cases)
      EXPECT_STREQ(getCharSetName(number), name) << number;
}

TEST(PlatformFont, GreyLevelsBecomeCoverage)
{
   // Levels run from 0 to 64 and are multiplied by four: 32 gives 128 and 63 gives 252. Level 64
   // would give 256, which does not fit in a U8, so it is held at 255.
   const std::pair<U8, U8> cases[] = {{0, 0}, {1, 4}, {32, 128}, {63, 252}, {64, 255}};
   for (const auto& [level, coverage] : cases)
      EXPECT_EQ(WinFont::scaleGrayLevel(level), coverage) << int(level);
}

TEST(PlatformFont, CreateRefusesMissingFaceSizeAndUnknownFamilies)
{
   // The count is taken first and compared at the end, so a refused request that left a font
   // object behind would show.
   U32 live = winapi::liveFontCount();
   EXPECT_EQ(createPlatformFont("DejaVu Sans", 0), nullptr);
   EXPECT_EQ(createPlatformFont(nullptr, 12), nullptr);
   // fontconfig would offer a substitute; the engine's own fallback decides instead.
   EXPECT_EQ(createPlatformFont("No Such Face Anywhere", 12), nullptr);
   EXPECT_EQ(winapi::liveFontCount(), live);
}

TEST(PlatformFont, MetricCompatibleFacesStandForTheFamiliesTheyReplace)
{
   // The faces of fonts-liberation, which fontconfig declares metric-compatible:
   // each family is served by its stand-in, with the stand-in's metrics.
   const std::pair<const char*, const char*> standIns[] = {{"Arial", "Liberation Sans"},
                                                           {"Helvetica", "Liberation Sans"},
                                                           {"Times New Roman", "Liberation Serif"},
                                                           {"Courier New", "Liberation Mono"},
                                                           {"courier", "Liberation Mono"}};
   for (const auto& [family, standIn] : standIns)
   {
      std::unique_ptr<PlatformFont> direct(createPlatformFont(standIn, 16));
      ASSERT_NE(direct, nullptr) << standIn << " is installed with the other packages";
      std::unique_ptr<PlatformFont> font(createPlatformFont(family, 16));
      ASSERT_NE(font, nullptr) << family;
      EXPECT_EQ(font->getFontHeight(), direct->getFontHeight()) << family;
      EXPECT_EQ(font->getFontBaseLine(), direct->getFontBaseLine()) << family;
      // A wide letter, a narrow letter, a digit and the blank are enough to tell a proportional
      // face from a monospaced one by their advances.
      for (UTF16 c : {UTF16('W'), UTF16('i'), UTF16('0'), UTF16(' ')})
      {
         const GlyphCopy got = takeGlyph(font->getCharInfo(c));
         const GlyphCopy expected = takeGlyph(direct->getCharInfo(c));
         EXPECT_EQ(got.info.xIncrement, expected.info.xIncrement) << family << " '" << char(c) << "'";
      }
   }
   // A family with no metric-compatible face stays missing, although fontconfig
   // would offer a face of the same kind.
   for (const char* family : {"Monaco", "Lucida Console", "sans-serif", "Tahoma"})
      EXPECT_EQ(std::unique_ptr<PlatformFont>(createPlatformFont(family, 16)), nullptr) << family;
}

TEST(PlatformFont, DejaVuMetricsAndBlankGlyph)
{
   std::unique_ptr<PlatformFont> font(createPlatformFont("dejavu sans", 16));
   ASSERT_NE(font, nullptr);
   // This is an absolute count, so it also relies on no font surviving from an earlier test in the
   // same process.
   EXPECT_EQ(winapi::liveFontCount(), 1u);
   EXPECT_GE(font->getFontHeight(), 16u);
   EXPECT_LE(font->getFontHeight(), 17u);
   EXPECT_GT(font->getFontBaseLine(), font->getFontHeight() / 2);
   EXPECT_LT(font->getFontBaseLine(), font->getFontHeight());

   // A blank glyph is marked by index 0 and has no buffer, so there is nothing to take over and
   // the reference can be read directly. A glyph with an image has index -1, as the next test
   // shows.
   PlatformFont::CharInfo& space = font->getCharInfo(UTF16(' '));
   EXPECT_EQ(space.bitmapIndex, 0);
   EXPECT_EQ(space.bitmapData, nullptr);
   EXPECT_EQ(space.width, 0u);
   EXPECT_GT(space.xIncrement, 2);
   EXPECT_LT(space.xIncrement, 10);

   EXPECT_TRUE(font->isValidChar(UTF16('a')));
   EXPECT_FALSE(font->isValidChar(UTF16(0)));
   // The two bytes are the UTF-8 form of U+00E9. An empty string has no first character and counts
   // as invalid, like character 0.
   EXPECT_TRUE(font->isValidChar("\xc3\xa9"));
   EXPECT_FALSE(font->isValidChar(""));
}

TEST(PlatformFont, GlyphImagesAreTightCoverageWithTheirMetrics)
{
   std::unique_ptr<PlatformFont> font(createPlatformFont("DejaVu Sans", 32));
   ASSERT_NE(font, nullptr);

   // 'I' is one upright stem: full coverage inside it, nothing outside the box.
   GlyphCopy stem = takeGlyph(font->getCharInfo(UTF16('I')));
   EXPECT_EQ(stem.info.bitmapIndex, -1);
   ASSERT_NE(stem.data, nullptr);
   EXPECT_GT(stem.info.height, 15u);
   EXPECT_GT(stem.info.width, 1u);
   EXPECT_LT(stem.info.width, 8u); // a narrow width shows the rows carry no padding
   EXPECT_EQ(stem.info.xOffset, 0u);
   EXPECT_EQ(stem.info.yOffset, 0u);
   // yOrigin counts the rows from the top of the image down to the baseline. With nothing below
   // the baseline it equals the height; for 'g' further down it is smaller.
   EXPECT_EQ(stem.info.yOrigin, S32(stem.info.height)); // sits on the baseline
   EXPECT_GT(stem.info.xIncrement, S32(stem.info.width));
   U32 fullRows = 0;
   for (U32 y = 0; y < stem.info.height; y++)
   {
      // A row counts once at least one of its pixels is 255, since the edges of the stem may be
      // only partly covered. Indexing by y * width is right only because rows are packed without
      // padding.
      bool full = false;
      for (U32 x = 0; x < stem.info.width; x++)
         full = full || stem.data[y * stem.info.width + x] == 255;
      fullRows += full;
   }
   EXPECT_EQ(fullRows, stem.info.height);

   // 'g' reaches below the baseline.
   GlyphCopy descender = takeGlyph(font->getCharInfo(UTF16('g')));
   EXPECT_LT(descender.info.yOrigin, S32(descender.info.height));

   // The UTF-8 form reads the first character.
   GlyphCopy wide = takeGlyph(font->getCharInfo(UTF16(0xE9)));
   GlyphCopy narrow = takeGlyph(font->getCharInfo("\xc3\xa9tude"));
   ASSERT_NE(wide.data, nullptr);
   ASSERT_EQ(wide.info.width, narrow.info.width);
   ASSERT_EQ(wide.info.height, narrow.info.height);
   // The explicit length makes the comparison cover every pixel, zero bytes included. The sizes
   // are asserted first so that both strings have the same shape.
   EXPECT_EQ(std::string(reinterpret_cast<char*>(wide.data.get()), wide.info.width * wide.info.height),
             std::string(reinterpret_cast<char*>(narrow.data.get()), narrow.info.width * narrow.info.height));
}
} // namespace
