#pragma once
// Stand-in for GDI font creation, text metrics and grey-level glyph outlines,
// over FreeType with fontconfig finding the file of a face name.
#include "platform/types.h"

namespace winapi
{
struct Font;

struct TextMetrics
{
   S32 height; ///< cell height: ascent + descent
   S32 ascent;
   S32 descent;
};

struct GlyphMetrics
{
   U32 blackBoxX;
   U32 blackBoxY;
   S32 glyphOriginX; ///< left edge of the black box from the pen position
   S32 glyphOriginY; ///< top edge of the black box above the baseline
   S32 cellIncX;     ///< advance to the next character
};

/// A font of the family with a cell height of height pixels; null when no
/// installed font has that family (fontconfig's substitute of another family
/// counts as not found) or it cannot be loaded.
Font* createFont(const char* family, S32 height);
void deleteFont(Font* font);
/// Fonts created and not yet deleted.
U32 liveFontCount();
bool getTextMetrics(Font* font, TextMetrics& out);

/// The glyph as 65 grey levels (0-64), rows top to bottom, each padded to a
/// multiple of 4 bytes. Returns the bytes the image takes (0 for a glyph
/// without outline, such as a blank), writing at most bufferSize of them;
/// -1 on failure.
S32 getGlyphOutlineGray8(Font* font, U32 codepoint, GlyphMetrics& metrics, U8* buffer, U32 bufferSize);
/// Width of the character as text (its advance); 0 on failure.
S32 getCharExtent(Font* font, U32 codepoint);
/// Frees the font library; fonts still open must be deleted first.
void shutdownFonts();
} // namespace winapi
