#include <gtest/gtest.h>

#include <vector>

#include "math/mRandom.h"

namespace
{
// A generator that hands out fixed draws, to reach the edges of the ranges.
class FixedGenerator : public MRandomGenerator
{
 public:
   U32 value = 0;
   void reseed(S32 seed) override { mState = seed; }
   U32 nextU32() override { return value; }
};

// Restores the script generator's seed and seed source after a test.
struct ScriptRandomFixture : ::testing::Test
{
   void TearDown() override { MRandom::setSeedSource(nullptr); }
};

std::vector<U32> recordedSeeds;
U32 recordSeed(U32 seed)
{
   recordedSeeds.push_back(seed);
   return seed;
}
U32 replaySeed(U32) { return 4242u; }
} // namespace

TEST(MathRandom, ParkMillerSequence)
{
   MRandomLCG lcg(1);
   EXPECT_EQ(lcg.nextU32(), 16807u);
   EXPECT_EQ(lcg.nextU32(), 282475249u);
   EXPECT_EQ(lcg.nextU32(), 1622650073u);
   EXPECT_EQ(lcg.getState(), 1622650073);
   // The 10000th value of the minimal standard generator from seed 1.
   MRandomLCG check(1);
   U32 v = 0;
   for (U32 i = 0; i < 10000; ++i)
      v = check.nextU32();
   EXPECT_EQ(v, 1043618065u);
}

TEST(MathRandom, NegativeSeedsStayWithinSignedArithmetic)
{
   // Negative states take the plain product path; it must wrap, not overflow.
   MRandomLCG lcg(-2000000000);
   const U32 first = lcg.nextU32();
   EXPECT_EQ(S32(first), S32(U32(-2000000000) * 16807u) % 2147483647);
   lcg.nextU32();
}

TEST(MathRandom, DefaultSeedSequence)
{
   // The sequence is process-wide; check the step rule on its next value.
   FixedGenerator probe;
   const U32 a = MRandomGenerator::nextDefaultSeed();
   const U32 b = MRandomGenerator::nextDefaultSeed();
   EXPECT_EQ(b, ((a * 22695477u + 1u) >> 16) & 0x7FFFu);
   EXPECT_LE(a, 0x7FFFu);
}

TEST(MathRandom, FloatRanges)
{
   MRandomLCG lcg(12345);
   MRandomR250 r250(12345);
   for (U32 i = 0; i < 20000; ++i)
   {
      const F32 f = lcg.randomFloat();
      EXPECT_GT(f, 0.0f);
      EXPECT_LT(f, 1.0f);
      const F32 g = r250.randomFloat();
      EXPECT_GE(g, 0.0f);
      EXPECT_LT(g, 1.0f);
   }

   // The largest draws round to 2^31 in single precision; the result stays below 1.
   FixedGenerator fixed;
   fixed.value = 2147483646u;
   EXPECT_LT(fixed.randomFloat(), 1.0f);
   fixed.value = 0x7FFFFFFFu;
   EXPECT_LT(fixed.randomFloat(), 1.0f);
   fixed.value = 0;
   EXPECT_EQ(fixed.randomFloat(), 0.0f);
}

TEST(MathRandom, R250RepeatsForTheSameSeed)
{
   MRandomR250 a(99), b(7);
   b.reseed(99);
   EXPECT_EQ(b.getState(), 99);
   for (U32 i = 0; i < 600; ++i) // past two turns of the 250-word buffer
   {
      const U32 v = a.nextU32();
      EXPECT_EQ(v, b.nextU32());
      EXPECT_LT(v, 0x80000000u);
   }
   MRandomR250 c(100);
   bool differs = false;
   MRandomR250 d(99);
   for (U32 i = 0; i < 10; ++i)
      differs |= c.nextU32() != d.nextU32();
   EXPECT_TRUE(differs);
}

TEST(MathRandom, IntegerRanges)
{
   MRandomLCG lcg(77);
   for (U32 i = 0; i < 2000; ++i)
   {
      const S32 v = lcg.randI(-3, 4);
      EXPECT_GE(v, -3);
      EXPECT_LE(v, 4);
   }
   FixedGenerator fixed;
   fixed.value = 10;
   EXPECT_EQ(fixed.randI(5, 5), 5);
   EXPECT_EQ(fixed.randI(0, 3), 2);
   // The full 32-bit range has a width that wraps to 0: no division by zero.
   EXPECT_EQ(fixed.randI(S32_MIN, S32_MAX), S32_MIN + 10);
   fixed.value = 0x7FFFFFFFu;
   EXPECT_EQ(fixed.randI(0, S32_MAX), S32_MAX);
}

TEST_F(ScriptRandomFixture, ScriptGetRandom)
{
   MRandom::setScriptSeed(1);
   EXPECT_EQ(MRandom::getLastScriptSeed(), 1u);
   // getRandomSeed is the state, which moves with every draw.
   EXPECT_EQ(MRandom::getScriptSeed(), 1);
   EXPECT_EQ(MRandom::getScriptRandom(0), 0.0f);
   EXPECT_EQ(MRandom::getScriptSeed(), 16807);
   EXPECT_EQ(MRandom::getScriptRandom(-5), 0.0f);
   for (U32 i = 0; i < 200; ++i)
   {
      const F32 v = MRandom::getScriptRandom(5, 2);
      EXPECT_GE(v, 2.0f);
      EXPECT_LE(v, 5.0f);
      EXPECT_EQ(v, F32(S32(v)));
      const F32 n = MRandom::getScriptRandom(3);
      EXPECT_GE(n, 0.0f);
      EXPECT_LE(n, 3.0f);
      const F32 f = MRandom::getScriptRandom();
      EXPECT_GT(f, 0.0f);
      EXPECT_LT(f, 1.0f);
   }
   MRandom::getScriptRandom(S32_MIN, S32_MAX);
   MRandom::getScriptRandom(S32_MAX);
}

TEST_F(ScriptRandomFixture, SeedGoesThroughTheJournalSource)
{
   recordedSeeds.clear();
   MRandom::setSeedSource(recordSeed);
   MRandom::setScriptSeed(77);
   ASSERT_EQ(recordedSeeds.size(), 1u);
   EXPECT_EQ(recordedSeeds[0], 77u);
   EXPECT_EQ(MRandom::getLastScriptSeed(), 77u);

   // On playback the journal's seed replaces the caller's.
   MRandom::setSeedSource(replaySeed);
   MRandom::setScriptSeed(5);
   EXPECT_EQ(MRandom::getLastScriptSeed(), 4242u);
   EXPECT_EQ(MRandom::getScriptSeed(), 4242);
   MRandomLCG same(4242);
   EXPECT_EQ(gScriptRandom.nextU32(), same.nextU32());
}
