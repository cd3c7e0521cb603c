// The glyph-cache font over a real installed face (DejaVu Sans): measuring,
// packing into sheets, cache files written and read back, damaged files,
// face fallbacks, glyph strips and the font-cache script functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "platform/platformFont.h"
#include "platformWin32/winapi/fonts.h"

namespace
{
// The tests need this face installed. Its name is eleven bytes long, which the hand-made cache
// header further down depends on.
const char* const Face = "DejaVu Sans";

std::vector<std::string>& consoleLines()
{
   static std::vector<std::string> lines;
   return lines;
}
void recordLine(Con::ConsoleLogLevel, const char* text) { consoleLines().push_back(text); }
// Matches any part of any line recorded since the last clear, so it proves that a message came but
// not how often or in what order; tests that care compare the whole list.
bool printed(const std::string& text)
{
   for (const std::string& line : consoleLines())
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

// Gives each test its own scratch directory and fresh resource and texture managers, while the
// string table and console are set up once and live on for the process. The helpers save a font to
// memory and read it back without touching the disk.
class GFontTest : public testing::Test
{
 protected:
   std::string prefs;

   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      static bool started = false;
      // Con::init and the listener must run only once per process: a second listener could record
      // every line twice and break the tests that compare exact lists.
      if (!started)
      {
         started = true;
         Con::init();
         Con::addOutputListener(recordLine);
      }
      prefs = plxtest::makeScratchDir("gfont");
      // Points the preferences path into the scratch directory, so cache files left by a user or
      // another test are not found.
      setenv("XDG_DATA_HOME", prefs.c_str(), 1);
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "FontTest");
      // The same directory name that tests pass to findOrCreate, so script functions and C++ calls
      // meet at one cache.
      Con::setVariable("$GUI::fontCacheDirectory", "cache");
      ResManager::create();
      TextureManager::create();
      consoleLines().clear();
   }
   void TearDown() override
   {
      // Resources go first: this frees fonts still held and lets them save, while the texture
      // manager that holds their sheets still exists.
      ResManager::destroy();
      TextureManager::preDestroy();
      TextureManager::destroy();
   }

   // Spells the cache file name as the font does, for example "DejaVu Sans 16 (ansi).uft" in the
   // cache directory. One test compares it with getSavePath, so the two must change together.
   static std::string cachePath(const char* face, U32 size)
   {
      return std::string(getPrefsPath()) + "/cache/" + face + " " + std::to_string(size) + " (ansi).uft";
   }

   /// The font written to memory.
   static std::vector<U8> save(GFont& font)
   {
      std::vector<U8> buffer(4 << 20);
      MemStream stream(U32(buffer.size()), buffer.data());
      EXPECT_TRUE(font.write(stream));
      buffer.resize(stream.getPosition());
      return buffer;
   }
   /// A font read from bytes, or null.
   static GFont* load(std::vector<U8> bytes)
   {
      // bytes is a parameter by value, so the stream reads a private copy that lives until the
      // read is done. The returned font belongs to the caller.
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      return static_cast<GFont*>(loadFontResource(stream));
   }
};

/// Offset of the remap table's bounds in a saved font (they end the file when
/// no table follows, else the table's length and bytes follow them).
size_t remapBoundsAt(const std::vector<U8>& bytes)
{
   // Walks back for a word whose value is exactly the number of bytes after it, and takes that as
   // the table length; the two bounds are the eight bytes before. With 12 packed bytes the length
   // stands 16 from the end and the result is 24 from the end.
   for (size_t at = bytes.size() - 4; at >= 8; at--)
   {
      U32 length;
      std::memcpy(&length, &bytes[at], 4);
      if (at + 4 + size_t(length) == bytes.size())
         return at - 8;
   }
   return bytes.size() - 8;
}

// coverage is not compared: a font read from a file has none, as its pixels live in the sheets
// only.
bool sameGlyph(const GFont::GlyphInfo& a, const GFont::GlyphInfo& b)
{
   return a.sheetIndex == b.sheetIndex && a.xOffset == b.xOffset && a.yOffset == b.yOffset && a.width == b.width &&
          a.height == b.height && a.xOrigin == b.xOrigin && a.yOrigin == b.yOrigin && a.xIncrement == b.xIncrement;
}

std::vector<UTF16> units(const char* text)
{
   std::vector<UTF16> out;
   // Widens byte by byte and decodes no UTF-8, so it suits ASCII text only. The U8 cast keeps
   // bytes above 0x7F from turning negative first.
   for (const char* p = text; *p; ++p)
      out.push_back(UTF16(U8(*p)));
   out.push_back(0);
   return out;
}
} // namespace

TEST_F(GFontTest, WidthsAreTheFaceAdvancesAndMetricsComeFromThePlatformFont)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 16, "cache");
   ASSERT_FALSE(font.isNull());
   EXPECT_STREQ(font->getFaceName(), Face);
   EXPECT_EQ(font->getSize(), 16u);

   winapi::Font* raw = winapi::createFont(Face, 16);
   ASSERT_NE(raw, nullptr);
   winapi::TextMetrics metrics{};
   ASSERT_TRUE(winapi::getTextMetrics(raw, metrics));
   EXPECT_EQ(font->getHeight(), U32(metrics.height));
   EXPECT_EQ(font->getBaseline(), U32(metrics.ascent));
   EXPECT_EQ(font->getAscent(), font->getBaseline());
   EXPECT_EQ(font->getDescent(), font->getHeight() - font->getBaseline());

   const char* const samples[] = {"Hello, World", "iiii", "WWWW", "The quick brown fox", "0123456789"};
   for (const char* text : samples)
   {
      U32 expected = 0;
      // The expected width is the plain sum of advances, so pair kerning would fail here.
      for (const char* p = text; *p; ++p)
         expected += U32(winapi::getCharExtent(raw, U8(*p)));
      EXPECT_EQ(font->measureText(text), expected) << text;
   }
   winapi::deleteFont(raw);
   EXPECT_LT(font->measureText("iiii"), font->measureText("WWWW"));
   // Two-byte UTF-8 measures as its one code unit.
   EXPECT_EQ(font->measureText("\xC3\xA9"), U32(font->lookupGlyph(0xE9).xIncrement));
}

