/*
 * Supplies glyphs and text widths for a font, filling its glyph cache as characters are first
 * asked for. findOrCreate obtains a font from the resource manager or builds one around a platform
 * font. lookupGlyph goes through a remap table from UTF-16 unit to glyph index, with -1 for a unit
 * not cached; a miss leads to cacheGlyph, and packGlyph then copies the image into the current
 * sheet texture. The measuring methods take their numbers from the same glyph records, so
 * measuring can fill the cache too. A font that gained glyphs is written to its save path when
 * destroyed.
 */
#include "dgl/gFont.h"

#include <algorithm>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/stringTable.h"
#include "core/unicode.h"
#include "dgl/gBitmap.h"
#include "dgl/textMeasure.h"
#include "platform/platform.h"
#include "platform/platformFont.h"
#include "platform/platformMutex.h"
#include "platform/profiler.h"

static_assert(GlyphRemap::Size == GFont::RemapSize, "the remap table covers every UTF-16 code unit");

namespace
{
// Every sheet any font makes takes its texture name from this one count, so
// that no two sheets of the process share a name.
U32 gFontSheetCounter = 0;

// Stands in for a character that has no glyph; with zero width and advance and no image it takes
// up no room.
const GFont::GlyphInfo gDefaultGlyph = {0, 0, 0, 0, 0, 0, 0, 0, nullptr};
} // namespace

U32 nextFontSheetNumber() { return gFontSheetCounter++; }

//------------------------------------------------------------------------------
// Creation

std::atomic<U32> GFont::sInstanceCount{0};

GFont::GFont()
{
   mutex = Mutex::create();
   sInstanceCount++;
}

GFont::~GFont()
{
   // The sheets' pixels live in the texture manager: once it is gone a save
   // would only empty the file.
   const bool sheetsReadable = sheets.empty() || TextureManager::isCreated();
   // cacheGlyph sets modified, so a font that gained no glyphs is not rewritten for that reason.
   // The save has to come before the glyph images and sheets are released below.
   if (modified && savePath && sheetsReadable && ResourceManager && ResourceManager->isValidWriteFileName(savePath))
   {
      FileStream stream;
      if (ResourceManager->openFileForWrite(stream, savePath))
      {
         write(stream);
         stream.close();
      }
   }
   // The coverage arrays were taken over from the platform font's character info in cacheGlyph,
   // and this is where they are freed.
   for (GlyphInfo& glyph : glyphs)
   {
      delete[] glyph.coverage;
      glyph.coverage = nullptr;
   }
   releaseSheets();
   delete platformFont;
   delete mutex;
   sInstanceCount--;
}

void GFont::setPlatformFont(PlatformFont* font)
{
   // Setting the font already held must not delete it.
   if (font != platformFont)
      delete platformFont;
   platformFont = font;
}

void GFont::registerResourceType()
{
   // The made-up name is there for its extension: it asks whether a creator for .uft is known, so
   // repeated calls register it once.
   if (ResourceManager && !ResourceManager->getCreateFunction("x.uft"))
      ResourceManager->registerExtension(".uft", &loadFontResource);
}

ResourceInstance* loadFontResource(Stream& stream)
{
   GFont* font = new GFont;
   if (!font->read(stream))
   {
      delete font;
      return nullptr;
   }
   // The platform font is made anew from the face, size and charset that read has just restored.
   // It may be null; the font then still serves the glyphs from the file but cannot add others.
   font->setPlatformFont(makePlatformFont(font->getFaceName(), font->getSize(), font->getCharset()));
   return font;
}

// Tries the face, then calls itself with a substitute. From Lucida Console the chain runs to
// Monaco, Courier and Helvetica; any other face goes straight to Helvetica. Helvetica has no
// substitute, which ends the recursion with null.
PlatformFont* makePlatformFont(const char* face, U32 size, U32 charset)
{
   if (PlatformFont* font = createPlatformFont(face, size, charset))
      return font;
   Con::printError("Loading platform font failed, trying font fallbacks...");
   const char* name = face ? face : "";
   if (platformStricmp(name, "Helvetica") == 0)
   {
      Con::printError("Font fallback utterly failed.");
      return nullptr;
   }
   if (platformStricmp(name, "lucida console") == 0)
      return makePlatformFont("Monaco", size, charset);
   if (platformStricmp(name, "monaco") == 0)
      return makePlatformFont("Courier", size, charset);
   // "arial" and every other face fall back to Helvetica.
   return makePlatformFont("Helvetica", size, charset);
}

