// Chunk files are loaded from game folders: any bytes must load as a chunk
// tree or fail cleanly, leaving no objects behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "core/chunkFile.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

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
   initChunkMappings();
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> copy(data, data + size);
   MemStream stream(U32(copy.size()), copy.empty() ? nullptr : copy.data(), true, false);
   S32 before = Sim::getObjectCount();
   ChunkFile file;
   if (file.load(stream))
      file.getRoot()->deleteFromSim();
   if (Sim::getObjectCount() != before)
      __builtin_trap();
   return 0;
}
