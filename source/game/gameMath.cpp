/*
 * Supplies the angle, range, random and distance arithmetic that native code reaches through
 * GameMath and scripts reach through the console functions at the end. Those functions mostly
 * parse their text arguments, call the GameMath function and turn the result back into a script
 * value. The random helpers draw from one shared generator, so a draw by one shifts the sequence
 * the others see. rotateToCamera and calcDistanceFactor look at the running game through
 * gScriptGlobals and give a neutral result when the camera or player is absent.
 */
#include "game/gameMath.h"

#include <cmath>

#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/scriptGlobals.h"
#include "math/mRandom.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace GameMath
{
F32 shortestAngleDifference(F32 a, F32 b) { return Z2D::shortestAngleDifference(a, b); }

F32 normaliseAngle(F32 x)
{
   const F32 whole = std::trunc(x);
   // Just the whole part goes through fmod and the fraction is added back. For -30.25 that is -30
   // plus -0.25, and the wrap below makes it 329.75.
   F32 result = F32(std::fmod(whole, 360.0f)) + (x - whole);
   if (result < 0.0f)
      result += 360.0f;
   return result;
}

F32 negModulo(F32 a, F32 b)
{
   // Flooring the quotient wraps a negative a upward: -30 with b = 360 has the floor -1, which
   // gives -30 + 360 = 330. fmod alone would give -30.
   if (a < 0.0f)
      return F32(double(a) - double(b) * std::floor(double(a) / double(b)));
   return std::fmod(a, b);
}

F32 modulo(F32 a, F32 b) { return std::fmod(a, b); }

F32 floatSign(F32 x) { return Z2D::floatSign(x); }

bool inRange(F32 v, F32 lo, F32 hi) { return lo <= v && v <= hi; }

bool inTolerance(F32 v, F32 target, F32 tolerance) { return target - tolerance <= v && v <= target + tolerance; }

bool equalsAngleTolerance(F32 a, F32 angle, F32 tolerance)
{
   F32 lo = angle - tolerance;
   F32 hi = angle + tolerance;
   // A window that dips below 0 is split in two: angle 5 with tolerance 10 gives lo = 355 and hi =
   // 15, so a passes in 355..360 or in 0..15. a itself is not wrapped here and has to arrive
   // within 0..360.
   if (lo < 0.0f)
   {
      lo += 360.0f;
      return inRange(a, lo, 360.0f) || inRange(a, 0.0f, hi);
   }
   // The same split at the upper end: angle 355 with tolerance 10 gives lo = 345 and hi = 5.
   if (hi > 360.0f)
   {
      hi -= 360.0f;
      return inRange(a, lo, 360.0f) || inRange(a, 0.0f, hi);
   }
   return inRange(a, lo, hi);
}

F32 norm(F32 v, F32 min, F32 max, bool clamp)
{
   // With clamp set, these tests also keep equal bounds away from the division, because every
   // number is then either at most min or at least max. Without clamp the caller must pass bounds
   // that differ.
   if (clamp)
   {
      if (min >= v)
         return 0.0f;
      if (v >= max)
         return 1.0f;
   }
   return (v - min) / (max - min);
}

F32 map(F32 v, F32 inMin, F32 inMax, F32 outMin, F32 outMax, bool clamp)
{
   // The output range may run downward: 5 in 0..10 mapped to 100..0 gives 50. Without clamp, a v
   // outside the input range continues past the output range along the same line.
   return outMin + norm(v, inMin, inMax, clamp) * (outMax - outMin);
}

U32 randomU32() { return gScriptRandom.nextU32(); }

F32 randomFloat(F32 a, F32 b) { return a + gScriptRandom.randomFloat() * (b - a); }

S32 randomInt(S32 a, S32 b)
{
   // b = a - 1 makes the span 0: its low end then, without dividing by zero.
   const U32 span = U32(b) - U32(a) + 1u;
   if (span == 0u)
      return a;
   // Unsigned wrapping lets negative bounds work: a = -2 and b = 3 give a span of 6, and an offset
   // of 0 to 5 added to U32(-2) lands on -2 to 3.
   return S32(U32(a) + gScriptRandom.nextU32() % span);
}

std::string randomWord(const char* list)
{
   const std::string copy = list ? list : "";
   const U32 count = stringWordCount(copy.c_str());
   if (count == 0)
      return std::string();
   // Returns before drawing a number, so a one-word list leaves the shared sequence where it was.
   if (count == 1)
      return copy;
   return stringWordAt(copy.c_str(), S32(gScriptRandom.nextU32() % count));
}

// This is the speed along n when n has length 1. The absolute value makes it the same whichever
// way the normal points.
F32 impactSpeed(const z2dVector& v, const z2dVector& n) { return std::fabs(v.x * n.x + v.y * n.y); }

bool pointsWithinTolerance(const z2dVector& p, const z2dVector& q, F32 tolerance)
{
   return (q - p).length() <= tolerance;
}

z2dVector rotateToCamera(const z2dVector& v)
{
   z2dVector result = v;
   if (MirnCamera* camera = gScriptGlobals ? gScriptGlobals->getCamera() : nullptr)
      result.rotateReverse(camera->getCurrentRotation());
   return result;
}

F32 calcDistanceFactor(SimObject* object, F32 start, F32 full, const char* curve)
{
   MirnPlayer* player = gScriptGlobals ? gScriptGlobals->getPlayer() : nullptr;
   // The cast gives null for a null object as well as for one that is no scene object, so an
   // unknown name from script ends in the factor 0.
   z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(object);
   if (!player || !sceneObject)
      return 0.0f;
   // Zero means "use the default from the script globals", which is also what the console function
   // passes for arguments left out.
   if (start == 0.0f)
      start = gScriptGlobals->getStartDistance();
   if (full == 0.0f)
      full = gScriptGlobals->getFullVolumeDistance();
   const F32 d = (sceneObject->getPosition() - player->getPosition()).length();
   if (d > start)
      return 0.0f;
   if (d <= full)
      return 1.0f;
   // The two returns above leave full < d <= start, so the divisor is positive and f lies between
   // 0 and 1. With start 100, full 20 and d 40, f is 60 / 80 = 0.75, which QUADRATIC lowers to
   // 0.5625.
   const F32 f = (start - d) / (start - full);
   if (curve && !platformStricmp(curve, "QUADRATIC"))
      return f * f;
   if (curve && !platformStricmp(curve, "CUBIC"))
      return f * f * f;
   return f;
}
} // namespace GameMath

