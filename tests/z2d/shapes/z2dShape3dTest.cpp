// The 3D shape object on the shape fixtures of tests/data/shapes: the script
// vector conversions and refusals, the rotation threshold, messages without
// a shape or without sequences, start-time clamping, detail-level refusals,
// shape loading, skins and texture lists, the tick (2D rotation, 3D turn,
// animation triggers to script) and the stream block with copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Z2D/shapes/z2dShape3D.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "harness/testEnvironment.h"
#include "shapes/tsShape.h"
#include "shapes/tsShapeInstance.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::countLines;
using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
// One row of a test table that expectCase() runs against a named object. call and read are pasted
// behind the object's name and a dot, so they hold neither the name nor the closing semicolon. An
// empty read skips the read-back and leaves expected unused, and an empty warning skips the
// console check.
struct ScriptCase
{
   const char* call;
   const char* result; ///< what the call returns
   // Because the object's name is put in front once, an expression that reads two fields has to
   // name the object again for the second: "detailLevel SPC Detail.intraDetailLevel" runs as
   // "return Detail.detailLevel SPC Detail.intraDetailLevel;".
   const char* read;   ///< an expression read afterwards
   // Compared as text, so the format counts: the vector getters print six decimals ("1.570796
   // 0.000000 0.000000"), while the detail fields read back as plain "0.5".
   const char* expected;
   const char* warning; ///< a console line the call prints, or ""
};

// Gives each test a fresh resource manager, texture manager and scene, with the fixture shapes
// reachable from C++ through shapes and from script through $shapes. No GL context or window is
// set up here; the tests read state, script results and console lines instead of pixels.
class Z2DShape3DTest : public z2dtest::Z2DFixture
{
 protected:
   // Scripts reach the same scene by its name, World; the pointer is needed where a stream block
   // is loaded directly.
   z2dSceneGraph* scene = nullptr;
   std::string shapes;

   void SetUp() override
   {
      // The base fixture comes first, then the managers, because the resource registration and the
      // search path below go through ResourceManager, and the scene comes last.
      Z2DFixture::SetUp();
      TextureManager::create();
      ResManager::create();
      registerShapeResources(ResourceManager);
      shapes = plxtest::dataPath("shapes");
      ResourceManager->addPath(shapes.c_str());
      Con::setVariable("$shapes", shapes.c_str());
      scene = makeScene("World");
   }

   void TearDown() override
   {
      // Objects hold shape instances, which hold resources and textures.
      Sim::shutDown();
      // The simulation is started again before the base TearDown runs, which therefore meets a
      // running one. The managers then go in the reverse order of their creation.
      Sim::startUp();
      ResManager::destroy();
      TextureManager::destroy();
      Z2DFixture::TearDown();
   }

   /// A new registered object in the scene, named and given a shape file of the fixtures (none for "").
   z2dShape3D* make(const char* name, const char* shapeFile = "")
   {
      // The object is built by script, so it passes through the same registration and scene field
      // as in a game script, and is then fetched by name. No shape is given here; loading is a
      // separate step below.
      eval(std::string("new z2dShape3D(") + name + ") { scenegraph = World; Size = \"20 20\"; };");
      z2dShape3D* object = dynamic_cast<z2dShape3D*>(Sim::lookupObject(name));
      // An empty shapeFile has a zero byte at index 0, which skips the load and leaves the object
      // without a shape. A failed lookup also skips it, and the caller gets null.
      if (object && shapeFile[0])
      {
         // A load that fails is reported but does not stop the test: the object is still returned,
         // without a shape instance, so callers that go on to use the instance or its thread have
         // to check it.
         EXPECT_TRUE(object->setShape((shapes + "/" + shapeFile).c_str())) << shapeFile;
      }
      return object;
   }

