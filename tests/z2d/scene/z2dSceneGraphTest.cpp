// The scene graph: membership, safe deletion, the tick with its gates,
// interpolation, the pause, configuration and debug modes.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/scene/z2dSceneGraphDatablock.h"
#include "Z2D/objects/z2dSceneObjectGroup.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::countLines;
using z2dtest::eval;
using z2dtest::lines;
using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
/// Reaches state that only later work (mounting, subclasses) sets.
class GateProbe : public z2dSceneObject
{
 public:
   // Writes the protected mount fields directly, so the parent is told nothing. The caller has to
   // clear the pointer itself once the check is done.
   void mountOn(z2dSceneObject* parent, bool owned)
   {
      mMountParent = parent;
      mMountOwned = owned;
   }
   // Stores the layer unchecked, which lets a test hold a value that addToScene refuses.
   void forceLayer(S32 layer) { mLayer = layer; }
};

class Z2DSceneGraphTest : public Z2DFixture
{
 protected:
   // The velocity is set before the add, yet the object is still at its start position afterwards,
   // because the add runs its phases with zero elapsed time. Tests can therefore count movement
   // from the first real tick.
   z2dSceneObject* addMoving(z2dSceneGraph* scene, const z2dVector& velocity)
   {
      z2dSceneObject* object = makeObject();
      object->getPhysics().setLinearVelocity(velocity);
      scene->addToScene(object, true);
      return object;
   }
   // Reads the position of the last tick, not the interpolated one that getRenderPosition() gives.
   F32 x(z2dSceneObject* object) { return object->getPosition().x; }
};

TEST_F(Z2DSceneGraphTest, AGraphWithoutConfigGetsTheBuiltInGridAndItsTileMap)
{
   z2dSceneGraph* scene = makeScene();
   EXPECT_TRUE(scene->isInitialised());
   EXPECT_EQ(scene->getContainer().getBinSize(), 100.0f);
   EXPECT_EQ(scene->getContainer().getBinCount(), 64u);
   EXPECT_TRUE(scene->getUseLayerSorting());
   EXPECT_TRUE(scene->getLastInFrontSorting());
   // The tile map is itself a scene object and takes one place in the count. That is why a scene
   // that looks empty reports 1 in later tests and one added object makes it 2.
   z2dSceneObject* tileMap = dynamic_cast<z2dSceneObject*>(scene->getGlobalTileMap());
   ASSERT_NE(tileMap, nullptr);
   EXPECT_STREQ(tileMap->getClassName(), "z2dTileMap");
   EXPECT_EQ(tileMap->getSceneGraph(), scene);
   EXPECT_FALSE(tileMap->getPickable());
   EXPECT_EQ(scene->getSceneObjectCount(), 1u);
   EXPECT_EQ(z2dSceneGraph::getLevelLoadingScene(), scene);
}

TEST_F(Z2DSceneGraphTest, TheConfigDatablockLaysOutTheGridAndAnUnusableOneFallsBack)
{
   // Two graphs are built from script: SmallGrid overrides both grid values and both sorting
   // flags, while NoBins gives a bin count of 0, which the container rejects. The second graph
   // must still come up, with the built-in 64 bins.
   eval("datablock z2dSceneGraphDatablock(SmallGrid) { containerBinSize = 25; containerBinCount = 8;"
        " useLayerSorting = false; lastInFrontSorting = false; };"
        "new z2dSceneGraph(ConfiguredScene) { config = SmallGrid; };"
        "datablock z2dSceneGraphDatablock(NoBins) { containerBinCount = 0; };"
        "new z2dSceneGraph(FallbackScene) { config = NoBins; };");
   z2dSceneGraph* configured = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("ConfiguredScene"));
   ASSERT_NE(configured, nullptr);
   EXPECT_EQ(configured->getContainer().getBinSize(), 25.0f);
   EXPECT_EQ(configured->getContainer().getBinCount(), 8u);
   EXPECT_FALSE(configured->getUseLayerSorting());
   EXPECT_FALSE(configured->getLastInFrontSorting());

   z2dSceneGraph* fallback = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("FallbackScene"));
   ASSERT_NE(fallback, nullptr);
   EXPECT_EQ(fallback->getContainer().getBinCount(), 64u);
   EXPECT_TRUE(sawLine("z2dSceneContainer::initialise() - Invalid bin count (0)"));

   // A config that is no 2D datablock is refused by the field.
   eval("new ScriptObject(NotADatablock); new z2dSceneGraph(ThirdScene) { config = NotADatablock; };");
   EXPECT_TRUE(sawLine("Object 'NotADatablock' is not a member of the 'z2dBaseDatablock' data block class"));
}

TEST_F(Z2DSceneGraphTest, InitialiseOnAPopulatedSceneDeletesItsObjects)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* object = makeObject();
   scene->addToScene(object, true);
   const SimObjectId id = object->getId();
   // The id goes through the global $s because the method is called from script. The second
   // argument is the bin count and the last one switches last-in-front sorting off, as the checks
   // below confirm.
   eval(std::string("$s = ") + scene->getIdText() + "; $s.initialise(50, 16, true, false);");
   EXPECT_EQ(Sim::lookupObjectById(id), nullptr);
   // Zero, not one: the tile map goes with the other objects and initialise() does not make a new
   // one.
   EXPECT_EQ(scene->getSceneObjectCount(), 0u);
   EXPECT_EQ(scene->getContainer().getBinCount(), 16u);
   EXPECT_FALSE(scene->getLastInFrontSorting());
}

