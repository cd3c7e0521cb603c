// The scene object: persistent fields and their setters, configuration
// datablocks, spatial state, motion queries, the timer and the view-safe
// operations.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/base/z2dBaseDatablock.h"
#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/objects/z2dSceneObjectDatablock.h"
#include "core/iTickable.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::lines;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
// Exercises scene objects from two sides: script text run through eval, and direct C++ calls on
// the same object. Several tests leave their object in the script variable $o, which field() reads
// back as text and Sim::lookupObject turns into a pointer for checks that text cannot make. Work
// that depends on time, such as timers and delayed deletion, is moved on by Sim::advanceTimeBy, so
// the counts expected do not depend on how fast the machine runs.
class Z2DSceneObjectTest : public Z2DFixture
{
 protected:
   // The name is pasted into "return $o.<name>;", so a call such as getIsTimerRunning() works as
   // well as a plain field. $o must be set first, and the result is script text, hence comparisons
   // with strings like "3.000 4.000".
   std::string field(const char* name) { return eval(std::string("return $o.") + name + ";"); }
};

TEST_F(Z2DSceneObjectTest, FieldsRunTheirSettersAndReadBackTheStoredValues)
{
   // Most values here are out of range on purpose. Rotation 725 loses two full turns (725 - 720 =
   // 5), MountRotation -390 loses one and keeps its sign (-390 + 360 = -30), the speed of 20000
   // comes back as 10000, and the negative lifetime as 0.
   eval("$o = new z2dSceneObject() { Position = \"3 4\"; Size = \"0 -3\"; Rotation = 725; Layer = 5; "
        "GraphGroup = 3; LinearVelocity = \"20000 0\"; Lifetime = -2; MountRotation = -390; };");
   EXPECT_EQ(field("Position"), "3.000 4.000");
   EXPECT_EQ(field("Size"), "0.000 0.000"); // 0.0002 each
   EXPECT_EQ(field("Rotation"), "5");
   EXPECT_EQ(field("Layer"), "5");
   EXPECT_EQ(field("GraphGroup"), "3");
   EXPECT_EQ(field("LinearVelocity"), "10000.000 0.000");
   EXPECT_EQ(field("Lifetime"), "0");
   EXPECT_EQ(field("MountRotation"), "-30");
   z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(Con::getVariable("$o")));
   ASSERT_NE(object, nullptr);
   // The masks have to follow the numbers that script assigned, since they are stored or derived
   // apart from the text read above.
   EXPECT_EQ(object->getLayerMask(), Z2D::maskBit(5));
   EXPECT_EQ(object->getGroupMask(), Z2D::maskBit(3));
   // Script text has three decimals and shows the smallest size as 0.000, so only the C++ value
   // proves that 0 was raised to 0.0002.
   EXPECT_FLOAT_EQ(object->getSize().x, 0.0002f);
}

// One row of the refusal table: the assignment run on $o, the field read afterwards, the text it
// must still return and the message expected. All rows act on one object, so a bad value that got
// through would also carry over into later rows for the same field.
struct RefusedField
{
   const char* assignment;
   const char* field;
   const char* kept;
   const char* message;
};

