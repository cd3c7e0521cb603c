#include "core/blockAllocator.h"

#include "platform/platform.h"

struct BlockAllocator::Block
{
   Block* next;
   U32 used;
   U32 size;
   // The data area follows the header; the header keeps it 8-byte aligned.
   U8* data() { return reinterpret_cast<U8*>(this + 1); }
};

namespace
{
constexpr U32 kAlign = 8;
inline U32 alignUp(U32 n) { return (n + (kAlign - 1)) & ~(kAlign - 1); }
} // namespace

BlockAllocator::BlockAllocator(U32 blockSize) : mBlockSize(blockSize) { mCurrent = newBlock(mBlockSize); }

BlockAllocator::~BlockAllocator() { freeBlocks(); }

BlockAllocator::Block* BlockAllocator::newBlock(U32 dataSize)
{
   static_assert(sizeof(Block) % kAlign == 0, "block header must keep the data aligned");
   Block* block = static_cast<Block*>(platformMalloc(sizeof(Block) + std::size_t(dataSize), __FILE__, __LINE__));
   block->next = nullptr;
   block->used = 0;
   block->size = dataSize;
   return block;
}

void* BlockAllocator::alloc(U32 size)
{
   if (size > mBlockSize)
   {
      // Dedicated block, linked behind the current one so that the current
      // block keeps serving small requests.
      Block* big = newBlock(size);
      big->used = size;
      if (mCurrent)
      {
         big->next = mCurrent->next;
         mCurrent->next = big;
      }
      else
         mCurrent = big;
      return big->data();
   }

   if (!mCurrent || U64(mCurrent->used) + size > mCurrent->size)
   {
      Block* block = newBlock(mBlockSize);
      block->next = mCurrent;
      mCurrent = block;
   }
   void* result = mCurrent->data() + mCurrent->used;
   // Rounding may take used past the block size; the next request then
   // simply starts a new block.
   mCurrent->used += alignUp(size);
   return result;
}

void BlockAllocator::freeBlocks()
{
   while (mCurrent)
   {
      Block* next = mCurrent->next;
      platformFree(mCurrent);
      mCurrent = next;
   }
}