TEST_F(Z2DSceneGraphTest, AnInvalidLayerKeepsTheObjectOutOfEveryScene)
{
   z2dSceneGraph* first = makeScene();
   z2dSceneGraph* second = makeScene();
   GateProbe* probe = new GateProbe;
   ASSERT_TRUE(probe->addToSim());
   first->addToScene(probe, true);
   probe->forceLayer(32);
   // The object is taken out of the first scene before its layer is checked by the second. With
   // layer 32 the second add is refused, so the object ends up in neither scene rather than
   // staying where it was.
   second->addToScene(probe, true);
   EXPECT_TRUE(sawLine("has invalid layer!"));
   EXPECT_EQ(probe->getSceneGraph(), nullptr);
   EXPECT_EQ(first->getSceneObjectCount(), 1u); // the tile map
   // A valid layer is put back so that the deletion does not run with the forced value.
   probe->forceLayer(0);
   probe->deleteFromSim();
}

TEST_F(Z2DSceneGraphTest, AddingAgainMovesTheObjectInFrontWithBothCallbacks)
{
   eval("function Mover::onAddToScene(%this, %scene) { $added++; }"
        "function Mover::onRemoveFromScene(%this, %scene) { $removed++; }"
        "$added = 0; $removed = 0;");
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* object = makeObject(z2dVector(0, 0), z2dVector(10, 10), "Mover");
   scene->addToScene(object, true);
   const S32 serial = object->getDrawOrderSerial();
   // The preference is switched on only after the first add, so the warning checked below can come
   // only from the second one.
   Con::setBoolVariable("$pref::Z2D::warnSceneOccupancy", true);
   scene->addToScene(object, true);
   EXPECT_GT(object->getDrawOrderSerial(), serial);
   // Adding again is a full remove followed by an add: the first add counts 1, the second makes it
   // 2 with one removal in between. The scene still holds the object once, next to its tile map.
   EXPECT_EQ(Con::getIntVariable("$added"), 2);
   EXPECT_EQ(Con::getIntVariable("$removed"), 1);
   EXPECT_TRUE(sawLine("is already in a SceneGraph!."));
   EXPECT_EQ(scene->getSceneObjectCount(), 2u);
}

TEST_F(Z2DSceneGraphTest, VelocitiesMoveObjectsByTheFixedStepAndDrawingInterpolatesBackwards)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* object = addMoving(scene, z2dVector(100, 0));
   // The zero-time phases of the add leave it placed and ready to move.
   EXPECT_TRUE(object->getFirstTickDone());
   EXPECT_EQ(x(object), 0.0f);
   runTicks(10);
   // A tick is 16 ms, so ten ticks are 0.16 s and a speed of 100 covers 16 units.
   EXPECT_NEAR(x(object), 16.0f, 1e-4f);
   EXPECT_NEAR(scene->getSceneTime(), 0.16f, 1e-5f);

   // Half a tick on: drawn half way between the last two ticks.
   ITickable::advanceTime(U32(8));
   // The eleventh tick has already run in full after 8 of its 16 ms, so the tick position is 16 +
   // 1.6 = 17.6. The render position trails it, half way between 16 and 17.6, at 16.8.
   EXPECT_NEAR(x(object), 17.6f, 1e-4f);
   EXPECT_NEAR(object->getPhysics().getRenderPosition().x, 16.8f, 1e-4f);
   ITickable::advanceTime(U32(8));
   // The remaining 8 ms complete the interval without starting another tick, so the render
   // position catches up with the tick position at 17.6.
   EXPECT_NEAR(object->getPhysics().getRenderPosition().x, 17.6f, 1e-4f);
}

