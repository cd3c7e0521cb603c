// The scene object's script methods seen from script: the argument forms of
// each value, the refusals and their messages, the result formats, and the
// sets and groups that move scene objects as one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z2D/objects/z2dSceneObjectGroup.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "console/consoleInternal.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::countLines;
using z2dtest::eval;
using z2dtest::lines;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
/// One call on a fresh 10 by 10 object at the origin in a scene, what a query
/// then returns, and the one message the call prints (none when null).
struct ScriptCase
{
   // An empty string means that no call is made, so the query alone must produce the expected
   // message.
   const char* call;
   const char* query;
   const char* expected;
   // Compared against the console lines gathered during both the call and the query, and it must
   // turn up exactly once.
   const char* message;
};

class Z2DSceneObjectScriptTest : public Z2DFixture
{
 protected:
   // Runs each row on its own new $o, so a setting from one row cannot leak into the next, while
   // the scene Stage is made once and shared. The last $o stays alive afterwards, and a test may
   // go on using it.
   void runCases(const ScriptCase* cases, size_t count)
   {
      for (size_t i = 0; i < count; i++)
      {
         const ScriptCase& c = cases[i];
         eval("if (!isObject(Stage)) new z2dSceneGraph(Stage);"
              "if (isObject($o)) $o.delete(); $o = new z2dSceneObject() { scenegraph = Stage; Size = \"10 10\"; };");
         // Cleared after the object is built, so that lines printed by the set-up are not counted
         // against the case.
         lines().clear();
         if (c.call[0])
            eval(std::string(c.call) + ";");
         // The query runs before the messages are counted. That is how a failing getter such as
         // getLocalPoint(\"1 2 3\") can be tested with an empty call.
         EXPECT_EQ(eval(std::string("return ") + c.query + ";"), c.expected) << c.call;
         if (c.message)
         {
            EXPECT_EQ(countLines(c.message), 1) << c.call;
         }
         else
         {
            // Only the z2dSceneObject:: prefix is looked for, so a row with a null message does
            // not rule out lines from other classes.
            EXPECT_EQ(countLines("z2dSceneObject::"), 0) << c.call;
         }
      }
   }
};

// Script methods of scene objects and triggers are registered without usage texts.
TEST_F(Z2DSceneObjectScriptTest, MethodsCarryNoUsageText)
{
   for (const char* className : {"z2dSceneObject", "z2dTrigger"})
   {
      // The name goes through the string table because namespaces are found by interned pointer,
      // not by comparing text.
      Namespace* ns = Namespace::find(StringTable_insert(className));
      ASSERT_NE(ns, nullptr) << className;
      U32 methods = 0;
      for (NamespaceEntry* entry = ns->mEntryList; entry; entry = entry->mNext)
      {
         // Entries whose type is ordered before StringCallbackType are passed over and do not add
         // to the count.
         if (entry->mType < NamespaceEntry::StringCallbackType)
            continue;
         methods++;
         // A null usage and an empty one are both accepted as no text.
         EXPECT_STREQ(entry->mUsage ? entry->mUsage : "", "") << className << "::" << entry->mFunctionName;
      }
      // Without this check an empty entry list would let the loop pass having tested nothing.
      EXPECT_GT(methods, 0u) << className;
   }
}

