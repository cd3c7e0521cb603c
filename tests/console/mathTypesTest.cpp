/*
 * Drives the math console types and the math script functions through the console's own text
 * interface, so the checks see what a script would write and read back. The type tests store a
 * text or an argument list into a local C++ object and read it back as text; the function tests
 * call by name with string arguments and compare the returned text. Results that may carry
 * rounding are parsed back to floats and compared within a tolerance. The fixture empties the
 * captured console lines before each test, so a warning that a test finds was caused by that test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "console/consoleTypes.h"
#include "consoleTestEnvironment.h"
#include "core/tVector.h"
#include "math/mathTypes.h"
#include "platform/platform.h"

#include <cmath>

namespace
{
class MathTypesTest : public ::testing::Test
{
 protected:
   void SetUp() override { contest::clearLines(); }
};

// Passes the whole value as one argument, the form in which the setter itself has to split the
// numbers out of the text.
void setText(S32 type, void* storage, const char* text)
{
   const char* argv[] = {text};
   Con::setTypedData(type, storage, 0, 1, argv);
}

// Passes one argument per number. An empty list gives a count of 0, which the matrix position test
// uses.
void setArgs(S32 type, void* storage, std::vector<const char*> args)
{
   Con::setTypedData(type, storage, 0, S32(args.size()), args.data());
}

std::string get(S32 type, void* storage) { return Con::getTypedData(type, storage, 0); }

// Stops at the first piece that is not a number, so the size of the result tells how many leading
// numbers the text held.
std::vector<F32> numbers(const std::string& text)
{
   std::istringstream in(text);
   std::vector<F32> out;
   F32 v;
   while (in >> v)
      out.push_back(v);
   return out;
}

// The function's name is argv[0] and is counted: VectorAdd with two operands passes a count of 3.
std::string call(std::vector<const char*> argv) { return Con::executeFunction(S32(argv.size()), argv.data()); }
} // namespace

TEST_F(MathTypesTest, MathTypesTakeTheirFixedIds)
{
   // The ids are literals rather than the Type constants, so a renumbered type fails here even
   // when its constant moves with it. Sizes are in bytes: 24 for Box3F is six four-byte floats, 64
   // for MatrixRotation is sixteen.
   const struct
   {
      S32 id;
      const char* className;
      U32 size;
   } table[] = {{26, "Point2I", 8},        {27, "Point2F", 8},
                {28, "Point3F", 12},       {29, "Point4F", 16},
                {30, "RectI", 16},         {31, "RectF", 16},
                {32, "MatrixPosition", 4}, {33, "MatrixRotation", 64},
                {34, "Box3F", 24},         {2, "point2FList", sizeof(Vector<Point2F>)}};
   for (const auto& row : table)
   {
      ConsoleBaseType* type = ConsoleBaseType::getType(row.id);
      EXPECT_TRUE(type->isRegistered()) << row.className;
      EXPECT_STREQ(type->getTypeClassName(), row.className);
      EXPECT_EQ(type->getTypeSize(), row.size) << row.className;
      EXPECT_FALSE(type->isDatablock());
   }
}

TEST_F(MathTypesTest, PointsAndRectsFromOneTextOrOneArgumentPerNumber)
{
   Point2F p2f;
   setText(TypePoint2F, &p2f, "1.23456 2");
   // Point2F is written with three decimals, which rounds 1.23456 to 1.235; Point3F below is
   // written without trailing zeros.
   EXPECT_EQ(get(TypePoint2F, &p2f), "1.235 2.000");

   // Starts from 7 and 8 so that a component the text leaves out can be told from one set to zero.
   Point2I p2i(7, 8);
   setText(TypePoint2I, &p2i, "3");
   EXPECT_EQ(get(TypePoint2I, &p2i), "3 8") << "missing numbers leave their components";
   setArgs(TypePoint2I, &p2i, {"-1", "5"});
   EXPECT_EQ(get(TypePoint2I, &p2i), "-1 5");
   // Three numbers for two components are refused as a whole: the value stays at -1 5 and a
   // warning is printed.
   setArgs(TypePoint2I, &p2i, {"1", "2", "3"});
   EXPECT_EQ(get(TypePoint2I, &p2i), "-1 5");
   EXPECT_TRUE(contest::sawLine("Point2I must be set as { x, y } or \"x y\""));

   Point3F p3;
   setArgs(TypePoint3F, &p3, {"1", "2.5", "-3"});
   EXPECT_EQ(get(TypePoint3F, &p3), "1 2.5 -3");
   Point4F p4;
   setText(TypePoint4F, &p4, "1 2 3 4");
   EXPECT_EQ(get(TypePoint4F, &p4), "1 2 3 4");

   RectI ri;
   setText(TypeRectI, &ri, "1 2 30 40");
   // The last two numbers are the extent, not the opposite corner, so 30 is stored as it stands.
   EXPECT_EQ(ri.extent.x, 30);
   EXPECT_EQ(get(TypeRectI, &ri), "1 2 30 40");
   RectF rf;
   setArgs(TypeRectF, &rf, {"0.5", "1", "2", "3"});
   EXPECT_EQ(get(TypeRectF, &rf), "0.5 1 2 3");
   setArgs(TypeRectF, &rf, {"1"});
   setArgs(TypeRectF, &rf, {"1", "2"});
   EXPECT_TRUE(contest::sawLine("RectF must be set as { x, y, w, h } or \"x y w h\""));

   Box3F box;
   setText(TypeBox3F, &box, "0 1 2 3 4 5");
   EXPECT_EQ(get(TypeBox3F, &box), "0 1 2 3 4 5");
   // Six separate arguments bring the warning although the count fits, because a box is taken only
   // as one text.
   setArgs(TypeBox3F, &box, {"0", "1", "2", "3", "4", "5"});
   EXPECT_TRUE(contest::sawLine("Box3F must be set as \"xMin yMin zMin xMax yMax zMax\""));
}

TEST_F(MathTypesTest, MatrixPositionWritesTheTranslationColumn)
{
   MatrixF mat(true);
   setText(TypeMatrixPosition, &mat, "1 2 3");
   EXPECT_EQ(mat(0, 3), 1.0f);
   EXPECT_EQ(mat(2, 3), 3.0f);
   EXPECT_EQ(get(TypeMatrixPosition, &mat), "1 2 3");
   setText(TypeMatrixPosition, &mat, "4 5 6 2");
   EXPECT_EQ(get(TypeMatrixPosition, &mat), "4 5 6 2");
   // Unlike a point, a position takes a short list: x and y become 7 and 8, while 6 and 2 stay
   // from the call before.
   setArgs(TypeMatrixPosition, &mat, {"7", "8"});
   EXPECT_EQ(get(TypeMatrixPosition, &mat), "7 8 6 2");
   setArgs(TypeMatrixPosition, &mat, {});
   EXPECT_EQ(get(TypeMatrixPosition, &mat), "7 8 6 2");
   // Shows that neither the short nor the empty list warned, so it must come before the call with
   // five arguments.
   EXPECT_TRUE(contest::lines().empty());
   setArgs(TypeMatrixPosition, &mat, {"1", "1", "1", "1", "1"});
   EXPECT_TRUE(contest::sawLine("Matrix position must be set as { x, y, z, w } or \"x y z w\""));
}

TEST_F(MathTypesTest, MatrixRotationReplacesOnlyTheRotationPart)
{
   MatrixF mat(true);
   // A position other than zero is needed to show that setting the rotation leaves the translation
   // alone.
   mat.setPosition(Point3F(5, 6, 7));
   setText(TypeMatrixRotation, &mat, "0 0 1 90");
   // The sign depends on the direction of the turn, which is not what is tested; a quarter turn
   // gives 1 or -1 here.
   EXPECT_NEAR(std::fabs(mat(0, 1)), 1.0f, 1e-5f);
   EXPECT_NEAR(mat(0, 0), 0.0f, 1e-5f);
   EXPECT_EQ(mat.getPosition(), Point3F(5, 6, 7));
   std::vector<F32> back = numbers(get(TypeMatrixRotation, &mat));
   ASSERT_EQ(back.size(), 4u);
   EXPECT_NEAR(back[2], 1.0f, 1e-5f);
   EXPECT_NEAR(back[3], 90.0f, 1e-3f);

   setArgs(TypeMatrixRotation, &mat, {"1", "0"});
   EXPECT_TRUE(contest::sawLine("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\""));
   // A refused rotation still resets the rotation part: the quarter turn is gone and the identity
   // is back, while the position is kept.
   EXPECT_EQ(mat(0, 0), 1.0f);
   EXPECT_EQ(mat(0, 1), 0.0f);
   EXPECT_EQ(mat.getPosition(), Point3F(5, 6, 7));
}

TEST_F(MathTypesTest, PointListsReadPairsAndWriteThreeDecimals)
{
   Vector<Point2F> points;
   // The fifth number has no partner and is dropped, which leaves the pairs (1, 2) and (3.5, 4).
   setText(TypePoint2FVector, &points, "1 2 3.5 4 5");
   ASSERT_EQ(points.size(), 2u);
   EXPECT_EQ(get(TypePoint2FVector, &points), "1.000 2.000 3.500 4.000");
   Con::setTypedData(TypePoint2FVector, &points, 0, 0, nullptr);
   EXPECT_TRUE(contest::sawLine("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\""));

   points.clear();
   // With three decimals each of these numbers takes 43 characters or more, so 500 points make a
   // text of over 40000 characters. Reading back 500 points shows that it was not cut short.
   for (S32 i = 0; i < 500; i++)
      points.push_back(Point2F(3.0e38f, -3.0e38f));
   std::string text = get(TypePoint2FVector, &points);
   Vector<Point2F> back;
   setText(TypePoint2FVector, &back, text.c_str());
   EXPECT_EQ(back.size(), 500u);
}

TEST_F(MathTypesTest, VectorFunctions)
{
   EXPECT_EQ(call({"VectorAdd", "1 2 3", "1 1 1"}), "2 3 4");
   // The missing third number counts as 0, so the last component is 3 - 0 = 3.
   EXPECT_EQ(call({"VectorSub", "1 2 3", "1 1"}), "0 1 3");
   EXPECT_EQ(call({"VectorScale", "1 2 3", "2"}), "2 4 6");
   EXPECT_EQ(call({"VectorNormalize", "0 0 0"}), "0 0 0");
   EXPECT_EQ(call({"VectorNormalize", "3 0 4"}), "0.6 0 0.8");
   EXPECT_EQ(call({"VectorDot", "1 2 3", "4 5 6"}), "32");
   EXPECT_EQ(call({"VectorCross", "1 0 0", "0 1 0"}), "0 0 1");
   EXPECT_EQ(call({"VectorDist", "1 1 1", "4 5 1"}), "5");
   EXPECT_EQ(call({"VectorLen", "0 3 4"}), "5");
   EXPECT_EQ(call({"VectorOrthoBasis", "0 0 1 0"}), "1 0 0 0 1 0 0 0 1");
   EXPECT_EQ(call({"getBoxCenter", "0 0 0 2 4 6"}), "1 2 3");
}

TEST_F(MathTypesTest, MatrixFunctions)
{
   // MatrixCreate takes its angle in degrees but returns radians: 90 comes back as 1.5708. The
   // seven numbers are position, axis and angle.
   EXPECT_EQ(call({"MatrixCreate", "1 2 3", "0 0 1 90"}), "1 2 3 0 0 1 1.5708");
   std::vector<F32> p = numbers(call({"MatrixMulPoint", "1 2 3 0 0 1 1.5707963", "1 0 0"}));
   ASSERT_EQ(p.size(), 3u);
   EXPECT_NEAR(p[0], 1.0f, 1e-5f);
   // The point (1, 0, 0) turns to y = 1 or y = -1, and adding the position's 2 gives 3 or 1; both
   // are 1 away from 2.
   EXPECT_NEAR(std::fabs(p[1] - 2.0f), 1.0f, 1e-5f) << "a quarter turn about z";
   EXPECT_NEAR(p[2], 3.0f, 1e-5f);
   // A vector is turned but not moved, so the position 1 2 3 must leave no trace in the result.
   std::vector<F32> v = numbers(call({"MatrixMulVector", "1 2 3 0 0 1 1.5707963", "1 0 0"}));
   EXPECT_NEAR(v[0], 0.0f, 1e-5f);
   EXPECT_NEAR(std::fabs(v[1]), 1.0f, 1e-5f);

   // Both turns are about z, so their angles add: 0.5 + 0.25 = 0.75.
   std::vector<F32> m = numbers(call({"MatrixMultiply", "1 0 0 0 0 1 0.5", "0 1 0 0 0 1 0.25"}));
   ASSERT_EQ(m.size(), 7u);
   EXPECT_NEAR(m[5], 1.0f, 1e-5f);
   EXPECT_NEAR(m[6], 0.75f, 1e-5f);
   std::vector<F32> e = numbers(call({"MatrixCreateFromEuler", "0 0 0.5"}));
   ASSERT_EQ(e.size(), 7u);
   EXPECT_NEAR(std::fabs(e[5]), 1.0f, 1e-5f);
   EXPECT_NEAR(e[6], 0.5f, 1e-5f);
}

TEST_F(MathTypesTest, ScalarFunctions)
{
   // Several rows pin edge cases. With 12 or -1 decimals mFloatLength writes nine, mClamp returns
   // the lower bound when the bounds are crossed, and mPointInRect counts the left edge as inside
   // but the right edge as outside. The result of mSolveQuadratic starts with the number of roots,
   // here 2, then 1 and 2.
   const struct
   {
      std::vector<const char*> argv;
      const char* result;
   } table[] = {
       {{"mRound", "0.5"}, "1"},
       {{"mRound", "0.49"}, "0"},
       {{"mRound", "2.2"}, "3"},
       {{"mRound", "-0.6"}, "-1"},
       {{"mFloor", "-1.5"}, "-2"},
       {{"mCeil", "1.2"}, "2"},
       {{"mFloatLength", "3.14159", "2"}, "3.14"},
       {{"mFloatLength", "3.14159", "12"}, "3.141590118"},
       {{"mFloatLength", "3.14159", "-1"}, "3.141590118"},
       {{"mAbs", "-2.5"}, "2.5"},
       {{"mSqrt", "9"}, "3"},
       {{"mPow", "2", "10"}, "1024"},
       {{"mLog10", "1000"}, "3"},
       {{"mAtan", "0", "1"}, "0"},
       {{"mRadToDeg", "3.14159265"}, "180"},
       {{"mDegToRad", "180"}, "3.14159"},
       {{"mClamp", "5", "0", "3"}, "3"},
       {{"mClamp", "5", "9", "3"}, "9"},
       {{"mPointInRect", "0 0", "10 10", "10 5"}, "0"},
       {{"mPointInRect", "0 0", "10 10", "0 5"}, "1"},
       {{"mPointInRect", "0", "10 10", "0 5"}, "1"},
       {{"mSolveQuadratic", "1", "-3", "2"}, "2 1 2"},
       {{"getRandom", "0"}, "0"},
       {{"getRandom", "-5"}, "0"},
   };
   for (const auto& row : table)
      EXPECT_EQ(call(row.argv), row.result) << row.argv[0] << " " << row.argv[1];
}

TEST_F(MathTypesTest, RandomNumbersFollowTheSeed)
{
   call({"setRandomSeed", "1234"});
   std::string first = call({"getRandom", "5", "2"});
   // The generator's state is compared as well as the number, since different states could yield
   // the same number from so small a range.
   S32 state = platformAtoi(call({"getRandomSeed"}).c_str());
   call({"setRandomSeed", "1234"});
   EXPECT_EQ(call({"getRandom", "5", "2"}), first);
   EXPECT_EQ(platformAtoi(call({"getRandomSeed"}).c_str()), state);
   for (S32 i = 0; i < 50; i++)
   {
      // The bounds are given in reverse order and both ends may be drawn, so 2 to 5 is the
      // accepted range.
      S32 value = platformAtoi(call({"getRandom", "5", "2"}).c_str());
      EXPECT_GE(value, 2);
      EXPECT_LE(value, 5);
      F32 fraction = platformAtof(call({"getRandom"}).c_str());
      EXPECT_GT(fraction, 0.0f);
      EXPECT_LT(fraction, 1.0f);
   }
}
