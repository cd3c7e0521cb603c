#pragma once
// The font of all text drawing and measuring: a cache of glyph images in
// 256x256 alpha texture sheets, filled on demand from a platform font, one
// UTF-16 code unit at a time, and kept in a ".uft" cache file between runs.
#include "core/resManager.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "dgl/glyphRemap.h"
#include "platform/types.h"

#include <atomic>
#include <deque>
#include <vector>

class GBitmap;
class Mutex;
class PlatformFont;
class Stream;

class GFont : public ResourceInstance
{
 public:
   enum Constants : U32
   {
      SheetSize = 256,
      RemapSize = 65536,
      FileVersion = 3,
      MaxFaceLength = 255,
   };

   /// One glyph: where its image lies in the sheets and how it sits on the line.
   struct GlyphInfo
   {
      S16 sheetIndex; ///< -1: no image
      U32 xOffset;    ///< top-left corner of the image in its sheet
      U32 yOffset;
      U32 width; ///< image size in pixels
      U32 height;
      S32 xOrigin;    ///< left edge of the image from the pen position
      S32 yOrigin;    ///< top edge of the image above the baseline
      S32 xIncrement; ///< pen advance after the glyph
      U8* coverage;   ///< width x height coverage bytes; null when read from a file
   };

   GFont();
   ~GFont() override;
   GFont(const GFont&) = delete;
   GFont& operator=(const GFont&) = delete;

   /// The font of the face and size from its cache file in `cacheFolder`, or a
   /// new one over the platform font; an empty handle when neither exists.
   /// Callers pass the value of "$GUI::fontCacheDirectory" and charset 0.
   static Resource<GFont> findOrCreate(const char* face, U32 size, const char* cacheFolder, U32 charset = 0);

   // Glyph access -------------------------------------------------------------
   /// True when the unit has a record, else what the platform font answers.
   bool hasCharacter(UTF16 unit) const;
   /// The unit's record, rendered and packed on first use; the all-zero default
   /// record when the font cannot supply the unit.
   const GlyphInfo& lookupGlyph(UTF16 unit);
   /// The sheet's texture with a reference of its own for the caller.
   TextureRef getSheetTextureRef(U32 index) const;
   /// The sheet's pixels (one byte of alpha each), null for a bad index.
   GBitmap* getSheetBitmap(U32 index) const;
   U32 glyphImageWidth(UTF16 unit);
   /// Index into the glyph records of the unit, -1 when it has none yet.
   S32 getRemapEntry(UTF16 unit) const { return remap[unit]; }
   /// The code units that have a record, for walking them without probing all 65536.
   const GlyphRemap& getRemapTable() const { return remap; }
   const GlyphInfo& getGlyph(U32 index) const { return glyphs[index]; }

   // Metrics ------------------------------------------------------------------
   U32 getHeight() const { return height; }
   U32 getBaseline() const { return baseline; }
   U32 getAscent() const { return ascent; }
   U32 getDescent() const { return descent; }
   StringTableEntry getFaceName() const { return faceName; }
   U32 getSize() const { return size; }
   U32 getCharset() const { return charset; }
   U32 getSheetCount() const { return U32(sheets.size()); }
   U32 getGlyphCount() const { return U32(glyphs.size()); }
   PlatformFont* getPlatformFont() const { return platformFont; }
   /// Takes ownership; the previous platform font is deleted.
   void setPlatformFont(PlatformFont* font);
   StringTableEntry getSavePath() const { return savePath; }
   void setSavePath(StringTableEntry path) { savePath = path; }
   bool isModified() const { return modified; }
   S32 getPackX() const { return packX; }
   S32 getPackY() const { return packY; }
   S32 getPackSheet() const { return packSheet; }

   // Measuring (pixels) -------------------------------------------------------
   U32 measureUTF16(const UTF16* units, U32 n);
   /// As measureUTF16, widened so that the last glyph's image lies inside.
   U32 measureUTF16Precise(const UTF16* units, U32 n);
   /// Units of the text that fit in `width`; with breakOnSpace, preferably
   /// up to and including the last space that fits.
   U32 findBreakIndex(const UTF16* units, U32 n, U32 width, bool breakOnSpace);
   U32 measureUTF8(const UTF8* text, U32 byteCount);
   U32 measureUTF8Precise(const UTF8* text, U32 byteCount);
   U32 measureText(const UTF8* text);
   U32 measureTextPrecise(const UTF8* text);
   /// Byte-per-character line wrapping, kept for old callers.
   void wrapString(const UTF8* text, U32 width, Vector<U32>& startLineOffset, Vector<U32>& lineLen);

   // Cache file, strips, report -------------------------------------------------
   bool read(Stream& stream);
   bool write(Stream& stream);
   void exportStrip(const char* fileName, U32 padding, U32 kerning);
   void importStrip(const char* fileName, U32 padding, U32 kerning);
   void printReport() const;

   /// Fonts that exist now, however they were made: tests and the fuzzers
   /// check through it that fonts nobody holds are gone.
   static U32 getInstanceCount() { return sInstanceCount; }

   /// Registers the ".uft" resource creator unless it already is.
   static void registerResourceType();

 private:
   bool cacheGlyph(UTF16 unit);
   void packGlyph(GlyphInfo& glyph);
   void startSheet();
   /// Registers a sheet bitmap (taking it) under the name and appends it.
   void addSheet(const char* name, GBitmap* bitmap, bool nearest);
   void releaseSheets();
   /// Width of a tab in a font that has no record for it: three spaces.
   /// The packing row's height after a read: the tallest image in it.
   void restoreRowHeight();

   PlatformFont* platformFont = nullptr;
   std::vector<TextureRef> sheets;
   S32 packX = -1;
   S32 packY = -1;
   S32 packSheet = -1;
   U32 rowHeight = 0; ///< tallest image space of the packing row, at least height
   bool modified = false;
   StringTableEntry savePath = nullptr;
   StringTableEntry faceName = nullptr;
   U32 size = 0;
   U32 charset = 0;
   U32 height = 0;
   U32 baseline = 0;
   U32 ascent = 0;
   U32 descent = 0;
   std::deque<GlyphInfo> glyphs; ///< a deque, so that records never move once handed out
   GlyphRemap remap;             ///< RemapSize entries, paged
   Mutex* mutex = nullptr;

   static std::atomic<U32> sInstanceCount;
};

/// The resource creator for ".uft" files: a font read from the stream with the
/// platform font of its face when one can be made, or null when the file is bad.
ResourceInstance* loadFontResource(Stream& stream);
inline ResourceInstance* createFontResource(Stream& stream) { return loadFontResource(stream); }

/// A platform font of the face, or of the fallback faces in turn; null when
/// none can be made.
PlatformFont* makePlatformFont(const char* face, U32 size, U32 charset = 0);

/// "<$GUI::fontCacheDirectory>/<face> <size> (ansi).uft" into the buffer.
void getFontCachePath(const char* face, U32 size, U32 bufferSize, char* buffer);
