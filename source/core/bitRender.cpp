/*
 * Scan-converts integer triangles into a bit mask, row by row. fillStrips and fillTriangles read
 * primitive records and pass each triangle's points to fillTriangle, which drops back faces and
 * orders the corners. Two EdgeWalker objects then supply the first and last x of each row, and
 * fillSpan ORs that span into the mask words. Coordinates are not checked against dim on the way.
 */
#include "core/bitRender.h"

#include <cstring>

namespace
{
// Bits from x mod 32 up to 31.
inline U32 startMask(S32 x) { return 0xFFFFFFFFu << (x & 31); }
// Bits 0 to x mod 32; at bit 31 the whole word.
inline U32 endMask(S32 x) { return U32((U64(1) << ((x & 31) + 1)) - 1); }

/// An edge walked one row at a time: x0 + trunc((y - y0) * dx / dy) without division per row.
struct EdgeWalker
{
   S32 x = 0;
   S32 step = 0;
   S32 remainder = 0;
   S32 dy = 1;
   S32 accumulator = 0;
   S32 direction = 1;

   // The one division happens here. An edge going from x 0 to -7 over 3 rows gets step -2,
   // remainder 1 and direction -1, so x runs 0, -2, -4, -7 and lands exactly on the end point.
   void start(const Point2I& from, const Point2I& to)
   {
      x = from.x;
      S32 dx = to.x - from.x;
      dy = to.y - from.y;
      if (dy <= 0)
      {
         // An edge without height stays at from.x: with remainder 0 and dy 1, advance never moves
         // x.
         step = remainder = 0;
         dy = 1;
      }
      else
      {
         step = dx / dy;
         remainder = dx - step * dy;
         if (remainder < 0)
            remainder = -remainder;
      }
      accumulator = 0;
      direction = dx < 0 ? -1 : 1;
   }

   void advance()
   {
      x += step;
      accumulator += remainder;
      if (accumulator >= dy)
      {
         accumulator -= dy;
         x += direction;
      }
   }
};

struct PrimitiveRecord
{
   S16 start;
   S16 count;
};

const PrimitiveRecord& recordAt(const void* primitives, S32 index, S32 stride)
{
   return *reinterpret_cast<const PrimitiveRecord*>(static_cast<const U8*>(primitives) +
                                                    std::ptrdiff_t(index) * stride);
}
} // namespace

// For xs 5 and xe 40, word 0 gets bits 5 to 31 and word 1 gets bits 0 to 8. An empty range sets
// nothing.
void MaskRasterizer::fillSpan(S32 y, S32 xs, S32 xe, S32 dim, U32* mask)
{
   if (xs > xe)
      return;
   U32* row = mask + std::ptrdiff_t(y) * (dim >> 5);
   S32 first = xs >> 5;
   S32 last = xe >> 5;
   if (first == last)
   {
      row[first] |= startMask(xs) & endMask(xe);
      return;
   }
   row[first] |= startMask(xs);
   for (S32 word = first + 1; word < last; word++)
      row[word] = 0xFFFFFFFFu;
   row[last] |= endMask(xe);
}

// With y growing downwards, (0,0), (10,0), (0,10) is drawn and the reverse order is skipped.
// Collinear points pass the test and are drawn as a line.
void MaskRasterizer::fillTriangle(const Point2I& p, const Point2I& q, const Point2I& r, S32 dim, U32* mask)
{
   // Back-facing triangles are skipped.
   if (S64(p.x - q.x) * S64(r.y - q.y) > S64(p.y - q.y) * S64(r.x - q.x))
      return;

   // Rotate to (top, s1, s2), keeping the winding; a vertex on the top row is s1.
   const Point2I *top, *s1, *s2;
   if (q.y > r.y)
   {
      if (r.y <= p.y)
         top = &r, s1 = &p, s2 = &q;
      else
         top = &p, s1 = &q, s2 = &r;
   }
   else if (q.y < p.y)
      top = &q, s1 = &r, s2 = &p;
   else
      top = &p, s1 = &q, s2 = &r;

   if (top->y == s1->y && top->y == s2->y)
   {
      // On a flat triangle the edge walkers would stand still at their start points and could miss
      // the third corner, so the span is taken from all three.
      S32 low = getMin(top->x, getMin(s1->x, s2->x));
      S32 high = getMax(top->x, getMax(s1->x, s2->x));
      fillSpan(top->y, low, high, dim, mask);
      return;
   }

   EdgeWalker startSide, endSide;
   startSide.start(*top, *s2);
   if (top->y == s1->y)
      endSide.start(*s1, *s2);
   else
      endSide.start(*top, *s1);

   S32 bottom = getMax(s1->y, s2->y);
   for (S32 y = top->y; y <= bottom; y++)
   {
      // The lower side's edge takes over on the row of the upper of s1 and s2.
      if (y == s2->y && s1->y > s2->y)
         startSide.start(*s2, *s1);
      // When s1 lies on the top row, endSide already started there and must not restart.
      if (y == s1->y && s2->y > s1->y && s1->y > top->y)
         endSide.start(*s1, *s2);
      fillSpan(y, startSide.x, endSide.x, dim, mask);
      startSide.advance();
      endSide.advance();
   }
}

void MaskRasterizer::fillStrips(const void* primitives, S32 primitiveCount, S32 stride, const U16* indices,
                                const Point2I* points, S32 dim, U32* mask)
{
   for (S32 i = 0; i < primitiveCount; i++)
   {
      const PrimitiveRecord& record = recordAt(primitives, i, stride);
      if (record.start < 0 || record.count < 3)
         continue;
      const U16* strip = indices + record.start;
      U16 first = strip[0], second = strip[1];
      // Indices a b c d e give the triangles abc, cbd and cde. A triangle with a repeated index is
      // not drawn, but its slot is still replaced so that the alternation holds.
      for (S32 k = 0; k + 2 < record.count; k++)
      {
         U16 third = strip[k + 2];
         if (first != second && second != third && first != third)
            fillTriangle(points[first], points[second], points[third], dim, mask);
         // Replacing the slots in turn keeps every triangle's winding the strip's.
         if ((k & 1) == 0)
            first = third;
         else
            second = third;
      }
   }
}

void MaskRasterizer::fillTriangles(const void* primitives, S32 primitiveCount, S32 stride, const U16* indices,
                                   const Point2I* points, S32 dim, U32* mask)
{
   for (S32 i = 0; i < primitiveCount; i++)
   {
      const PrimitiveRecord& record = recordAt(primitives, i, stride);
      if (record.start < 0 || record.count < 3)
         continue;
      const U16* list = indices + record.start;
      // Leftover indices are ignored: a count of 7 gives two triangles.
      for (S32 k = 0; 3 * k + 2 < record.count; k++)
         fillTriangle(points[list[3 * k]], points[list[3 * k + 1]], points[list[3 * k + 2]], dim, mask);
   }
}
