#pragma once
// Recognises the tags of the markup text: a '<', a keyword (any case), its
// parameters and the closing '>'. Anything that is not a well-formed tag is
// reported as no tag, so the caller shows it as text. Works on UTF-16 units;
// positions are unit indexes into the text.
#include "platform/types.h"

namespace mlMarkup
{
enum TagKind
{
   TagNone,
   TagBreak,       ///< br>
   TagFont,        ///< font:face:size>
   TagLineTag,     ///< tag:id>
   TagColor,       ///< color:RRGGBB[AA]>
   TagShadowColor, ///< shadowcolor:...>
   TagLinkColor,   ///< linkcolor:...>
   TagLinkColorHL, ///< linkcolorhl:...>
   TagShadow,      ///< shadow:x:y>
   TagBitmap,      ///< bitmap:name>
   TagBitmapBreak, ///< bitmapk:name>
   TagStylePush,   ///< spush>
   TagStylePop,    ///< spop>
   TagStyleBreak,  ///< sbreak>
   TagJustLeft,
   TagJustRight,
   TagJustCenter,
   TagLink,       ///< a:url>
   TagLinkEnd,    ///< /a>
   TagLMargin,    ///< lmargin:n>
   TagLMarginPct, ///< lmargin%:p>
   TagRMargin,    ///< rmargin:n>
   TagRMarginPct, ///< rmargin%:p>
   TagClip,       ///< clip:n>
   TagClipEnd,    ///< /clip>
   TagDiv,        ///< div:n>
   TagTabStops,   ///< tab:n,n,...>
};

/// A parameter: a range of the text.
struct Span
{
   U32 start = 0;
   U32 len = 0;
};

struct Tag
{
   TagKind kind = TagNone;
   U32 end = 0;      ///< index just after the closing '>'
   Span text;        ///< face, URL, bitmap name or the list of tab stops
   S32 numbers[2]{}; ///< size, id, margins, offsets, clip, div
   U8 color[4]{};    ///< colour tags: red, green, blue, alpha
   bool colorHasAlpha = false;
};

/// Reads the tag whose '<' is at pos; TagNone when it is not well formed.
Tag parse(const UTF16* text, U32 length, U32 pos);

/// Reads the comma-separated tab stops of a tab tag (at most maxStops); their count.
U32 readTabStops(const UTF16* text, const Span& list, S32* stops, U32 maxStops);
/// The number of stops a tab tag lists.
U32 countTabStops(const UTF16* text, const Span& list);
} // namespace mlMarkup
