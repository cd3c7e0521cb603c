// The markup tag reader.
#include "gui/text/mlMarkup.h"

namespace mlMarkup
{
namespace
{
/// Numbers beyond this are held at it: no layout needs more, and sums of
/// positions and offsets then stay far from overflow.
constexpr S32 NumberLimit = 1 << 20;

// One row of the table parse() walks. The word is the lower-case text that follows '<', with its
// ':' or '>' included, so a longer word such as "clipper:" does not match "clip:".
struct Keyword
{
   const char* word;
   TagKind kind;
};

// Longer keywords that share a start with a shorter one come first.
const Keyword Keywords[] = {
    {"br>", TagBreak},
    {"font:", TagFont},
    {"tag:", TagLineTag},
    {"color:", TagColor},
    {"shadowcolor:", TagShadowColor},
    {"linkcolorhl:", TagLinkColorHL},
    {"linkcolor:", TagLinkColor},
    {"shadow:", TagShadow},
    {"bitmapk:", TagBitmapBreak},
    {"bitmap:", TagBitmap},
    {"spush>", TagStylePush},
    {"spop>", TagStylePop},
    {"sbreak>", TagStyleBreak},
    {"just:left>", TagJustLeft},
    {"just:right>", TagJustRight},
    {"just:center>", TagJustCenter},
    {"a:", TagLink},
    {"/a>", TagLinkEnd},
    {"lmargin%:", TagLMarginPct},
    {"lmargin:", TagLMargin},
    {"rmargin%:", TagRMarginPct},
    {"rmargin:", TagRMargin},
    {"clip:", TagClip},
    {"/clip>", TagClipEnd},
    {"div:", TagDiv},
    {"tab:", TagTabStops},
};

UTF16 lower(UTF16 c) { return (c >= 'A' && c <= 'Z') ? UTF16(c + ('a' - 'A')) : c; }

/// Length of the keyword when the text at pos starts with it (any case), else 0.
U32 matchKeyword(const UTF16* text, U32 length, U32 pos, const char* word)
{
   U32 n = 0;
   // The bounds test runs before the text is read. Only the text is lowered, so the table's words
   // must be lower case themselves.
   for (; word[n]; n++)
      if (pos + n >= length || lower(text[pos + n]) != UTF16(word[n]))
         return 0;
   return n;
}

// A newline ends a parameter, but no reader accepts it as the closing character, so a tag cannot
// run over a line end.
bool isParamEnd(UTF16 c) { return c == ':' || c == '>' || c == '\n'; }

/// A parameter from pos up to the next ':', '>', newline or the end; false when empty.
bool readParam(const UTF16* text, U32 length, U32& pos, Span& span)
{
   span.start = pos;
   while (pos < length && !isParamEnd(text[pos]))
      pos++;
   span.len = pos - span.start;
   return span.len > 0;
}

/// A decimal integer filling the whole span, with an optional leading minus.
bool spanNumber(const UTF16* text, const Span& span, S32& value)
{
   U32 i = 0;
   bool negative = false;
   if (span.len && text[span.start] == '-')
   {
      negative = true;
      i = 1;
   }
   // Refuses both an empty span and a lone "-", where i has already reached the length.
   if (i >= span.len)
      return false;
   S64 v = 0;
   for (; i < span.len; i++)
   {
      const UTF16 c = text[span.start + i];
      if (c < '0' || c > '9')
         return false;
      v = v * 10 + (c - '0');
      // Held after each digit, so v stays below 11 * NumberLimit however many digits follow:
      // "2000000" gives 1048576, and "-2000000" gives -1048576.
      if (v > NumberLimit)
         v = NumberLimit;
   }
   value = S32(negative ? -v : v);
   return true;
}

// Leaves pos on the character that ended the number; callers then check it with expect().
bool readNumber(const UTF16* text, U32 length, U32& pos, S32& value)
{
   Span span;
   return readParam(text, length, pos, span) && spanNumber(text, span, value);
}

// Steps over c only when it is there; on failure pos stays put.
bool expect(const UTF16* text, U32 length, U32& pos, UTF16 c)
{
   if (pos >= length || text[pos] != c)
      return false;
   pos++;
   return true;
}

S32 hexValue(UTF16 c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   c = lower(c);
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   return -1;
}

/// Six or eight hex digits closed by '>'.
bool readColor(const UTF16* text, U32 length, U32& pos, Tag& tag)
{
   U32 digits = 0;
   // Counting stops at nine, which is enough to tell that a run is too long: nine digits fail the
   // test below.
   while (pos + digits < length && hexValue(text[pos + digits]) >= 0 && digits < 9)
      digits++;
   if ((digits != 6 && digits != 8) || pos + digits >= length || text[pos + digits] != '>')
      return false;
   // Opaque unless eight digits overwrite it: "FF8000" gives 255, 128, 0, 255, while "FF800040"
   // ends with alpha 64.
   tag.color[3] = 255;
   for (U32 i = 0; i < digits / 2; i++)
      tag.color[i] = U8(hexValue(text[pos + 2 * i]) * 16 + hexValue(text[pos + 2 * i + 1]));
   tag.colorHasAlpha = digits == 8;
   pos += digits + 1;
   return true;
}

/// Reads the parameters of a keyword that has them; false when malformed.
bool readParams(const UTF16* text, U32 length, U32& pos, Tag& tag)
{
   switch (tag.kind)
   {
   case TagFont:
      // The && chain fixes the reading order, as each step moves pos for the next. A size outside
      // 1 to 64 refuses the whole tag, so "font:Arial:65>" is shown as text.
      return readParam(text, length, pos, tag.text) && expect(text, length, pos, ':') &&
             readNumber(text, length, pos, tag.numbers[0]) && expect(text, length, pos, '>') && tag.numbers[0] >= 1 &&
             tag.numbers[0] <= 64;
   case TagColor:
   case TagShadowColor:
   case TagLinkColor:
   case TagLinkColorHL:
      return readColor(text, length, pos, tag);
   case TagShadow:
      // Offsets may be negative: "shadow:-1:2>" gives -1 and 2.
      return readNumber(text, length, pos, tag.numbers[0]) && expect(text, length, pos, ':') &&
             readNumber(text, length, pos, tag.numbers[1]) && expect(text, length, pos, '>');
   case TagBitmap:
   case TagBitmapBreak:
      return readParam(text, length, pos, tag.text) && expect(text, length, pos, '>');
   case TagLink:
   {
      // A URL holds ':' of its own: it runs to the '>'.
      tag.text.start = pos;
      while (pos < length && text[pos] != '>' && text[pos] != '\n')
         pos++;
      tag.text.len = pos - tag.text.start;
      return tag.text.len > 0 && expect(text, length, pos, '>');
   }
   case TagLineTag:
   case TagLMargin:
   case TagLMarginPct:
   case TagRMargin:
   case TagRMarginPct:
   case TagClip:
   case TagDiv:
      return readNumber(text, length, pos, tag.numbers[0]) && expect(text, length, pos, '>');
   case TagTabStops:
   {
      tag.text.start = pos;
      // Checks every stop but keeps only the range of the list, since a Tag has no room for the
      // values; readTabStops() converts them later. For "tab:10,20>" the text span covers "10,20".
      // An empty stop, as in "10,,20" or "10,", refuses the tag.
      for (;;)
      {
         Span stop;
         stop.start = pos;
         while (pos < length && text[pos] != ',' && !isParamEnd(text[pos]))
            pos++;
         stop.len = pos - stop.start;
         S32 value;
         if (!spanNumber(text, stop, value))
            return false;
         if (pos < length && text[pos] == ',')
         {
            pos++;
            continue;
         }
         tag.text.len = pos - tag.text.start;
         return expect(text, length, pos, '>');
      }
   }
   default:
      return true; // the keyword ends with its '>'
   }
}
} // namespace

Tag parse(const UTF16* text, U32 length, U32 pos)
{
   Tag tag;
   if (pos >= length || text[pos] != '<')
      return tag;
   const U32 start = pos + 1;
   for (const Keyword& keyword : Keywords)
   {
      const U32 n = matchKeyword(text, length, start, keyword.word);
      if (!n)
         continue;
      Tag found;
      found.kind = keyword.kind;
      U32 at = start + n;
      // Returns the untouched tag, still TagNone, so half-read parameters in found never reach the
      // caller. The first keyword that matches decides: no later one is tried.
      if (!readParams(text, length, at, found))
         return tag;
      found.end = at;
      return found;
   }
   return tag;
}

// Expects a span that parse() accepted, so the result of spanNumber() is not checked; a stop it
// refused would be stored as 0. With maxStops 2, "10,20,30" stores 10 and 20 and returns 2.
U32 readTabStops(const UTF16* text, const Span& list, S32* stops, U32 maxStops)
{
   U32 count = 0;
   U32 pos = list.start;
   const U32 end = list.start + list.len;
   while (pos < end && count < maxStops)
   {
      Span stop;
      stop.start = pos;
      while (pos < end && text[pos] != ',')
         pos++;
      stop.len = pos - stop.start;
      S32 value = 0;
      spanNumber(text, stop, value);
      stops[count++] = value;
      pos++; // the comma
   }
   return count;
}

U32 countTabStops(const UTF16* text, const Span& list)
{
   // A list accepted by parse() has at least one stop, and each comma adds another: "10,20,30"
   // gives 3.
   U32 count = 1;
   for (U32 i = 0; i < list.len; i++)
      if (text[list.start + i] == ',')
         count++;
   return count;
}
} // namespace mlMarkup
