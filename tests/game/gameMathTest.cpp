// The game's angle, range, random and vector functions through their script
// names, with the awkward inputs: wrap-around, exact half turns, empty lists.
#include "gameTestEnvironment.h"

#include "game/gameMath.h"

using namespace gametest;

namespace
{
// The fixture shares its name with the game's own scope for these functions, so a test that calls
// one from C++ has to write ::GameMath to get past the fixture.
class GameMath : public GameFixture
{
};

// One script call, written without "return" or the closing semicolon, and the exact text it must
// give.
struct Case
{
   const char* call;
   const char* expected;
};

TEST_F(GameMath, ResultsOfEachFunction)
{
   // Half turns have a fixed sign: 0 to 180 and 180 to 0 both give 180, while 90 to 630, 540
   // apart, gives -180. Results are compared as text, so a plain number reads "0.5" but a divided
   // vector "2.000000 3.000000". Values outside a range are clamped: 25 in 10 to 20 normalises to
   // 1.
   const Case cases[] = {
       {"z2dShortestAngleDifference(350, 10)", "20"},
       {"z2dShortestAngleDifference(10, 350)", "-20"},
       {"z2dShortestAngleDifference(0, 180)", "180"},
       {"z2dShortestAngleDifference(180, 0)", "180"},
       {"z2dShortestAngleDifference(90, 630)", "-180"},
       {"normaliseAngle(-30.5)", "329.5"},
       {"normaliseAngle(725)", "5"},
       {"normaliseAngle(360)", "0"},
       {"negModulo(-30, 360)", "330"},
       {"modulo(-30, 360)", "-30"},
       {"getSign(0)", "1"},
       {"getSign(-0.1)", "-1"},
       {"min(2, -3)", "-3"},
       {"max(2, -3)", "2"},
       {"equalsAngleTolerance(355, 0, 10)", "1"},
       {"equalsAngleTolerance(5, 0, 10)", "1"},
       {"equalsAngleTolerance(20, 0, 10)", "0"},
       {"equalsAngleTolerance(5, 355, 10)", "1"},
       {"normValues(15, 10, 20)", "0.5"},
       {"normValues(25, 10, 20)", "1"},
       {"normValues(5, 10, 20)", "0"},
       {"mapValues(15, 10, 20, 0, 100)", "50"},
       {"equalsMinMax(5, 1, 9)", "1"},
       {"equalsMinMax(\"1 5\", \"0 0\", \"2 4\")", "0"},
       {"equalsMinMax(\"1 3\", \"0 0\", \"2 4\")", "1"},
       {"equalsTolerance(\"1 1\", \"1.5 1\", 0.5)", "1"},
       {"equalsTolerance(10, 12, 1)", "0"},
       {"getImpactSpeed(\"3 -4\", \"0 1\")", "4"},
       {"z2dVectorDivide(\"4 9\", \"2 3\")", "2.000000 3.000000"},
       {"z2dVectorDivide(\"4 9\", \"2 0.5\")", "4 9"},
       {"z2dVectorDivide(\"4\", \"2 3\")", ""},
       {"absRot(\"1 2\")", "1.000000 2.000000"},
       {"isCorvidPlayer()", "1"},
       {"isGrabberActive()", "0"},
       {"getRandomWord(\"\")", ""},
       {"getRandomWord(\"only\")", "only"},
       {"calcDistanceFactor(NoSuchObject, 100, 20)", "0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(std::string("return ") + c.call + ";"), c.expected) << c.call;
   // These counts depend on the table: one row reports a zero divisor, the one dividing by "2
   // 0.5", which gets its dividend back, and one has too few parameters. Another such row would
   // change them.
   EXPECT_EQ(countLines("z2dVectorDivide() - one of the divisors values is 0"), 1);
   EXPECT_EQ(countLines("z2dVectorDivide() - Invalid number of parameters!"), 1);
   EXPECT_EQ(eval("return equalsTolerance(\"1 1\", 1, 1);"), "0");
   EXPECT_EQ(countLines("equalsTolerance() - first parameter was a vector but second one was not!"), 1);
}

TEST_F(GameMath, RandomDrawsStayInTheirRange)
{
   for (int i = 0; i < 200; i++)
   {
      const float f = std::stof(eval("return floatRandom(3, 5);"));
      EXPECT_GE(f, 3.0f);
      EXPECT_LT(f, 5.0f);
      // A space and a tab both separate words, so the list has three.
      const std::string word = eval("return getRandomWord(\"a b\tc\");");
      EXPECT_TRUE(word == "a" || word == "b" || word == "c") << word;
   }
}

TEST_F(GameMath, WholeNumberDrawsCoverTheirRange)
{
   // Indexed by n + 1, so -1, 0 and 1 use slots 0 to 2. The range checks must be ASSERTs ahead of
   // the write, because an outlying draw would index past the array.
   bool seen[3] = {};
   for (int i = 0; i < 200; i++)
   {
      const S32 n = ::GameMath::randomInt(-1, 1);
      ASSERT_GE(n, -1);
      ASSERT_LE(n, 1);
      seen[n + 1] = true;
   }
   EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
   EXPECT_EQ(::GameMath::randomInt(7, 7), 7);
   // A range one below empty has no span to divide by: its low end.
   EXPECT_EQ(::GameMath::randomInt(5, 4), 5);
}

TEST_F(GameMath, DistanceFactorFollowsItsCurve)
{
   // The bell is 60 units from the player. Between 20 (full) and 100 (nothing) that leaves (100 -
   // 60) / (100 - 20) = 0.5, which the other curves square to 0.25 or cube to 0.125.
   eval("new ScriptGlobals(Globals);"
        "new z2dSceneGraph(World);"
        "new MirnPlayer(Player) { scenegraph = World; Position = \"0 0\"; };"
        "new z2dSceneObject(Bell) { scenegraph = World; Position = \"60 0\"; };"
        "Globals.setPlayer(Player);");
   EXPECT_EQ(eval("return calcDistanceFactor(Bell, 100, 20, \"LINEAR\");"), "0.5");
   EXPECT_EQ(eval("return calcDistanceFactor(Bell, 100, 20, \"quadratic\");"), "0.25");
   EXPECT_EQ(eval("return calcDistanceFactor(Bell, 100, 20, \"CUBIC\");"), "0.125");
   // Past the far limit the factor is 0, and at the near limit itself it is already 1.
   EXPECT_EQ(eval("return calcDistanceFactor(Bell, 50, 20);"), "0");
   EXPECT_EQ(eval("return calcDistanceFactor(Bell, 100, 60);"), "1");
}
} // namespace
