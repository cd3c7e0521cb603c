// The video player's opening path on any bytes: Ogg pages, Theora and Vorbis
// headers, and the frames decoded and converted into its bitmaps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../bitmap/declaredSize.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "audio/theoraTexture.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platformTimer.h"

namespace
{
/// A clock that stands still, so that every frame of the input is due.
class StillClock : public PlatformClock
{
 public:
   bool queryCounterFrequency(S64&) override { return false; }
   bool readCounter(S64&) override { return false; }
   U32 tickCount() override { return 1000; }
};
StillClock gClock;
} // namespace

/// Drives the player's decoding steps without its thread.
struct TheoraTextureAccess
{
   static void decodeFrames(TheoraTexture& video, U32 count)
   {
      video.mStartTime = gClock.tickCount();
      for (U32 i = 0; i < count; i++)
      {
         F64 endTime = 0;
         if (!video.readyVideo(endTime))
            return;
         video.convertFrame(video.mBackFrame->bitmap);
      }
   }
   static bool open(TheoraTexture& video, Stream* stream)
   {
      return video.openStream(stream, "fuzz.ogv", false, nullptr);
   }
};

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   StringTable::create();
   Con::init();
   // The in-memory log feeds the in-game console; nothing reads or empties it
   // here, so each input's messages would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   ResManager::create();
   // Textures are made but never reach GL: the display is not active.
   TextureManager::create();
   PlatformClock::set(&gClock);
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // Frames past the harness cap take most of a second each to decode and
   // convert (see declaredSize.h); pictures the player refuses still go in.
   if (fuzzLimits::theoraTooLarge(data, size, TheoraTexture::MaxPictureSize))
      return 0;
   std::vector<uint8_t> copy(data, data + size);
   {
      TheoraTexture video;
      // The player owns the stream it opens and closes it through the resource manager.
      Stream* stream = new MemStream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
      if (TheoraTextureAccess::open(video, stream))
      {
         if (!video.isReady() || video.getPictureWidth() == 0)
            __builtin_trap();
         TheoraTextureAccess::decodeFrames(video, 64);
      }
   }
   return 0;
}
