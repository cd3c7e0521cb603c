/*
 * Checks nextPowerOfTwo and floorLog2 at zero, on and beside powers of two, and at the top of the
 * 32-bit range.
 */
#include <gtest/gtest.h>

#include "core/powerOfTwo.h"

namespace
{
TEST(PowerOfTwo, NextPowerOfTwo)
{
   // Powers of two map to themselves, and 0 gives the top bit rather than 1.
   const U32 cases[][2] = {{0, 0x80000000u},
                           {1, 1},
                           {2, 2},
                           {3, 4},
                           {5, 8},
                           {8, 8},
                           {9, 16},
                           {1023, 1024},
                           {0x40000001u, 0x80000000u},
                           {0x80000000u, 0x80000000u}};
   for (const auto& c : cases)
      EXPECT_EQ(nextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(PowerOfTwo, FloorLog2)
{
   // S64 holds both the full U32 range and the -1 expected for 0.
   const S64 cases[][2] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {8, 3}, {9, 3}, {0xFFFFFFFFu, 31}, {0x80000000u, 31}};
   for (const auto& c : cases)
      EXPECT_EQ(floorLog2(U32(c[0])), c[1]) << c[0];
}
} // namespace
