#pragma once
// Integer and float rectangles: a corner point and an extent (width, height).
#include "math/mPoint.h"

class RectI
{
 public:
   Point2I point;
   Point2I extent;

   constexpr RectI() = default;
   constexpr RectI(const Point2I& inPoint, const Point2I& inExtent) : point(inPoint), extent(inExtent) {}
   constexpr RectI(S32 x, S32 y, S32 w, S32 h) : point(x, y), extent(w, h) {}

   void set(const Point2I& inPoint, const Point2I& inExtent)
   {
      point = inPoint;
      extent = inExtent;
   }
   void set(S32 x, S32 y, S32 w, S32 h)
   {
      point.set(x, y);
      extent.set(w, h);
   }

   S32 len_x() const { return extent.x; }
   S32 len_y() const { return extent.y; }
   bool isValidRect() const { return extent.x > 0 && extent.y > 0; }

   /// The right and bottom edges are outside.
   bool containsPoint(const Point2I& p) const
   {
      return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
   }
   bool contains(const RectI& r) const
   {
      return r.point.x >= point.x && r.point.y >= point.y && r.point.x + r.extent.x <= point.x + extent.x &&
             r.point.y + r.extent.y <= point.y + extent.y;
   }
   bool overlaps(const RectI& r) const
   {
      RectI t = *this;
      return t.intersectWith(r);
   }

   /// Clips this rectangle to its overlap with other; true when the result has area.
   bool intersectWith(const RectI& other)
   {
      const S32 right = getMin(point.x + extent.x, other.point.x + other.extent.x);
      const S32 bottom = getMin(point.y + extent.y, other.point.y + other.extent.y);
      point.x = getMax(point.x, other.point.x);
      point.y = getMax(point.y, other.point.y);
      extent.x = right - point.x;
      extent.y = bottom - point.y;
      return isValidRect();
   }
   /// Grows this rectangle to the bounds of both.
   void unionRects(const RectI& other)
   {
      const S32 right = getMax(point.x + extent.x, other.point.x + other.extent.x);
      const S32 bottom = getMax(point.y + extent.y, other.point.y + other.extent.y);
      point.x = getMin(point.x, other.point.x);
      point.y = getMin(point.y, other.point.y);
      extent.x = right - point.x;
      extent.y = bottom - point.y;
   }
   void inset(S32 x, S32 y)
   {
      point.x += x;
      point.y += y;
      extent.x -= 2 * x;
      extent.y -= 2 * y;
   }

   bool operator==(const RectI& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectI& r) const { return !(*this == r); }
};

class RectF
{
 public:
   Point2F point;
   Point2F extent;

   constexpr RectF() = default;
   constexpr RectF(const Point2F& inPoint, const Point2F& inExtent) : point(inPoint), extent(inExtent) {}
   constexpr RectF(F32 x, F32 y, F32 w, F32 h) : point(x, y), extent(w, h) {}

   void set(const Point2F& inPoint, const Point2F& inExtent)
   {
      point = inPoint;
      extent = inExtent;
   }
   void set(F32 x, F32 y, F32 w, F32 h)
   {
      point.set(x, y);
      extent.set(w, h);
   }

   F32 len_x() const { return extent.x; }
   F32 len_y() const { return extent.y; }
   bool isValidRect() const { return extent.x > 0.0f && extent.y > 0.0f; }

   /// The right and bottom edges are outside.
   bool containsPoint(const Point2F& p) const
   {
      return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
   }
   bool overlaps(const RectF& r) const
   {
      RectF t = *this;
      return t.intersectWith(r);
   }
   /// Clips this rectangle to its overlap with other; true when the result has area.
   bool intersectWith(const RectF& other)
   {
      const F32 right = mathMinF(point.x + extent.x, other.point.x + other.extent.x);
      const F32 bottom = mathMinF(point.y + extent.y, other.point.y + other.extent.y);
      point.x = mathMaxF(point.x, other.point.x);
      point.y = mathMaxF(point.y, other.point.y);
      extent.x = right - point.x;
      extent.y = bottom - point.y;
      return isValidRect();
   }
   void inset(F32 x, F32 y)
   {
      point.x += x;
      point.y += y;
      extent.x -= 2.0f * x;
      extent.y -= 2.0f * y;
   }

   bool operator==(const RectF& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectF& r) const { return !(*this == r); }
};

static_assert(sizeof(RectI) == 16 && sizeof(RectF) == 16);
