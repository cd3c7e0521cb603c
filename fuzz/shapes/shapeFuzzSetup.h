#pragma once
// Start-up shared by the shape fuzz targets: the string table, the frame
// allocator, the console with its output sent nowhere (it would slow the run)
// and the resource manager.
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"

inline void shapeFuzzSetup()
{
   StringTable::create();
   FrameAllocator::init(3 << 20);
   Con::init();
   if (!std::getenv("PLX_FUZZ_VERBOSE"))
      std::freopen("/dev/null", "w", stdout);
   ResManager::create();
}
