#pragma once
// A fixed set of the integers 0 to 191: which nodes, objects, decals or IFL
// materials a sequence animates, and the working sets of the animation code.
#include "platform/types.h"

class Stream;

class BitSet192
{
 public:
   static constexpr U32 WordCount = 6;
   static constexpr U32 BitCount = WordCount * 32;

   BitSet192() { clearAll(); }

   void clearAll(U32 count = BitCount);
   void setAll(U32 count = BitCount);
   bool testAny(U32 count = BitCount) const;

   bool test(U32 index) const { return index < BitCount && (mBits[index >> 5] & (1u << (index & 31))) != 0; }
   void set(U32 index)
   {
      if (index < BitCount)
         mBits[index >> 5] |= 1u << (index & 31);
   }
   void clear(U32 index)
   {
      if (index < BitCount)
         mBits[index >> 5] &= ~(1u << (index & 31));
   }

   /// this = this OR other.
   void unionWith(const BitSet192& other);
   void takeAway(const BitSet192& other);
   void copy(const BitSet192& other) { *this = other; }

   /// Lowest member; BitCount when the set is empty.
   S32 first() const;
   /// Highest member plus one; 0 when the set is empty.
   S32 end() const;
   /// The lowest member above i, or BitCount (or more) when there is none.
   void next(S32& i) const;

   /// Number of members (used to size key data).
   U32 count() const;

   /// The stored form: an ignored word, a word count, then that many words.
   /// A word count above six is refused (the set is left empty and false returned).
   bool read(Stream& stream);
   /// The stored form with the words up to the highest non-zero one.
   bool write(Stream& stream) const;

   U32 getWord(U32 i) const { return i < WordCount ? mBits[i] : 0; }
   void setWord(U32 i, U32 value)
   {
      if (i < WordCount)
         mBits[i] = value;
   }
   bool operator==(const BitSet192& other) const;

 private:
   U32 mBits[WordCount];
};
