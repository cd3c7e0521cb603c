// Scene objects as behaviour components: behaviours read at registration,
// look-up by template name, and the collision callbacks offered to each
// behaviour before the object's own.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/physics/z2dPhysics.h"
#include "sim/behaviorInstance.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::eval;
using z2dtest::Z2DFixture;

namespace
{
// Handlers append tagged text to $heard, so one string shows who was called, with what, and in
// which order. SetUp clears it for each test.
class Z2DSceneObjectBehaviorTest : public Z2DFixture
{
 protected:
   void SetUp() override
   {
      Z2DFixture::SetUp();
      eval("new BehaviorTemplate(Listener); new BehaviorTemplate(Quiet);"
           "function Listener::onBehaviorAdd(%this) { $sceneAtAdd = %this.owner.getSceneGraph(); }"
           "function Listener::onCollision(%this, %other, %a, %b, %t, %n, %c, %p)"
           "{ $heard = $heard @ \"L:\" @ %other @ \",\" @ %a @ \",\" @ %n @ \",\" @ %c @ \",\" @ %p @ \";\"; }"
           "function Listener::onCollisionReceive(%this, %other) { $heard = $heard @ \"LR:\" @ %other @ \";\"; }"
           "function Quiet::onCollision(%this) { $heard = $heard @ \"Q;\"; }"
           "function Rock::onCollision(%this, %other) { $heard = $heard @ \"R:\" @ %other @ \";\"; }"
           "$heard = \"\";");
   }
};

/// A behaviour that deals with collisions natively.
class NativeHandler : public BehaviorInstance
{
 public:
   int handled = 0;
   // Returning true here does not keep the collision from the object: the test below adds this
   // behaviour last and still expects the object's own R: entry.
   bool handleCollision(z2dCollisionStatus*) override
   {
      handled++;
      return true;
   }
};

TEST_F(Z2DSceneObjectBehaviorTest, BehaviourFieldsBecomeInstancesOnceTheObjectIsInItsScene)
{
   // The object is created between z2dBeginScene and z2dEndScene so that it joins $scene while
   // registering. Listener::onBehaviorAdd reads the owner's scene, so the behaviour must be
   // created after that joining, or $sceneAtAdd would not match.
   eval("$scene = new z2dSceneGraph(); z2dBeginScene($scene);"
        "$o = new z2dSceneObject() { _behavior0 = \"Listener\"; };"
        "z2dEndScene();");
   EXPECT_EQ(eval("return $sceneAtAdd;"), eval("return $scene;"));
   EXPECT_EQ(eval("return $o.behavior(listener) == $o.getBehavior(Listener);"), "1");
   EXPECT_NE(eval("return $o.behavior(LISTENER);"), "0");
   EXPECT_EQ(eval("return $o.behavior(Quiet);"), "0");
   // The field is used up when the instance is made, so it reads empty afterwards.
   EXPECT_EQ(eval("return $o._behavior0;"), "");
   // Switched off through the component's field.
   eval("$o.Enabled = false;");
   EXPECT_EQ(eval("return $o.isEnabled();"), "0");
}

TEST_F(Z2DSceneObjectBehaviorTest, CollisionsReachFlaggedBehavioursThenTheObjectEachOnce)
{
   // Quiet has an onCollision handler but its instance never gets wantsCollisionCallback, so a Q;
   // in $heard would mean the flag was ignored.
   eval("$o = new z2dSceneObject() { class = Rock; wantsCollisionCallback = true; };"
        "$other = new z2dSceneObject();"
        "$l = Listener.createInstance(); $l.wantsCollisionCallback = true; $o.addBehavior($l);"
        "$q = Quiet.createInstance(); $o.addBehavior($q);");
   z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(Con::getVariable("$o")));
   z2dSceneObject* other = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(Con::getVariable("$other")));
   ASSERT_TRUE(object && other);
   // A native behaviour has no script template here; its flag is set as field text and it is
   // registered before it is added to the object.
   NativeHandler* native = new NativeHandler;
   native->setFieldText(StringTable_insert("wantsCollisionCallback"), nullptr, "1");
   ASSERT_TRUE(native->addToSim());
   ASSERT_TRUE(object->addBehavior(native));

   // A body name longer than any fixed argument buffer arrives whole.
   const std::string longName(300, 'n');
   object->getPhysics().initialise(object, longName.c_str());
   // The status is filled by hand, so no physics step runs. The contactCount of 2 decides how many
   // contact points reach script: (1, 2) and (3, 4) become the four numbers at the end of the L:
   // entry.
   z2dCollisionStatus status;
   status.sourceObject = object;
   status.destinationObject = other;
   status.sourcePhysics = &object->getPhysics();
   status.destinationPhysics = &other->getPhysics();
   status.collisionNormal = z2dVector(0, -1);
   status.contactCount = 2;
   status.sourceContacts[0] = z2dVector(1, 2);
   status.sourceContacts[1] = z2dVector(3, 4);
   object->onScriptCollision(&status, false);

   const std::string id = Con::getVariable("$other");
   EXPECT_EQ(std::string(Con::getVariable("$heard")),
             "L:" + id + "," + longName + ",0.000000 -1.000000,2,1.000000 2.000000 3.000000 4.000000;R:" + id + ";");
   EXPECT_EQ(native->handled, 1);

   // Received collisions need the receive flags.
   eval("$heard = \"\";");
   // The send flags are still on, yet nothing may be heard, which shows that the two directions
   // are switched separately.
   object->onScriptCollision(&status, true);
   EXPECT_EQ(std::string(Con::getVariable("$heard")), "");
   eval("$l.wantsCollisionReceiveCallback = true; $o.wantsCollisionReceiveCallback = true;");
   object->onScriptCollision(&status, true);
   // Rock defines no onCollisionReceive, so only Listener leaves an entry although the object's
   // flag is on too.
   EXPECT_EQ(std::string(Con::getVariable("$heard")), "LR:" + id + ";");
}

TEST_F(Z2DSceneObjectBehaviorTest, CallOnBehaviorsReachesTheObjectsBehaviours)
{
   eval("function Listener::wake(%this) { $woken = $woken @ \"L\"; }"
        "function Quiet::wake(%this) { $woken = $woken @ \"Q\"; } $woken = \"\";"
        "$o = new z2dSceneObject() { _behavior0 = \"Listener\"; _behavior1 = \"Quiet\"; };");
   z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(Con::getVariable("$o")));
   ASSERT_NE(object, nullptr);
   Vector<StringTableEntry> only;
   only.push_back(StringTable_insert("Quiet"));
   object->callOnBehaviors("wake", &only);
   object->callOnBehaviors("wake");
   // The filtered call gives the first Q; the unfiltered one then gives L and Q, in the order of
   // the _behavior fields.
   EXPECT_EQ(std::string(Con::getVariable("$woken")), "QLQ");
}
} // namespace
