// BeRotate on a scene of an owner and a pivot, with the clocks driven by the
// fixed step: velocities across 0, runs that loop, end, or run for ever,
// pausing, switching and the objects it owns.
#include "gameTestEnvironment.h"

#include "game/behaviors/beRotate.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "core/iTickable.h"
#include "game/gameMath.h"
#include "game/smoother.h"

using namespace gametest;

namespace
{
class RotateTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      ITickable::setScriptTickDuration(1.0f / 66.0f);
      eval("new BeRotateTemplate(BeRotate);"
           "new z2dSceneGraph(World);"
           "new z2dSceneObject(Platform) { scenegraph = World; Size = \"4 1\"; };"
           "new z2dSceneObject(Pivot) { scenegraph = World; };"
           "new ScriptObject(Listener);"
           "function Listener::onRotatorFinish(%this) { $calls = $calls @ \"finish \"; }"
           "function Listener::onTargetReached(%this) { $calls = $calls @ \"target \"; }"
           "function Listener::onMaximumReached(%this) { $calls = $calls @ \"max \"; }"
           "$calls = \"\";"
           "$r = BeRotate.createInstance(); Platform.addBehavior($r);"
           "$r.pivot = Pivot; $r.callbackObject = Listener;");
      rotate = dynamic_cast<BeRotateInstance*>(Sim::lookupObject(eval("return $r;").c_str()));
      pivot = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Pivot"));
      ASSERT_TRUE(rotate && pivot);
   }
   /// A linear run of the angle from 0 to 90 over one second, started at time 0.
   void startRun(const std::string& fields)
   {
      setClock(0);
      eval("$smoo = new Smoother(); $smoo.init(1, 0, 90, \"LIN\"); $r.smoother = $smoo;" + fields +
           "$r.isRotating = true; $r.resume();");
   }
   void tick(F32 time)
   {
      setClock(time);
      eval("triggerEvent(onUpdateTick15);");
   }
   bool subscribed(const char* event)
   {
      return eval(std::string("return isObject(") + event + ") && " + event + ".isMember($r);") == "1";
   }
   BeRotateInstance* rotate = nullptr;
   z2dSceneObject* pivot = nullptr;
};

TEST_F(RotateTest, VelocityTakesTheShortWayWithinOneTick)
{
   const struct
   {
      const char* fields;
      F32 rotation;
      F32 angle;
      F32 velocity;
   } cases[] = {
       {"", 350, 10, 20 * 66.0f},
       {"", 10, 350, -20 * 66.0f},
       {"", 0, 720, 0},
       {"$r.use32msTick = true;", 350, 10, 20 * 31.25f},
       {"$r.use32msTick = true;", 90, -90, 180 * 31.25f},
   };
   for (const auto& c : cases)
   {
      eval(std::string("$r.use32msTick = false;") + c.fields);
      pivot->setRotation(c.rotation);
      rotate->setPivotVelocityToAngle(c.angle);
      EXPECT_NEAR(pivot->getPhysics().getAngularVelocity(), c.velocity, 0.05f) << c.fields << c.rotation;
   }
   eval("$r.setPivotRotation(400);");
   EXPECT_NEAR(GameMath::normaliseAngle(rotate->getPivotRotation()), 40.0f, 1e-4f);

   // Mounted pivots turn relative to their parent.
   eval("$r.use32msTick = false; $r.addParentAngularVelocity = true; Pivot.setAngularVelocity(5);"
        "$r.setPivotVelocity(30);");
   EXPECT_EQ(pivot->getAutoMountRotation(), 30.0f);
   EXPECT_EQ(pivot->getPhysics().getAngularVelocity(), 5.0f);
   eval("$r.setPivotRotation(-30);");
   EXPECT_NEAR(GameMath::normaliseAngle(pivot->getMountRotation()), 330.0f, 1e-4f);
   EXPECT_EQ(rotate->getPivotRotation(), pivot->getMountRotation());
}

TEST_F(RotateTest, RunsEndLoopOrGoOnForEver)
{
   // A looping run turns round at each end and reports every end; the
   // reached flags are sent once, as nothing clears them.
   startRun("$r.smoother.init(1, 0, 90, \"SINC\");");
   EXPECT_TRUE(subscribed("onUpdateTick15"));
   tick(1 / 66.0f);
   const F32 first = rotate->getSmoother()->getValue(0);
   EXPECT_NE(first, 0.0f);
   EXPECT_NEAR(pivot->getPhysics().getAngularVelocity(), first * 66.0f, 0.1f);
   for (int i = 2; i <= 66 + 4; i++)
      tick(i / 66.0f);
   Smoother* ease = rotate->getSmoother();
   EXPECT_TRUE(ease->isReverse());
   EXPECT_EQ(ease->getFinished(), 0);
   EXPECT_EQ(eval("return $calls;"), "target max finish ");
   for (int i = 71; i <= 2 * 66 + 8; i++)
      tick(i / 66.0f);
   EXPECT_FALSE(ease->isReverse());
   EXPECT_EQ(eval("return $calls;"), "target max finish finish ");
   EXPECT_EQ(eval("return $r.targetReached SPC $r.maximumReached;"), "1 1");

   // Without loop the end stops the pivot and the tick.
   startRun("$r.loop = false;");
   eval("$calls = \"\";");
   tick(0.5f);
   tick(1.1f);
   tick(1.2f);
   EXPECT_EQ(pivot->getPhysics().getAngularVelocity(), 0.0f);
   EXPECT_EQ(eval("return $r.isRotating;"), "0");
   EXPECT_FALSE(subscribed("onUpdateTick15"));
   EXPECT_EQ(eval("return $calls;"), "finish ");

   // For ever: the scripts own the smoother; pausing only stops the pivot.
   startRun("$r.loop4ever = true; $r.smoother.start();");
   eval("$calls = \"\";");
   tick(1.5f);
   EXPECT_NE(pivot->getPhysics().getAngularVelocity(), 0.0f);
   eval("$r.pause();");
   EXPECT_EQ(pivot->getPhysics().getAngularVelocity(), 0.0f);
   EXPECT_FALSE(subscribed("onUpdateTick15"));
   EXPECT_FALSE(rotate->getSmoother()->isPaused());
   EXPECT_EQ(eval("return $calls;"), "");
}

