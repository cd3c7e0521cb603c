#pragma once
// Pseudo-random generators with a common interface: a Park-Miller linear
// congruential generator and an R250 shift-register generator.
#include "platform/types.h"

class MRandomGenerator
{
 protected:
   /// For the LCG the whole state; for R250 the seed it was last seeded with.
   S32 mState = 0;

 public:
   virtual void reseed(S32 seed) = 0;
   virtual U32 nextU32() = 0;
   /// The next draw times 2^-31: in [0, 1), never 1 itself.
   virtual F32 randomFloat();
   virtual ~MRandomGenerator() = default;

   S32 getState() const { return mState; }

   /// An integer in [i, n]: i + (draw mod (n - i + 1)), unsigned. A range as wide
   /// as all 32-bit values takes the draw as it is.
   S32 randI(S32 i, S32 n);
   /// A float in [min, max).
   F32 randF(F32 min, F32 max) { return min + randomFloat() * (max - min); }

   /// The next value of the process-wide default-seed sequence.
   static U32 nextDefaultSeed();
};

/// Park-Miller minimal standard generator (16807 mod 2^31 - 1).
class MRandomLCG : public MRandomGenerator
{
 public:
   MRandomLCG();
   explicit MRandomLCG(S32 seed);

   void reseed(S32 seed) override;
   U32 nextU32() override;
};

/// R250 shift-register generator; draws are 31 bits.
class MRandomR250 : public MRandomGenerator
{
   U32 mBuffer[250];
   S32 mIndex = 0;

 public:
   MRandomR250();
   explicit MRandomR250(S32 seed);

   void reseed(S32 seed) override;
   U32 nextU32() override;
};

/// Script functions' generator: its seed goes through the journal.
extern MRandomLCG gScriptRandom;
/// 2D scene objects' random ranges.
extern MRandomLCG gSceneRandom;
/// The platform's random fraction.
extern MRandomLCG gPlatformRandom;
/// 3D shape meshes.
extern MRandomR250 gShapeRandom;

namespace MRandom
{
/// Routes a script seed through the journal: while recording it writes the seed
/// and returns it, while playing back it returns the recorded seed instead. The
/// journal code installs it; without one the seed is used as it is.
typedef U32 (*SeedSource)(U32 seed);
void setSeedSource(SeedSource source);

/// Reseeds gScriptRandom with the seed (after the journal had its say) and
/// keeps it as the last seed.
void setScriptSeed(S32 seed);
/// The last seed set (1376312589 until one is set).
U32 getLastScriptSeed();
/// gScriptRandom's current state word.
S32 getScriptSeed();
/// The script getRandom(): with no bounds a float in (0, 1); with one bound n
/// (0 when not above 0) an integer in 0..n; with two, an integer between them.
F32 getScriptRandom();
F32 getScriptRandom(S32 n);
F32 getScriptRandom(S32 a, S32 b);
} // namespace MRandom
