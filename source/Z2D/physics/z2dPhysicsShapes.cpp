// The physics record's collision shapes: the circle, the local and the body
// polygon, mass and inertia from the polygon, and segment queries.
#include <cmath>
#include <string>

#include "Z2D/physics/z2dPhysics.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "platform/platform.h"

namespace
{
/// Positive when a, b, c turn counter-clockwise (y up).
F32 turn(const z2dVector& a, const z2dVector& b, const z2dVector& c) { return (b - a).cross(c - b); }

/// A coordinate that trigonometry leaves a rounding error away from zero is
/// zero: a pair of points then lies exactly on the axis through the centre.
F32 exactZero(F64 value) { return std::fabs(value) < 1e-9 ? 0.0f : F32(value); }

std::string pointsText(U32 count, const z2dVector* points)
{
   std::string text;
   char piece[64];
   for (U32 i = 0; i < count; i++)
   {
      platformSprintf(piece, sizeof(piece), "%s%g %g", i ? " " : "", double(points[i].x), double(points[i].y));
      text += piece;
   }
   return text;
}
} // namespace

void z2dPhysics::setCollisionCircleSuperscribed(bool superscribed)
{
   mCollisionCircleSuperscribed = superscribed;
   generateCollisionCircle();
}

void z2dPhysics::setCollisionCircleScale(F32 scale)
{
   mCollisionCircleScale = scale;
   generateCollisionCircle();
}

void z2dPhysics::setCollisionPolyScale(const z2dVector& scale)
{
   mCollisionPolyScale = scale;
   generateCollisionPoly();
}

void z2dPhysics::setCollisionPolyPrimitive(U32 count)
{
   if (count > MaxPolygonPoints)
   {
      Con::printWarning("z2dPhysics::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                        "Maximum is %d!",
                        S32(count), S32(MaxPolygonPoints));
      return;
   }
   mCollisionPolyLocal.setSize(count);
   if (count == 1)
      mCollisionPolyLocal[0] = z2dVector(0.0f, 0.0f);
   else if (count == 4)
   {
      mCollisionPolyLocal[0] = z2dVector(-1.0f, -1.0f);
      mCollisionPolyLocal[1] = z2dVector(1.0f, -1.0f);
      mCollisionPolyLocal[2] = z2dVector(1.0f, 1.0f);
      mCollisionPolyLocal[3] = z2dVector(-1.0f, 1.0f);
   }
   else
      for (U32 i = 0; i < count; i++)
      {
         // Starting half a step past 180 degrees, so that a triangle points
         // along negative x and a pair of points lies on the y axis.
         const F64 angle = F64(2 * i + 3) * M_PI_D / F64(count);
         mCollisionPolyLocal[i] = z2dVector(exactZero(std::cos(angle)), exactZero(std::sin(angle)));
      }
   generateCollisionPoly();
}

void z2dPhysics::setCollisionPolyCustom(U32 count, const z2dVector* points)
{
   if (count > MaxPolygonPoints)
   {
      Con::printWarning("z2dPhysics::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum "
                        "is %d!",
                        S32(count), S32(MaxPolygonPoints));
      return;
   }
   mCollisionPolyLocal.setSize(count);
   for (U32 i = 0; i < count; i++)
      mCollisionPolyLocal[i] = points[i];

   // Convex when every turn has the class of the first (positive or not).
   bool firstPositive = false;
   for (U32 i = 0; i < count; i++)
   {
      const bool positive = turn(mCollisionPolyLocal[i], mCollisionPolyLocal[(i + 1) % count],
                                 mCollisionPolyLocal[(i + 2) % count]) > 0.0f;
      if (i == 0)
         firstPositive = positive;
      else if (positive != firstPositive)
      {
         Con::printWarning("z2dPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (%s)",
                           pointsText(count, points).c_str());
         setCollisionPolyPrimitive(4);
         return;
      }
   }
   if (!firstPositive)
      for (U32 i = 0; i < count / 2; i++)
      {
         const z2dVector swap = mCollisionPolyLocal[i];
         mCollisionPolyLocal[i] = mCollisionPolyLocal[count - 1 - i];
         mCollisionPolyLocal[count - 1 - i] = swap;
      }
   generateCollisionPoly();
}

