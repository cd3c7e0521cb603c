#pragma once
// A bump allocator over a chain of equal blocks. Many small allocations that
// live as long as their owner come from here and are freed all at once.
#include "platform/types.h"

class BlockAllocator
{
 public:
   explicit BlockAllocator(U32 blockSize);
   ~BlockAllocator();

   BlockAllocator(const BlockAllocator&) = delete;
   BlockAllocator& operator=(const BlockAllocator&) = delete;

   /// Returns size bytes, 8-byte aligned. A request larger than the block size
   /// gets a block of its own.
   void* alloc(U32 size);
   /// Frees every block; the next allocation makes a new one.
   void freeBlocks();

   U32 getBlockSize() const { return mBlockSize; }

 private:
   struct Block;
   Block* newBlock(U32 dataSize);

   Block* mCurrent = nullptr;
   U32 mBlockSize;
};
