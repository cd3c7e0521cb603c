/*
 * Converts rotations between Euler angles, axis-angle pairs, matrices and quaternions, with the
 * quaternion as the hub. AxisAngleF reaches matrices through a temporary QuatF, so both directions
 * share the quaternion code. Results are written into the object, except that setMatrix fills the
 * matrix it is given and returns that pointer. The conversions do not normalise their input, so
 * they expect unit quaternions and pure rotation matrices.
 */
#include "math/mQuat.h"

QuatF& QuatF::setFromEuler(const Point3F& euler)
{
   F32 sx, cx, sy, cy, sz, cz;
   mathSinCos(-euler.x * 0.5f, sx, cx);
   mathSinCos(-euler.y * 0.5f, sy, cy);
   mathSinCos(-euler.z * 0.5f, sz, cz);
   w = cx * cy * cz + sx * sy * sz;
   x = sx * cy * cz + cx * sy * sz;
   y = cx * sy * cz - sx * cy * sz;
   z = cx * cy * sz - sx * sy * cz;
   return *this;
}

QuatF& QuatF::setFromAxisAngle(const AxisAngleF& a)
{
   F32 s, c;
   mathSinCos(a.angle * 0.5f, s, c);
   x = a.axis.x * s;
   y = a.axis.y * s;
   z = a.axis.z * s;
   w = c;
   return *this;
}

QuatF& QuatF::setFromMatrix(const MatrixF& mat)
{
   const F32* m = mat.m;
   const F32 trace = m[0] + m[5] + m[10];
   if (trace > 0.0f)
   {
      // For a rotation, trace + 1 equals 4 * w * w, so s is 2w. The identity has trace 3: s is 2
      // and w is 1.
      F32 s = mathSqrt(trace + 1.0f);
      w = s * 0.5f;
      s = 0.5f / s;
      x = (m[6] - m[9]) * s;
      y = (m[8] - m[2]) * s;
      z = (m[1] - m[4]) * s;
   }
   else
   {
      F32* q[3] = {&x, &y, &z};
      // Picks the largest diagonal element so that s, a divisor below, stays well away from zero;
      // diagonal (1, -1, -1) gives i = 0 and s = 2.
      U32 i = m[5] > m[0] ? 1 : 0;
      if (m[10] > m[i * 5])
         i = 2;
      const U32 j = (i + 1) % 3;
      const U32 k = (j + 1) % 3;
      F32 s = mathSqrt(m[i * 5] - (m[k * 5] + m[j * 5]) + 1.0f);
      *q[i] = s * 0.5f;
      s = 0.5f / s;
      *q[j] = (m[j * 4 + i] + m[i * 4 + j]) * s;
      *q[k] = (m[k * 4 + i] + m[i * 4 + k]) * s;
      w = (m[j * 4 + k] - m[k * 4 + j]) * s;
   }
   return *this;
}

MatrixF* QuatF::setMatrix(MatrixF* out) const
{
   if (x * x + y * y + z * z < 1e-19f)
      out->setIdentity();
   else
      MathRoutines::quatToMatrix(&x, out->m);
   return out;
}

QuatF& QuatF::normalize()
{
   const F32 l = mathSqrt(x * x + y * y + z * z + w * w);
   if (l == 0.0f)
      set(0.0f, 0.0f, 0.0f, 1.0f);
   else
   {
      x /= l;
      y /= l;
      z /= l;
      w /= l;
   }
   return *this;
}

QuatF& QuatF::mul(const QuatF& q)
{
   const QuatF a = *this;
   x = a.w * q.x + a.x * q.w + a.y * q.z - a.z * q.y;
   y = a.w * q.y + a.y * q.w + a.z * q.x - a.x * q.z;
   z = a.w * q.z + a.z * q.w + a.x * q.y - a.y * q.x;
   w = a.w * q.w - a.x * q.x - a.y * q.y - a.z * q.z;
   return *this;
}

AxisAngleF& AxisAngleF::setFromQuat(const QuatF& q)
{
   // A unit quaternion's w can round to just past 1; that must not give NaNs.
   const F32 qw = mathClampF(q.w, -1.0f, 1.0f);
   angle = 2.0f * mathAcos(qw);
   // With qw as the cosine of the half angle, this is its sine, the length of the vector part. At
   // 0 no axis can be recovered, so the x axis stands in.
   const F32 s = mathSqrt(1.0f - qw * qw);
   if (s == 0.0f)
      axis.set(1.0f, 0.0f, 0.0f);
   else
      axis.set(q.x / s, q.y / s, q.z / s);
   return *this;
}

AxisAngleF& AxisAngleF::setFromMatrix(const MatrixF& mat)
{
   QuatF q;
   q.setFromMatrix(mat);
   return setFromQuat(q);
}

MatrixF* AxisAngleF::setMatrix(MatrixF* out) const
{
   QuatF q;
   q.setFromAxisAngle(*this);
   return q.setMatrix(out);
}
