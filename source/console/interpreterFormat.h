#pragma once
// Number-to-text and float-to-integer conversions of the interpreter. Texts are
// exactly those of "%d" and "%g"; conversions of out-of-range floats are
// defined.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/types.h"

namespace Interp
{
/// Writes "%d" of value; returns the length. out holds at least 12 bytes.
inline U32 formatInt(char* out, S32 value)
{
   char digits[12];
   U32 n = 0;
   U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   do
   {
      digits[n++] = char('0' + magnitude % 10);
      magnitude /= 10;
   } while (magnitude);
   U32 length = 0;
   if (value < 0)
      out[length++] = '-';
   while (n)
      out[length++] = digits[--n];
   out[length] = 0;
   return length;
}

/// Writes "%g" of value; returns the length. out holds at least 32 bytes.
inline U32 formatFloat(char* out, F64 value)
{
   // Whole numbers below a million print as integers under "%g": skip the
   // general formatter for them (loop counters, ids, most arguments).
   if (value > -1e6 && value < 1e6 && value == F64(S32(value)) && !(value == 0 && std::signbit(value)))
      return formatInt(out, S32(value));
   return U32(std::snprintf(out, 32, "%g", value));
}

/// Truncation toward zero into 64 bits: NaN gives 0 and values outside the
/// range saturate at its ends.
inline S64 floatToInt(F64 value)
{
   if (value != value)
      return 0;
   if (value >= 9223372036854775807.0)
      return INT64_MAX;
   if (value <= -9223372036854775808.0)
      return INT64_MIN;
   return S64(value);
}

/// The same into 32 bits.
inline S32 floatToInt32(F64 value)
{
   if (value != value)
      return 0;
   if (value >= 2147483647.0)
      return S32_MAX;
   if (value <= -2147483648.0)
      return S32_MIN;
   return S32(value);
}
} // namespace Interp