TEST_F(GFontTest, MeasuringEdgeCases)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 16, "cache");
   ASSERT_FALSE(font.isNull());
   EXPECT_EQ(font->measureText(nullptr), 0u);
   EXPECT_EQ(font->measureText(""), 0u);
   EXPECT_EQ(font->measureTextPrecise(nullptr), 0u);
   EXPECT_EQ(font->measureUTF16(nullptr, 4), 0u);

   const std::vector<UTF16> ab = units("ab");
   EXPECT_EQ(font->measureUTF16(ab.data(), 5), font->measureText("ab")) << "stops at the terminating 0";
   EXPECT_EQ(font->measureUTF16(ab.data(), 1), font->measureText("a"));

   // Measuring a prefix never looks past it.
   EXPECT_EQ(font->measureUTF8("abcdef", 3), font->measureText("abc"));
   // The count is in bytes, not characters: 2 covers the whole two-byte letter and leaves out the
   // W.
   EXPECT_EQ(font->measureUTF8("\xC3\xA9"
                               "W",
                               2),
             font->measureText("\xC3\xA9"));

   // With a platform font the tab has its own record.
   const U32 tab = font->measureText("\t");
   EXPECT_NE(font->getRemapEntry('\t'), -1);
   EXPECT_EQ(tab, U32(font->lookupGlyph('\t').xIncrement));

   // Precise adds the overhang of a last image wider than its advance, and nothing otherwise.
   bool sawWide = false, sawNarrow = false;
   for (UTF16 c = 0x21; c < 0x250; c++)
   {
      const GFont::GlyphInfo& g = font->lookupGlyph(c);
      // The leading 'a' stays the same, so any difference comes from the last character. For an
      // image 9 wide with an advance of 7, precise is plain + 2.
      const UTF16 text[] = {'a', c, 0};
      const U32 plain = font->measureUTF16(text, 2);
      const U32 precise = font->measureUTF16Precise(text, 2);
      // Widened to S64 because width is unsigned: compared directly with a negative advance, the
      // advance would wrap to a huge number.
      if (S64(g.width) > g.xIncrement)
      {
         sawWide = true;
         EXPECT_EQ(precise, plain + U32(S64(g.width) - g.xIncrement)) << c;
      }
      else
      {
         // Blanks do not count here, so sawNarrow proves that a real image no wider than its
         // advance was met.
         sawNarrow = sawNarrow || g.width > 0;
         EXPECT_EQ(precise, plain) << c;
      }
   }
   // Without this the loop could pass while testing only one of the two cases.
   EXPECT_TRUE(sawWide && sawNarrow);
}

TEST_F(GFontTest, FindBreakIndexPrefersTheLastSpace)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 16, "cache");
   ASSERT_FALSE(font.isNull());
   const std::vector<UTF16> text = units("hello world");
   // The extra pixel avoids the question of whether a text exactly as wide as the limit fits.
   const U32 width = font->measureText("hello wo") + 1;
   // The result is the number of units before the break. Eight fit, but the last space is at index
   // 5, so the break comes after it, at 6; with false the cut is made at 8.
   EXPECT_EQ(font->findBreakIndex(text.data(), 11, width, true), 6u);
   EXPECT_EQ(font->findBreakIndex(text.data(), 11, width, false), 8u);
   EXPECT_EQ(font->findBreakIndex(text.data(), 11, 100000, true), 11u);
   EXPECT_EQ(font->findBreakIndex(text.data(), 0, width, true), 0u);
   const std::vector<UTF16> word = units("unbroken");
   EXPECT_EQ(font->findBreakIndex(word.data(), 8, font->measureText("unb") + 1, true), 3u) << "no space to break at";
}

TEST_F(GFontTest, WrapStringSplitsAtBlanksAndNewlines)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 16, "cache");
   ASSERT_FALSE(font.isNull());
   Vector<U32> starts, lengths;
   struct Case
   {
      const char* text;
      const char* fits;
      std::vector<U32> starts, lengths;
   };
   // Starts and lengths are in characters. In the first case the blank at 7 belongs to neither
   // line; in the second the blank at 3 is counted in the first line, then six letters fit and two
   // are left. The newline at 2 is dropped, and a word without a blank is cut where the width
   // ends.
   const Case cases[] = {
       {"aaa bbb ccc", "aaa bbb", {0, 8}, {7, 3}},
       {"aaa aaaaaaaa", "aaa aaa", {0, 4, 10}, {4, 6, 2}}, // a space is narrower than an 'a'
       {"ab\ncd", "abcdefgh", {0, 3}, {2, 2}},
       {"abcdefgh", "abcd", {0, 4}, {4, 4}},
   };
   for (const Case& c : cases)
   {
      font->wrapString(c.text, font->measureText(c.fits) + 1, starts, lengths);
      EXPECT_EQ(std::vector<U32>(starts.begin(), starts.end()), c.starts) << c.text;
      EXPECT_EQ(std::vector<U32>(lengths.begin(), lengths.end()), c.lengths) << c.text;
   }
   consoleLines().clear();
   // The lists still hold the previous case, so empty results show that wrapString clears them
   // even when it gives up.
   font->wrapString("aaa", 1, starts, lengths);
   EXPECT_TRUE(starts.empty()) << "narrower than a W";
   EXPECT_TRUE(printed("GFont::wrapString(): Not yet converted to be UTF-8 safe"));
}

