// The pulsator and its pulsating objects on a scene of a pulsator's owner and
// two leaves: target sizes by side, velocities within one tick, the pulse
// step over a smoother run and after it, pausing, stopping and the smoother
// the pulsator owns.
#include "gameTestEnvironment.h"

#include "game/behaviors/bePulsating.h"
#include "beSceneSupport.h"
#include "core/iTickable.h"
#include "game/smoother.h"

using namespace gametest;

namespace
{
class PulsatingTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      // 100 script ticks per second.
      ITickable::setScriptTickDuration(0.01f);
      eval("$calls = \"\"; $targets = 0;"
           "function BePulsator::addObject(%this, %id) { $calls = $calls @ \"add:\" @ (%id == $a) @ \" \"; }"
           "function BePulsator::removeObject(%this, %id) { $calls = $calls @ \"remove:\" @ (%id == $a) @ \" \"; }"
           "function BePulsator::targetReached(%this) { $targets++; }"
           "new BePulsatorTemplate(BePulsator); new BePulsatingObjectTemplate(BePulsatingObject);"
           "new z2dSceneGraph(World);"
           "new z2dSceneObject(Bellows) { scenegraph = World; };"
           "new z2dSceneObject(LeafA) { scenegraph = World; Size = \"4 2\"; };"
           "new z2dSceneObject(LeafB) { scenegraph = World; Size = \"4 2\"; };"
           "$p = BePulsator.createInstance(); Bellows.addBehavior($p);"
           "$a = BePulsatingObject.createInstance(); LeafA.addBehavior($a);"
           "$a.originalSize = \"4 2\"; $a.pulsator = $p;"
           "$b = BePulsatingObject.createInstance(); LeafB.addBehavior($b); $b.originalSize = \"2 2\";");
      pulsator = dynamic_cast<BePulsatorInstance*>(Sim::lookupObject(eval("return $p;").c_str()));
      ASSERT_NE(pulsator, nullptr);
   }
   static z2dVector sizeVelocity(const char* name) { return sceneObject(name)->getPhysics().getSizeVelocity(); }
   bool subscribed() { return eval("return isObject(onUpdateTick10) && onUpdateTick10.isMember($p);") == "1"; }
   /// A linear run from 0 to 1 over one second, started at time 0.
   void startRun()
   {
      setClock(0);
      eval("$p.smoother = new Smoother(Ease); Ease.init(1, 0, 1, \"LIN\");"
           "$p.pulsateObjects = new SimSet(Members); Members.add($a); Members.add($b); $p.objectsCount = 3;"
           "$p.resume();");
   }
   BePulsatorInstance* pulsator = nullptr;
};

TEST_F(PulsatingTest, SidesChooseTheTargetAndTheSizeGetsThereInOneTick)
{
   const struct
   {
      int whichSide;
      z2dVector target;
   } cases[] = {
       {0, z2dVector(6.0f, 2.0f)}, {1, z2dVector(4.0f, 3.0f)},  {2, z2dVector(6.0f, 1.0f)}, {3, z2dVector(2.0f, 3.0f)},
       {4, z2dVector(2.0f, 1.0f)}, {-1, z2dVector(6.0f, 3.0f)}, {9, z2dVector(6.0f, 3.0f)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.whichSide);
      eval("$a.whichSide = " + std::to_string(c.whichSide) + "; $a.onPulse(0.5, -0.5);");
      // From size (4, 2) at 100 ticks per second: (6, 1) gives (200, -100).
      EXPECT_NEAR(sizeVelocity("LeafA").x, (c.target.x - 4.0f) * 100.0f, 1e-3f);
      EXPECT_NEAR(sizeVelocity("LeafA").y, (c.target.y - 2.0f) * 100.0f, 1e-3f);
   }
}

TEST_F(PulsatingTest, LinkPointsKeepTheirPlaceOrFollowTheMother)
{
   eval("LeafA.addLinkPoint(\"1 0\"); $a.useLinkPoint = 1; $a.whichSide = 0; $a.onPulse(0.5, 0);");
   // The right edge stays: the size grows by 2 and the centre moves 1 to the left in one tick.
   EXPECT_NEAR(sizeVelocity("LeafA").x, 200.0f, 1e-3f);
   EXPECT_NEAR(sceneObject("LeafA")->getPhysics().getLinearVelocity().x, -100.0f, 1e-3f);

   eval("new z2dSceneObject(Mother) { scenegraph = World; Size = \"10 10\"; Position = \"5 0\"; };"
        "$a.objectIsMounted = true; $a.mountMother = Mother; $a.motherLocalLinkPoint = \"0 0.5\";"
        "$a.onPulse(0.5, 0);");
   // The link point (2, 0) is at (-0.6, 0) on the mother: it is moved to (0, 0.5) within one tick.
   EXPECT_NEAR(sizeVelocity("LeafA").x, 200.0f, 1e-3f);
   const z2dVector v = sceneObject("LeafA")->getPhysics().getLinearVelocity();
   EXPECT_NEAR(v.x, 60.0f, 1e-3f);
   EXPECT_NEAR(v.y, 50.0f, 1e-3f);
}

