// Physics in a ticking scene: the collision pipeline with its callbacks,
// world limits, mounting and link points, collision materials and the
// determinism of a whole scene.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/physics/z2dCollisionMaterialDatablock.h"
#include "z2dFallingBoxes.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::countLines;
using z2dtest::eval;
using z2dtest::lines;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
/// A trigger: it senses collisions and takes no physical response.
class TriggerProbe : public z2dSceneObject
{
 public:
   int collisions = 0;
   TriggerProbe() { setTrigger(true); }
   void onCollision(z2dCollisionStatus*) override { collisions++; }
};

class Z2DScenePhysicsTest : public Z2DFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;

   void SetUp() override
   {
      Z2DFixture::SetUp();
      scene = makeScene("World");
   }
   void TearDown() override
   {
      Con::setVariable("$pref::Z2D::dualCollisionCallbacks", "");
      Z2DFixture::TearDown();
   }

   /// An object in the scene taking part in collisions both ways.
   z2dSceneObject* body(const z2dVector& position, const z2dVector& size, const char* scriptClass = nullptr)
   {
      z2dSceneObject* object = makeObject(position, size, scriptClass);
      object->setCollisionActive(true, true);
      scene->addToScene(object, true);
      return object;
   }
   z2dSceneObject* wall(const z2dVector& position, const z2dVector& size)
   {
      z2dSceneObject* object = body(position, size);
      object->getPhysics().setImmovable(true);
      object->setCollisionActive(false, true);
      return object;
   }
   static std::string id(const SimObject* object) { return std::to_string(object->getId()); }
};

TEST_F(Z2DScenePhysicsTest, AMovingBoxStopsAtAWallAndBothHearOfIt)
{
   eval("function Mover::onCollision(%this, %other, %a, %b, %t, %n, %c, %p) { $sent = %other SPC %n SPC %c; }"
        "function Wall::onCollisionReceive(%this, %other) { $received = %other; }");
   z2dSceneObject* mover = body(z2dVector(0, 0), z2dVector(10, 10), "Mover");
   z2dSceneObject* block = body(z2dVector(20, 0), z2dVector(10, 10), "Wall");
   block->getPhysics().setImmovable(true);
   mover->setCollisionCallback(true);
   mover->setFieldText(StringTable_insert("wantsCollisionCallback"), nullptr, "1");
   block->setCollisionCallback(true);
   block->setFieldText(StringTable_insert("wantsCollisionReceiveCallback"), nullptr, "1");
   mover->getPhysics().setLinearVelocity(z2dVector(500, 0));

   runTicks(2);
   // Clamped against the wall's face, 0.001 short of it.
   EXPECT_NEAR(mover->getPosition().x, 9.999f, 1e-3f);
   EXPECT_EQ(mover->getPhysics().getLinearVelocity().x, 0.0f);
   EXPECT_EQ(block->getPosition().x, 20.0f);
   EXPECT_EQ(std::string(Con::getVariable("$sent")), id(block) + " -1.000000 0.000000 2");
   EXPECT_EQ(std::string(Con::getVariable("$received")), id(mover));

   // Without the dual-callback preference the receiver needs its own switch.
   eval("$received = \"\";");
   Con::setVariable("$pref::Z2D::dualCollisionCallbacks", "0");
   mover->setPosition(z2dVector(0, 0));
   mover->getPhysics().setLinearVelocity(z2dVector(500, 0));
   runTicks(2);
   EXPECT_EQ(std::string(Con::getVariable("$received")), "");
   block->setCollisionReceiveCallback(true);
   mover->setPosition(z2dVector(0, 0));
   mover->getPhysics().setLinearVelocity(z2dVector(500, 0));
   runTicks(2);
   EXPECT_EQ(std::string(Con::getVariable("$received")), id(mover));
}

