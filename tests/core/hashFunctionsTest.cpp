/*
 * Checks lookup2Hash against known results, then shows that the seed, the length and each single
 * input byte affect the hash.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/hashFunctions.h"

namespace
{
TEST(Lookup2Hash, ReferenceValues)
{
   // Values from an independent lookup2 implementation (Perl's Digest::JHash, seed 0).
   struct Case
   {
      const char* text;
      U32 hash;
   };
   // lookup2 works in blocks of 12 bytes. The lengths 1, 11, 12, 30 and 37 cover a lone tail, a
   // full block, and blocks followed by a tail.
   const Case cases[] = {
       {"a", 0x29eec818u},
       {"Four score and seven years ago", 0x50f2424bu},
       {"abcdefghijk", 0xe52b8e4cu},
       {"abcdefghijkl", 0x0b1b3ea5u},
       {"0123456789abcdefghijklmnopqrstuvwxyz!", 0x161b6c24u},
   };
   for (const Case& c : cases)
      EXPECT_EQ(lookup2Hash(c.text, U32(std::strlen(c.text)), 0), c.hash) << c.text;
}

TEST(Lookup2Hash, EveryTailLengthUsesEveryByte)
{
   U8 data[40];
   for (U32 i = 0; i < sizeof(data); i++)
      data[i] = U8(i * 7 + 1);
   for (U32 len = 1; len <= sizeof(data); len++)
   {
      U32 base = lookup2Hash(data, len, 0);
      EXPECT_NE(base, lookup2Hash(data, len, 1)) << len;
      EXPECT_NE(base, lookup2Hash(data, len - 1, 0)) << len;
      for (U32 i = 0; i < len; i++)
      {
         U8 copy[40];
         std::memcpy(copy, data, sizeof(data));
         // One flipped bit in one byte must change the hash; a tail case that skipped a byte would
         // leave it equal to base.
         copy[i] ^= 0x10;
         ASSERT_NE(base, lookup2Hash(copy, len, 0)) << "len " << len << " byte " << i;
      }
   }
}
} // namespace
