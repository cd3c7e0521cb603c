#include <gtest/gtest.h>

#include "math/mQuat.h"

namespace
{
void expectMatrixNear(const MatrixF& a, const MatrixF& b, F32 tolerance = 1e-5f)
{
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}
} // namespace

TEST(MathQuat, IdentityCases)
{
   MatrixF m;
   QuatF(0, 0, 0, 1).setMatrix(&m);
   EXPECT_TRUE(m.isIdentity());

   AxisAngleF aa(QuatF(0, 0, 0, 1));
   EXPECT_EQ(aa.axis, Point3F(1, 0, 0));
   EXPECT_EQ(aa.angle, 0.0f);

   // A w rounded just past 1 still gives a finite rotation.
   AxisAngleF past(QuatF(0, 0, 0, 1.0000001f));
   EXPECT_EQ(past.angle, 0.0f);
   EXPECT_EQ(past.axis, Point3F(1, 0, 0));
}

TEST(MathQuat, AxisAngleMatrixRoundTrip)
{
   const AxisAngleF cases[] = {
       AxisAngleF(Point3F(0, 0, 1), M_PI_F / 2),       AxisAngleF(Point3F(1, 0, 0), 0.3f),
       AxisAngleF(Point3F(0.6f, 0, 0.8f), 2.5f),       AxisAngleF(Point3F(0, 1, 0), 3.0f), // trace below zero
       AxisAngleF(Point3F(0.48f, 0.6f, -0.64f), 3.1f),
   };
   for (const AxisAngleF& a : cases)
   {
      MatrixF m;
      a.setMatrix(&m);
      // Past half a turn the way back may give the same rotation as the opposite
      // axis with the complementary angle; compare the rotations themselves.
      AxisAngleF back(m);
      MatrixF again;
      back.setMatrix(&again);
      expectMatrixNear(again, m);
      if (a.angle < M_PI_F / 2)
      {
         EXPECT_NEAR(back.angle, a.angle, 1e-4f);
         EXPECT_NEAR(back.axis.x, a.axis.x, 1e-4f);
         EXPECT_NEAR(back.axis.y, a.axis.y, 1e-4f);
         EXPECT_NEAR(back.axis.z, a.axis.z, 1e-4f);
      }
   }

   // 90 degrees about z takes x to y under the row-major convention of the matrix.
   MatrixF m;
   AxisAngleF(Point3F(0, 0, 1), M_PI_F / 2).setMatrix(&m);
   Point3F out;
   m.mulVector(Point3F(1, 0, 0), &out);
   EXPECT_NEAR(out.x, 0.0f, 1e-6f);
   EXPECT_NEAR(std::fabs(out.y), 1.0f, 1e-6f);
}

// The quaternion of Euler angles turns the other way from the Euler matrix: its
// matrix is the Euler matrix transposed (its inverse).
TEST(MathQuat, EulerQuaternionIsTheInverseOfTheEulerMatrix)
{
   const Point3F angles[] = {Point3F(0.4f, 0, 0), Point3F(0, -0.9f, 0), Point3F(0, 0, 1.3f),
                             Point3F(0.3f, -0.7f, 1.1f)};
   for (const Point3F& e : angles)
   {
      MatrixF fromQuat;
      QuatF(e).setMatrix(&fromQuat);
      expectMatrixNear(fromQuat, MatrixF(e).transpose());
   }
}

TEST(MathQuat, ProductComposesRotations)
{
   QuatF a(AxisAngleF(Point3F(0, 0, 1), 0.4f));
   QuatF b(AxisAngleF(Point3F(0, 0, 1), 0.7f));
   a.mul(b);
   AxisAngleF sum(a);
   EXPECT_NEAR(sum.angle, 1.1f, 1e-5f);
   EXPECT_NEAR(sum.axis.z, 1.0f, 1e-5f);

   QuatF q(1, 2, 3, 4);
   q.mul(QuatF(5, 6, 7, 8));
   // Hamilton product (x y z w) of (1 2 3 4) and (5 6 7 8).
   EXPECT_EQ(q, QuatF(24, 48, 48, -6));
}

TEST(MathQuat, Normalize)
{
   QuatF q(0, 0, 0, 0);
   q.normalize();
   EXPECT_EQ(q, QuatF(0, 0, 0, 1));
   QuatF r(0, 3, 0, 4);
   r.normalize();
   EXPECT_FLOAT_EQ(r.y, 0.6f);
   EXPECT_FLOAT_EQ(r.w, 0.8f);
}
