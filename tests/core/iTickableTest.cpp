/*
 * Feeds ITickable's static clock with frame lengths in milliseconds and checks how many 16 ms
 * ticks run, in what order, and which values the objects receive. Ticker records its own calls and
 * adds its name to a list shared by all tickers, which shows the order between objects. The clock
 * outlives a single test, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iTickable.h"

namespace
{
std::vector<std::string> gCalls;

// Constructing a Ticker is enough to have it called, and destroying it ends the calls, so the
// scope of each object decides which frames it sees.
class Ticker : public ITickable
{
 public:
   explicit Ticker(const char* name) : mName(name) {}
   int ticks = 0;
   std::vector<F32> deltas;
   std::vector<F32> frameTimes;

   void interpolateTick(F32 delta) override { deltas.push_back(delta); }
   void processTick() override
   {
      ticks++;
      gCalls.push_back(mName);
   }
   void advanceTime(F32 timeDelta) override { frameTimes.push_back(timeDelta); }

 private:
   std::string mName;
};

class ITickableTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      ITickable::resetTiming();
      gCalls.clear();
   }
   void TearDown() override { ITickable::resetTiming(); }
};
} // namespace

TEST_F(ITickableTest, FramesRunWholeTicksAndInterpolateBack)
{
   struct Frame
   {
      U32 ms;
      int ticks;
      F32 delta;
   };
   struct Case
   {
      const char* name;
      std::vector<Frame> frames;
   };
   // Ticks run ahead of the frame time, and the delta is the share of a tick by which they lead.
   // After 5 ms the tick up to 16 has run, giving (16 - 5) / 16 = 11/16; after 100 ms seven ticks
   // reach 112, giving 12/16. A frame that ends on a boundary gives 0.
   const Case cases[] = {
      {"5, 5, 6", {{5, 1, 11.0f / 16}, {5, 0, 6.0f / 16}, {6, 0, 0.0f}}},
      {"20 then 12", {{20, 2, 0.75f}, {12, 0, 0.0f}}},
      {"one long frame", {{100, 7, 12.0f / 16}}},
      {"exact boundary", {{16, 1, 0.0f}, {0, 0, 0.0f}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      ITickable::resetTiming();
      Ticker t("t");
      for (const Frame& f : c.frames)
      {
         const int before = t.ticks;
         EXPECT_EQ(ITickable::advanceTime(f.ms), f.ticks > 0);
         EXPECT_EQ(t.ticks - before, f.ticks);
         ASSERT_FALSE(t.deltas.empty());
         EXPECT_FLOAT_EQ(t.deltas.back(), f.delta);
         EXPECT_FLOAT_EQ(t.frameTimes.back(), f.ms / 1000.0f);
      }
      // Interpolation happens once per frame, however many ticks the frame ran.
      EXPECT_EQ(t.deltas.size(), c.frames.size());
   }
}

TEST_F(ITickableTest, TicksRunInConstructionOrderAndLeaversAreDropped)
{
   Ticker a("a");
   {
      Ticker b("b");
      Ticker c("c");
      // 32 ms make two ticks, and each tick visits all objects before the next one starts.
      ITickable::advanceTime(U32(32));
      EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
   }
   gCalls.clear();
   ITickable::advanceTime(U32(16));
   EXPECT_EQ(gCalls, (std::vector<std::string>{"a"}));
}

TEST_F(ITickableTest, TickableWithProcessingOffOnlyGetsFrameTime)
{
   Ticker on("on");
   Ticker off("off");
   off.setProcessTicks(false);
   EXPECT_FALSE(off.isProcessingTicks());
   EXPECT_TRUE(on.isProcessingTicks());

   // 40 ms need the ticks up to 16, 32 and 48, so three run. The object with processing off gets
   // neither ticks nor interpolation.
   ITickable::advanceTime(U32(40));
   EXPECT_EQ(on.ticks, 3);
   EXPECT_EQ(on.deltas.size(), 1u);
   EXPECT_EQ(off.ticks, 0);
   EXPECT_TRUE(off.deltas.empty());
   EXPECT_EQ(off.frameTimes, (std::vector<F32>{0.04f}));
}

TEST_F(ITickableTest, DontTickHoldsTicksUntilItIsCleared)
{
   Ticker t("t");
   ITickable::setDontTick(true);
   // While ticks are held, the frame time still reaches the objects and the clock still adds it
   // up.
   for (int i = 0; i < 5; i++)
      EXPECT_FALSE(ITickable::advanceTime(U32(10)));
   EXPECT_EQ(t.ticks, 0);
   EXPECT_TRUE(t.deltas.empty());
   EXPECT_EQ(t.frameTimes.size(), 5u);

   // 50 ms held plus this frame's 10 ms: every tick up to 64 runs at once.
   ITickable::setDontTick(false);
   EXPECT_TRUE(ITickable::advanceTime(U32(10)));
   EXPECT_EQ(t.ticks, 4);
   EXPECT_EQ(ITickable::getLastTickTimeMs(), 64u);
   // The ticks have reached 64 and the time is 60, so 4 of 16 ms remain.
   EXPECT_FLOAT_EQ(t.deltas.back(), 4.0f / 16);
}

TEST_F(ITickableTest, ScriptTimingValues)
{
   // The rate is derived from the duration: 1 / 0.016 = 62.5.
   ITickable::setScriptTickDuration(0.016f);
   EXPECT_FLOAT_EQ(ITickable::getScriptTickDuration(), 0.016f);
   EXPECT_FLOAT_EQ(ITickable::getScriptTickRate(), 62.5f);
   ITickable::setLastTickTime(1.5f);
   ITickable::setLastFrameTime(0.25f);
   EXPECT_FLOAT_EQ(ITickable::getLastTickTime(), 1.5f);
   EXPECT_FLOAT_EQ(ITickable::getLastFrameTime(), 0.25f);
}