   /// Runs object.call and compares its result and the read-back (when
   /// given); the warning (when given) is printed once.
   static void expectCase(const std::string& object, const ScriptCase& c)
   {
      // Script results come back as strings, so a refused call is compared with "0" and an
      // accepted one with "1".
      EXPECT_EQ(eval("return " + object + "." + c.call + ";"), c.result) << c.call;
      if (c.read[0])
      {
         EXPECT_EQ(eval("return " + object + "." + c.read + ";"), c.expected) << c.call;
      }
      if (c.warning[0])
      {
         // The count covers every line recorded since the last clear, not just those of this call.
         // A table that expects the same warning in two rows must clear the lines between them, or
         // the second row would count 2.
         EXPECT_EQ(countLines(c.warning), 1) << c.call;
      }
   }
};

// The engine's y and z are swapped against script's, and angles are stored in radians. Script (0,
// 90, 0) is therefore read back as "0 0 1.570796", and an angular velocity of (0, 45, 90) as "0
// 1.570796 0.785398". The getters return the stored order without turning it back.
TEST_F(Z2DShape3DTest, VectorSettersConvertScriptOrderAndDegreesOrRefuse)
{
   // The scale has three accepted forms: one string of three numbers is swapped like the other
   // vectors ("1 2 3" gives 1 3 2), three separate arguments are stored as given (1 2 3), and a
   // single number fills all three axes. Zero is refused with the same message as a negative
   // value.
   const ScriptCase cases[] = {
       {"setShapeRotation(90, 0, 0)", "1", "getShapeRotation()", "1.570796 0.000000 0.000000", ""},
       {"setShapeRotation(0, 90, 0)", "1", "getShapeRotation()", "0.000000 0.000000 1.570796", ""},
       {"setShapeRotation(\"0 0 -180\")", "1", "getShapeRotation()", "0.000000 -3.141593 0.000000", ""},
       {"setShapeAngularVelocity(0, 45, 90)", "1", "getShapeAngularVelocity()", "0.000000 1.570796 0.785398", ""},
       {"setShapeOffset(\"1 2 3\")", "1", "getShapeOffset()", "1.000000 3.000000 2.000000", ""},
       {"setShapeOffset(1, 2, 3)", "1", "getShapeOffset()", "1.000000 3.000000 2.000000", ""},
       {"setShapeScale(\"1 2 3\")", "1", "getShapeScale()", "1.000000 3.000000 2.000000", ""},
       {"setShapeScale(1, 2, 3)", "1", "getShapeScale()", "1.000000 2.000000 3.000000", ""},
       {"setShapeScale(2)", "1", "getShapeScale()", "2.000000 2.000000 2.000000", ""},
       {"setShapeScale(1, 0, 1)", "0", "getShapeScale()", "1.000000 1.000000 1.000000",
        "z2dShape3D::setShapeScale() - Scale components cannot be negative!"},
       {"setShapeScale(\"-1\")", "0", "getShapeScale()", "1.000000 1.000000 1.000000",
        "z2dShape3D::setShapeScale() - Scale components cannot be negative!"},
       {"setShapeScale(\"1 2\")", "0", "getShapeScale()", "1.000000 1.000000 1.000000",
        "z2dShape3D::setShapeScale() - Invalid number of parameters!"},
       {"setShapeRotation(1, 2)", "0", "getShapeRotation()", "0.000000 0.000000 0.000000",
        "z2dShape3D::setShapeRotation() - Invalid number of parameters!"},
       {"setShapeRotation(\"1 2\")", "0", "getShapeRotation()", "0.000000 0.000000 0.000000",
        "z2dShape3D::setShapeRotation() - Invalid number of parameters!"},
       {"setShapeAngularVelocity(5)", "0", "getShapeAngularVelocity()", "0.000000 0.000000 0.000000",
        "z2dShape3D::setShapeAngularVelocity() - Invalid number of parameters!"},
       {"setShapeOffset(1, 2)", "0", "getShapeOffset()", "0.000000 0.000000 0.000000",
        "z2dShape3D::setShapeOffset() - Invalid number of parameters!"},
   };
   for (const ScriptCase& c : cases)
   {
      // Some rows expect the same warning text, so the count has to start from zero for each row.
      z2dtest::lines().clear();
      // A new object for each row means a refused call reads back the defaults, zero vectors and a
      // scale of one, and not what an earlier row stored.
      make("V");
      expectCase("V", c);
      if (!c.warning[0])
      {
         // An accepted call must print nothing at all. front() is evaluated only when the check
         // fails, and then the list has at least one line.
         EXPECT_TRUE(z2dtest::lines().empty()) << c.call << ": " << z2dtest::lines().front();
      }
      // Frees the name V, so the lookup in the next round finds the new object.
      eval("V.delete();");
   }
}

