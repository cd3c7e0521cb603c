// The swing: the inverse sinc table, the random zig-zag segments of a slack
// liana and how they bend, ride damping, and the slack - taut changes of the
// platform's tick.
#include "gameTestEnvironment.h"

#include <set>
#include <string>
#include <vector>

#include "game/behaviors/beSwing.h"
#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/objects/z2dSceneObject.h"

using namespace gametest;

namespace
{
class BeSwingTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      // Rotations are stand-ins that log the angle each pivot is driven to.
      eval("$log = \"\"; function noteCall(%t) { $log = $log @ %t @ \" \"; }"
           "new BeSwingTemplate(BeSwing);"
           "new BehaviorTemplate(BeRotate);"
           "function BeRotate::setPivotVelocityToAngle(%this, %a) { noteCall(%this.owner.getName() @ \"=\" @ %a); }"
           "function playDistanceHandleEventSound(%id, %a, %b, %c) { noteCall(\"sound\"); }"
           "new ScriptGlobals(Globals);"
           "new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; }; Globals.setCamera(Cam);"
           "new MirnPlayer(Player) { scenegraph = World; }; Globals.setPlayer(Player);"
           "function part(%name) { %o = new z2dSceneObject(%name) { scenegraph = World; };"
           "   %o.addBehavior(BeRotate.createInstance()); return %o; }"
           "function swing(%owner) { %s = BeSwing.createInstance(); %owner.addBehavior(%s); return %s; }"
           "new z2dSceneObject(Top) { scenegraph = World; Position = \"0 -100\"; };"
           "new z2dSceneObject(Bowl) { scenegraph = World; Position = \"0 0\"; Damping = 0.5; };"
           "part(LeftLiana); part(RightLiana);"
           "new SimSet(LeftParts); new SimSet(RightParts);"
           "for ($i = 0; $i < 7; $i++) { LeftParts.add(part(\"L\" @ $i)); RightParts.add(part(\"R\" @ $i)); }"
           "$pivot = swing(Top); $platform = swing(Bowl); $left = swing(LeftLiana); $right = swing(RightLiana);"
           "$left.lianaPartGroup = LeftParts; $left.numParts = 7;"
           "$right.lianaPartGroup = RightParts; $right.numParts = 7;"
           "$platform.bowl = Bowl; $platform.beSwingPivot = $pivot; $platform.baseLianaVec = \"0 -1\";"
           "$platform.beSwingLianaLeft = $left; $platform.beSwingLianaRight = $right; $platform.origDistance = 100;"
           "$platform.defaultLethalSpeed = 200; $platform.minRestitution = 0.25;"
           "$platform.onLevelLoadFinished40();");
   }

   BeSwingInstance* swing(const char* variable)
   {
      return dynamic_cast<BeSwingInstance*>(Sim::lookupObject(eval(std::string("return ") + variable + ";").c_str()));
   }
   z2dSceneObject* bowl() { return dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Bowl")); }
   std::string tick(F32 time)
   {
      setClock(time);
      eval("$log = \"\"; $platform.onUpdateTick10();");
      return eval("return $log;");
   }
};

TEST_F(BeSwingTest, InverseSinc)
{
   struct Case
   {
      F32 y;
      F32 x;
   } cases[] = {{1.0f, 0.0f}, {1.2f, 0.0f}, {0.9f, 0.786f}, {0.5f, 1.895f}, {0.0f, 3.14159f}};
   for (const Case& c : cases)
      EXPECT_NEAR(BeSwingInstance::inverseSinc(c.y), c.x, 2e-3f) << c.y;
}

TEST_F(BeSwingTest, ShuffledSegmentsCoverTheLiana)
{
   BeSwingInstance* left = swing("$left");
   std::set<std::vector<S32>> seen;
   std::set<S32> signs;
   for (int i = 0; i < 200; i++)
   {
      left->shuffleLiana(false);
      seen.insert(left->getSegmentBounds());
      signs.insert(left->getSign());
   }
   const std::set<std::vector<S32>> possible = {{0, 3, 7}, {0, 4, 7}, {0, 7}};
   EXPECT_EQ(seen, possible);
   EXPECT_EQ(signs, (std::set<S32>{-1, 1}));
   // A flip only turns the direction round.
   left->setSign(1);
   left->shuffleLiana(true);
   EXPECT_EQ(left->getSign(), -1);

   eval("$left.numParts = 2;");
   left->shuffleLiana(false);
   EXPECT_EQ(left->getSegmentBounds(), (std::vector<S32>{0}));
   eval("$log = \"\";");
   left->bendLiana(10.0f, 60.0f);
   EXPECT_EQ(eval("return $log;"), "");
}

