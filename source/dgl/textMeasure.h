#pragma once
// Measuring, break search and wrapping over the glyph metrics of a font,
// shared by the glyph-cache font (UTF-16 units) and the byte font (bytes).
// The font is given as an object with
//   bool has(U32 c)         - the font has a record for the character,
//   S32 advance(U32 c)      - its pen advance,
//   U32 imageWidth(U32 c)   - the width of its image.
// A character the font does not have counts nothing, except a tab, which is
// three space advances.
#include <algorithm>

#include "core/tVector.h"
#include "platform/types.h"

namespace textMeasure
{
template <class Font> U32 tabWidth(Font& font) { return U32(3 * font.advance(' ')); }

/// The summed advances of at most n characters, stopping at a 0; the precise
/// form adds the last glyph's overhang past its advance.
template <class Unit, class Font> U32 measure(Font& font, const Unit* units, U32 n, bool precise)
{
   if (!units || n == 0 || units[0] == 0)
      return 0;
   U32 total = 0;
   U32 i = 0;
   for (; i < n && units[i]; i++)
   {
      const U32 c = U32(units[i]);
      if (font.has(c))
         total += U32(font.advance(c));
      else if (c == '\t')
         total += tabWidth(font);
   }
   if (precise)
   {
      const U32 last = U32(units[std::min(n - 1, i)]);
      if (last && font.has(last))
      {
         const S64 overhang = S64(font.imageWidth(last)) - font.advance(last);
         if (overhang > 0)
            total += U32(overhang);
      }
   }
   return total;
}

/// How many characters fit in the width: a tab counts as a space, a
/// character without record fits, and with breakOnSpace the answer prefers
/// the position after the last space.
template <class Unit, class Font> U32 findBreakIndex(Font& font, const Unit* units, U32 n, U32 width, bool breakOnSpace)
{
   if (!units || n == 0)
      return 0;
   U32 lastBreak = 0;
   U32 i = 0;
   for (; i < n && units[i]; i++)
   {
      U32 c = U32(units[i]);
      if (c == '\t')
         c = ' ';
      if (!font.has(c))
         continue;
      if (c == ' ')
         lastBreak = i + 1;
      const U32 advance = U32(font.advance(c));
      if (width >= font.imageWidth(c) && width >= advance)
      {
         width -= advance;
         continue;
      }
      return breakOnSpace && lastBreak ? lastBreak : i;
   }
   return i;
}

/// Lines of at most width pixels, one byte per character: a line ends at a
/// newline or where the next character does not fit, preferably after the
/// line's last blank; blanks before the next line are skipped. Nothing for an
/// empty text or a width below the image of 'W'.
template <class Font> void wrap(Font& font, const char* text, U32 width, Vector<U32>& starts, Vector<U32>& lengths)
{
   starts.clear();
   lengths.clear();
   if (!text || !text[0] || width < font.imageWidth('W'))
      return;
   U32 length = 0;
   while (text[length])
      length++;
   U32 start = 0;
   while (start < length)
   {
      U32 lineWidth = 0;
      U32 lastBlank = length;
      U32 i = start;
      for (; i < length && text[i] != '\n'; i++)
      {
         const U32 c = U8(text[i]);
         const U32 advance = font.has(c) ? U32(font.advance(c)) : 0;
         if (lineWidth + advance > width)
            break;
         lineWidth += advance;
         if (c == ' ' || c == '\t')
            lastBlank = i;
      }
      U32 end = i;
      U32 next = i;
      if (i < length && text[i] == '\n')
         next = i + 1;
      else if (i < length)
      {
         // A blank that does not fit ends the line where it stands.
         if (text[i] == ' ' || text[i] == '\t')
            end = next = i;
         else if (lastBlank < length)
            end = next = lastBlank + 1;
         else if (end == start)
            end = next = start + 1; // one character wider than the line still goes on it
      }
      starts.push_back(start);
      lengths.push_back(end - start);
      while (next < length && (text[next] == ' ' || text[next] == '\t'))
         next++;
      start = next;
   }
}
} // namespace textMeasure