TEST_F(PulsatingTest, PulseStepDrivesTheMembersItHasAndRepeatsTheEndValues)
{
   startRun();
   EXPECT_TRUE(subscribed());
   setClock(0.25f);
   eval("triggerEvent(onUpdateTick10);");
   EXPECT_NEAR(pulsator->getLastSmootherValue(), 0.25f, 1e-5f);
   EXPECT_NEAR(pulsator->getLastReverseSmootherValue(), 0.75f, 1e-5f);
   // objectsCount 3 with two members: both pulse.
   EXPECT_NEAR(sizeVelocity("LeafA").x, 100.0f, 1e-3f);
   EXPECT_NEAR(sizeVelocity("LeafB").x, -150.0f, 1e-3f);
   EXPECT_EQ(eval("return $targets;"), "0");

   // After the end every step reports the target again, with the end values.
   for (float t : {1.5f, 1.6f})
   {
      setClock(t);
      eval("triggerEvent(onUpdateTick10);");
   }
   EXPECT_EQ(eval("return $targets;"), "2");
   EXPECT_NEAR(pulsator->getLastSmootherValue(), 1.0f, 1e-5f);
   EXPECT_NEAR(pulsator->getLastReverseSmootherValue(), 1.0f, 1e-5f);

   // Pausing stops the members and the subscription.
   eval("$p.pause();");
   EXPECT_FALSE(subscribed());
   EXPECT_FLOAT_EQ(sizeVelocity("LeafA").x, 0.0f);
   EXPECT_FLOAT_EQ(sizeVelocity("LeafB").x, 0.0f);
}

TEST_F(PulsatingTest, PauseWithoutSmootherChangesNothing)
{
   eval("subscribeToEvent($p, onUpdateTick10); $a.onPulse(0.5, 0.5); $p.pause();");
   EXPECT_TRUE(subscribed());
   EXPECT_NEAR(sizeVelocity("LeafA").x, 200.0f, 1e-3f);
   eval("$p.resume();");
   EXPECT_EQ(eval("return onUpdateTick10.getCount();"), "1");
}

TEST_F(PulsatingTest, StoppingKeepsOrRestoresSizeAndPlace)
{
   eval("$a.originalPosition = \"1 1\"; LeafA.Position = \"5 5\"; LeafA.Size = \"8 8\";"
        "$a.onPulse(0.5, 0.5); $a.stopPulsating(\"true\");");
   EXPECT_EQ(eval("return $calls;"), "remove:1 ");
   EXPECT_FLOAT_EQ(sizeVelocity("LeafA").x, 0.0f);
   EXPECT_FLOAT_EQ(sceneObject("LeafA")->getSize().x, 8.0f);
   EXPECT_FLOAT_EQ(sceneObject("LeafA")->getPosition().x, 5.0f);

   eval("$calls = \"\"; $a.switchOn(); $a.switchOff();");
   EXPECT_EQ(eval("return $calls;"), "add:1 remove:1 ");
   EXPECT_FLOAT_EQ(sceneObject("LeafA")->getSize().x, 4.0f);
   EXPECT_FLOAT_EQ(sceneObject("LeafA")->getPosition().x, 1.0f);

   // A mounted object keeps its place; a pulsator named before it existed is found again.
   eval("new z2dSceneObject(Stem) { scenegraph = World; }; LeafB.mount(Stem); LeafB.Size = \"9 9\";"
        "$b.pulsator = Later; new ScriptObject(Later); $b.collectObjectsInBehavior();"
        "$calls = \"\"; $b.stopPulsating();");
   EXPECT_FLOAT_EQ(sceneObject("LeafB")->getSize().x, 2.0f);
   EXPECT_EQ(eval("return $b.pulsator;"), "Later");
}

TEST_F(PulsatingTest, TheSmootherGoesWithThePulsatorAndMayGoFirst)
{
   startRun();
   eval("Ease.delete();");
   EXPECT_EQ(pulsator->getSmoother(), nullptr);
   setClock(0.5f);
   eval("triggerEvent(onUpdateTick10); Bellows.delete();");
   EXPECT_EQ(eval("return isObject($p);"), "0");

   eval("new z2dSceneObject(Other) { scenegraph = World; }; $q = BePulsator.createInstance(); Other.addBehavior($q);"
        "$q.smoother = new Smoother(Owned); Other.delete();");
   EXPECT_EQ(eval("return isObject(Owned);"), "0");
}
} // namespace