TEST_F(GFontTest, GlyphsArePackedIntoSheetsWithoutOverlap)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 40, "cache");
   ASSERT_FALSE(font.isNull());
   EXPECT_EQ(font->getSheetCount(), 1u);
   EXPECT_EQ(font->getPackX(), 0);
   EXPECT_EQ(font->getPackY(), 0);

   const GFont::GlyphInfo& first = font->lookupGlyph('M');
   // Kept to show later that adding records does not move old ones. The test reads first after
   // further lookups, so it relies on this too.
   const GFont::GlyphInfo* firstAddress = &first;
   EXPECT_EQ(first.sheetIndex, 0);
   EXPECT_EQ(first.xOffset, 0u);
   EXPECT_EQ(first.yOffset, 0u);

   const GFont::GlyphInfo space = font->lookupGlyph(' ');
   EXPECT_EQ(space.width, 0u);
   EXPECT_EQ(space.coverage, nullptr);
   EXPECT_EQ(space.sheetIndex, 0) << "a blank with an advance keeps the platform's index";
   EXPECT_GT(space.xIncrement, 0);
   EXPECT_EQ(font->getPackX(), S32(first.width)) << "a blank is not packed";

   // At this size the images overflow one 256x256 sheet, so the checks below also cover a sheet
   // change.
   for (UTF16 c = 0x21; c < 0x180; c++)
      font->lookupGlyph(c);
   ASSERT_GT(font->getSheetCount(), 1u);
   EXPECT_EQ(&font->lookupGlyph('M'), firstAddress) << "records stay where they were handed out";

   struct Box
   {
      S32 sheet;
      U32 x, y, w, h;
   };
   std::vector<Box> boxes;
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      const GFont::GlyphInfo& g = font->getGlyph(i);
      if (!g.coverage)
         continue;
      ASSERT_GE(g.sheetIndex, 0);
      ASSERT_LE(g.xOffset + g.width, 256u);
      ASSERT_LE(g.yOffset + g.height, 256u);
      // Rows start at multiples of the line height.
      EXPECT_EQ(g.yOffset % font->getHeight(), 0u);
      GBitmap* sheet = font->getSheetBitmap(U32(g.sheetIndex));
      ASSERT_NE(sheet, nullptr);
      for (Box& b : boxes)
      {
         if (b.sheet == g.sheetIndex)
         {
            // Two boxes overlap only if they do so on both axes. The comparisons are strict, so
            // touching is allowed: a box ending at x 10 and one starting at 10 share no pixel.
            ASSERT_FALSE(g.xOffset < b.x + b.w && b.x < g.xOffset + g.width && g.yOffset < b.y + b.h &&
                         b.y < g.yOffset + g.height)
                << "glyph " << i << " overlaps another";
         }
      }
      boxes.push_back({g.sheetIndex, g.xOffset, g.yOffset, g.width, g.height});
   }
   // Every image survives in its sheet as the platform rendered it.
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      const GFont::GlyphInfo& g = font->getGlyph(i);
      if (!g.coverage)
         continue;
      GBitmap* sheet = font->getSheetBitmap(U32(g.sheetIndex));
      for (U32 y = 0; y < g.height; y++)
         for (U32 x = 0; x < g.width; x++)
            ASSERT_EQ(*sheet->pixelAddress(g.xOffset + x, g.yOffset + y), g.coverage[y * g.width + x]);
   }
   EXPECT_STREQ(font->getSheetTextureRef(0).getEntry()->name, font->getSheetTextureRef(0).getEntry()->name);
   EXPECT_TRUE(font->getSheetTextureRef(0).getEntry()->filterNearest);
   EXPECT_TRUE(font->getSheetTextureRef(99).isNull());
}

TEST_F(GFontTest, SameFaceAndSizeShareOneResourceFreedWithItsLastHandle)
{
   // Counts are compared with this start value, as other fonts may be alive in the process.
   const U32 before = GFont::getInstanceCount();
   Resource<GFont> a = GFont::findOrCreate(Face, 16, "cache");
   ASSERT_FALSE(a.isNull());
   // Taken with one handle open; the second may add just one lock, or purging both handles would
   // not free the font.
   const S32 locks = a.getResourceObject()->lockCount;
   Resource<GFont> b = GFont::findOrCreate(Face, 16, "cache");
   EXPECT_EQ(a.getObject(), b.getObject());
   EXPECT_EQ(b.getResourceObject()->lockCount, locks + 1) << "one lock per handle";
   EXPECT_STREQ(a->getSavePath(), StringTable_insert(cachePath(Face, 16).c_str()));
   EXPECT_EQ(GFont::getInstanceCount(), before + 1);

   // Purging a handle frees the font only when it was the last one.
   b.purge();
   EXPECT_EQ(GFont::getInstanceCount(), before + 1);
   EXPECT_GT(a->measureText("held"), 0u);
   // The last handle goes, so the font saves itself to its cache file and is freed; the next
   // findOrCreate finds it there.
   a.purge();
   EXPECT_EQ(GFont::getInstanceCount(), before);

   // Found again by its cache file, and again freed with its one handle.
   Resource<GFont> c = GFont::findOrCreate(Face, 16, "cache");
   ASSERT_FALSE(c.isNull());
   EXPECT_EQ(c.getResourceObject()->lockCount, 1);
   EXPECT_EQ(GFont::getInstanceCount(), before + 1);
   c.purge();
   EXPECT_EQ(GFont::getInstanceCount(), before);
}

TEST_F(GFontTest, CacheFileRoundTripKeepsGlyphsSheetsCursorAndTable)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 20, "cache");
   ASSERT_FALSE(font.isNull());
   // The text includes U+00E9 and U+20AC, so the table range is wide and spans more than one page.
   font->measureText("Round trip: \xC3\xA9\xE2\x82\xAC!");
   const std::vector<U8> bytes = save(*font);

   GFont* copy = load(bytes);
   ASSERT_NE(copy, nullptr);
   // load goes through loadFontResource, which attaches a platform font by the stored name;
   // without it the copy could not add the Q below.
   EXPECT_NE(copy->getPlatformFont(), nullptr);
   EXPECT_STREQ(copy->getFaceName(), Face);
   EXPECT_EQ(copy->getHeight(), font->getHeight());
   EXPECT_EQ(copy->getBaseline(), font->getBaseline());
   ASSERT_EQ(copy->getGlyphCount(), font->getGlyphCount());
   for (U32 i = 0; i < copy->getGlyphCount(); i++)
   {
      EXPECT_TRUE(sameGlyph(copy->getGlyph(i), font->getGlyph(i))) << i;
      EXPECT_EQ(copy->getGlyph(i).coverage, nullptr);
   }
   for (U32 unit = 0; unit < GFont::RemapSize; unit++)
      ASSERT_EQ(copy->getRemapEntry(UTF16(unit)), font->getRemapEntry(UTF16(unit))) << unit;
   ASSERT_EQ(copy->getSheetCount(), font->getSheetCount());
   for (U32 s = 0; s < copy->getSheetCount(); s++)
   {
      GBitmap* a = font->getSheetBitmap(s);
      GBitmap* b = copy->getSheetBitmap(s);
      ASSERT_EQ(b->getFormat(), GBitmap::Alpha);
      ASSERT_EQ(b->getWidth(), 256u);
      EXPECT_EQ(0, std::memcmp(a->getBits(), b->getBits(), 256 * 256));
      // Both fonts are alive in one texture manager, so each sheet needs a name of its own; only
      // the prefix is common.
      EXPECT_STRNE(copy->getSheetTextureRef(s).getEntry()->name, font->getSheetTextureRef(s).getEntry()->name);
      EXPECT_EQ(std::string(copy->getSheetTextureRef(s).getEntry()->name).rfind("font_", 0), 0u);
   }
   EXPECT_EQ(copy->getPackX(), font->getPackX());
   EXPECT_EQ(copy->getPackY(), font->getPackY());
   EXPECT_EQ(copy->getPackSheet(), font->getPackSheet());

   // New glyphs in both continue from the same cursor.
   const GFont::GlyphInfo& added = copy->lookupGlyph('Q');
   // Q is not in the text above, so both fonts have to render and pack it now.
   const GFont::GlyphInfo& same = font->lookupGlyph('Q');
   EXPECT_TRUE(sameGlyph(added, same));
   EXPECT_EQ(copy->measureText("Round trip"), font->measureText("Round trip"));
   delete copy;
}

