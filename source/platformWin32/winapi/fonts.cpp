#include "platformWin32/winapi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace winapi
{
struct Font
{
   FT_Face face;
};

namespace
{
std::mutex gFontLock;
FT_Library gLibrary = nullptr;
U32 gLiveFonts = 0;

FT_Library library()
{
   if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0)
      gLibrary = nullptr;
   return gLibrary;
}

const char* familyAt(FcPattern* pattern, int i)
{
   FcChar8* name = nullptr;
   return FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch ? reinterpret_cast<const char*>(name)
                                                                            : nullptr;
}

// The first family that each generic name ("sans-serif", "serif", "monospace")
// stands for: where fontconfig's fall-back to the generic families begins in a
// substituted family list.
const std::vector<std::string>& genericHeads()
{
   static std::vector<std::string> heads;
   if (heads.empty())
      for (const char* generic : {"sans-serif", "serif", "monospace"})
      {
         FcPattern* pattern = FcPatternCreate();
         FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
         FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
         if (const char* head = familyAt(pattern, 0))
            heads.emplace_back(head);
         FcPatternDestroy(pattern);
      }
   return heads;
}

// The family asked for and the families fontconfig declares metric-compatible
// with it (Liberation Sans for Arial and Helvetica, Liberation Mono for Courier
// New, ...): its metric aliases come before the generic fall-back in the
// substituted list, which then goes on to any font of the same kind.
std::vector<std::string> acceptedFamilies(const char* family, FcPattern* substituted)
{
   std::vector<std::string> accepted{family};
   const std::vector<std::string>& heads = genericHeads();
   for (int i = 0; const char* name = familyAt(substituted, i); i++)
   {
      bool generic = false;
      for (const std::string& head : heads)
         generic = generic || platformStricmp(head.c_str(), name) == 0;
      if (generic)
         break;
      accepted.emplace_back(name);
   }
   return accepted;
}

// The file of an installed font of the family asked for, or of a family that
// fontconfig declares metric-compatible with it.
bool findFontFile(const char* family, std::string& path, S32& index)
{
   if (!FcInit())
      return false;
   FcPattern* pattern = FcPatternCreate();
   FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
   FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
   FcDefaultSubstitute(pattern);
   const std::vector<std::string> accepted = acceptedFamilies(family, pattern);
   FcResult result = FcResultNoMatch;
   FcPattern* match = FcFontMatch(nullptr, pattern, &result);
   FcPatternDestroy(pattern);
   if (!match)
      return false;

   // fontconfig always offers some font; one of an unrelated family is no answer.
   bool sameFamily = false;
   for (int i = 0; const char* name = familyAt(match, i); i++)
      for (const std::string& wanted : accepted)
         sameFamily = sameFamily || platformStricmp(name, wanted.c_str()) == 0;

   FcChar8* file = nullptr;
   int faceIndex = 0;
   bool found = sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
   if (found)
   {
      path = reinterpret_cast<const char*>(file);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch)
         faceIndex = 0;
      index = faceIndex;
   }
   FcPatternDestroy(match);
   return found;
}

bool loadGlyph(Font* font, U32 codepoint)
{
   FT_UInt glyph = FT_Get_Char_Index(font->face, codepoint);
   return FT_Load_Glyph(font->face, glyph, FT_LOAD_DEFAULT) == 0;
}
} // namespace

Font* createFont(const char* family, S32 height)
{
   if (!family || !family[0] || height <= 0)
      return nullptr;
   std::lock_guard<std::mutex> lock(gFontLock);
   std::string path;
   S32 index = 0;
   if (!library() || !findFontFile(family, path, index))
      return nullptr;
   FT_Face face = nullptr;
   if (FT_New_Face(gLibrary, path.c_str(), index, &face) != 0)
      return nullptr;
   // A positive GDI height is the cell height: ascent plus descent.
   FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, FT_Long(height) << 6, 0, 0};
   if (!FT_IS_SCALABLE(face) || FT_Request_Size(face, &request) != 0)
   {
      FT_Done_Face(face);
      return nullptr;
   }
   gLiveFonts++;
   return new Font{face};
}

void deleteFont(Font* font)
{
   if (!font)
      return;
   std::lock_guard<std::mutex> lock(gFontLock);
   FT_Done_Face(font->face);
   delete font;
   gLiveFonts--;
}

U32 liveFontCount() { return gLiveFonts; }

bool getTextMetrics(Font* font, TextMetrics& out)
{
   if (!font)
      return false;
   const FT_Size_Metrics& m = font->face->size->metrics;
   out.ascent = S32((m.ascender + 63) >> 6);
   out.descent = S32((-m.descender + 63) >> 6);
   out.height = out.ascent + out.descent;
   return true;
}

S32 getGlyphOutlineGray8(Font* font, U32 codepoint, GlyphMetrics& metrics, U8* buffer, U32 bufferSize)
{
   metrics = GlyphMetrics{};
   if (!font || !loadGlyph(font, codepoint))
      return -1;
   FT_GlyphSlot slot = font->face->glyph;
   metrics.cellIncX = S32((slot->advance.x + 32) >> 6);
   if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours == 0)
      return 0;
   if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
      return -1;
   const FT_Bitmap& bitmap = slot->bitmap;
   if (bitmap.width == 0 || bitmap.rows == 0)
      return 0;
   metrics.blackBoxX = bitmap.width;
   metrics.blackBoxY = bitmap.rows;
   metrics.glyphOriginX = slot->bitmap_left;
   metrics.glyphOriginY = slot->bitmap_top;

   U32 pitch = (bitmap.width + 3) & ~3u;
   U32 total = pitch * bitmap.rows;
   for (U32 y = 0; y < bitmap.rows; y++)
   {
      const U8* row = bitmap.buffer + S64(y) * bitmap.pitch;
      for (U32 x = 0; x < pitch; x++)
      {
         U32 at = y * pitch + x;
         if (at >= bufferSize)
            return S32(total);
         // 256 levels down to the 65 that the grey outline form has.
         buffer[at] = x < bitmap.width ? U8((U32(row[x]) * 64 + 127) / 255) : 0;
      }
   }
   return S32(total);
}

S32 getCharExtent(Font* font, U32 codepoint)
{
   if (!font || !loadGlyph(font, codepoint))
      return 0;
   return S32((font->face->glyph->advance.x + 32) >> 6);
}

void shutdownFonts()
{
   std::lock_guard<std::mutex> lock(gFontLock);
   if (gLibrary && gLiveFonts == 0)
   {
      FT_Done_FreeType(gLibrary);
      gLibrary = nullptr;
   }
}
} // namespace winapi
