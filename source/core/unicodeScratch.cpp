/*
 * Takes the block in the constructor and returns it by the same route; frame-backed objects must
 * therefore be destroyed in reverse order of creation.
 */
#include "core/unicodeScratch.h"

#include "platform/frameAllocator.h"
#include "platform/platform.h"

UnicodeScratch::UnicodeScratch(std::size_t bytes)
{
   U32 size = FrameAllocator::getSize();
   // Rounds the mark up: with an Alignment of 4, 13 becomes 16.
   U64 start =
       (U64(FrameAllocator::getWaterMark()) + FrameAllocator::Alignment - 1) & ~U64(FrameAllocator::Alignment - 1);
   if (size && start + bytes <= size)
   {
      mWaterMark = FrameAllocator::getWaterMark();
      mMemory = FrameAllocator::alloc(U32(bytes));
      mFromFrame = true;
   }
   else
      mMemory = platformMalloc(bytes, __FILE__, __LINE__);
}

UnicodeScratch::~UnicodeScratch()
{
   if (mFromFrame)
      FrameAllocator::setWaterMark(mWaterMark);
   else
      platformFree(mMemory);
}