TEST_F(GFontTest, RemapTableIsStoredOverItsUsedRange)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 12, "cache");
   ASSERT_FALSE(font.isNull());

   // No records: minimum 0x7FFFFFFF, maximum 0 and no table.
   std::vector<U8> empty = save(*font);
   // With no table the file ends in the two bounds, so they are read from the last eight bytes.
   ASSERT_GE(empty.size(), 8u);
   S32 minimum, maximum;
   std::memcpy(&minimum, &empty[empty.size() - 8], 4);
   std::memcpy(&maximum, &empty[empty.size() - 4], 4);
   EXPECT_EQ(minimum, 0x7FFFFFFF);
   EXPECT_EQ(maximum, 0);
   GFont* back = load(empty);
   ASSERT_NE(back, nullptr);
   for (U32 unit = 0; unit < GFont::RemapSize; unit++)
      ASSERT_EQ(back->getRemapEntry(UTF16(unit)), -1);
   delete back;

   // One record for 'A': both bounds 0x41 and a block of index 0, big-endian.
   font->lookupGlyph('A');
   std::vector<U8> one = save(*font);
   const size_t at = remapBoundsAt(one);
   std::memcpy(&minimum, &one[at], 4);
   std::memcpy(&maximum, &one[at + 4], 4);
   EXPECT_EQ(minimum, 0x41);
   EXPECT_EQ(maximum, 0x41);
   U32 packedSize;
   std::memcpy(&packedSize, &one[at + 8], 4);
   uLongf length = 16;
   U8 table[16];
   // The packed bytes start 12 after the bounds' position: two bounds and the length, four bytes
   // each.
   ASSERT_EQ(uncompress(table, &length, &one[at + 12], packedSize), Z_OK);
   EXPECT_EQ(length, 4u);
   EXPECT_EQ(std::vector<U8>(table, table + 4), std::vector<U8>({0, 0, 0, 0}));
}

TEST_F(GFontTest, RemapTableAnswersForEveryUnitAndHoldsOnlyThePagesItUses)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 13, "cache");
   ASSERT_FALSE(font.isNull());
   EXPECT_EQ(font->getRemapTable().getAllocatedPageCount(), 0u) << "a new font holds no table pages";

   // Units at both ends of the range and of a page, in the order cached.
   const UTF16 units[] = {'A', 1, 0xFF, 0x100, 0x1FF, 0x4E00, 0xFFFE, 0xFFFF, 'B'};
   std::vector<S32> expected(GFont::RemapSize, -1);
   // A page covers 256 units, so unit >> 8 picks it: A, 1, 0xFF and B share page 0x00, while 0x100
   // and 0x1FF share 0x01.
   for (UTF16 unit : units)
   {
      ASSERT_TRUE(font->hasCharacter(unit)) << unit;
      font->lookupGlyph(unit);
      // Each new unit appends one record, so its index is the count less one: 0 for A, 1 for unit
      // 1.
      expected[unit] = S32(font->getGlyphCount() - 1);
   }
   // Pages 0x00, 0x01, 0x4E and 0xFF.
   EXPECT_EQ(font->getRemapTable().getAllocatedPageCount(), 4u);
   std::vector<UTF16> walked;
   font->getRemapTable().forEachMapped(
       [&](UTF16 unit, S32 index)
       {
          walked.push_back(unit);
          EXPECT_EQ(index, expected[unit]) << unit;
       });
   // The walk goes by unit, not by the order of caching: A was first and B last.
   EXPECT_EQ(walked, std::vector<UTF16>({1, 'A', 'B', 0xFF, 0x100, 0x1FF, 0x4E00, 0xFFFE, 0xFFFF}));

   // A saved table spans 1..0xFFFF, mostly -1: reading it back allocates only
   // the pages that have records.
   GFont* back = load(save(*font));
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->getRemapTable().getAllocatedPageCount(), 4u);
   for (U32 unit = 0; unit < GFont::RemapSize; unit++)
   {
      ASSERT_EQ(font->getRemapEntry(UTF16(unit)), expected[unit]) << unit;
      ASSERT_EQ(back->getRemapEntry(UTF16(unit)), expected[unit]) << unit;
   }
   delete back;
}

TEST_F(GFontTest, RemapTablesOfAnySizeAndPackingReadBackExactly)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 11, "cache");
   ASSERT_FALSE(font.isNull());
   font->measureText("Tables");
   const std::vector<U8> good = save(*font);
   const size_t minAt = remapBoundsAt(good);
   const S32 glyphCount = S32(font->getGlyphCount());

   // The same header and records with another table in place of the saved one.
   auto withTable = [&](S32 minimum, S32 maximum, const std::vector<U8>& entries, int level)
   {
      // Everything before the bounds is reused, so only the table differs from a valid file.
      std::vector<U8> bytes(good.begin(), good.begin() + minAt);
      // compressBound gives the worst case, which matters at level 0, where the result is longer
      // than the input. compress2 then sets packedLength to the true size.
      uLongf packedLength = compressBound(uLong(entries.size()));
      std::vector<U8> packed(packedLength);
      EXPECT_EQ(compress2(packed.data(), &packedLength, entries.data(), uLong(entries.size()), level), Z_OK);
      const U32 length = U32(packedLength);
      for (const void* field : {(const void*)&minimum, (const void*)&maximum, (const void*)&length})
         bytes.insert(bytes.end(), (const U8*)field, (const U8*)field + 4);
      bytes.insert(bytes.end(), packed.begin(), packed.begin() + packedLength);
      return bytes;
   };
   // Highest byte first: 258 becomes 0, 0, 1, 2 and -1 becomes four times 0xFF. The U32 cast keeps
   // the shift free of the sign.
   auto bigEndian = [](const std::vector<S32>& values)
   {
      std::vector<U8> out;
      for (S32 v : values)
         for (int shift : {24, 16, 8, 0})
            out.push_back(U8(U32(v) >> shift));
      return out;
   };

   // Every unit mapped, in an order that does not compress well, stored both
   // without compression and at the highest level: both read back entry for
   // entry, and a save of the result does too.
   std::vector<S32> whole(GFont::RemapSize);
   U32 state = 12345;
   for (S32& v : whole)
   {
      state = state * 1103515245u + 12345u;
      // The remainder is 0 to glyphCount, so the entry is -1 to glyphCount - 1: either unmapped or
      // a valid record. With the six glyphs of "Tables" that is -1 to 5.
      v = S32((state >> 16) % U32(glyphCount + 1)) - 1;
   }
   // The raw table is 65536 * 4 = 262144 bytes; level 0 stores it a little larger than that, level
   // 9 packs it.
   for (int level : {0, 9})
   {
      std::unique_ptr<GFont> back(load(withTable(0, 0xFFFF, bigEndian(whole), level)));
      ASSERT_NE(back, nullptr) << level;
      std::unique_ptr<GFont> again(load(save(*back)));
      ASSERT_NE(again, nullptr) << level;
      for (U32 unit = 0; unit < GFont::RemapSize; unit++)
      {
         ASSERT_EQ(back->getRemapEntry(UTF16(unit)), whole[unit]) << unit;
         ASSERT_EQ(again->getRemapEntry(UTF16(unit)), whole[unit]) << unit;
      }
   }

   // A table one entry shorter or longer than its range is damaged.
   const std::vector<U8> three = bigEndian({0, -1, 1});
   EXPECT_NE(std::unique_ptr<GFont>(load(withTable(0x41, 0x43, three, 9))), nullptr);
   // 0x41 to 0x42 asks for two entries and 0x41 to 0x44 for four, but the block holds three.
   for (S32 maximum : {0x42, 0x44})
   {
      consoleLines().clear();
      EXPECT_EQ(std::unique_ptr<GFont>(load(withTable(0x41, maximum, three, 9))), nullptr) << maximum;
      EXPECT_TRUE(printed("GFont::read - invalid remap table data!")) << maximum;
   }
}

