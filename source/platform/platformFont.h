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

/// One glyph of a pre-rendered byte font: `height` rows of coverage bytes,
/// `stride` apart, of which the first `width` are the glyph. coverage is null
/// for a glyph that only advances; it is valid during the call only.
struct ByteFontGlyph
{
   bool outline; ///< drawn from the face's outline (false: the face gave only an advance)
   const U8* coverage;
   U32 stride;
   U32 width;
   U32 height;
   S32 xOrigin;
   S32 yOrigin;
   S32 xIncrement;
};

/// Takes the glyphs of a byte font as the platform renders them.
class ByteFontSink
{
 public:
   virtual void addGlyph(U8 code, const ByteFontGlyph& glyph) = 0;
   virtual ~ByteFontSink() = default;
};

/// Renders the characters 32 to 255 of the system code page in the face and
/// size into the sink, in order, skipping those the font has nothing for, and
/// gives the font's height and ascent. False, with nothing rendered, when no
/// font of the face and size can be made.
bool renderByteFontGlyphs(const char* face, U32 size, ByteFontSink& sink, U32& height, U32& ascent);

/// The name of a character-set number ("ansi" for 0), used in font cache file names.
const char* getCharSetName(U32 charset);
