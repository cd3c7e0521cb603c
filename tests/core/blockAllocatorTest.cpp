/*
 * Checks through the returned pointers that the block allocator aligns pieces to 8 bytes, hands
 * them out in order within a block, and works again after its blocks are freed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/blockAllocator.h"

namespace
{
struct Piece
{
   U8* data;
   U32 size;
   U8 fill;
};

TEST(BlockAllocator, AlignedPiecesNeverOverlap)
{
   BlockAllocator allocator(100);
   std::vector<Piece> pieces;
   const U32 sizes[] = {1, 3, 8, 13, 0, 100, 250, 99, 7, 64, 101, 2, 5000, 1};
   U8 fill = 1;
   for (int round = 0; round < 20; round++)
      for (U32 size : sizes)
      {
         U8* p = static_cast<U8*>(allocator.alloc(size));
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u) << size;
         std::memset(p, fill, size);
         pieces.push_back({p, size, fill});
         // The value cycles through 1 to 250, so neighbouring pieces differ and a write that
         // spills into an earlier one shows in the check after the loop.
         fill = U8(fill % 250 + 1);
      }
   for (const Piece& piece : pieces)
      for (U32 i = 0; i < piece.size; i++)
         ASSERT_EQ(piece.data[i], piece.fill);
}

TEST(BlockAllocator, PiecesFillABlockInOrder)
{
   BlockAllocator allocator(64);
   U8* a = static_cast<U8*>(allocator.alloc(5));
   U8* b = static_cast<U8*>(allocator.alloc(5));
   // Five bytes take up 8, so the pieces lie at offsets 0, 8 and 16 of the 64-byte block.
   EXPECT_EQ(b - a, 8);
   // A large request takes its own block and leaves the current one in use.
   allocator.alloc(1000);
   U8* c = static_cast<U8*>(allocator.alloc(16));
   EXPECT_EQ(c - a, 16);
}

TEST(BlockAllocator, FreeBlocksThenAllocateAgain)
{
   BlockAllocator allocator(32);
   // Each 30-byte request leaves no room for a second one in a 32-byte block, so several blocks
   // exist when they are freed.
   for (int i = 0; i < 10; i++)
      allocator.alloc(30);
   allocator.freeBlocks();
   void* p = allocator.alloc(32);
   ASSERT_NE(p, nullptr);
   std::memset(p, 0xAB, 32);
   allocator.freeBlocks();
   std::memset(allocator.alloc(100), 0xCD, 100);
   std::memset(allocator.alloc(4), 0xCD, 4);
}
} // namespace