void z2dPhysics::generateCollisionCircle()
{
   const F32 hx = mHalfSize.x;
   const F32 hy = mHalfSize.y;
   const F32 k = mCollisionCircleScale;
   if (mCollisionCircleSuperscribed)
   {
      // The half diagonal, times the scale.
      const F32 larger = mathMaxF(hx, hy);
      const F32 q = larger > 0.0f ? mathMinF(hx, hy) / larger : 0.0f;
      const F32 factor = k * mathSqrt(1.0f + q * q);
      mCollisionCircleRadius = mathMaxF(hx * factor, hy * factor);
   }
   else
      mCollisionCircleRadius = mathMaxF(hx * k, hy * k);
   mSpatialsDirty = true;
}

void z2dPhysics::generateCollisionPoly()
{
   const U32 count = mCollisionPolyLocal.size();
   if (!count)
   {
      // No polygon to collide with; mass and inertia keep their values.
      mCollisionPolyBody.clear();
      mCollisionPolyMean = z2dVector::zero;
      return;
   }
   const F32 sx = mOwner && mOwner->getFlipX() ? -1.0f : 1.0f;
   const F32 sy = mOwner && mOwner->getFlipY() ? -1.0f : 1.0f;
   const F32 fx = mHalfSize.x * mCollisionPolyScale.x * sx;
   const F32 fy = mHalfSize.y * mCollisionPolyScale.y * sy;
   // One mirror reverses the turning: store the points backwards.
   const bool reverse = (sx < 0.0f) != (sy < 0.0f);
   mCollisionPolyBody.setSize(count);
   for (U32 i = 0; i < count; i++)
      mCollisionPolyBody[reverse ? count - 1 - i : i] =
          z2dVector(mCollisionPolyLocal[i].x * fx, mCollisionPolyLocal[i].y * fy);
   z2dVector sum = z2dVector::zero;
   for (U32 i = 0; i < count; i++)
      sum = sum + mCollisionPolyBody[i];
   mCollisionPolyMean = sum / F32(count);
   if (count == 4)
      buildQuadShape();
   updateMassInertia();
}

void z2dPhysics::buildQuadShape()
{
   z2dQuadShape& quad = mQuadShape;
   quad.axisCount = 0;
   for (U32 i = 0; i < 4; i++)
   {
      quad.x[i] = mCollisionPolyBody[i].x;
      quad.y[i] = mCollisionPolyBody[i].y;
      const z2dVector e = mCollisionPolyBody[i] - mCollisionPolyBody[i == 0 ? 3 : i - 1];
      const z2dVector axis(-e.y, e.x);
      // The polygon test leaves out an edge that runs exactly against the one
      // two places back: it gives the same axis reversed.
      if (i >= 2)
      {
         const z2dVector e2 = mCollisionPolyBody[i - 2] - mCollisionPolyBody[i == 2 ? 3 : i - 3];
         if (-e2.y == -axis.x && e2.x == -axis.y)
            continue;
      }
      // The span as a one-by-one fold finds it, from the fold's starting values.
      F32 low = F32_MAX, high = -F32_MAX;
      for (U32 k = 0; k < 4; k++)
      {
         const F32 value = mCollisionPolyBody[k].dot(axis);
         low = mathMinF(low, value);
         high = mathMaxF(high, value);
      }
      quad.axes[quad.axisCount] = axis;
      quad.low[quad.axisCount] = low;
      quad.high[quad.axisCount] = high;
      quad.axisCount++;
   }
}

void z2dPhysics::updateMassInertia()
{
   if (!mAutoMassInertia)
      return;
   const U32 count = mCollisionPolyBody.size();
   if (!(mDensity > 0.0f) || !count)
   {
      setMass(0.0f);
      setInertia(0.0f);
      return;
   }
   const Vector<z2dVector>& p = mCollisionPolyBody;
   F32 mass;
   if (count <= 2)
      mass = mDensity * 5.0f;
   else
   {
      // Twice the area: the triangles from the centre to each edge.
      F32 area2 = 0.0f;
      for (U32 i = 0; i < count; i++)
      {
         const z2dVector& a = p[i];
         const z2dVector& b = p[(i + count - 1) % count];
         area2 += std::fabs(a.y * b.x - a.x * b.y);
      }
      mass = area2 * mDensity * 0.5f;
   }
   setMass(mass);

   F32 weighted = 0.0f;
   F32 areas = 0.0f;
   if (count > 1)
      for (U32 i = 0; i < count; i++)
      {
         const z2dVector& a = p[i];
         const z2dVector& b = p[(i + count - 1) % count];
         const F32 c = std::fabs(a.cross(b));
         weighted += c * (a.dot(b) + a.dot(a) + b.dot(b));
         areas += c;
      }
   // Points on a line through the centre enclose no area: like a single point
   // they get no inertia (so collisions do not turn them) rather than 0 / 0.
   setInertia(areas > 0.0f ? weighted / areas * mass / 6.0f : 0.0f);
}

