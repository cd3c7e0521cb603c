#pragma once
// Starts the string table, frame allocator, console and object manager once
// for every benchmark of this executable.
#include "console/console.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"
#include "sim/simBase.h"

inline void startSimForBench()
{
   static bool started = false;
   if (started)
      return;
   started = true;
   if (!_StringTable)
      StringTable::create();
   FrameAllocator::init(3 << 20);
   Con::init();
   Sim::startUp();
}
