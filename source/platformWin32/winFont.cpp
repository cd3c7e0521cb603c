/*
 * Renders single characters of system fonts into 8-bit coverage images, in two ways. WinFont keeps
 * one font open and answers requests character by character, while renderByteFontGlyphs opens a
 * font, passes the glyphs of codes 32 to 255 to a sink and closes it again. Both fetch outlines
 * into the same static buffer and scale the gray levels with scaleGrayLevel, so their calls must
 * not overlap. Characters without an image but with a width are reported as blanks that still
 * advance the text.
 */
#include "platformWin32/winFont.h"

#include <algorithm>
#include <vector>

#include "console/console.h"
#include "core/unicode.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

namespace
{
// The one result that getCharInfo hands out by reference; the next call overwrites it, whichever
// font object makes it.
PlatformFont::CharInfo gCharInfo;
U8 gGlyphBuffer[WinFont::GlyphBufferSize];
} // namespace

// Returns a font that is ready for use, or null; a font whose create failed is deleted here and
// does not reach the caller.
PlatformFont* createPlatformFont(const char* name, U32 size, U32 charset)
{
   PlatformFont* font = new WinFont();
   if (!font->create(name, size, charset))
   {
      delete font;
      return nullptr;
   }
   return font;
}

WinFont::WinFont() : mFont(nullptr), mTextMetric{} {}

WinFont::~WinFont() { winapi::deleteFont(mFont); }

bool WinFont::create(const char* name, U32 size, U32)
{
   if (!name || size == 0)
      return false;
   // Face names are limited as the system's are; the character set asked
   // for is not used, every font gets the default one.
   char face[MaxFaceNameLength * 3 + 1];
   // The round trip through UTF-16 cuts the name by UTF-16 units and not in the middle of a UTF-8
   // sequence. One unit needs at most 3 bytes in UTF-8, hence the size of face.
   UTF16 wide[MaxFaceNameLength + 1];
   convertUTF8toUTF16(name, wide, MaxFaceNameLength + 1);
   convertUTF16toUTF8(wide, face, sizeof(face));

   // The former font is released first, so create can be called again on the same object.
   winapi::deleteFont(mFont);
   mFont = winapi::createFont(face, S32(size));
   if (!mFont)
      return false;
   return winapi::getTextMetrics(mFont, mTextMetric);
}

bool WinFont::isValidChar(const UTF8* text) const { return isValidChar(UTF16(oneUTF8toUTF32(text))); }

bool WinFont::isValidChar(UTF16 c) const { return c != 0; }

PlatformFont::CharInfo& WinFont::getCharInfo(const UTF8* text) const
{
   return getCharInfo(UTF16(oneUTF8toUTF32(text)));
}

// Copy what is needed before the next call. The pixel array is newly allocated each time and the
// reset below merely drops the old pointer, so whoever receives the result has to take over
// bitmapData.
PlatformFont::CharInfo& WinFont::getCharInfo(UTF16 c) const
{
   CharInfo& info = gCharInfo;
   platformMemset(&info, 0, sizeof(info));
   // An index of -1 marks a character with neither image nor width. A blank such as a space gets
   // index 0 and its advance, with bitmapData left null.
   info.bitmapIndex = -1;

   winapi::GlyphMetrics metrics;
   S32 size = winapi::getGlyphOutlineGray8(mFont, c, metrics, gGlyphBuffer, sizeof(gGlyphBuffer));
   if (size <= 0)
   {
      S32 width = winapi::getCharExtent(mFont, c);
      if (width != 0)
      {
         info.xIncrement = width;
         info.bitmapIndex = 0;
      }
      return info;
   }

   // The outline rows are padded to multiples of 4 bytes: a width of 5 gives a pitch of 8. The
   // copy below drops the padding, so the stored image has a pitch equal to its width.
   U32 pitch = (metrics.blackBoxX + 3) & ~3u;
   info.width = metrics.blackBoxX;
   info.height = metrics.blackBoxY;
   info.xOrigin = metrics.glyphOriginX;
   info.yOrigin = metrics.glyphOriginY;
   info.xIncrement = metrics.cellIncX;
   info.bitmapData = new U8[std::size_t(info.width) * info.height];
   U32 limit = U32(size) < sizeof(gGlyphBuffer) ? U32(size) : U32(sizeof(gGlyphBuffer));
   for (U32 y = 0; y < info.height; y++)
      for (U32 x = 0; x < info.width; x++)
      {
         U32 from = y * pitch + x;
         // Rows the buffer could not hold stay empty.
         info.bitmapData[y * info.width + x] = from < limit ? scaleGrayLevel(gGlyphBuffer[from]) : 0;
      }
   return info;
}

