#pragma once
// The glyph record as both font files store it: sheet index, offsets, size,
// origin and advance, in that order, each at its field's own width.
#include "core/stream.h"

template <class Glyph> void writeGlyphRecord(Stream& stream, const Glyph& glyph)
{
   stream.write(glyph.sheetIndex);
   stream.write(glyph.xOffset);
   stream.write(glyph.yOffset);
   stream.write(glyph.width);
   stream.write(glyph.height);
   stream.write(glyph.xOrigin);
   stream.write(glyph.yOrigin);
   stream.write(glyph.xIncrement);
}

template <class Glyph> bool readGlyphRecord(Stream& stream, Glyph& glyph)
{
   return stream.read(&glyph.sheetIndex) && stream.read(&glyph.xOffset) && stream.read(&glyph.yOffset) &&
          stream.read(&glyph.width) && stream.read(&glyph.height) && stream.read(&glyph.xOrigin) &&
          stream.read(&glyph.yOrigin) && stream.read(&glyph.xIncrement);
}