// Velocities are set here through C++, in radians and engine order, with no conversion. The rows
// place the threshold between 0.009 and 0.02 for a single axis and show that the sign does not
// matter.
TEST_F(Z2DShape3DTest, TheRotationTurnsOnlyAboveTheVelocityThreshold)
{
   z2dShape3D* object = make("Turner", "cube.dts");
   ASSERT_NE(object, nullptr);
   const struct
   {
      Point3F velocity;
      bool rotating;
   } cases[] = {
       {Point3F(0.005f, 0.0f, 0.0f), false},
       {Point3F(0.0f, -0.009f, 0.0f), false},
       {Point3F(0.02f, 0.0f, 0.0f), true},
       {Point3F(0.0f, 0.0f, -0.02f), true},
   };
   for (const auto& c : cases)
   {
      // Brings the quaternion back to the value of a default QuatF, so the comparison after the
      // ticks sees this row's turning and nothing left from the row before.
      object->setShapeRotation(Point3F(0.0f, 0.0f, 0.0f));
      object->setShapeAngularVelocity(c.velocity);
      EXPECT_EQ(object->getRotating(), c.rotating) << c.velocity.x << " " << c.velocity.y << " " << c.velocity.z;
      // Ten ticks are 0.16 s, so the slowest turning rows move by 0.02 * 0.16 = 0.0032 radians,
      // which is enough to make the quaternion differ.
      runTicks(10);
      EXPECT_EQ(object->getRotationQuat() != QuatF(), c.rotating);
   }

   // A quarter turn a second about z for one second of ticks, through script.
   object->setShapeRotation(Point3F(0.0f, 0.0f, 0.0f));
   // Script z is engine y, which is why the axis is checked in y below. Its sign is left open,
   // since an axis and its opposite describe the same line.
   eval("Turner.setShapeAngularVelocity(0, 0, 90);");
   // 62 ticks of 0.016 s make 0.992 s, not a full second, so the expected angle is 0.992 * pi / 2,
   // about 1.558 radians.
   runTicks(62);
   const std::string axisAngle = eval("return Turner.getShapeAngularRotation();");
   F32 x = 0, y = 0, z = 0, angle = 0;
   // Stops the test if the four numbers cannot be read, as the checks below would otherwise
   // compare the zeros set above.
   ASSERT_EQ(std::sscanf(axisAngle.c_str(), "%f %f %f %f", &x, &y, &z, &angle), 4) << axisAngle;
   EXPECT_NEAR(std::fabs(y), 1.0f, 1e-4f) << axisAngle;
   EXPECT_NEAR(angle, 62 * 0.016f * F32(M_PI / 2), 1e-3f) << axisAngle;
}

