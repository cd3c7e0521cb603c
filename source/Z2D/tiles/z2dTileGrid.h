#pragma once
// Grid arithmetic tile layers share between picking, drawing and collision:
// where a panned grid starts along one axis, and indices brought into the
// grid by non-negative modulo however far outside they lie.
#include <cmath>

#include "platform/types.h"

namespace Z2DTiles
{
/// The most tiles visited along one axis in one draw or collision query:
/// tiles far smaller than the view would otherwise mean endless loops.
constexpr U32 MaxSteps = 1024;

/// A float index as an integer; NaN is 0 and anything beyond ±9e15 stops there.
inline S64 toIndex(F64 value)
{
   if (!(value == value))
      return 0;
   return S64(value < -9.0e15 ? -9.0e15 : (value > 9.0e15 ? 9.0e15 : value));
}

/// How many tiles of size cover an extent (rounded up), at most MaxSteps.
inline U32 stepCount(F64 extent, F32 size)
{
   const F64 steps = std::ceil(extent / F64(size));
   if (!(steps > 0.0))
      return 0;
   return steps >= F64(MaxSteps) ? MaxSteps : U32(steps);
}

/// The steps [first, end) of a run of wanted steps from the unwrapped index
/// base that land on the grid: all of them with wrap, else those whose
/// index lies in 0 .. count - 1.
inline void gridSteps(S64 base, U32 wanted, U32 count, bool wrap, U32& first, U32& end)
{
   if (wrap)
   {
      first = 0;
      end = wanted;
      return;
   }
   const S64 lo = base < 0 ? -base : 0;
   const S64 hi = S64(count) - base;
   first = U32(lo < S64(wanted) ? lo : S64(wanted));
   end = hi <= 0 ? 0 : U32(hi < S64(wanted) ? hi : S64(wanted));
   if (end < first)
      end = first;
}

/// An index brought into 0 .. count - 1.
inline U32 wrapIndex(S64 index, U32 count)
{
   if (!count)
      return 0;
   const S64 r = index % S64(count);
   return U32(r < 0 ? r + S64(count) : r);
}

struct AxisStart
{
   /// The tile the offset falls in, unwrapped, and brought into the grid.
   S64 base;
   U32 wrapped;
   /// How far into that tile (0 <= fraction < 1).
   F32 fraction;
   /// fraction x tile size.
   F32 offset;
};

/// The start of an axis offset by value world units, with tiles of size.
inline AxisStart axisStart(F32 value, F32 size, U32 count)
{
   AxisStart start;
   const F64 p = F64(value) / F64(size);
   // Far pans stay inside what an index can hold.
   const F64 floored = std::floor(p);
   start.base = toIndex(floored);
   start.fraction = F32(p - floored);
   if (start.fraction >= 1.0f || !(start.fraction >= 0.0f))
      start.fraction = 0.0f;
   start.offset = start.fraction * size;
   start.wrapped = wrapIndex(start.base, count);
   return start;
}
} // namespace Z2DTiles