TEST_F(BeSwingTest, BendsEachSegmentTheOtherWay)
{
   // Bounds 0, 4, 7 drawn by hand: segments of 4 and 3 parts.
   BeSwingInstance* left = swing("$left");
   for (int i = 0; i < 100 && left->getSegmentBounds() != std::vector<S32>{0, 4, 7}; i++)
      left->shuffleLiana(false);
   ASSERT_EQ(left->getSegmentBounds(), (std::vector<S32>{0, 4, 7}));
   left->setSign(-1);
   eval("$log = \"\";");
   left->bendLiana(10.0f, 60.0f);
   // First segment s = +1: g 45, h 45, l 30; the second s = -1: g 40, first part (45 - 40) * -1, l -40.
   EXPECT_EQ(eval("return $log;"), "L0=-35 L1=30 L2=30 L3=30 L4=-5 L5=-40 L6=-40 ");
   EXPECT_EQ(left->getSign(), -1);
}

TEST_F(BeSwingTest, RideDampingAndSlackCycle)
{
   // Taut and hanging straight down: the lianas follow the angle 0.
   EXPECT_EQ(tick(1.0f), "LeftLiana=0 RightLiana=0 ");

   // The player lands at 5.0: ride damping until the first tick after 5.3.
   z2dCollisionStatus status;
   status.sourceObject = bowl();
   status.destinationObject = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Player"));
   setClock(5.0f);
   EXPECT_TRUE(swing("$platform")->handleCollisionReceive(&status));
   EXPECT_FLOAT_EQ(bowl()->getPhysics().getDamping(), 0.2f);
   EXPECT_EQ(eval("return Bowl.lethalSpeed;"), "300");
   tick(5.29f);
   EXPECT_FLOAT_EQ(bowl()->getPhysics().getDamping(), 0.2f);
   tick(5.31f);
   EXPECT_FLOAT_EQ(bowl()->getPhysics().getDamping(), 0.5f);
   EXPECT_EQ(eval("return Bowl.lethalSpeed;"), "200");

   // Closer than the liana length: slack, the lianas fold.
   eval("Bowl.Position = \"0 -10\";");
   const std::string folded = tick(6.0f);
   EXPECT_EQ(swing("$platform")->getSlack(), 1);
   EXPECT_NE(folded.find("L0="), std::string::npos) << folded;
   EXPECT_NE(folded.find("R6="), std::string::npos) << folded;

   // Taut again: two ticks still bend (by 0), the third straightens and follows the angle.
   eval(
       "Bowl.Position = \"0 0\"; Bowl.Restitution = 0.9; function BeSwing::resetLiana(%this) { noteCall(\"reset\"); }");
   EXPECT_EQ(tick(6.1f).find("LeftLiana="), std::string::npos);
   EXPECT_EQ(tick(6.2f).find("LeftLiana="), std::string::npos);
   const std::string straight = tick(6.3f);
   EXPECT_EQ(straight.substr(0, 12), "reset reset ");
   EXPECT_NE(straight.find("LeftLiana=0 RightLiana=0"), std::string::npos) << straight;
   EXPECT_FLOAT_EQ(bowl()->getPhysics().getRestitution(), 0.25f);
   EXPECT_EQ(swing("$platform")->getSlack(), 0);

   // A liana deleted first: its rotation is no longer turned, the other still is.
   eval("LeftLiana.delete();");
   EXPECT_EQ(tick(7.0f), "RightLiana=0 ");
}

TEST_F(BeSwingTest, BendWalksThePartsOfItsStart)
{
   // Bounds 0, 4, 7 as above; each part's rotation runs the part's script.
   BeSwingInstance* left = swing("$left");
   for (int i = 0; i < 100 && left->getSegmentBounds() != std::vector<S32>{0, 4, 7}; i++)
      left->shuffleLiana(false);
   ASSERT_EQ(left->getSegmentBounds(), (std::vector<S32>{0, 4, 7}));
   eval("function BeRotate::setPivotVelocityToAngle(%this, %a) { noteCall(%this.owner.getName());"
        "   eval(%this.owner.onTurn); }");
   struct Case
   {
      const char* script;
      const char* turned;
   } cases[] = {
       // A part leaving the liana, one taking the next out (its place stays empty).
       {"L0.onTurn = \"LeftParts.remove(L0);\"; L1.onTurn = \"LeftParts.remove(L2);\";", "L0 L1 L3 L4 L5 L6 "},
       // A part joining waits for the next bend.
       {"L0.onTurn = \"LeftParts.add(LeftLiana);\";", "L0 L1 L2 L3 L4 L5 L6 "},
       // The parts' group deleted, or the liana: the bend ends.
       {"L1.onTurn = \"LeftParts.delete();\";", "L0 L1 "},
       {"L1.onTurn = \"$left.delete();\";", "L0 L1 "},
   };
   for (const Case& c : cases)
   {
      eval("if (!isObject(LeftParts)) { new SimSet(LeftParts); $left.lianaPartGroup = LeftParts; }"
           "LeftParts.clear(); for ($i = 0; $i < 7; $i++) { $o = \"L\" @ $i; LeftParts.add($o); $o.onTurn = \"\"; }");
      eval(c.script);
      eval("$log = \"\";");
      left->bendLiana(10.0f, 60.0f);
      EXPECT_EQ(eval("return $log;"), c.turned) << c.script;
   }
}

} // namespace
