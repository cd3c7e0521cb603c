// The pre-rendered byte font: packing glyph images into sheets, the ".gft"
// file and its damaged forms, measuring, a font made by the platform from a
// real face, and a line of it drawn from its sheets.
#include "dgl/gOldFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "dglFixtures.h"

namespace
{

// Adds two helpers that pass a font through memory instead of disk: bytesOf writes one out, load
// reads one back. The round trip and the damaged files both depend on this pair.
class GOldFontTest : public TexturesAndConsole
{
 protected:
   static std::vector<U8> bytesOf(const GOldFont& font)
   {
      // One MiB is the upper limit for a font written here; the buffer is then cut to the stream
      // position, so its size is exactly the file's length. The damaged cases rely on that when
      // they patch relative to the end.
      std::vector<U8> buffer(1 << 20);
      MemStream stream(U32(buffer.size()), buffer.data());
      EXPECT_TRUE(font.write(stream));
      buffer.resize(stream.getPosition());
      return buffer;
   }
   // Takes the bytes by value, so every load works on its own copy. The caller owns the returned
   // font and must delete it; damaged input gives null.
   static GOldFont* load(std::vector<U8> bytes)
   {
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      return static_cast<GOldFont*>(loadOldFontResource(stream));
   }
};

/// A glyph image of one value, w x h, in rows `stride` apart.
std::vector<U8> block(U32 w, U32 h, U32 stride, U8 value)
{
   // Needs w no larger than stride. Bytes between w and stride stay 0, so a packer that mistook
   // the stride for the width would copy zeros.
   std::vector<U8> pixels(std::size_t(stride) * h, 0);
   for (U32 y = 0; y < h; y++)
      std::memset(&pixels[std::size_t(y) * stride], value, w);
   return pixels;
}
} // namespace

TEST_F(GOldFontTest, GlyphsArePackedTallestFirstIntoASheetCutToTheirHeight)
{
   GOldFont font;
   // Three images and a blank; the tallest, 'B', is placed first.
   const std::vector<U8> a = block(10, 12, 12, 100), b = block(20, 30, 20, 200), c = block(250, 8, 252, 50);
   // After the character and pixels come stride, width, height, x origin, y origin and advance.
   // A's rows are 12 bytes apart but only 10 wide.
   font.addGlyphImage('A', a.data(), 12, 10, 12, 1, 11, 11);
   font.addGlyphImage('B', b.data(), 20, 20, 30, 0, 25, 21);
   font.addGlyphImage('C', c.data(), 252, 250, 8, 2, 6, 5);
   font.addGlyphImage(' ', nullptr, 0, 0, 0, 0, 0, 4);
   font.packSheets(32, 26);

   EXPECT_EQ(font.getHeight(), 32u);
   EXPECT_EQ(font.getBaseline(), 26u);
   // Rows: B and A side by side (30 tall), then C on a row of its own: 38 rows, one 256 x 64 sheet.
   ASSERT_EQ(font.getSheetCount(), 1u);
   const GBitmap* sheet = font.getSheetBitmap(0);
   ASSERT_NE(sheet, nullptr);
   EXPECT_EQ(sheet->getWidth(), 256u);
   EXPECT_EQ(sheet->getHeight(), 64u);
   const GOldFont::Glyph& gb = font.getGlyph('B');
   const GOldFont::Glyph& ga = font.getGlyph('A');
   const GOldFont::Glyph& gc = font.getGlyph('C');
   // After B (20 wide) and A (10 wide), the row has 226 of its 256 columns left, too few for C's
   // 250. C therefore starts below the 30-tall row, at y 30.
   EXPECT_EQ(gb.xOffset, 0);
   EXPECT_EQ(gb.yOffset, 0);
   EXPECT_EQ(ga.xOffset, 20);
   EXPECT_EQ(ga.yOffset, 0);
   EXPECT_EQ(gc.xOffset, 0);
   EXPECT_EQ(gc.yOffset, 30);
   EXPECT_EQ(font.getGlyph(' ').sheetIndex, -1);
   EXPECT_EQ(font.getGlyph(' ').xIncrement, 4);
   EXPECT_FALSE(font.hasCharacter('D'));
   EXPECT_EQ(*sheet->pixelAddress(25, 5), 100) << "A's coverage";
   EXPECT_EQ(*sheet->pixelAddress(5, 5), 200) << "B's coverage";
   // C covers columns 0 to 249 and rows 30 to 37, so this is its last pixel; a copy that was short
   // in either direction would miss it.
   EXPECT_EQ(*sheet->pixelAddress(249, 37), 50) << "C's coverage";

   // Measuring over bytes: advances, a tab of three spaces, the overhang of the last image.
   EXPECT_EQ(font.measure("AB"), 32u);
   EXPECT_EQ(font.measure("A\tB", 3), 11u + 12u + 21u);
   EXPECT_EQ(font.measurePrecise("C"), 250u) << "5 plus the 245 the image reaches past it";
   // A, B and the space take 11 + 21 + 4 = 36 of the 40; the next A would make 47. Without
   // breaking on words, "ABAB" stops at 2, since a third glyph gives 43.
   EXPECT_EQ(font.findBreakIndex("AB AB", 5, 40, true), 3u) << "after the space";
   EXPECT_EQ(font.findBreakIndex("ABAB", 4, 40, false), 2u);
   Vector<U32> starts, lengths;
   font.wrapString("AB AB", 40, starts, lengths);
   ASSERT_EQ(starts.size(), 2u);
   EXPECT_EQ(lengths[0], 3u);
   EXPECT_EQ(starts[1], 3u);
}