void getFontCachePath(const char* face, U32 size, U32 bufferSize, char* buffer)
{
   if (!buffer || bufferSize == 0)
      return;
   // The pattern matches the one in findOrCreate, so for the same folder, face and size both give
   // the same name when the charset there is 0.
   platformSprintf(buffer, bufferSize, "%s/%s %d (%s).uft", Con::getVariable("$GUI::fontCacheDirectory"),
                   face ? face : "", S32(size), getCharSetName(0));
}

Resource<GFont> GFont::findOrCreate(const char* face, U32 size, const char* cacheFolder, U32 charset)
{
   if (!ResourceManager || !face)
      return Resource<GFont>();
   // The extension has to be registered before the load below, which needs a creator to turn a
   // .uft file into a font.
   registerResourceType();

   char name[256];
   platformSprintf(name, sizeof(name), "%s/%s %d (%s).uft", cacheFolder ? cacheFolder : "", face, S32(size),
                   getCharSetName(charset));

   StringTableEntry path = nullptr;
   if (ResourceManager->find(name))
   {
      char absolute[1024];
      Platform::makeAbsolutePath(name, absolute, sizeof(absolute));
      // The path is interned because the font keeps the pointer as its savePath, long after this
      // local buffer is gone.
      path = StringTable_insert(absolute);
   }
   else
      path = getPrefsPath(name);

   if (path)
   {
      if (ResourceObject* object = ResourceManager->load(path))
      {
         if (GFont* font = dynamic_cast<GFont*>(object->mInstance))
         {
            // The lock taken by the load is the handle's own: a second one
            // would never be released, and the font could never be freed.
            font->savePath = path;
            return Resource<GFont>(object);
         }
         // The resource is of another type, so no handle will take over the lock from the load and
         // it is given back here.
         ResourceManager->unlock(object);
      }
   }

   PlatformFont* platform = makePlatformFont(face, size, charset);
   if (!platform)
      return Resource<GFont>();

   GFont* font = new GFont;
   font->platformFont = platform;
   // startSheet sets rowHeight from a height that is not known yet, which is why rowHeight is set
   // again once the metrics are in.
   font->startSheet();
   font->savePath = path;
   font->faceName = StringTable_insert(face);
   font->size = size;
   font->charset = charset;
   font->height = platform->getFontHeight();
   font->baseline = platform->getFontBaseLine();
   font->ascent = font->baseline;
   font->descent = font->height - font->baseline;
   font->rowHeight = font->height;

   if (!path || !ResourceManager->add(path, font))
   {
      // Nowhere to keep it: the font cannot be shared, so nobody gets it.
      font->modified = false;
      // With modified cleared, the destructor frees the platform font and the sheet without
      // writing a file.
      delete font;
      return Resource<GFont>();
   }
   // Loading what was just added takes the lock that the returned handle then owns, as in the case
   // above.
   return Resource<GFont>(ResourceManager->load(path));
}

//------------------------------------------------------------------------------
// Glyphs

bool GFont::hasCharacter(UTF16 unit) const
{
   // A cached glyph counts even when there is no platform font, as can happen with a font read
   // from a file.
   if (remap[unit] != -1)
      return true;
   return platformFont ? platformFont->isValidChar(unit) : false;
}

// The result refers to an element of glyphs, and a later lookup may append to that list, so copy
// the values needed before asking for another character.
const GFont::GlyphInfo& GFont::lookupGlyph(UTF16 unit)
{
   {
      PROFILE_SCOPE(NewFontGetCharInfo);
      if (remap[unit] == -1)
         cacheGlyph(unit);
   }
   // Still -1 when caching failed. The failure is not remembered, so the next lookup asks the
   // platform font again.
   const S32 index = remap[unit];
   return index == -1 ? gDefaultGlyph : glyphs[std::size_t(index)];
}

TextureRef GFont::getSheetTextureRef(U32 index) const { return index < sheets.size() ? sheets[index] : TextureRef(); }

GBitmap* GFont::getSheetBitmap(U32 index) const
{
   if (index >= sheets.size() || !sheets[index].getEntry())
      return nullptr;
   // The bitmap still belongs to the texture entry, so callers must not delete it.
   return sheets[index].getEntry()->bitmap;
}

U32 GFont::glyphImageWidth(UTF16 unit) { return lookupGlyph(unit).width; }

