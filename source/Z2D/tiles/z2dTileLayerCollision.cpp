// Tile collision: the bodies of the collision-active cells under a sender's
// swept area, each at its tile's place; the per-cell collision settings; and
// the layer-wide polygon cut into per-tile polygons.
#include <cmath>
#include <string>

#include "Z2D/base/z2dGeometry.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/tiles/z2dTileGrid.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "console/console.h"

namespace
{
/// The layer's rotated axes scaled to one tile, and the first tile's corner.
struct RotatedGrid
{
   // xStep and yStep carry both the direction and the length of one tile along each layer axis, so
   // start + xStep * c + yStep * r is the first corner of step (c, r) without further
   // trigonometry.
   z2dVector xStep, yStep, start;
   U32 columns, rows;
};

// Takes the axes from the layer's world clip corners: corner 0 to corner 1 runs along a row,
// corner 0 to corner 3 along a column. The axis starts must be measured from corner 0, because the
// counts and the start are.
RotatedGrid rotatedGrid(const z2dSceneObject& layer, const Z2DTiles::AxisStart& sx, const Z2DTiles::AxisStart& sy,
                        F32 sizeX, F32 sizeY)
{
   RotatedGrid grid;
   z2dVector x = layer.getWorldClipCorner(1) - layer.getWorldClipCorner(0);
   z2dVector y = layer.getWorldClipCorner(3) - layer.getWorldClipCorner(0);
   const F32 lx = x.length();
   const F32 ly = y.length();
   grid.columns = Z2DTiles::stepCount(F64(lx) + sx.offset + 0.5, sizeX);
   grid.rows = Z2DTiles::stepCount(F64(ly) + sy.offset + 0.5, sizeY);
   // With no offset the first tile begins exactly on the corner, and one step fewer is taken. The
   // counts are unsigned, so the second test keeps 0 from turning into a huge count.
   if (sx.offset == 0.0f && grid.columns)
      grid.columns--;
   if (sy.offset == 0.0f && grid.rows)
      grid.rows--;
   // Rescales the whole side to one tile: a side of length 100 with tiles of 20 is multiplied by
   // 0.2. A side of no length has no direction and would divide by zero, so the unrotated axis
   // stands in.
   grid.xStep = lx > 0.0f ? x * (sizeX / lx) : z2dVector(sizeX, 0.0f);
   grid.yStep = ly > 0.0f ? y * (sizeY / ly) : z2dVector(0.0f, sizeY);
   // Moves back from the corner by the part of a tile that the pan has scrolled out of view, so
   // that start is the corner of a whole tile and not of the layer.
   grid.start = layer.getWorldClipCorner(0) - (grid.xStep * sx.fraction + grid.yStep * sy.fraction);
   return grid;
}

/// The grid steps of a collision query. A cell has one body, which can stand
/// in one place only: on a wrapping axis a query reaches each cell once, at
/// its first repeat in the area.
void collisionSteps(S64 base, U32 wanted, U32 count, bool wrap, U32& first, U32& end)
{
   // On a wrapping axis of 3 tiles, a query that wants 5 steps is cut to 3; with 5, the first two
   // cells would be placed twice and listed twice, the second place overwriting the first. Without
   // wrap the wanted count goes on unchanged.
   Z2DTiles::gridSteps(base, wrap && wanted > count ? count : wanted, count, wrap, first, end);
}

/// Whether a rotated tile quad meets an axis-aligned area.
bool quadMeetsArea(const z2dVector corners[4], const RectF& area, const z2dVector areaRotated[4],
                   const z2dMatrix2x2& rotation)
{
   const Point2F areaMax = area.point + area.extent;
   // Cheapest case first: a tile corner lies in the area.
   for (U32 k = 0; k < 4; k++)
      if (Z2DGeometry::isPointInBox(corners[k], area.point, areaMax))
         return true;
   // Catches a tile that crosses the area with no corner inside it, such as a narrow area cutting
   // through the middle of a tile. The mask joins corner 3 back to corner 0.
   for (U32 k = 0; k < 4; k++)
      if (Z2DGeometry::segmentIntersectsBox(corners[k], corners[(k + 1) & 3], area.point, areaMax))
         return true;
   // What remains is an area lying wholly inside the tile, where no edge crosses. After the
   // rotation the tile is axis-aligned, so its opposite corners 0 and 2 are enough to describe it
   // as a box. The area corners must have been turned by the same matrix; the caller does that
   // once for all tiles.
   const z2dVector a = corners[0].mulMatrix(rotation);
   const z2dVector b = corners[2].mulMatrix(rotation);
   for (U32 k = 0; k < 4; k++)
      if (Z2DGeometry::isPointInBox(areaRotated[k], a, b))
         return true;
   return false;
}

/// A convex polygon cut to the box -1..+1 (one edge of the box at a time),
/// without repeated points.
Vector<z2dVector> clipToUnitBox(const Vector<z2dVector>& polygon)
{
   Vector<z2dVector> out = polygon;
   for (U32 edge = 0; edge < 4 && !out.empty(); edge++)
   {
      // Edges 0 to 3 stand for x >= -1, y >= -1, x <= 1 and y <= 1: the low bit picks the axis,
      // the upper half the sign.
      const U32 axis = edge & 1;
      const F32 sign = edge < 2 ? -1.0f : 1.0f;
      auto inside = [&](const z2dVector& p) { return sign * (axis ? p.y : p.x) <= 1.0f; };
      // Each pass reads the result of the one before it, so the points are copied before out is
      // refilled.
      Vector<z2dVector> in = out;
      out.clear();
      for (U32 i = 0; i < in.size(); i++)
      {
         const z2dVector& a = in[i];
         const z2dVector& b = in[(i + 1) % in.size()];
         const bool ia = inside(a), ib = inside(b);
         if (ia)
            out.push_back(a);
         // The edge from a to b crosses the limit, so the crossing point joins the result. One end
         // is inside and the other is not, hence va and vb differ and the division is sound. From
         // x = 0 to x = 3 against the limit 1, t is 1/3.
         if (ia != ib)
         {
            const F32 va = axis ? a.y : a.x, vb = axis ? b.y : b.x;
            const F32 t = (sign - va) / (vb - va);
            out.push_back(z2dVector::lerp(a, b, t));
         }
      }
   }
   Vector<z2dVector> unique;
   for (U32 i = 0; i < out.size(); i++)
   {
      const z2dVector& p = out[i];
      // Points closer than about 0.00001 count as one; the limit is squared to match
      // lengthSquared. Cutting through a corner of the box can yield such pairs.
      if (unique.empty() || (p - unique.last()).lengthSquared() > 1.0e-10f)
         unique.push_back(p);
   }
   // The polygon is closed, so its last point may also repeat the first, which the loop above does
   // not compare.
   while (unique.size() > 1 && (unique.first() - unique.last()).lengthSquared() <= 1.0e-10f)
      unique.pop_back();
   return unique;
}

/// Twice the signed area: a polygon of no area reaches no tile.
F32 doubleArea(const Vector<z2dVector>& polygon)
{
   // Sums the cross products of neighbouring points, the last one paired with the first. The sign
   // follows the winding, so callers that want a size take the absolute value. The full box -1..+1
   // gives 8 in magnitude, and an empty polygon gives 0.
   F32 sum = 0.0f;
   for (U32 i = 0; i < polygon.size(); i++)
      sum += polygon[i].cross(polygon[(i + 1) % polygon.size()]);
   return sum;
}
} // namespace

