#include "math/mRandom.h"

namespace
{
U32 sDefaultSeed = 1376312589u;
U32 sLastScriptSeed = 1376312589u;
MRandom::SeedSource sSeedSource = nullptr;

constexpr S32 kModulus = 2147483647;
constexpr S32 kMultiplier = 16807;
constexpr S32 kQuotient = 127773; // kModulus / kMultiplier
constexpr S32 kRemainder = 2836;  // kModulus % kMultiplier
} // namespace

// The global generators live in one list here, so that the default seeds they
// draw come out in the same order in every build.
MRandomLCG gScriptRandom;
MRandomLCG gSceneRandom;
MRandomLCG gPlatformRandom;
MRandomR250 gShapeRandom;

U32 MRandomGenerator::nextDefaultSeed()
{
   sDefaultSeed = ((sDefaultSeed * 22695477u + 1u) >> 16) & 0x7FFFu;
   return sDefaultSeed;
}

F32 MRandomGenerator::randomFloat()
{
   const F32 f = F32(nextU32()) * 4.656613e-10f;
   // Draws within 64 of 2^31 round up to 2^31 in single precision; keep the
   // result below 1 so that callers scaling it never reach their upper bound.
   return f < 1.0f ? f : 0.99999994f;
}

S32 MRandomGenerator::randI(S32 i, S32 n)
{
   const U32 width = U32(n) - U32(i) + 1u;
   const U32 draw = nextU32();
   // A width of 0 means the range covers every 32-bit value.
   const U32 offset = width ? draw % width : draw;
   return S32(U32(i) + offset);
}

//------------------------------------------------------------------------------

MRandomLCG::MRandomLCG() { reseed(S32(nextDefaultSeed())); }
MRandomLCG::MRandomLCG(S32 seed) { reseed(seed); }

void MRandomLCG::reseed(S32 seed) { mState = seed; }

U32 MRandomLCG::nextU32()
{
   if (mState > kQuotient)
   {
      // Schrage's method: the product never leaves 32 bits.
      const S32 hi = mState / kQuotient;
      const S32 lo = mState % kQuotient;
      const S32 t = kMultiplier * lo - kRemainder * hi;
      mState = t > 0 ? t : t + kModulus;
   }
   else
   {
      // Small or negative states: the product in wrapping 32-bit arithmetic.
      const S32 product = S32(U32(mState) * U32(kMultiplier));
      mState = product % kModulus;
   }
   return U32(mState);
}

//------------------------------------------------------------------------------

MRandomR250::MRandomR250() { reseed(S32(nextDefaultSeed())); }
MRandomR250::MRandomR250(S32 seed) { reseed(seed); }

void MRandomR250::reseed(S32 seed)
{
   mState = seed;
   mIndex = 0;

   MRandomLCG lcg(seed);
   for (U32 j = 0; j < 250; ++j)
      mBuffer[j] = lcg.nextU32();
   for (U32 j = 0; j < 250; ++j)
      if (lcg.nextU32() > 0x40000000u)
         mBuffer[j] |= 0x80000000u;

   // Make 32 of the words linearly independent.
   U32 mask = 0xFFFFFFFFu;
   U32 bit = 0x80000000u;
   for (U32 j = 0; j < 32; ++j)
   {
      const U32 k = 7 * j + 3;
      mBuffer[k] = (mBuffer[k] & mask) | bit;
      mask >>= 1;
      bit >>= 1;
   }
}

U32 MRandomR250::nextU32()
{
   const S32 j = mIndex >= 147 ? mIndex - 147 : mIndex + 103;
   const U32 v = mBuffer[mIndex] ^ mBuffer[j];
   mBuffer[mIndex] = v;
   mIndex = mIndex >= 249 ? 0 : mIndex + 1;
   return v >> 1;
}

//------------------------------------------------------------------------------

namespace MRandom
{
void setSeedSource(SeedSource source) { sSeedSource = source; }

void setScriptSeed(S32 seed)
{
   U32 s = U32(seed);
   if (sSeedSource)
      s = sSeedSource(s);
   sLastScriptSeed = s;
   gScriptRandom.reseed(S32(s));
}

U32 getLastScriptSeed() { return sLastScriptSeed; }
S32 getScriptSeed() { return gScriptRandom.getState(); }

F32 getScriptRandom() { return gScriptRandom.randomFloat(); }

F32 getScriptRandom(S32 n)
{
   if (n <= 0)
      n = 0;
   return F32(gScriptRandom.nextU32() % (U32(n) + 1u));
}

F32 getScriptRandom(S32 a, S32 b)
{
   if (a > b)
   {
      const S32 t = a;
      a = b;
      b = t;
   }
   return F32(gScriptRandom.randI(a, b));
}
} // namespace MRandom