TEST_F(Z2DSceneGraphTest, TheSceneForceAcceleratesEveryMovableObject)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* light = addMoving(scene, z2dVector(0, 0));
   z2dSceneObject* heavy = addMoving(scene, z2dVector(0, 0));
   heavy->getPhysics().setMass(2.0f);
   z2dSceneObject* fixed = addMoving(scene, z2dVector(0, 0));
   fixed->getPhysics().setImmovable(true);
   scene->setConstantForce(z2dVector(0, 100), false);
   runTicks(1);
   // An ordinary force is divided by the mass: 100 * 0.016 / 1 = 1.6 for the light object and 100
   // * 0.016 / 2 = 0.8 for the heavy one. The immovable object gains nothing.
   EXPECT_NEAR(light->getPhysics().getLinearVelocity().y, 1.6f, 1e-5f);
   EXPECT_NEAR(heavy->getPhysics().getLinearVelocity().y, 0.8f, 1e-5f);
   EXPECT_EQ(fixed->getPhysics().getLinearVelocity().y, 0.0f);
   // A gravitic force is the same acceleration for every mass.
   scene->setConstantForce(z2dVector(0, 100), true);
   runTicks(1);
   // Both objects gain 100 * 0.016 = 1.6 on top of the earlier tick, giving 1.6 + 1.6 = 3.2 and
   // 0.8 + 1.6 = 2.4.
   EXPECT_NEAR(light->getPhysics().getLinearVelocity().y, 3.2f, 1e-4f);
   EXPECT_NEAR(heavy->getPhysics().getLinearVelocity().y, 2.4f, 1e-4f);

   eval(std::string("$s = ") + scene->getIdText() + "; $s.setConstantForcePolar(90, 10);");
   EXPECT_NEAR(scene->getConstantForce().x, 10.0f, 1e-5f);
   EXPECT_NEAR(scene->getConstantForce().y, 0.0f, 1e-5f);
   // 450 degrees is 360 + 90, so the direction is the same as before. The wider tolerance allows
   // for the rounding of the larger angle, and the third argument turns the gravitic mode on.
   eval("$s.setConstantForcePolar(450, 10, true); $f = $s.getConstantForce();");
   EXPECT_NEAR(scene->getConstantForce().x, 10.0f, 1e-4f);
   EXPECT_TRUE(scene->getConstantForceGravitic());
   // The string "1 2" holds both components and is accepted; the lone 3 is refused with the error
   // checked below. The last call clears the active flag.
   eval("$s.setConstantForce(\"1 2\"); $s.setConstantForce(3); $s.stopConstantForce();");
   EXPECT_TRUE(sawLine("z2dSceneGraph::setConstantForce() - Invalid number of parameters!"));
   EXPECT_FALSE(scene->getConstantForceActive());
}

TEST_F(Z2DSceneGraphTest, TheGatesSkipDisabledAndPausedObjectsUnlessAnOwnedMountRuns)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* disabled = addMoving(scene, z2dVector(100, 0));
   // Disabled after the add, which has already marked the first tick as done, so nothing lets this
   // object through the gate.
   disabled->setEnabled(false);
   z2dSceneObject* paused = addMoving(scene, z2dVector(100, 0));
   paused->setPaused(true);
   z2dSceneObject* fresh = addMoving(scene, z2dVector(100, 0));
   fresh->setEnabled(false);
   // With this flag cleared the object passes the gate although it is disabled. That one pass sets
   // the flag again but moves nothing, so x stays 0 despite a velocity of 100.
   fresh->setFirstTickDone(false); // as a scene file can restore it
   runTicks(1);
   EXPECT_EQ(x(disabled), 0.0f);
   EXPECT_EQ(x(paused), 0.0f);
   EXPECT_NEAR(x(fresh), 0.0f, 1e-6f); // its first integrate only places it
   EXPECT_TRUE(fresh->getFirstTickDone());

   z2dSceneObject* parent = makeObject();
   // A plain local that is never registered or added to a scene: passesTickGate() is static and is
   // asked directly, without running a tick.
   GateProbe child;
   child.setEnabled(false);
   // Closes the first-tick way through the gate, so that the answers below depend on the mount
   // alone.
   child.setFirstTickDone(true);
   child.mountOn(parent, true);
   EXPECT_TRUE(z2dSceneGraph::passesTickGate(&child));
   // Same parent, but the mount is not owned: the child falls back on its own state, and being
   // disabled it is stopped.
   child.mountOn(parent, false);
   EXPECT_FALSE(z2dSceneGraph::passesTickGate(&child));
   child.setEnabled(true);
   child.setPaused(true);
   child.mountOn(parent, true);
   EXPECT_TRUE(z2dSceneGraph::passesTickGate(&child));
   // An owned child follows its parent, so pausing the parent stops a child that passed a moment
   // ago.
   parent->setPaused(true);
   EXPECT_FALSE(z2dSceneGraph::passesTickGate(&child));
   // Drops the pointer to the parent before the local child is destroyed at the end of the test.
   child.mountOn(nullptr, true);
}

TEST_F(Z2DSceneGraphTest, SafeDeletesRunAtTheNextTickOnceAndWaitForReadiness)
{
   // The handler belongs to the scene, which is named Doomed below, and receives the id of the
   // object being deleted. Each call appends a space and an id, so a repeated deletion would show
   // up as a second id.
   eval("function Doomed::onSafeDelete(%this, %id) { $deleted = $deleted SPC %id; }");
   z2dSceneGraph* scene = makeScene("Doomed");
   z2dSceneObject* object = addMoving(scene, z2dVector::zero);
   z2dSceneObject* delayed = addMoving(scene, z2dVector::zero);
   const std::string objectId = object->getIdText();
   const SimObjectId delayedId = delayed->getId();
   object->safeDelete();
   // A second request for the same object must not queue it twice: with the delayed object the
   // pending count is 2, not 3.
   object->safeDelete();
   // An object that is not ready can still be queued, but it stays in the queue tick after tick
   // until the flag is set again.
   delayed->setDeleteReady(false);
   delayed->safeDelete();
   EXPECT_EQ(scene->getPendingSafeDeleteCount(), 2u);
   EXPECT_NE(Sim::lookupObjectById(delayedId), nullptr);

   runTicks(1);
   EXPECT_EQ(Con::getVariable("$deleted"), " " + objectId);
   EXPECT_EQ(scene->getPendingSafeDeleteCount(), 1u);
   runTicks(3);
   EXPECT_NE(Sim::lookupObjectById(delayedId), nullptr);
   delayed->setDeleteReady(true);
   runTicks(1);
   EXPECT_EQ(Sim::lookupObjectById(delayedId), nullptr);
   EXPECT_EQ(scene->getSceneObjectCount(), 1u);

   // Outside a scene the deletion is immediate; a child object ignores it.
   z2dSceneObject* loose = makeObject();
   const SimObjectId looseId = loose->getId();
   loose->safeDelete();
   EXPECT_EQ(Sim::lookupObjectById(looseId), nullptr);
   z2dSceneObject* child = makeObject();
   child->setChildObject(true);
   child->safeDelete();
   EXPECT_TRUE(child->isProperlyAdded());
}

