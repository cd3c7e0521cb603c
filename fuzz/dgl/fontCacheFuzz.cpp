// Font cache files (".uft") are read from the user's preferences folder and
// from game folders: any bytes must read as a font or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../bitmap/declaredSize.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/frameAllocator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   if (!_StringTable)
      StringTable::create();
   Con::init();
   // The in-memory log feeds the in-game console; nothing reads or empties it
   // here, so each input's messages would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   if (FrameAllocator::getSize() == 0)
      FrameAllocator::init(3 * 1024 * 1024);
   // Sheets are kept as bitmaps; with the display inactive nothing reaches GL.
   TextureManager::create();
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Sheets are PNG images; large ones only slow the run (see declaredSize.h).
   const uint64_t sheetPixels = fuzzLimits::pngPixels(data, size);
   if (sheetPixels > fuzzLimits::MaxDecodedPixels && sheetPixels <= GBitmap::MaxPixels)
      return 0;
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   GFont* font = new GFont;
   if (font->read(stream))
   {
      // Everything a reader of the font does: look glyphs up, measure, save.
      static const UTF16 text[] = {'A', 'g', ' ', '\t', 0xE9, 0x20AC, 0xFFFF, 0};
      font->measureUTF16Precise(text, 8);
      font->findBreakIndex(text, 8, 40, true);
      // Every record the table leads to, and a few units it may not map: the
      // ends of the range and of a table page, and units the text above uses.
      auto check = [&](UTF16 unit)
      {
         const GFont::GlyphInfo& glyph = font->lookupGlyph(unit);
         if (glyph.sheetIndex >= 0 && U32(glyph.sheetIndex) >= font->getSheetCount() && glyph.width && glyph.height)
            __builtin_trap();
      };
      font->getRemapTable().forEachMapped([&](UTF16 unit, S32) { check(unit); });
      static const UTF16 unmapped[] = {0, 1, 9, 32, 'A', 0xFF, 0x100, 0x20AC, 0xD800, 0xFFFE, 0xFFFF};
      for (UTF16 unit : unmapped)
         check(unit);
      std::vector<uint8_t> out(size + 4096);
      MemStream back(U32(out.size()), out.data());
      font->write(back);
   }
   delete font;
   return 0;
}
