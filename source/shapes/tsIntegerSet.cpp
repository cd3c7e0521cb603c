/*
 * A set of small integers kept as bits in 32-bit words, with number i in word i / 32 at bit i %
 * 32. Callers walk it in ascending order with first and next, which return BitCount once no member
 * is left. Its stored form omits empty words at the end.
 */
#include "shapes/tsIntegerSet.h"

#include "core/stream.h"

// Clears only the numbers below count and leaves the rest: for 40, word 0 and the low 8 bits of
// word 1.
void BitSet192::clearAll(U32 count)
{
   if (count > BitCount)
      count = BitCount;
   U32 word = 0;
   for (; (word + 1) * 32 <= count; word++)
      mBits[word] = 0;
   // At the full 192 the remainder is 0, so the word past the array is not touched.
   if (count & 31)
      mBits[word] &= ~((1u << (count & 31)) - 1);
}

void BitSet192::setAll(U32 count)
{
   if (count > BitCount)
      count = BitCount;
   U32 word = 0;
   for (; (word + 1) * 32 <= count; word++)
      mBits[word] = 0xFFFFFFFFu;
   if (count & 31)
      mBits[word] |= (1u << (count & 31)) - 1;
}

bool BitSet192::testAny(U32 count) const
{
   if (count > BitCount)
      count = BitCount;
   U32 word = 0;
   for (; (word + 1) * 32 <= count; word++)
      if (mBits[word])
         return true;
   if (count & 31)
      return (mBits[word] & ((1u << (count & 31)) - 1)) != 0;
   return false;
}

void BitSet192::unionWith(const BitSet192& other)
{
   for (U32 i = 0; i < WordCount; i++)
      mBits[i] |= other.mBits[i];
}

void BitSet192::takeAway(const BitSet192& other)
{
   for (U32 i = 0; i < WordCount; i++)
      mBits[i] &= ~other.mBits[i];
}

S32 BitSet192::first() const
{
   for (U32 i = 0; i < WordCount; i++)
      if (mBits[i])
         return S32(i * 32 + U32(__builtin_ctz(mBits[i])));
   return S32(BitCount);
}

// One past the highest member, or 0 for an empty set: with 37 as the highest, 32 + 32 - 26 = 38.
S32 BitSet192::end() const
{
   for (S32 i = S32(WordCount) - 1; i >= 0; i--)
      if (mBits[i])
         return i * 32 + 32 - __builtin_clz(mBits[i]);
   return 0;
}

// Finds the next member strictly after i. From 3 in the set {3, 40}, the rest of word 0 is empty,
// so i jumps to 32 and then moves 8 on to 40.
void BitSet192::next(S32& i) const
{
   if (i < -1)
      i = -1;
   i++;
   while (i < S32(BitCount))
   {
      const U32 word = mBits[i >> 5] >> (i & 31);
      if (word)
      {
         i += __builtin_ctz(word);
         return;
      }
      i = (i & ~31) + 32;
   }
}

U32 BitSet192::count() const
{
   U32 n = 0;
   for (U32 word : mBits)
      n += U32(__builtin_popcount(word));
   return n;
}

// On failure the set ends up empty, never half filled.
bool BitSet192::read(Stream& stream)
{
   clearAll();
   U32 ignored = 0, words = 0;
   bool ok = stream.read(&ignored) && stream.read(&words);
   // A set holds six words; more cannot come from a sound file.
   if (!ok || words > WordCount)
      return false;
   for (U32 i = 0; i < words && ok; i++)
      ok = stream.read(&mBits[i]);
   if (!ok)
      clearAll();
   return ok;
}

bool BitSet192::write(Stream& stream) const
{
   U32 words = WordCount;
   while (words && !mBits[words - 1])
      words--;
   stream.write(U32(0));
   stream.write(words);
   for (U32 i = 0; i < words; i++)
      stream.write(mBits[i]);
   return stream.getStatus() == Stream::StreamOk;
}

bool BitSet192::operator==(const BitSet192& other) const
{
   for (U32 i = 0; i < WordCount; i++)
      if (mBits[i] != other.mBits[i])
         return false;
   return true;
}