TEST_F(GOldFontTest, FileRoundTripAndDamagedFiles)
{
   GOldFont font;
   for (U32 i = 0; i < 40; i++)
   {
      // Widths run from 5 to 11 and heights from 4 to 16, all within the stride of 16, and each
      // image has its own value from 10 to 49, so swapped glyphs would show in the pixel
      // comparison.
      const std::vector<U8> image = block(5 + i % 7, 4 + i % 13, 16, U8(10 + i));
      font.addGlyphImage(U8('!' + i), image.data(), 16, 5 + i % 7, 4 + i % 13, -1, 3, S32(6 + i % 7));
   }
   font.packSheets(20, 15);
   const std::vector<U8> good = bytesOf(font);
   U32 header[4];
   std::memcpy(header, good.data(), sizeof(header));
   EXPECT_EQ(header[0], 1u);
   EXPECT_EQ(header[3], 40u);

   GOldFont* read = load(good);
   ASSERT_NE(read, nullptr);
   EXPECT_EQ(read->getHeight(), 20u);
   EXPECT_EQ(read->getSheetCount(), font.getSheetCount());
   // Goes through all 256 byte values, including those without a glyph, so the remap table must
   // match for absent characters too.
   for (U32 c = 0; c < 256; c++)
   {
      EXPECT_EQ(read->getRemap(U8(c)), font.getRemap(U8(c))) << c;
      EXPECT_EQ(read->getGlyph(U8(c)).xOffset, font.getGlyph(U8(c)).xOffset) << c;
   }
   const GBitmap* before = font.getSheetBitmap(0);
   const GBitmap* after = read->getSheetBitmap(0);
   ASSERT_TRUE(before && after);
   ASSERT_EQ(after->getHeight(), before->getHeight());
   EXPECT_EQ(std::memcmp(before->getBits(), after->getBits(), before->getSurfaceSize(0)), 0) << "the sheet pixels";
   delete read;

   // The header takes 16 bytes and each of the 40 records 9, which puts the sheet count at byte
   // 376 and the first sheet's data 4 bytes later.
   const U32 sheetsAt = 16 + 9 * 40;
   const auto patched = [&](U32 at, U32 value)
   {
      // Each patch starts from a fresh copy of the good file, so a case holds just one kind of
      // damage. The memcpy also works at offsets that are not aligned.
      std::vector<U8> b = good;
      std::memcpy(&b[at], &value, 4);
      return b;
   };
   const auto patched16 = [&](size_t at, S16 value)
   {
      std::vector<U8> b = good;
      std::memcpy(&b[at], &value, 2);
      return b;
   };
   struct Case
   {
      const char* name;
      std::vector<U8> bytes;
   };
   const std::vector<Case> cases = {
       {"version 2", patched(0, 2)},
       {"cut in header", std::vector<U8>(good.begin(), good.begin() + 10)},
       {"more records than the file", patched(12, 0x1000000)},
       {"sheet not a PNG", patched(sheetsAt + 4, 0x12345678)},
       {"sheet count beyond the file", patched(sheetsAt, 9)},
       {"glyph sheet out of range", patched16(16, 4)},
       {"table past the records", patched16(good.size() - 2, 300)},
       {"cut in the table", std::vector<U8>(good.begin(), good.end() - 1)},
   };
   for (const Case& c : cases)
   {
      // Emptied for each case, so that a message left by an earlier one cannot satisfy the check
      // below.
      lines().clear();
      EXPECT_EQ(load(c.bytes), nullptr) << c.name;
      EXPECT_FALSE(lines().empty()) << c.name << ": a damaged file says why";
   }
}

