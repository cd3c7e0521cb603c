/*
 * Checks the 4x4 matrix type and the math routines beneath it against formulas written out in the
 * tests. Elements are row-major, with the translation in m[3], m[7] and m[11]. Some routines are
 * reached through a process-wide table that tests can switch to other implementations. Tests that
 * switch it use a fixture that puts the portable routines back, so the order of tests does not
 * matter.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "math/mMatrix.h"

namespace
{
void expectMatrixNear(const MatrixF& a, const MatrixF& b, F32 tolerance = 1e-5f)
{
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// Gives a matrix without symmetry or a plain last row: it starts 0.5, 0, -0.5, 2 and ends 6.5, 6,
// 5.5, 8. A product that treated the last row as 0 0 0 1 would therefore show up.
MatrixF sample()
{
   MatrixF m;
   for (U32 i = 0; i < 16; ++i)
      m.m[i] = F32(i + 1) * 0.5f - F32(i % 3);
   return m;
}

// Restores the portable routines after a test swapped some of them.
struct RoutineTableFixture : ::testing::Test
{
   // TearDown also runs after a failed assertion, so a swapped table cannot leak into later tests.
   void TearDown() override { MathRoutines::installC(); }
};
} // namespace

TEST(MathMatrix, IdentityAndPointTransform)
{
   MatrixF id(true);
   EXPECT_TRUE(id.isIdentity());
   for (U32 i = 0; i < 16; ++i)
      EXPECT_EQ(id.m[i], (i == 0 || i == 5 || i == 10 || i == 15) ? 1.0f : 0.0f);

   MatrixF m = sample();
   Point3F p(1, 2, 3), out;
   matrixMulPoint(m, p, &out);
   // For the sample, x is 0.5 * 1 + 0 * 2 - 0.5 * 3 + 2 = 1. The last row plays no part, and there
   // is no divide by w.
   EXPECT_FLOAT_EQ(out.x, m.m[0] * 1 + m.m[1] * 2 + m.m[2] * 3 + m.m[3]);
   EXPECT_FLOAT_EQ(out.y, m.m[4] * 1 + m.m[5] * 2 + m.m[6] * 3 + m.m[7]);
   EXPECT_FLOAT_EQ(out.z, m.m[8] * 1 + m.m[9] * 2 + m.m[10] * 3 + m.m[11]);
   // A vector has no position, so the fourth column is left out: x is now -1 instead of 1.
   m.mulVector(p, &out);
   EXPECT_FLOAT_EQ(out.x, m.m[0] * 1 + m.m[1] * 2 + m.m[2] * 3);
   Point3F inPlace = p;
   matrixMulPointInPlace(m, inPlace);
   matrixMulPoint(m, p, &out);
   EXPECT_EQ(inPlace, out);
}

TEST(MathMatrix, ProductIsRowByColumnAndMayAliasAnOperand)
{
   MatrixF a = sample(), b = sample().transpose();
   MatrixF expected;
   for (U32 r = 0; r < 4; ++r)
      for (U32 c = 0; c < 4; ++c)
      {
         F32 sum = 0;
         for (U32 k = 0; k < 4; ++k)
            sum += a(r, k) * b(k, c);
         expected(r, c) = sum;
      }
   expectMatrixNear(a * b, expected);

   // The destination is in turn the left operand, both operands, and the first argument of the
   // two-argument form. Writing results straight into it would overwrite elements that later rows
   // or columns still need.
   MatrixF self = a;
   self.mul(b);
   expectMatrixNear(self, expected);
   MatrixF square = a;
   square.mul(square);
   expectMatrixNear(square, a * a);
   MatrixF both = a;
   both.mul(both, b);
   expectMatrixNear(both, expected);
}

TEST_F(RoutineTableFixture, ProcessorProductsMatchThePortableOne)
{
   const MatrixF a = sample(), b = MatrixF(Point3F(0.3f, -1.2f, 2.0f), Point3F(4, 5, 6));
   MatrixF portable, other;
   // These calls name each implementation directly and so bypass the table; the portable result is
   // the reference for the others.
   MathRoutines::matrixMultiplyC(a.m, b.m, portable.m);
   MathRoutines::matrixMultiplySSE(a.m, b.m, other.m);
   expectMatrixNear(other, portable);
   MathRoutines::matrixMultiplyPaired(a.m, b.m, other.m);
   expectMatrixNear(other, portable);

   // Unaligned operands are fine for the SSE product.
   alignas(16) F32 buffer[3 * 16 + 3];
   // One float past a 16-byte boundary leaves ua 4 bytes off. Each matrix takes 64 bytes, so ub
   // and uo are off by the same amount.
   F32* ua = buffer + 1;
   F32* ub = ua + 16;
   F32* uo = ub + 16;
   std::memcpy(ua, a.m, sizeof(a.m));
   std::memcpy(ub, b.m, sizeof(b.m));
   // From here matrixMultiply goes through the table to the SSE routine.
   MathRoutines::installSSE();
   MathRoutines::matrixMultiply(ua, ub, uo);
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(uo[i], portable.m[i], 1e-5f);
}

TEST(MathMatrix, EulerForms)
{
   EXPECT_TRUE(MatrixF(Point3F(0, 0, 0)).isIdentity());

   const F32 s = std::sin(0.5f), c = std::cos(0.5f);
   MatrixF x(Point3F(0.5f, 0, 0));
   // Fixes the sign convention: a positive x angle puts +sin in row 1, column 2 and -sin in row 2,
   // column 1. For y, the +sin is in row 2, column 0.
   const F32 expectedX[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
   for (U32 i = 0; i < 16; ++i)
      EXPECT_FLOAT_EQ(x.m[i], expectedX[i]);
   MatrixF y(Point3F(0, 0.5f, 0));
   const F32 expectedY[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
   for (U32 i = 0; i < 16; ++i)
      EXPECT_FLOAT_EQ(y.m[i], expectedY[i]);
   MatrixF z(Point3F(0, 0, 0.5f));
   const F32 expectedZ[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   for (U32 i = 0; i < 16; ++i)
      EXPECT_FLOAT_EQ(z.m[i], expectedZ[i]);

   // The general form is Ry * Rx * Rz of the single-axis matrices.
   const Point3F e(0.3f, -0.7f, 1.1f);
   MatrixF general(e);
   MatrixF composed = MatrixF(Point3F(0, e.y, 0)) * MatrixF(Point3F(e.x, 0, 0)) * MatrixF(Point3F(0, 0, e.z));
   expectMatrixNear(general, composed);

   MatrixF placed(e, Point3F(7, 8, 9));
   EXPECT_EQ(placed.getPosition(), Point3F(7, 8, 9));
   EXPECT_EQ(placed.m[12], 0.0f);
   EXPECT_EQ(placed.m[15], 1.0f);
}

TEST(MathMatrix, InverseOfARigidTransform)
{
   const struct
   {
      Point3F euler, position;
   } cases[] = {
       {Point3F(0.3f, -0.7f, 1.1f), Point3F(7, -8, 9)},
       {Point3F(0.5f, 0, 0), Point3F(1, 2, 3)},
       {Point3F(0, 0, 0), Point3F(-4, 0, 2)},
   };
   for (const auto& c : cases)
   {
      MatrixF m(c.euler, c.position);
      MatrixF inv = m;
      inv.inverse();
      // Both orders are checked. With no rotation and position (-4, 0, 2), the inverse has to move
      // by (4, 0, -2); with a rotation, the offset must be turned back as well.
      expectMatrixNear(inv * m, MatrixF(true));
      expectMatrixNear(m * inv, MatrixF(true));
   }
   EXPECT_NEAR(MatrixF(Point3F(0.3f, -0.7f, 1.1f)).determinant(), 1.0f, 1e-6f);
}

TEST(MathMatrix, TransposeAndScale)
{
   MatrixF m = sample();
   MatrixF t = m;
   t.transpose();
   for (U32 r = 0; r < 4; ++r)
      for (U32 c = 0; c < 4; ++c)
         EXPECT_EQ(t(r, c), m(c, r));

   MatrixF s = m;
   // The factors apply to columns, as in a product with diag(2, 3, 4, 1) on the right, so the
   // translation column stays as it was.
   s.scale(Point3F(2, 3, 4));
   for (U32 r = 0; r < 4; ++r)
   {
      EXPECT_EQ(s(r, 0), m(r, 0) * 2);
      EXPECT_EQ(s(r, 1), m(r, 1) * 3);
      EXPECT_EQ(s(r, 2), m(r, 2) * 4);
      EXPECT_EQ(s(r, 3), m(r, 3));
   }
}

TEST(MathMatrix, CatmullRomPassesThroughInnerPoints)
{
   // The first argument is the curve parameter: 0 gives the second of the four points and 1 gives
   // the third. The outer two only shape the curve.
   EXPECT_FLOAT_EQ(MathRoutines::catmullRom(0.0f, 1, 2, 5, 7), 2.0f);
   EXPECT_FLOAT_EQ(MathRoutines::catmullRom(1.0f, 1, 2, 5, 7), 5.0f);
   // Points on a line give the line.
   EXPECT_FLOAT_EQ(MathRoutines::catmullRom(0.5f, 0, 1, 2, 3), 1.5f);
}

TEST_F(RoutineTableFixture, ScaledMultiplyKeepsOrWrapsTheProduct)
{
   // 100000 * 100000 does not fit in 32 bits.
   EXPECT_EQ(MathRoutines::mulDivSigned(6, 7, 2), 21);
   EXPECT_EQ(MathRoutines::mulDivSigned(-6, 7, 2), -21);
   // 10000000000 less twice 4294967296 leaves 1410065408, so the portable routine yields 14100
   // rather than 100000.
   EXPECT_EQ(MathRoutines::mulDivSigned(100000, 100000, 100000), S32(U32(1410065408u)) / 100000);
   EXPECT_EQ(MathRoutines::mulDivUnsigned(100000u, 100000u, 100000u), 1410065408u / 100000u);
   // These versions keep the whole 64-bit product before dividing. In the unsigned case,
   // 12000000000 / 4 gives 3000000000, a result above the signed range.
   MathRoutines::installAssembly();
   EXPECT_EQ(MathRoutines::mulDivSigned(100000, 100000, 100000), 100000);
   EXPECT_EQ(MathRoutines::mulDivSigned(-100000, 100000, 100000), -100000);
   EXPECT_EQ(MathRoutines::mulDivUnsigned(4000000000u, 3u, 4u), 3000000000u);
}