TEST_F(Z2DSceneGraphTest, LifetimeAndAlphaFadeCountDownByTicks)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* fading = addMoving(scene, z2dVector::zero);
   fading->setAlphaVelocity(-2.0f);
   // Each tick takes 2 * 0.016 = 0.032 off the alpha. Starting from 1, 31 ticks leave 0.008, and
   // the 32nd would pass zero, so it is clamped to exactly 0 and stays there.
   runTicks(31);
   EXPECT_GT(fading->getBlendColour().alpha, 0.0f);
   runTicks(1);
   EXPECT_EQ(fading->getBlendColour().alpha, 0.0f);
   runTicks(5);
   EXPECT_EQ(fading->getBlendColour().alpha, 0.0f);

   z2dSceneObject* shortLived = addMoving(scene, z2dVector::zero);
   const SimObjectId id = shortLived->getId();
   // 0.03 s outlives one tick of 0.016 s but not two. The second tick only queues the safe
   // deletion, and the object still exists until the third tick works through the queue.
   shortLived->setLifetime(0.03f);
   runTicks(1);
   EXPECT_FALSE(shortLived->getSafeDeletePending());
   runTicks(1);
   EXPECT_TRUE(shortLived->getSafeDeletePending());
   EXPECT_NE(Sim::lookupObjectById(id), nullptr);
   runTicks(1);
   EXPECT_EQ(Sim::lookupObjectById(id), nullptr);

   z2dSceneObject* spared = addMoving(scene, z2dVector::zero);
   spared->setLifetime(0.02f);
   // A negative lifetime cancels the countdown that was just started, so five ticks, well over the
   // 0.02 s, leave the object alone.
   spared->setLifetime(-1.0f);
   EXPECT_FALSE(spared->getLifetimeActive());
   runTicks(5);
   EXPECT_FALSE(spared->getSafeDeletePending());
}

TEST_F(Z2DSceneGraphTest, ObjectsDeletedDuringATickLeaveTheWalkIntact)
{
   // Each onUpdate deletes the next object outright; the tick must step past it.
   eval("function Killer::onUpdate(%this) { if (isObject(%this.victim)) %this.victim.delete(); $updates++; }");
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* objects[6];
   for (U32 i = 0; i < 6; i++)
   {
      // Even slots hold killers and odd slots their victims, added alternately, so each victim
      // directly follows its killer in the order of joining.
      objects[i] = makeObject(z2dVector(0, 0), z2dVector(10, 10), i % 2 ? nullptr : "Killer");
      scene->addToScene(objects[i], true);
   }
   for (U32 i = 0; i < 6; i += 2)
   {
      objects[i]->setFieldText(StringTable_insert("victim"), nullptr, objects[i + 1]->getIdText());
      // Enabled after all objects have been added, so no callback fires during an add, before the
      // victims are known.
      objects[i]->setUpdateCallback(true);
   }
   Con::setIntVariable("$updates", 0);
   runTicks(2);
   // Three killers update in each of two ticks, which makes 6. The scene keeps those three and its
   // tile map, which makes 4.
   EXPECT_EQ(Con::getIntVariable("$updates"), 6);
   EXPECT_EQ(scene->getSceneObjectCount(), 4u);
}