TEST_F(Z2DSceneObjectTest, RefusedValuesPrintTheirMessageAndKeepTheOldValue)
{
   // Created without any fields, so the kept column holds the values an object is born with, such
   // as 0.3 for Friction and CLAMP for the response mode.
   eval("$o = new z2dSceneObject();");
   // Layer is tried on both sides of 0-31, and the polygon scale at both ends because each end has
   // its own message: "0 0" is too small, while "1.5 1" fails on its first number alone.
   const RefusedField cases[] = {
       {"Layer = 32", "Layer", "0", "z2dSceneObject::setLayer() - Invalid Layer '32' (0-31)."},
       {"Layer = -1", "Layer", "0", "z2dSceneObject::setLayer() - Invalid Layer '-1' (0-31)."},
       {"GraphGroup = 40", "GraphGroup", "0", "z2dSceneObject::setGroup() - Invalid Group '40' (0-31)."},
       {"CollisionPolyScale = \"0 0\"", "CollisionPolyScale", "1.000 1.000",
        "z2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '0.000000,0.000000'."},
       {"CollisionPolyScale = \"1.5 1\"", "CollisionPolyScale", "1.000 1.000",
        "z2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '1.500000,1.000000'."},
       {"CollisionCircleScale = 0", "CollisionCircleScale", "1",
        "z2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '0.000000'."},
       {"Friction = -1", "Friction", "0.3", "z2dSceneObject::setDynamicFriction() - Cannot have negative friction!"},
       {"Restitution = 2", "Restitution", "1", "z2dSceneObject::setRestitution() - Restitution must be in the range"},
       {"Density = -1", "Density", "0.01", "z2dSceneObject::setDensity() - Cannot have negative density!"},
       {"Damping = -1", "Damping", "0", "z2dSceneObject::setDamping - Invalid Damping! (-1.000000)"},
       {"CollisionDetectionMode = WRONG", "CollisionDetectionMode", "POLYGON",
        "z2dPhysics::setCollisionDetection() - Invalid collision-detection mode!"},
       {"CollisionResponseMode = WRONG", "CollisionResponseMode", "CLAMP",
        "z2dPhysics::setCollisionResponse() - Invalid collision-response mode!"},
       {"WorldLimitMode = WRONG", "WorldLimitMode", "OFF", "z2dSceneObject::setWorldLimit - Invalid World Limit!"},
   };
   for (const RefusedField& c : cases)
   {
      // Emptied for each row so that a message printed by an earlier row cannot satisfy this one.
      lines().clear();
      eval(std::string("$o.") + c.assignment + ";");
      EXPECT_EQ(field(c.field), c.kept) << c.assignment;
      EXPECT_TRUE(sawLine(c.message)) << c.assignment;
   }
}

TEST_F(Z2DSceneObjectTest, ListFieldsReadAndWritePointPairs)
{
   // Both lists are flat runs of numbers taken two at a time: four numbers give two link points,
   // six give a triangle.
   eval("$o = new z2dSceneObject() { LinkPoints = \"0 0 1 1\"; CollisionPolyList = \"-1 -1 1 -1 0 1\"; };");
   EXPECT_EQ(field("LinkPoints"), "0.000 0.000 1.000 1.000");
   EXPECT_EQ(field("CollisionPolyList"), "-1.000 -1.000 1.000 -1.000 0.000 1.000");
   z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(Con::getVariable("$o")));
   ASSERT_EQ(object->getLinkPoints().size(), 2u);
   // Link point ids start at 1 while the list index starts at 0, so the two must not be mixed up.
   EXPECT_EQ(object->getLinkPoints()[0].id, 1u);
   EXPECT_EQ(object->getLinkPoints()[1].id, 2u);
}

TEST_F(Z2DSceneObjectTest, ANewDatablockConfiguresTheDefaultsOfTheFieldTable)
{
   // PlainConfig sets neither Size nor CollisionResponseMode, yet the object loses its own values
   // for both: 3 3 becomes 10 10 and RIGID becomes CLAMP. With no default datablock to compare
   // against, the config applies its defaults too.
   eval("datablock z2dSceneObjectDatablock(PlainConfig) { canSaveDynamicFields = 1; };"
        "$o = new z2dSceneObject() { Size = \"3 3\"; CollisionResponseMode = RIGID; config = PlainConfig; };");
   EXPECT_EQ(field("Size"), "10.000 10.000");
   EXPECT_EQ(field("CollisionDetectionMode"), "POLYGON");
   EXPECT_EQ(field("CollisionResponseMode"), "CLAMP");
   EXPECT_EQ(field("CollisionPolyList"), "-1.000 -1.000 1.000 -1.000 1.000 1.000 -1.000 1.000");
   EXPECT_EQ(field("CollisionPhysicsSend"), "1");
   EXPECT_EQ(field("CollisionActiveSend"), "0");
   EXPECT_EQ(field("config"), "PlainConfig");
   // The object stays where it was in the hierarchy.
   EXPECT_EQ(eval("return $o.getGroup();"), eval("return RootGroup.getId();"));
   z2dSceneObjectDatablock* block = dynamic_cast<z2dSceneObjectDatablock*>(Sim::lookupObject("PlainConfig"));
   // The link runs both ways: the object names its config, and the datablock lists the object
   // among its users.
   EXPECT_TRUE(block->getUsers().isMember(Sim::lookupObject(Con::getVariable("$o"))));
}