TEST_F(Z2DScenePhysicsTest, WithoutPhysicsSendOnlyTheReceiverResponds)
{
   z2dSceneObject* mover = body(z2dVector(0, 0), z2dVector(10, 10));
   z2dSceneObject* struck = body(z2dVector(15, 0), z2dVector(10, 10));
   mover->setCollisionPhysics(false, true);
   mover->getPhysics().setCollisionResponse(Z2DNames::ResponseRigid);
   struck->getPhysics().setCollisionResponse(Z2DNames::ResponseRigid);
   mover->getPhysics().setLinearVelocity(z2dVector(500, 0));
   runTicks(1);
   // The mover went its whole way (8 units, 3 into the struck box); the
   // struck box took the blow, and the overlap was shared out between the two.
   EXPECT_NEAR(mover->getPosition().x, 8.0f - 1.5005f, 1e-3f);
   EXPECT_EQ(mover->getPhysics().getLinearVelocity().x, 500.0f);
   EXPECT_GT(struck->getPhysics().getLinearVelocity().x, 0.0f);
}

TEST_F(Z2DScenePhysicsTest, EqualTimesTheTickTakesTheFirstFoundAndTheCastTheLast)
{
   eval("function Mover::onCollision(%this, %other) { $first = %other; }");
   z2dSceneObject* mover = body(z2dVector(0, 0), z2dVector(10, 20), "Mover");
   mover->setCollisionCallback(true);
   mover->setFieldText(StringTable_insert("wantsCollisionCallback"), nullptr, "1");
   wall(z2dVector(15, -5), z2dVector(10, 10));
   wall(z2dVector(15, 5), z2dVector(10, 10));
   mover->getPhysics().setLinearVelocity(z2dVector(500, 0));

   // castCollisionList keeps equal times in the order found.
   ASSERT_TRUE(mover->castCollisionList(Z2D::TickSeconds));
   ASSERT_EQ(mover->getCollisionStatuses().size(), 2u);
   const std::string firstFound = id(mover->getCollisionStatuses()[0].destinationObject);
   const std::string lastFound = id(mover->getCollisionStatuses()[1].destinationObject);
   EXPECT_EQ(eval("return " + id(mover) + ".castCollisionList(0.016);"), firstFound + " " + lastFound + " ");
   const std::string cast = eval("return " + id(mover) + ".castCollision(0.016);");
   EXPECT_EQ(cast.substr(0, cast.find(' ')), lastFound);
   EXPECT_NE(cast.find(" 0.010000 5.000000 0.000000 -1.000000 0.000000"), std::string::npos) << cast;

   runTicks(1);
   EXPECT_EQ(std::string(Con::getVariable("$first")), firstFound);
}

TEST_F(Z2DScenePhysicsTest, ARigidBodyTouchingAtTimeZeroIsLiftedAndSearchedOnceMore)
{
   // Wedged in a corner, away from the scene's tile map: the floor and the
   // wall are each met within 0.001 s, which counts as time 0.
   z2dSceneObject* box = body(z2dVector(500, 500), z2dVector(10, 10));
   wall(z2dVector(500, 510.005f), z2dVector(10, 10));
   wall(z2dVector(510.005f, 500), z2dVector(10, 10));
   box->getPhysics().setCollisionResponse(Z2DNames::ResponseRigid);
   box->getPhysics().setLinearVelocity(z2dVector(10, 10));
   z2dSceneDebugStats stats;
   z2dCollisionStatus status;
   // Each pass clamps one side and lifts the box clear of it; the second pass
   // still finds a contact at time 0 and ends the search without a third.
   EXPECT_TRUE(box->checkCollisionSend(Z2D::TickSeconds, status, &stats));
   EXPECT_EQ(box->getPhysics().getLinearVelocity().x, 0.0f);
   EXPECT_EQ(box->getPhysics().getLinearVelocity().y, 0.0f);
   EXPECT_NEAR(box->getPosition().x, 499.999f, 1e-4f);
   EXPECT_NEAR(box->getPosition().y, 499.999f, 1e-4f);
   // The first pass is offered both, the second only the wall still ahead.
   EXPECT_EQ(stats.objectsPotentialCollisions, 3u);
   EXPECT_EQ(stats.objectsActualCollisions, 0u);
}

TEST_F(Z2DScenePhysicsTest, ATriggerSensesButTakesNoResponse)
{
   z2dSceneObject* mover = body(z2dVector(0, 0), z2dVector(10, 10));
   TriggerProbe* trigger = new TriggerProbe;
   trigger->setSize(z2dVector(10, 10));
   trigger->setPosition(z2dVector(15, 0));
   ASSERT_TRUE(trigger->addToSim());
   Sim::getRootGroup()->addObject(trigger);
   trigger->setCollisionActive(false, true);
   scene->addToScene(trigger, true);
   mover->getPhysics().setLinearVelocity(z2dVector(500, 0));
   runTicks(1);
   EXPECT_EQ(trigger->collisions, 1);
   EXPECT_NEAR(mover->getPosition().x, 8.0f, 1e-4f);
   EXPECT_EQ(mover->getPhysics().getLinearVelocity().x, 500.0f);
}

