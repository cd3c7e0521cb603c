/*
 * Converts rotations to and from 16-bit form, blends key values, and builds and scales node
 * matrices. Key data is unpacked, interpolated between two keys, written as a rotation with a
 * translation, and then scaled, so scale acts in the node's own space before its rotation.
 */
#include "shapes/tsTransform.h"

QuatF PackedQuat::unpack() const { return QuatF(F32(x / Scale), F32(y / Scale), F32(z / Scale), F32(w / Scale)); }

void PackedQuat::set(const QuatF& q)
{
   // Casting a double to S16 truncates toward zero; out-of-range input (not a
   // unit quaternion) is clamped rather than left undefined.
   auto pack = [](F32 c) -> S16
   {
      const F64 v = F64(c) * Scale;
      // Written as a negated comparison so that a NaN also ends here instead of reaching the cast.
      if (!(v > -32768.0))
         return -32768;
      if (v > 32767.0)
         return 32767;
      return S16(v);
   };
   x = pack(q.x);
   y = pack(q.y);
   z = pack(q.z);
   w = pack(q.w);
}

namespace TSTransform
{
F32 inverseLengthApprox(F32 n)
{
   // Two quadratics stand in for the square root. They suit squared lengths from 0.5 to 1, the
   // range interpolate yields for unit inputs and t in 0..1; at 1 the result is about 1.00004.
   if (n < 0.857f)
      return n * (n * 0.699368f - 1.819985f) + 2.126369f;
   return n * (n * 0.454012f - 1.403517f) + 1.949542f;
}

QuatF& interpolate(const QuatF& q1, const QuatF& q2, F32 t, QuatF* out)
{
   QuatF a = q1;
   // A quaternion and its negative are the same rotation, so flipping one takes the shorter way
   // round and keeps the blend from shrinking towards zero length.
   if (a.x * q2.x + a.y * q2.y + a.z * q2.z + a.w * q2.w < 0.0f)
      a.set(-a.x, -a.y, -a.z, -a.w);
   const QuatF l(a.x + (q2.x - a.x) * t, a.y + (q2.y - a.y) * t, a.z + (q2.z - a.z) * t, a.w + (q2.w - a.w) * t);
   const F32 k = inverseLengthApprox(l.x * l.x + l.y * l.y + l.z * l.z + l.w * l.w);
   out->set(l.x * k, l.y * k, l.z * k, l.w * k);
   return *out;
}

Point3F& interpolate(const Point3F& a, const Point3F& b, F32 t, Point3F* out)
{
   out->set(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
   return *out;
}

F32 interpolate(F32 a, F32 b, F32 t) { return a + (b - a) * t; }

ArbitraryScale& interpolate(const ArbitraryScale& a, const ArbitraryScale& b, F32 t, ArbitraryScale* out)
{
   interpolate(a.rotate, b.rotate, t, &out->rotate);
   interpolate(a.scale, b.scale, t, &out->scale);
   return *out;
}

void setMatrix(const QuatF& q, MatrixF* out) { q.setMatrix(out); }

void setMatrix(const QuatF& q, const Point3F& v, MatrixF* out)
{
   q.setMatrix(out);
   out->setPosition(v);
}

// Scales the first three columns and leaves the fourth, the translation, as it is.
void applyScale(F32 s, MatrixF* m)
{
   for (U32 row = 0; row < 4; row++)
      for (U32 col = 0; col < 3; col++)
         (*m)(row, col) *= s;
}

void applyScale(const Point3F& v, MatrixF* m)
{
   for (U32 row = 0; row < 4; row++)
   {
      (*m)(row, 0) *= v.x;
      (*m)(row, 1) *= v.y;
      (*m)(row, 2) *= v.z;
   }
}

// Scales along the axes given by s.rotate: turn, scale, then turn back.
void applyScale(const ArbitraryScale& s, MatrixF* m)
{
   MatrixF rotation, inverse, scale(true);
   s.rotate.setMatrix(&rotation);
   inverse = rotation;
   inverse.inverse();
   scale(0, 0) = s.scale.x;
   scale(1, 1) = s.scale.y;
   scale(2, 2) = s.scale.z;
   MatrixF r = rotation * scale;
   r.mul(inverse);
   m->mul(r);
}
} // namespace TSTransform