//------------------------------------------------------------------------------
// Script functions

namespace
{
/// An "x y" text: false when it has fewer than two elements.
bool readPair(const char* text, z2dVector& out)
{
   if (stringWordCount(text) < 2)
      return false;
   out = vector2FromWords(text, 0);
   return true;
}

const char* pairText(const z2dVector& v) { return Con::formatToReturnBuffer("%f %f", double(v.x), double(v.y)); }
} // namespace

ConsoleFunction(z2dShortestAngleDifference, F32, 3, 3, "(a, b) The signed shortest turn from a to b.")
{
   return GameMath::shortestAngleDifference(platformAtof(argv[1]), platformAtof(argv[2]));
}

ConsoleFunction(normaliseAngle, F32, 2, 2, "(angle) The angle in [0, 360).")
{
   return GameMath::normaliseAngle(platformAtof(argv[1]));
}

ConsoleFunction(modulo, F32, 3, 3, "(a, b)") { return GameMath::modulo(platformAtof(argv[1]), platformAtof(argv[2])); }

ConsoleFunction(negModulo, F32, 3, 3, "(a, b)")
{
   return GameMath::negModulo(platformAtof(argv[1]), platformAtof(argv[2]));
}

ConsoleFunction(getSign, S32, 2, 2, "(x) -1 for a negative value, else 1.")
{
   return S32(GameMath::floatSign(platformAtof(argv[1])));
}

ConsoleFunction(min, F32, 3, 3, "(a, b)") { return getMin(platformAtof(argv[1]), platformAtof(argv[2])); }

ConsoleFunction(max, F32, 3, 3, "(a, b)") { return getMax(platformAtof(argv[1]), platformAtof(argv[2])); }

ConsoleFunction(floatRandom, F32, 3, 3, "(a, b) A random float from a up to b.")
{
   return GameMath::randomFloat(platformAtof(argv[1]), platformAtof(argv[2]));
}