TEST_F(Z2DScenePhysicsTest, CallbacksMayDeleteEitherObject)
{
   eval("function Deleter::onCollision(%this, %other) { %other.delete(); %this.delete(); }");
   z2dSceneObject* mover = body(z2dVector(0, 0), z2dVector(10, 10), "Deleter");
   mover->setCollisionCallback(true);
   mover->setFieldText(StringTable_insert("wantsCollisionCallback"), nullptr, "1");
   mover->getPhysics().setCollisionResponse(Z2DNames::ResponseRigid);
   wall(z2dVector(20, 0), z2dVector(10, 10));
   // A second sender hits the same wall in the same tick.
   z2dSceneObject* other = body(z2dVector(40, 0), z2dVector(10, 10));
   other->getPhysics().setLinearVelocity(z2dVector(-500, 0));
   mover->getPhysics().setLinearVelocity(z2dVector(500, 0));
   const U32 before = scene->getSceneObjectCount();
   runTicks(2);
   EXPECT_EQ(scene->getSceneObjectCount(), before - 2);
   // The wall went in the first sender's callback: the second passes freely.
   EXPECT_NEAR(other->getPosition().x, 40.0f - 8.0f * 2, 1e-3f);

   // A target callback that deletes its object.
   eval("function Seeker::onPositionTarget(%this) { %this.delete(); }");
   z2dSceneObject* seeker = body(z2dVector(-50, -50), z2dVector(2, 2), "Seeker");
   seeker->getPhysics().setLinearVelocity(z2dVector(100, 0));
   seeker->getPhysics().setPositionTarget(z2dVector(-49, -50), true, true, true, 0.01f);
   const std::string seekerId = id(seeker);
   runTicks(1);
   EXPECT_EQ(eval("return isObject(" + seekerId + ");"), "0");
}

TEST_F(Z2DScenePhysicsTest, WorldLimits)
{
   eval("function Ball::onWorldLimit(%this, %mode, %edge) { $limit = %mode SPC %edge; }");
   z2dSceneObject* ball = body(z2dVector(90, 0), z2dVector(10, 10), "Ball");
   ball->setCollisionActive(false, false);
   ball->setWorldLimit(Z2DNames::WorldLimitClamp, z2dVector(-100, -100), z2dVector(100, 100), true);
   EXPECT_EQ(ball->getWorldLimitBody(0).getPosition().x, -5100.0f);
   EXPECT_EQ(ball->getWorldLimitBody(3).getPosition().y, 5100.0f);
   ball->getPhysics().setLinearVelocity(z2dVector(200, 50));
   // Moving towards the edge without reaching it: not stopped.
   runTicks(1);
   EXPECT_EQ(ball->getPhysics().getLinearVelocity().x, 200.0f);
   EXPECT_EQ(std::string(Con::getVariable("$limit")), "");
   // Past it: pushed out and clamped.
   runTicks(1);
   EXPECT_NEAR(ball->getPosition().x, 94.999f, 1e-3f);
   EXPECT_EQ(ball->getPhysics().getLinearVelocity().x, 0.0f);
   EXPECT_EQ(ball->getPhysics().getLinearVelocity().y, 50.0f);
   EXPECT_EQ(std::string(Con::getVariable("$limit")), "CLAMP right");

   // Too large for any mode but OFF.
   ball->setWorldLimit(Z2DNames::WorldLimitBounce, z2dVector(-10000, 0), z2dVector(10000, 10), false);
   EXPECT_TRUE(sawLine("z2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is "
                       "10000.000000!"));
   EXPECT_EQ(ball->getWorldLimitMode(), Z2DNames::WorldLimitClamp);
   ball->setWorldLimit(Z2DNames::WorldLimitOff, z2dVector(-10000, 0), z2dVector(10000, 10), false);
   EXPECT_EQ(ball->getWorldLimitMax().x, 10000.0f);
   ball->setWorldLimit(7, z2dVector(), z2dVector(), false);
   EXPECT_TRUE(sawLine("z2dSceneObject::setWorldLimit - Invalid World Limit!"));

   // BOUNCE sends it back; KILL deletes it through a safe delete.
   ball->setPosition(z2dVector(0, 0));
   ball->setWorldLimit(Z2DNames::WorldLimitBounce, z2dVector(-20, -100), z2dVector(20, 100), false);
   ball->getPhysics().setLinearVelocity(z2dVector(-500, 0));
   runTicks(2);
   EXPECT_GT(ball->getPhysics().getLinearVelocity().x, 0.0f);
   // Pushed back inside (the drawn pose takes the push from the next tick on).
   EXPECT_GE(ball->getPosition().x - 5.0f, -20.0f);
   ball->setWorldLimit(Z2DNames::WorldLimitKill, z2dVector(-20, -100), z2dVector(20, 100), false);
   ball->getPhysics().setLinearVelocity(z2dVector(-500, 0));
   const std::string ballId = id(ball);
   runTicks(3);
   EXPECT_EQ(eval("return isObject(" + ballId + ");"), "0");

   // The default limit: 25 times the size around the object, by script.
   eval("$o = new z2dSceneObject() { Size = \"2 4\"; Position = \"10 0\"; WorldLimitMode = STICKY; };"
        "$o.setDefaultWorldLimit();");
   EXPECT_EQ(eval("return $o.WorldLimitMin SPC $o.WorldLimitMax SPC $o.WorldLimitMode;"),
             "-15.000 -50.000 35.000 50.000 STICKY");
}

