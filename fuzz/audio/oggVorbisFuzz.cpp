// The Ogg Vorbis reader of whole-file sounds on any bytes.
// libvorbisfile 1.3.7 leaks what it has read when ov_open_callbacks fails on
// some damaged files; that is the library's, so run with
//   LSAN_OPTIONS=suppressions=fuzz/audio/lsan.supp:fast_unwind_on_malloc=0
// (the full stacks let the suppression see the library's frames).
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