bool GFont::cacheGlyph(UTF16 unit)
{
   if (remap[unit] != -1)
      return true;
   if (!platformFont || !platformFont->isValidChar(unit))
      return false;

   if (mutex)
      mutex->lock();
   const PlatformFont::CharInfo& info = platformFont->getCharInfo(unit);
   GlyphInfo glyph;
   glyph.sheetIndex = info.bitmapIndex;
   glyph.xOffset = info.xOffset;
   glyph.yOffset = info.yOffset;
   glyph.width = info.width;
   glyph.height = info.height;
   glyph.xOrigin = info.xOrigin;
   glyph.yOrigin = info.yOrigin;
   glyph.xIncrement = info.xIncrement;
   glyph.coverage = info.bitmapData;
   // Packing comes before the record is stored, because packGlyph fills in the sheet and position
   // and the list receives a copy. A glyph without an image takes no room on a sheet.
   if (glyph.coverage)
      packGlyph(glyph);
   glyphs.push_back(glyph);
   // The index is that of the record just appended, so the first glyph gets 0; the entry must not
   // be set before the record exists.
   remap.set(unit, S32(glyphs.size() - 1));
   modified = true;
   if (mutex)
      mutex->unlock();
   return true;
}

// Places glyphs left to right in rows and starts a new sheet when a row would not fit below. With
// a line height of 16, a glyph 20 pixels tall claims 20, and the next row starts 20 lower instead
// of 16. Space left on an earlier sheet is not used again.
void GFont::packGlyph(GlyphInfo& glyph)
{
   // A glyph taller than the line makes its row as tall as itself, so that
   // the next row cannot overwrite its lower part.
   const U32 space = std::max(height, glyph.height);
   U32 nextX = U32(packX) + glyph.width;
   U32 nextY = U32(packY) + space;
   // The test covers the first glyph of a font that has no current sheet as well as a glyph too
   // tall for the rest of this one.
   if (packSheet == -1 || nextY >= SheetSize)
   {
      startSheet();
      nextX = glyph.width;
      nextY = space;
   }
   // A glyph whose right edge would reach SheetSize exactly also moves to the next row.
   if (nextX >= SheetSize)
   {
      packX = 0;
      // Uses the height of the finished row, so it must come before rowHeight is reset for the new
      // one.
      packY = S32(U32(packY) + rowHeight);
      rowHeight = height;
      nextX = glyph.width;
      nextY = U32(packY) + space;
   }
   // Moving down a row may have run off the bottom, so the height is tested a second time.
   if (nextY >= SheetSize)
   {
      startSheet();
      nextX = glyph.width;
   }
   glyph.sheetIndex = S16(packSheet);
   glyph.xOffset = U32(packX);
   glyph.yOffset = U32(packY);
   packX = S32(nextX);
   // The row grows to its tallest glyph, and the next row is placed by that value.
   rowHeight = std::max(rowHeight, space);

   GBitmap* sheet = getSheetBitmap(U32(packSheet));
   // The position is already recorded and the row advanced; without pixels to write there is just
   // nothing to copy.
   if (!sheet || !glyph.coverage)
      return;
   // Clipped to the sheet: an image too large for it keeps its top-left part.
   const U32 limitX = std::min<U32>(sheet->getWidth(), SheetSize);
   const U32 limitY = std::min<U32>(sheet->getHeight(), SheetSize);
   for (U32 y = 0; y < glyph.height; y++)
   {
      const U64 row = U64(glyph.yOffset) + y;
      if (row >= limitY)
         break;
      for (U32 x = 0; x < glyph.width; x++)
      {
         const U64 column = U64(glyph.xOffset) + x;
         if (column >= limitX)
            break;
         *sheet->pixelAddress(U32(column), U32(row)) = glyph.coverage[U64(y) * glyph.width + x];
      }
   }
   // Called once, after the whole image has been copied, rather than for each pixel.
   sheets[std::size_t(packSheet)].refresh();
}

// The bitmap must be registered first, since the handle is then loaded by that same name. Sheets
// are appended because glyph records refer to them by index, so their order must not change.
void GFont::addSheet(const char* name, GBitmap* bitmap, bool nearest)
{
   TextureManager::registerBitmap(name, bitmap, false);
   TextureRef ref;
   ref.load(name, TexRegistered, false);
   if (nearest)
      ref.setFilterNearest();
   sheets.push_back(ref);
}

void GFont::releaseSheets()
{
   for (TextureRef& ref : sheets)
      ref.release();
   sheets.clear();
}

