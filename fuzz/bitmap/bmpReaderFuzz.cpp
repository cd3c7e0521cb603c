/*
 * Feeds fuzz inputs to the BMP decoder.
 */
#include "bitmapFuzzTarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   initBitmapFuzzing();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // bmpPixels lets oversized images be skipped, except those above GBitmap::MaxPixels.
   fuzzBitmapReader(data, size, &GBitmap::decodeBmp, fuzzLimits::bmpPixels);
   return 0;
}