TEST_F(Z2DShape3DTest, OperationsNeedAShapeAndAnimationsNeedSequences)
{
   make("Empty");
   // No row has a read-back: the calls must return their failure value ("0", or an empty string
   // for the texture list) and print their own warning. The texts all differ, so the lines need no
   // clearing between rows.
   const ScriptCase withoutShape[] = {
       {"playAnimation(spin)", "0", "", "", "z2dShape3D::playAnimation() - Cannot play animation without valid shape!"},
       {"playAnimationSequence(0)", "0", "", "",
        "z2dShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!"},
       {"setTimeScale(2)", "0", "", "", "z2dShape3D::setTimeScale() - Cannot set time-scale without valid shape!"},
       {"setTriggerActive(1)", "0", "", "",
        "z2dShape3D::setTriggerActive() - Cannot set trigger status without valid shape!"},
       {"setDetailLevel(0)", "0", "", "",
        "z2dShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!"},
       {"getDetailLevelCount()", "0", "", "",
        "z2dShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!"},
       {"getCurrentDetailLevel()", "0", "", "",
        "z2dShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!"},
       {"getCurrentIntraDetailLevel()", "0", "", "",
        "z2dShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!"},
       // Names no other test uses: the name table keeps the case it meets first.
       {"setSkin(shapelessSet, shapelessSkin)", "0", "", "",
        "z2dShape3D::setSkin() - Cannot set skin without a shape! SkinSet:shapelessSet/SkinName:shapelessSkin"},
       {"getTextureFileList()", "", "", "",
        "z2dShape3D::getTextureFileList() - Cannot get a texture list from an invalid shape"},
   };
   for (const ScriptCase& c : withoutShape)
      expectCase("Empty", c);

   // The cube has no sequences, so no thread.
   z2dShape3D* cube = make("Cube", "cube.dts");
   EXPECT_EQ(cube->getAnimationThread(), nullptr);
   // These calls get past the shape check and fail at the next one, so the message names the
   // missing animations and no longer the missing shape.
   const ScriptCase withoutSequences[] = {
       {"playAnimation(spin)", "0", "", "",
        "z2dShape3D::playAnimation() - Cannot play animation; shape has no animations!"},
       {"playAnimationSequence(0)", "0", "", "",
        "z2dShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!"},
       {"setTimeScale(2)", "0", "", "", "z2dShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!"},
   };
   for (const ScriptCase& c : withoutSequences)
      expectCase("Cube", c);
}

// The upper limit depends on the sequence: on the cyclic spin 1.5 becomes 0.9999, just short of
// the wrap, while the non-cyclic turn keeps 1.5. The lower limit holds for both, so -0.5 and -1
// become 0. A clamped call still plays and returns 1.
TEST_F(Z2DShape3DTest, StartTimesAreClampedOnCyclicSequencesOnly)
{
   z2dShape3D* spin = make("Spin", "animated.dts");
   z2dShape3D* turn = make("Turn", "keys.dts");
   // The thread exists as soon as a shape with sequences is loaded, before anything is played. The
   // loop below dereferences it, so a missing one ends the test here.
   ASSERT_NE(spin->getAnimationThread(), nullptr);
   ASSERT_NE(turn->getAnimationThread(), nullptr);
   const struct
   {
      const char* call;
      z2dShape3D* object;
      F32 position;
      const char* message;
   } cases[] = {
       {"Spin.playAnimation(spin, 1.5);", spin, 0.9999f,
        "z2dShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!"},
       {"Spin.playAnimation(spin, -0.5);", spin, 0.0f, "z2dShape3D::playAnimation() - Cannot set start-time to <0!"},
       {"Spin.playAnimationSequence(0, 0.25);", spin, 0.25f, ""},
       {"Turn.playAnimation(turn, 1.5);", turn, 1.5f, ""},
       {"Turn.playAnimationSequence(0, -1);", turn, 0.0f, "z2dShape3D::playAnimation() - Cannot set start-time to <0!"},
   };
   for (const auto& c : cases)
   {
      // The message for a start time below zero is expected by two rows, so each row counts from
      // an empty list.
      z2dtest::lines().clear();
      EXPECT_EQ(eval(std::string("return ") + c.call), "1") << c.call;
      // Read without a tick in between, so the position is still the start time after clamping.
      EXPECT_FLOAT_EQ(c.object->getAnimationThread()->getPosition(), c.position) << c.call;
      if (c.message[0])
         EXPECT_EQ(countLines(c.message), 1) << c.call;
      else
         EXPECT_TRUE(z2dtest::lines().empty()) << c.call;
   }
   // Only playing by name changes the name.
   EXPECT_EQ(eval("return Spin.animation $= \"spin\" && Turn.animation $= \"turn\";"), "1");

   EXPECT_EQ(eval("return Spin.playAnimation(nothing);"), "0");
   EXPECT_TRUE(sawLine("z2dShape3D::playAnimationName() - Attempt to play invalid sequence name 'nothing'."));
   // The shape has a single sequence, index 0, so these are the nearest invalid indices on either
   // side.
   for (const char* index : {"-1", "1"})
   {
      EXPECT_EQ(eval(std::string("return Spin.playAnimationSequence(") + index + ");"), "0");
      EXPECT_TRUE(sawLine(std::string("z2dShape3D::playAnimationSequence() - Attempt to play animation sequence ") +
                          index + "; object only has 1 animation sequences!"));
   }
   // Neither the unknown name nor the refused indices replaced the name of the last animation
   // played.
   EXPECT_EQ(eval("return Spin.animation $= \"spin\";"), "1");

   // A cross-fade starts when a transition time is given.
   EXPECT_EQ(eval("return Spin.playAnimation(spin, 0, 0.5);"), "1");
   // The third argument is the transition time, 0.5 here. No tick has run since the call, so the
   // fade cannot have finished yet.
   EXPECT_TRUE(spin->getAnimationThread()->isInTransition());
}

