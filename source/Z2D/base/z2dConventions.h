#pragma once
// The conventions every 2D scene class shares. Angles are degrees; rotation 0
// faces up the screen (negative y) and 90 faces positive x, so a direction of
// angle a and length m is (m sin a, -m cos a). Floats below 0.0001 in magnitude
// count as zero; ordered comparisons are exact. Layers and graph groups are
// numbered 0 to 31 and selected by 32-bit masks (bit n for number n). Scenes
// advance in fixed ticks of 0.016 s and draw between ticks by interpolating
// backwards from the current tick towards the previous one.
#include <cmath>

#include "core/iTickable.h"
#include "math/mMathFn.h"
#include "math/mPoint.h"

namespace Z2D
{
/// The engine's zero test: a magnitude below this is zero.
constexpr F32 ZeroThreshold = 0.0001f;

/// Seconds of scene time per tick; every tick phase receives this as its
/// elapsed time, whatever the frame took.
constexpr F32 TickSeconds = 0.016f;
static_assert(ITickable::TickMs == 16, "the scene tick is the engine's 16 ms tick");

constexpr U32 LayerCount = 32;
constexpr U32 GroupCount = 32;
/// Every layer or every group.
constexpr U32 AllMask = 0xFFFFFFFFu;

inline bool isZero(F32 value) { return mathIsZero(value); }

/// True for 0 to 31.
inline bool isValidLayer(S32 layer) { return layer >= 0 && layer < S32(LayerCount); }
inline bool isValidGroup(S32 group) { return group >= 0 && group < S32(GroupCount); }
/// The one-bit mask of a layer or group number (0 to 31).
inline U32 maskBit(U32 number) { return 1u << (number & 31u); }

/// Degrees to radians and back, computed in double so that 90 and 180 come
/// out as close as a float allows.
inline F32 toRadians(F32 degrees) { return mathDegToRad(degrees); }
inline F32 toDegrees(F32 radians) { return mathRadToDeg(radians); }

/// The remainder of division by 360, keeping the sign (-360 to 360).
inline F32 wrapDegrees(F32 degrees) { return std::fmod(degrees, 360.0f); }
/// An angle brought into 0 to 360.
inline F32 wrapDegreesPositive(F32 degrees)
{
   F32 wrapped = std::fmod(degrees, 360.0f);
   return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}

/// The direction of angle degrees with the given length: (m sin a, -m cos a).
inline Point2F polarToVector(F32 degrees, F32 magnitude)
{
   const F64 radians = F64(degrees) * M_PI_D / 180.0;
   return Point2F(F32(std::sin(radians) * magnitude), F32(-std::cos(radians) * magnitude));
}

/// The angle of a direction, the inverse of polarToVector: atan2(x, -y) in
/// degrees, -180 to 180 (0 up the screen, 90 along positive x).
inline F32 vectorToDegrees(F32 x, F32 y) { return toDegrees(mathAtan2(x, -y)); }

/// Backward interpolation between ticks: delta is the part of the tick still
/// to run, 1 just after a tick (the previous value) and 0 at the next one (the
/// current value).
inline F32 interpolateBackward(F32 previous, F32 current, F32 delta)
{
   return previous * delta + current * (1.0f - delta);
}
inline Point2F interpolateBackward(const Point2F& previous, const Point2F& current, F32 delta)
{
   return Point2F(interpolateBackward(previous.x, current.x, delta), interpolateBackward(previous.y, current.y, delta));
}

/// The signed shortest turn from a to b in degrees: the difference, wrapped
/// once when it is half a turn or more; opposite angles within one turn give
/// +180 whichever way round they are asked.
inline F32 shortestAngleDifference(F32 a, F32 b)
{
   F32 d = b - a;
   if (std::fabs(d) < 180.0f)
      return d;
   d = d > 0.0f ? d - 360.0f : d + 360.0f;
   if (std::fabs(d) == 180.0f)
      return a >= b ? d : -d;
   return d;
}

/// -1 for a negative value, else 1 (also for zero).
inline F32 floatSign(F32 value) { return value < 0.0f ? -1.0f : 1.0f; }
} // namespace Z2D