TEST_F(RotateTest, PausingSwitchingAndWorldRotations)
{
   startRun("$r.pauseOnRotation = true; $r.use32msTick = true;");
   EXPECT_TRUE(subscribed("onUpdateTick32ms"));
   EXPECT_FALSE(subscribed("onUpdateTick15"));
   eval("$r.switchOn();");
   EXPECT_TRUE(subscribed("onRotationStart") && subscribed("onRotationFinish"));

   // A world rotation pauses the run where it is, and it goes on afterwards.
   setClock(0.25f);
   eval("triggerEvent(onRotationStart);");
   EXPECT_TRUE(rotate->getSmoother()->isPaused());
   EXPECT_FALSE(subscribed("onUpdateTick32ms"));
   setClock(5);
   eval("triggerEvent(onRotationFinish);");
   EXPECT_TRUE(subscribed("onUpdateTick32ms"));
   setClock(5.25f);
   eval("triggerEvent(onUpdateTick32ms);");
   EXPECT_NEAR(rotate->getSmoother()->getValue(0), 45.0f, 1e-3f);

   eval("$r.switchOff();");
   EXPECT_EQ(eval("return $r.isSwitchedOff;"), "1");
   EXPECT_FALSE(subscribed("onUpdateTick32ms") || subscribed("onRotationStart"));

   // Switching on a rotator that is not rotating only clears the switch.
   eval("$r.isRotating = false; $r.switchOn();");
   EXPECT_EQ(eval("return $r.isSwitchedOff;"), "0");
   EXPECT_FALSE(subscribed("onUpdateTick32ms") || subscribed("onRotationStart"));
}

TEST_F(RotateTest, ResizeAndOwnedObjects)
{
   // The owner, mounted on the pivot, keeps its link point in place.
   eval("Platform.setPosition(\"2 0\"); Platform.addLinkPoint(\"-1 0\");"
        "$r.resizeOwner(\"6 2\");");
   EXPECT_TRUE(rotate->getOwner()->getSize() == z2dVector(6, 2));
   const z2dVector expected = pivot->getLocalPoint(z2dVector(2, 0)) - pivot->getLocalPoint(z2dVector(-1, 0));
   const z2dSceneObject* platform = rotate->getOwner();
   EXPECT_NEAR(platform->getMountOffset().x, expected.x, 1e-5f);
   EXPECT_NEAR(platform->getMountOffset().y, expected.y, 1e-5f);
   EXPECT_NE(expected.x, 0.0f);
   // Too few words resize to nothing (the smallest size an object keeps).
   eval("$r.resizeOwner(\"3\");");
   EXPECT_LT(rotate->getOwner()->getSize().x, 0.001f);

   // A smoother deleted first leaves no dangling reference behind.
   startRun("");
   eval("$r.smoother.delete(); triggerEvent(onUpdateTick15);");
   EXPECT_EQ(eval("return $r.smoother;"), "");
   // Removing the behaviour removes what it owns: its smoother and its pivot.
   eval("$r.smoother = new Smoother(Ease2); Platform.removeBehavior($r);");
   EXPECT_EQ(eval("return isObject(Ease2);"), "0");
   z2dSceneGraph* world = pivot->getSceneGraph();
   ASSERT_NE(world, nullptr);
   EXPECT_EQ(world->getPendingSafeDeleteCount(), 1u);
   world->processSafeDeletes(true);
   EXPECT_EQ(eval("return isObject(Pivot);"), "0");
   // Without a pivot the operations do nothing.
   eval("$q = BeRotate.createInstance(); RootGroup.add($q); $q.setPivotVelocity(5); $q.resizeOwner(\"1 1\");");
   EXPECT_EQ(eval("return $q.getPivotRotation();"), "0");
   // An owner that is its own pivot survives losing the behaviour.
   eval("$q.pivot = Platform; Platform.addBehavior($q); Platform.removeBehavior($q);");
   world->processSafeDeletes(true);
   EXPECT_EQ(eval("return isObject(Platform);"), "1");
}
} // namespace
