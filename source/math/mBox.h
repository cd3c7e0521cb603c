/*
 * Holds a box as its two corner points and works out size, centre, containment and overlap
 * directly from them. Nothing reorders the corners, so a min above its max gives a negative
 * length, and isValidBox returns false.
 */
#pragma once
// Axis-aligned box.
#include "math/mPoint.h"

class Box3F
{
 public:
   Point3F min;
   Point3F max;

   constexpr Box3F() = default;
   constexpr Box3F(const Point3F& inMin, const Point3F& inMax) : min(inMin), max(inMax) {}
   constexpr Box3F(F32 xMin, F32 yMin, F32 zMin, F32 xMax, F32 yMax, F32 zMax)
       : min(xMin, yMin, zMin), max(xMax, yMax, zMax)
   {
   }

   void set(const Point3F& inMin, const Point3F& inMax)
   {
      min = inMin;
      max = inMax;
   }

   F32 len_x() const { return max.x - min.x; }
   F32 len_y() const { return max.y - min.y; }
   F32 len_z() const { return max.z - min.z; }
   bool isValidBox() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }

   void getCenter(Point3F* center) const
   {
      center->set((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
   }
   Point3F getCenter() const
   {
      Point3F c;
      getCenter(&c);
      return c;
   }
   // Half-open on each axis: a point on a min face is inside and one on a max face is not, so a
   // box of zero thickness contains nothing.
   bool isContained(const Point3F& p) const
   {
      return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y && p.z >= min.z && p.z < max.z;
   }
   // Touching counts as overlap here: x ranges 0..1 and 1..2 overlap.
   bool isOverlapped(const Box3F& b) const
   {
      return !(b.min.x > max.x || b.min.y > max.y || b.min.z > max.z || b.max.x < min.x || b.max.y < min.y ||
               b.max.z < min.z);
   }
   /// Grows the box to take in the point.
   void extend(const Point3F& p)
   {
      min.setMin(p);
      max.setMax(p);
   }

   bool operator==(const Box3F& b) const { return min == b.min && max == b.max; }
   bool operator!=(const Box3F& b) const { return !(*this == b); }
};

static_assert(sizeof(Box3F) == 24);
