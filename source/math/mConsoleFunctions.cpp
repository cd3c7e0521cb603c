// Script functions for vectors, matrices, random numbers and scalars.
#include <cstdarg>
#include <cstdio>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "math/mBox.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "math/mQuat.h"
#include "math/mRandom.h"
#include "math/mRect.h"
#include "platform/platform.h"

namespace
{
Point3F readVector(const char* text)
{
   // Starts at zero so that components the scan does not fill read as 0.
   Point3F v(0, 0, 0);
   platformSscanf(text, "%g %g %g", &v.x, &v.y, &v.z);
   return v;
}

// %g keeps six significant digits, so a vector that goes through text can lose precision: 1234567
// is written as 1.23457e+06.
const char* vectorText(const Point3F& v) { return Con::formatToReturnBuffer("%g %g %g", double(v.x), double(v.y), double(v.z)); }

/// A transform text: position, rotation axis and angle in radians.
MatrixF readTransform(const char* text)
{
   Point3F pos(0, 0, 0);
   AxisAngleF aa(Point3F(0, 0, 0), 0);
   platformSscanf(text, "%g %g %g %g %g %g %g", &pos.x, &pos.y, &pos.z, &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   MatrixF mat(true);
   aa.setMatrix(&mat);
   // The position goes in after the rotation, so elements 3, 7 and 11 end up holding it whatever
   // setMatrix wrote there.
   mat.setPosition(pos);
   return mat;
}

// The reverse of readTransform: the position is read from the translation elements, and the
// rotation is turned back into an axis, normalized before printing, and an angle.
const char* transformText(const MatrixF& mat)
{
   Point3F pos = mat.getPosition();
   AxisAngleF aa(mat);
   aa.axis.normalize();
   return Con::formatToReturnBuffer("%g %g %g %g %g %g %g", double(pos.x), double(pos.y), double(pos.z), double(aa.axis.x),
                       double(aa.axis.y), double(aa.axis.z), double(aa.angle));
}

// Reads words 0 and 1 of a text as two floats; fewer than two words give 0 0.
Point2F readTwoWords(const char* text)
{
   const char* words[2] = {nullptr, nullptr};
   U32 found = 0;
   const char* walk = text;
   // Each turn skips separators, records where a word starts and runs to its end. The words are
   // not cut apart, so each recorded pointer still has the rest of the text behind it.
   while (*walk && found < 2)
   {
      while (*walk == ' ' || *walk == '\t' || *walk == '\n')
         walk++;
      // Trailing separators are not a word: "5 " leaves found at 1, and the result is 0 0 rather
      // than 5 0.
      if (!*walk)
         break;
      words[found++] = walk;
      while (*walk && *walk != ' ' && *walk != '\t' && *walk != '\n')
         walk++;
   }
   // words[1] is still null when fewer than two words were found, so this return has to come
   // before the conversions.
   if (found < 2)
      return Point2F(0, 0);
   return Point2F(platformAtof(words[0]), platformAtof(words[1]));
}
} // namespace

//------------------------------------------------------------------------------
// Vectors

ConsoleFunction(VectorAdd, const char*, 3, 3, "(Vector3F a, Vector3F b)")
{
   // The two counts in a registration include argv[0], so 3, 3 stands for exactly two script
   // arguments, argv[1] and argv[2].
   return vectorText(readVector(argv[1]) + readVector(argv[2]));
}

ConsoleFunction(VectorSub, const char*, 3, 3, "(Vector3F a, Vector3F b)")
{
   return vectorText(readVector(argv[1]) - readVector(argv[2]));
}

ConsoleFunction(VectorScale, const char*, 3, 3, "(Vector3F a, float scalar)")
{
   return vectorText(readVector(argv[1]) * platformAtof(argv[2]));
}

ConsoleFunction(VectorNormalize, const char*, 2, 2, "(Vector3F a)")
{
   Point3F v = readVector(argv[1]);
   // A vector of zero length skips the division and comes back as 0 0 0, where
   // MathRoutines::point3FNormalize would give 0 0 1.
   if (v.len() != 0)
      v.normalize();
   return vectorText(v);
}

ConsoleFunction(VectorDot, F32, 3, 3, "(Vector3F a, Vector3F b)")
{
   return mDot(readVector(argv[1]), readVector(argv[2]));
}

ConsoleFunction(VectorCross, const char*, 3, 3, "(Vector3F a, Vector3F b)")
{
   Point3F out;
   vectorCross(readVector(argv[1]), readVector(argv[2]), &out);
   return vectorText(out);
}

ConsoleFunction(VectorDist, F32, 3, 3, "(Vector3F a, Vector3F b)")
{
   return (readVector(argv[2]) - readVector(argv[1])).len();
}

ConsoleFunction(VectorLen, F32, 2, 2, "(Vector3F v)") { return readVector(argv[1]).len(); }

ConsoleFunction(VectorOrthoBasis, const char*, 2, 2, "(AngAxisF aa)")
{
   AxisAngleF aa(Point3F(0, 0, 0), 0);
   platformSscanf(argv[1], "%g %g %g %g", &aa.axis.x, &aa.axis.y, &aa.axis.z, &aa.angle);
   MatrixF mat(true);
   aa.setMatrix(&mat);
   const F32* m = mat.m;
   // Written column by column: elements 0, 4 and 8 are where the rotation takes the x axis,
   // followed by the same for y and z. Printing m in index order would give the transposed
   // rotation.
   return Con::formatToReturnBuffer("%g %g %g %g %g %g %g %g %g", double(m[0]), double(m[4]), double(m[8]), double(m[1]),
                       double(m[5]), double(m[9]), double(m[2]), double(m[6]), double(m[10]));
}

//------------------------------------------------------------------------------
// Matrices

ConsoleFunction(MatrixCreate, const char*, 3, 3, "(Vector3F pos, AngAxisF rot)")
{
   Point3F pos = readVector(argv[1]);
   F32 axis[3] = {0, 0, 0};
   F32 angle = 0;
   platformSscanf(argv[2], "%g %g %g %g", &axis[0], &axis[1], &axis[2], &angle);
   // No matrix is built: the position and axis are passed on as read, without normalizing the
   // axis. Only the angle changes, from degrees to the radians that readTransform expects, so 90
   // becomes 1.5708.
   return Con::formatToReturnBuffer("%g %g %g %g %g %g %g", double(pos.x), double(pos.y), double(pos.z), double(axis[0]),
                       double(axis[1]), double(axis[2]), double(mathDegToRad(angle)));
}

ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2, "(Vector3F e)")
{
   // The Euler angles become a quaternion first, and the axis and angle are taken from that. The
   // position is the fixed 0 0 0 in the format.
   QuatF q(readVector(argv[1]));
   AxisAngleF aa(q);
   return Con::formatToReturnBuffer("0 0 0 %g %g %g %g", double(aa.axis.x), double(aa.axis.y), double(aa.axis.z), double(aa.angle));
}

