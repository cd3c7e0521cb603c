#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/bitRender.h"

namespace
{
constexpr S32 Dim = 64;

struct Mask
{
   std::vector<U32> words = std::vector<U32>(Dim * Dim / 32, 0);
   bool at(S32 x, S32 y) const { return (words[y * (Dim / 32) + x / 32] >> (x % 32)) & 1; }
   U32* data() { return words.data(); }
   /// The set pixels of a row as "first..last", or "" when none (and "gap" when not contiguous).
   std::string row(S32 y) const
   {
      S32 first = -1, last = -1;
      for (S32 x = 0; x < Dim; x++)
         if (at(x, y))
         {
            if (first < 0)
               first = x;
            else if (last != x - 1)
               return "gap";
            last = x;
         }
      return first < 0 ? "" : std::to_string(first) + ".." + std::to_string(last);
   }
};

struct Primitive
{
   S16 start;
   S16 count;
   S32 padding; // the rest of a record is not read
};

TEST(MaskRasterizerTest, TriangleRowsFollowTheEdges)
{
   Mask mask;
   MaskRasterizer::fillTriangle(Point2I(0, 0), Point2I(10, 10), Point2I(0, 10), Dim, mask.data());
   for (S32 y = 0; y <= 10; y++)
      EXPECT_EQ(mask.row(y), "0.." + std::to_string(y)) << y;
   EXPECT_EQ(mask.row(11), "");

   // The same points in the other winding face away.
   Mask away;
   MaskRasterizer::fillTriangle(Point2I(0, 0), Point2I(0, 10), Point2I(10, 10), Dim, away.data());
   for (U32 word : away.words)
      EXPECT_EQ(word, 0u);

   // All three on one row: that row from the smallest to the largest x.
   Mask flat;
   MaskRasterizer::fillTriangle(Point2I(9, 3), Point2I(40, 3), Point2I(20, 3), Dim, flat.data());
   EXPECT_EQ(flat.row(3), "9..40");
}

TEST(MaskRasterizerTest, SpansAcrossWords)
{
   struct Case
   {
      S32 xs, xe;
      U32 word0, word1;
   };
   const Case cases[] = {{30, 33, 0xC0000000u, 0x3u}, {0, 31, 0xFFFFFFFFu, 0}, {31, 31, 0x80000000u, 0},
                         {32, 63, 0, 0xFFFFFFFFu},    {5, 5, 0x20u, 0},        {0, 63, 0xFFFFFFFFu, 0xFFFFFFFFu}};
   for (const Case& c : cases)
   {
      Mask mask;
      MaskRasterizer::fillSpan(2, c.xs, c.xe, Dim, mask.data());
      EXPECT_EQ(mask.words[4], c.word0) << c.xs << ".." << c.xe;
      EXPECT_EQ(mask.words[5], c.word1) << c.xs << ".." << c.xe;
   }
}

// The rows a triangle must cover, from the edge formula without increments.
Mask reference(Point2I t, Point2I s1, Point2I s2)
{
   Mask mask;
   auto edgeX = [](Point2I a, Point2I b, S32 y) { return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); };
   S32 bottom = std::max(s1.y, s2.y);
   for (S32 y = t.y; y <= bottom; y++)
   {
      S32 xs = (y >= s2.y && s1.y > s2.y) ? edgeX(s2, s1, y) : edgeX(t, s2, y);
      S32 xe;
      if (t.y == s1.y || (y >= s1.y && s2.y > s1.y))
         xe = edgeX(s1, s2, y);
      else
         xe = edgeX(t, s1, y);
      if (xs <= xe)
         MaskRasterizer::fillSpan(y, xs, xe, Dim, mask.data());
   }
   return mask;
}

TEST(MaskRasterizerTest, IncrementalEdgesMatchTheFormula)
{
   std::mt19937 random(7);
   std::uniform_int_distribution<S32> coordinate(0, Dim - 1);
   S32 compared = 0;
   while (compared < 300)
   {
      // A top vertex with strictly lower others, in the winding that is drawn.
      Point2I t(coordinate(random), coordinate(random) / 2);
      Point2I s1(coordinate(random), t.y + 1 + coordinate(random) / 2);
      Point2I s2(coordinate(random), t.y + 1 + coordinate(random) / 2);
      if (s1.y >= Dim || s2.y >= Dim)
         continue;
      if (S64(t.x - s1.x) * (s2.y - s1.y) > S64(t.y - s1.y) * (s2.x - s1.x))
         continue;
      Mask mask;
      MaskRasterizer::fillTriangle(t, s1, s2, Dim, mask.data());
      ASSERT_EQ(mask.words, reference(t, s1, s2).words)
          << t.x << "," << t.y << " " << s1.x << "," << s1.y << " " << s2.x << "," << s2.y;
      compared++;
   }
}

TEST(MaskRasterizerTest, StripsAndListsSkipOnlyTheirBadTriangles)
{
   const Point2I points[] = {Point2I(0, 0), Point2I(10, 10), Point2I(0, 10), Point2I(10, 20)};
   // Strip 0,1,1,2: both of its triangles repeat an index and are skipped.
   const U16 degenerate[] = {0, 1, 1, 2};
   Primitive strip = {0, 4, 0};
   Mask skipped;
   MaskRasterizer::fillStrips(&strip, 1, sizeof(Primitive), degenerate, points, Dim, skipped.data());
   for (U32 word : skipped.words)
      EXPECT_EQ(word, 0u);

   // Strip 0,1,2,3: (0,1,2), then (2,1,3), which keeps the strip's winding and is drawn too.
   const U16 indices[] = {0, 1, 2, 3};
   Mask drawn;
   strip = {0, 4, 0};
   MaskRasterizer::fillStrips(&strip, 1, sizeof(Primitive), indices, points, Dim, drawn.data());
   Mask expected;
   MaskRasterizer::fillTriangle(points[0], points[1], points[2], Dim, expected.data());
   MaskRasterizer::fillTriangle(points[2], points[1], points[3], Dim, expected.data());
   EXPECT_EQ(drawn.words, expected.words);
   EXPECT_TRUE(drawn.at(3, 8));
   EXPECT_TRUE(drawn.at(8, 15));

   // A list whose first triangle faces away still draws the next one.
   const U16 list[] = {0, 2, 1, 0, 1, 2, 3};
   Primitive listRecord = {0, 7, 0};
   Mask listed;
   MaskRasterizer::fillTriangles(&listRecord, 1, sizeof(Primitive), list, points, Dim, listed.data());
   Mask onlySecond;
   MaskRasterizer::fillTriangle(points[0], points[1], points[2], Dim, onlySecond.data());
   EXPECT_EQ(listed.words, onlySecond.words);
}
} // namespace