// Fills a member list and returns it by reference, so the next call on the same layer rewrites
// what an earlier caller still holds. Bodies are moved to their tile's place as they are listed,
// which means their position is only current for this query.
Vector<z2dPhysics*>& z2dTileLayer::getCollisionShapes(const RectF& area)
{
   Vector<z2dPhysics*>& list = mCollisionPhysicsList;
   list.clear();
   // Written as negated comparisons so that a NaN size is refused along with zero and negative
   // ones.
   if (!mTileGrid || !(mTileSizeX > 0.0f) || !(mTileSizeY > 0.0f))
      return list;
   // Touching counts: a body resting on the layer's top edge still meets it.
   RectF clipped = area;
   clipped.intersectWith(getWorldClipRect());
   if (clipped.extent.x < 0.0f || clipped.extent.y < 0.0f)
      return list;
   const U32 counter = getCollisionUpdateCounter();

   // Without rotation the tiles under the area follow directly from its position, so no per-tile
   // overlap test is needed.
   if (Z2D::isZero(getRotation()))
   {
      const RectF& clip = getWorldClipRect();
      // The area's corner expressed in grid space, pan included. An area 25 right of the layer's
      // edge with a pan of 10 starts at 35 in the grid; with tiles of 20 that is 15 into a tile.
      const Z2DTiles::AxisStart sx =
          Z2DTiles::axisStart(clipped.point.x - clip.point.x + mPanPosition.x, mTileSizeX, mTileCountX);
      const Z2DTiles::AxisStart sy =
          Z2DTiles::axisStart(clipped.point.y - clip.point.y + mPanPosition.y, mTileSizeY, mTileCountY);
      U32 c0, c1, r0, r1;
      collisionSteps(sx.base, Z2DTiles::stepCount(F64(clipped.extent.x) + sx.offset, mTileSizeX), mTileCountX, mWrapX,
                     c0, c1);
      collisionSteps(sy.base, Z2DTiles::stepCount(F64(clipped.extent.y) + sy.offset, mTileSizeY), mTileCountY, mWrapY,
                     r0, r1);
      // World corner of the tile under the area's corner. In the example above it lies 15 to the
      // left of the area, and step 0 gets its centre 10 further right, at half a tile.
      const z2dVector first(clipped.point.x - sx.offset, clipped.point.y - sy.offset);
      for (U32 r = r0; r < r1; r++)
      {
         const U32 y = Z2DTiles::wrapIndex(S64(sy.wrapped) + r, mTileCountY);
         for (U32 c = c0; c < c1; c++)
         {
            cTileCell* cell = gridEntry(Z2DTiles::wrapIndex(S64(sx.wrapped) + c, mTileCountX), y);
            if (!cell || !cell->mCollisionActive)
               continue;
            // Placed at every query: the layer may have moved, turned or panned.
            cell->mUpdateStamp = counter;
            cell->mpPhysics->setPosition(
                z2dVector(first.x + (F32(c) + 0.5f) * mTileSizeX, first.y + (F32(r) + 0.5f) * mTileSizeY));
            cell->mpPhysics->setRotation(0.0f);
            list.push_back(cell->mpPhysics);
         }
      }
      return list;
   }

   // Under rotation the steps run over the whole layer from its first corner, so only the pan
   // enters here; the quad test below drops the tiles that miss the area.
   const Z2DTiles::AxisStart sx = Z2DTiles::axisStart(mPanPosition.x, mTileSizeX, mTileCountX);
   const Z2DTiles::AxisStart sy = Z2DTiles::axisStart(mPanPosition.y, mTileSizeY, mTileCountY);
   const RotatedGrid grid = rotatedGrid(*this, sx, sy, mTileSizeX, mTileSizeY);
   const z2dMatrix2x2& rotation = getPhysics().getRotationMatrix();
   const z2dVector areaCorners[4] = {z2dVector(clipped.point.x, clipped.point.y),
                                     z2dVector(clipped.point.x + clipped.extent.x, clipped.point.y),
                                     z2dVector(clipped.point.x + clipped.extent.x, clipped.point.y + clipped.extent.y),
                                     z2dVector(clipped.point.x, clipped.point.y + clipped.extent.y)};
   z2dVector areaRotated[4];
   for (U32 k = 0; k < 4; k++)
      areaRotated[k] = areaCorners[k].mulMatrix(rotation);
   U32 c0, c1, r0, r1;
   collisionSteps(sx.base, grid.columns, mTileCountX, mWrapX, c0, c1);
   collisionSteps(sy.base, grid.rows, mTileCountY, mWrapY, r0, r1);
   for (U32 r = r0; r < r1; r++)
   {
      const U32 y = Z2DTiles::wrapIndex(S64(sy.wrapped) + r, mTileCountY);
      for (U32 c = c0; c < c1; c++)
      {
         cTileCell* cell = gridEntry(Z2DTiles::wrapIndex(S64(sx.wrapped) + c, mTileCountX), y);
         if (!cell || !cell->mCollisionActive)
            continue;
         const z2dVector start = grid.start + grid.xStep * F32(c) + grid.yStep * F32(r);
         const z2dVector corners[4] = {start, start + grid.xStep, start + grid.xStep + grid.yStep, start + grid.yStep};
         if (!quadMeetsArea(corners, clipped, areaRotated, rotation))
            continue;
         // Only cells that passed the overlap test are stamped and moved; the others keep their
         // former stamp and place.
         cell->mUpdateStamp = counter;
         cell->mpPhysics->setPosition(start + grid.xStep * 0.5f + grid.yStep * 0.5f);
         cell->mpPhysics->setRotation(getRotation());
         list.push_back(cell->mpPhysics);
      }
   }
   return list;
}