TEST_F(Z2DSceneObjectTest, TheDefaultDatablockIsTheBaselineOfEveryConfig)
{
   // SameLayer equals the baseline and OtherLayer differs from it, which separates the two cases
   // below. GraphConfig belongs to another datablock class and must not be accepted as the
   // default.
   eval("datablock z2dSceneObjectDatablock(Baseline) { Layer = 5; };"
        "datablock z2dSceneObjectDatablock(SameLayer) { Layer = 5; };"
        "datablock z2dSceneObjectDatablock(OtherLayer) { Layer = 6; };"
        "datablock z2dSceneGraphDatablock(GraphConfig) { canSaveDynamicFields = 1; };"
        "setDefaultSceneObjectDatablock(GraphConfig);");
   EXPECT_EQ(z2dSceneObjectDatablock::getDefault(), nullptr);
   // SameLayer's 5 matches the baseline's 5, so it counts as not configured and the object keeps
   // its own 2.
   eval("setDefaultSceneObjectDatablock(Baseline);"
        "$o = new z2dSceneObject() { class = Keeper; Layer = 2; };"
        "$o.config = SameLayer;");
   EXPECT_EQ(field("Layer"), "2");
   // The datablock's empty class text is not applied.
   EXPECT_EQ(field("class"), "Keeper");
   // Here 6 differs from the baseline's 5, so the datablock's value replaces the object's 2.
   eval("$o.config = OtherLayer;");
   EXPECT_EQ(field("Layer"), "6");

   // A name that is no scene-object datablock leaves its old set.
   z2dSceneObjectDatablock* other = dynamic_cast<z2dSceneObjectDatablock*>(Sim::lookupObject("OtherLayer"));
   eval("$o.config = GraphConfig;");
   EXPECT_FALSE(other->getUsers().isMember(Sim::lookupObject(Con::getVariable("$o"))));
}

TEST_F(Z2DSceneObjectTest, TheWriteFilterLeavesOutWhatAReaderWouldNotNeed)
{
   z2dSceneObject* object = makeObject();
   const StringTableEntry mass = StringTable_insert("Mass");
   EXPECT_FALSE(object->shouldWriteField(StringTable_insert("scenegraph"), "1234"));
   EXPECT_FALSE(object->shouldWriteField(StringTable_insert("MountOffset"), "1 1"));
   // Mass is left out while mass and inertia are worked out automatically; the same value is
   // written once that is switched off.
   EXPECT_FALSE(object->shouldWriteField(mass, "5"));
   object->getPhysics().setAutoMassInertia(false);
   EXPECT_TRUE(object->shouldWriteField(mass, "5"));
   // Heavy already supplies a mass of 5, so writing 5 again would add nothing, while 7 differs and
   // has to be written. The datablock also keeps AutoMassInertia false, or the automatic rule
   // could hide the difference.
   eval("datablock z2dSceneObjectDatablock(Heavy) { Mass = 5; AutoMassInertia = false; };");
   object->setConfigDatablock("Heavy");
   EXPECT_FALSE(object->shouldWriteField(mass, "5"));
   EXPECT_TRUE(object->shouldWriteField(mass, "7"));
   object->setConfigDatablock(nullptr);
   EXPECT_EQ(object->getConfigDatablock(), nullptr);
}

TEST_F(Z2DSceneObjectTest, CornersClipRectanglesAndTheContainerRectangle)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* object = makeObject(z2dVector(100, 50), z2dVector(10, 4));
   object->getPhysics().setCollisionDetection(Z2DNames::DetectionFull);
   // A circle of radius 6 (half the larger side, not the diagonal).
   object->getPhysics().setCollisionCircleSuperscribed(false);
   object->getPhysics().setCollisionCircleScale(1.2f);
   scene->addToScene(object, false);
   const RectF& clip = object->getWorldClipRect();
   // The clip box is the position less half the size: 100 - 10 / 2 = 95 and 50 - 4 / 2 = 48.
   EXPECT_FLOAT_EQ(clip.point.x, 95.0f);
   EXPECT_FLOAT_EQ(clip.point.y, 48.0f);
   EXPECT_FLOAT_EQ(clip.extent.x, 10.0f);
   EXPECT_FLOAT_EQ(clip.extent.y, 4.0f);
   // The container rectangle has to hold the collision circle as well as the clip box. The radius
   // is 10 / 2 * 1.2 = 6, so the box is 12 on each side and starts at 100 - 6 = 94 and 50 - 6 =
   // 44.
   const RectF& box = object->getContainerRect();
   EXPECT_FLOAT_EQ(box.extent.x, 12.0f);
   EXPECT_FLOAT_EQ(box.extent.y, 12.0f);
   EXPECT_FLOAT_EQ(box.point.x, 94.0f);
   EXPECT_FLOAT_EQ(box.point.y, 44.0f);

   // A flip mirrors the corners; the local rectangle's extent turns negative.
   const z2dVector before = object->getWorldClipCorner(0);
   object->setFlipX(true);
   object->updateSpatialConfig(true);
   EXPECT_FLOAT_EQ(object->getLocalClipRect().extent.x, -10.0f);
   EXPECT_FLOAT_EQ(object->getWorldClipCorner(1).x, before.x);
   EXPECT_FLOAT_EQ(object->getWorldClipCorner(0).x, before.x + 10.0f);

   // Rotated a quarter turn the clip box is 4 wide and 10 high.
   object->setRotation(90.0f);
   object->updateSpatialConfig(true);
   EXPECT_NEAR(object->getWorldClipRect().extent.x, 4.0f, 1e-4f);
   EXPECT_NEAR(object->getWorldClipRect().extent.y, 10.0f, 1e-4f);
}

