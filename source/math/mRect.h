#pragma once
// Integer and float rectangles: a corner point and an extent (width, height).
#include "math/mPoint.h"

/// What the integer and float rectangles share, over their point type.
template <class Point, class T> class RectBase
{
 public:
   Point point;
   Point extent;

   constexpr RectBase() = default;
   constexpr RectBase(const Point& inPoint, const Point& inExtent) : point(inPoint), extent(inExtent) {}
   constexpr RectBase(T x, T y, T w, T h) : point(x, y), extent(w, h) {}

   void set(const Point& inPoint, const Point& inExtent)
   {
      point = inPoint;
      extent = inExtent;
   }
   void set(T x, T y, T w, T h)
   {
      point.set(x, y);
      extent.set(w, h);
   }

   T len_x() const { return extent.x; }
   T len_y() const { return extent.y; }
   bool isValidRect() const { return extent.x > T(0) && extent.y > T(0); }

   /// The right and bottom edges are outside.
   bool containsPoint(const Point& p) const
   {
      return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
   }
   bool overlaps(const RectBase& r) const
   {
      RectBase t = *this;
      return t.intersectWith(r);
   }

   /// Clips this rectangle to its overlap with other; true when the result has area.
   bool intersectWith(const RectBase& other)
   {
      const T right = getMin(point.x + extent.x, other.point.x + other.extent.x);
      const T bottom = getMin(point.y + extent.y, other.point.y + other.extent.y);
      point.x = getMax(point.x, other.point.x);
      point.y = getMax(point.y, other.point.y);
      extent.x = right - point.x;
      extent.y = bottom - point.y;
      return isValidRect();
   }
   void inset(T x, T y)
   {
      point.x += x;
      point.y += y;
      extent.x -= T(2) * x;
      extent.y -= T(2) * y;
   }

   bool operator==(const RectBase& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectBase& r) const { return !(*this == r); }
};

class RectI : public RectBase<Point2I, S32>
{
 public:
   using RectBase::RectBase;

   bool contains(const RectI& r) const
   {
      return r.point.x >= point.x && r.point.y >= point.y && r.point.x + r.extent.x <= point.x + extent.x &&
             r.point.y + r.extent.y <= point.y + extent.y;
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
};

class RectF : public RectBase<Point2F, F32>
{
 public:
   using RectBase::RectBase;
};

static_assert(sizeof(RectI) == 16 && sizeof(RectF) == 16);