TEST_F(Z2DScenePhysicsTest, LinkPointsShareIdsAndReferences)
{
   z2dSceneObject* parent = body(z2dVector(0, 0), z2dVector(10, 10));
   EXPECT_EQ(parent->addLinkPoint(z2dVector(0, 0)), 1u);
   EXPECT_EQ(parent->addLinkPoint(z2dVector(1, 1)), 2u);
   EXPECT_EQ(parent->addLinkPoint(z2dVector(0, 0)), 1u);
   EXPECT_EQ(parent->findLinkPoint(1)->references, 2u);
   EXPECT_EQ(parent->addLinkPoint(z2dVector(-1, 1)), 3u);
   parent->removeMountNode(2);
   EXPECT_EQ(parent->addLinkPoint(z2dVector(0.5f, 0.5f)), 2u);
   parent->removeMountNode(1);
   parent->removeMountNode(1);
   EXPECT_EQ(parent->addLinkPoint(z2dVector(0.25f, 0)), 1u);
   parent->removeMountNode(9);
   EXPECT_TRUE(sawLine("z2dSceneObject::removeMountNode() - Couldn't find mount-ID (9)"));

   // World points follow size, rotation, mount rotation and flips.
   parent->removeAllLinkPoints();
   const U32 corner = parent->addLinkPoint(z2dVector(1, 0));
   EXPECT_EQ(parent->getLinkPoint(corner).x, 5.0f);
   parent->setRotation(90.0f);
   parent->updateSpatialConfig(true);
   EXPECT_NEAR(parent->getLinkPoint(corner).x, 0.0f, 1e-5f);
   EXPECT_NEAR(parent->getLinkPoint(corner).y, 5.0f, 1e-5f);
   parent->setRotation(0.0f);
   parent->setFlipX(true);
   parent->updateSpatialConfig(true);
   EXPECT_NEAR(parent->getLinkPoint(corner).x, -5.0f, 1e-5f);
   EXPECT_EQ(eval("return " + id(parent) + ".getAllLinkpointIDs();"), "1 ");
   EXPECT_EQ(eval("return " + id(parent) + ".getLocalLinkPoint(1);"), "1.000000 0.000000");
   EXPECT_EQ(eval("return " + id(parent) + ".addLinkPoint(\"0 1\");"), "2");
   EXPECT_EQ(eval("return " + id(parent) + ".addLinkPoint(0, -1);"), "3");
   EXPECT_EQ(eval("return " + id(parent) + ".addLinkPoint(1);"), "-1");
   EXPECT_TRUE(sawLine("z2dSceneObject::addLinkPoint() - Invalid number of parameters!"));
   EXPECT_EQ(eval("return " + id(parent) + ".getLinkCount();"), "3");
}

