#pragma once
// Platform fonts rendered by the system's font service into grey glyph images.
#include "platform/platformFont.h"
#include "platformWin32/winapi/fonts.h"

class WinFont : public PlatformFont
{
 public:
   enum
   {
      GlyphBufferSize = 65536,
      MaxFaceNameLength = 512
   };

   WinFont();
   ~WinFont() override;

   bool isValidChar(const UTF8* text) const override;
   bool isValidChar(UTF16 c) const override;
   U32 getFontHeight() const override { return U32(mTextMetric.height); }
   U32 getFontBaseLine() const override { return U32(mTextMetric.ascent); }
   CharInfo& getCharInfo(const UTF8* text) const override;
   CharInfo& getCharInfo(UTF16 c) const override;
   bool create(const char* name, U32 size, U32 charset = 0) override;

   /// A grey level of the outline (0-64) as 8-bit coverage.
   static U8 scaleGrayLevel(U8 level) { return level >= 64 ? 255 : U8(level * 4); }

 private:
   winapi::Font* mFont;
   winapi::TextMetrics mTextMetric;
};