ConsoleFunction(getRandomWord, const char*, 2, 2, "(list) One word of the list at random.")
{
   return Con::copyToReturnBuffer(GameMath::randomWord(argv[1]).c_str());
}

ConsoleFunction(normValues, F32, 4, 4, "(v, min, max) v's place between min and max, clamped to 0..1.")
{
   return GameMath::norm(platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]), true);
}

ConsoleFunction(mapValues, F32, 6, 6, "(v, inMin, inMax, outMin, outMax) v mapped between the ranges, clamped.")
{
   return GameMath::map(platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]), platformAtof(argv[4]),
                        platformAtof(argv[5]), true);
}

ConsoleFunction(equalsAngleTolerance, bool, 4, 4, "(a, angle, tolerance) a within tolerance of angle, across 0.")
{
   return GameMath::equalsAngleTolerance(platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]));
}

ConsoleFunction(equalsMinMax, bool, 4, 4, "(v, min, max) Each element within its range.")
{
   const std::string v = argv[1], lo = argv[2], hi = argv[3];
   const U32 count = stringWordCount(v.c_str());
   // Two or more elements are compared one by one. The count comes from v alone, so min and max
   // need as many elements as v has.
   if (count < 2)
      return GameMath::inRange(platformAtof(v.c_str()), platformAtof(lo.c_str()), platformAtof(hi.c_str()));
   for (U32 i = 0; i < count; i++)
   {
      const F32 value = platformAtof(stringWordAt(v.c_str(), S32(i)));
      const F32 low = platformAtof(stringWordAt(lo.c_str(), S32(i)));
      const F32 high = platformAtof(stringWordAt(hi.c_str(), S32(i)));
      if (!GameMath::inRange(value, low, high))
         return false;
   }
   return true;
}

ConsoleFunction(equalsTolerance, bool, 4, 4, "(v, target, tolerance) Values or points within tolerance.")
{
   // Exactly two elements make v a point, compared by its distance to the target. Any other count
   // is compared as a single number.
   if (stringWordCount(argv[1]) == 2)
   {
      if (stringWordCount(argv[2]) != 2)
      {
         Con::printWarning("equalsTolerance() - first parameter was a vector but second one was not!");
         return false;
      }
      return GameMath::pointsWithinTolerance(vector2FromWords(argv[1], 0), vector2FromWords(argv[2], 0),
                                             platformAtof(argv[3]));
   }
   return GameMath::inTolerance(platformAtof(argv[1]), platformAtof(argv[2]), platformAtof(argv[3]));
}

ConsoleFunction(getImpactSpeed, F32, 3, 3, "(velocity, normal) |v . n|.")
{
   return GameMath::impactSpeed(vector2FromWords(argv[1], 0), vector2FromWords(argv[2], 0));
}

ConsoleFunction(z2dVectorDivide, const char*, 3, 3, "(a, b) Element-wise a / b.")
{
   z2dVector a, b;
   if (!readPair(argv[1], a) || !readPair(argv[2], b))
   {
      Con::printWarning("z2dVectorDivide() - Invalid number of parameters!");
      return "";
   }
   if (S32(b.x) == 0 || S32(b.y) == 0)
   {
      Con::printWarning(
          "z2dVectorDivide() - one of the divisors values is 0. possible division by zero! returning first vector");
      return Con::copyToReturnBuffer(argv[1]);
   }
   return pairText(z2dVector(a.x / b.x, a.y / b.y));
}

ConsoleFunction(absRot, const char*, 2, 2, "(vector) The vector turned by the camera's rotation.")
{
   return pairText(GameMath::rotateToCamera(vector2FromWords(argv[1], 0)));
}

ConsoleFunction(calcDistanceFactor, F32, 2, 5, "(object[, start, full, curve]) Sound factor by distance to the player.")
{
   return GameMath::calcDistanceFactor(Sim::lookupObject(argv[1]), argc > 2 ? platformAtof(argv[2]) : 0.0f,
                                       argc > 3 ? platformAtof(argv[3]) : 0.0f, argc > 4 ? argv[4] : nullptr);
}

ConsoleFunction(isCorvidPlayer, bool, 1, 1, "()") { return true; }
