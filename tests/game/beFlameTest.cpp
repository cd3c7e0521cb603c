// The flame behaviours on a scene of a burning log, its flames and a trunk
// that carries the controller: catching fire only while the world is still,
// killing the player on contact, handing movable flames over and back, and
// turning the visible flames' pivots with the trunk.
#include "gameTestEnvironment.h"

#include <cmath>

#include "game/behaviors/beFlame.h"
#include "beSceneSupport.h"

using namespace gametest;

namespace
{
// Drives the flame behaviours on a log that can burn and a trunk that carries the controller, with
// three flames on pivots. The log's behaviour $f hands its movable flames to the controller $c,
// and both meet in the set Visible, which the tests read to see what was handed over. Catching
// fire and dying are replaced by script functions that only log to $calls, so handing over flames
// is called explicitly. Flames start suppressed with pivots at 10 degrees, which makes both a
// change and its absence visible.
class FlameTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("$calls = \"\";"
           "function MirnPlayer::dieBurning(%this) { $calls = $calls @ \"die \"; }"
           "function BeFlameable::inflame(%this, %at) { $calls = $calls @ \"inflame:\" @ %at @ \" \"; }"
           "new BeFlameableTemplate(BeFlameable); new BeFlameControllerTemplate(BeFlameController);"
           "new ScriptGlobals(Globals); new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; }; Globals.setCamera(Cam);"
           "new MirnPlayer(Player) { scenegraph = World; }; Globals.setPlayer(Player);"
           "new z2dSceneObject(Log) { scenegraph = World; }; Log.setCollisionActive(true, true);"
           "new z2dSceneObject(Stone) { scenegraph = World; };"
           "new z2dSceneObject(Trunk) { scenegraph = World; };"
           "new SimSet(AllFlames); new SimSet(Visible);"
           "for ($i = 1; $i <= 3; $i++) {"
           "   new z2dSceneObject(\"Pivot\" @ $i) { scenegraph = World; Rotation = 10; };"
           "   $flame = new Flame(\"Flame\" @ $i) { scenegraph = World; pivot = \"Pivot\" @ $i; };"
           "   $flame.setCollisionSuppress(true); AllFlames.add($flame); }"
           "Flame3.isFixed = true;"
           "$f = BeFlameable.createInstance(); Log.addBehavior($f);"
           "$f.wantsCollisionCallback = true; $f.wantsCollisionReceiveCallback = true;"
           "$c = BeFlameController.createInstance(); Trunk.addBehavior($c); $c.visibleFlames = Visible;"
           "$f.allFlames = AllFlames; $f.controller = $c;");
   }
};

// A hit while the camera turns must leave the log sending collisions, or it could not catch fire
// later. Once it burns, sending is switched off.
TEST_F(FlameTest, CatchesFireOnlyWhileTheWorldIsStill)
{
   z2dSceneObject* log = sceneObject("Log");
   eval("Cam.isRotating = true;");
   collide("Log", "Stone", z2dVector(0.0f, -1.0f), z2dVector(1.5f, 2.0f), false);
   EXPECT_EQ(eval("return $calls;"), "");
   EXPECT_TRUE(log->isCollisionActiveSend());

   eval("Cam.isRotating = false;");
   collide("Log", "Stone", z2dVector(0.0f, -1.0f), z2dVector(1.5f, 2.0f), false);
   EXPECT_EQ(eval("return $calls;"), "inflame:1.5 2 ");
   EXPECT_FALSE(log->isCollisionActiveSend());

   // Whatever touches it, the player dies burning.
   eval("$calls = \"\";");
   // The final true makes this the receiving side of a hit. Stone is the object touching the log,
   // yet the player's dieBurning is called.
   collide("Log", "Stone", z2dVector(0.0f, 1.0f), z2dVector(0.0f, 0.0f), true);
   EXPECT_EQ(eval("return $calls;"), "die ");
   // With no player set, the same hit must pass without a call.
   eval("$calls = \"\"; Globals.setPlayer(0);");
   collide("Log", "Stone", z2dVector(0.0f, 1.0f), z2dVector(0.0f, 0.0f), true);
   EXPECT_EQ(eval("return $calls;"), "");
}

