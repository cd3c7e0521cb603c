#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "math/mMathFn.h"

namespace
{
void expectRoots(U32 count, const F32* roots, std::initializer_list<F32> expected, F32 tolerance = 1e-3f)
{
   ASSERT_EQ(count, expected.size());
   U32 i = 0;
   for (F32 e : expected)
   {
      EXPECT_NEAR(roots[i], e, tolerance) << "root " << i;
      ++i;
   }
}
} // namespace

TEST(MathSolver, Quadratic)
{
   F32 x[2];
   expectRoots(MathRoutines::solveQuadratic(1, -3, 2, x), x, {1, 2});
   expectRoots(MathRoutines::solveQuadratic(1, -2, 1, x), x, {1});
   expectRoots(MathRoutines::solveQuadratic(1, 0, 1, x), x, {});
   expectRoots(MathRoutines::solveQuadratic(0, 2, -4, x), x, {2});
   expectRoots(MathRoutines::solveQuadratic(0, 0, 3, x), x, {});
   expectRoots(MathRoutines::solveQuadratic(-1, 0, 4, x), x, {-2, 2});
}

TEST(MathSolver, Cubic)
{
   F32 x[3];
   expectRoots(MathRoutines::solveCubic(1, -6, 11, -6, x), x, {1, 2, 3});
   expectRoots(MathRoutines::solveCubic(2, 0, 0, -16, x), x, {2});    // one real root
   expectRoots(MathRoutines::solveCubic(1, -3, 3, -1, x), x, {1});    // triple root
   expectRoots(MathRoutines::solveCubic(1, 0, -3, 2, x), x, {-2, 1}); // double root
   expectRoots(MathRoutines::solveCubic(0, 1, -3, 2, x), x, {1, 2});  // falls to the quadratic
}

TEST(MathSolver, QuarticCases)
{
   F32 x[4];
   expectRoots(MathRoutines::solveQuartic(1, 0, 0, 0, -1, x), x, {-1, 1});
   expectRoots(MathRoutines::solveQuartic(1, -10, 35, -50, 24, x), x, {1, 2, 3, 4});
   expectRoots(MathRoutines::solveQuartic(1, 0, -25, 60, -36, x), x, {-6, 1, 2, 3});
   expectRoots(MathRoutines::solveQuartic(1, 0, -25, -60, -36, x), x, {-3, -2, -1, 6});
   expectRoots(MathRoutines::solveQuartic(1, -6, 11, -6, 0, x), x, {0, 1, 2, 3}); // a root at 0
   expectRoots(MathRoutines::solveQuartic(0, 1, -6, 11, -6, x), x, {1, 2, 3});    // falls to the cubic
   expectRoots(MathRoutines::solveQuartic(1, 0, 1, 0, 1, x), x, {});
}

// Quartics with four known distinct roots, scaled by a leading coefficient.
// Whether the resolvent's terms cancel to exactly zero or to a few units of
// rounding below it must not change the roots found.
TEST(MathSolver, QuarticDoesNotHangOnRounding)
{
   struct Case
   {
      F32 lead;
      F32 r[4];
   };
   std::vector<Case> cases;
   const F32 rootSets[][4] = {{1, 2, 3, 4},
                              {-6, 1, 2, 3},
                              {-3, -2, -1, 6},
                              {-2, -1, 1, 2},
                              {-4, -1, 2, 5},
                              {0.5f, 1.5f, 2.5f, 3.5f},
                              {-1.5f, -0.5f, 0.25f, 4},
                              {1, 3, 5, 7},
                              {0, 1, 2, 3},
                              {-1, 0, 2, 5}};
   for (const auto& set : rootSets)
      for (F32 lead : {1.0f, 2.0f, -3.0f, 0.5f})
         cases.push_back({lead, {set[0], set[1], set[2], set[3]}});

   for (const Case& c : cases)
   {
      // Expand lead * (x - r0)(x - r1)(x - r2)(x - r3) in double, then round once.
      double p[5] = {1, 0, 0, 0, 0};
      for (U32 k = 0; k < 4; ++k)
         for (S32 i = S32(k) + 1; i > 0; --i)
            p[i] -= c.r[k] * p[i - 1];
      F32 coeff[5];
      for (U32 i = 0; i < 5; ++i)
         coeff[i] = F32(c.lead * p[i]);
      // The coefficients as rounded, and each one a unit of rounding either way.
      for (U32 nudged = 0; nudged <= 5; ++nudged)
         for (F32 direction : {-1.0f, 1.0f})
         {
            F32 k[5];
            std::copy(coeff, coeff + 5, k);
            if (nudged < 5)
               k[nudged] = std::nextafter(k[nudged], direction * 1e30f);
            F32 x[4];
            const U32 count = MathRoutines::solveQuartic(k[0], k[1], k[2], k[3], k[4], x);
            SCOPED_TRACE(testing::Message() << "roots " << c.r[0] << " " << c.r[1] << " " << c.r[2] << " " << c.r[3]
                                            << " lead " << c.lead << " nudged " << nudged);
            expectRoots(count, x, {c.r[0], c.r[1], c.r[2], c.r[3]}, 2e-3f);
         }
   }
}
