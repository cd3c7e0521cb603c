#pragma once
// The platform's fonts: glyph images with their metrics for the graphics
// layer's glyph cache, and the names of the character-set numbers.
#include "platform/types.h"

class PlatformFont
{
 public:
   /// One glyph as the graphics layer takes it. bitmapData is a new array of
   /// width x height coverage bytes (rows top to bottom) that the caller owns
   /// and frees with delete[].
   struct CharInfo
   {
      S16 bitmapIndex; ///< -1: no image
      U32 xOffset;
      U32 yOffset;
      U32 width;
      U32 height;
      S32 xOrigin;
      S32 yOrigin;
      S32 xIncrement;
      U8* bitmapData;
   };

   virtual bool isValidChar(const UTF8* text) const = 0;
   virtual bool isValidChar(UTF16 c) const = 0;
   virtual U32 getFontHeight() const = 0;
   virtual U32 getFontBaseLine() const = 0;
   /// The record is shared: valid until the next call.
   virtual CharInfo& getCharInfo(const UTF8* text) const = 0;
   virtual CharInfo& getCharInfo(UTF16 c) const = 0;
   virtual bool create(const char* name, U32 size, U32 charset = 0) = 0;
   virtual ~PlatformFont() = default;
};

/// A font of the face and size, or null when none can be made.
PlatformFont* createPlatformFont(const char* name, U32 size, U32 charset = 0);

/// The name of a character-set number ("ansi" for 0), used in font cache file names.
const char* getCharSetName(U32 charset);
