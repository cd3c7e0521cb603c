/*
 * Turns character images rendered by the platform into alpha texture sheets, saves and reloads
 * them, and measures text from the glyph metrics. A new font is filled glyph by glyph through the
 * builder and then packed, which moves the images out of the glyph records into sheet bitmaps; a
 * stored font reaches the same state through read. Lookups go through the remap table, which turns
 * a character code into an index into the glyph records, or -1. The sheets' bitmaps have to stay
 * in memory after upload, because write encodes them again. findOrCreate joins the two paths: load
 * by name, else render, save and register.
 */
#include "dgl/gOldFont.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/glyphRecord.h"
#include "dgl/textMeasure.h"
#include "platform/platform.h"
#include "platform/platformFont.h"

namespace
{
// Bytes one stored record takes in the size check of read: two for the sheet index and one for
// each of the seven byte-sized fields. The coverage pointer is not stored.
constexpr U32 GlyphRecordSize = 9;
// Stands in for characters without a glyph: no sheet and zero metrics, so callers of getGlyph need
// no null test.
const GOldFont::Glyph gNoGlyph;

// Saturates instead of wrapping: as S8, 200 becomes 127 and -300 becomes -128.
template <class T> T clampTo(S32 v)
{
   return T(std::clamp<S32>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// The view of the font that the textMeasure functions work on. Codes from 256 up count as missing
// with no width; cutting them to a byte would look up 0x141 as 0x41.
struct ByteMetrics
{
   GOldFont& font;
   bool has(U32 c) { return c < 256 && font.hasCharacter(U8(c)); }
   S32 advance(U32 c) { return c < 256 ? font.getGlyph(U8(c)).xIncrement : 0; }
   U32 imageWidth(U32 c) { return c < 256 ? font.getGlyph(U8(c)).width : 0; }
};

bool failRead(const char* why)
{
   Con::printError("GOldFont::read - %s", why);
   return false;
}

// A stream that cannot tell its position yields U32_MAX, so size checks pass and the reads
// themselves have to notice the end. A position past the end gives 0, not a wrapped difference.
U32 bytesLeft(Stream& stream)
{
   if (!stream.hasCapability(Stream::StreamPosition))
      return U32_MAX;
   const U32 size = stream.getStreamSize(), at = stream.getPosition();
   return at < size ? size - at : 0;
}
} // namespace

// The table must start at -1, since 0 is a valid index and would point into the still empty glyph
// list.
GOldFont::GOldFont() { std::fill(std::begin(mRemap), std::end(mRemap), S16(-1)); }

GOldFont::~GOldFont() { freeCoverage(); }

// Clearing each pointer lets this run more than once: packSheets calls it, and the destructor
// calls it again for fonts that were never packed.
void GOldFont::freeCoverage()
{
   for (Glyph& glyph : mGlyphs)
   {
      delete[] glyph.coverage;
      glyph.coverage = nullptr;
   }
}

// The reference points into the glyph vector, so it does not outlast a later addGlyphImage,
// packSheets or read.
const GOldFont::Glyph& GOldFont::getGlyph(U8 c) const
{
   return mRemap[c] == -1 ? gNoGlyph : mGlyphs[std::size_t(mRemap[c])];
}

TextureRef GOldFont::getSheetTextureRef(U32 index) const
{
   return index < mSheets.size() ? mSheets[index] : TextureRef();
}

const GBitmap* GOldFont::getSheetBitmap(U32 index) const
{
   const TextureEntry* entry = index < mSheets.size() ? mSheets[index].getEntry() : nullptr;
   return entry ? entry->bitmap : nullptr;
}

void GOldFont::addGlyphImage(U8 character, const U8* coverage, U32 stride, U32 width, U32 height, S32 xOrigin,
                             S32 yOrigin, S32 xIncrement)
{
   Glyph glyph;
   // Sizes are bytes in the file: a larger image is cropped, never overrun.
   const U32 w = coverage ? std::min<U32>(width, 255) : 0, h = coverage ? std::min<U32>(height, 255) : 0;
   glyph.width = U8(w);
   glyph.height = U8(h);
   glyph.xOrigin = clampTo<S8>(xOrigin);
   glyph.yOrigin = clampTo<S8>(yOrigin);
   glyph.xIncrement = clampTo<S8>(xIncrement);
   // An image with no width or height leaves coverage null, which packSheets takes as nothing to
   // place; the advance is still stored.
   if (w && h)
   {
      glyph.coverage = new U8[std::size_t(w) * h];
      for (U32 y = 0; y < h; y++)
         platformMemcpy(glyph.coverage + std::size_t(y) * w, coverage + std::size_t(y) * stride, w);
   }
   // A character added twice keeps its latest image.
   if (mRemap[character] != -1)
   {
      // The record is overwritten in place, so its index and the remap entry stay valid. The old
      // coverage is freed first because the assignment replaces the only pointer to it.
      Glyph& old = mGlyphs[std::size_t(mRemap[character])];
      delete[] old.coverage;
      old = glyph;
      return;
   }
   mGlyphs.push_back(glyph);
   mRemap[character] = S16(mGlyphs.size() - 1);
}

// Ownership of the bitmap passes to the texture entry, which deletes it when the last reference
// goes.
void GOldFont::addSheet(GBitmap* bitmap)
{
   // Registered without a name: the sheets are rebuilt from their kept
   // bitmaps, and a name would be shared with another font's sheets.
   TextureRef sheet(TextureManager::registerBitmap(nullptr, bitmap, false));
   // Set after registering, because registerBitmap resets the entry to linear filtering. The entry
   // remembers the choice for later rebuilds.
   sheet.setFilterNearest();
   mSheets.push_back(sheet);
}

// Works in passes: sort the records, give each image a place in rows, then copy pixels. All places
// must be known before the bitmaps are made, as the height of the last sheet depends on them. The
// coverage is gone afterwards, so glyphs have to be added before this call.
void GOldFont::packSheets(U32 height, U32 baseline)
{
   mHeight = height;
   mBaseline = baseline;

   // Tallest first; the remap follows the records to their new places.
   std::vector<U32> order(mGlyphs.size());
   std::iota(order.begin(), order.end(), 0u);
   // Similar heights side by side waste little of each row; the stable sort keeps glyphs of equal
   // height in the order they were added.
   std::stable_sort(order.begin(), order.end(), [&](U32 a, U32 b) { return mGlyphs[a].height > mGlyphs[b].height; });
   std::vector<Glyph> sorted;
   sorted.reserve(mGlyphs.size());
   // Maps an old index to its new place: heights 5, 9, 7 give the order 1, 2, 0 and therefore
   // newIndex 2, 0, 1.
   std::vector<S16> newIndex(mGlyphs.size());
   for (U32 i = 0; i < order.size(); i++)
   {
      sorted.push_back(mGlyphs[order[i]]);
      newIndex[order[i]] = S16(i);
   }
   for (S16& entry : mRemap)
      if (entry != -1)
         entry = newIndex[std::size_t(entry)];
   mGlyphs.swap(sorted);

   S32 sheet = 0;
   U32 x = 0, y = 0, rowHeight = 0;
   bool any = false;
   for (Glyph& glyph : mGlyphs)
   {
      if (!glyph.coverage)
         continue;
      // A 10-wide glyph at x 250 would end at 260, so it starts a new row. Widths stop at 255, so
      // any glyph fits in an empty row.
      if (x + glyph.width > SheetWidth)
      {
         y += rowHeight;
         x = 0;
         rowHeight = 0;
      }
      // Tested after the row change, since that has just moved y down.
      if (y + glyph.height > SheetHeight)
      {
         sheet++;
         x = y = rowHeight = 0;
      }
      rowHeight = std::max<U32>(rowHeight, glyph.height);
      glyph.sheetIndex = S16(sheet);
      glyph.xOffset = U8(std::min<U32>(x, 255));
      glyph.yOffset = U8(std::min<U32>(y, 255));
      x += glyph.width;
      any = true;
   }
   // Without any image the font keeps its metrics and has no sheets.
   if (!any)
   {
      freeCoverage();
      return;
   }
   // The last sheet is cut to a power of two above the rows used: 63 rows give 64, 64 to 127 give
   // 128, more give 256.
   const U32 used = y + rowHeight;
   const U32 lastHeight = used < 64 ? 64 : used < 128 ? 128 : 256;
   std::vector<GBitmap*> bitmaps;
   for (S32 i = 0; i <= sheet; i++)
      bitmaps.push_back(new GBitmap(SheetWidth, i == sheet ? lastHeight : SheetHeight, false, GBitmap::Alpha));
   for (const Glyph& glyph : mGlyphs)
   {
      if (!glyph.coverage)
         continue;
      GBitmap* target = bitmaps[std::size_t(glyph.sheetIndex)];
      for (U32 row = 0; row < glyph.height; row++)
         platformMemcpy(target->pixelAddress(glyph.xOffset, glyph.yOffset + row),
                        glyph.coverage + std::size_t(row) * glyph.width, glyph.width);
   }
   freeCoverage();
   for (GBitmap* bitmap : bitmaps)
      addSheet(bitmap);
}

// The order of the fields is the file format: header, glyph records, sheets as PNG, then the 256
// remap entries. read takes them in the same order, so a change here needs one there and a new
// FileVersion.
bool GOldFont::write(Stream& stream) const
{
   stream.write(U32(FileVersion));
   stream.write(mHeight);
   stream.write(mBaseline);
   stream.write(U32(mGlyphs.size()));
   for (const Glyph& glyph : mGlyphs)
      writeGlyphRecord(stream, glyph);
   stream.write(U32(mSheets.size()));
   for (U32 i = 0; i < mSheets.size(); i++)
   {
      const GBitmap* sheet = getSheetBitmap(i);
      if (!sheet || !sheet->encodePng(stream, false))
         return false;
   }
   for (S16 entry : mRemap)
      stream.write(entry);
   return stream.getStatus() == Stream::StreamOk;
}

// Fills the members as it goes, so a font whose read returned false is only partly filled and is
// to be discarded, as loadOldFontResource does.
bool GOldFont::read(Stream& stream)
{
   U32 version = 0, glyphCount = 0;
   if (!stream.read(&version) || version != FileVersion)
      return failRead("the file is not a byte font of version 1.");
   if (!stream.read(&mHeight) || !stream.read(&mBaseline) || !stream.read(&glyphCount))
      return failRead("the file is cut short in its header.");
   // Checked before the records are allocated; the product is taken in 64 bits so that a huge
   // count cannot wrap to a small one.
   if (U64(glyphCount) * GlyphRecordSize > bytesLeft(stream) || glyphCount > CharCount)
      return failRead("more glyph records than the file holds.");
   mGlyphs.assign(glyphCount, Glyph());
   for (Glyph& glyph : mGlyphs)
      if (!readGlyphRecord(stream, glyph))
         return failRead("the file is cut short in its glyph records.");
   U32 sheetCount = 0;
   if (!stream.read(&sheetCount))
      return failRead("the file is cut short before its sheets.");
   for (U32 i = 0; i < sheetCount; i++)
   {
      if (bytesLeft(stream) == 0)
         return failRead("a sheet is missing.");
      GBitmap* bitmap = new GBitmap;
      // The width must match exactly, while the height may be less, as packSheets shortens the
      // last sheet. Until addSheet takes it, the bitmap belongs to this function.
      if (!bitmap->decodePng(stream) || bitmap->getWidth() != SheetWidth || bitmap->getHeight() > SheetHeight ||
          bitmap->getBytesPerPixel() != 1)
      {
         delete bitmap;
         return failRead("a sheet is not a readable image of the sheets' size.");
      }
      addSheet(bitmap);
   }
   for (S16& entry : mRemap)
      if (!stream.read(&entry))
         return failRead("the file is cut short in its character table.");
   // Every index read is checked against what it points into.
   for (const Glyph& glyph : mGlyphs)
   {
      if (glyph.sheetIndex < -1 || glyph.sheetIndex >= S32(mSheets.size()))
         return failRead("a glyph names a sheet the file does not hold.");
      const GBitmap* sheet = glyph.sheetIndex >= 0 ? getSheetBitmap(U32(glyph.sheetIndex)) : nullptr;
      // Ending exactly on the edge is allowed: offset 250 with width 6 fits a 256-wide sheet,
      // width 7 does not.
      if (sheet && (U32(glyph.xOffset) + glyph.width > sheet->getWidth() ||
                    U32(glyph.yOffset) + glyph.height > sheet->getHeight()))
         return failRead("a glyph's image lies outside its sheet.");
   }
   // getGlyph indexes the records without a bounds test and relies on this check.
   for (S16 entry : mRemap)
      if (entry < -1 || entry >= S32(mGlyphs.size()))
         return failRead("the character table points past the glyph records.");
   return true;
}

// Differs from measurePrecise only in the last flag. The text is read as unsigned bytes, so codes
// 128 to 255 do not turn negative.
U32 GOldFont::measure(const char* text, U32 length)
{
   ByteMetrics metrics{*this};
   return textMeasure::measure(metrics, reinterpret_cast<const U8*>(text), length, false);
}

U32 GOldFont::measurePrecise(const char* text, U32 length)
{
   ByteMetrics metrics{*this};
   return textMeasure::measure(metrics, reinterpret_cast<const U8*>(text), length, true);
}

U32 GOldFont::measure(const char* text) { return text ? measure(text, U32(platformStrlen(text))) : 0; }

U32 GOldFont::measurePrecise(const char* text) { return text ? measurePrecise(text, U32(platformStrlen(text))) : 0; }

U32 GOldFont::findBreakIndex(const char* text, U32 length, U32 width, bool breakOnSpace)
{
   ByteMetrics metrics{*this};
   return textMeasure::findBreakIndex(metrics, reinterpret_cast<const U8*>(text), length, width, breakOnSpace);
}

void GOldFont::wrapString(const char* text, U32 width, Vector<U32>& starts, Vector<U32>& lengths)
{
   ByteMetrics metrics{*this};
   textMeasure::wrap(metrics, text, width, starts, lengths);
}

namespace
{
// Adds each glyph the platform renders to the font, counting those drawn from outlines.
class OldFontBuilder : public ByteFontSink
{
 public:
   explicit OldFontBuilder(GOldFont& font) : mFont(font) {}
   void addGlyph(U8 code, const ByteFontGlyph& g) override
   {
      if (g.outline)
         outlines++;
      mFont.addGlyphImage(code, g.coverage, g.stride, g.width, g.height, g.xOrigin, g.yOrigin, g.xIncrement);
   }
   U32 outlines = 0;

 private:
   GOldFont& mFont;
};
} // namespace

// The caller owns the result. Rendering fills the font through the builder first; only then can
// packSheets build the sheets.
GOldFont* createOldFont(const char* face, U32 size)
{
   GOldFont* font = new GOldFont;
   OldFontBuilder builder(*font);
   U32 height = 0, ascent = 0;
   if (!renderByteFontGlyphs(face, size, builder, height, ascent))
   {
      delete font;
      return nullptr;
   }
   font->packSheets(height, ascent);
   // A face that gave no outline glyph is reported, yet the font is still returned.
   if (builder.outlines == 0)
      Con::printError("Error creating font: %s %d", face, S32(size));
   return font;
}

ResourceInstance* loadOldFontResource(Stream& stream)
{
   GOldFont* font = new GOldFont;
   if (!font->read(stream))
   {
      delete font;
      return nullptr;
   }
   return font;
}

Resource<GOldFont> GOldFont::findOrCreate(const char* face, U32 size, const char* folder, U32)
{
   if (!ResourceManager || !face)
      return Resource<GOldFont>();
   char name[256];
   // Folder "fonts", face "Arial" and size 14 give "fonts/Arial_14.gft".
   platformSprintf(name, sizeof(name), "%s/%s_%d.gft", folder ? folder : "", face, S32(size));
   // Written on the program's behalf: below the preferences folder.
   StringTableEntry path = getPrefsPath(name);
   if (!path)
      return Resource<GOldFont>();
   if (ResourceObject* object = ResourceManager->load(path))
   {
      // The path may hold a resource of another type; that one is given back and a font is
      // rendered instead.
      if (dynamic_cast<GOldFont*>(object->mInstance))
      {
         object->lock();
         return Resource<GOldFont>(object);
      }
      ResourceManager->unlock(object);
   }

   GOldFont* font = createOldFont(face, size);
   if (!font)
   {
      // The substitute is saved and registered under the name of the requested face, so the next
      // request for that face finds it without rendering.
      font = createOldFont("Arial", size);
      if (!font)
      {
         Con::printError("Error, The Arial Font must always be available!");
         return Resource<GOldFont>();
      }
   }
   FileStream stream;
   // If the file cannot be opened, the font is still registered and usable for this run.
   if (ResourceManager->openFileForWrite(stream, path))
   {
      font->write(stream);
      stream.close();
   }
   // A font that add refuses still belongs to this function and is deleted here.
   if (!ResourceManager->add(path, font))
   {
      delete font;
      return Resource<GOldFont>();
   }
   return Resource<GOldFont>(ResourceManager->load(path));
}