// A script may delete the scene it runs in from any callback of the tick:
// the tick finishes and the scene goes when it is done.
TEST_F(Z2DSceneGraphTest, AScriptMayDeleteItsSceneFromAnyCallbackOfTheTick)
{
   // Each callback passes its own name to doom(), which acts only when $doomIn holds that name and
   // the scene still exists. After the delete it records whether the scene can still be found, as
   // it must be until the tick ends.
   eval("function doom(%where, %scene)"
        "{ if ($doomIn !$= %where || !isObject(%scene)) return; $calls++; %scene.delete();"
        "  $stillThere = isObject(%scene); }"
        "function Doomed::onCollision(%this) { doom(collision, %this.getSceneGraph()); }"
        "function Doomed::onUpdate(%this) { doom(update, %this.getSceneGraph()); }"
        "function Doomed::onWorldLimit(%this) { doom(limit, %this.getSceneGraph()); }"
        "function Doomed::onPositionTarget(%this) { doom(target, %this.getSceneGraph()); }"
        "function Doomed::onEnter(%this, %id) { doom(trigger, %this.getSceneGraph()); }"
        "function DoomedTrack::onReachNode(%this, %id, %node) { doom(path, %this.getSceneGraph()); }"
        "function DoomedScene::onSafeDelete(%this, %id) { doom(safeDelete, %this); }"
        "function DoomedScene::onUpdateSceneTick(%this) { doom(tick, %this); }");
   struct Case
   {
      const char* where;
      const char* setup;
   };
   const Case cases[] = {
       {"collision",
        "new z2dSceneObject() { scenegraph = DoomedScene; class = Doomed; Size = \"4 4\"; LinearVelocity = \"500 0\";"
        " CollisionActiveSend = 1; CollisionCallback = 1; wantsCollisionCallback = 1; CollisionDetectionMode = POLYGON;"
        " CollisionResponseMode = RIGID; };"
        "new z2dSceneObject() { scenegraph = DoomedScene; Position = \"20 0\"; Size = \"4 4\";"
        " CollisionActiveReceive = 1; };"},
       {"update",
        "$o = new z2dSceneObject() { scenegraph = DoomedScene; class = Doomed; }; $o.enableUpdateCallback();"},
       {"limit",
        "new z2dSceneObject() { scenegraph = DoomedScene; class = Doomed; Size = \"4 4\"; LinearVelocity = \"500 0\";"
        " WorldLimitMode = CLAMP; WorldLimitMin = \"-10 -10\"; WorldLimitMax = \"10 10\"; WorldLimitCallback = 1; };"},
       {"target", "$o = new z2dSceneObject() { scenegraph = DoomedScene; class = Doomed; LinearVelocity = \"500 0\"; };"
                  "$o.setPositionTarget(\"10 0\", true, true);"},
       {"trigger",
        "new z2dTrigger() { scenegraph = DoomedScene; class = Doomed; Size = \"20 20\"; CollisionActiveReceive = 1; };"
        "new z2dSceneObject() { scenegraph = DoomedScene; Size = \"4 4\"; CollisionActiveSend = 1; };"},
       {"path",
        "new z2dPath(DoomedTrack) { scenegraph = DoomedScene; }; DoomedTrack.addNode(\"0 0\");"
        "DoomedTrack.addNode(\"20 0\"); $o = new z2dSceneObject() { scenegraph = DoomedScene; Size = \"2 2\"; };"
        "DoomedTrack.attachObject($o, 400, 1, 0, 1, WRAP, 0, true);"},
       {"safeDelete", "$o = new z2dSceneObject() { scenegraph = DoomedScene; }; $o.safeDelete();"},
       {"tick", ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.where);
      // $doomIn is empty while the objects are made, so callbacks fired by the adds themselves
      // cannot delete the scene. It is armed only once the setup is complete.
      eval(std::string("$calls = 0; $stillThere = \"\"; $doomIn = \"\"; new z2dSceneGraph(DoomedScene);") + c.setup);
      eval(std::string("$doomIn = \"") + c.where + "\";");
      runTicks(20);
      EXPECT_EQ(eval("return $calls;"), "1");
      EXPECT_EQ(eval("return $stillThere;"), "1") << "the scene lives until the tick is done";
      EXPECT_EQ(eval("return isObject(DoomedScene);"), "0");
      // Disarmed before two more ticks, which check that ticking goes on undisturbed after the
      // scene has gone.
      eval("$doomIn = \"\";");
      runTicks(2);
   }
}

// Objects of every kind may delete themselves from their collision callback.
TEST_F(Z2DSceneGraphTest, ObjectsOfEveryKindMayDeleteThemselvesWhenTheyCollide)
{
   // The object deletes itself while its own collision is still being handled, so the code that
   // called it must not touch the object afterwards.
   eval("function SelfDoomed::onCollision(%this) { $gone = $gone + 1; %this.delete(); }");
   z2dSceneGraph* scene = makeScene("SelfScene");
   for (const char* className :
        {"z2dSceneObject", "z2dStaticSprite", "z2dAnimatedSprite", "z2dScroller", "z2dTextObject", "z2dParticleEffect",
         "z2dShapeVector", "z2dChunkedSprite", "z2dShape3D", "z2dPath"})
   {
      SCOPED_TRACE(className);
      eval("$gone = 0;");
      const std::string made =
          eval(std::string("return new ") + className +
               "() { scenegraph = SelfScene; class = SelfDoomed; Size = \"4 4\"; LinearVelocity = \"500 0\";"
               " CollisionActiveSend = 1; CollisionCallback = 1; wantsCollisionCallback = 1; CollisionDetectionMode = "
               "POLYGON;"
               " CollisionResponseMode = RIGID; };");
      // A fresh wall for each kind stands 20 units ahead. At speed 500 an object covers 8 units a
      // tick, so it arrives well within the ten ticks run below.
      const std::string wall = eval("return new z2dSceneObject() { scenegraph = SelfScene; Position = \"20 0\";"
                                    " Size = \"4 4\"; CollisionActiveReceive = 1; };");
      ASSERT_NE(made, "0");
      runTicks(10);
      EXPECT_EQ(eval("return $gone;"), "1");
      EXPECT_EQ(eval("return isObject(" + made + ");"), "0");
      // The wall is removed so that it cannot add to the final count, which must come back to the
      // tile map alone.
      eval(wall + ".delete();");
   }
   EXPECT_EQ(scene->getSceneObjectCount(), 1u) << "only the tile map is left";
}

