/*
 * Turns vectors and builds rotation matrices from angles in degrees. rotate and setRotation use
 * the same formula, so a matrix set to an angle moves a vector the way rotate does, and
 * rotateReverse undoes it.
 */
#include "Z2D/base/z2dVector.h"

#include <cmath>

const z2dVector z2dVector::zero(0.0f, 0.0f);

z2dVector& z2dVector::rotate(F32 degrees)
{
   const F32 r = Z2D::toRadians(degrees);
   const F32 s = mathSin(r);
   const F32 c = mathCos(r);
   // Kept aside because the next line still needs the old x; (1, 0) by 90 gives (0, 1).
   const F32 nx = x * c - y * s;
   y = x * s + y * c;
   x = nx;
   return *this;
}

z2dVector& z2dVector::rotateReverse(F32 degrees)
{
   const F32 r = Z2D::toRadians(degrees);
   const F32 s = mathSin(r);
   const F32 c = mathCos(r);
   const F32 nx = x * c + y * s;
   y = y * c - x * s;
   x = nx;
   return *this;
}

z2dVector& z2dVector::rotateAbout(const z2dVector& centre, F32 degrees)
{
   z2dVector offset = *this - centre;
   offset.rotate(degrees);
   *this = centre + offset;
   return *this;
}

F32 z2dVector::relativeAngle(const z2dVector& a, const z2dVector& b)
{
   // Each arc tangent lies within 180 degrees of zero, so adding one full turn is enough to lift a
   // negative difference.
   F32 angle = Z2D::toDegrees(mathAtan2(a.y, a.x) - mathAtan2(b.y, b.x));
   return angle < 0.0f ? angle + 360.0f : angle;
}

void z2dMatrix2x2::setRotation(F32 degrees)
{
   // Below the zero threshold the rotation is exactly none; a negative angle is
   // taken the same way round as its positive remainder.
   if (Z2D::isZero(degrees))
   {
      identity();
      return;
   }
   if (degrees < 0.0f)
      degrees += 360.0f;
   const F32 r = Z2D::toRadians(degrees);
   const F32 s = mathSin(r);
   const F32 c = mathCos(r);
   m00 = c;
   m01 = -s;
   m10 = s;
   m11 = c;
}
