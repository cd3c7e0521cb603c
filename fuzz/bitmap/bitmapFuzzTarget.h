#pragma once
// One fuzz input handed to one bitmap reader through a memory stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "declaredSize.h"
#include "dgl/gBitmap.h"
#include "platform/frameAllocator.h"

inline void initBitmapFuzzing()
{
   if (!_StringTable)
      StringTable::create();
   Con::init();
   // Readers report bad files on the console, whose in-memory log nothing
   // reads or empties here: each input's messages would stay for the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   // The PNG code takes its memory from the frame allocator, as in the program.
   if (FrameAllocator::getSize() == 0)
      FrameAllocator::init(3 * 1024 * 1024);
}

/// Reads a sample of the pixels that reaches every edge of the image and
/// every pixel of a small one: the first and last row and column, the
/// diagonal, and the last byte of the buffer.
inline void touchPixels(const GBitmap& bitmap)
{
   ColorI color;
   const U32 w = bitmap.width, h = bitmap.height;
   for (U32 x = 0; x < w; ++x)
   {
      bitmap.readPixel(x, 0, color);
      bitmap.readPixel(x, h - 1, color);
   }
   for (U32 y = 0; y < h; ++y)
   {
      bitmap.readPixel(0, y, color);
      bitmap.readPixel(w - 1, y, color);
      bitmap.readPixel(U32(U64(y) * w / h), y, color);
   }
   volatile U8 last = bitmap.pBits[bitmap.byteSize - 1];
   (void)last;
}

/// Runs the reader on the input; `declared` (if given) reads the size the
/// headers declare, and images the readers would accept but that are larger
/// than the harness cap are skipped (see declaredSize.h).
inline void fuzzBitmapReader(const uint8_t* data, size_t size, bool (GBitmap::*reader)(Stream&),
                             uint64_t (*declared)(const uint8_t*, size_t) = nullptr)
{
   if (declared)
   {
      const uint64_t pixels = declared(data, size);
      if (pixels > fuzzLimits::MaxDecodedPixels && pixels <= GBitmap::MaxPixels)
         return;
   }
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   GBitmap bitmap;
   const U32 mark = FrameAllocator::getWaterMark();
   if ((bitmap.*reader)(stream) && bitmap.pBits)
      touchPixels(bitmap);
   if (FrameAllocator::getWaterMark() != mark)
      __builtin_trap();
}
