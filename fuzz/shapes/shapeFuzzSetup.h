#pragma once
// Start-up shared by the shape fuzz targets: string table, frame allocator,
// console (its output sent nowhere, it would slow the run) and the resource
// manager the shape reader looks IFL files up in.
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"

inline void shapeFuzzSetup()
{
   static bool done = false;
   if (done)
      return;
   done = true;
   StringTable::create();
   FrameAllocator::init(3 << 20);
   Con::init();
   // The in-memory log feeds the in-game console; nothing reads or empties it
   // here, so every refused shape's error would stay for the rest of the run.
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   ResManager::create();
}
