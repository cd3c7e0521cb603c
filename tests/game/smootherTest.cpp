// The eased value: runs on the game clock forwards, backwards and looping,
// pauses, every curve's landmarks and init's misuse.
#include "gameTestEnvironment.h"

#include "game/smoother.h"

using namespace gametest;

namespace
{
// Drives one script object, S, by setting the game clock and reading values as text. The value
// depends on the clock at the moment of asking, so no update call is needed between steps.
class SmootherTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("new Smoother(S);");
   }
   std::string value() { return eval("return S.getValue();"); }
};

TEST_F(SmootherTest, LinearRunForwardsAndBackwards)
{
   // The arguments are duration, start value, end value and curve. init only stores the run, and
   // getIsInitialized stays 0 until start.
   eval("S.init(2, 0, 10, \"LIN\");");
   EXPECT_EQ(eval("return S.getIsInitialized();"), "0");
   setClock(5);
   eval("S.start();");
   setClock(6);
   EXPECT_EQ(value(), "5.000000");
   EXPECT_EQ(eval("return S.getIsFinished();"), "0");
   // 2.5 s have passed in a 2 s run, and the value stops at the end value instead of running past
   // it.
   setClock(7.5f);
   EXPECT_EQ(value(), "10.000000");
   EXPECT_EQ(eval("return S.getIsFinished();"), "1");

   setClock(10);
   // A reversed run goes from the end value to the start value, and its finish is reported as -1
   // where a forward one gives 1.
   eval("S.start(true);");
   setClock(11);
   EXPECT_EQ(value(), "5.000000");
   setClock(12);
   EXPECT_EQ(value(), "0.000000");
   EXPECT_EQ(eval("return S.getIsFinished();"), "-1");
   EXPECT_EQ(eval("return S.getIsInitialized();"), "1");
}

TEST_F(SmootherTest, RunWhoseStartTimeComesOutAtMinusOneStillRuns)
{
   // Half of a 2 s run is already behind at clock 0 (or, reversed, three
   // quarters at 0.5): the run began at clock -1, which is no "never started".
   struct Case
   {
      const char* start;
      F32 clock;
      const char* now;
      const char* later;
   } cases[] = {{"S.start(false, 0.5);", 0.0f, "5.000000", "6.250000"},
                {"S.start(true, 0.75);", 0.5f, "2.500000", "1.250000"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.start);
      eval("S.init(2, 0, 10, \"LIN\");");
      setClock(c.clock);
      eval(c.start);
      EXPECT_EQ(eval("return S.getIsInitialized();"), "1");
      EXPECT_EQ(value(), c.now);
      setClock(c.clock + 0.25f);
      EXPECT_EQ(value(), c.later);
   }
}

TEST_F(SmootherTest, LoopsBounceUnlessPlainRepeat)
{
   eval("S.init(1, 0, 1, \"LIN\", false, true, false);");
   setClock(0);
   eval("S.start();");
   setClock(0.25f);
   EXPECT_FLOAT_EQ(std::stof(eval("return S.getProgressPercentage();")), 0.25f);
   // The second lap runs backwards: 0.25 into it the progress is 1 - 0.25 = 0.75.
   setClock(1.25f);
   EXPECT_FLOAT_EQ(std::stof(eval("return S.getProgressPercentage();")), 0.75f);
   EXPECT_EQ(eval("return S.getIsReverse();"), "1");
   setClock(9.5f);
   EXPECT_EQ(eval("return S.getIsFinished();"), "0");

   eval("S.init(1, 0, 1, \"LIN\", false, true, true);");
   eval("S.start();");
   // The clock stood at 9.5 when this run started, so 0.75 s of it have passed.
   setClock(10.25f);
   EXPECT_FLOAT_EQ(std::stof(eval("return S.getProgressPercentage();")), 0.75f);
   EXPECT_EQ(eval("return S.getIsReverse();"), "0");
}

TEST_F(SmootherTest, PauseFreezesAndResumeContinues)
{
   eval("S.init(4, \"0 100\", \"4 200\", \"LIN\");");
   setClock(0);
   eval("S.start();");
   setClock(1);
   eval("S.pause();");
   // The 2 s spent paused do not count: the run stays at 1 of 4 s, with 3 s left.
   setClock(3);
   EXPECT_EQ(value(), "1.000000 125.000000");
   EXPECT_FLOAT_EQ(std::stof(eval("return S.getTimeLeft();")), 3.0f);
   // On a paused run start resumes instead of beginning again, so one second later the value is at
   // 2 of 4.
   eval("S.start();");
   setClock(4);
   EXPECT_EQ(value(), "2.000000 150.000000");
   // Reversing keeps the current value and turns the direction, so the next second leads back from
   // 2 to 1.
   eval("S.reverseSmoothing();");
   setClock(5);
   EXPECT_EQ(value(), "1.000000 125.000000");
}