ConsoleFunction(MatrixMultiply, const char*, 3, 3, "(Transform left, Transform right)")
{
   MatrixF left = readTransform(argv[1]);
   // mul leaves left * right in left, so the resulting transform applies the right argument to a
   // point first and the left one second.
   left.mul(readTransform(argv[2]));
   return transformText(left);
}

ConsoleFunction(MatrixMulVector, const char*, 3, 3, "(Transform xfrm, Vector3F vector)")
{
   Point3F out;
   // Uses the 3x3 part alone, so the transform's position has no effect; this suits directions,
   // while MatrixMulPoint suits places.
   readTransform(argv[1]).mulVector(readVector(argv[2]), &out);
   return vectorText(out);
}

ConsoleFunction(MatrixMulPoint, const char*, 3, 3, "(Transform xfrm, Point3F point)")
{
   Point3F out;
   // Adds the translation too: with a transform at 5 0 0 and no rotation, the point 1 0 0 becomes
   // 6 0 0, while MatrixMulVector leaves it at 1 0 0.
   matrixMulPoint(readTransform(argv[1]), readVector(argv[2]), &out);
   return vectorText(out);
}

ConsoleFunction(getBoxCenter, const char*, 2, 2, "(Box b)")
{
   Box3F box;
   // The text holds the min corner and then the max corner, so 0 0 0 2 4 6 has its centre at 1 2
   // 3.
   platformSscanf(argv[1], "%g %g %g %g %g %g", &box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z);
   Point3F center((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f);
   return vectorText(center);
}

//------------------------------------------------------------------------------
// Random numbers

ConsoleFunction(setRandomSeed, void, 1, 2, "([int seed])")
{
   // Without an argument the millisecond clock supplies the seed, so the sequence is not the same
   // from run to run; pass a seed to get a repeatable one.
   S32 seed = argc > 1 ? platformAtoi(argv[1]) : S32(Platform::realTimeMs());
   MRandom::setScriptSeed(seed);
}

ConsoleFunction(getRandomSeed, S32, 1, 1, "()") { return MRandom::getScriptSeed(); }

ConsoleFunction(getRandom, F32, 1, 3, "([int a [, int b]])")
{
   // argc counts the function name, so 2 means one bound and 3 means two. Bounds are converted to
   // integers before the call.
   if (argc == 2)
      return MRandom::getScriptRandom(platformAtoi(argv[1]));
   if (argc == 3)
      return MRandom::getScriptRandom(platformAtoi(argv[1]), platformAtoi(argv[2]));
   return MRandom::getScriptRandom();
}

//------------------------------------------------------------------------------
// Polynomials

ConsoleFunction(mSolveQuadratic, const char*, 4, 4, "(float a, float b, float c)")
{
   // Slots the solver leaves alone print as 0, so a script must go by the leading count to tell a
   // root of 0 from an unused slot. For 1, -3, 2 the roots are 1 and 2 and the text is "2 1 2".
   F32 roots[2] = {0, 0};
   U32 count = MathRoutines::solveQuadratic(platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]), roots);
   return Con::formatToReturnBuffer("%d %g %g", S32(count), double(roots[0]), double(roots[1]));
}