class GOldFontGL : public DglDraw
{
};

TEST_F(GOldFontGL, PlatformFontDrawsALineFromItsSheets)
{
   // A face the platform does not know falls back to Arial's stand-in.
   EXPECT_EQ(createOldFont(nullptr, 14), nullptr);
   EXPECT_EQ(createOldFont("DejaVu Sans", 0), nullptr);
   GOldFont* font = createOldFont("DejaVu Sans", 20);
   ASSERT_NE(font, nullptr);
   EXPECT_EQ(font->getSheetCount(), 1u) << "224 glyphs of a 20-pixel face fit one sheet";
   EXPECT_TRUE(font->hasCharacter('W'));
   EXPECT_TRUE(font->hasCharacter(0xE9)) << "e acute";
   EXPECT_EQ(font->getGlyph(' ').sheetIndex, -1);
   EXPECT_GT(font->getGlyph(' ').xIncrement, 0);
   EXPECT_GT(font->measure("Hello"), font->measure("Hell"));

   // "II" drawn glyph by glyph from the sheet, in red on black.
   dgl::setModulationColor(kRed);
   S32 pen = 50;
   for (char c : std::string("II"))
   {
      const GOldFont::Glyph& g = font->getGlyph(U8(c));
      // The origins place the image relative to the pen and baseline: its top is yOrigin rows
      // above the baseline. The sheet index must not be -1 here, which holds because 'I' has an
      // image, unlike the space.
      dgl::blitSubRectAt(font->getSheetTextureRef(U32(g.sheetIndex)),
                         Point2I(pen + g.xOrigin, 100 + S32(font->getBaseline()) - g.yOrigin),
                         RectI(g.xOffset, g.yOffset, g.width, g.height));
      pen += g.xIncrement;
   }
   const GOldFont::Glyph& bar = font->getGlyph('I');
   // Samples the centre of the image, away from its edges, where coverage may be partial and the
   // colour not pure red.
   const S32 middleY = 100 + S32(font->getBaseline()) - bar.yOrigin + bar.height / 2;
   const S32 stem = bar.xOrigin + bar.width / 2;
   EXPECT_EQ(pixel(50 + stem, middleY), kRed) << "the first I";
   EXPECT_EQ(pixel(50 + bar.xIncrement + stem, middleY), kRed) << "the second I";
   EXPECT_EQ(pixel(50 + bar.xIncrement - 1, middleY), kBlack) << "between them";
   delete font;

   ResManager::create();
   // Must be set before the font is made, so that the file goes to a scratch directory and not the
   // user's own data.
   setenv("XDG_DATA_HOME", plxtest::makeScratchDir("oldFont").c_str(), 1);
   Resource<GOldFont> shared = GOldFont::findOrCreate("No Such Face", 16, "fonts");
   ASSERT_FALSE(shared.isNull()) << "made for Arial instead";
   EXPECT_TRUE(shared->hasCharacter('A'));
   // The file name joins the requested face and size, not the face that replaced it.
   const std::string written = plxtest::readFile(std::string(getPrefsPath()) + "/fonts/No Such Face_16.gft");
   EXPECT_GT(written.size(), 100u) << "the font was written to its name";
   // Released before the manager is destroyed, since the handle itself lives until the end of the
   // test.
   shared.unlock();
   ResManager::destroy();
}
