// The shared conventions of the 2D layer: angles, polar form, the zero test,
// masks, the tick and backward interpolation.
#include <gtest/gtest.h>

#include "Z2D/base/z2dConventions.h"
#include "Z2D/base/z2dVector.h"

namespace
{
// One row of the polar table: an angle and a length go in, and x and y are the vector expected
// back.
struct PolarCase
{
   F32 degrees;
   F32 magnitude;
   F32 x;
   F32 y;
};

// With y pointing down the screen, x is sin(a) times the magnitude and y is -cos(a) times it, so 0
// degrees at length 10 gives (0, -10). The rows for 450 and -90 show that the angle needs no
// wrapping first.
TEST(Z2DConventions, PolarFormPointsUpAtZeroAndRightAtNinety)
{
   const PolarCase cases[] = {
       {0, 10, 0, -10}, {90, 10, 10, 0}, {180, 10, 0, 10}, {270, 10, -10, 0}, {450, 10, 10, 0}, {-90, 2, -2, 0},
   };
   // Both angles are wrapped to the positive range before they are compared, because 270 comes
   // back as -90 and 450 as 90.
   for (const PolarCase& c : cases)
   {
      const Point2F v = Z2D::polarToVector(c.degrees, c.magnitude);
      EXPECT_NEAR(v.x, c.x, 1e-5f) << c.degrees;
      EXPECT_NEAR(v.y, c.y, 1e-5f) << c.degrees;
      // The angle of the vector gives the angle back (in -180..180).
      EXPECT_NEAR(Z2D::wrapDegreesPositive(Z2D::vectorToDegrees(v.x, v.y)), Z2D::wrapDegreesPositive(c.degrees), 1e-3f);
   }
}

TEST(Z2DConventions, RotationMatrixTurnsTheUpDirectionLikeThePolarForm)
{
   // Rotation 0 faces (0, -1); turning it by a matches the polar form of a.
   for (F32 degrees : {0.0f, 30.0f, 90.0f, 135.0f, 270.0f, -30.0f})
   {
      // Turning (0, -1) by 90 gives (1, 0), a clockwise turn on a screen whose y points down.
      const z2dVector facing = z2dVector(0, -1).mulMatrix(z2dMatrix2x2(degrees));
      const Point2F polar = Z2D::polarToVector(degrees, 1.0f);
      EXPECT_NEAR(facing.x, polar.x, 1e-5f) << degrees;
      EXPECT_NEAR(facing.y, polar.y, 1e-5f) << degrees;
   }
   // A negative angle builds the matrix of its positive turn; one below the
   // zero threshold is the identity.
   const z2dMatrix2x2 minus30(-30.0f), plus330(330.0f), tiny(0.00005f);
   // -30 and 330 are the same turn, so the sine term must agree in sign as well as size.
   EXPECT_FLOAT_EQ(minus30.m01, plus330.m01);
   // 0.00005 lies under the 0.0001 threshold, so the entries are exactly 1 and 0 and can be
   // compared without a tolerance.
   EXPECT_EQ(tiny.m00, 1.0f);
   EXPECT_EQ(tiny.m01, 0.0f);
}

TEST(Z2DConventions, ZeroThresholdAndExactOrder)
{
   // The comparison is strict on the magnitude: 0.00009 counts as zero, while the threshold value
   // 0.0001 itself does not.
   EXPECT_TRUE(Z2D::isZero(0.0f));
   EXPECT_TRUE(Z2D::isZero(0.00009f));
   EXPECT_TRUE(Z2D::isZero(-0.00009f));
   EXPECT_FALSE(Z2D::isZero(0.0001f));
   EXPECT_FALSE(Z2D::isZero(-0.0001f));
   EXPECT_EQ(Z2D::ZeroThreshold, 0.0001f);
}

TEST(Z2DConventions, LayerAndGroupMasksAre32Bits)
{
   EXPECT_EQ(Z2D::maskBit(0), 1u);
   // The highest layer uses the top bit, so masks have to stay unsigned for this value to compare
   // equal.
   EXPECT_EQ(Z2D::maskBit(31), 0x80000000u);
   EXPECT_EQ(Z2D::AllMask, 0xFFFFFFFFu);
   EXPECT_TRUE(Z2D::isValidLayer(0));
   EXPECT_TRUE(Z2D::isValidLayer(31));
   EXPECT_FALSE(Z2D::isValidLayer(32));
   EXPECT_FALSE(Z2D::isValidLayer(-1));
   EXPECT_FALSE(Z2D::isValidGroup(32));
}

TEST(Z2DConventions, TickAndBackwardInterpolation)
{
   EXPECT_EQ(Z2D::TickSeconds, 0.016f);
   // delta 1 is the previous tick, 0 the current one.
   EXPECT_EQ(Z2D::interpolateBackward(10.0f, 20.0f, 1.0f), 10.0f);
   EXPECT_EQ(Z2D::interpolateBackward(10.0f, 20.0f, 0.0f), 20.0f);
   // The result is the current value moved back by delta of the step: 20 - 0.25 * (20 - 10) =
   // 17.5.
   EXPECT_FLOAT_EQ(Z2D::interpolateBackward(10.0f, 20.0f, 0.25f), 17.5f);
   const Point2F p = Z2D::interpolateBackward(Point2F(0, 0), Point2F(4, 8), 0.5f);
   EXPECT_FLOAT_EQ(p.x, 2.0f);
   EXPECT_FLOAT_EQ(p.y, 4.0f);
}

TEST(Z2DConventions, AnglesWrapKeepingTheirSign)
{
   // Whole turns are dropped towards zero: 725 - 720 = 5 and -390 + 360 = -30. The positive
   // variant then adds a turn to a negative rest.
   EXPECT_FLOAT_EQ(Z2D::wrapDegrees(725.0f), 5.0f);
   EXPECT_FLOAT_EQ(Z2D::wrapDegrees(-30.0f), -30.0f);
   EXPECT_FLOAT_EQ(Z2D::wrapDegrees(-390.0f), -30.0f);
   EXPECT_FLOAT_EQ(Z2D::wrapDegreesPositive(-30.0f), 330.0f);

   // Each row is the signed turn that leads from a to b. From 10 to 350 the plain difference is
   // 340, and one turn less gives -20. A half turn is a tie, and it comes out as +180 in both
   // directions.
   struct
   {
      F32 a, b, turn;
   } turns[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {180, 0, 180}, {0, 90, 90}, {90, 0, -90}};
   for (const auto& t : turns)
      EXPECT_FLOAT_EQ(Z2D::shortestAngleDifference(t.a, t.b), t.turn) << t.a << " to " << t.b;
   // Zero counts as positive, so a caller multiplying by the sign does not lose its value at 0.
   EXPECT_EQ(Z2D::floatSign(0.0f), 1.0f);
   EXPECT_EQ(Z2D::floatSign(-0.5f), -1.0f);
}

TEST(Z2DVector, OperationsFollowTheLayerConventions)
{
   z2dVector v(3, 4);
   // The return value is the length before the change, 5 for (3, 4), while the vector itself
   // becomes a unit vector.
   EXPECT_FLOAT_EQ(v.normalise(), 5.0f);
   EXPECT_FLOAT_EQ(v.length(), 1.0f);
   z2dVector zero;
   // A zero vector has no direction, so normalising or scaling it reports 0 and leaves it at zero.
   EXPECT_EQ(zero.normalise(), 0.0f);
   EXPECT_TRUE(zero.isZero());
   EXPECT_EQ(zero.scaleToLength(3.0f), 0.0f);
   EXPECT_TRUE(zero.isZero());

   z2dVector r(1, 0);
   // (1, 0) turns to (0, 1), which is right to down. The tolerance is needed because the cosine of
   // 90 degrees is not exactly zero in floating point.
   r.rotate(90.0f);
   EXPECT_NEAR(r.x, 0.0f, 1e-6f);
   EXPECT_NEAR(r.y, 1.0f, 1e-6f);
   r.rotateReverse(90.0f);
   EXPECT_NEAR(r.x, 1.0f, 1e-6f);
   EXPECT_NEAR(r.y, 0.0f, 1e-6f);
   EXPECT_FLOAT_EQ(z2dVector(0, 1).angleDegrees(), 180.0f);
   // The two vectors point at 90 and 180 degrees. The first minus the second is -90, given in the
   // positive range as 270.
   EXPECT_FLOAT_EQ(z2dVector::relativeAngle(z2dVector(1, 0), z2dVector(0, 1)), 270.0f);
}
} // namespace