TEST_F(Z2DShape3DTest, DetailLevelsOutsideTheShapeAreRefused)
{
   make("Detail", "cube.dts");
   EXPECT_EQ(eval("return Detail.getDetailLevelCount();"), "2");
   // The rows share one object and the accepted call stands last on purpose: the refused rows
   // before it must still read the initial 0. The cube has two levels, so -1 and 2 are the nearest
   // values outside the range.
   const ScriptCase cases[] = {
       {"setDetailLevel(-1)", "0", "detailLevel", "0",
        "z2dShape3D::setDetailLevel() - Cannot set detail (-1); valid detail levels are 0 to 1!"},
       {"setDetailLevel(2)", "0", "detailLevel", "0",
        "z2dShape3D::setDetailLevel() - Cannot set detail (2); valid detail levels are 0 to 1!"},
       {"setDetailLevel(0, 1.5)", "0", "intraDetailLevel", "0",
        "z2dShape3D::setDetailLevel() - Cannot set intra-detail (1.500000); must be in the range 0.0 to 1.0!"},
       {"setDetailLevel(0, -0.1)", "0", "intraDetailLevel", "0",
        "z2dShape3D::setDetailLevel() - Cannot set intra-detail (-0.100000); must be in the range 0.0 to 1.0!"},
       {"setDetailLevel(1, 0.5)", "1", "detailLevel SPC Detail.intraDetailLevel", "1 0.5", ""},
   };
   for (const ScriptCase& c : cases)
      expectCase("Detail", c);
   // The fields go through the same checks.
   eval("Detail.detailLevel = 0; Detail.intraDetailLevel = 0.25;");
   // The object came out of the table at level 1 and 0.5, so reading 0 and 0.25 shows that both
   // field writes took effect.
   EXPECT_EQ(eval("return Detail.detailLevel SPC Detail.intraDetailLevel;"), "0 0.25");
}

