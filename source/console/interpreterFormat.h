#pragma once
// Number-to-text and float-to-integer conversions of the interpreter. Texts are
// exactly those of "%d" and "%g"; conversions of out-of-range floats are
// defined.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/types.h"

namespace Interp
{
/// Writes "%d" of value; returns the length. out holds at least 12 bytes.
inline U32 formatInt(char* out, S32 value)
{
   // Two digits at a time, right to left.
   static const char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";
   char digits[12];
   char* p = digits + sizeof(digits);
   U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   while (magnitude >= 100)
   {
      U32 pair = (magnitude % 100) * 2;
      magnitude /= 100;
      *--p = pairs[pair + 1];
      *--p = pairs[pair];
   }
   if (magnitude >= 10)
   {
      *--p = pairs[magnitude * 2 + 1];
      *--p = pairs[magnitude * 2];
   }
   else
      *--p = char('0' + magnitude);
   if (value < 0)
      *--p = '-';
   U32 length = U32(digits + sizeof(digits) - p);
   __builtin_memcpy(out, p, length);
   out[length] = 0;
   return length;
}

/// True when "%g" of value is the "%d" text of the same integer: whole
/// numbers below a million in magnitude, other than -0.
inline bool isSmallWholeNumber(F64 value)
{
   return value > -1e6 && value < 1e6 && value == F64(S32(value)) && !(value == 0 && std::signbit(value));
}

/// Writes "%g" of value; returns the length. out holds at least 32 bytes.
inline U32 formatFloat(char* out, F64 value)
{
   // Whole numbers below a million print as integers under "%g": skip the
   // general formatter for them (loop counters, ids, most arguments).
   if (isSmallWholeNumber(value))
      return formatInt(out, S32(value));
   return U32(std::snprintf(out, 32, "%g", value));
}

/// atof of a text: plain decimal integers (the texts numbers turn into) are
/// read here, everything else by strtod, so the value is always strtod's.
inline F64 parseFloat(const char* text)
{
   const char* p = text;
   bool negative = *p == '-';
   if (negative || *p == '+')
      p++;
   if (U32(U8(*p) - '0') > 9)
      return std::strtod(text, nullptr);
   U64 value = 0;
   U32 digits = 0;
   while (U32(U8(*p) - '0') <= 9 && digits < 16)
   {
      value = value * 10 + U32(*p++ - '0');
      digits++;
   }
   // Fractions, exponents, hexadecimal and numbers too long to be exact go
   // to strtod.
   char next = *p;
   if (U32(U8(next) - '0') <= 9 || next == '.' || next == 'e' || next == 'E' || next == 'x' || next == 'X')
      return std::strtod(text, nullptr);
   F64 result = F64(value);
   return negative ? -result : result;
}

/// atoi of a text, with the same fast path for short decimal integers.
inline S32 parseInt(const char* text)
{
   const char* p = text;
   bool negative = *p == '-';
   if (negative || *p == '+')
      p++;
   if (U32(U8(*p) - '0') > 9)
      return S32(std::atoi(text));
   U32 value = 0;
   U32 digits = 0;
   while (U32(U8(*p) - '0') <= 9)
   {
      if (++digits > 9)
         return S32(std::atoi(text));
      value = value * 10 + U32(*p++ - '0');
   }
   return negative ? -S32(value) : S32(value);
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
