#pragma once
// The pre-rendered byte font: the glyphs of character codes 32 to 255 rendered
// once by the platform, packed into 256-wide alpha texture sheets and kept in
// a ".gft" file.
#include <vector>

#include "core/resManager.h"
#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "platform/types.h"

class GBitmap;
class Stream;

/// One character of a byte font: where its image lies and how it advances.
struct GOldFontGlyph
{
   S16 sheetIndex = -1; ///< -1: no image
   U8 xOffset = 0;
   U8 yOffset = 0;
   U8 width = 0;
   U8 height = 0;
   S8 xOrigin = 0;
   S8 yOrigin = 0;
   S8 xIncrement = 0;
   /// The coverage bytes, kept only until the font is packed.
   U8* coverage = nullptr;
};

class GOldFont : public ResourceInstance
{
 public:
   enum Constants : U32
   {
      FileVersion = 1,
      SheetWidth = 256,
      SheetHeight = 256,
      CharCount = 256,
   };

   using Glyph = GOldFontGlyph;

   GOldFont();
   ~GOldFont() override;
   GOldFont(const GOldFont&) = delete;
   GOldFont& operator=(const GOldFont&) = delete;

   /// The resource "%s/%s_%d.gft" (folder, face, size), else a font made by the
   /// platform ("Arial" when the face cannot be made), written to that name
   /// below the preferences folder and registered with the resource manager.
   static Resource<GOldFont> findOrCreate(const char* face, U32 size, const char* folder, U32 charset = 0);

   /// Copies width x height coverage bytes (rows `stride` apart) into a new
   /// glyph of the character; pixels may be null for a glyph that only advances.
   void addGlyphImage(U8 character, const U8* coverage, U32 stride, U32 width, U32 height, S32 xOrigin, S32 yOrigin,
                      S32 xIncrement);
   /// Stores the metrics and packs every glyph image into sheets, tallest first.
   void packSheets(U32 height, U32 baseline);

   bool read(Stream& stream);
   bool write(Stream& stream) const;

   bool hasCharacter(U8 c) const { return mRemap[c] != -1; }
   /// The character's glyph; an empty one when it has none.
   const Glyph& getGlyph(U8 c) const;
   U32 getCharWidth(U8 c) const { return getGlyph(c).width; }
   TextureRef getSheetTextureRef(U32 index) const;
   /// The sheet's kept bitmap.
   const GBitmap* getSheetBitmap(U32 index) const;

   U32 measure(const char* text, U32 length);
   U32 measurePrecise(const char* text, U32 length);
   U32 measure(const char* text);
   U32 measurePrecise(const char* text);
   U32 findBreakIndex(const char* text, U32 length, U32 width, bool breakOnSpace);
   void wrapString(const char* text, U32 width, Vector<U32>& starts, Vector<U32>& lengths);

   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getSheetCount() const { return U32(mSheets.size()); }
   U32 getGlyphCount() const { return U32(mGlyphs.size()); }
   S16 getRemap(U8 c) const { return mRemap[c]; }

 private:
   void addSheet(GBitmap* bitmap);
   void freeCoverage();

   std::vector<TextureRef> mSheets;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   std::vector<Glyph> mGlyphs;
   S16 mRemap[CharCount];
};

/// Reads a byte font from a ".gft" stream; null when the read fails.
ResourceInstance* loadOldFontResource(Stream& stream);
/// The platform's byte font of the face and size, or null.
GOldFont* createOldFont(const char* face, U32 size);
