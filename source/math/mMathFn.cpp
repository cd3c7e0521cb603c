// The portable math routines and the table through which every caller reaches them.
#include "math/mMathFn.h"

namespace MathRoutines
{
namespace
{
// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes, which at
// p1 is (p2 - p0) / 2.
F32 catmullRomC(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   const F32 t2 = t * t;
   const F32 t3 = t2 * t;
   return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                  (3.0f * p1 - 3.0f * p2 + p3 - p0) * t3);
}

// The vector must not have zero length: the factor would be infinite and both components would
// become NaN.
void point2FNormalizeC(F32* p)
{
   const F32 factor = 1.0f / mathSqrt(p[0] * p[0] + p[1] * p[1]);
   p[0] *= factor;
   p[1] *= factor;
}

void point2FNormalizeToC(F32* p, F32 length)
{
   // Scales in one step: (3, 4) with length 10 has factor 10 / 5 = 2 and becomes (6, 8). Zero
   // length is excluded here too.
   const F32 factor = length / mathSqrt(p[0] * p[0] + p[1] * p[1]);
   p[0] *= factor;
   p[1] *= factor;
}

void point3FNormalizeC(F32* p)
{
   const F32 squared = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
   // The test is on the squared length, so components small enough for their squares to underflow
   // to 0 also take this branch.
   if (squared == 0.0f)
   {
      p[0] = 0.0f;
      p[1] = 0.0f;
      p[2] = 1.0f;
      return;
   }
   const F32 factor = 1.0f / mathSqrt(squared);
   p[0] *= factor;
   p[1] *= factor;
   p[2] *= factor;
}

// Expects a unit quaternion, since nothing here divides by its length. For (0, 0, 0.7071, 0.7071)
// both zz and wz come to about 1, so m[0] is 0, m[1] is 1 and m[4] is -1: the x axis goes to -y.
void quatToMatrixC(const F32* q, F32* m)
{
   const F32 x = q[0], y = q[1], z = q[2], w = q[3];
   const F32 xs = x * 2.0f, ys = y * 2.0f, zs = z * 2.0f;
   const F32 wx = w * xs, wy = w * ys, wz = w * zs;
   const F32 xx = x * xs, xy = x * ys, xz = x * zs;
   const F32 yy = y * ys, yz = y * zs, zz = z * zs;

   m[0] = 1.0f - (yy + zz);
   m[1] = xy + wz;
   m[2] = xz - wy;
   m[3] = 0.0f;
   m[4] = xy - wz;
   m[5] = 1.0f - (xx + zz);
   m[6] = yz + wx;
   m[7] = 0.0f;
   m[8] = xz + wy;
   m[9] = yz - wx;
   m[10] = 1.0f - (xx + yy);
   m[11] = 0.0f;
   m[12] = 0.0f;
   m[13] = 0.0f;
   m[14] = 0.0f;
   m[15] = 1.0f;
}

void matrixIdentityC(F32* m)
{
   // The diagonal elements 0, 5, 10 and 15 are the multiples of 5.
   for (U32 i = 0; i < 16; ++i)
      m[i] = (i % 5) == 0 ? 1.0f : 0.0f;
}

void matrixFromEulerC(const F32* e, F32* m)
{
   const bool hasX = e[0] != 0.0f;
   const bool hasY = e[1] != 0.0f;
   const bool hasZ = e[2] != 0.0f;
   if (!hasX && !hasY && !hasZ)
   {
      matrixIdentity(m);
      return;
   }

   F32 sx, cx, sy, cy, sz, cz;
   mathSinCos(e[0], sx, cx);
   mathSinCos(e[1], sy, cy);
   mathSinCos(e[2], sz, cz);

   // One bit per axis, so (0, 0.5, 0) gives 2. Mixed values 3, 5, 6 and 7 go to the default case,
   // which also holds for a zero angle because its sine is 0 and cosine 1.
   const U32 which = (hasX ? 1 : 0) | (hasY ? 2 : 0) | (hasZ ? 4 : 0);
   switch (which)
   {
   case 1: // x only
      m[0] = 1.0f, m[1] = 0.0f, m[2] = 0.0f;
      m[4] = 0.0f, m[5] = cx, m[6] = sx;
      m[8] = 0.0f, m[9] = -sx, m[10] = cx;
      break;
   case 2: // y only
      m[0] = cy, m[1] = 0.0f, m[2] = -sy;
      m[4] = 0.0f, m[5] = 1.0f, m[6] = 0.0f;
      m[8] = sy, m[9] = 0.0f, m[10] = cy;
      break;
   case 4: // z only
      m[0] = cz, m[1] = sz, m[2] = 0.0f;
      m[4] = -sz, m[5] = cz, m[6] = 0.0f;
      m[8] = 0.0f, m[9] = 0.0f, m[10] = 1.0f;
      break;
   // With points multiplied on the right, the z rotation acts first, then x, then y.
   default: // Ry * Rx * Rz
      m[0] = cz * cy - sz * sy * sx;
      m[1] = sx * cz * sy + cy * sz;
      m[2] = -cx * sy;
      m[4] = -cx * sz;
      m[5] = cz * cx;
      m[6] = sx;
      m[8] = sx * cy * sz + cz * sy;
      m[9] = sz * sy - sx * cz * cy;
      m[10] = cy * cx;
      break;
   }
   // The cases fill only the 3x3 part; the translation and bottom row are the same for them all.
   m[3] = m[7] = m[11] = 0.0f;
   m[12] = m[13] = m[14] = 0.0f;
   m[15] = 1.0f;
}

void matrixFromEulerPointC(const F32* e, const F32* p, F32* m)
{
   // Must come before the position is stored, because it clears elements 3, 7 and 11.
   matrixFromEuler(e, m);
   m[3] = p[0];
   m[7] = p[1];
   m[11] = p[2];
}

F32 matrixDeterminantC(const F32* m)
{
   // Expands along column 0 of the 3x3 part; the translation and bottom row play no part.
   return (m[9] * m[2] - m[10] * m[1]) * m[4] + (m[10] * m[5] - m[9] * m[6]) * m[0] +
          (m[1] * m[6] - m[2] * m[5]) * m[8];
}

void matrixInverseC(F32* m)
{
   const F32 d = 1.0f / matrixDeterminant(m);
   // The nine results are cofactors over the determinant, gathered here because each needs
   // elements of m that the copy below overwrites. The determinant must not be 0.
   F32 r[9];
   r[0] = (m[10] * m[5] - m[9] * m[6]) * d;
   r[1] = (m[2] * m[9] - m[10] * m[1]) * d;
   r[2] = (m[6] * m[1] - m[2] * m[5]) * d;
   r[3] = (m[8] * m[6] - m[10] * m[4]) * d;
   r[4] = (m[0] * m[10] - m[8] * m[2]) * d;
   r[5] = (m[2] * m[4] - m[6] * m[0]) * d;
   r[6] = (m[9] * m[4] - m[8] * m[5]) * d;
   r[7] = (m[8] * m[1] - m[9] * m[0]) * d;
   r[8] = (m[0] * m[5] - m[4] * m[1]) * d;

   m[0] = r[0], m[1] = r[1], m[2] = r[2];
   m[4] = r[3], m[5] = r[4], m[6] = r[5];
   m[8] = r[6], m[9] = r[7], m[10] = r[8];

   // Undoing R * p + t takes the inverse of R applied to -t, so the new 3x3 part must already be
   // in place. With no rotation, a translation of (5, 0, 0) becomes (-5, 0, 0).
   const F32 tx = -m[3], ty = -m[7], tz = -m[11];
   m[3] = m[0] * tx + m[1] * ty + m[2] * tz;
   m[7] = m[4] * tx + m[5] * ty + m[6] * tz;
   m[11] = m[8] * tx + m[9] * ty + m[10] * tz;
}

void swapF(F32& a, F32& b)
{
   const F32 t = a;
   a = b;
   b = t;
}

// Swaps across the whole 4x4 matrix, so a translation moves from elements 3, 7, 11 to the bottom
// row.
void matrixTransposeC(F32* m)
{
   swapF(m[1], m[4]);
   swapF(m[2], m[8]);
   swapF(m[3], m[12]);
   swapF(m[6], m[9]);
   swapF(m[7], m[13]);
   swapF(m[11], m[14]);
}

void matrixScaleC(F32* m, const F32* s)
{
   // Column 3 is left out, so the translation keeps its value.
   for (U32 r = 0; r < 4; ++r)
   {
      m[r * 4 + 0] *= s[0];
      m[r * 4 + 1] *= s[1];
      m[r * 4 + 2] *= s[2];
   }
}
} // namespace