void GFont::startSheet()
{
   char name[32];
   platformSprintf(name, sizeof(name), "newfont_%d", S32(nextFontSheetNumber()));
   GBitmap* bitmap = new GBitmap(SheetSize, SheetSize, false, GBitmap::Alpha);
   // Clears the sheet, so the parts no glyph has covered hold zeros.
   platformMemset(bitmap->getBits(), 0, bitmap->getSurfaceSize(0));
   addSheet(name, bitmap, true);
   packX = 0;
   packY = 0;
   packSheet = S32(sheets.size() - 1);
   rowHeight = height;
}

//------------------------------------------------------------------------------
// Measuring

namespace
{
// The glyph records as the shared measuring code asks for them.
struct GlyphMetrics
{
   // The adapter goes through lookupGlyph, so asking for a width may cache a glyph and change the
   // font; this is why the measuring methods are not const. Units are cut to 16 bits on the way
   // in.
   GFont& font;
   bool has(U32 c) { return font.hasCharacter(UTF16(c)); }
   S32 advance(U32 c) { return font.lookupGlyph(UTF16(c)).xIncrement; }
   U32 imageWidth(U32 c) { return font.lookupGlyph(UTF16(c)).width; }
};
} // namespace

U32 GFont::measureUTF16(const UTF16* units, U32 n)
{
   GlyphMetrics metrics{*this};
   return textMeasure::measure(metrics, units, n, false);
}

U32 GFont::measureUTF16Precise(const UTF16* units, U32 n)
{
   GlyphMetrics metrics{*this};
   return textMeasure::measure(metrics, units, n, true);
}

U32 GFont::findBreakIndex(const UTF16* units, U32 n, U32 width, bool breakOnSpace)
{
   GlyphMetrics metrics{*this};
   return textMeasure::findBreakIndex(metrics, units, n, width, breakOnSpace);
}

namespace
{
// The first byteCount bytes of the text (up to a NUL) as UTF-16 in scratch
// memory. The bytes are copied first so that the conversion never reads past
// the requested range, whatever follows it.
class UTF16Scratch
{
 public:
   // Room for byteCount + 1 units is enough, because UTF-8 text never becomes more UTF-16 units
   // than it has bytes: one byte gives one unit and a four-byte sequence gives two. Both vectors
   // start zeroed, so units the conversion does not fill stay 0.
   UTF16Scratch(const UTF8* text, U32 byteCount)
       : mBytes(std::size_t(byteCount) + 1), mUnits(std::size_t(byteCount) + 1)
   {
      U32 length = 0;
      // Stops at the NUL, so a byteCount larger than the text does not read beyond its end.
      while (length < byteCount && text[length])
         length++;
      platformMemcpy(mBytes.data(), text, length);
      mBytes[length] = 0;
      convertUTF8toUTF16(mBytes.data(), mUnits.data(), byteCount + 1);
   }
   // The pointer is valid as long as the scratch object lives.
   const UTF16* units() const { return mUnits.data(); }

 private:
   std::vector<UTF8> mBytes;
   std::vector<UTF16> mUnits;
};
} // namespace

U32 GFont::measureUTF8(const UTF8* text, U32 byteCount)
{
   if (!text)
      return 0;
   UTF16Scratch scratch(text, byteCount);
   // The count passed on is in units, not bytes: a two-byte "é" is measured as one unit.
   return measureUTF16(scratch.units(), strlenUTF16(scratch.units()));
}

U32 GFont::measureUTF8Precise(const UTF8* text, U32 byteCount)
{
   if (!text)
      return 0;
   UTF16Scratch scratch(text, byteCount);
   return measureUTF16Precise(scratch.units(), byteCount);
}

U32 GFont::measureText(const UTF8* text)
{
   // Null and empty text both measure 0, without setting up the conversion buffers.
   if (!text || !text[0])
      return 0;
   return measureUTF8(text, platformStrlen(text));
}

U32 GFont::measureTextPrecise(const UTF8* text)
{
   if (!text)
      return 0;
   return measureUTF8Precise(text, platformStrlen(text));
}

void GFont::wrapString(const UTF8* text, U32 width, Vector<U32>& startLineOffset, Vector<U32>& lineLen)
{
   Con::printError("GFont::wrapString(): Not yet converted to be UTF-8 safe");
   GlyphMetrics metrics{*this};
   textMeasure::wrap(metrics, text, width, startLineOffset, lineLen);
}
