// The Ogg Vorbis reader of whole-file sounds on any bytes: whatever it
// decodes is whole sample frames, and it leaks nothing (no suppression).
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
   if (readOggSamples(stream, samples) && samples.data.size() % alFormatFrameBytes(samples.format) != 0)
      __builtin_trap();
   return 0;
}
