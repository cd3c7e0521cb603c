/*
 * Converts text between UTF-8 and UTF-16 one code point at a time and offers a few searches over
 * terminated text. The buffer converters loop over the single-character decoders and encoders,
 * advancing by the length each decoder reports. The _create variants run those converters on
 * worst-case scratch space and then copy the result into an array of the exact size. Input must be
 * non-null and end in 0, since the loops stop at the terminator.
 */
#include "core/unicode.h"

#include "core/unicodeScratch.h"
#include "platform/platform.h"
#include "platform/profiler.h"

namespace
{
// Sequence length by lead byte; 0 marks a continuation byte (and 0xFE, 0xFF).
// clang-format off
const U8 kSequenceLength[256] = {
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x00
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x20
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x40
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x60
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x80
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xA0
   2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // 0xC0
   3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 0, 0, // 0xE0
};
// clang-format on
// Payload mask by sequence length; index 0 is the continuation byte's.
const U8 kByteMask[7] = {0x3F, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

constexpr UTF32 kReplacement = 0xFFFD;

inline bool isSurrogate(UTF32 c) { return c >= 0xD800 && c <= 0xDFFF; }
// Surrogates lie below U+FFFF, so the size comparison alone would let them through.
inline bool outsideBMP(UTF32 c) { return c > 0xFFFF || isSurrogate(c); }
inline bool isContinuation(U8 byte) { return kSequenceLength[byte] == 0; }
} // namespace

UTF32 oneUTF8toUTF32(const UTF8* text, U32* unitsWalked)
{
   PROFILE_SCOPE(oneUTF8toUTF32);
   const U8* p = reinterpret_cast<const U8*>(text);
   U32 walked = 1;
   UTF32 code;
   if (p[0] < 0x80)
      code = p[0];
   else
   {
      U32 length = kSequenceLength[p[0]];
      if (length == 0)
         code = kReplacement;
      else
      {
         // The lead byte gives the top bits and each continuation adds six. For E2 82 AC the code
         // goes 0x2, 0x82, 0x20AC.
         code = p[0] & kByteMask[length];
         walked = length;
         // A byte that is not a continuation (the terminator included) ends
         // the sequence early, so decoding never passes the end of the text.
         for (U32 i = 1; i < length; i++)
         {
            if (!isContinuation(p[i]))
            {
               code = kReplacement;
               // Only the lead byte is consumed, so decoding resumes right after it: C3 41 gives
               // U+FFFD and then "A".
               walked = 1;
               break;
            }
            code = (code << 6) | (p[i] & 0x3F);
         }
         // A complete four-byte sequence ends here as a single U+FFFD, with all four bytes walked.
         if (outsideBMP(code))
            code = kReplacement;
      }
   }
   if (unitsWalked)
      *unitsWalked = walked;
   return code;
}

UTF32 oneUTF16toUTF32(const UTF16* units, U32* unitsWalked)
{
   PROFILE_SCOPE(oneUTF16toUTF32);
   UTF16 unit = units[0];
   U32 walked = 1;
   UTF32 code = unit;
   U32 kind = unit >> 10;
   // The shift drops the ten payload bits: 54 stands for 0xD800 to 0xDBFF, the first half of a
   // pair, and 55 for 0xDC00 to 0xDFFF, the second half.
   if (kind == 54)
   {
      // The first unit is not 0 here, so units[1] is at worst the terminator and may be read.
      if ((units[1] >> 10) == 55)
      {
         // A valid pair, but outside the plane the engine supports.
         walked = 2;
         code = 0x10000 + (((unit & 0x3FF) << 10) | (units[1] & 0x3FF));
      }
      code = kReplacement;
   }
   else if (kind == 55)
      code = kReplacement;
   if (unitsWalked)
      *unitsWalked = walked;
   return code;
}

U32 oneUTF32toUTF8(UTF32 codepoint, UTF8* threeByteBuffer)
{
   PROFILE_SCOPE(oneUTF32toUTF8);
   if (outsideBMP(codepoint))
      codepoint = kReplacement;
   U32 length = codepoint < 0x80 ? 1 : codepoint < 0x800 ? 2 : 3;
   U8* out = reinterpret_cast<U8*>(threeByteBuffer);
   // Fills the bytes from last to first, six bits each. 0x20AC has length 3 and gives AC, then 82,
   // leaving 0x2 for the lead byte.
   for (U32 i = length - 1; i > 0; i--)
   {
      out[i] = U8(0x80 | (codepoint & 0x3F));
      codepoint >>= 6;
   }
   U8 mask = kByteMask[length];
   // The inverted mask, shifted left once, forms the length marker: for 3 bytes, 0x0F becomes 0xF0
   // and then 0xE0, so 0x2 gives E2. For 1 byte the marker is 0.
   out[0] = U8((codepoint & mask) | (U8(~mask) << 1));
   return length;
}

U32 convertUTF8toUTF16(const UTF8* text, UTF16* destination, U32 capacity)
{
   PROFILE_SCOPE(convertUTF8toUTF16);
   if (capacity == 0)
      return 0;
   U32 count = 0;
   while (*text && count < capacity)
   {
      U32 walked = 1;
      UTF32 code = oneUTF8toUTF32(text, &walked);
      text += walked;
      destination[count++] = UTF16(outsideBMP(code) ? kReplacement : code);
   }
   // The loop may fill the last slot too, and the terminator then replaces that unit: "abc" with
   // capacity 3 ends as "ab".
   count = getMin(count, capacity - 1);
   destination[count] = 0;
   return count;
}

U32 convertUTF16toUTF8(const UTF16* units, UTF8* destination, U32 capacity)
{
   PROFILE_SCOPE(convertUTF16toUTF8);
   if (capacity == 0)
      return 0;
   U32 count = 0;
   // Requires room for a 3-byte character and the terminator before each step, so no character is
   // split. The loop also stops when a shorter one would still fit, and a capacity below 4 gives
   // an empty text.
   while (*units && count + 3 < capacity)
   {
      U32 walked = 1;
      UTF32 code = oneUTF16toUTF32(units, &walked);
      units += walked;
      count += oneUTF32toUTF8(code, destination + count);
   }
   count = getMin(count, capacity - 1);
   destination[count] = 0;
   return count;
}

UTF16* convertUTF8toUTF16_create(const UTF8* text)
{
   PROFILE_SCOPE(convertUTF8toUTF16_create);
   U32 length = platformStrlen(text);
   UnicodeScratch scratch((std::size_t(length) + 1) * sizeof(UTF16));
   UTF16* temp = static_cast<UTF16*>(scratch.get());
   U32 count = convertUTF8toUTF16(text, temp, length + 1);
   UTF16* result = new UTF16[count + 1];
   platformMemcpy(result, temp, (std::size_t(count) + 1) * sizeof(UTF16));
   return result;
}

UTF8* convertUTF16toUTF8_create(const UTF16* units)
{
   PROFILE_SCOPE(convertUTF16toUTF8_create);
   U32 length = strlenUTF16(units);
   // Three bytes per unit is the worst case, and the extra one holds the terminator.
   std::size_t bytes = std::size_t(length) * 3 + 1;
   UnicodeScratch scratch(bytes);
   UTF8* temp = static_cast<UTF8*>(scratch.get());
   U32 count = convertUTF16toUTF8(units, temp, U32(bytes));
   UTF8* result = new UTF8[count + 1];
   platformMemcpy(result, temp, std::size_t(count) + 1);
   return result;
}

U32 strlenUTF16(const UTF16* units)
{
   PROFILE_SCOPE(strlenUTF16);
   U32 n = 0;
   while (units[n])
      n++;
   return n;
}

const UTF16* strchrUTF16(const UTF16* units, UTF16 c)
{
   PROFILE_SCOPE(strchrUTF16);
   for (;; units++)
   {
      // Tested before the end check, so that a search for 0 can match the terminator.
      if (*units == c)
         return units;
      if (!*units)
         return nullptr;
   }
}

UTF16* strchrUTF16(UTF16* units, UTF16 c)
{
   // The cast to const selects the other overload; without it this function would call itself
   // forever.
   return const_cast<UTF16*>(strchrUTF16(static_cast<const UTF16*>(units), c));
}

const UTF16* strrchrUTF16(const UTF16* units, UTF16 c)
{
   PROFILE_SCOPE(strrchrUTF16);
   // Starts on the terminator itself, so a search for 0 matches at once.
   const UTF16* p = units + strlenUTF16(units);
   for (;; p--)
   {
      if (*p == c)
         return p;
      // Checked after the comparison, so the first unit is tested too and p does not move before
      // the start.
      if (p == units)
         return nullptr;
   }
}

UTF16* strrchrUTF16(UTF16* units, UTF16 c)
{
   return const_cast<UTF16*>(strrchrUTF16(static_cast<const UTF16*>(units), c));
}

const UTF8* getNthCodepoint(const UTF8* text, U32 n)
{
   PROFILE_SCOPE(getNthCodepoint);
   const UTF8* p = text;
   U32 seen = 0;
   while (*p && seen < n)
   {
      p++;
      // Counts a code point on reaching the byte after its last continuation. In C3 A9 61 with n =
      // 1, A9 is passed over and 61 is returned. An n past the end stops at the terminator.
      if (!isContinuation(U8(*p)))
         seen++;
   }
   return p;
}
