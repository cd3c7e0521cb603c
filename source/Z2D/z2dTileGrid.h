#pragma once
// Grid arithmetic tile layers share between picking, drawing and collision:
// where a panned grid starts along one axis, and indices brought into the
// grid by non-negative modulo however far outside they lie.
#include <cmath>

#include "platform/types.h"

namespace Z2DTiles
{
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
   const F64 clamped = floored < -9.0e15 ? -9.0e15 : (floored > 9.0e15 ? 9.0e15 : floored);
   start.base = S64(clamped);
   start.fraction = F32(p - floored);
   if (start.fraction >= 1.0f || !(start.fraction >= 0.0f))
      start.fraction = 0.0f;
   start.offset = start.fraction * size;
   start.wrapped = wrapIndex(start.base, count);
   return start;
}
} // namespace Z2DTiles
