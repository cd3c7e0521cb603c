// Effect and emitter files come from game folders: any bytes must load as an
// effect or fail cleanly with the effect still usable. Whatever loads is
// played for a few ticks, drawn into nothing, and written back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

namespace
{
z2dSceneGraph* gScene = nullptr;
// Where each input's effect is written back. It is made once: a fresh
// quarter-megabyte buffer per input (zeroed, mapped and unmapped by the
// sanitizer's allocator) cost more than loading and playing the effect.
std::vector<uint8_t> gSaved;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   if (!_StringTable)
      StringTable::create();
   if (FrameAllocator::getSize() == 0)
      FrameAllocator::init(3 * 1024 * 1024);
   Con::init();
   // The in-memory log feeds the in-game console; nothing reads or empties it
   // here, so each input's messages would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Sim::startUp();
   gScene = new z2dSceneGraph;
   gScene->addToSim();
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   // The first effect in a scene makes objects that live on for later ones;
   // make them here, so that each input's object count is compared fairly.
   z2dParticleEffect* first = new z2dParticleEffect;
   first->addToSim();
   gScene->addToScene(first, false);
   first->deleteFromSim();
   gSaved.resize(1 << 18);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1)
      return 0;
   // The first byte picks the block: the effect's own or one emitter's.
   const bool emitterOnly = data[0] & 1;
   std::vector<uint8_t> copy(data + 1, data + size);
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);

   const S32 before = Sim::getObjectCount();
   z2dParticleEffect* effect = new z2dParticleEffect;
   effect->setSize(z2dVector(10, 10));
   effect->addToSim();
   gScene->addToScene(effect, false);
   if (emitterOnly)
      effect->addEmitter(nullptr)->loadStream(stream);
   else
      z2dParticleEffect::getStreamTable().loadBlock(effect, stream, gScene, nullptr, false);

   // Loaded or not, the effect must play, draw nothing harmful and save.
   if (effect->playEffect(true))
      for (int i = 0; i < 4; i++)
         effect->integrateObject(0.0f, 0.05f, nullptr);
   U32 peak = 0;
   F32 peakTime = 0.0f;
   effect->findParticlePeak(0.2f, 0.1f, 500, peak, peakTime);
   MemStream outStream(U32(gSaved.size()), gSaved.data(), false, true);
   z2dParticleEffect::getStreamTable().saveBlock(effect, outStream, Z2DStream::newWriteKey(), 0);

   effect->deleteFromSim();
   if (Sim::getObjectCount() != before)
      __builtin_trap();
   return 0;
}
