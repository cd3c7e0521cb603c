/*
 * Clips a segment against a box one axis at a time, narrowing the range of fractions that lies
 * inside.
 */
#include "Z2D/base/z2dGeometry.h"

namespace Z2DGeometry
{
bool segmentIntersectsBox(const Point2F& a, const Point2F& b, const Point2F& corner1, const Point2F& corner2,
                          F32* fraction)
{
   const F32 lower[2] = {mathMinF(corner1.x, corner2.x), mathMinF(corner1.y, corner2.y)};
   const F32 upper[2] = {mathMaxF(corner1.x, corner2.x), mathMaxF(corner1.y, corner2.y)};
   const F32 start[2] = {a.x, a.y};
   const F32 delta[2] = {b.x - a.x, b.y - a.y};
   F32 enter = 0.0f;
   F32 leave = 1.0f;
   for (U32 axis = 0; axis < 2; axis++)
   {
      // A zero delta must not reach the divisions below.
      if (delta[axis] == 0.0f)
      {
         // Parallel to this slab: inside it or never.
         if (start[axis] < lower[axis] || start[axis] > upper[axis])
            return false;
         continue;
      }
      // For x from 10 to 0 and a box from 2 to 4, t0 is 0.8 and t1 is 0.6; the swap makes 0.6 the
      // entry.
      F32 t0 = (lower[axis] - start[axis]) / delta[axis];
      F32 t1 = (upper[axis] - start[axis]) / delta[axis];
      if (t0 > t1)
      {
         const F32 t = t0;
         t0 = t1;
         t1 = t;
      }
      enter = mathMaxF(enter, t0);
      leave = mathMinF(leave, t1);
      // Equality passes, so touching an edge or corner counts as a hit.
      if (enter > leave)
         return false;
   }
   if (fraction)
      *fraction = enter;
   return true;
}
} // namespace Z2DGeometry
