#pragma once
// One fuzz input handed to one bitmap reader through a memory stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "platform/frameAllocator.h"

inline void initBitmapFuzzing()
{
   // The PNG code takes its memory from the frame allocator, as in the program.
   if (FrameAllocator::getSize() == 0)
      FrameAllocator::init(3 * 1024 * 1024);
}

inline void fuzzBitmapReader(const uint8_t* data, size_t size, bool (GBitmap::*reader)(Stream&))
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   GBitmap bitmap;
   const U32 mark = FrameAllocator::getWaterMark();
   if ((bitmap.*reader)(stream) && bitmap.pBits)
   {
      // Touch every pixel the bitmap claims to hold.
      ColorI color;
      for (U32 y = 0; y < bitmap.height; ++y)
         for (U32 x = 0; x < bitmap.width; ++x)
            bitmap.readPixel(x, y, color);
      volatile U8 last = bitmap.pBits[bitmap.byteSize - 1];
      (void)last;
   }
   if (FrameAllocator::getWaterMark() != mark)
      __builtin_trap();
}