TEST_F(Z2DSceneObjectTest, OutsideASceneOrDisabledTheCornersWaitForTheNextUpdate)
{
   z2dSceneObject* object = makeObject(z2dVector(0, 0), z2dVector(10, 10));
   object->setPosition(z2dVector(500, 500));
   object->updateSpatialConfig(true);
   // The update above had no effect without a scene, so the rectangle still has no extent. Joining
   // the scene computes it with no further update call: 500 - 10 / 2 = 495.
   EXPECT_EQ(object->getWorldClipRect().extent.x, 0.0f);
   z2dSceneGraph* scene = makeScene();
   scene->addToScene(object, false);
   EXPECT_FLOAT_EQ(object->getWorldClipRect().point.x, 495.0f);
}

TEST_F(Z2DSceneObjectTest, LocalAndWorldPointsAreInverse)
{
   // The sides are unequal so that scaling and turning cannot be swapped unnoticed: an inverse
   // that undid them in the wrong order would miss at 37 degrees.
   z2dSceneObject* object = makeObject(z2dVector(30, -20), z2dVector(8, 2));
   for (F32 rotation : {0.0f, 37.0f, 90.0f, 200.0f, -45.0f})
   {
      object->setRotation(rotation);
      // The last point lies well outside the object, so the conversion must not clamp to its
      // edges.
      for (const z2dVector& p : {z2dVector(1, 1), z2dVector(-0.5f, 0.25f), z2dVector(3, -7)})
      {
         const z2dVector back = object->getLocalPoint(object->getWorldPoint(p));
         EXPECT_NEAR(back.x, p.x, 1e-4f) << rotation;
         EXPECT_NEAR(back.y, p.y, 1e-4f) << rotation;
      }
   }
   object->setRotation(0.0f);
   // Local coordinates count in half sizes, so (1, -1) on an 8 x 2 object is 4 right and 1 up in y
   // terms: 30 + 4 = 34 and -20 - 1 = -21.
   const z2dVector corner = object->getWorldPoint(z2dVector(1, -1));
   EXPECT_FLOAT_EQ(corner.x, 34.0f);
   EXPECT_FLOAT_EQ(corner.y, -21.0f);
}

TEST_F(Z2DSceneObjectTest, PivotsAndContactPointVelocities)
{
   z2dSceneObject* object = makeObject(z2dVector(0, 0), z2dVector(2, 2));
   const z2dVector rightEdge = object->getWorldPoint(z2dVector(1, 0));
   // Turning about a local point must leave that point where it was in the world, so the object's
   // position has to shift along with its rotation.
   object->setPivotRotation(90.0f, z2dVector(1, 0));
   const z2dVector after = object->getWorldPoint(z2dVector(1, 0));
   EXPECT_NEAR(after.x, rightEdge.x, 1e-5f);
   EXPECT_NEAR(after.y, rightEdge.y, 1e-5f);
   EXPECT_FLOAT_EQ(object->getRotation(), 90.0f);

   z2dSceneObject* spinner = makeObject(z2dVector(0, 0), z2dVector(2, 2));
   spinner->getPhysics().setAngularVelocity(500.0f);
   // A point 10 units from the centre moves at 10 times the angular velocity in radians. With the
   // flag true the result is about 0.17, as for 1 degree per second; with false the full 500
   // degrees give about 87.3.
   const z2dVector limited = spinner->getContactPointVelocity(z2dVector(10, 0), true);
   EXPECT_NEAR(limited.y, 10.0f * M_PI_F / 180.0f, 1e-5f);
   const z2dVector full = spinner->getContactPointVelocity(z2dVector(10, 0), false);
   EXPECT_NEAR(full.y, 10.0f * 500.0f * M_PI_F / 180.0f, 1e-3f);

   // Without a script tick duration the pivot velocity is zero; the pivot (0, 0) is refused.
   spinner->setPivotVelocityToAngle(90.0f, z2dVector(0, 0));
   EXPECT_TRUE(sawLine("z2dSceneObject::setPivotVelocityToAngle is called with localPIvot 0 0!"));
   ITickable::setScriptTickDuration(0.5f);
   // Cleared so that the 180 below cannot come from the earlier spin. A quarter turn in a tick of
   // 0.5 seconds needs 90 / 0.5 = 180 degrees per second, and the rotation itself stays 0 because
   // only velocity is set.
   spinner->getPhysics().setAngularVelocity(0.0f);
   spinner->setPivotVelocityToAngle(90.0f, z2dVector(1, 0));
   EXPECT_NEAR(spinner->getPhysics().getAngularVelocity(), 180.0f, 1e-3f);
   EXPECT_FLOAT_EQ(spinner->getRotation(), 0.0f);
}