TEST_F(Z2DScenePhysicsTest, MountedChildrenFollowTheirParents)
{
   z2dSceneObject* parent = body(z2dVector(0, 0), z2dVector(10, 10));
   parent->setCollisionActive(false, false);
   z2dSceneObject* rigid = body(z2dVector(50, 50), z2dVector(2, 2));
   z2dSceneObject* pulled = body(z2dVector(10, 0), z2dVector(2, 2));
   rigid->setCollisionActive(false, false);
   pulled->setCollisionActive(false, false);

   ASSERT_EQ(rigid->mountByOffset(parent, z2dVector(1, 0), 0.0f, true, true, true, true), 1);
   EXPECT_EQ(rigid->getPosition().x, 5.0f);
   // Mounted on the parent's right edge: it moves with the parent and turns with it.
   parent->getPhysics().setLinearVelocity(z2dVector(100, 0));
   runTicks(1);
   EXPECT_NEAR(rigid->getPosition().x, parent->getPosition().x + 5.0f, 1e-4f);
   parent->getPhysics().setLinearVelocity(z2dVector(0, 0));
   parent->setRotation(30.0f);
   parent->setMountRotation(15.0f);
   rigid->dismount();
   rigid->setRotation(10.0f);
   ASSERT_EQ(rigid->mountByOffset(parent, z2dVector(0, 0), 0.0f, true, true, true, true), 2);
   runTicks(1);
   EXPECT_NEAR(rigid->getRotation(), 55.0f, 1e-3f);
   EXPECT_NEAR(rigid->getPosition().x, parent->getPosition().x, 1e-4f);

   // A force mount at distance 10 with force 1 moves 0.16 in one tick.
   parent->setMountRotation(0.0f);
   parent->setRotation(0.0f);
   pulled->setPosition(parent->getPosition() + z2dVector(10, 0));
   ASSERT_EQ(pulled->mountByOffset(parent, z2dVector(0, 0), 1.0f, false, false, false, false), 2);
   const F32 before = (pulled->getPosition() - parent->getPosition()).length();
   runTicks(1);
   EXPECT_NEAR(before - (pulled->getPosition() - parent->getPosition()).length(), 0.16f, 1e-3f);

   // Mount order: a child integrates after its parent.
   EXPECT_EQ(parent->getNextSceneObject(), pulled);
   EXPECT_EQ(pulled->getNextSceneObject(), rigid);
   EXPECT_EQ(eval("return " + id(parent) + ".getMountedChildren();"), id(rigid) + " " + id(pulled) + " ");
   EXPECT_EQ(eval("return " + id(parent) + ".getChildrenOfLinkpoint(2);"), id(rigid) + " " + id(pulled) + " ");

   // A parent cannot mount on its own child.
   EXPECT_EQ(parent->mountByOffset(rigid, z2dVector(0, 0), 0.0f, true, true, true, true), -1);
   EXPECT_TRUE(sawLine("z2dSceneObject::mount() - Cannot mount to object that's mounted to me!"));
   EXPECT_EQ(rigid->mountByOffset(rigid, z2dVector(0, 0), 0.0f, true, true, true, true), -1);
   EXPECT_EQ(eval("return " + id(rigid) + ".mount(nothing);"), "-1");
   EXPECT_TRUE(sawLine("z2dSceneObject::mount() - Couldn't find/Invalid object 'nothing'."));

   // Removing the parent deletes the owned child and frees the other.
   const std::string rigidId = id(rigid);
   scene->removeFromScene(parent);
   runTicks(1);
   EXPECT_EQ(eval("return isObject(" + rigidId + ");"), "0");
   EXPECT_FALSE(pulled->isMounted());
   EXPECT_EQ(pulled->getSceneGraph(), scene);
}