bool z2dTileLayer::checkCollisionSend(F32, z2dCollisionStatus& status, z2dSceneDebugStats*)
{
   // The layer reports no collision as the sending side. Its cells take part through the bodies
   // that getCollisionShapes hands out.
   status.collided = false;
   return false;
}

//------------------------------------------------------------------------------
// Per-cell settings

bool z2dTileLayer::setTileCollisionActive(U32 column, U32 row, bool active)
{
   cTileCell* cell = cellForSetter("setTileCollisionActive", column, row);
   if (!cell)
      return false;
   // Only the flag changes; the body keeps its polygon and scale, so switching a cell off and on
   // again loses no shape.
   cell->mCollisionActive = active;
   return true;
}

bool z2dTileLayer::setTileCollisionPolyPrimitive(U32 column, U32 row, U32 edges)
{
   cTileCell* cell = cellForSetter("setTileCollisionPolyPrimitive", column, row);
   if (!cell)
      return false;
   if (edges == 0)
   {
      Con::printWarning("z2dTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).",
                        S32(edges));
      return false;
   }
   if (edges > MaxCollisionEdges)
   {
      Con::printWarning("z2dTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a %d edged collision "
                        "polygon.  Maximum is %d!",
                        S32(edges), S32(MaxCollisionEdges));
      return false;
   }
   cell->mpPhysics->setCollisionPolyPrimitive(edges);
   return true;
}