TEST_F(Z2DSceneObjectTest, TheTimerRepeatsAndCancellingFromInsideStopsTheNextOne)
{
   // The callback switches the timer off during its third call, which tests cancelling while the
   // timer is itself firing.
   eval("function Ticker::onTimer(%this) { $timer++; if ($timer == 3) %this.setTimerOff(); }"
        "$timer = 0; $o = new z2dSceneObject() { class = Ticker; }; $o.setTimerOn(100.9);");
   EXPECT_EQ(field("getIsTimerRunning()"), "1");
   Sim::advanceTimeBy(250);
   EXPECT_EQ(Con::getIntVariable("$timer"), 2);
   // With a period of about 100 ms, 1250 ms would allow some 12 calls; stopping at 3 shows that
   // the cancel was not undone by the next scheduling.
   Sim::advanceTimeBy(1000);
   EXPECT_EQ(Con::getIntVariable("$timer"), 3);
   EXPECT_EQ(field("getIsTimerRunning()"), "0");
   // A zero period fires at once, then once per millisecond instead of
   // without end at the same moment.
   eval("$timer = 100; $o.setTimerOn(0);");
   // One call at the current moment and one for each of the 5 milliseconds make 106. Starting from
   // 100 keeps the callback's test for 3 from ending the timer.
   Sim::advanceTimeBy(5);
   EXPECT_EQ(Con::getIntVariable("$timer"), 106);
}

// Stands in for the game camera and reports the object as visible for a set number of questions,
// so a test decides how many attempts must wait.
class ViewProbe : public z2dCameraHooks
{
 public:
   int viewsLeft = 0;
   // The count is tested before it drops: with 2 the answers are true, true, then false, and it
   // stays false as the count goes below zero.
   bool isInsideView(z2dSceneObject*, S32, S32, F32) override { return viewsLeft-- > 0; }
   z2dSceneObject* getGlobalsCamera() override { return nullptr; }
};

TEST_F(Z2DSceneObjectTest, ViewSafeOperationsWaitWhileTheCameraSeesTheObject)
{
   ViewProbe camera;
   Z2DGameHooks::setCameraHooks(&camera);
   eval("function Resettable::onSafeReset(%this) { $reset++; } $reset = 0;"
        "$o = new z2dSceneObject() { class = Resettable; };");
   // The call itself uses up the first view and the retry within the first 300 ms the second. The
   // retry in the next 300 ms finds the object out of view and runs the reset.
   camera.viewsLeft = 2;
   eval("$o.viewSafeReset();");
   EXPECT_EQ(Con::getIntVariable("$reset"), 0);
   EXPECT_NE(field("viewSafeResetSchedule"), "");
   Sim::advanceTimeBy(300);
   EXPECT_EQ(Con::getIntVariable("$reset"), 0);
   Sim::advanceTimeBy(300);
   EXPECT_EQ(Con::getIntVariable("$reset"), 1);

   // One view is enough to hold back the immediate delete, so the object outlives the call and
   // goes at the first retry.
   camera.viewsLeft = 1;
   const std::string id = Con::getVariable("$o");
   eval("$o.viewSafeDelete();");
   EXPECT_EQ(eval("return isObject($o);"), "1");
   Sim::advanceTimeBy(300);
   EXPECT_EQ(eval("return isObject(" + id + ");"), "0");
}
} // namespace