void matrixMultiplyC(const F32* a, const F32* b, F32* out)
{
   // Elements are stored while a and b are still being read, which is why out may not share their
   // memory.
   for (U32 r = 0; r < 4; ++r)
      for (U32 c = 0; c < 4; ++c)
         out[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] + a[r * 4 + 2] * b[2 * 4 + c] +
                          a[r * 4 + 3] * b[3 * 4 + c];
}

// Works on two output columns at a time, as the paired-float instructions do.
void matrixMultiplyPaired(const F32* a, const F32* b, F32* out)
{
   for (U32 r = 0; r < 4; ++r)
   {
      const F32* row = a + r * 4;
      for (U32 c = 0; c < 4; c += 2)
      {
         F32 lo = 0.0f, hi = 0.0f;
         for (U32 k = 0; k < 4; ++k)
         {
            lo += row[k] * b[k * 4 + c];
            hi += row[k] * b[k * 4 + c + 1];
         }
         out[r * 4 + c] = lo;
         out[r * 4 + c + 1] = hi;
      }
   }
}

// The portable scaled multiplies form the product in 32 bits, where it wraps,
// and only then widen it for the division.
S32 mulDivSignedC(S32 a, S32 b, S32 c)
{
   // The unsigned multiply makes the wrap well defined. 65536 * 65536 / 65536 gives 0 here but
   // 65536 in mulDivSigned64; c must not be 0.
   const S32 product = S32(U32(a) * U32(b));
   return S32(S64(product) / S64(c));
}

