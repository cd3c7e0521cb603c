#pragma once
// Small geometric tests of the 2D layer.
#include "Z2D/base/z2dVector.h"
#include "math/mRect.h"

namespace Z2DGeometry
{
/// M p + position.
inline z2dVector transformPointToWorld(const z2dMatrix2x2& m, const z2dVector& point, const z2dVector& position)
{
   return point.mulMatrix(m) + position;
}

/// (point - position) through the transpose of M: the inverse for a rotation.
inline z2dVector transformPointToLocal(const z2dMatrix2x2& m, const z2dVector& point, const z2dVector& position)
{
   return (point - position).mulMatrixTransposed(m);
}

/// The point lies in the box spanned by two corners (edges included).
inline bool isPointInBox(const Point2F& point, const Point2F& corner1, const Point2F& corner2)
{
   const F32 minX = mathMinF(corner1.x, corner2.x), maxX = mathMaxF(corner1.x, corner2.x);
   const F32 minY = mathMinF(corner1.y, corner2.y), maxY = mathMaxF(corner1.y, corner2.y);
   return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
}

/// Slab test of the segment a-b against the box spanned by two corners; the
/// entry fraction (0 when a is inside) goes to fraction when asked.
bool segmentIntersectsBox(const Point2F& a, const Point2F& b, const Point2F& corner1, const Point2F& corner2,
                          F32* fraction = nullptr);

/// The box of a rectangle (x, y, width, height) as its two corners.
inline bool segmentIntersectsRect(const Point2F& a, const Point2F& b, const RectF& rect, F32* fraction = nullptr)
{
   return segmentIntersectsBox(a, b, rect.point, rect.point + rect.extent, fraction);
}
} // namespace Z2DGeometry
