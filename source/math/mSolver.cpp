// Closed-form solvers for polynomial equations of degree 2, 3 and 4.
#include "math/mMathFn.h"

namespace
{
constexpr F32 kZeroLimit = 1e-8f;

inline bool isZero(F32 x) { return x > -kZeroLimit && x < kZeroLimit; }

// mathPow has no real result for a negative base with a fractional exponent, so the sign is taken
// off and put back: -8 gives -2.
F32 cubeRoot(F32 x) { return x < 0.0f ? -mathPow(-x, 0.33333334f) : mathPow(x, 0.33333334f); }

void sortRoots(F32* roots, U32 count)
{
   for (U32 i = 0; i < count; ++i)
      for (U32 j = i + 1; j < count; ++j)
         if (roots[j] < roots[i])
         {
            const F32 t = roots[i];
            roots[i] = roots[j];
            roots[j] = t;
         }
}

U32 solveQuadraticC(F32 a, F32 b, F32 c, F32* x)
{
   // Falls back to b * x + c = 0: coefficients 0, 2, -6 give the one root 3. With b also zero no
   // root is reported, whatever c is.
   if (isZero(a))
   {
      if (isZero(b))
         return 0;
      x[0] = -c / b;
      return 1;
   }

   const F32 d = b * b - 4.0f * a * c;
   if (isZero(d))
   {
      x[0] = -b / (2.0f * a);
      return 1;
   }
   if (d < 0.0f)
      return 0;

   const F32 r = mathSqrt(d);
   x[0] = (r - b) / (2.0f * a);
   x[1] = (-b - r) / (2.0f * a);
   // For a positive a the larger root was stored first: 1, -3, 2 has d = 1 and yields 2, 1, sorted
   // to 1, 2.
   sortRoots(x, 2);
   return 2;
}

U32 solveCubicC(F32 a, F32 b, F32 c, F32 d, F32* x)
{
   if (isZero(a))
      return MathRoutines::solveQuadratic(b, c, d, x);

   const F32 A = b / a;
   const F32 B = c / a;
   const F32 C = d / a;
   const F32 A2 = A * A;
   // Substituting x = t - A / 3 removes the square term and leaves t^3 + 3pt + 2q = 0; the sign of
   // D then tells how many real roots there are.
   const F32 p = (A2 * -0.33333334f + B) * 0.33333334f;
   const F32 q = (A2 * A * 0.074074075f - (A * 0.33333334f) * B + C) * 0.5f;
   const F32 p3 = p * p * p;
   const F32 D = q * q + p3;

   U32 count;
   if (isZero(D))
   {
      if (isZero(q))
      {
         x[0] = 0.0f;
         count = 1;
      }
      else
      {
         const F32 u = cubeRoot(-q);
         x[0] = 2.0f * u;
         x[1] = -u;
         count = 2;
      }
   }
   else if (D < 0.0f)
   {
      // Three real roots by the cosine form; D < 0 forces p < 0, so both square roots are real.
      // Coefficients 1, -6, 11, -6 give 1, 0, -1 here, and the shift of -2 turns them into 3, 2,
      // 1.
      const F32 phi = mathAcos(-q / mathSqrt(-p3)) * 0.33333334f;
      const F32 t = 2.0f * mathSqrt(-p);
      const F32 third = F32(1.0471975511965976);
      x[0] = t * mathCos(phi);
      x[1] = -t * mathCos(phi + third);
      x[2] = -t * mathCos(phi - third);
      count = 3;
   }
   else
   {
      const F32 s = mathSqrt(D);
      x[0] = cubeRoot(s - q) - cubeRoot(s + q);
      count = 1;
   }

   const F32 shift = A * 0.33333334f;
   for (U32 i = 0; i < count; ++i)
      x[i] -= shift;
   sortRoots(x, count);
   return count;
}

// The square root of a resolvent term. Terms that cancel to nearly nothing come
// out a few units of rounding either side of zero; those count as zero, so that
// double roots are not lost to the last bit of the arithmetic.
bool resolventRoot(F32 value, F32 scale, F32& root)
{
   const F32 tolerance = 1e-5f * (scale > 1.0f ? scale : 1.0f);
   if (isZero(value) || (value < 0.0f && value > -tolerance))
   {
      root = 0.0f;
      return true;
   }
   if (value < 0.0f)
      return false;
   root = mathSqrt(value);
   return true;
}

U32 solveQuarticC(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x)
{
   if (isZero(a))
      return MathRoutines::solveCubic(b, c, d, e, x);

   const F32 A = b / a;
   const F32 B = c / a;
   const F32 C = d / a;
   const F32 D = e / a;
   const F32 A2 = A * A;
   // Substituting x = t - A / 4 removes the cubic term, leaving t^4 + pt^2 + qt + r = 0.
   const F32 p = -0.375f * A2 + B;
   const F32 q = 0.125f * A2 * A - 0.5f * A * B + C;
   const F32 r = -0.01171875f * A2 * A2 + 0.0625f * A2 * B - 0.25f * A * C + D;

   U32 count;
   if (isZero(r))
   {
      count = MathRoutines::solveCubic(1.0f, 0.0f, p, q, x);
      x[count++] = 0.0f;
   }
   else
   {
      F32 resolvent[3];
      if (MathRoutines::solveCubic(1.0f, -0.5f * p, -r, 0.5f * r * p - 0.125f * q * q, resolvent) == 0)
         return 0;
      const F32 z = resolvent[0];

      F32 u, v;
      if (!resolventRoot(z * z - r, z * z + mathFabs(r), u))
         return 0;
      if (!resolventRoot(2.0f * z - p, 2.0f * mathFabs(z) + mathFabs(p), v))
         return 0;
      // The two factors below multiply out to q = 2uv, so v carries the sign of q.
      if (q < 0.0f)
         v = -v;

      // For t^4 - 5t^2 + 4, z = -2.5, u = 1.5 and v = 0, so the factors are t^2 - 4 and t^2 - 1,
      // with roots -2, 2 and -1, 1. The second call appends after the first.
      count = MathRoutines::solveQuadratic(1.0f, v, z - u, x);
      count += MathRoutines::solveQuadratic(1.0f, -v, z + u, x + count);
   }

   const F32 shift = A * 0.25f;
   for (U32 i = 0; i < count; ++i)
      x[i] -= shift;
   sortRoots(x, count);
   return count;
}
} // namespace

namespace MathRoutines
{
// A replacement installed here also serves the higher-degree solvers, which call through these
// pointers. The output array needs room for 2, 3 or 4 roots by degree.
U32 (*solveQuadratic)(F32, F32, F32, F32*) = solveQuadraticC;
U32 (*solveCubic)(F32, F32, F32, F32, F32*) = solveCubicC;
U32 (*solveQuartic)(F32, F32, F32, F32, F32, F32*) = solveQuarticC;
} // namespace MathRoutines