//------------------------------------------------------------------------------
// Segment queries

bool z2dPhysics::castRay(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const
{
   switch (mCollisionDetectionMode)
   {
   case Z2DNames::DetectionCircle:
      return castRayCircle(start, end, normal, fraction);
   case Z2DNames::DetectionFull:
      return castRayCircle(start, end, normal, fraction) && castRayPolygon(start, end, normal, fraction);
   default:
      return castRayPolygon(start, end, normal, fraction);
   }
}

bool z2dPhysics::castRayCircle(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const
{
   const F32 radius2 = mCollisionCircleRadius * mCollisionCircleRadius;
   const z2dVector s = end - start;
   normal = z2dVector(-s.y, s.x);
   normal.normalise();
   if ((start - mPosition).lengthSquared() <= radius2)
   {
      fraction = 0.0f;
      return true;
   }
   // A segment of no length outside the circle misses (rather than divide by 0).
   const F32 length2 = s.lengthSquared();
   if (length2 == 0.0f)
      return false;
   const F32 t = (mPosition - start).dot(s) / length2;
   if (t < 0.0f || t > 1.0f)
      return false;
   if ((start + s * t - mPosition).lengthSquared() > radius2)
      return false;
   fraction = t;
   return true;
}

bool z2dPhysics::castRayPolygon(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const
{
   // One or two points enclose nothing: without this every segment would
   // "hit" a single point at its start.
   const U32 count = mCollisionPolyBody.size();
   if (count < 3)
      return false;
   // Clip the segment, in the body's frame, against each edge's outer line.
   const z2dVector from = (start - mPosition).mulMatrixTransposed(mRotationMatrix);
   const z2dVector s = (end - start).mulMatrixTransposed(mRotationMatrix);
   F32 entry = 0.0f;
   F32 exit = 1.0f;
   z2dVector entryNormal;
   bool entered = false;
   for (U32 i = 0; i < count; i++)
   {
      const z2dVector& a = mCollisionPolyBody[i];
      const z2dVector edge = mCollisionPolyBody[(i + 1) % count] - a;
      const z2dVector outward(edge.y, -edge.x);
      const F32 denominator = outward.dot(s);
      const F32 numerator = outward.dot(a - from);
      if (std::fabs(denominator) < Z2D::ZeroThreshold)
      {
         if (numerator < 0.0f)
            return false;
         continue;
      }
      const F32 f = numerator / denominator;
      if (denominator < 0.0f)
      {
         if (f > exit)
            return false;
         if (f > entry)
         {
            entry = f;
            entryNormal = outward;
            entered = true;
         }
      }
      else
      {
         if (f < entry)
            return false;
         if (f < exit)
            exit = f;
      }
   }
   if (entry >= 1.0f)
      return false;
   if (!entered)
   {
      // The start lies inside: the normal of the edge nearest to it, the way out.
      F32 nearest = F32_MAX;
      for (U32 i = 0; i < count; i++)
      {
         const z2dVector& a = mCollisionPolyBody[i];
         const z2dVector edge = mCollisionPolyBody[(i + 1) % count] - a;
         z2dVector outward(edge.y, -edge.x);
         if (outward.normalise() == 0.0f)
            continue;
         const F32 distance = outward.dot(a - from);
         if (distance < nearest)
         {
            nearest = distance;
            entryNormal = outward;
         }
      }
   }
   fraction = entry;
   normal = entryNormal.mulMatrix(mRotationMatrix);
   normal.normalise();
   return true;
}