TEST_F(Z2DShape3DTest, AFailedShapeLoadDropsTheInstanceButKeepsTheName)
{
   z2dShape3D* object = make("Loader", "animated.dts");
   // Copied before the failing loads, so the later comparisons are against the name as it was
   // after the good load.
   const std::string loaded = object->getShapeName();
   EXPECT_NE(loaded.find("animated.dts"), std::string::npos);
   eval("Loader.playAnimation(spin);");

   // A failed load is not a no-op: the old instance and its animation thread are gone afterwards,
   // while the name still gives the last shape that loaded. A name alone therefore does not prove
   // that there is a shape, and callers have to test getShapeInstance().
   EXPECT_EQ(eval("return Loader.setShape($shapes @ \"/missing.dts\");"), "0");
   EXPECT_TRUE(sawLine("z2dShape3D::setShape() - Could not load shape '" + shapes + "/missing.dts'."));
   EXPECT_EQ(object->getShapeInstance(), nullptr);
   EXPECT_EQ(object->getAnimationThread(), nullptr);
   EXPECT_EQ(object->getShapeName(), loaded);
   EXPECT_EQ(eval("return Loader.shape;"), loaded);

   // A file that is no shape at all is refused the same way.
   EXPECT_EQ(eval("return Loader.setShape($shapes @ \"/anim.ifl\");"), "0");
   // An empty name is refused with a message of its own, unlike a file that cannot be loaded.
   EXPECT_EQ(eval("return Loader.setShape(\"\");"), "0");
   EXPECT_TRUE(sawLine("z2dShape3D::setShape() - Invalid Shape filename specified!"));

   // The animation name survives and the next shape can play it again.
   // Names ignore case, and the table keeps the case it met first.
   EXPECT_STRCASEEQ(eval("return Loader.animation;").c_str(), "spin");
   // Writing the field loads the shape just as setShape() does, and the reloaded shape has an
   // animation thread again without a new playAnimation() call.
   eval("Loader.shape = $shapes @ \"/animated.dts\";");
   ASSERT_NE(object->getShapeInstance(), nullptr);
   EXPECT_NE(object->getAnimationThread(), nullptr);
}

TEST_F(Z2DShape3DTest, TheTwoDimensionalRotationIsZeroAfterEveryTick)
{
   z2dShape3D* object = make("Flat", "cube.dts");
   // Both a rotation already set and a 2D angular velocity that would build up a new one must be
   // gone after the tick.
   eval("Flat.setRotation(45); Flat.AngularVelocity = 90;");
   for (int tick = 0; tick < 3; tick++)
   {
      runTicks(1);
      EXPECT_EQ(object->getRotation(), 0.0f) << tick;
      // Sets a new angle after the check, so the next tick again has something to reset and the
      // rule is tested beyond the first tick.
      object->setRotation(30.0f);
   }
   // Without a shape the rule holds too.
   z2dShape3D* empty = make("FlatEmpty");
   empty->setRotation(10.0f);
   runTicks(1);
   EXPECT_EQ(empty->getRotation(), 0.0f);
}

TEST_F(Z2DShape3DTest, EachTriggerStateReachesScriptOnce)
{
   // triggers.dts: state 1 switches on at a quarter of its two seconds, state
   // 2 switches off at three quarters.
   eval("function Triggered::onAnimationTrigger(%this, %state) { $calls = $calls SPC %state; }"
        "$calls = \"\";");
   // The callback is found through the object's name, so the object has to be called Triggered.
   // Each call appends a space and the state, which is why the expected strings start with a
   // space: one call gives " 1", two give " 1 1".
   z2dShape3D* object = make("Triggered", "triggers.dts");
   eval("Triggered.playAnimation(spin); Triggered.setTriggerActive(true);");
   // The first trigger lies at a quarter of two seconds, 0.5 s. After 20 ticks the animation is at
   // 20 * 0.016 = 0.32 s, after 40 at 0.64 s.
   runTicks(20); // 0.32 s: not there yet
   EXPECT_EQ(eval("return $calls;"), "");
   runTicks(20); // 0.64 s: past the first trigger
   EXPECT_EQ(eval("return $calls;"), " 1");
   EXPECT_FALSE(object->getShapeInstance()->triggerState(1, false)) << "read and cleared";
   // 100 ticks in all make 1.6 s, beyond the switch-off at 1.5 s. Switching a state off gives no
   // callback.
   runTicks(60); // past 1.5 s: state 2 only switches off
   EXPECT_EQ(eval("return $calls;"), " 1");
   // 160 ticks in all make 2.56 s. The second round reaches its trigger at 2.5 s, so state 1 is
   // reported once more.
   runTicks(60); // 2.56 s: a quarter into the second round
   EXPECT_EQ(eval("return $calls;"), " 1 1");

   // Inactive, the states are left alone and no script runs.
   eval("$calls = \"\"; Triggered.setTriggerActive(false); Triggered.playAnimation(spin);");
   runTicks(40);
   EXPECT_EQ(eval("return $calls;"), "");
   // The animation passed the trigger again, but with reporting off the tick did not consume the
   // state, so it is still set. Compare the active case above, where it had already been cleared.
   EXPECT_TRUE(object->getShapeInstance()->triggerState(1, false));

   // A callback that deletes its object ends the tick safely.
   eval("function Doomed::onAnimationTrigger(%this, %state) { $calls = $calls SPC \"gone\"; %this.delete(); }");
   make("Doomed", "triggers.dts");
   eval("Doomed.playAnimation(spin); Doomed.setTriggerActive(true);");
   runTicks(40);
   // The object deletes itself inside its own callback, during the tick. A single "gone" shows
   // that the callback did not run again in the remaining ticks.
   EXPECT_EQ(eval("return $calls SPC isObject(Doomed);"), " gone 0");
}

