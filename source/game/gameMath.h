#pragma once
// Angle, range and vector helpers shared by the game's native code and its
// scripts. Angles are degrees, kept in 0..360.
#include <string>

#include "Z2D/base/z2dVector.h"

class SimObject;

namespace GameMath
{
F32 shortestAngleDifference(F32 a, F32 b);
F32 normaliseAngle(F32 x);
/// A true modulo for positive b (negative a computed in double precision).
F32 negModulo(F32 a, F32 b);
/// fmod: the sign follows a.
F32 modulo(F32 a, F32 b);
F32 floatSign(F32 x);
bool inRange(F32 v, F32 lo, F32 hi);
bool inTolerance(F32 v, F32 target, F32 tolerance);
bool equalsAngleTolerance(F32 a, F32 angle, F32 tolerance);
F32 norm(F32 v, F32 min, F32 max, bool clamp);
F32 map(F32 v, F32 inMin, F32 inMax, F32 outMin, F32 outMax, bool clamp);
/// a + r (b - a), r in [0, 1) from the shared generator.
F32 randomFloat(F32 a, F32 b);
/// The next value of the shared generator.
U32 randomU32();
/// A whole number from a to b inclusive; an empty range (b < a) gives a.
/// The next value of the shared generator.
U32 randomU32();
/// A whole number from a to b inclusive (unsigned arithmetic); a span of 0 gives a.
S32 randomInt(S32 a, S32 b);
/// The list itself with one word, else one of its words; "" for none.
std::string randomWord(const char* list);
F32 impactSpeed(const z2dVector& v, const z2dVector& n);
bool pointsWithinTolerance(const z2dVector& p, const z2dVector& q, F32 tolerance);
/// v turned by the camera's current rotation (unturned without a camera).
z2dVector rotateToCamera(const z2dVector& v);
/// The sound factor of an object by its distance from the player; curve
/// "LINEAR", "QUADRATIC", "CUBIC" or null for linear.
F32 calcDistanceFactor(SimObject* object, F32 start, F32 full, const char* curve);
} // namespace GameMath
