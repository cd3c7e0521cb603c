/*
 * Pins down the small value types of the math library: points, rectangles, boxes and colours, plus
 * a few scalar helpers. The compile-time checks guard copying and memory layout; the tests then
 * compare results with numbers worked out by hand. Many cases sit on a boundary, such as a far
 * edge, a zero length or a rounding step, because callers can depend on which side it falls.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "math/mBox.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mRect.h"

// Adding a virtual method or a hand-written copy constructor or destructor to one of these types
// stops the build here.
static_assert(std::is_trivially_copyable_v<Point2I> && std::is_trivially_copyable_v<Point3F> &&
                  std::is_trivially_copyable_v<RectI> && std::is_trivially_copyable_v<RectF> &&
                  std::is_trivially_copyable_v<Box3F> && std::is_trivially_copyable_v<MatrixF> &&
                  std::is_trivially_copyable_v<ColorI> && std::is_trivially_copyable_v<ColorF>,
              "value types are held in Vectors");
// Alpha at offset 3 means one-byte channels, and at offset 12 four-byte floats, with no padding
// between them.
static_assert(offsetof(ColorI, red) == 0 && offsetof(ColorI, alpha) == 3 && offsetof(ColorF, green) == 4 &&
                  offsetof(ColorF, alpha) == 12,
              "colours reach GL and files as four packed channels in this order");

TEST(MathValueTypes, PointArithmeticAndLength)
{
   Point3F a(1, 2, 3), b(4, 5, 6);
   EXPECT_EQ(a + b, Point3F(5, 7, 9));
   EXPECT_EQ(b - a, Point3F(3, 3, 3));
   EXPECT_EQ(a * 2.0f, Point3F(2, 4, 6));
   EXPECT_FLOAT_EQ(Point3F(3, 0, 4).len(), 5.0f);
   EXPECT_FLOAT_EQ(mDot(a, b), 32.0f);
   EXPECT_EQ(vectorCross(Point3F(1, 0, 0), Point3F(0, 1, 0)), Point3F(0, 0, 1));
   // The output may alias an operand.
   Point3F c(1, 2, 3);
   // The y term is 3 * 4 - 1 * 6 = 6. Had x already been overwritten with -3, it would come out as
   // 12 + 18 = 30.
   vectorCross(c, Point3F(4, 5, 6), &c);
   EXPECT_EQ(c, Point3F(-3, 6, -3));

   Point2I p(3, 4);
   p += Point2I(1, 1);
   EXPECT_EQ(p, Point2I(4, 5));
   EXPECT_EQ(Point2I(), Point2I(0, 0));
}

TEST(MathValueTypes, NearZeroIsPerComponentSquare)
{
   // The limit lies close to 0.01 for each component: 0.01 still passes and 0.0101 does not.
   EXPECT_TRUE(Point3F(0.01f, -0.01f, 0.0f).isNearZero());
   EXPECT_FALSE(Point3F(0.0f, 0.0f, 0.0101f).isNearZero());
   // Three small components whose squares add past the limit still count as near zero.
   EXPECT_TRUE(Point3F(0.0099f, 0.0099f, 0.0099f).isNearZero());
}

TEST(MathValueTypes, NormalizeGoesThroughTheRoutine)
{
   // A zero vector has no direction, so it becomes the unit z axis instead of being divided by
   // zero.
   Point3F zero(0, 0, 0);
   zero.normalize();
   EXPECT_EQ(zero, Point3F(0, 0, 1));
   Point3F v(0, 0, 2);
   v.normalize();
   EXPECT_EQ(v, Point3F(0, 0, 1));
   Point3F w(3, 0, 4);
   w.normalize();
   EXPECT_FLOAT_EQ(w.x, 0.6f);
   EXPECT_FLOAT_EQ(w.y, 0.0f);
   EXPECT_FLOAT_EQ(w.z, 0.8f);

   Point2F p(3, 4);
   // The length is 5, so scaling to 10 doubles both components.
   p.normalize(10.0f);
   EXPECT_FLOAT_EQ(p.x, 6.0f);
   EXPECT_FLOAT_EQ(p.y, 8.0f);
   p.normalize();
   EXPECT_FLOAT_EQ(p.len(), 1.0f);
}

TEST(MathValueTypes, RectContainmentExcludesFarEdges)
{
   // Position and extent are given, so x runs from 0 to 9 and 10 already lies outside.
   RectI r(0, 0, 10, 10);
   EXPECT_TRUE(r.containsPoint(Point2I(0, 5)));
   EXPECT_TRUE(r.containsPoint(Point2I(9, 9)));
   EXPECT_FALSE(r.containsPoint(Point2I(10, 5)));
   EXPECT_FALSE(r.containsPoint(Point2I(5, 10)));
   EXPECT_FALSE(r.containsPoint(Point2I(-1, 5)));

   RectF f(0, 0, 10, 10);
   EXPECT_TRUE(f.containsPoint(Point2F(0, 5)));
   EXPECT_FALSE(f.containsPoint(Point2F(10, 5)));
   EXPECT_TRUE(f.containsPoint(Point2F(9.999f, 5)));
}

TEST(MathValueTypes, RectIntersection)
{
   struct Case
   {
      RectI a, b, expected;
      bool overlap;
   } cases[] = {
       {RectI(0, 0, 10, 10), RectI(5, 5, 10, 10), RectI(5, 5, 5, 5), true},
       {RectI(0, 0, 10, 10), RectI(2, 3, 4, 5), RectI(2, 3, 4, 5), true},
       {RectI(0, 0, 10, 10), RectI(10, 0, 5, 5), RectI(10, 0, 0, 5), false}, // touching edges
       {RectI(0, 0, 10, 10), RectI(20, 20, 5, 5), RectI(20, 20, -10, -10), false},
   };
   // The rectangle is rewritten even without overlap: the position is the larger near edge, the
   // extent the smaller far edge minus that. In the last case this is 10 - 20 = -10, and a
   // touching edge gives 0, which also counts as no overlap.
   for (const Case& c : cases)
   {
      RectI r = c.a;
      EXPECT_EQ(r.intersectWith(c.b), c.overlap);
      EXPECT_EQ(r, c.expected);
   }

   RectF f(0, 0, 1, 1);
   EXPECT_TRUE(f.intersectWith(RectF(0.5f, 0.25f, 1, 1)));
   EXPECT_EQ(f, RectF(0.5f, 0.25f, 0.5f, 0.75f));
   EXPECT_FALSE(RectF(0, 0, 0, 1).isValidRect());
}

TEST(MathValueTypes, BoxCentre)
{
   // The corners are (-1, 0, 2) and (3, 4, 6), and the centre is their average.
   Box3F b(-1, 0, 2, 3, 4, 6);
   EXPECT_EQ(b.getCenter(), Point3F(1, 2, 4));
}

TEST(MathValueTypes, ColourConversions)
{
   EXPECT_EQ(ColorI(1, 2, 3).alpha, 255);
   EXPECT_EQ(ColorF(0.1f, 0.2f, 0.3f).alpha, 1.0f);
   EXPECT_EQ(ColorI(), ColorI(0, 0, 0, 255));
   EXPECT_EQ(ColorF(), ColorF(0, 0, 0, 1.0f));
   // Channels round to nearest: 127.5 becomes 128 and 0.51 becomes 1, where cutting off would give
   // 127 and 0.
   EXPECT_EQ(ColorF(1.0f, 0.5f, 0.0f, 0.002f).toColorI(), ColorI(255, 128, 0, 1));
   ColorF f = ColorI(255, 0, 51, 255).toColorF();
   EXPECT_FLOAT_EQ(f.red, 1.0f);
   EXPECT_FLOAT_EQ(f.green, 0.0f);
   EXPECT_FLOAT_EQ(f.blue, 0.2f);
   // Every 8-bit value survives the round trip.
   for (U32 v = 0; v < 256; ++v)
      EXPECT_EQ(ColorI(U8(v), U8(v), U8(v), U8(v)).toColorF().toColorI().red, v);
}

TEST(MathValueTypes, ScalarHelpers)
{
   // The comparison is strict, so a value equal to the limit of 0.0001 is not zero.
   EXPECT_TRUE(mathIsZero(0.00009f));
   EXPECT_FALSE(mathIsZero(0.0001f));
   EXPECT_TRUE(mathIsEqual(1.0f, 1.00005f));
   EXPECT_EQ(mathClampF(5.0f, 0.0f, 1.0f), 1.0f);
   EXPECT_EQ(mathClampF(-5.0f, 0.0f, 1.0f), 0.0f);
   // When min exceeds max, min wins.
   EXPECT_EQ(mathClampF(0.5f, 2.0f, 1.0f), 2.0f);
   F32 s, c;
   mathSinCos(M_PI_F / 2, s, c);
   EXPECT_FLOAT_EQ(s, 1.0f);
   // Half of the rounded pi is not exactly a quarter turn, so the cosine is a tiny non-zero number
   // and needs an absolute tolerance.
   EXPECT_NEAR(c, 0.0f, 1e-6f);
   EXPECT_FLOAT_EQ(mathRadToDeg(M_PI_F), 180.0f);
}