TEST_F(FlameTest, MovableFlamesGoToTheControllerAndBack)
{
   eval("Cam.currentRotation = 90; $f.addFlamesToController();");
   // Flame3 is marked isFixed and stays out, so two of the three flames arrive.
   EXPECT_EQ(eval("return Visible.getCount() SPC Visible.isMember(Flame1) SPC Visible.isMember(Flame2);"), "2 1 1");
   for (const char* name : {"1", "2"})
   {
      SCOPED_TRACE(name);
      // The pivot is turned against the camera: -90 and 270 are the same angle once a full turn is
      // added and the remainder taken.
      EXPECT_FLOAT_EQ(std::fmod(sceneObject(std::string("Pivot") + name)->getRotation() + 360.0f, 360.0f), 270.0f);
      EXPECT_FALSE(sceneObject(std::string("Flame") + name)->getCollisionSuppress());
   }
   EXPECT_FLOAT_EQ(sceneObject("Pivot3")->getRotation(), 10.0f);
   EXPECT_TRUE(sceneObject("Flame3")->getCollisionSuppress());

   // The controller turns the visible flames' pivots with its owner.
   eval("Trunk.setAngularVelocity(45); Flame2.pivot = \"\"; triggerEvent(onUpdateTick20);"
        "subscribeToEvent($c, onUpdateTick20); triggerEvent(onUpdateTick20);");
   EXPECT_FLOAT_EQ(sceneObject("Pivot1")->getPhysics().getAngularVelocity(), 45.0f);
   // Flame2 is still in Visible, but its pivot was cleared before the update, so nothing turns
   // Pivot2. Pivot3 stays still because Flame3 was never handed over.
   EXPECT_FLOAT_EQ(sceneObject("Pivot2")->getPhysics().getAngularVelocity(), 0.0f);
   EXPECT_FLOAT_EQ(sceneObject("Pivot3")->getPhysics().getAngularVelocity(), 0.0f);

   // Flame2 gets its pivot back before the flames are returned. Returning them must also stop the
   // spin of 45 on Pivot1 and suppress collisions again.
   eval("Flame2.pivot = Pivot2; $f.removeFlamesFromController();");
   EXPECT_EQ(eval("return Visible.getCount();"), "0");
   EXPECT_FLOAT_EQ(sceneObject("Pivot1")->getPhysics().getAngularVelocity(), 0.0f);
   EXPECT_TRUE(sceneObject("Flame1")->getCollisionSuppress());
   EXPECT_TRUE(sceneObject("Flame2")->getCollisionSuppress());

   // Without a controller nothing is handed over.
   eval("$f.controller = \"\"; $f.addFlamesToController();");
   EXPECT_EQ(eval("return Visible.getCount();"), "0");
}

TEST_F(FlameTest, ControllerMethodsTakeOnlyFlames)
{
   // Stone exists but is no Flame, and Nothing names no object at all; both are refused with the
   // same message and leave the set alone.
   eval("$c.addFlame(Flame1); $c.addFlame(Stone); $c.addFlame(Nothing);");
   EXPECT_EQ(eval("return Visible.getCount();"), "1");
   EXPECT_EQ(countLines("FlameController: couldn't find flame Stone to add"), 1);
   EXPECT_EQ(countLines("FlameController: couldn't find flame Nothing to add"), 1);
   // Removing Stone comes first and must not disturb Flame1, whose own removal then empties the
   // set.
   eval("$c.removeFlame(Stone); $c.removeFlame(Flame1);");
   EXPECT_EQ(countLines("FlameController: couldn't find flame Stone to remove"), 1);
   EXPECT_EQ(eval("return Visible.getCount();"), "0");
}
} // namespace