bool z2dTileLayer::setTileCollisionPolyCustom(U32 column, U32 row, U32 count, const z2dVector* points)
{
   cTileCell* cell = cellForSetter("setTileCollisionPolyCustom", column, row);
   if (!cell)
      return false;
   // All points are checked before the body is touched, so one bad point leaves the old polygon in
   // place. The negated test refuses NaN as well.
   for (U32 i = 0; i < count; i++)
      if (!(points[i].x >= -1.0f && points[i].x <= 1.0f && points[i].y >= -1.0f && points[i].y <= 1.0f))
      {
         Con::printWarning("z2dTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 "
                           "to +1! '(%f,%f)'",
                           double(points[i].x), double(points[i].y));
         return false;
      }
   cell->mpPhysics->setCollisionPolyCustom(count, points);
   return true;
}

bool z2dTileLayer::setTileCollisionScale(U32 column, U32 row, const z2dVector& scale)
{
   cTileCell* cell = cellForSetter("setTileCollisionScale", column, row);
   if (!cell)
      return false;
   // Each scale must lie above 0 and at most 1, which keeps the polygon from growing past its
   // tile. NaN fails this first test.
   if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
   {
      Con::printWarning("z2dTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '%f,%f'.",
                        double(scale.x), double(scale.y));
      return false;
   }
   if (scale.x > 1.0f || scale.y > 1.0f)
   {
      Con::printWarning("z2dTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                        double(scale.x), double(scale.y));
      return false;
   }
   cell->mpPhysics->setCollisionPolyScale(scale);
   return true;
}

const char* z2dTileLayer::getTileCollision(U32 column, U32 row) const
{
   cTileCell* cell = nullptr;
   if (!getTileCell(column, row, cell) || !cell)
      return "";
   const z2dPhysics& body = *cell->mpPhysics;
   const Vector<z2dVector>& points = body.getCollisionPolyLocal();
   std::string text;
   char piece[128];
   // The text opens with the active flag, both scales and the point count, then lists the points:
   // an active cell of scale 1 with four points begins "1 1.000000 1.000000 4 ".
   platformSprintf(piece, sizeof(piece), "%d %f %f %d ", cell->mCollisionActive ? 1 : 0,
                   double(body.getCollisionPolyScale().x), double(body.getCollisionPolyScale().y), S32(points.size()));
   text = piece;
   for (U32 i = 0; i < points.size(); i++)
   {
      platformSprintf(piece, sizeof(piece), "%f %f ", double(points[i].x), double(points[i].y));
      // Checked before appending, so the text stays within 4095 characters and ends on a whole
      // point.
      if (text.size() + platformStrlen(piece) > 4095)
      {
         Con::printWarning("z2dTileLayer::getTileCollision() - Too many collision-points to return to scripts!");
         break;
      }
      text += piece;
   }
   // The string is local, so its text has to move to the console's return buffer before the method
   // ends.
   return Con::copyToReturnBuffer(text.c_str());
}

// Takes one polygon in -1..+1 across the whole layer and gives each tile it covers its own share.
// Tiles outside it keep their collision settings, including an active flag set earlier.
void z2dTileLayer::setCollisionPolyCustom(U32 count, const z2dVector* points)
{
   if (!mTileGrid || !count || !points)
      return;
   for (U32 column = 0; column < mTileCountX; column++)
      for (U32 row = 0; row < mTileCountY; row++)
      {
         Vector<z2dVector> mapped;
         // Maps layer space to the tile's own -1..+1 space. With 4 columns, x = 0 becomes 2 in
         // tile units: that is -1 for column 2, its left edge, and +1 for column 1, its right
         // edge. Points beyond the tile fall outside the range and are cut off next.
         for (U32 i = 0; i < count; i++)
            mapped.push_back(z2dVector((F32(mTileCountX) * (points[i].x + 1.0f) * 0.5f - F32(column)) * 2.0f - 1.0f,
                                       (F32(mTileCountY) * (points[i].y + 1.0f) * 0.5f - F32(row)) * 2.0f - 1.0f));
         const Vector<z2dVector> clipped = clipToUnitBox(mapped);
         // A polygon that only touches the tile leaves it alone.
         if (clipped.size() < 3 || std::fabs(doubleArea(clipped)) <= 1.0e-6f)
            continue;
         // Both setters look the cell up themselves, so an empty position under the polygon is
         // warned about and left empty.
         setTileCollisionActive(column, row, true);
         setTileCollisionPolyCustom(column, row, clipped.size(), clipped.address());
      }
}
