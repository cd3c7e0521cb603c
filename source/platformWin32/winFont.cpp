#include "platformWin32/winFont.h"

#include "core/unicode.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

namespace
{
PlatformFont::CharInfo gCharInfo;
U8 gGlyphBuffer[WinFont::GlyphBufferSize];
} // namespace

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
   UTF16 wide[MaxFaceNameLength + 1];
   convertUTF8toUTF16(name, wide, MaxFaceNameLength + 1);
   convertUTF16toUTF8(wide, face, sizeof(face));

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

PlatformFont::CharInfo& WinFont::getCharInfo(UTF16 c) const
{
   CharInfo& info = gCharInfo;
   platformMemset(&info, 0, sizeof(info));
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

const char* getCharSetName(U32 charset)
{
   static const char* const names[] = {"ansi", "symbol",     "shiftjis", "hangeul", "hangul", "gb2312",  "chinesebig5",
                                       "oem",  "johab",      "hebrew",   "arabic",  "greek",  "turkish", "vietnamese",
                                       "thai", "easteurope", "russian",  "mac",     "baltic"};
   if (charset < sizeof(names) / sizeof(names[0]))
      return names[charset];
   AssertFatal(false, "getCharSetName - unknown charset! Update table in platformString!");
   return "";
}
