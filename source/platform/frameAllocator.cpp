// The frame allocator and its scope object.
#include "platform/frameAllocator.h"

#include "platform/platform.h"
#include "platform/platformAssert.h"

// The bytes below smWaterMark are in use; the mark never exceeds smSize.
U8* FrameAllocator::smBuffer = nullptr;
U32 FrameAllocator::smWaterMark = 0;
U32 FrameAllocator::smSize = 0;

void FrameAllocator::init(U32 size)
{
   AssertFatal(smBuffer == nullptr, "FrameAllocator::init - already initialized.");
   if (smBuffer)
      return;
   smBuffer = static_cast<U8*>(platformMalloc(size));
   // A failed allocation leaves size 0.
   smSize = smBuffer ? size : 0;
   smWaterMark = 0;
}

void FrameAllocator::destroy()
{
   platformFree(smBuffer);
   smBuffer = nullptr;
   smWaterMark = 0;
   smSize = 0;
}

void* FrameAllocator::alloc(U32 bytes)
{
   // Rounds the mark up to a multiple of Alignment, which must be a power of two: with 8, a mark
   // of 13 starts at 16. The 64-bit sum cannot wrap, so a huge request fails the size check.
   U64 start = (U64(smWaterMark) + Alignment - 1) & ~U64(Alignment - 1);
   if (!smBuffer || start + bytes > smSize)
   {
      AssertFatal(false, formatToScratch("FrameAllocator::alloc - cannot allocate %u bytes: %u of %u bytes in use.",
                                         bytes, smWaterMark, smSize));
      return nullptr;
   }
   smWaterMark = U32(start + bytes);
   return smBuffer + start;
}

void FrameAllocator::setWaterMark(U32 mark)
{
   AssertFatal(mark <= smSize, "FrameAllocator::setWaterMark - mark past the buffer.");
   smWaterMark = mark <= smSize ? mark : smSize;
}

FrameScratch::FrameScratch(U32 bytes) : mWaterMark(FrameAllocator::getWaterMark())
{
   mMemory = FrameAllocator::alloc(bytes);
}

// Saves the mark before allocating, so the destructor also gives back the alignment padding.
FrameScratch::FrameScratch(U32 count, U32 elementSize) : mWaterMark(FrameAllocator::getWaterMark())
{
   // In 32 bits, 65536 elements of 65536 bytes would wrap to 0.
   U64 total = U64(count) * elementSize;
   if (total > U32_MAX)
   {
      AssertFatal(false,
                  formatToScratch("FrameScratch - cannot allocate %u elements of %u bytes.", count, elementSize));
      mMemory = nullptr;
      return;
   }
   mMemory = FrameAllocator::alloc(U32(total));
}

// Releases everything allocated since construction, by others too, so scopes must end in reverse
// order.
FrameScratch::~FrameScratch() { FrameAllocator::setWaterMark(mWaterMark); }
