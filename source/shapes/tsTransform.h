#pragma once
// Key rotations stored as four 16-bit integers, and the interpolation and
// matrix steps that turn key data into node transforms. Every step uses the
// same numbers so that poses match from build to build.
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "math/mQuat.h"

struct PackedQuat
{
   S16 x = 0;
   S16 y = 0;
   S16 z = 0;
   S16 w = 32767;

   static constexpr F64 Scale = 32767.0;

   QuatF unpack() const;
   QuatF* getQuatF(QuatF* out) const
   {
      *out = unpack();
      return out;
   }
   /// Each component times 32767, truncated toward zero.
   void set(const QuatF& q);
   bool isIdentity() const { return x == 0 && y == 0 && z == 0 && w == 32767; }
   bool operator==(const PackedQuat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};
static_assert(sizeof(PackedQuat) == 8, "PackedQuat is stored as four 16-bit words");

/// A scale rotation and its factors, interpolated together.
struct ArbitraryScale
{
   QuatF rotate;
   Point3F scale{1.0f, 1.0f, 1.0f};
};

namespace TSTransform
{
/// The approximate 1/sqrt(n) of the normalised interpolation.
F32 inverseLengthApprox(F32 n);
/// Normalised linear interpolation (q1 takes the sign that makes q1.q2 >= 0).
QuatF& interpolate(const QuatF& q1, const QuatF& q2, F32 t, QuatF* out);
Point3F& interpolate(const Point3F& a, const Point3F& b, F32 t, Point3F* out);
F32 interpolate(F32 a, F32 b, F32 t);
ArbitraryScale& interpolate(const ArbitraryScale& a, const ArbitraryScale& b, F32 t, ArbitraryScale* out);

/// Rotation matrix of q with v as its translation.
void setMatrix(const QuatF& q, const Point3F& v, MatrixF* out);
void setMatrix(const QuatF& q, MatrixF* out);

void applyScale(F32 s, MatrixF* m);
void applyScale(const Point3F& v, MatrixF* m);
void applyScale(const ArbitraryScale& s, MatrixF* m);
} // namespace TSTransform
