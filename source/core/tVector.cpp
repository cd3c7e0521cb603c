/*
 * Allocates, grows and frees the raw block behind a Vector, updating the caller's capacity, count
 * and pointer together; a count of 0 releases the block.
 */
#include "core/tVector.h"

namespace
{
constexpr U32 kVectorBlockSize = 16;
}

bool resizeVectorStorage(U32& capacity, U32& count, void*& storage, U32 newCount, U32 elementSize)
{
   if (newCount == 0)
   {
      platformFree(storage);
      storage = nullptr;
      count = 0;
      capacity = 0;
      return true;
   }

   // Storage only grows; a smaller count keeps the block it has.
   if (newCount > capacity || !storage)
   {
      // Rounds up to whole blocks of 16: a newCount of 17 gives (17 + 15) / 16 = 2 blocks, so 32
      // elements.
      U64 blocks = (U64(newCount) + kVectorBlockSize - 1) / kVectorBlockSize;
      U64 newCapacity = blocks * kVectorBlockSize;
      std::size_t bytes = std::size_t(newCapacity) * elementSize;
      storage = storage ? platformRealloc(storage, bytes) : platformMalloc(bytes, __FILE__, __LINE__);
      capacity = newCapacity > U32_MAX ? U32_MAX : U32(newCapacity);
   }
   count = newCount;
   return true;
}