namespace
{
// Character codes 128 to 159 of the ANSI code page as Unicode; the others
// are the code points of the same numbers.
const U16 gAnsiHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                           0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Code 128 takes entry 0, the euro sign 0x20AC, and 159 takes entry 31, 0x0178; 65 and 233 pass
// unchanged.
U32 ansiToUnicode(U32 code) { return code >= 128 && code < 160 ? gAnsiHigh[code - 128] : code; }
} // namespace

// Returns false without touching height and ascent when the font cannot be opened. The sink gets
// the byte code and not the Unicode value used for the lookup, and codes with no image and no
// width are left out.
bool renderByteFontGlyphs(const char* face, U32 size, ByteFontSink& sink, U32& height, U32& ascent)
{
   if (!face || size == 0)
      return false;
   winapi::Font* font = winapi::createFont(face, S32(size));
   if (!font)
      return false;
   winapi::TextMetrics metrics{};
   winapi::getTextMetrics(font, metrics);
   for (U32 code = 32; code < 256; code++)
   {
      const U32 c = ansiToUnicode(code);
      winapi::GlyphMetrics glyph;
      const S32 bytes = winapi::getGlyphOutlineGray8(font, c, glyph, gGlyphBuffer, sizeof(gGlyphBuffer));
      if (bytes <= 0)
      {
         const S32 width = winapi::getCharExtent(font, c);
         if (width != 0)
            sink.addGlyph(U8(code), ByteFontGlyph{false, nullptr, 0, 0, 0, 0, 0, width});
         continue;
      }
      const U32 pitch = (glyph.blackBoxX + 3) & ~3u;
      const U32 limit = std::min<U32>(U32(bytes), sizeof(gGlyphBuffer));
      // The padded rows as coverage; rows the buffer could not hold stay empty.
      std::vector<U8> image(std::size_t(pitch) * glyph.blackBoxY, 0);
      for (U32 i = 0; i < image.size() && i < limit; i++)
         image[i] = WinFont::scaleGrayLevel(gGlyphBuffer[i]);
      // Unlike getCharInfo, this keeps the padded rows and passes the pitch along. The pixels
      // belong to the local vector, so the sink must copy them during the call.
      sink.addGlyph(U8(code), ByteFontGlyph{true, image.data(), pitch, glyph.blackBoxX, glyph.blackBoxY,
                                            glyph.glyphOriginX, glyph.glyphOriginY, glyph.cellIncX});
   }
   height = U32(metrics.height);
   ascent = U32(metrics.ascent);
   winapi::deleteFont(font);
   return true;
}

const char* getCharSetName(U32 charset)
{
   static const char* const names[] = {"ansi", "symbol",     "shiftjis", "hangeul", "hangul", "gb2312",  "chinesebig5",
                                       "oem",  "johab",      "hebrew",   "arabic",  "greek",  "turkish", "vietnamese",
                                       "thai", "easteurope", "russian",  "mac",     "baltic"};
   // The number is the index into the table, so the order of the names matters. Where the
   // assertion does not stop the program, an unknown number yields "".
   if (charset < sizeof(names) / sizeof(names[0]))
      return names[charset];
   AssertFatal(false, "getCharSetName - unknown charset! Update table in platformString!");
   return "";
}
