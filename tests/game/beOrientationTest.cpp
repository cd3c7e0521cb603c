// The orientation behaviours on a scene of an owner, a pivot and a target,
// with the camera's rotation fields set as a world rotation would set them.
#include "gameTestEnvironment.h"

#include "game/behaviors/beOrientation.h"
#include "game/behaviors/beRotate.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "core/iTickable.h"
#include "game/gameMath.h"

using namespace gametest;

namespace
{
class OrientationTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      ITickable::setScriptTickDuration(1.0f / 66.0f);
      eval("new BeRotateTemplate(BeRotate); new BeCounterRotateTemplate(BeCounterRotate);"
           "new BeKeepOrientationTemplate(BeKeepOrientation); new BeLookAtRotateTemplate(BeLookAtRotate);"
           "new ScriptGlobals(Globals); new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; }; Globals.setCamera(Cam);"
           "new z2dSceneObject(Box) { scenegraph = World; Size = \"2 2\"; };"
           "new z2dSceneObject(Pivot) { scenegraph = World; Size = \"2 2\"; };"
           "function playDistanceEventSound(%o, %s, %p) { $sounds = $sounds @ %s @ \" \" @ %p @ \";\"; }"
           "$sounds = \"\";");
      box = object("Box");
      pivot = object("Pivot");
   }
   static z2dSceneObject* object(const char* name) { return dynamic_cast<z2dSceneObject*>(Sim::lookupObject(name)); }
   /// Gives Box a BeRotate turning Pivot.
   void addRotator() { eval("$r = BeRotate.createInstance(); $r.pivot = Pivot; Box.addBehavior($r);"); }
   std::string add(const char* templateName)
   {
      return eval(std::string("$b = ") + templateName + ".createInstance(); Box.addBehavior($b); return $b;");
   }
   static BeLookAtRotateInstance* lookBehavior()
   {
      return dynamic_cast<BeLookAtRotateInstance*>(Sim::lookupObject(Con::getVariable("$l")));
   }
   z2dSceneObject* box = nullptr;
   z2dSceneObject* pivot = nullptr;
};

TEST_F(OrientationTest, CounterRotationWithAndWithoutARotator)
{
   // Without a rotator the owner turns about its foot point by each step.
   const std::string counter = add("BeCounterRotate");
   eval(counter + ".rotationFactor = -1; " + counter + ".footPoint = \"1 0\";");
   const z2dVector foot = box->getWorldPoint(z2dVector(1, 0));
   eval(counter + ".onRotationStart(); Cam.lastDeltaRotation = 5;" + counter + ".onRotationUpdate(1);" + counter +
        ".onRotationUpdate();");
   EXPECT_NEAR(GameMath::normaliseAngle(box->getRotation()), 350.0f, 1e-4f);
   const z2dVector footAfter = box->getWorldPoint(z2dVector(1, 0));
   EXPECT_NEAR(footAfter.x, foot.x, 1e-4f);
   EXPECT_NEAR(footAfter.y, foot.y, 1e-4f);
   eval("Cam.totalRotation = 90;" + counter + ".onRotationFinish();");
   EXPECT_NEAR(GameMath::normaliseAngle(box->getRotation()), 350.0f, 1e-4f);
   // No profile, no sound.
   EXPECT_EQ(eval("return $sounds;"), "");

   // With a rotator the finish snaps the pivot to the exact end angle.
   eval("Box.removeBehavior(" + counter + ");");
   addRotator();
   const std::string withRotator = add("BeCounterRotate");
   eval("Pivot.setRotation(30); Box.counterRotateProfile = creak;" + withRotator + ".onRotationStart();");
   EXPECT_EQ(eval("return $sounds;"), "creak 0.2;");
   eval("Cam.lastDeltaRotation = 7;" + withRotator + ".onRotationUpdate();");
   EXPECT_NEAR(GameMath::normaliseAngle(pivot->getRotation()), 37.0f, 1e-4f);
   eval("Cam.totalRotation = 90;" + withRotator + ".onRotationFinish();");
   EXPECT_NEAR(GameMath::normaliseAngle(pivot->getRotation()), 120.0f, 1e-4f);
}