TEST_F(SmootherTest, CurveLandmarks)
{
   eval("S.init(1, 0, 1, \"SMOOTH\");");
   EXPECT_FLOAT_EQ(std::stof(eval("return S.smoothValue(0.5);")), 0.5f);
   eval("S.init(1, 0, 1, \"sinc\");");
   EXPECT_FLOAT_EQ(std::stof(eval("return S.smoothValue(0);")), 1.0f);
   EXPECT_GT(std::stof(eval("return S.smoothValue(0.25);")), 1.0f);
   EXPECT_GT(std::stof(eval("return S.smoothValue(0.3);")), 1.0f);
   EXPECT_EQ(eval("return S.getMaximumReached();"), "1");

   const struct
   {
      const char* mode;
      float x;
      float expected;
   } cases[] = {
       {"LIN", 0.3f, 0.3f},          {"LONGSINC", 0.0f, 0.0f},     {"LONGSINC", 0.1f, 1.0f},
       {"INV_LONGSINC", 0.0f, 1.0f}, {"INV_SOFTSINC", 0.0f, 0.0f}, {"INV_SOFTSINC", 2.0f / 3.0f, 1.0f},
       {"DOWNSINC", 1.0f, 1.0f},     {"DOWNSINC", 0.0f, 0.0f},     {"SOFTSINC", 0.0f, 1.0f},
   };
   for (const auto& c : cases)
   {
      eval(std::string("S.init(1, 0, 1, \"") + c.mode + "\");");
      // The input is passed with six decimals, so 2/3 arrives as 0.666667; the tolerance covers
      // that and the rounding of the printed result.
      EXPECT_NEAR(std::stof(eval("return S.smoothValue(" + std::to_string(c.x) + ");")), c.expected, 1e-5f)
          << c.mode << " at " << c.x;
   }

   // A split spring rises first, then swings.
   eval("S.init(1, 0, 1, \"SINC\"); S.setSincParams(3, 1, 1);");
   // Both points fit 1 - sin(t) / t with t = 4 * pi * x. At 0.125 t is pi / 2, which gives 1 - 2 /
   // pi, about 0.363; at 0.25 the sine is zero and the value is 1.
   EXPECT_NEAR(std::stof(eval("return S.smoothValue(0.125);")), 1.0f - 2.0f / 3.14159265f, 1e-5f);
   EXPECT_NEAR(std::stof(eval("return S.smoothValue(0.25);")), 1.0f, 1e-5f);
}

TEST_F(SmootherTest, InitMisuseLeavesItUnchanged)
{
   eval("S.init(2, 0, 10, \"LIN\");");
   // Start and end need the same number of components, and a missing end counts as none. Both
   // calls are refused, so the earlier 2 s run from 0 to 10 is what gives 5 at one second.
   eval("S.init(3, \"1 2\", \"5\");");
   EXPECT_EQ(countLines("Smoother::init: endvalue has other dimension (1) as startValue (2)!"), 1);
   eval("S.init(3, \"7\");");
   EXPECT_EQ(countLines("Smoother::init: endvalue has other dimension (0) as startValue (1)!"), 1);
   setClock(0);
   eval("S.start();");
   setClock(1);
   EXPECT_EQ(value(), "5.000000");

   // Leaving out both values is not refused like a mismatch: the call reports it and takes zeros.
   eval("S.init(1);");
   EXPECT_EQ(countLines("Smoother::init: no start and end values specified! -> took 0.0, 0.0 check this!"), 1);
   eval("S.init(1, 0, 1, \"WOBBLE\");");
   EXPECT_EQ(countLines("Smoother::getModeFromString: unknown mode, returning SMOOTH"), 1);

   // A zero duration ends at the first look; a huge value prints whole.
   eval("S.init(0, 0, \"1e30\", \"LIN\"); S.start();");
   // Only the length is compared, which is enough to show that no digits were cut off.
   EXPECT_EQ(value().size(), std::string("1000000015047466219876688855040.000000").size());
   EXPECT_EQ(eval("return S.getTargetReached();"), "1");
}
} // namespace