TEST_F(Z2DSceneGraphTest, TheUpdateCallbackFiresOnAddAndEveryTick)
{
   eval("function Counter::onUpdate(%this) { $count++; }");
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* object = makeObject(z2dVector(0, 0), z2dVector(10, 10), "Counter");
   object->setUpdateCallback(true);
   Con::setIntVariable("$count", 0);
   scene->addToScene(object, true);
   // The add runs the update phase once with zero time, so the counter is 1 before any tick. Three
   // ticks then bring it to 4.
   EXPECT_EQ(Con::getIntVariable("$count"), 1);
   runTicks(3);
   EXPECT_EQ(Con::getIntVariable("$count"), 4);
}

// Stands in for the game's camera hooks and hands the scene whichever object the test names as the
// camera.
class CameraProbe : public z2dCameraHooks
{
 public:
   z2dSceneObject* camera = nullptr;
   bool inView = false;
   bool isInsideView(z2dSceneObject*, S32 kind, S32 flag, F32) override { return inView && kind == 2 && flag == 1; }
   z2dSceneObject* getGlobalsCamera() override { return camera; }
};

TEST_F(Z2DSceneGraphTest, TheGameCameraIsUpdatedAfterEveryObjectWithoutGates)
{
   eval("function Cam::onUpdate(%this) { $camera++; }");
   CameraProbe hooks;
   z2dSceneObject* camera = makeObject(z2dVector(0, 0), z2dVector(10, 10), "Cam");
   camera->setUpdateCallback(true);
   camera->setEnabled(false);
   hooks.camera = camera;
   Z2DGameHooks::setCameraHooks(&hooks);
   z2dSceneGraph* scene = makeScene();
   scene->addToScene(camera, true);
   // Reset after the add, so that only updates made by the two ticks are counted.
   Con::setIntVariable("$camera", 0);
   runTicks(2);
   // Disabled, it passes no gate; as the camera it is updated all the same.
   EXPECT_EQ(Con::getIntVariable("$camera"), 2);
}

TEST_F(Z2DSceneGraphTest, PausingWithoutAnyQueuedEventWarnsAndChangesNothing)
{
   z2dSceneGraph* scene = makeScene();
   // Pausing holds the event queue and needs an event in it to do so. This is why the other pause
   // tests schedule something before they pause.
   scene->setScenePause(true);
   EXPECT_TRUE(sawLine("scenePause without valid EventQueue! this shouldn't happen"));
   EXPECT_FALSE(scene->getScenePause());
}

TEST_F(Z2DSceneGraphTest, APausedSceneStandsStillAndHoldsTheEventQueue)
{
   eval("function later() { $fired = getSimTime(); }  $fired = -1; schedule(1000, 0, later);");
   z2dSceneGraph* scene = makeScene();
   z2dSceneObject* object = addMoving(scene, z2dVector(100, 0));
   // Paused at simulation time 0, before any frame.
   scene->setScenePause(true);
   EXPECT_TRUE(scene->getScenePause());
   // Ticks and simulation time are advanced separately here: neither may move the object or the
   // scene time, and the event due at 1000 must not fire at 2000.
   runTicks(10);
   Sim::advanceTimeBy(2000);
   EXPECT_EQ(x(object), 0.0f);
   EXPECT_EQ(scene->getSceneTime(), 0.0f);
   EXPECT_EQ(Con::getIntVariable("$fired"), -1);

   scene->setScenePause(false);
   EXPECT_FALSE(scene->getScenePause());
   // The schedule fires 2 s later than planned.
   Sim::advanceTimeBy(999);
   // The pause lasted 2000 ms, so the event moved from 1000 to 3000. At 2999 it is still waiting,
   // and one more millisecond fires it.
   EXPECT_EQ(Con::getIntVariable("$fired"), -1);
   Sim::advanceTimeBy(1);
   EXPECT_EQ(Con::getIntVariable("$fired"), 3000);
   runTicks(1);
   EXPECT_NEAR(x(object), 1.6f, 1e-5f);
}

TEST_F(Z2DSceneGraphTest, AnEarlierEventPostedDuringThePauseNeverStallsTheQueue)
{
   eval("function mark(%what) { $marks = $marks SPC %what; } $marks = \"\";"
        "schedule(1000, 0, mark, held);");
   z2dSceneGraph* scene = makeScene();
   scene->setScenePause(true);
   eval("schedule(100, 0, mark, early);");
   Sim::advanceTimeBy(500);
   // Posted during the pause and due at 100, ahead of the held event, it runs on time even though
   // the scene is still paused.
   EXPECT_EQ(Con::getVariable("$marks"), std::string(" early"));
   scene->setScenePause(false);
   // Release at 500 moves the held event from 1000 to 1500, while this one is due at 500 + 600 =
   // 1100. Its place before "held" in the result proves that the shift took place.
   eval("schedule(600, 0, mark, after);");
   Sim::advanceTimeBy(2000);
   EXPECT_EQ(Con::getVariable("$marks"), std::string(" early after held"));
}

