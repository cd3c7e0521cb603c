// The 2D layer's global functions: bit masks, vector text arithmetic, angles
// and components along the game camera's axes.
#include <gtest/gtest.h>

#include "Z2D/scene/z2dGameHooks.h"
#include "z2d/z2dTestEnvironment.h"

using namespace z2dtest;

namespace
{
class Z2DUtility : public Z2DFixture
{
};

// A script call without its return and semicolon, and the exact text it must produce.
struct Case
{
   const char* call;
   const char* expected;
};

// Bit numbers are taken modulo 32, so 35 acts as 3 and -1 as 31. A full mask changed by
// addBitToMask prints as -1, a signed result, while bit(-1) prints unsigned. Extra words in a
// vector are ignored, as the 9 in "3 4 9" shows. rotateVector turns (1, 0) by 90 to (0, -1), the
// opposite way from z2dVector::rotate.
TEST_F(Z2DUtility, ResultsOfEachFunction)
{
   const Case cases[] = {
       {"bit(3)", "8"},
       {"bit(35)", "8"},
       {"bit(-1)", "2147483648"},
       {"bitInverse(0)", "4294967294"},
       {"bits(\"0 2\")", "5"},
       {"addBitToMask(5, 1)", "7"},
       {"removeBitFromMask(7, 0)", "6"},
       {"addBitToMask(\"4294967295\", 0)", "-1"},
       {"z2dGetMin(2, -3.5)", "-3.5"},
       {"z2dGetMax(2, -3.5)", "2"},
       {"z2dVectorAdd(\"1 2\", \"3 4\")", "4.000000 6.000000"},
       {"z2dVectorSub(\"1 2\", \"3 4 9\")", "-2.000000 -2.000000"},
       {"z2dVectorMult(\"1 2\", \"3 4\")", "3.000000 8.000000"},
       {"z2dVectorScale(\"1 2\", 3)", "3.000000 6.000000"},
       {"z2dVectorNormalise(\"3 4\")", "0.600000 0.800000"},
       {"z2dVectorNormalise(\"0 0\")", "0.000000 0.000000"},
       {"z2dVectorDot(\"1 2\", \"3 4\")", "11"},
       {"z2dVectorCompare(\"0 0\", \"0.00005 0\")", "1"},
       {"z2dVectorCompare(\"0 0\", \"0.00005 0\", 0.00001)", "0"},
       {"z2dVectorDistance(\"1 1\", \"4 5\")", "5"},
       {"z2dVectorLength(\"3 4\")", "5"},
       {"z2dAngleBetween(\"1 0\", \"0 5\")", "90"},
       {"z2dAngleBetween(\"1 0\", \"-2 0\")", "180"},
       {"z2dAngleToPoint(\"0 0\", \"0 -1\")", "0"},
       {"z2dAngleToPoint(\"0 0\", \"1 0\")", "90"},
       {"z2dRelativeAngleBetween(\"1 0\", \"0 1\")", "270"},
       {"z2dRelativeAngleBetween(\"1\", \"0 1\")", "0"},
       {"z2dVectorCompare(rotateVector(\"1 0\", 90), \"0 -1\")", "1"},
       {"z2dVectorLength(rotateVector(\"1\", 90))", "0"},
       {"getVectorRotation(\"0 1\")", "180.000000"},
       {"z2dRectNormalise(\"3 4\", \"1 2\")", "1.000000 2.000000 3.000000 4.000000"},
       {"getHorizontalComponent(\"3 5\")", "3"},
       {"getVerticalComponent(\"3 5\")", "5"},
       {"setHorizontalComponent(\"3 5\", 1)", "1.000000 5.000000"},
       {"addVerticalComponent(\"3 5\", 2)", "3.000000 7.000000"},
       {"getVerticalComponent(\"3\")", "0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(std::string("return ") + c.call + ";"), c.expected) << c.call;
   // The version text and the texture limit are not fixed values, so only their form is checked.
   EXPECT_EQ(eval("return getZ2DVersion();").substr(0, 1), "v");
   EXPECT_GT(std::stoi(eval("return getZ2DMaxTextureSize();")), 0);
}

TEST_F(Z2DUtility, ShortVectorsWarnAndGiveTheEmptyResult)
{
   // What a failed call returns depends on the function: an empty string where a vector or
   // rectangle is built, 0 for a number, and a zero vector from the component functions.
   const Case cases[] = {
       {"z2dVectorAdd(1, \"3 4\")", ""},        {"z2dVectorScale(1, 2)", ""},
       {"z2dVectorLength(\"\")", "0"},          {"z2dVectorCompare(\"0 0\", 0)", "0"},
       {"z2dRectNormalise(\"1 2\", \"\")", ""}, {"addHorizontalComponent(1, 2)", "0.000000 0.000000"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(std::string("return ") + c.call + ";"), c.expected) << c.call;
   // Each function was called once above, so a count of 1 also rules out a message printed twice.
   for (const char* name : {"z2dVectorAdd", "z2dVectorScale", "z2dVectorLength", "z2dVectorCompare", "z2dRectNormalise",
                            "addHorizontalComponent"})
      EXPECT_EQ(countLines(std::string(name) + "() - Invalid number of parameters!"), 1) << name;

   // Setting a component runs the reading and the moving step, and a short
   // vector fails both.
   EXPECT_EQ(eval("return setHorizontalComponent(7, 1);"), "0.000000 0.000000");
   EXPECT_EQ(countLines("getHorizontalComponent() - Invalid number of parameters!"), 1);
   // The count is 2 because the table above already caused one of these messages, and the moving
   // step of this call adds the second.
   EXPECT_EQ(countLines("addHorizontalComponent() - Invalid number of parameters!"), 2);

   // An empty list gives a mask of 0, but it still warns, so it can be told apart from a mask
   // worked out from real bits.
   EXPECT_EQ(eval("return bits(\"\");"), "0");
   EXPECT_TRUE(sawLine("bits() - Invalid number of parameters!"));
}

// The game hands the scene layer its camera; its axis fields turn with it.
class TurnedCamera : public z2dCameraHooks
{
 public:
   z2dSceneObject* camera = nullptr;
   bool isInsideView(z2dSceneObject*, S32, S32, F32) override { return false; }
   z2dSceneObject* getGlobalsCamera() override { return camera; }
};

TEST_F(Z2DUtility, ComponentsFollowTheCameraAxes)
{
   // The hooks live on this stack frame while the layer keeps using them, so they are taken out
   // again before the test ends. The checks in between are EXPECT, which carries on after a
   // failure and so still reaches that reset.
   TurnedCamera hooks;
   hooks.camera = makeObject();
   // The axes are a quarter turn away from the plain ones: horizontal runs along -y and vertical
   // along +x.
   hooks.camera->setFieldText(StringTable_insert("horizontalVector"), nullptr, "0 -1");
   hooks.camera->setFieldText(StringTable_insert("verticalVector"), nullptr, "1 0");
   Z2DGameHooks::setCameraHooks(&hooks);

   // A component is the dot product with the axis: 3 * 0 + 5 * -1 = -5.
   EXPECT_EQ(eval("return getHorizontalComponent(\"3 5\");"), "-5");
   EXPECT_EQ(eval("return getVerticalComponent(\"3 5\");"), "3");
   // Setting moves the vector along the axis by the difference. From -5 to 1 is 6 steps along (0,
   // -1), so y goes from 5 to -1 and x stays 3.
   EXPECT_EQ(eval("return setHorizontalComponent(\"3 5\", 1);"), "3.000000 -1.000000");
   EXPECT_EQ(eval("return setVerticalComponent(\"3 5\", 1);"), "1.000000 5.000000");
   // Adding 2 along (0, -1) lowers y from 5 to 3.
   EXPECT_EQ(eval("return addHorizontalComponent(\"3 5\", 2);"), "3.000000 3.000000");

   // The C++ vector follows the same camera axes. Setting the vertical part changes x from 3 to
   // -2, and adding 1 horizontally takes y from 5 to 4.
   z2dVector v(3, 5);
   EXPECT_FLOAT_EQ(v.setVertical(-2).x, -2.0f);
   EXPECT_FLOAT_EQ(v.y, 5.0f);
   EXPECT_FLOAT_EQ(v.addHorizontal(1).y, 4.0f);

   Z2DGameHooks::setCameraHooks(nullptr);
}
} // namespace