TEST_F(GFontTest, DamagedCacheFilesFailWithAConsoleError)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 14, "cache");
   ASSERT_FALSE(font.isNull());
   font->measureText("Damage");
   const std::vector<U8> good = save(*font);
   const U32 faceLength = good[4];
   // Version 4, name length 1, the name and 24 bytes of further fields: for the eleven letters of
   // this face the glyph count is at 40.
   const U32 glyphCountAt = 29 + faceLength;
   // A zlib stream ends with a 4-byte checksum, so patching the last word breaks that.
   const U32 remapAt = U32(good.size()) - 4; // the last word is inside the compressed table

   struct Case
   {
      const char* name;
      std::vector<U8> bytes;
   };
   auto patch = [&](U32 at, U32 value)
   {
      std::vector<U8> b = good;
      std::memcpy(&b[at], &value, 4);
      return b;
   };
   auto cut = [&](U32 length) { return std::vector<U8>(good.begin(), good.begin() + length); };
   // Offsets after the sheets are found from the end of the file.
   const U32 minAt = U32(remapBoundsAt(good));
   // Just before the bounds is the pack sheet, with the pack cursor before that; just after them
   // is the table length.
   const U32 tableAt = minAt + 8, sheetAt = minAt - 4;

   // A glyph record takes 30 bytes: a 2-byte sheet index, then 4-byte fields with the x offset at
   // 2, the width at 10, the first origin at 18 and the advance at 26. The sheet count follows the
   // last record and the first sheet follows that. An x offset of 250 leaves six of the 256
   // pixels, too few for the image.
   std::vector<Case> cases = {
       {"empty", {}},
       {"version", patch(0, 2)},
       {"cut in header", cut(10)},
       {"glyph count beyond file", patch(glyphCountAt, 0x10000000)},
       {"cut in records", cut(glyphCountAt + 40)},
       {"sheet count beyond file", patch(glyphCountAt + 4 + 30 * font->getGlyphCount(), 7)},
       {"sheet not png", patch(glyphCountAt + 8 + 30 * font->getGlyphCount(), 0x12345678)},
       {"cut in sheet", cut(glyphCountAt + 8 + 30 * font->getGlyphCount() + 100)},
       {"pack sheet out of range", patch(sheetAt, 5)},
       {"remap range beyond table", patch(minAt + 4, 70000)},
       {"table longer than file", patch(tableAt, 0x7FFFFFF0)},
       {"table cut", cut(U32(good.size()) - 3)},
       {"table corrupt", patch(remapAt, 0xDEADBEEF)},
       // Values checked against their meaning: a huge advance overflowed three
       // of them for a tab, a negative maximum asked for a table of 16 GiB.
       {"glyph advance out of range", patch(glyphCountAt + 4 + 26, 0x7FFFFFFF)},
       {"glyph origin out of range", patch(glyphCountAt + 4 + 18, 0x80000000)},
       {"glyph wider than a sheet", patch(glyphCountAt + 4 + 10, 300)},
       {"glyph outside its sheet", patch(glyphCountAt + 4 + 2, 250)},
       {"baseline below the line", patch(17 + faceLength, 1000)},
       {"pack cursor off its sheet", patch(sheetAt - 8, 5000)},
       {"negative remap maximum", patch(minAt + 4, 0xFFFFFFFF)},
       {"negative maximum without glyphs",
        [&]
        {
           std::vector<U8> b(good.begin(), good.begin() + glyphCountAt);
           // In order: no glyphs, no sheets, three fields of the pack position, minimum 1, maximum
           // -1 and a table length of 16.
           for (S32 field : {0, 0, -1, -1, -1, 1, -1, 16})
              b.insert(b.end(), (const U8*)&field, (const U8*)&field + 4);
           // Exactly the 16 bytes promised, so the bad maximum is what the reader must object to,
           // not a short file.
           b.resize(b.size() + 16, 0x78);
           return b;
        }()},
       {"glyph sheet out of range",
        [&]
        {
           std::vector<U8> b = good;
           // The sheet index has 2 bytes, so patch, which writes 4, would also damage the x
           // offset.
           const S16 bad = 9;
           std::memcpy(&b[glyphCountAt + 4], &bad, 2);
           return b;
        }()},
   };
   // The unpatched file must load, or the failures below would prove nothing.
   std::unique_ptr<GFont> sound(load(good));
   ASSERT_NE(sound, nullptr);
   for (Case& c : cases)
   {
      consoleLines().clear();
      GFont* read = load(c.bytes);
      EXPECT_EQ(read, nullptr) << c.name;
      delete read;
      EXPECT_TRUE(printed("GFont::read")) << c.name;
   }

   // A remap entry past the glyph records: rebuild the table with a bad index.
   std::vector<U8> bad(good.begin(), good.begin() + minAt);
   const S32 unit = 'A';
   // Big-endian 0x7F00 = 32512, far beyond the few records saved.
   const U8 entry[4] = {0, 0, 0x7F, 0};
   uLongf packedLength = compressBound(4);
   std::vector<U8> packed(packedLength);
   ASSERT_EQ(compress2(packed.data(), &packedLength, entry, 4, 9), Z_OK);
   const U32 length = U32(packedLength);
   for (const void* field : {(const void*)&unit, (const void*)&unit, (const void*)&length})
      bad.insert(bad.end(), (const U8*)field, (const U8*)field + 4);
   bad.insert(bad.end(), packed.begin(), packed.begin() + packedLength);
   consoleLines().clear();
   EXPECT_EQ(load(bad), nullptr);
   EXPECT_TRUE(printed("GFont::read"));
}