TEST_F(Z2DSceneGraphTest, TwoPausedScenesDoNotShareOneHold)
{
   eval("function ping() { $pinged = 1; } $pinged = 0; schedule(100, 0, ping);");
   z2dSceneGraph* first = makeScene();
   z2dSceneGraph* second = makeScene();
   first->setScenePause(true);
   second->setScenePause(true);
   // Releasing one scene must not lift the hold of the other: ping, due at 100, is still waiting
   // at 500. Once the second scene is released it fires within the next 500 ms.
   first->setScenePause(false);
   Sim::advanceTimeBy(500);
   EXPECT_EQ(Con::getIntVariable("$pinged"), 0);
   second->setScenePause(false);
   Sim::advanceTimeBy(500);
   EXPECT_EQ(Con::getIntVariable("$pinged"), 1);

   // A paused scene that is deleted lets the queue go.
   eval("$pinged = 0; schedule(100, 0, ping);");
   first->setScenePause(true);
   // Deletion has to release the hold as unpausing would, or the queue would stay blocked with no
   // scene left to free it.
   first->deleteFromSim();
   Sim::advanceTimeBy(500);
   EXPECT_EQ(Con::getIntVariable("$pinged"), 1);
}

TEST_F(Z2DSceneGraphTest, ScriptMethodsOfMembershipAndLists)
{
   z2dSceneGraph* scene = makeScene("Stage");
   // The set's own add() brings an object into the scene just as addToScene() does. With the tile
   // map that makes three.
   eval("$a = new z2dSceneObject(); $b = new z2dSceneObject(); Stage.addToScene($a); Stage.add($b);"
        "Stage.addToScene(NoSuchThing);");
   EXPECT_EQ(eval("return Stage.getSceneObjectCount();"), "3");
   EXPECT_TRUE(sawLine("z2dSceneGraph::addToScene - Couldn't find/Invalid object 'NoSuchThing'."));
   const std::string tileMap = eval("return Stage.getGlobalTileMap();");
   const std::string a = Con::getVariable("$a");
   const std::string b = Con::getVariable("$b");
   // Ids come in the order of joining, tile map first, and each is followed by a space, including
   // the last. Index 1 is therefore $a, and index 3 is one past the end.
   EXPECT_EQ(eval("return Stage.getSceneObjectList();"), tileMap + " " + a + " " + b + " ");
   EXPECT_EQ(eval("return Stage.getSceneObject(1);"), a);
   EXPECT_EQ(eval("return Stage.getSceneObject(3);"), "0");
   EXPECT_TRUE(sawLine("z2dSceneGraph::getSceneObject() - Cannot retrieve specified object index (3)!"));

   eval("Stage.removeFromScene($a);");
   EXPECT_EQ(eval("return $a.getSceneGraph();"), "0");
   eval("Stage.removeFromScene($a);");
   EXPECT_TRUE(sawLine("is not in a SceneGraph!."));

   // With false the objects leave the scene but stay alive. Without an argument, as in the second
   // call, they are deleted too.
   eval("Stage.clearScene(false);");
   EXPECT_EQ(scene->getSceneObjectCount(), 0u);
   EXPECT_EQ(eval("return isObject($b);"), "1");
   eval("Stage.addToScene($b); Stage.clearScene();");
   EXPECT_EQ(eval("return isObject($b);"), "0");
   EXPECT_EQ(eval("return Stage.getSceneObjectList();"), "");
}

TEST_F(Z2DSceneGraphTest, GroupsEnterAndLeaveTheSceneWithTheirMembers)
{
   z2dSceneGraph* scene = makeScene();
   z2dSceneObjectGroup* group = new z2dSceneObjectGroup;
   ASSERT_TRUE(group->addToSim());
   z2dSceneObjectGroup* nested = new z2dSceneObjectGroup;
   ASSERT_TRUE(nested->addToSim());
   z2dSceneObject* a = makeObject();
   z2dSceneObject* b = makeObject();
   group->addObject(a);
   group->addObject(nested);
   nested->addObject(b);
   // Adding the outer group brings in the members of nested groups as well, but only the outer
   // group itself becomes a member of the scene's set.
   scene->addObject(group);
   EXPECT_EQ(a->getSceneGraph(), scene);
   EXPECT_EQ(b->getSceneGraph(), scene);
   EXPECT_TRUE(scene->isMember(group));
   EXPECT_FALSE(scene->isMember(a));
   EXPECT_FALSE(scene->isMember(nested));

   // An object of the scene that joins as a set member leaves its group.
   scene->addObject(a);
   EXPECT_TRUE(scene->isMember(a));
   EXPECT_EQ(a->getSceneObjectGroup(), nullptr);

   // Object b leaves the scene through its nested group and keeps its place there. Object a stays,
   // because it had left the group to become a member in its own right.
   scene->removeFromScene(group);
   EXPECT_EQ(b->getSceneGraph(), nullptr);
   EXPECT_EQ(b->getSceneObjectGroup(), nested);
   EXPECT_FALSE(scene->isMember(group));
   EXPECT_EQ(a->getSceneGraph(), scene);

   group->addObject(group);
   EXPECT_TRUE(sawLine("can't add self!"));
   // The nested group is already inside this one, so accepting the call would close a loop of
   // groups.
   nested->addObject(group);
   EXPECT_TRUE(sawLine("can't add parent!"));
   group->deleteFromSim();
   nested->deleteFromSim();
}

