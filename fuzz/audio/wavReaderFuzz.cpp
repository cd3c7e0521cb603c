// The WAV reader of whole-file sounds on any bytes: it must never read past
// the input nor trust a chunk size it cannot hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/audioFileReaders.h"
#include "core/memStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   PcmSamples samples;
   if (readWavSamples(stream, samples))
   {
      // What it read is whole sample frames of a known format, no more than the input.
      const U32 frame = alFormatFrameBytes(samples.format);
      if (frame == 0 || samples.data.empty() || samples.data.size() % frame != 0 || samples.data.size() > size)
         __builtin_trap();
   }
   return 0;
}