TEST_F(Z2DScenePhysicsTest, MountingByOffsetCountsReferencesOnce)
{
   z2dSceneObject* parent = body(z2dVector(0, 0), z2dVector(10, 10));
   z2dSceneObject* child = body(z2dVector(0, 0), z2dVector(2, 2));
   const U32 existing = parent->addLinkPoint(z2dVector(0.5f, 0));
   ASSERT_EQ(child->mountByOffset(parent, z2dVector(0.5f, 0), 0.0f, true, true, true, true), S32(existing));
   EXPECT_EQ(parent->findLinkPoint(existing)->references, 2u);
   child->dismount();
   EXPECT_EQ(parent->findLinkPoint(existing)->references, 1u);

   // A link point made by the mount stays behind with its own reference.
   const S32 made = child->mountByOffset(parent, z2dVector(-0.5f, 0), 0.0f, true, true, true, true);
   ASSERT_GT(made, 0);
   EXPECT_EQ(parent->findLinkPoint(U32(made))->references, 2u);
   EXPECT_TRUE(child->dismount());
   EXPECT_EQ(parent->findLinkPoint(U32(made))->references, 1u);
   EXPECT_FALSE(child->dismount());

   // Link points dropped under a mounted child: it dismounts at its next update.
   ASSERT_GE(child->mountByOffset(parent, z2dVector(0, 0), 0.0f, true, true, true, true), 0);
   parent->removeAllLinkPoints();
   runTicks(1);
   EXPECT_FALSE(child->isMounted());
   EXPECT_EQ(eval("return " + id(child) + ".mountToLinkpoint(" + id(parent) + ", 4);"), "-1");
   EXPECT_TRUE(sawLine("z2dSceneObject::mountToLinkpoint() - Couldn't find linkpointID 4 on object"));
}

TEST_F(Z2DScenePhysicsTest, CollisionMaterials)
{
   eval("datablock z2dCollisionMaterialDatablock(Ice) { friction = 0.05; };");
   z2dCollisionMaterialDatablock* ice = dynamic_cast<z2dCollisionMaterialDatablock*>(Sim::lookupObject("Ice"));
   ASSERT_NE(ice, nullptr);
   EXPECT_EQ(ice->mFriction, 0.05f);
   EXPECT_EQ(ice->mRestitution, 1.0f);
   EXPECT_EQ(ice->mDensity, 0.01f);
   EXPECT_EQ(ice->mMass, 1.0f);
   EXPECT_EQ(ice->mInertia, 16.6f);
   EXPECT_EQ(ice->mForceScale, 1.0f);
   EXPECT_EQ(ice->mDamping, 0.0f);
   EXPECT_TRUE(ice->mAutoMassInertia);
   EXPECT_FALSE(ice->mImmovable);

   eval("datablock z2dCollisionMaterialDatablock(Lead) { density = 2; restitution = 0.1; damping = 0.5;"
        " automassinertia = false; mass = 50; };"
        "$o = new z2dSceneObject() { Size = \"2 2\"; Friction = 0.9; };");
   eval("$o.setCollisionMaterial(Ice);");
   EXPECT_EQ(eval("return $o.Friction;"), "0.05");
   eval("$o.setCollisionMaterial(Lead);");
   EXPECT_EQ(eval("return $o.Mass SPC $o.Restitution SPC $o.Damping SPC $o.Density;"), "50 0.1 0.5 2");

   // Only a valid material of this class is taken; an empty name is no request.
   lines().clear();
   eval("$o.setCollisionMaterial(nothing);");
   EXPECT_TRUE(sawLine("z2dSceneObject::setCollisionMaterial() - Invalid z2dCollisionMaterialDatablock datablock "
                       "(nothing)"));
   eval("datablock z2dSceneObjectDatablock(NotAMaterial) {};");
   eval("$o.setCollisionMaterial(NotAMaterial);");
   eval("$o.setCollisionMaterial(\"\");");
   EXPECT_EQ(countLines("Invalid z2dCollisionMaterialDatablock"), 2);
   EXPECT_EQ(eval("return $o.Mass SPC $o.Restitution SPC $o.Damping SPC $o.Density;"), "50 0.1 0.5 2");
}

TEST_F(Z2DScenePhysicsTest, AWholeSceneStepsTheSameEveryRun)
{
   // 500 boxes falling into a container for 1,000 ticks, twice, and against
   // the value this build has always given.
   U64 hashes[2];
   for (U64& hash : hashes)
   {
      z2dscene::FallingBoxes boxes;
      boxes.build(500);
      runTicks(1000);
      EXPECT_EQ(boxes.outside(), 0u);
      hash = boxes.hash();
      boxes.destroy();
   }
   EXPECT_EQ(hashes[0], hashes[1]);
   EXPECT_EQ(hashes[0], 0xa4ea18416aab57f9ull) << std::hex << hashes[0];
}
} // namespace