TEST_F(OrientationTest, KeptOrientationStepsAndFinishes)
{
   const std::string keep = add("BeKeepOrientation");
   eval("Cam.currentRotation = 90; subscribeToEvent(" + keep + ", onUpdateTick10);");
   // Target -90: the owner's own velocity, about its foot point, or the rotator's.
   eval("triggerEvent(onUpdateTick10);");
   EXPECT_NEAR(box->getPhysics().getAngularVelocity(), -90 * 66.0f, 0.05f);
   eval("Box.setAngularVelocity(0); Box.localFootPoint = \"0 1\"; triggerEvent(onUpdateTick10);");
   EXPECT_NEAR(box->getPhysics().getAngularVelocity(), -90 * 66.0f, 0.05f);
   EXPECT_NE(box->getPhysics().getLinearVelocity().x, 0.0f);

   eval("Box.localFootPoint = \"\";" + keep + ".onRotationFinish();");
   EXPECT_NEAR(GameMath::normaliseAngle(box->getRotation()), 270.0f, 1e-4f);
   EXPECT_EQ(box->getPhysics().getAngularVelocity(), 0.0f);
   EXPECT_TRUE(box->getPhysics().getLinearVelocity().isZero());
   EXPECT_EQ(eval("return onUpdateTick10.isMember(" + keep + ");"), "0");

   // With a rotator the pivot is turned and stopped; with frame updates the
   // finish only sets the angle.
   addRotator();
   eval(keep + ".origRotation = 10; subscribeToEvent(" + keep + ", onUpdateTick10); triggerEvent(onUpdateTick10);");
   EXPECT_NEAR(pivot->getPhysics().getAngularVelocity(), -80 * 66.0f, 0.05f);
   eval(keep + ".useFrameUpdate = true;" + keep + ".onRotationFinish();");
   EXPECT_NEAR(GameMath::normaliseAngle(pivot->getRotation()), 280.0f, 1e-4f);
   EXPECT_EQ(eval("return onUpdateTick10.isMember(" + keep + ");"), "1");
   eval(keep + ".finishRotation();");
   EXPECT_EQ(pivot->getPhysics().getAngularVelocity(), 0.0f);

   // No camera: nothing to keep the angle against.
   eval("Cam.delete(); Pivot.setAngularVelocity(3); triggerEvent(onUpdateTick10);");
   EXPECT_EQ(pivot->getPhysics().getAngularVelocity(), 3.0f);
}

TEST_F(OrientationTest, LookingAtAnObject)
{
   addRotator();
   const std::string look = add("BeLookAtRotate");
   eval("$l = " + look +
        "; $l.rotateBehavior = $r; $l.baseVector = \"1 0\";"
        "new z2dSceneObject(Target) { scenegraph = World; }; $l.lookAtObject = Target;");
   const struct
   {
      const char* target;
      const char* limit;
      F32 angle;
   } cases[] = {
       {"-3 0", "0", 0},    // straight to the pivot's left: v = (1, 0)
       {"0 -3", "0", 90},   // v = (0, 1): a = 270, angle -270
       {"0 -3", "45", 45},  // the turn of 90 clamped to +45
       {"0 3", "45", 315},  // v = (0, -1): a = 90, the turn of -90 clamped to -45
       {"0 3", "100", 270}, // within the limit: -90
   };
   for (const auto& c : cases)
   {
      eval(std::string("Target.setPosition(\"") + c.target + "\"); $l.rotationLimit = " + c.limit +
           "; $l.onUpdateFrame();");
      EXPECT_NEAR(GameMath::normaliseAngle(pivot->getRotation()), c.angle, 1e-3f) << c.target << " limit " << c.limit;
   }
   // By velocity on the 30 ms tick.
   eval("Pivot.setRotation(0); Target.setPosition(\"-3 0\"); $l.originalRotation = 10; $l.rotationLimit = 0;"
        "$l.onUpdateTick30();");
   EXPECT_NEAR(pivot->getPhysics().getAngularVelocity(), 10 * 66.0f, 0.05f);

   // An immovable target keeps the stored point; a link point is aimed at.
   eval("Target.setImmovable(true); Target.setPosition(\"9 9\"); $l.onUpdateFrame();");
   EXPECT_TRUE(lookBehavior()->getTargetPoint() == z2dVector(-3, 0));
   eval("Target.setImmovable(false); Target.setPosition(\"5 0\"); Target.setSize(\"2 2\");"
        "Target.addLinkPoint(\"0 1\"); $l.objectLinkpoint = 1; $l.onUpdateFrame();");
   EXPECT_TRUE(lookBehavior()->getTargetPoint() == object("Target")->getLinkPoint(1));
   EXPECT_FALSE(lookBehavior()->getTargetPoint() == object("Target")->getPosition());

   // Stretching the rotator's owner to the distance, at this owner's height.
   eval("$l.objectLinkpoint = 0; Target.setPosition(\"0 -4\"); $l.scaleToDistance = true; $l.onUpdateFrame();");
   EXPECT_NEAR(box->getSize().x, 4.0f, 1e-4f);
   EXPECT_NEAR(box->getSize().y, 2.0f, 1e-4f);

   // Without a rotator nothing happens.
   eval("$l.rotateBehavior = \"\"; Pivot.setRotation(5); $l.onUpdateFrame();");
   EXPECT_NEAR(GameMath::normaliseAngle(pivot->getRotation()), 5.0f, 1e-4f);

   // A name set before the level made the object is found again later.
   eval("$l.lookAtObject = Later;");
   EXPECT_EQ(eval("return $l.lookAtObject;"), "");
   eval("new z2dSceneObject(Later) { scenegraph = World; }; $l.collectObjectsInBehavior();");
   EXPECT_EQ(eval("return $l.lookAtObject;"), "Later");
}
} // namespace
