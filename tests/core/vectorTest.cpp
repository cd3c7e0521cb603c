/*
 * Pins down how Vector manages its storage and elements: capacity comes in blocks of sixteen, size
 * zero frees the memory, inserting and erasing shift the elements behind, and copies own separate
 * storage.
 */
#include <gtest/gtest.h>

#include "core/tVector.h"

namespace
{
struct Point
{
   S32 x, y;
};

TEST(Vector, CapacityGrowsInBlocksOfSixteenAndZeroFrees)
{
   Vector<U32> v;
   EXPECT_EQ(v.capacity(), 0u);
   EXPECT_EQ(v.address(), nullptr);
   // push_back returns the new size. The seventeenth element needs a second block, hence a
   // capacity of 32.
   for (U32 i = 0; i < 17; i++)
      EXPECT_EQ(v.push_back(i * 3), i + 1);
   EXPECT_EQ(v.size(), 17u);
   EXPECT_EQ(v.capacity(), 32u);
   for (U32 i = 0; i < 17; i++)
      EXPECT_EQ(v[i], i * 3);

   v.setSize(5);
   EXPECT_EQ(v.size(), 5u);
   EXPECT_EQ(v.capacity() % 16, 0u);
   EXPECT_EQ(v[4], 12u);

   v.setSize(0);
   EXPECT_EQ(v.size(), 0u);
   EXPECT_EQ(v.capacity(), 0u);
   EXPECT_EQ(v.address(), nullptr);

   // Reserving 40 rounds up to three blocks, 48, without changing the size; the later request for
   // 10 does not shrink it.
   v.reserve(40);
   EXPECT_EQ(v.size(), 0u);
   EXPECT_EQ(v.capacity(), 48u);
   v.push_back(1);
   v.reserve(10);
   EXPECT_EQ(v.capacity(), 48u);
   EXPECT_EQ(v.size(), 1u);
}

TEST(Vector, InsertEraseAndCopy)
{
   Vector<Point> v;
   for (S32 i = 0; i < 20; i++)
      v.push_back({i, -i});
   // insert only opens a slot: the old element 3 moves to index 4, and the caller fills the gap.
   v.insert(3);
   v[3] = {100, 100};
   EXPECT_EQ(v.size(), 21u);
   EXPECT_EQ(v[2].x, 2);
   EXPECT_EQ(v[3].x, 100);
   EXPECT_EQ(v[4].x, 3);
   EXPECT_EQ(v.last().x, 19);

   v.erase(0);
   EXPECT_EQ(v[0].x, 1);
   EXPECT_EQ(v[2].x, 100);
   EXPECT_EQ(v.size(), 20u);
   v.erase(v.size() - 1);
   EXPECT_EQ(v.last().x, 18);
   v.erase(500u); // out of range: nothing happens
   EXPECT_EQ(v.size(), 19u);
   v.erase(v.begin() + 1);
   EXPECT_EQ(v[1].x, 100);
   EXPECT_EQ(v.size(), 18u);

   Vector<Point> copy;
   copy.push_back({7, 7});
   copy = v;
   ASSERT_EQ(copy.size(), v.size());
   EXPECT_NE(copy.address(), v.address());
   for (U32 i = 0; i < v.size(); i++)
      EXPECT_EQ(copy[i].x, v[i].x);
   Vector<Point> built(copy);
   EXPECT_EQ(built.size(), copy.size());
   EXPECT_EQ(built[1].x, 100);
}

TEST(Vector, PushBackOfOwnElementWhileGrowing)
{
   Vector<U32> v;
   for (U32 i = 0; i < 16; i++)
      v.push_back(i + 1);
   // The argument refers into the block being replaced, so its value must be kept until it is
   // stored.
   v.push_back(v[0]); // storage moves during this call
   v.push_front(v[16]);
   EXPECT_EQ(v[17], 1u);
   EXPECT_EQ(v[0], 1u);
   EXPECT_EQ(v.size(), 18u);
}
} // namespace
