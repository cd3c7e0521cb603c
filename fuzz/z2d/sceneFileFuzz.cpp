// Scene files come from game folders and downloads: any bytes must load as a
// scene or fail cleanly, leaving the scene empty and no object behind. A
// scene that loads is saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

namespace
{
z2dSceneGraph* gScene = nullptr;
// Where a loaded scene is saved. It is made once: a fresh megabyte per input
// (zeroed, mapped and unmapped by the sanitizer's allocator) cost more than
// loading the scene.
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
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   gScene = new z2dSceneGraph;
   gScene->addToSim();
   Sim::getRootGroup()->addObject(gScene);
   gSaved.resize(1 << 20);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   gScene->setLoading(true);
   const bool loaded = gScene->loadStream(stream);
   gScene->setLoading(false);
   if (loaded)
   {
      MemStream out(U32(gSaved.size()), gSaved.data(), false, true);
      if (gScene->saveStream(out, gScene->newSerialiseKey(), 1))
      {
         MemStream again(out.getPosition(), gSaved.data(), true, false);
         gScene->setLoading(true);
         const bool reloaded = gScene->loadStream(again);
         gScene->setLoading(false);
         // What the engine wrote it must read.
         if (!reloaded)
            __builtin_trap();
      }
   }
   gScene->clearScene(true);
   gScene->processSafeDeletes(true);
   if (gScene->getSceneObjectCount() != 0)
      __builtin_trap();
   // A paused file must not leave the scene paused for the next input.
   gScene->setScenePause(false);
   return 0;
}