TEST_F(Z2DSceneObjectScriptTest, VectorsComeAsOneArgumentOrTwo)
{
   // A lone number is refused for a position but makes a square for a size: setSize(5) gives 5 by
   // 5. setArea takes its corners in either order, so (0, 0) and (10, 5) give centre (5, 2.5) and
   // size 10 by 5, and it sets the rotation back to 0. Local points run from -1 to 1 across the
   // object: at (3, 4) with half size 5, local (1, 1) is world (8, 9). In setConstantForce a
   // second argument after a vector string is the gravitic flag, but after a plain number it is
   // the Y value.
   const ScriptCase cases[] = {
       {"$o.setPosition(\"1 2\")", "$o.getPosition()", "1.000000 2.000000", nullptr},
       {"$o.setPosition(1, 2)", "$o.getPosition()", "1.000000 2.000000", nullptr},
       {"$o.setPosition(abc, def)", "$o.getPosition()", "0.000000 0.000000", nullptr},
       {"$o.setPosition(1)", "$o.getPosition()", "0.000000 0.000000",
        "z2dSceneObject::setPosition() - Invalid number of parameters!"},
       {"$o.setPosition(\"1 2 3\")", "$o.getPosition()", "0.000000 0.000000",
        "z2dSceneObject::setPosition() - Invalid number of parameters!"},
       {"$o.setPosition(\"1 2\", 3)", "$o.getPosition()", "0.000000 0.000000",
        "z2dSceneObject::setPosition() - Invalid number of parameters!"},
       {"$o.setSize(5)", "$o.getSize()", "5.000000 5.000000", nullptr},
       {"$o.setSize(5, 3)", "$o.getSize()", "5.000000 3.000000", nullptr},
       {"$o.setSize(\"5 3\")", "$o.getSize()", "5.000000 3.000000", nullptr},
       {"$o.setSize(\"5 3\", 1)", "$o.getSize()", "10.000000 10.000000",
        "z2dSceneObject::setSize() - Invalid number of parameters!"},
       // setArea leaves the clip rectangle to the next tick; setWidth refreshes it.
       {"$o.setArea(\"0 0 10 5\")", "$o.getPosition() SPC $o.getSize()", "5.000000 2.500000 10.000000 5.000000",
        nullptr},
       {"$o.setArea(\"10 5\", \"0 0\")", "$o.getPosition() SPC $o.getSize()", "5.000000 2.500000 10.000000 5.000000",
        nullptr},
       {"$o.setArea(0, 0, 10, 5)", "$o.getPosition() SPC $o.getSize()", "5.000000 2.500000 10.000000 5.000000",
        nullptr},
       {"$o.setArea(0, 0, 10, 5); $o.setWidth(4)", "$o.getArea()", "3.000000 0.000000 7.000000 5.000000", nullptr},
       {"$o.setSizeX(4)", "$o.getArea()", "-5.000000 -5.000000 5.000000 5.000000", nullptr},
       {"$o.setArea(\"0 0 10 5\", 1)", "$o.getSize()", "10.000000 10.000000",
        "z2dSceneObject::setArea() - Invalid number of parameters!"},
       {"$o.setArea(\"0 0 10 5\", 1, 2)", "$o.getSize()", "10.000000 10.000000",
        "z2dSceneObject::setArea() - Invalid number of parameters!"},
       {"$o.setRotation(30); $o.setArea(0, 0, 4, 4)", "$o.getRotation()", "0", nullptr},
       {"$o.setSortPoint(\"0.5 -1\")", "$o.getSortPoint()", "0.500000 -1.000000", nullptr},
       {"$o.setSortPoint(0.5)", "$o.getSortPoint()", "0.000000 0.000000",
        "z2dSceneObject::setSortPoint() - Invalid number of parameters!"},
       {"$o.setSortPoint(1, 1); $o.setSortPointY(-1)", "$o.getSortPointX() SPC $o.getSortPointY()", "1 -1", nullptr},
       {"$o.setPosition(3, 4)", "$o.getLocalPoint(\"3 4\")", "0.000000 0.000000", nullptr},
       {"$o.setPosition(3, 4)", "$o.getWorldPoint(1, 1)", "8.000000 9.000000", nullptr},
       {"", "$o.getLocalPoint(\"1 2 3\")", "", "z2dSceneObject::getLocalPoint() - Invalid number of parameters!"},
       {"", "$o.getIsPointInObject(4, 4) SPC $o.getIsPointInObject(\"6 0\")", "1 0", nullptr},
       {"$o.setLinearVelocity(\"3 4\")", "$o.getLinearVelocity()", "3.000000 4.000000", nullptr},
       {"$o.setLinearVelocity(3, 4)", "$o.getLinearVelocity()", "3.000000 4.000000", nullptr},
       {"$o.setLinearVelocity(\"3 4\", 1)", "$o.getLinearVelocity()", "0.000000 0.000000",
        "z2dSceneObject::setLinearVelocity - Invalid number of parameters!"},
       {"$o.setSizeVelocity(1, 2)", "$o.getSizeVelocity()", "1.000000 2.000000", nullptr},
       {"$o.setSizeVelocity(1)", "$o.getSizeVelocity()", "0.000000 0.000000",
        "z2dSceneObject::setSizeVelocity - Invalid number of parameters!"},
       {"$o.setConstantForce(\"1 2\", true)", "$o.getConstantForce() SPC $o.getGraviticConstantForce()",
        "1.000000 2.000000 1", nullptr},
       {"$o.setConstantForce(1, 2)", "$o.getConstantForce() SPC $o.getGraviticConstantForce()", "1.000000 2.000000 0",
        nullptr},
       {"$o.setConstantForce(1)", "$o.getConstantForce()", "0.000000 0.000000",
        "z2dSceneObject::setConstantForce() - Invalid number of parameters!"},
       {"$o.setConstantForce(1, 2); $o.setConstantForceX(5); $o.stopConstantForce()", "$o.getConstantForceX()", "0",
        nullptr},
       {"$o.setImpulseForce(\"1 2\", true, 1)", "$o.getLinearVelocity()", "0.000000 0.000000",
        "z2dSceneObject::setImpulseForce() - Invalid number of parameters!"},
   };
   // The count comes from the array's own size, so cases must stay a true array; through a pointer
   // the division would give a wrong count.
   runCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// Refused values must leave the earlier one in place: restitution stays 0.5 after 1.01, friction
// stays at its default 0.3 after -1. Other setters adjust instead of refusing: a maximum velocity
// of -3 becomes 0, and a minimum of 20 is lowered to the maximum of 10.
TEST_F(Z2DSceneObjectScriptTest, NumbersFlagsAndAnglesReadAsScriptsWriteThem)
{
   // Polar angles start at up and grow clockwise with Y pointing down: 0 degrees at speed 2 is (0,
   // -2), 90 degrees is (2, 0). The Y part at 90 degrees is checked with a tolerance, since the
   // trigonometry leaves a tiny remainder. Velocity (30, 40) has length 50, so a maximum of 10
   // scales it by 0.2 to (6, 8); (1, 1), about 1.41 long, is under the minimum of 5 and becomes
   // zero. A gravitic impulse is multiplied by the mass: (1, 2) with mass 2 gives (2, 4).
   const ScriptCase cases[] = {
       {"$o.setVisible(TRUE)", "$o.getVisible()", "1", nullptr},
       {"$o.setVisible(2)", "$o.getVisible()", "1", nullptr},
       {"$o.setVisible(yes)", "$o.getVisible()", "0", nullptr},
       {"$o.setVisible(0.0)", "$o.getVisible()", "0", nullptr},
       {"$o.setFlip(true, false)", "$o.getFlip()", "1 0", nullptr},
       {"$o.setFlipY(1)", "$o.getFlipX() SPC $o.getFlipY()", "0 1", nullptr},
       {"$o.setMountRotation(370)", "$o.getMountRotation()", "10", nullptr},
       {"$o.setMountRotation(-30)", "$o.getMountRotation()", "-30", nullptr},
       {"$o.setLayer(31)", "$o.getLayer()", "31", nullptr},
       {"$o.setLayer(32)", "$o.getLayer()", "0", "z2dSceneObject::setLayer() - Invalid Layer '32' (0-31)."},
       {"$o.setLayer(-1)", "$o.getLayer()", "0", "z2dSceneObject::setLayer() - Invalid Layer '-1' (0-31)."},
       {"$o.setGraphGroup(31)", "$o.getGraphGroup()", "31", nullptr},
       {"$o.setGraphGroup(32)", "$o.getGraphGroup()", "0", "z2dSceneObject::setGroup() - Invalid Group '32' (0-31)."},
       {"$o.setLinearVelocityPolar(90, 2)", "$o.getLinearVelocityX() SPC (mAbs($o.getLinearVelocityY()) < 0.0001)",
        "2 1", nullptr},
       {"$o.setLinearVelocityPolar(0, 2)", "$o.getLinearVelocity()", "0.000000 -2.000000", nullptr},
       {"$o.setLinearVelocityPolar(450, 2)", "$o.getLinearVelocityPolar()", "90.000000 2.000000", nullptr},
       {"$o.setImpulseForcePolar(90, 2)", "$o.getLinearVelocityX() SPC (mAbs($o.getLinearVelocityY()) < 0.0001)", "2 1",
        nullptr},
       {"$o.setImpulseForcePolar(0, 2)", "$o.getLinearVelocity()", "0.000000 -2.000000", nullptr},
       {"$o.setConstantForcePolar(90, 3, true)",
        "$o.getConstantForceX() SPC (mAbs($o.getConstantForceY()) < 0.0001) SPC $o.getGraviticConstantForce()", "3 1 1",
        nullptr},
       {"$o.setMaxLinearVelocity(10); $o.setLinearVelocity(30, 40)", "$o.getLinearVelocity()", "6.000000 8.000000",
        nullptr},
       {"$o.setMinLinearVelocity(5); $o.setLinearVelocity(1, 1)", "$o.getLinearVelocity()", "0.000000 0.000000",
        nullptr},
       {"$o.setMaxLinearVelocity(-3)", "$o.getMaxLinearVelocity()", "0", nullptr},
       {"$o.setMaxLinearVelocity(10); $o.setMinLinearVelocity(20)", "$o.getMinLinearVelocity()", "10", nullptr},
       {"$o.setLifetime(-5)", "$o.getLifetime()", "0", nullptr},
       {"$o.setLifetime(2.5)", "$o.getLifetime()", "2.5", nullptr},
       {"$o.setRestitution(1)", "$o.getRestitution()", "1", nullptr},
       {"$o.setRestitution(0.5); $o.setRestitution(1.01)", "$o.getRestitution()", "0.5",
        "z2dSceneObject::setRestitution() - Restitution must be in the range (0->1)! (1.010000)"},
       {"$o.setFriction(-1)", "$o.getFriction()", "0.3",
        "z2dSceneObject::setDynamicFriction() - Cannot have negative friction! (-1.000000)"},
       {"$o.setDensity(-1)", "$o.getDensity()", "0.01",
        "z2dSceneObject::setDensity() - Cannot have negative density! (-1.000000)"},
       {"$o.setDamping(-2)", "$o.getDamping()", "0", "z2dSceneObject::setDamping - Invalid Damping! (-2.000000)"},
       {"$o.setImmovable(); $o.setImpulseForce(1, 0)", "$o.getImmovable() SPC $o.getLinearVelocity()",
        "1 0.000000 0.000000", nullptr},
       {"$o.setLinearVelocity(1, 1); $o.setImmovable()", "$o.getAtRest()", "1", nullptr},
       {"$o.setForceScale(1); $o.setImpulseForce(1, 2)", "$o.getLinearVelocity()", "1.000000 2.000000", nullptr},
       {"$o.setAutoMassInertia(false); $o.setMass(2); $o.setImpulseForce(\"1 2\", true)", "$o.getLinearVelocity()",
        "2.000000 4.000000", nullptr},
       {"$o.setForwardSpeed(5)", "$o.getLinearVelocity()", "0.000000 0.000000", nullptr},
       {"$o.setForwardSpeed(-1)", "$o.getLinearVelocity()", "0.000000 0.000000",
        "z2dSceneObject::setForwardSpeed() - Negative speed is not allowed!"},
       {"$o.setPhysicsSuppress(true)", "$o.getPhysicsSuppress()", "1", nullptr},
   };
   // Mount rotation wraps by remainder and keeps its sign, so 370 reads 10 while -30 stays -30 and
   // does not become 330.
   runCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(Z2DSceneObjectScriptTest, TargetsMoveToAndRotateTo)
{
   // The object gets a name so that script can address it directly, while the native pointer reads
   // the target state that these script calls set.
   z2dSceneObject* object = makeObject();
   object->assignName("Mover");
   // Margins: the absolute value, raised to the smallest one.
   eval("Mover.setPositionTarget(\"5 5\", true, false, true, -0.5);");
   EXPECT_FLOAT_EQ(object->getPhysics().getPositionTargetMargin(), 0.5f);
   // The same arguments with the target as two numbers. A margin of 0.0001 is below the floor and
   // is stored as 0.001.
   eval("Mover.setPositionTarget(5, 5, true, false, true, 0.0001);");
   EXPECT_FLOAT_EQ(object->getPhysics().getPositionTargetMargin(), 0.001f);
   lines().clear();
   // After a one-string target come three flags and a margin; the trailing 9 is one argument too
   // many, so the call is refused.
   eval("Mover.setPositionTarget(\"5 5\", 1, 0, 1, 0.1, 9);");
   EXPECT_TRUE(sawLine("z2dSceneObject::setPositionTarget() - Invalid number of parameters!"));

   // moveTo: the velocity points at the target with the speed.
   eval("Mover.moveTo(\"30 40\", 10);");
   EXPECT_EQ(eval("return Mover.getLinearVelocity();"), "6.000000 8.000000");
   EXPECT_TRUE(object->getPhysics().getPositionTargetActive());
   // No tick has run, so the object is still at the origin. Straight towards (0, -20) at speed 4
   // gives (0, -4).
   eval("Mover.setPositionTargetOff(); Mover.moveTo(0, -20, 4, false);");
   EXPECT_EQ(eval("return Mover.getLinearVelocity();"), "0.000000 -4.000000");
   lines().clear();
   eval("Mover.moveTo(\"30 40\", 10, 1, 0, 1, 0.1, 5);");
   EXPECT_TRUE(sawLine("z2dSceneObject::moveTo() - Invalid number of parameters!"));

   // rotateTo turns the short way; a half turn goes by the rule of the larger number.
   struct Turn
   {
      // Start angle in degrees, the target as script text, and the angular velocity expected as
      // getAngularVelocity prints it.
      F32 from;
      const char* target;
      const char* angular;
   };
   // From 350 to 10 is +20 the short way, so the velocity is +90; from 10 to 340 is -30, so it is
   // -90. At exactly 180 degrees apart neither way is shorter: a larger target turns negative (0
   // to 180), a larger start turns positive (180 to 0).
   const Turn turns[] = {{350, "10", "90"}, {10, "340", "-90"}, {0, "180", "-90"}, {180, "0", "90"}, {45, "45", "0"}};
   for (const Turn& turn : turns)
   {
      object->setRotation(turn.from);
      // The speed is passed as -90 on purpose: its sign is dropped and the direction comes from
      // the two angles alone.
      eval(std::string("Mover.rotateTo(") + turn.target + ", -90);");
      EXPECT_EQ(eval("return Mover.getAngularVelocity();"), turn.angular) << turn.from << " to " << turn.target;
      // The target becomes active even for 45 to 45, where there is nothing to turn and the
      // velocity is 0.
      EXPECT_TRUE(object->getPhysics().getRotationTargetActive());
   }
   lines().clear();
   // The refused call still has an effect: auto rotation has been switched off by the time the
   // speed is checked, so it reads 0 and not 5.
   eval("Mover.setAutoRotation(5); Mover.rotateTo(90, 0);");
   EXPECT_TRUE(sawLine("z2dSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!"));
   EXPECT_EQ(eval("return Mover.getAutoRotation() SPC Mover.getAngularVelocity();"), "0 0");
}

// Most setters here treat bad input in one of two ways. Lists of groups and layers skip the bad
// number and keep the rest, so 1, 3 and 40 leave 1 and 3. Modes, scales and polygon counts are
// refused whole and the former value stays.
TEST_F(Z2DSceneObjectScriptTest, CollisionSwitchesMasksAndShapes)
{
   // getCollisionMasks gives the group mask first and the layer mask second, and -1 means that all
   // 32 bits are set. An empty first argument to setCollisionGroups means no groups, whatever
   // follows it, hence 0. The suppress switches win over the single ones when read back: with
   // sending and receiving both on, setCollisionSuppress(true) makes getCollisionActive return 0
   // 0. A polygon scale must be above 0 and at most 1 on both axes, and one number serves for
   // both.
   const ScriptCase cases[] = {
       {"$o.setCollisionGroups(\"1 3 40\")", "$o.getCollisionGroups()", "1 3",
        "z2dSceneObject::setCollisionGroups() - Invalid group specified (40); skipped!"},
       {"$o.setCollisionGroups(1, 3, 40)", "$o.getCollisionGroups()", "1 3",
        "z2dSceneObject::setCollisionGroups() - Invalid group specified (40); skipped!"},
       {"$o.setCollisionGroups(\"\", 3, 4)", "$o.getCollisionMasks()", "0 -1", nullptr},
       {"$o.setCollisionLayers(\"0 3 31\")", "\"[\" @ $o.getCollisionLayers() @ \"]\"", "[0 3 31]", nullptr},
       {"$o.setCollisionLayers(-1)", "\"[\" @ $o.getCollisionLayers() @ \"]\"", "[]",
        "z2dSceneObject::setCollisionLayers() - Invalid layer specified (-1); skipped!"},
       {"$o.setCollisionMasks(5)", "$o.getCollisionMasks()", "5 -1", nullptr},
       {"$o.setCollisionMasks(5, 6)", "$o.getCollisionMasks()", "5 6", nullptr},
       {"$o.setCollisionActive(true, false)", "$o.getCollisionActive()", "1 0", nullptr},
       {"$o.setCollisionActive(1, 1); $o.setCollisionSuppress(true)",
        "$o.getCollisionActive() SPC $o.getCollisionSuppress()", "0 0 1", nullptr},
       {"$o.setCollisionPhysics(false, true); $o.setCollisionPhysicsSend(true)", "$o.getCollisionPhysics()", "1 1",
        nullptr},
       {"$o.setCollisionPhysicsReceive(0); $o.setPhysicsSuppress(1)",
        "$o.getCollisionPhysicsSend() SPC $o.getCollisionPhysicsReceive()", "0 0", nullptr},
       {"$o.setCollisionCallback(1); $o.setCollisionReceiveCallback(1)",
        "$o.getCollisionCallback() SPC $o.getCollisionReceiveCallback()", "1 1", nullptr},
       {"$o.setCollisionMaxIterations(7)", "$o.getCollisionMaxIterations()", "7", nullptr},
       {"$o.setCollisionDetection(circle)", "$o.getCollisionDetection()", "CIRCLE", nullptr},
       {"$o.setCollisionDetection(round)", "$o.getCollisionDetection()", "POLYGON",
        "z2dPhysics::setCollisionDetection() - Invalid collision-detection mode!"},
       {"$o.setCollisionResponse(KILL)", "$o.getCollisionResponse()", "KILL", nullptr},
       {"$o.setCollisionResponse(wobble)", "$o.getCollisionResponse()", "CLAMP",
        "z2dPhysics::setCollisionResponse() - Invalid collision-response mode!"},
       {"$o.setCollisionCircleSuperscribed(false)", "$o.getCollisionCircleSuperscribed()", "0", nullptr},
       {"$o.setCollisionPolyScale(0.5)", "$o.getCollisionPolyScale()", "0.500000 0.500000", nullptr},
       {"$o.setCollisionPolyScale(\"1 0.25\")", "$o.getCollisionPolyScale()", "1.000000 0.250000", nullptr},
       {"$o.setCollisionPolyScale(0.5, 1.5)", "$o.getCollisionPolyScale()", "1.000000 1.000000",
        "z2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '0.500000,1.500000'."},
       {"$o.setCollisionPolyScale(0, 1)", "$o.getCollisionPolyScale()", "1.000000 1.000000",
        "z2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '0.000000,1.000000'."},
       {"$o.setCollisionPolyScale(\"1 1\", 1)", "$o.getCollisionPolyScale()", "1.000000 1.000000",
        "z2dSceneObject::setCollisionPolyScale() - Invalid number of parameters!"},
       {"$o.setCollisionCircleScale(0.5)", "$o.getCollisionCircleScale()", "0.5", nullptr},
       {"$o.setCollisionCircleScale(0)", "$o.getCollisionCircleScale()", "1",
        "z2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '0.000000'."},
       {"$o.setCollisionPolyPrimitive(1)", "$o.getCollisionPolyCount()", "1", nullptr},
       {"$o.setCollisionPolyPrimitive(0)", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' (>1)."},
       {"$o.setCollisionPolyPrimitive(65)", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
       {"$o.setCollisionPolyPrimitive(-3)", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a -3 edged collision polygon.  Maximum is 64!"},
   };
   runCases(cases, sizeof(cases) / sizeof(cases[0]));

   // Against another object: its group and layer bits, added or alone.
   eval("$other = new z2dSceneObject() { Layer = 2; GraphGroup = 4; };"
        "$o.setCollisionMasks(1, 1); $o.setCollisionAgainst($other);");
   EXPECT_EQ(eval("return $o.getCollisionMasks();"), "17 5");
   // With true the old bits are dropped, so only 16 and 4 remain.
   eval("$o.setCollisionAgainst($other, true);");
   EXPECT_EQ(eval("return $o.getCollisionMasks();"), "16 4");
   eval("$o.setCollisionAgainst(nobody);");
   EXPECT_TRUE(sawLine("z2dSceneObject::setCollisionAgainst() - Couldn't find/Invalid object 'nobody'."));

   // Sending refused by a class that must not collide is stored off with the
   // other side kept.
   z2dSceneObject* object = makeObject();
   // The member pointer named through NoReceive still has the base class's type, because the
   // setter is declared there. That is why it can be applied to a plain z2dSceneObject.
   struct NoReceive : z2dSceneObject
   {
      // Reaches the protected setter through a member pointer, so the object
      // need not be of this class.
      static void forbid(z2dSceneObject* target) { (target->*(&NoReceive::setReceiveAllowed))(false); }
   };
   NoReceive::forbid(object);
   lines().clear();
   // The object has no name, so script gets hold of it by its ID.
   eval(std::string("$n = ") + object->getIdText() + "; $n.setCollisionActive(true, true);");
   // Asking for both stores the send side as on and leaves the receive side off: one forbidden
   // half does not reject the whole call.
   EXPECT_EQ(eval("return $n.getCollisionActive();"), "1 0");
   EXPECT_TRUE(sawLine(std::string("z2dSceneObject::setCollisionActive() - Receive collision not allowed for this "
                                   "object! (") +
                       object->getIdText() + ")."));
}

TEST_F(Z2DSceneObjectScriptTest, CustomPolygonsInTheirThreeForms)
{
   // With 3 corners the setter wants one string of 6 numbers, 3 strings of 2, or 6 separate
   // numbers. The message tells which form was assumed: \"0 -1 1 1\" counts as 4 items of 6, two
   // pair strings as 2 vertices of 3. The corner count is checked before the data, so 65 with one
   // pair reports the maximum and not the missing items. Vertices are numbered from 0 in messages,
   // so the bad second pair is vertex 1. getCollisionPoly prints five decimals and leaves a space
   // at the end.
   const ScriptCase cases[] = {
       {"$o.setCollisionPolyCustom(3, \"0 -1 1 1 -1 1\")", "$o.getCollisionPoly()",
        "0.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ", nullptr},
       {"$o.setCollisionPolyCustom(3, \"0 -1\", \"1 1\", \"-1 1\")", "$o.getCollisionPolyCount()", "3", nullptr},
       {"$o.setCollisionPolyCustom(3, 0, -1, 1, 1, -1, 1)", "$o.getCollisionPolyCount()", "3", nullptr},
       {"$o.setCollisionPolyCustom(3, \"0 -1 1 1\")", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '4'; expected '6'!"},
       {"$o.setCollisionPolyCustom(3, 0, -1, 1, 1)", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '4'; expected '6'!"},
       {"$o.setCollisionPolyCustom(3, \"0 -1\", \"1 1\")", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '2'; expected '3'!"},
       {"$o.setCollisionPolyCustom(3, \"0 -1\", \"1 1 0\", \"-1 1\")", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '1'"},
       {"$o.setCollisionPolyCustom(0, \"0 -1\")", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '0' (>0)."},
       {"$o.setCollisionPolyCustom(3, \"\")", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '0' (>0)."},
       {"$o.setCollisionPolyCustom(65, \"0 0\")", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyCustom() - Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
       {"$o.setCollisionPolyCustom(3, \"0 -1 1.2 0 -1 1\")", "$o.getCollisionPolyCount()", "4",
        "z2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
        "'(1.200000,0.000000)'"},
   };
   // After every refusal the count is still 4, the polygon a new object starts with, so a bad list
   // never leaves a half-built shape.
   runCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(Z2DSceneObjectScriptTest, WorldLimitsInEveryForm)
{
   // What a new object reports: mode, lower corner, upper corner, callback flag. It serves the
   // refused calls and also OFF, which ignores any bounds and flag it is given.
   const char* const refusedKept = "OFF 0.000000 0.000000 0.000000 0.000000 false";
   // Mode names are matched without regard to case and read back in capitals. The bounds -10000 to
   // 10000 are 20000 wide, twice the allowed 10000, so CLAMP refuses them; OFF takes the same text
   // without a message because it does not look at the bounds.
   const ScriptCase cases[] = {
       {"$o.setWorldLimit(KILL, \"-10 -10 10 10\", true)", "$o.getWorldLimit()",
        "KILL -10.000000 -10.000000 10.000000 10.000000 true", nullptr},
       {"$o.setWorldLimit(clamp, \"-1 -2\", \"3 4\")", "$o.getWorldLimit()",
        "CLAMP -1.000000 -2.000000 3.000000 4.000000 false", nullptr},
       {"$o.setWorldLimit(BOUNCE, -1, -2, 3, 4, 1)", "$o.getWorldLimit()",
        "BOUNCE -1.000000 -2.000000 3.000000 4.000000 true", nullptr},
       {"$o.setWorldLimit(OFF, -1, -2, 3, 4, 1)", "$o.getWorldLimit()", refusedKept, nullptr},
       {"$o.setWorldLimit(OFF, \"-10000 0 10000 1\")", "$o.getWorldLimit()", refusedKept, nullptr},
       {"$o.setWorldLimit(CLAMP)", "$o.getWorldLimit()", refusedKept,
        "z2dSceneObject::setWorldLimit() - Must specify bounds with this limit mode!"},
       {"$o.setWorldLimit(CLAMP, \"-1 -2\", 3)", "$o.getWorldLimit()", refusedKept,
        "z2dSceneObject::setWorldLimit() - Invalid number of parameters!"},
       {"$o.setWorldLimit(CLAMP, \"-10000 0 10000 1\")", "$o.getWorldLimit()", refusedKept,
        "z2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is 10000.000000!"},
       {"$o.setWorldLimit(WALLS, \"0 0 1 1\")", "$o.getWorldLimit()", refusedKept,
        "z2dSceneObject::setWorldLimit - Invalid World Limit!"},
   };
   runCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(Z2DSceneObjectScriptTest, BlendingDebugModesAndMountSettings)
{
   // setBlending(true) without factors restores the default pair, even after ONE and ZERO were
   // set. A wrong name in setBlending falls back to the default with a message, whereas
   // setSrcBlendFactor(WRONG) stores it silently and the factor then reads as empty. Colours need
   // three or four numbers; with three the alpha becomes 1, and values outside 0 to 1 are kept as
   // they are. Both spellings of the colour setter report under the name setBlendColour. A mount
   // force set on an unmounted object is not kept, so it reads 0.
   const ScriptCase cases[] = {
       {"$o.setBlending(false, ONE, ZERO); $o.setBlending(true)", "$o.getBlending()", "1 SRC_ALPHA ONE_MINUS_SRC_ALPHA",
        nullptr},
       {"$o.setBlending(true, WRONG, dst_alpha)", "$o.getBlending()", "1 SRC_ALPHA DST_ALPHA",
        "z2dSceneObject::setBlending() - Invalid srcBlendFactor 'WRONG', defaulting to SRC_ALPHA!"},
       {"$o.setBlending(0, ONE, WRONG)", "$o.getBlending()", "0 ONE ONE_MINUS_SRC_ALPHA",
        "z2dSceneObject::setBlending() - Invalid dstBlendFactor 'WRONG', defaulting to ONE_MINUS_SRC_ALPHA!"},
       {"$o.setSrcBlendFactor(WRONG)", "\"[\" @ $o.getSrcBlendFactor() @ \"]\" SPC $o.getBlendingStatus()", "[] 1",
        nullptr},
       {"$o.setDstBlendFactor(SRC_COLOR); $o.setBlendingStatus(0)", "$o.getDstBlendFactor() SPC $o.getBlendingStatus()",
        "SRC_COLOR 0", nullptr},
       {"$o.setBlendColour(\"1 0 0\")", "$o.getBlendColour()", "1.000000 0.000000 0.000000 1.000000", nullptr},
       {"$o.setBlendColor(1, 0, 0, 0.5)", "$o.getBlendColor()", "1.000000 0.000000 0.000000 0.500000", nullptr},
       {"$o.setBlendColour(2, -1, 0)", "$o.getBlendColour()", "2.000000 -1.000000 0.000000 1.000000", nullptr},
       {"$o.setBlendColour(1, 0)", "$o.getBlendColour()", "1.000000 1.000000 1.000000 1.000000",
        "z2dSceneObject::setBlendColour() - Invalid Number of parameters!"},
       {"$o.setBlendColor(\"1 0\")", "$o.getBlendColour()", "1.000000 1.000000 1.000000 1.000000",
        "z2dSceneObject::setBlendColour() - Invalid Number of parameters!"},
       {"$o.BlendColor = \"0 0\"", "$o.getBlendColour()", "1.000000 1.000000 1.000000 1.000000", nullptr},
       {"$o.BlendColor = \"0 0 1\"; $o.setBlendAlpha(0.25)", "$o.getBlendColour() SPC $o.getBlendAlpha()",
        "0.000000 0.000000 1.000000 0.250000 0.25", nullptr},
       {"$o.setDebugOn(\"0 1 2 3 4 5 6 7 1\")", "$o.getFieldValue(\"x\") @ \"\"", "",
        "z2dSceneObject::setDebugOn() - Invalid number of parameters!"},
       {"$o.setDebugOn(0, 9)", "\"\"", "", "z2dSceneObject::setDebugOn() - Invalid debug mode specified (9); skipped!"},
       {"$o.setDebugOff(\"\")", "\"\"", "", "z2dSceneObject::setDebugOff() - Invalid number of parameters!"},
       {"$o.setMountForce(3)", "$o.getMountForce() SPC $o.getMountOwned() SPC $o.getMountedParent()", "0 0 0", nullptr},
   };
   runCases(cases, sizeof(cases) / sizeof(cases[0]));

   // The cases above check the debug messages only; this object shows what the calls do to the
   // mask itself.
   z2dSceneObject* object = makeObject();
   object->assignName("Debugged");
   eval("Debugged.setDebugOn(0, 9);");
   // Mode 0 is bit value 1. The invalid 9 is skipped without cancelling the valid mode beside it.
   EXPECT_EQ(object->getDebugMask(), 1u);
   // Adding modes 1, 2 and 3 to mode 0 gives 1 + 2 + 4 + 8 = 15. Switching off 1 and 3 takes away
   // 2 and 8, leaving 5.
   eval("Debugged.setDebugOn(\"1 2 3\"); Debugged.setDebugOff(\"1 3 8 9 10 11 12 13 14\");");
   EXPECT_EQ(object->getDebugMask(), 0x5u);
   // Nine entries are too many for setDebugOn, even with one repeated, so the whole call is
   // dropped and the mask stays 5. setDebugOff accepted a list of nine just before.
   eval("Debugged.setDebugOn(\"0 1 2 3 4 5 6 7 1\");");
   EXPECT_EQ(object->getDebugMask(), 0x5u);
}

TEST_F(Z2DSceneObjectScriptTest, RemovingALinkPointKeepsTheOthersInOrder)
{
   // The three points get the IDs 1, 2 and 3 in the order they are added.
   eval("$o = new z2dSceneObject(); $o.addLinkPoint(\"-1 0\"); $o.addLinkPoint(0, 0); $o.addLinkPoint(\"1 0\");");
   eval("$o.removeLinkPoint(1);");
   // IDs are not renumbered on removal, so scripts holding 2 or 3 can go on using them. The list
   // ends with a space, which the comparison includes.
   EXPECT_EQ(eval("return $o.getAllLinkpointIDs();"), "2 3 ");
   lines().clear();
   // An unknown ID is reported under the name removeMountNode, so that is the text to search for.
   eval("$o.removeLinkPoint(9);");
   EXPECT_TRUE(sawLine("z2dSceneObject::removeMountNode() - Couldn't find mount-ID (9)"));
}

TEST_F(Z2DSceneObjectScriptTest, LiveMountSettingsActOnlyWhileTheMountRuns)
{
   z2dSceneGraph* scene = makeScene("Stage");
   z2dSceneObject* parent = makeObject(z2dVector(0, 0));
   z2dSceneObject* child = makeObject(z2dVector(5, 0));
   parent->assignName("Base");
   child->assignName("Rider");
   scene->addToScene(parent, false);
   scene->addToScene(child, false);
   eval("Rider.mount(Base);");
   ASSERT_TRUE(child->isMounted());
   // These setters act on the running mount, so they come after mount() has succeeded.
   eval("Rider.setMountForce(3); Rider.setMountOwned(true); Rider.setMountTrackRotation(true);"
        "Rider.setMountInheritAttributes(true);");
   EXPECT_EQ(eval("return Rider.getMountForce() SPC Rider.getMountOwned() SPC Rider.getMountTrackRotation() SPC "
                  "Rider.getMountInheritAttributes() SPC (Rider.getMountedParent() == Base.getId());"),
             "3 1 1 1 1");
   // While the mount is paused the new force of 7 is dropped, and the getters answer 0 for force
   // and parent. Rider still counts as mounted, so getIsMounted stays 1.
   eval("Rider.setPauseUpdateMount(true); Rider.setMountForce(7);");
   EXPECT_EQ(eval("return Rider.getMountForce() SPC Rider.getMountedParent() SPC Rider.getIsMounted();"), "0 0 1");
   eval("Rider.setPauseUpdateMount(false);");
   // The force from before the pause is back: 3, not the 7 that was sent in between.
   EXPECT_EQ(eval("return Rider.getMountForce();"), "3");
}

TEST_F(Z2DSceneObjectScriptTest, MembershipMouseLockConfigurationAndClones)
{
   makeScene("Stage");
   eval("$a = new z2dSceneObject(); $a.addToScene(nowhere);");
   EXPECT_TRUE(sawLine("z2dSceneObject::addToScene() - Couldn't find/Invalid object 'nowhere'."));
   lines().clear();
   eval("$a.setMouseLocked(true);");
   EXPECT_TRUE(sawLine("z2dSceneObject::setMouseLocked - Object is not in a scenegraph!"));
   EXPECT_EQ(eval("return $a.getMouseLocked();"), "0");
   // Locking twice must not enter the object twice, which the set size of 1 confirms through the
   // native scene below.
   eval("$a.addToScene(Stage); $a.setMouseLocked(true); $a.setMouseLocked(true);");
   EXPECT_EQ(eval("return $a.getMouseLocked();"), "1");
   z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("Stage"));
   ASSERT_NE(scene, nullptr);
   EXPECT_EQ(scene->getMouseLockedSet().size(), 1u);
   eval("$a.setMouseLocked(false);");
   // One unlock is enough to empty the set, as locks are not counted.
   EXPECT_EQ(scene->getMouseLockedSet().size(), 0u);

   // Configuration by name, removed by none or NONE.
   eval("datablock z2dSceneObjectDatablock(Heavy) { Layer = 7; };"
        "$a.setConfigDatablock(Heavy);");
   EXPECT_EQ(eval("return $a.getConfigDatablock() SPC $a.getLayer();"), "Heavy 7");
   // The word none is taken as a request to clear and is not looked up as a name, so the getter
   // returns an empty string.
   eval("$a.setConfigDatablock(none);");
   EXPECT_EQ(eval("return \"[\" @ $a.getConfigDatablock() @ \"]\";"), "[]");

   // A clone of a disabled object is enabled unless asked to stay disabled.
   eval("$a.setSize(3, 4); $a.setEnabled(false); $c = $a.cloneWithBehaviors(); $d = $a.cloneWithBehaviors(true);");
   EXPECT_EQ(eval("return isObject($c) && $c.getClassName() $= \"z2dSceneObject\" && $c.getSize() $= $a.getSize();"),
             "1");
   // Script variables hold object IDs as text, so the clones are found natively by looking those
   // IDs up.
   z2dSceneObject* enabled = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(eval("return $c;").c_str()));
   z2dSceneObject* disabled = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(eval("return $d;").c_str()));
   ASSERT_TRUE(enabled && disabled);
   EXPECT_TRUE(enabled->isEnabled());
   EXPECT_FALSE(disabled->isEnabled());

   lines().clear();
   // $free was never put in a scene, so every call on it is refused with its own message. loadCopy
   // stops at the missing scene, so it does not matter that saveCopy wrote no file.
   eval("$a.copy(nothing); $free = new z2dSceneObject(); $free.clone(); $free.saveCopy(\"x.cpy\");"
        "$free.loadCopy(\"x.cpy\"); $free.removeFromScene();");
   EXPECT_TRUE(sawLine("z2dSceneObject::copy() - Couldn't find/Invalid object 'nothing'."));
   EXPECT_TRUE(sawLine("z2dSceneObject::clone() - Cannot Clone Object ("));
   EXPECT_TRUE(sawLine("z2dSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!"));
   EXPECT_TRUE(sawLine("z2dSceneObject::loadCopy() - Cannot Load a copy; not in a scene!"));
   EXPECT_TRUE(sawLine("z2dSceneObject::removeFromScene() - Object is not in Scene! ("));
}

TEST_F(Z2DSceneObjectScriptTest, AnAttachedControlFollowsTheObjectInTheWindow)
{
   z2dSceneGraph* scene = makeScene("Stage");
   z2dSceneWindow* window = new z2dSceneWindow;
   ASSERT_TRUE(window->addToSimNamed("View"));
   // 4 pixels a world unit: (0, 0)-(100, 75) on 400 x 300 pixels.
   window->setBounds(Point2I(0, 0), Point2I(400, 300));
   // The scene and the camera area must be set before calculateCamera, which works out the scale
   // from them. It is called by hand because nothing is drawn in this test, and the cast is needed
   // because the window hands out its camera as const.
   window->setSceneGraph(scene);
   window->setCurrentCameraArea(RectF(0, 0, 100, 75));
   window->calculateCamera(const_cast<z2dSceneWindow::CameraState&>(window->getCurrentCamera()));
   // The clip rectangle maps to the pixels (10.7, 20.2)-(50.9, 60.1).
   eval("$o = new z2dSceneObject() { scenegraph = Stage; Position = \"7.7 10.0375\"; Size = \"10.05 9.975\"; };"
        "new GuiControl(Label) { extent = \"20 10\"; };");
   z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(eval("return $o;").c_str()));
   GuiControl* label = dynamic_cast<GuiControl*>(Sim::lookupObject("Label"));
   ASSERT_TRUE(object && label);

   lines().clear();
   eval("$o.attachGui(NoSuchControl, View); $o.attachGui(Label, NoSuchWindow);");
   EXPECT_TRUE(sawLine("z2dSceneObject::attachGui() - Couldn't find GuiControl NoSuchControl!"));
   EXPECT_TRUE(sawLine("z2dSceneObject::attachGui() - Couldn't find z2dSceneWindow NoSuchWindow!"));

   // The final true asks for the control to be sized to the object. Attaching also makes the
   // window the control's parent.
   eval("$o.attachGui(Label, View, true);");
   EXPECT_EQ(label->getParentControl(), window);
   object->placeAttachedGui();
   // Position and extent are cut down, not rounded. The height is 60.1 - 20.2 = 39.9, cut to 39;
   // subtracting corners that were already cut, 60 - 20, would give 40.
   EXPECT_EQ(label->getPosition(), Point2I(10, 20));
   EXPECT_EQ(label->getExtent(), Point2I(40, 39));
   // Without sizing: the centre (30.8, 40.15) less half the 40 x 39 extent.
   eval("$o.attachGui(Label, View);");
   object->placeAttachedGui();
   // The half height is a whole number, 39 / 2 = 19, so the top is 40.15 - 19 = 21.15, cut to 21.
   // Using 19.5 would give 20.
   EXPECT_EQ(label->getPosition(), Point2I(10, 21));
   // The extent from the sized attachment stays; attaching without sizing does not bring back the
   // original 20 by 10.
   EXPECT_EQ(label->getExtent(), Point2I(40, 39));

   // A window showing another scene lets the control go.
   makeScene("Elsewhere");
   eval("View.setSceneGraph(Elsewhere);");
   lines().clear();
   object->placeAttachedGui();
   EXPECT_TRUE(sawLine("z2dSceneObject::updateAttachedGui() - z2dSceneWindow is not attached to my z2dSceneGraph!"));
   // The first call reported the mismatch and dropped the control, so a second one has nothing to
   // place and must print nothing.
   lines().clear();
   object->placeAttachedGui();
   EXPECT_TRUE(lines().empty());

   // Deleting an attached control leaves nothing behind.
   eval("View.setSceneGraph(Stage); $o.attachGui(Label, View); Label.delete();");
   object->placeAttachedGui();
   eval("$o.detachGui(); $o.delete();");
}

//------------------------------------------------------------------------------
// Sets and groups

class Z2DSceneObjectSetTest : public Z2DFixture
{
 protected:
   // The shared layout for the tests below: $left covers x from -1 to 1 and $right from 9 to 11,
   // both y from -1 to 1. The set's area is therefore 12 by 2 with its centre at (5, 0).
   void SetUp() override
   {
      Z2DFixture::SetUp();
      // Members in a scene, where their world clip rectangles are kept current.
      eval("new z2dSceneGraph(Stage);"
           "$left = new z2dSceneObject() { scenegraph = Stage; Position = \"0 0\"; Size = \"2 2\"; };"
           "$right = new z2dSceneObject() { scenegraph = Stage; Position = \"10 0\"; Size = \"2 2\"; };"
           "$set = new z2dSceneObjectSet(); $set.add($left); $set.add($right);");
   }
};

TEST_F(Z2DSceneObjectSetTest, AnEmptySetAndOneMember)
{
   // With no members there is no area to measure, so position, size and group all read as zeros.
   eval("$empty = new z2dSceneObjectSet();");
   EXPECT_EQ(eval("return $empty.getPosition() SPC $empty.getSize() SPC $empty.getGraphGroup();"),
             "0.000000 0.000000 0.000000 0.000000 0");
   eval("$one = new z2dSceneObject() { scenegraph = Stage; Position = \"5 5\"; Size = \"2 2\"; }; $single = new "
        "z2dSceneObjectSet();"
        "$single.add($one);");
   EXPECT_EQ(eval("return $single.getPosition() SPC $single.getSize();"), "5.000000 5.000000 2.000000 2.000000");
   // Only X changes; the member keeps its Y of 5.
   eval("$single.setPositionX(10);");
   EXPECT_EQ(eval("return $one.getPosition();"), "10.000000 5.000000");
   eval("$one.setRotation(30);");
   // A set of one reports its member's own rotation, even when the member was turned directly and
   // not through the set.
   EXPECT_EQ(eval("return $single.getRotation();"), "30");
}

TEST_F(Z2DSceneObjectSetTest, FlipsMirrorAboutTheCentre)
{
   // The argument is ignored and each call toggles the flip, so even 0 flips. Mirroring about x =
   // 5 sends 0 to 10 and 10 to 0.
   eval("$set.setFlipX(0);");
   EXPECT_EQ(eval("return $left.getPosition() SPC $left.getFlipX() SPC $right.getPosition() SPC $set.getFlipX();"),
             "10.000000 0.000000 1 0.000000 0.000000 1");
   // A second call undoes the first, both the places and the flags.
   eval("$set.setFlipX(whatever);");
   EXPECT_EQ(eval("return $left.getPosition() SPC $left.getFlipX() SPC $set.getFlipX();"), "0.000000 0.000000 0 0");
   // Area -4 to 1 high after the membership change: the centre line is -1.5.
   eval("$left.setPosition(0, -3); $set.remove($left); $set.add($left); $set.setFlipY(1);");
   EXPECT_EQ(eval("return $left.getPosition() SPC $left.getFlipY() SPC $set.getFlipY();"), "0.000000 0.000000 1 1");
}

TEST_F(Z2DSceneObjectSetTest, TurningMovesAndTurnsTheMembers)
{
   // The turn goes around the centre (5, 0): the offset (-5, 0) of $left becomes (0, -5), which
   // puts it at (5, -5), and $right ends at (5, 5). Each member also turns by 90 itself, and the
   // 12 by 2 area becomes 2 by 12.
   eval("$set.setRotation(90);");
   EXPECT_EQ(eval("return $left.getPosition() SPC $right.getPosition();"), "5.000000 -5.000000 5.000000 5.000000");
   EXPECT_EQ(eval("return $left.getRotation() SPC $right.getRotation() SPC $set.getRotation();"), "90 90 90");
   EXPECT_EQ(eval("return $set.getSize();"), "2.000000 12.000000");
   // A change of membership starts the set's rotation again from 0, although the earlier members
   // remain turned by 90.
   eval("$set.add(new z2dSceneObject() { scenegraph = Stage; Position = \"5 0\"; });");
   EXPECT_EQ(eval("return $set.getRotation();"), "0");
}

TEST_F(Z2DSceneObjectSetTest, SizingScalesSizesAndOffsets)
{
   // Area 12 wide and 2 high, centre (5, 0): double the width.
   eval("$set.setWidth(24);");
   EXPECT_EQ(eval("return $left.getSize() SPC $right.getSize();"), "4.000000 2.000000 4.000000 2.000000");
   EXPECT_EQ(eval("return $left.getPosition() SPC $right.getPosition();"), "-5.000000 0.000000 15.000000 0.000000");
   EXPECT_EQ(eval("return $set.getWidth() SPC $set.getHeight();"), "24 2");
   // A member turned a quarter takes the width along its height: the area
   // is now 23 by 4 (the turned member stands 4 high), scaled to 48 by 4.
   eval("$right.setRotation(90); $set.remove($left); $set.add($left); $set.setWidth(48);");
   EXPECT_EQ(eval("return $right.getSize();"), "4.000000 4.173913");
   EXPECT_EQ(eval("return $left.getSize();"), "8.347826 2.000000");
}

TEST_F(Z2DSceneObjectSetTest, LayersAndGroupsThroughTheMembersSetters)
{
   eval("$set.setLayer(3);");
   EXPECT_EQ(eval("return $left.getLayer() SPC $right.getLayer() SPC $set.getLayer();"), "3 3 3");
   eval("$right.setLayer(4);");
   // Members on different layers have no common answer, so the set reads 0, which cannot be told
   // apart from a real layer 0.
   EXPECT_EQ(eval("return $set.getLayer();"), "0");
   eval("$set.setGraphGroup(2);");
   lines().clear();
   eval("$set.setGraphGroup(40);");
   // The set passes the value on unchecked and each member refuses it, so the message comes once
   // for each of the two members and the old group 2 stays.
   EXPECT_EQ(countLines("z2dSceneObject::setGroup() - Invalid Group '40' (0-31)."), 2);
   EXPECT_EQ(eval("return $left.getGraphGroup() SPC $set.getGraphGroup();"), "2 2");
}

TEST_F(Z2DSceneObjectSetTest, NestedGroupsMoveAsDirectMembers)
{
   // $left and $right are already in $set. Being in a plain set does not stop them from joining a
   // group, and the set can take that group as a member in turn.
   eval("$group = new z2dSceneObjectGroup(); $group.add($left); $group.add($right);"
        "$outer = new z2dSceneObjectSet(); $outer.add($group); $outer.setPositionY(4);");
   EXPECT_EQ(eval("return $left.getPosition() SPC $right.getPosition();"), "0.000000 4.000000 10.000000 4.000000");
   // The inner group's area stays as it was: its members moved through another set.
   EXPECT_EQ(eval("return $outer.getPosition() SPC $group.getPosition();"), "5.000000 4.000000 5.000000 0.000000");
   // Only the group is recorded as the owner; the sets that hold an object do not show up here.
   EXPECT_EQ(eval("return $left.getSceneObjectGroup() == $group.getId();"), "1");
}

TEST_F(Z2DSceneObjectSetTest, GroupsRefuseCyclesAndMoveMembersBetweenThem)
{
   // Builds a chain with $a on top, $b inside it and $c at the bottom.
   eval("$a = new z2dSceneObjectGroup(); $b = new z2dSceneObjectGroup(); $c = new z2dSceneObjectGroup();"
        "$a.add($b); $b.add($c);");
   lines().clear();
   // $a is two levels above $c, so the parent check has to climb the whole chain and not just one
   // step. Both messages carry the ID of $a, the object being added.
   eval("$a.add($a); $c.add($a);");
   EXPECT_TRUE(sawLine(std::string("z2dSceneObjectGroup::addObject - (") + eval("return $a;") + ") can't add self!"));
   EXPECT_TRUE(sawLine(std::string("z2dSceneObjectGroup::addObject - (") + eval("return $a;") + ") can't add parent!"));
   EXPECT_EQ(eval("return $c.getCount() SPC $a.getCount();"), "0 1");

   eval("$a.add($left); $a.add($right); $a.setRotation(90);");
   EXPECT_EQ(eval("return $a.getRotation();"), "90");
   eval("$a.add($left);");
   EXPECT_EQ(eval("return $a.getRotation();"), "90"); // already a member: nothing changes
   // An object belongs to one group at a time, so adding it to $c takes it out of $a. That counts
   // as a membership change for $a and sets its rotation back to 0; $b and $right remain as its 2
   // members.
   eval("$c.add($left);");
   EXPECT_EQ(eval("return $a.getCount() SPC $c.getCount() SPC $a.getRotation() SPC ($left.getSceneObjectGroup() == "
                  "$c.getId());"),
             "2 1 0 1");
   // The size is that of $right alone, although $left is below $a again by way of $b and $c.
   EXPECT_EQ(eval("return $a.getSize();"), "2.000000 2.000000");
}

TEST_F(Z2DSceneObjectSetTest, WritingAGroupNumbersItsObjects)
{
   // $mid brings its own mountID of 7, to show that a number already given is kept.
   eval("$g = new z2dSceneObjectGroup(); $g.add($left); $mid = new z2dSceneObject(); $mid.mountID = 7; $g.add($mid);"
        "$g.add($right);");
   z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(Sim::lookupObject(eval("return $g;").c_str()));
   ASSERT_NE(group, nullptr);
   // The stream writes into this fixed block, so it must be large enough for the whole group as
   // text.
   std::vector<char> buffer(64 * 1024);
   MemStream stream(U32(buffer.size()), buffer.data());
   group->write(stream, 0, 0);
   // Numbers follow the position in the group, starting at 1. $right is third and gets 3; the kept
   // 7 of $mid still uses up the second place.
   EXPECT_EQ(eval("return $left.mountID SPC $mid.mountID SPC $right.mountID;"), "1 7 3");
   // Only the bytes up to the stream position were written. Finding the number in them shows that
   // it was given before $right was written out.
   EXPECT_NE(std::string(buffer.data(), stream.getPosition()).find("mountID = \"3\""), std::string::npos);
}

TEST_F(Z2DSceneObjectSetTest, DeletingMembersOrTheSetKeepsTheRestSound)
{
   // $right is now reachable twice, directly in $set and through $group, so its deletion has to
   // clear both places.
   eval("$group = new z2dSceneObjectGroup(); $group.add($right); $set.add($group);");
   eval("$right.delete();");
   // $left and the now empty group remain, and the area shrinks to the 2 by 2 of $left.
   EXPECT_EQ(eval("return $set.getCount() SPC $group.getCount() SPC $set.getSize();"), "2 0 2.000000 2.000000");
   // A set does not own its members, so both outlive it.
   eval("$set.delete();");
   EXPECT_EQ(eval("return isObject($left) SPC $left.getPosition() SPC isObject($group);"), "1 0.000000 0.000000 1");
   // The same holds for a group, and the member's link to it must be cleared, or $left would still
   // name a deleted group.
   eval("$group.add($left); $group.delete();");
   EXPECT_EQ(eval("return isObject($left) SPC ($left.getSceneObjectGroup() == 0);"), "1 1");
}

TEST_F(Z2DSceneObjectSetTest, AGroupsClassNamespaceHearsOnAdd)
{
   // The class is given in the creation block so that it is known by the time the group registers
   // and onAdd is called.
   eval("function Squad::onAdd(%this) { $squadAdded = %this; }"
        "$squad = new z2dSceneObjectGroup() { class = Squad; };");
   EXPECT_EQ(eval("return $squadAdded == $squad;"), "1");
}
} // namespace
