/*
 * Hashes a byte block to 32 bits. Twelve bytes at a time are added to three state words and mixed,
 * then the last 0 to 11 bytes and the length go through one final mix.
 */
#include "core/hashFunctions.h"

namespace
{
// clang-format off
inline void mix(U32& a, U32& b, U32& c)
{
   a -= b; a -= c; a ^= (c >> 13);
   b -= c; b -= a; b ^= (a << 8);
   c -= a; c -= b; c ^= (b >> 13);
   a -= b; a -= c; a ^= (c >> 12);
   b -= c; b -= a; b ^= (a << 16);
   c -= a; c -= b; c ^= (b >> 5);
   a -= b; a -= c; a ^= (c >> 3);
   b -= c; b -= a; b ^= (a << 10);
   c -= a; c -= b; c ^= (b >> 15);
}
// clang-format on

inline U32 word(const U8* k) { return U32(k[0]) | (U32(k[1]) << 8) | (U32(k[2]) << 16) | (U32(k[3]) << 24); }
} // namespace

U32 lookup2Hash(const void* data, U32 length, U32 initialValue)
{
   const U8* k = static_cast<const U8*>(data);
   U32 a = 0x9e3779b9u;
   U32 b = 0x9e3779b9u;
   U32 c = initialValue;
   U32 len = length;

   while (len >= 12)
   {
      // word() builds the value by shifts, so neither the host's byte order nor the alignment of k
      // matters.
      a += word(k);
      b += word(k + 4);
      c += word(k + 8);
      mix(a, b, c);
      k += 12;
      len -= 12;
   }

   // The full length goes in, so one byte and the same byte followed by a zero still enter the
   // last mix with different c.
   c += length;
   // The low byte of c is taken by the length.
   switch (len)
   {
   // With 5 bytes left, k[4] goes to b, then k[3] down to k[0] go to a.
   case 11:
      c += U32(k[10]) << 24;
      [[fallthrough]];
   case 10:
      c += U32(k[9]) << 16;
      [[fallthrough]];
   case 9:
      c += U32(k[8]) << 8;
      [[fallthrough]];
   case 8:
      b += U32(k[7]) << 24;
      [[fallthrough]];
   case 7:
      b += U32(k[6]) << 16;
      [[fallthrough]];
   case 6:
      b += U32(k[5]) << 8;
      [[fallthrough]];
   case 5:
      b += k[4];
      [[fallthrough]];
   case 4:
      a += U32(k[3]) << 24;
      [[fallthrough]];
   case 3:
      a += U32(k[2]) << 16;
      [[fallthrough]];
   case 2:
      a += U32(k[1]) << 8;
      [[fallthrough]];
   case 1:
      a += k[0];
      [[fallthrough]];
   default:
      break;
   }
   mix(a, b, c);
   return c;
}
