// BeTranslate on a scene of an owner and a rotator's pivot, with the clocks
// driven by the fixed step: velocity toward the smoothed point, the ends of
// runs, pausing and the velocity set by script.
#include "gameTestEnvironment.h"

#include "game/behaviors/beTranslate.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "core/iTickable.h"
#include "game/smoother.h"

using namespace gametest;

namespace
{
class TranslateTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      ITickable::setScriptTickDuration(1.0f / 66.0f);
      eval("new BeTranslateTemplate(BeTranslate); new BeRotateTemplate(BeRotate);"
           "new z2dSceneGraph(World);"
           "new z2dSceneObject(Lift) { scenegraph = World; };"
           "new z2dSceneObject(Pivot) { scenegraph = World; };"
           "$t = BeTranslate.createInstance(); Lift.addBehavior($t);"
           "function BeTranslate::kill(%this) { $killed++; }");
      translate = dynamic_cast<BeTranslateInstance*>(Sim::lookupObject(eval("return $t;").c_str()));
      lift = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Lift"));
      pivot = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Pivot"));
      ASSERT_TRUE(translate && lift && pivot);
   }
   /// A linear run from (0, 0) to (2, 4) over one second, started at time 0.
   void startRun(const std::string& fields)
   {
      setClock(0);
      eval("$smoo = new Smoother(); $smoo.init(1, \"0 0\", \"2 4\", \"LIN\"); $t.smoother = $smoo;" + fields +
           "$t.hasStarted = true; $t.resume();");
   }
   void tick(F32 time, const char* event = "onUpdateTick15")
   {
      setClock(time);
      eval(std::string("triggerEvent(") + event + ");");
   }
   bool subscribed(const char* event)
   {
      return eval(std::string("return isObject(") + event + ") && " + event + ".isMember($t);") == "1";
   }
   BeTranslateInstance* translate = nullptr;
   z2dSceneObject* lift = nullptr;
   z2dSceneObject* pivot = nullptr;
};

TEST_F(TranslateTest, VelocityReachesTheSmoothedPointWithinOneTick)
{
   startRun("$t.use32msTick = true;");
   EXPECT_TRUE(subscribed("onUpdateTick32ms"));
   tick(0.5f, "onUpdateTick32ms");
   EXPECT_NEAR(lift->getPhysics().getLinearVelocity().x, 31.25f, 1e-3f);
   EXPECT_NEAR(lift->getPhysics().getLinearVelocity().y, 62.5f, 1e-3f);

   // A rotator's pivot moves, measured from the owner.
   eval("$r = BeRotate.createInstance(); RootGroup.add($r); $r.pivot = Pivot; $t.rotateBehavior = $r;"
        "$t.isRotator = true; Lift.setLinearVelocity(\"0 0\"); Lift.setPosition(\"1 0\");");
   tick(0.5f, "onUpdateTick32ms");
   EXPECT_NEAR(pivot->getPhysics().getLinearVelocity().x, 0.0f, 1e-3f);
   EXPECT_NEAR(pivot->getPhysics().getLinearVelocity().y, 62.5f, 1e-3f);
   EXPECT_TRUE(lift->getPhysics().getLinearVelocity().isZero());

   eval("$t.updateVelocity(\"3 4\");");
   EXPECT_TRUE(pivot->getPhysics().getLinearVelocity() == z2dVector(3, 4));
   eval("$t.isRotator = false; $t.updateVelocity(\"3 4\");");
   EXPECT_TRUE(lift->getPhysics().getLinearVelocity() == z2dVector(3, 4));
   // A rotator without a rotate behaviour moves nothing.
   eval("$t.isRotator = true; $t.rotateBehavior = \"\"; $t.updateVelocity(\"7 7\");");
   EXPECT_TRUE(lift->getPhysics().getLinearVelocity() == z2dVector(3, 4));
}

TEST_F(TranslateTest, EndsOfRuns)
{
   const struct
   {
      const char* fields;
      bool reverseAfterFirst;
      bool reverseAfterSecond;
   } loops[] = {{"", true, false}, {"$t.loopReset = true;", false, false}};
   for (const auto& c : loops)
   {
      startRun(std::string("$t.loopReset = false;") + c.fields);
      tick(1.1f);
      // The end is seen in the same tick that sets the velocity to it.
      EXPECT_NEAR(lift->getPhysics().getLinearVelocity().x, 2 * 66.0f, 1e-2f) << c.fields;
      EXPECT_EQ(translate->getSmoother()->isReverse(), c.reverseAfterFirst) << c.fields;
      tick(2.2f);
      EXPECT_EQ(translate->getSmoother()->isReverse(), c.reverseAfterSecond) << c.fields;
      EXPECT_TRUE(subscribed("onUpdateTick15"));
   }

   // Without loop: "kill" when asked, and the tick goes on.
   startRun("$t.loop = false; $t.killAfterFirstLoop = true;");
   tick(1.1f);
   EXPECT_EQ(eval("return $killed;"), "1");
   EXPECT_TRUE(subscribed("onUpdateTick15"));

   // Otherwise the run ends: stopped, no tick, no world-rotation pauses.
   startRun("$t.killAfterFirstLoop = false; $t.pauseOnRotation = true;"
            "subscribeToEvents($t, \"onRotationStart onRotationFinish\");");
   tick(1.1f);
   EXPECT_EQ(eval("return $t.hasStarted;"), "0");
   EXPECT_TRUE(lift->getPhysics().getLinearVelocity().isZero());
   EXPECT_FALSE(subscribed("onUpdateTick15") || subscribed("onRotationStart") || subscribed("onRotationFinish"));
   EXPECT_EQ(eval("return $killed;"), "1");
}

TEST_F(TranslateTest, WorldRotationsPauseOnlyAStartedRun)
{
   startRun("");
   eval("$t.hasStarted = false; $t.onRotationStart();");
   EXPECT_TRUE(subscribed("onUpdateTick15"));
   tick(0.25f);
   eval("$t.hasStarted = true; $t.onRotationStart();");
   EXPECT_FALSE(subscribed("onUpdateTick15"));
   EXPECT_TRUE(translate->getSmoother()->isPaused());
   EXPECT_TRUE(lift->getPhysics().getLinearVelocity().isZero());
   setClock(3);
   eval("$t.onRotationFinish();");
   tick(3.25f);
   EXPECT_NEAR(translate->getSmoother()->getValue(0), 1.0f, 1e-4f);

   // The smoother it owns goes with it, and may go first.
   eval("$t.smoother.delete(); triggerEvent(onUpdateTick15); $t.smoother = new Smoother(Path2); "
        "Lift.removeBehavior($t);");
   EXPECT_EQ(eval("return isObject(Path2);"), "0");
}
} // namespace