TEST_F(GFontTest, DamagedCacheFileIsReplacedByAFreshFont)
{
   const std::string path = cachePath(Face, 13);
   // A real cache file, saved by the font when its resource goes away.
   {
      // The inner scope ends the handle before the manager is replaced; the file has to be on disk
      // before it is read below.
      Resource<GFont> font = GFont::findOrCreate(Face, 13, "cache");
      ASSERT_FALSE(font.isNull());
      font->measureText("real");
   }
   // A fresh manager knows nothing of the font in memory, so later lookups have to go to the file.
   ResManager::destroy();
   ResManager::create();
   const std::string good = plxtest::readFile(path);
   ASSERT_GT(good.size(), 100u);
   const U32 glyphCountAt = 29 + U8(good[4]);
   std::string badCount = good;
   const U32 huge = 0x10000000;
   std::memcpy(&badCount[glyphCountAt], &huge, 4);

   struct Case
   {
      const char* name;
      std::string bytes;
   };
   // The first header is 18 bytes: 4 version, 1 name length, 11 name and 2 of the size. The length
   // is given because the text contains zero bytes, and the literal is split because \x0b followed
   // by D would be read as one longer hex escape.
   const Case cases[] = {
       {"header only", std::string("\x03\0\0\0\x0b"
                                   "DejaVu Sans\x0d\0",
                                   18)},
       {"cut in the glyph records", good.substr(0, glyphCountAt + 40)},
       {"cut in a sheet", good.substr(0, good.size() / 2)},
       {"glyph count beyond the file", badCount},
   };
   for (const Case& c : cases)
   {
      ASSERT_TRUE(plxtest::writeFile(path, c.bytes)) << c.name;
      ResourceManager->addPath(std::string(getPrefsPath()).c_str());
      consoleLines().clear();
      {
         // findOrCreate has to report the bad file and then build a font from the platform, still
         // tied to the same save path.
         Resource<GFont> font = GFont::findOrCreate(Face, 13, "cache");
         ASSERT_FALSE(font.isNull()) << c.name;
         EXPECT_TRUE(printed("GFont::read")) << c.name;
         EXPECT_NE(font->getPlatformFont(), nullptr) << c.name;
         EXPECT_GT(font->measureText("fresh"), 0u) << c.name;
      }
      // Destroying the manager makes sure the new font is gone and has written its file before it
      // is read back.
      ResManager::destroy();
      ResManager::create();
      std::string data = plxtest::readFile(path);
      MemStream stream(U32(data.size()), data.data(), true, false);
      GFont* saved = static_cast<GFont*>(loadFontResource(stream));
      ASSERT_NE(saved, nullptr) << c.name << ": the font saved itself over the damaged file";
      // f comes from "fresh" and is not in "real", so the entry can only be from the new font.
      EXPECT_NE(saved->getRemapEntry('f'), -1) << c.name;
      delete saved;
   }
}

TEST_F(GFontTest, MissingFaceRunsTheFallbackChain)
{
   const std::string fallback = "Loading platform font failed, trying font fallbacks...";
   // Lucida Console, Monaco, then Courier, which its metric-compatible face serves.
   std::unique_ptr<PlatformFont> console(makePlatformFont("Lucida Console", 16));
   EXPECT_NE(console, nullptr);
   // Two messages: one on leaving Lucida Console, one on leaving Monaco.
   EXPECT_EQ(consoleLines(), std::vector<std::string>(2, fallback));

   // Any other face ends at Helvetica, which is found: text shows.
   consoleLines().clear();
   Resource<GFont> font = GFont::findOrCreate("No Such Face At All", 16, "cache");
   ASSERT_FALSE(font.isNull());
   EXPECT_GT(font->measureText("Shown"), 0u);
   EXPECT_EQ(consoleLines(), std::vector<std::string>(1, fallback));

   // The usual faces of game GUIs need no fallback.
   consoleLines().clear();
   for (const char* face : {"Arial", "Helvetica", "Times New Roman", "Courier New"})
   {
      Resource<GFont> usual = GFont::findOrCreate(face, 14, "cache");
      ASSERT_FALSE(usual.isNull()) << face;
      EXPECT_GT(usual->measureText("Shown"), 0u) << face;
   }
   EXPECT_TRUE(consoleLines().empty());
}

/// In a process whose fontconfig knows only the DejaVu faces: the whole chain
/// runs and fails with its messages, and no font is made.
bool chainEndsAtHelvetica(const std::string& config)
{
   // Has to come before the first font call in this process, since fontconfig reads its settings
   // when it starts. The change stays in the child process.
   setenv("FONTCONFIG_FILE", config.c_str(), 1);
   consoleLines().clear();
   const bool none = makePlatformFont("Lucida Console", 16) == nullptr;
   const std::string fallback = "Loading platform font failed, trying font fallbacks...";
   std::vector<std::string> expected(4, fallback);
   expected.push_back("Font fallback utterly failed.");
   // Compares the whole list, so both the number of steps and their order count: four fallbacks,
   // then the final failure.
   const bool chain = consoleLines() == expected;
   consoleLines().clear();
   const bool empty = GFont::findOrCreate("No Such Face At All", 16, "cache").isNull();
   return none && chain && empty && printed("Font fallback utterly failed.");
}