TEST_F(Z2DShape3DTest, TheStreamBlockRestoresTheShapeAndItsPlacement)
{
   z2dShape3D* from = make("Saved", "cube.dts");
   eval("Saved.setTriggerActive(true); Saved.setDetailLevel(1, 0.5); Saved.setShapeRotation(30, 60, 90);"
        "Saved.setShapeAngularVelocity(10, 20, 30); Saved.setShapeOffset(1, 2, 3); Saved.setShapeScale(\"2 3 4\");");
   // Has to hold the whole block: 70 fixed bytes plus the full path of the shape, which leaves
   // room for a path of 442 characters.
   char buffer[512] = {};
   MemStream out(sizeof(buffer), buffer);
   ASSERT_TRUE(z2dShape3D::getStreamTable().saveBlock(from, out, Z2DStream::newWriteKey(), 1));
   EXPECT_EQ(std::string(buffer, 4), "2DS3");
   EXPECT_EQ(U8(buffer[4]), 1);
   const U32 nameLength = U32(std::string(from->getShapeName()).size());
   // The id and version take 8 bytes, then come a length byte and the name, a byte for the trigger
   // flag, 4 each for the detail level and intra-detail, 16 for the quaternion and 12 each for the
   // angular velocity, offset and scale. A name of 30 characters makes 100 bytes. Any change to
   // the block's layout has to be matched here.
   EXPECT_EQ(out.getPosition(), 8u + 1u + nameLength + 1u + 4u + 4u + 16u + 12u + 12u + 12u);

   z2dShape3D* to = make("Loaded");
   // Limited to the bytes written, so a load that wanted more than was saved would fail instead of
   // reading on into the zeroed rest of the buffer.
   MemStream in(out.getPosition(), buffer);
   ASSERT_TRUE(z2dShape3D::getStreamTable().loadBlock(to, in, scene, nullptr, false));
   EXPECT_EQ(to->getShapeName(), from->getShapeName());
   ASSERT_NE(to->getShapeInstance(), nullptr);
   EXPECT_TRUE(to->getTriggerActive());
   EXPECT_EQ(eval("return Loaded.detailLevel SPC Loaded.intraDetailLevel;"), "1 0.5");
   const QuatF& a = from->getRotationQuat();
   const QuatF& b = to->getRotationQuat();
   EXPECT_NEAR(a.x, b.x, 1e-6f);
   EXPECT_NEAR(a.y, b.y, 1e-6f);
   EXPECT_NEAR(a.z, b.z, 1e-6f);
   EXPECT_NEAR(a.w, b.w, 1e-6f);
   for (const char* getter : {"getShapeAngularVelocity", "getShapeOffset", "getShapeScale"})
      EXPECT_EQ(eval(std::string("return Loaded.") + getter + "();"),
                eval(std::string("return Saved.") + getter + "();"))
          << getter;
   // The block carries the quaternion but not the Euler angles. The loaded object is turned like
   // the saved one, yet its getShapeRotation() still gives zeros.
   EXPECT_EQ(eval("return Loaded.getShapeRotation();"), "0.000000 0.000000 0.000000");

   // A block cut short changes nothing.
   z2dShape3D* cut = make("Cut");
   // Two bytes short cuts into the last vector, so the shape name and nearly everything else can
   // still be read. That the object stays without a shape shows that nothing is applied until the
   // whole block has been read.
   MemStream shortIn(out.getPosition() - 2, buffer);
   EXPECT_FALSE(z2dShape3D::getStreamTable().loadBlock(cut, shortIn, scene, nullptr, false));
   EXPECT_EQ(cut->getShapeInstance(), nullptr);
   EXPECT_EQ(eval("return Cut.getShapeScale();"), "1.000000 1.000000 1.000000");

   // Another block's id is refused.
   buffer[3] = 'X';
   MemStream wrong(out.getPosition(), buffer);
   EXPECT_FALSE(z2dShape3D::getStreamTable().loadBlock(cut, wrong, scene, nullptr, false));
   EXPECT_TRUE(sawLine("z2dShape3D::loadStream() - Invalid Stream Header ID!"));
}

