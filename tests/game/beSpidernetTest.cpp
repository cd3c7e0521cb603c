// The spider net: weighing the load group into net angles, the unchanged
// weight, tearing at the limit, the camera's turn holding it back, and
// weighters pulling each other into the group once.
#include "gameTestEnvironment.h"

#include <string>

#include "game/behaviors/beSpidernet.h"
#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/objects/z2dSceneObject.h"

using namespace gametest;

namespace
{
class BeSpidernetTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("$log = \"\"; function noteCall(%t) { $log = $log @ %t @ \" \"; }"
           "new BeSpidernetTemplate(BeSpidernet); new BeWeighterTemplate(BeWeighter);"
           "function BeSpidernet::goToAngle(%this, %a) { noteCall(%this.owner.getName() @ \"=\" @ %a); }"
           "function BeSpidernet::ripIt(%this) { noteCall(\"rip \" @ %this.owner.getName()); }"
           "function isPlayer(%id) { return %id == Player.getId(); }"
           "new ScriptGlobals(Globals);"
           "new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; }; Globals.setCamera(Cam);"
           "new MirnPlayer(Player) { scenegraph = World; Mass = 70; }; Globals.setPlayer(Player);"
           "new SimSet(NetParts); new SimSet(Load);"
           "new ScriptObject(spidernetcontroller) { waitAfterClearing = 0.5; playerSpecialMass = 20; maxWeight = 100;"
           "   rotationFactor = 0.5; spidernetPartGroup = NetParts; weighterGroup = Load; lastWeight = 0; };"
           "function net(%name, %level, %left) { %o = new z2dSceneObject(%name) { scenegraph = World; };"
           "   %n = BeSpidernet.createInstance(); %n.level = %level; %n.left = %left; %o.addBehavior(%n);"
           "   NetParts.add(%n); return %n; }"
           "function weighter(%name, %mass) { %o = new z2dSceneObject(%name) { scenegraph = World; Mass = %mass; };"
           "   %w = BeWeighter.createInstance(); %o.addBehavior(%w); return %w; }"
           "$inner = net(Inner, 1, true); $outer = net(Outer, 3, false);"
           "weighter(Stone1, 5); weighter(Stone2, 5); Player.addBehavior(BeWeighter.createInstance());");
   }

   /// The other object lands on the receiver; the receiver's behaviour of that template handles it.
   void land(const char* other, const char* receiver, const char* templateName)
   {
      z2dCollisionStatus status;
      status.sourceObject = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(receiver));
      status.destinationObject = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(other));
      BehaviorInstance* handler = dynamic_cast<BehaviorInstance*>(
          Sim::lookupObject(eval(std::string("return ") + receiver + ".getBehavior(" + templateName + ");").c_str()));
      ASSERT_NE(handler, nullptr);
      EXPECT_TRUE(handler->handleCollisionReceive(&status));
   }
   std::string weigh(F32 time)
   {
      setClock(time);
      eval("$log = \"\"; $inner.onUpdateTick32ms();");
      return eval("return $log;");
   }
};

TEST_F(BeSpidernetTest, WeighingTurnsTheNetOrTearsIt)
{
   eval("function BeWeighter::setBehaviorCollisionReceiveCallback(%this, %on) { %this.wantsCollisionReceiveCallback = "
        "%on; }");
   // Stone 1 lands on the net, stone 2 on stone 1, the player on stone 2.
   land("Stone1", "Inner", "BeSpidernet");
   land("Stone2", "Stone1", "BeWeighter");
   land("Player", "Stone2", "BeWeighter");
   EXPECT_EQ(eval("return Load.getCount() SPC Load.hasChanged SPC Stone2.getBehavior(BeWeighter).currentGroup;"),
             "3 1 Load");
   EXPECT_EQ(eval("return Stone1.getBehavior(BeWeighter).wantsCollisionReceiveCallback;"), "1");

   struct Step
   {
      const char* script;
      F32 time;
      const char* log;
      const char* lastWeight;
   } steps[] = {
       // Weight 5 + 5 + 20 = 30, base 20: ring 1 gets 20 / 3, ring 3 (right side) -20.
       {"", 1.0f, "Inner=6.66667 Outer=-20 ", "30"},
       // Weighed once per change.
       {"", 1.1f, "", "30"},
       {"Load.hasChanged = 1;", 1.2f, "", "30"},
       // Too soon after the group was cleared: waits.
       {"Load.hasChanged = 1; Load.lastClearTime = 1.0; Stone1.Mass = 10;", 1.3f, "", "30"},
       {"", 1.6f, "Inner=7.5 Outer=-22.5 ", "35"},
       // At the limit the net tears; the last weight stays.
       {"Load.hasChanged = 1; Stone1.Mass = 75;", 2.0f, "rip Inner ", "35"},
   };
   for (const Step& s : steps)
   {
      eval(s.script);
      EXPECT_EQ(weigh(s.time), s.log) << s.time;
      EXPECT_EQ(eval("return spidernetcontroller.lastWeight;"), s.lastWeight) << s.time;
   }
   EXPECT_EQ(eval("return Load.hasChanged;"), "0");
}