U32 mulDivUnsignedC(U32 a, U32 b, U32 c) { return U32(U64(a * b) / U64(c)); }

S32 mulDivSigned64(S32 a, S32 b, S32 c) { return S32(S64(a) * S64(b) / S64(c)); }
U32 mulDivUnsigned64(U32 a, U32 b, U32 c) { return U32(U64(a) * U64(b) / U64(c)); }

// Each pointer starts at its portable version, so these routines can be called before any install
// function has run.
F32 (*catmullRom)(F32, F32, F32, F32, F32) = catmullRomC;
void (*point2FNormalize)(F32*) = point2FNormalizeC;
void (*point2FNormalizeTo)(F32*, F32) = point2FNormalizeToC;
void (*point3FNormalize)(F32*) = point3FNormalizeC;
void (*quatToMatrix)(const F32*, F32*) = quatToMatrixC;
void (*matrixFromEuler)(const F32*, F32*) = matrixFromEulerC;
void (*matrixFromEulerPoint)(const F32*, const F32*, F32*) = matrixFromEulerPointC;
void (*matrixIdentity)(F32*) = matrixIdentityC;
void (*matrixInverse)(F32*) = matrixInverseC;
void (*matrixTranspose)(F32*) = matrixTransposeC;
void (*matrixScale)(F32*, const F32*) = matrixScaleC;
F32 (*matrixDeterminant)(const F32*) = matrixDeterminantC;
void (*matrixMultiply)(const F32*, const F32*, F32*) = matrixMultiplyC;
S32 (*mulDivSigned)(S32, S32, S32) = mulDivSignedC;
U32 (*mulDivUnsigned)(U32, U32, U32) = mulDivUnsignedC;

// Also undoes earlier installs, so it has to run before the functions below, which replace only
// some entries.
void installC()
{
   catmullRom = catmullRomC;
   point2FNormalize = point2FNormalizeC;
   point2FNormalizeTo = point2FNormalizeToC;
   point3FNormalize = point3FNormalizeC;
   quatToMatrix = quatToMatrixC;
   matrixFromEuler = matrixFromEulerC;
   matrixFromEulerPoint = matrixFromEulerPointC;
   matrixIdentity = matrixIdentityC;
   matrixInverse = matrixInverseC;
   matrixTranspose = matrixTransposeC;
   matrixScale = matrixScaleC;
   matrixDeterminant = matrixDeterminantC;
   matrixMultiply = matrixMultiplyC;
   mulDivSigned = mulDivSignedC;
   mulDivUnsigned = mulDivUnsignedC;
}

void installAssembly()
{
   mulDivSigned = mulDivSigned64;
   mulDivUnsigned = mulDivUnsigned64;
}

// Shares its one entry with installSSE, so whichever runs last decides the product.
void install3DNow() { matrixMultiply = matrixMultiplyPaired; }
void installSSE() { matrixMultiply = matrixMultiplySSE; }
} // namespace MathRoutines