TEST_F(Z2DShape3DTest, ClonesAndCopiesCarryTheShapeState)
{
   z2dShape3D* from = make("Original", "animated.dts");
   eval("Original.setShapeRotation(0, 0, 45); Original.setShapeScale(2); Original.playAnimation(spin);");

   // A clone goes through the object stream: the Euler angles stay behind.
   z2dShape3D* clone = dynamic_cast<z2dShape3D*>(from->clone(false));
   ASSERT_NE(clone, nullptr);
   EXPECT_EQ(clone->getShapeName(), from->getShapeName());
   EXPECT_EQ(clone->getShapeScale().z, 2.0f);
   EXPECT_EQ(clone->getRotationQuat(), from->getRotationQuat());

   // copyStateTo replays the placement and the animation.
   z2dShape3D* copy = dynamic_cast<z2dShape3D*>(from->cloneWithBehaviors());
   // This path also carries the animation: the copy has the same animation name and a thread to
   // play it on.
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->getShapeName(), from->getShapeName());
   EXPECT_EQ(copy->getShapeRotation().z, from->getShapeRotation().z);
   EXPECT_EQ(copy->getAnimationName(), from->getAnimationName());
   ASSERT_NE(copy->getAnimationThread(), nullptr);
}

TEST_F(Z2DShape3DTest, SkinsAndTextureListsFollowTheShapeFolder)
{
   // A shape folder with a red skin for the cube's one material.
   const std::string folder = plxtest::makeScratchDir("shape3dSkins");
   std::filesystem::copy_file(shapes + "/animated.dts", folder + "/animated.dts");
   std::filesystem::copy_file(shapes + "/anim.ifl", folder + "/anim.ifl");
   std::filesystem::create_directories(folder + "/red");
   // The picture is made by ImageMagick's convert, found through env. Without it the skin has
   // nothing to use, so a non-zero exit code ends the test.
   ASSERT_EQ(
       plxtest::runProgram({"/usr/bin/env", "convert", "-size", "4x4", "xc:red", "PNG24:" + folder + "/red/red.png"})
           .exitCode,
       0);
   ResourceManager->addPath(folder.c_str());
   Con::setVariable("$skinFolder", folder.c_str());
   // Created without a shape because make() would load from the fixture folder, while this test
   // needs the copy in the scratch folder.
   make("Skinned");
   ASSERT_EQ(eval("return Skinned.setShape($skinFolder @ \"/animated.dts\");"), "1");

   // No texture for cubeTex: only the animated-texture list.
   EXPECT_EQ(eval("return Skinned.getTextureFileList();"), folder + "/anim.ifl");
   EXPECT_EQ(eval("return Skinned.setSkin(red, base);"), "1");
   // cubeTex and the three frames of anim.ifl have no extension: each takes
   // the skin set's own picture. anim.ifl's new name (red.base.ifl) names no
   // picture.
   const std::string red = folder + "/red/red.png\t";
   // Five entries: one picture for cubeTex, three for the frames, and last the anim.ifl list,
   // which keeps its own path because the skin has no replacement for it.
   EXPECT_EQ(eval("return Skinned.getTextureFileList();"), red + red + red + red + folder + "/anim.ifl");
}
} // namespace