TEST_F(BeSpidernetTest, TurningCameraAndRepeatedJoins)
{
   land("Stone1", "Inner", "BeSpidernet");
   eval("Cam.isRotating = true;");
   EXPECT_EQ(weigh(1.0f), "");
   EXPECT_EQ(eval("return Load.hasChanged;"), "1");
   eval("Cam.isRotating = false;");
   EXPECT_EQ(weigh(1.1f), "Inner=2.5 Outer=-7.5 ");

   // Already in the group: nothing changes, and the group is not marked again.
   land("Stone1", "Inner", "BeSpidernet");
   EXPECT_EQ(eval("return Load.getCount() SPC Load.hasChanged;"), "1 0");
   // Objects without a weighter are ignored; without a controller nothing happens.
   eval("new z2dSceneObject(Leaf) { scenegraph = World; };");
   land("Leaf", "Inner", "BeSpidernet");
   EXPECT_EQ(eval("return Load.getCount();"), "1");
   eval("spidernetcontroller.delete(); $fresh = net(Fresh, 1, true);");
   land("Stone2", "Fresh", "BeSpidernet");
   EXPECT_EQ(eval("return Load.getCount();"), "1");
   // Ring 2 has no divisor (2 xor 2): its part stays still.
   eval("$middle = net(Middle, 2, true);");
   EXPECT_FLOAT_EQ(
       dynamic_cast<BeSpidernetInstance*>(Sim::lookupObject(eval("return $middle;").c_str()))->partAngle(20.0f), 0.0f);
   // Deleting the group first leaves the weighter without one.
   eval("Load.delete();");
   EXPECT_EQ(eval("return Stone1.getBehavior(BeWeighter).currentGroup;"), "");
}

TEST_F(BeSpidernetTest, WeighingWalksTheMembersOfItsStart)
{
   // The player question and the turns run the members' scripts.
   eval("function isPlayer(%id) { $seen = $seen @ %id.getName() @ \" \"; eval(%id.onWeigh); return false; }"
        "function BeSpidernet::goToAngle(%this, %a) { $seen = $seen @ %this.owner.getName() @ \" \";"
        "   eval(%this.onTurn); }"
        "new z2dSceneObject(Stone3) { scenegraph = World; Mass = 5; };");
   struct Case
   {
      const char* scripts;
      const char* seen;
   } cases[] = {
       // A stone leaving the load, one taking the next out, one adding a stone.
       {"Stone1.onWeigh = \"Load.remove(Stone1);\"; Stone2.onWeigh = \"Load.remove(Stone3);\";", "Stone1 Stone2 Inner Outer "},
       {"Stone1.onWeigh = \"Load.add(Player);\";", "Stone1 Stone2 Stone3 Inner Outer "},
       // A part taking the next out of the net's parts.
       {"$inner.onTurn = \"NetParts.remove($outer);\";", "Stone1 Stone2 Stone3 Inner "},
       // The load deleted, or the net: the walk ends.
       {"Stone1.onWeigh = \"Load.delete();\";", "Stone1 Inner Outer "},
       {"$inner.onTurn = \"NetParts.delete();\";", "Stone1 Stone2 Stone3 Inner "},
       {"Stone1.onWeigh = \"$inner.delete();\";", "Stone1 "},
   };
   F32 time = 1.0f;
   for (const Case& c : cases)
   {
      eval("if (!isObject(Load)) new SimSet(Load); if (!isObject(NetParts)) new SimSet(NetParts);"
           "spidernetcontroller.delete(); new ScriptObject(spidernetcontroller) { maxWeight = 1000;"
           "   rotationFactor = 0.5; spidernetPartGroup = NetParts; weighterGroup = Load; };"
           "Load.clear(); Load.add(Stone1); Load.add(Stone2); Load.add(Stone3); Load.hasChanged = 1;"
           "NetParts.clear(); NetParts.add($inner); NetParts.add($outer);"
           "Stone1.onWeigh = \"\"; Stone2.onWeigh = \"\"; $inner.onTurn = \"\"; $seen = \"\";");
      eval(c.scripts);
      setClock(time += 1.0f);
      eval("$inner.onUpdateTick32ms();");
      EXPECT_EQ(eval("return $seen;"), c.seen) << c.scripts;
   }
}

} // namespace