TEST_F(Z2DSceneGraphTest, AGroupTakingAnObjectOfAnotherSceneWarnsAsTheSceneWould)
{
   // The group takes the object out of its old scene before the new scene
   // adds it: the occupancy warning comes from the group, once.
   z2dSceneGraph* from = makeScene();
   z2dSceneGraph* to = makeScene();
   const struct
   {
      // Only an object that is not a child, with the preference on, gives a warning; a child
      // object moves silently.
      bool pref, child;
      int warnings;
   } cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
   for (const auto& c : cases)
   {
      z2dSceneObjectGroup* group = new z2dSceneObjectGroup;
      ASSERT_TRUE(group->addToSim());
      to->addToScene(group);
      z2dSceneObject* object = makeObject();
      object->setChildObject(c.child);
      from->addToScene(object, true);
      // Switched on just around the move, so the earlier adds cannot warn. The text searched for
      // contains the object's id, which keeps the rounds apart when lines are counted.
      Con::setBoolVariable("$pref::Z2D::warnSceneOccupancy", c.pref);
      group->addObject(object);
      Con::setBoolVariable("$pref::Z2D::warnSceneOccupancy", false);
      const std::string warning = std::string("Object '") + object->getIdText() + "' is already in a SceneGraph!.";
      EXPECT_EQ(countLines(warning), c.warnings) << "pref " << c.pref << ", child " << c.child;
      EXPECT_EQ(object->getSceneGraph(), to);
      EXPECT_TRUE(group->isMember(object));
   }
}

TEST_F(Z2DSceneGraphTest, DebugModesFromWordListsOrArguments)
{
   z2dSceneGraph* scene = makeScene("Debugged");
   eval("Debugged.setDebugOn(\"0 2 9\");");
   // Modes are bit numbers: 0 and 2 give 1 + 4 = 5, while 9 is refused without spoiling the
   // others. Separate arguments give the same mask, and their warning raises the count to 2.
   EXPECT_EQ(scene->getDebugMask(), 5);
   EXPECT_EQ(countLines("z2dSceneGraph::setDebugOn() - Invalid debug mode specified (9); skipped!"), 1);
   scene->setDebugMask(0);
   eval("Debugged.setDebugOn(0, 2, 9);");
   EXPECT_EQ(scene->getDebugMask(), 5);
   EXPECT_EQ(countLines("Invalid debug mode specified (9)"), 2);
   eval("Debugged.setDebugOn(\"  \");");
   EXPECT_TRUE(sawLine("z2dSceneGraph::setDebugOn() - Invalid number of parameters!"));
   eval("Debugged.setDebugOff(2);");
   EXPECT_EQ(scene->getDebugMask(), 1);
   eval("Debugged.setDebugOn(1);");
   // The mask is 1 + 2 = 3 here. Mode 33 answers like mode 1, as 33 - 32 = 1, whereas mode 2 was
   // switched off above.
   EXPECT_EQ(eval("return Debugged.getDebugOn(33);"), "1");
   EXPECT_EQ(eval("return Debugged.getDebugOn(2);"), "0");

   // The numbered field sets the sort mode of layer 5 and leaves layer 4 alone. DebugRendering
   // writes the mask itself, so 6 means modes 1 and 2, not mode 6.
   eval("Debugged.layerSortMode5 = \"-X Axis\"; Debugged.DebugRendering = 6;");
   EXPECT_EQ(scene->getLayerSortMode(5), z2dSceneGraph::SortNegativeXAxis);
   EXPECT_EQ(scene->getLayerSortMode(4), z2dSceneGraph::SortNormal);
   EXPECT_EQ(scene->getDebugMask(), 6);
   EXPECT_EQ(eval("return Debugged.layerSortMode5;"), "-X Axis");
}

TEST_F(Z2DSceneGraphTest, NewObjectsJoinTheSceneOpenedByBeginScene)
{
   makeScene("Level");
   // Only objects created between the two calls join the scene; $out is created after the end and
   // belongs to none.
   eval("z2dBeginScene(Level); $in = new z2dSceneObject(); z2dEndScene(); $out = new z2dSceneObject();");
   EXPECT_EQ(eval("return $in.getSceneGraph();"), eval("return Level.getId();"));
   EXPECT_EQ(eval("return $out.getSceneGraph();"), "0");
   // A failed begin leaves no scene open, so the object created after it joins neither the missing
   // scene nor the earlier one.
   eval("z2dBeginScene(NoSuchScene); $stray = new z2dSceneObject();");
   EXPECT_TRUE(sawLine("z2dBeginScene() - Couldn't find/Invalid Scene-Graph Object 'NoSuchScene'."));
   EXPECT_EQ(eval("return $stray.getSceneGraph();"), "0");
}
} // namespace