TEST_F(GFontTest, ChainEndsAtHelveticaWhenNothingStandsInForIt)
{
   // A font configuration with the DejaVu faces only: no face stands in for
   // Helvetica. It takes effect in a fresh process, before fontconfig starts.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // The threadsafe style runs the test again from its start in the child, so this set-up happens
   // there as well.
   const std::string folder = plxtest::makeScratchDir("fontconfig");
   const std::string config = folder + "/fonts.conf";
   // The system rules in conf.d stay in force, so aliases still apply but find only DejaVu. The
   // cache goes to the scratch folder, away from the user's own.
   ASSERT_TRUE(plxtest::writeFile(config, "<?xml version=\"1.0\"?><fontconfig>"
                                          "<dir>/usr/share/fonts/truetype/dejavu</dir>"
                                          "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>"
                                          "<cachedir>" +
                                              folder + "</cachedir></fontconfig>"));
   // The child turns the result into its exit code, which is how the verdict reaches the parent: 0
   // when the whole chain behaved.
   EXPECT_EXIT(std::exit(chainEndsAtHelvetica(config) ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST_F(GFontTest, CachedFontServesItsGlyphsWithoutAPlatformFont)
{
   std::vector<U8> bytes;
   {
      Resource<GFont> font = GFont::findOrCreate(Face, 18, "cache");
      ASSERT_FALSE(font.isNull());
      font->measureText("cached");
      bytes = save(*font);
   }
   // The same file as if made on a machine with another face.
   const char other[] = "Gone Face";
   // Swaps the name and its length byte and keeps the rest: 4 bytes of version, the new length 9,
   // the name, then everything after the old name at 5 + bytes[4].
   std::vector<U8> renamed = {bytes.begin(), bytes.begin() + 4};
   renamed.push_back(U8(sizeof(other) - 1));
   renamed.insert(renamed.end(), other, other + sizeof(other) - 1);
   renamed.insert(renamed.end(), bytes.begin() + 5 + bytes[4], bytes.end());
   // Read as the resource manager reads it, but with no platform font to add:
   // metric-compatible faces stand in for most families here.
   GFont* font = new GFont;
   MemStream stream(U32(renamed.size()), renamed.data(), true, false);
   ASSERT_TRUE(font->read(stream));
   EXPECT_EQ(font->getPlatformFont(), nullptr);
   EXPECT_TRUE(font->hasCharacter('c'));
   EXPECT_FALSE(font->hasCharacter('Z'));
   EXPECT_GT(font->measureText("cached"), 0u);
   EXPECT_EQ(font->measureText("ZZZ"), 0u);
   EXPECT_EQ(font->lookupGlyph('Z').xIncrement, 0);
   // Without a tab record a tab is three spaces; the space was not cached here.
   EXPECT_EQ(font->measureText("\t"), 0u);
   delete font;
}

TEST_F(GFontTest, TabWithoutRecordMeasuresThreeSpaces)
{
   std::vector<U8> bytes;
   {
      Resource<GFont> font = GFont::findOrCreate(Face, 18, "cache");
      ASSERT_FALSE(font.isNull());
      // Caches the space but no tab; the tab rule needs the first and must not find the second.
      font->measureText("a b");
      bytes = save(*font);
   }
   GFont* font = load(bytes);
   ASSERT_NE(font, nullptr);
   // load attached a platform font, which would give the tab a record of its own on first use.
   font->setPlatformFont(nullptr);
   EXPECT_EQ(font->measureText("a\t"), font->measureText("a   "));
   delete font;
}

TEST_F(GFontTest, DestroyedFontSavesItselfOnlyWithASavePath)
{
   const std::string path = cachePath(Face, 22);
   {
      Resource<GFont> font = GFont::findOrCreate(Face, 22, "cache");
      ASSERT_FALSE(font.isNull());
      font->measureText("saved");
   }
   ResManager::destroy();
   ASSERT_TRUE(std::filesystem::exists(path));

   ResManager::create();
   ResourceManager->addPath(std::string(getPrefsPath()).c_str());
   // Loading by path goes through the resource manager, which needs the font type registered to
   // know the reader.
   GFont::registerResourceType();
   {
      Resource<GFont> byPath(ResourceManager->load(path.c_str()));
      ASSERT_FALSE(byPath.isNull());
      // Having no save path is what keeps this font from writing to the file it came from.
      EXPECT_EQ(byPath->getSavePath(), nullptr);
      EXPECT_NE(byPath->getRemapEntry('s'), -1);
      byPath->measureText("more");
      byPath.purge();
   }
   const auto before = std::filesystem::file_size(path);
   {
      Resource<GFont> font = GFont::findOrCreate(Face, 22, "cache");
      ASSERT_FALSE(font.isNull());
      EXPECT_NE(font->getRemapEntry('s'), -1) << "the cache file was read";
      EXPECT_EQ(font->getRemapEntry('m'), -1) << "the font reached by path did not save";
      EXPECT_EQ(std::filesystem::file_size(path), before);
   }
}

TEST_F(GFontTest, StripExportAndImportGrowEveryImageByPaddingAndKerning)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 24, "cache");
   ASSERT_FALSE(font.isNull());
   font->measureText("Strip gy!");
   // A copy of record and pixels, needed because importStrip rewrites both. Blanks keep an empty
   // pixel list, which later serves as the test for a blank.
   struct Before
   {
      GFont::GlyphInfo glyph;
      std::vector<U8> pixels;
   };
   std::vector<Before> before;
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      Before b{font->getGlyph(i), {}};
      if (b.glyph.width && b.glyph.height && b.glyph.sheetIndex >= 0)
      {
         GBitmap* sheet = font->getSheetBitmap(U32(b.glyph.sheetIndex));
         for (U32 y = 0; y < b.glyph.height; y++)
            for (U32 x = 0; x < b.glyph.width; x++)
               b.pixels.push_back(*sheet->pixelAddress(b.glyph.xOffset + x, b.glyph.yOffset + y));
      }
      before.push_back(b);
   }

   const std::string strip = std::string(getPrefsPath()) + "/strip.png";
   const U32 padding = 2, kerning = 1;
   font->exportStrip(strip.c_str(), padding, kerning);
   ASSERT_TRUE(std::filesystem::exists(strip));
   font->importStrip(strip.c_str(), padding, kerning);
   ASSERT_GE(font->getSheetCount(), 1u);

   U32 lastHeight = 0xFFFFFFFF;
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      const GFont::GlyphInfo& old = before[i].glyph;
      const GFont::GlyphInfo& now = font->getGlyph(i);
      if (before[i].pixels.empty())
      {
         EXPECT_EQ(now.width, old.width);
         EXPECT_EQ(now.xIncrement, old.xIncrement);
         continue;
      }
      // Padding goes on both sides, kerning on one: an image 10 wide becomes 10 + 4 + 1 = 15 and
      // one 12 high becomes 16, while the advance grows by the kerning alone.
      EXPECT_EQ(now.width, old.width + 2 * padding + kerning);
      EXPECT_EQ(now.height, old.height + 2 * padding);
      EXPECT_EQ(now.xIncrement, old.xIncrement + S32(kerning));
      GBitmap* sheet = font->getSheetBitmap(U32(now.sheetIndex));
      ASSERT_NE(sheet, nullptr);
      // The old pixel (0, 0) is now at (3, 2): padding and kerning from the left, padding from the
      // top.
      for (U32 y = 0; y < old.height; y++)
         for (U32 x = 0; x < old.width; x++)
            ASSERT_EQ(*sheet->pixelAddress(now.xOffset + padding + kerning + x, now.yOffset + padding + y),
                      before[i].pixels[y * old.width + x])
                << "glyph " << i;
   }
   // Tallest first: rows on sheet 0 begin with the tallest image.
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      const GFont::GlyphInfo& g = font->getGlyph(i);
      if (g.width && g.xOffset == 0 && g.yOffset == 0 && g.sheetIndex == 0)
         lastHeight = g.height;
   }
   for (U32 i = 0; i < font->getGlyphCount(); i++)
   {
      if (!before[i].pixels.empty())
      {
         EXPECT_LE(font->getGlyph(i).height, lastHeight);
      }
   }

   // A glyph added after the import lands below the imported ones.
   const GFont::GlyphInfo& added = font->lookupGlyph('K');
   // The new glyph is the last record, so the loop stops one short to keep it from being compared
   // with itself.
   for (U32 i = 0; i < font->getGlyphCount() - 1; i++)
   {
      const GFont::GlyphInfo& g = font->getGlyph(i);
      if (g.sheetIndex == added.sheetIndex && g.width)
      {
         EXPECT_GE(added.yOffset, g.yOffset + g.height);
      }
   }

   consoleLines().clear();
   font->importStrip("nowhere/missing.png", 0, 0);
   EXPECT_TRUE(printed("GFont::importStrip - could not load file 'nowhere/missing.png'!"));
   EXPECT_GE(font->getSheetCount(), 1u) << "a failed import keeps the sheets";
}