ConsoleFunction(mSolveCubic, const char*, 5, 5, "(float a, float b, float c, float d)")
{
   // A cubic has at most three real roots, and the text always carries three after the count.
   F32 roots[3] = {0, 0, 0};
   U32 count = MathRoutines::solveCubic(platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]),
                                        platformAtof(argv[4]), roots);
   return Con::formatToReturnBuffer("%d %g %g %g", S32(count), double(roots[0]), double(roots[1]), double(roots[2]));
}

ConsoleFunction(mSolveQuartic, const char*, 6, 6, "(float a, float b, float c, float d, float e)")
{
   // Four slots, the most real roots a quartic can have; the array must not be smaller, as the
   // solver is given no size.
   F32 roots[4] = {0, 0, 0, 0};
   U32 count = MathRoutines::solveQuartic(platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]),
                                          platformAtof(argv[4]), platformAtof(argv[5]), roots);
   return Con::formatToReturnBuffer("%d %g %g %g %g", S32(count), double(roots[0]), double(roots[1]), double(roots[2]),
                       double(roots[3]));
}

//------------------------------------------------------------------------------
// Scalars

ConsoleFunction(mFloor, S32, 2, 2, "(float v)") { return S32(mathFloor(platformAtof(argv[1]))); }

ConsoleFunction(mRound, S32, 2, 2, "(float v)")
{
   F32 v = platformAtof(argv[1]);
   return S32(v >= 0.5f ? mathCeil(v) : mathFloor(v));
}

ConsoleFunction(mCeil, S32, 2, 2, "(float v)") { return S32(mathCeil(platformAtof(argv[1]))); }

ConsoleFunction(mFloatLength, const char*, 3, 3, "(float v, int numDecimals)")
{
   U32 digits = U32(platformAtoi(argv[2]));
   // The limit keeps the count to one digit, which the format patch below depends on. A negative
   // count turns into a huge unsigned value and so also ends up as 9.
   if (digits > 9)
      digits = 9;
   char format[8] = "%.0f";
   // Index 2 is the 0 in "%.0f": with 3 digits the format becomes "%.3f", and 3.14159 is written
   // as 3.142.
   format[2] = char('0' + digits);
   char* buffer = Con::allocReturnBuffer(256);
   platformSprintf(buffer, 256, format, double(platformAtof(argv[1])));
   return buffer;
}

ConsoleFunction(mAbs, F32, 2, 2, "(float v)") { return mathFabs(platformAtof(argv[1])); }

// A negative argument gives NaN.
ConsoleFunction(mSqrt, F32, 2, 2, "(float v)") { return mathSqrt(platformAtof(argv[1])); }

ConsoleFunction(mPow, F32, 3, 3, "(float b, float p)") { return mathPow(platformAtof(argv[1]), platformAtof(argv[2])); }

// Natural logarithm: 0 gives minus infinity and a negative argument NaN.
ConsoleFunction(mLog, F32, 2, 2, "(float v)") { return mathLog(platformAtof(argv[1])); }

ConsoleFunction(mLog10, F32, 2, 2, "(float v)") { return mathLog10(platformAtof(argv[1])); }

// Angles are in radians here and in the other trigonometric functions; a script that holds degrees
// converts them with mDegToRad first.
ConsoleFunction(mSin, F32, 2, 2, "(float th)") { return mathSin(platformAtof(argv[1])); }

ConsoleFunction(mCos, F32, 2, 2, "(float th)") { return mathCos(platformAtof(argv[1])); }

ConsoleFunction(mTan, F32, 2, 2, "(float th)") { return mathTan(platformAtof(argv[1])); }

// The argument must lie in -1..1, as for mAcos; outside that range the result is NaN.
ConsoleFunction(mAsin, F32, 2, 2, "(float th)") { return mathAsin(platformAtof(argv[1])); }

ConsoleFunction(mAcos, F32, 2, 2, "(float th)") { return mathAcos(platformAtof(argv[1])); }

ConsoleFunction(mAtan, F32, 3, 3, "(float rise, float run)")
{
   // Taking rise and run separately keeps the quadrant and allows a run of 0: rise 1 and run -1
   // give 2.35619, where their quotient alone would give -0.785398.
   return mathAtan2(platformAtof(argv[1]), platformAtof(argv[2]));
}

ConsoleFunction(mRadToDeg, F32, 2, 2, "(float radians)") { return mathRadToDeg(platformAtof(argv[1])); }

ConsoleFunction(mDegToRad, F32, 2, 2, "(float degrees)") { return mathDegToRad(platformAtof(argv[1])); }

ConsoleFunction(mClamp, F32, 4, 4, "(float v, float min, float max)")
{
   // The upper limit is applied first and the lower one last, so swapped limits still give an
   // answer: 5 with min 10 and max 0 returns 10.
   return mathClampF(platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]));
}

ConsoleFunction(mPointInRect, F32, 4, 4, "(Point2F pos, Point2F extent, Point2F point)")
{
   // The second argument is a size, not the far corner. A text with fewer than two words counts as
   // 0 0.
   RectF rect(readTwoWords(argv[1]), readTwoWords(argv[2]));
   return rect.containsPoint(readTwoWords(argv[3])) ? 1.0f : 0.0f;
}