TEST_F(GFontTest, ScriptFunctionsFillReportAndWriteCaches)
{
   Con::evaluate("populateFontCacheRange(\"DejaVu Sans\", 15, 32, 127);");
   Resource<GFont> font = GFont::findOrCreate(Face, 15, "cache");
   ASSERT_FALSE(font.isNull());
   EXPECT_EQ(font->getRemapEntry(31), -1);
   for (U32 unit = 32; unit < 127; unit++)
      EXPECT_NE(font->getRemapEntry(UTF16(unit)), -1) << unit;
   EXPECT_EQ(font->getRemapEntry(127), -1);

   consoleLines().clear();
   Con::evaluate("populateFontCacheRange(\"DejaVu Sans\", 15, 10, 5);");
   EXPECT_TRUE(printed("populateFontCacheRange - range start is after end!"));
   EXPECT_EQ(font->getRemapEntry(10), -1);

   Con::evaluate("populateFontCacheString(\"DejaVu Sans\", 15, \"\xC3\xA9\");");
   EXPECT_NE(font->getRemapEntry(0xE9), -1);

   consoleLines().clear();
   Con::evaluate("populateAllFontCacheRange(200, 100);");
   EXPECT_EQ(consoleLines(), std::vector<std::string>({"populateAllFontCacheRange - range start is after end!"}));

   // The font made above is the one known font cache, though not on disk yet.
   consoleLines().clear();
   Con::evaluate("dumpFontCacheStatus();");
   EXPECT_TRUE(printed("   Font Cache Usage Report (1 fonts found)"));
   EXPECT_TRUE(printed("   'DejaVu Sans' 15pt"));
   // Units 32 to 126 are 95 characters, and U+00E9 from the string call makes 96.
   EXPECT_TRUE(printed("      - 1 texture sheets, 96 mapped characters."));
   EXPECT_TRUE(printed("      - Codepoints range from 0x20 to 0xe9."));
   EXPECT_TRUE(printed("      - Platform font is present."));

   const std::string path = cachePath(Face, 15);
   consoleLines().clear();
   Con::evaluate("writeFontCache();");
   EXPECT_TRUE(printed("   Writing font cache to disk (1 fonts found)"));
   EXPECT_TRUE(printed("      o Writing '" + path + "' to disk..."));
   EXPECT_TRUE(std::filesystem::exists(path));

   consoleLines().clear();
   Con::evaluate("duplicateCachedFont(\"DejaVu Sans\", 15, \"Copy Face\");");
   EXPECT_TRUE(printed("o Writing duplicate font '"));
   const std::string copyPath = cachePath("Copy Face", 15);
   ASSERT_TRUE(std::filesystem::exists(copyPath));
   {
      std::string data = plxtest::readFile(copyPath);
      MemStream stream(U32(data.size()), data.data(), true, false);
      GFont* copy = static_cast<GFont*>(loadFontResource(stream));
      ASSERT_NE(copy, nullptr);
      EXPECT_STREQ(copy->getFaceName(), Face) << "the copy keeps the old face name";
      EXPECT_NE(copy->getRemapEntry(0xE9), -1);
      delete copy;
   }
}

// Sheets in a real GL context under a virtual display.
#include "harness/glTestContext.h"

namespace
{
// Runs the same set-up with the display active, so that sheets become real GL textures. The
// context must exist before the managers and outlive them.
class GFontGLTest : public GFontTest
{
 protected:
   plxtest::GLTestContext gl;
   void SetUp() override
   {
      PLX_OPEN_GL_CONTEXT(gl, 64, 64);
      GFontTest::SetUp();
      TextureManager::setDisplayActive(true);
   }
   void TearDown() override
   {
      // TearDown runs even when SetUp stopped early; without a context the base set-up never ran,
      // so there is nothing to undo.
      if (!gl.dc)
         return;
      // Managers go while the context is still open, since freeing textures needs it.
      GFontTest::TearDown();
      TextureManager::setDisplayActive(false);
      gl.close();
   }
};
} // namespace

TEST_F(GFontGLTest, SheetTexturesHoldTheGlyphsWithNearestFiltering)
{
   Resource<GFont> font = GFont::findOrCreate(Face, 32, "cache");
   ASSERT_FALSE(font.isNull());
   const GFont::GlyphInfo glyph = font->lookupGlyph('@');
   ASSERT_GT(glyph.width, 0u);

   TextureRef sheet = font->getSheetTextureRef(U32(glyph.sheetIndex));
   ASSERT_NE(sheet.glTextureName(), 0u);
   glBindTexture(GL_TEXTURE_2D, sheet.glTextureName());
   GLint filter = 0, format = 0;
   glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
   EXPECT_EQ(filter, GL_NEAREST);
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
   EXPECT_TRUE(format == GL_ALPHA || format == GL_ALPHA8) << "one byte of alpha per pixel";

   std::vector<U8> pixels(256 * 256);
   // Rows come back without padding, so pixel (x, y) is at y * 256 + x.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
   U32 lit = 0;
   for (U32 y = 0; y < glyph.height; y++)
      for (U32 x = 0; x < glyph.width; x++)
      {
         const U8 expected = glyph.coverage[y * glyph.width + x];
         ASSERT_EQ(pixels[(glyph.yOffset + y) * 256 + glyph.xOffset + x], expected) << x << "," << y;
         // Counts pixels more than half covered; a blank sheet compared with blank coverage would
         // otherwise pass.
         lit += expected > 128;
      }
   EXPECT_GT(lit, 10u) << "the image has ink";
}
