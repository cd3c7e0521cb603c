// The trampoline branch: which landings bend it and how far, the tip hit that
// kills, and the ready - bending - snapping back cycle driven by the branches'
// rotation callbacks.
#include "gameTestEnvironment.h"

#include <string>

#include "game/behaviors/beTrampolineBranch.h"
#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/objects/z2dSceneObject.h"

using namespace gametest;

namespace
{
class BeTrampolineTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      // The branches' rotations are stand-ins that log the run they are given.
      eval("$log = \"\"; function noteCall(%t) { $log = $log @ %t @ \" \"; }"
           "function safeSchedule(%ms, %id, %method, %arg) { noteCall(\"schedule:\" @ %ms @ \":\" @ %method); }"
           "function playEventSound(%name, %p) { noteCall(%name); }"
           "new BeTrampolineBranchTemplate(BeTrampolineBranch);"
           "new BehaviorTemplate(BeRotate);"
           "function BeRotate::initSmoother(%this) {}"
           "function BeRotate::play(%this)"
           "{ noteCall(%this.owner.getName() @ \":\" @ %this.mode @ \":\" @ %this.angle @ \":\" @ %this.time); }"
           "new ScriptGlobals(Globals);"
           "new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; }; Globals.setCamera(Cam);"
           "new MirnPlayer(Player) { scenegraph = World; lethalSpeed = 250; timeToFall = 0.1; };"
           "Globals.setPlayer(Player);"
           "function MirnPlayer::dieFragged(%this) { noteCall(\"fragged\"); }"
           "function MirnPlayer::onDelayedJump(%this) { noteCall(\"jump\"); }"
           "new z2dSceneObject(Root) { scenegraph = World; };"
           "Root.addLinkPoint(\"0 0\");"
           "$pivot = BeTrampolineBranch.createInstance(); Root.addBehavior($pivot);"
           "new SimSet(Branches);"
           "$pivot.maxBendAngle = 38; $pivot.maxImpactSpeed = 80; $pivot.branchGroup = Branches; $pivot.state = 3;"
           "$pivot.pivotTrampBehavior = $pivot;"
           "function branch(%name, %pos, %share)"
           "{"
           "   %b = new z2dSceneObject(%name) { scenegraph = World; Position = %pos; origRotation = 0; };"
           "   %t = BeTrampolineBranch.createInstance(); %t.distanceFactor = %share; %t.pivotTrampBehavior = $pivot;"
           "   %b.addBehavior(%t); %b.addBehavior(BeRotate.createInstance()); Branches.add(%b);"
           "   return %t;"
           "}"
           "$near = branch(Near, \"10 0\", 1); $far = branch(Far, \"20 0\", 0.1); $none = branch(None, \"30 0\", 0);");
   }

   BeTrampolineBranchInstance* instance(const char* variable)
   {
      return dynamic_cast<BeTrampolineBranchInstance*>(
          Sim::lookupObject(eval(std::string("return ") + variable + ";").c_str()));
   }

   /// A landing on a branch from the given normal (pointing from the branch to the player).
   void land(const char* branch, F32 impact, z2dVector normal)
   {
      eval("Player.lastImpactValue = " + std::to_string(impact) + "; $log = \"\";");
      z2dCollisionStatus status;
      status.sourceObject =
          dynamic_cast<z2dSceneObject*>(Sim::lookupObject(eval(std::string("return ") + branch + ".owner;").c_str()));
      status.destinationObject = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Player"));
      status.collisionNormal = normal;
      EXPECT_TRUE(instance(branch)->handleCollisionReceive(&status));
   }
};

TEST_F(BeTrampolineTest, LandingsThatBendAndThoseThatDoNot)
{
   struct Case
   {
      const char* branch;
      F32 impact;
      F32 duration;
      S32 stateBefore;
      const char* log;
   } cases[] = {
       {"$near", 79.9f, 0.45f, 3, ""},
       // A bend of 107.48 degrees at distance factor 1; the others get their share, at least 10.
       {"$near", 160.0f, 0.45f, 3,
        "schedule:0:setDelayJump Near:DOWNSINC:107.48:0.45 Far:DOWNSINC:10.748:0.45 None:DOWNSINC:0:0.45 "
        "JungleTrampBend "},
       // The jump delay counts whole seconds of the bend only.
       {"$none", 160.0f, 0.45f, 3,
        "schedule:0:setDelayJump Near:DOWNSINC:10:0.45 Far:DOWNSINC:1:0.45 None:DOWNSINC:0:0.45 JungleTrampBend "},
       {"$near", 80.0f, 1.5f, 3,
        "schedule:500:setDelayJump Near:DOWNSINC:38:1.5 Far:DOWNSINC:3.8:1.5 None:DOWNSINC:0:1.5 "
        "JungleTrampBend "},
       // Not ready: nothing.
       {"$near", 160.0f, 0.45f, 1, ""},
       {"$near", 160.0f, 0.45f, 2, ""},
   };
   for (const Case& c : cases)
   {
      eval("$pivot.state = " + std::to_string(c.stateBefore) + "; $pivot.bendDuration = " + std::to_string(c.duration) +
           ";");
      // Landing from above onto a branch pointing right: the normal points up.
      land(c.branch, c.impact, z2dVector(0.0f, -1.0f));
      std::string log = eval("return $log;");
      EXPECT_EQ(log, c.log) << c.branch << " " << c.impact << " " << c.stateBefore;
      const bool bent = std::string(c.log).size() > 0;
      EXPECT_EQ(instance("$pivot")->getState(), bent ? 1 : c.stateBefore);
   }
}

TEST_F(BeTrampolineTest, TipHitsKillOnlyAboveTheLethalSpeed)
{
   struct Case
   {
      F32 lethalSpeed;
      const char* log;
   } cases[] = {{250.0f, "fragged "}, {400.0f, ""}};
   for (const Case& c : cases)
   {
      eval("Player.lethalSpeed = " + std::to_string(c.lethalSpeed) + ";");
      // Along the branch from its tip (5 degrees off): rel 175.
      land("$near", 300.0f, z2dVector(std::cos(5.0f * 3.14159265f / 180.0f), std::sin(5.0f * 3.14159265f / 180.0f)));
      EXPECT_EQ(eval("return $log;"), c.log);
      EXPECT_EQ(instance("$pivot")->getState(), 3);
   }
}

TEST_F(BeTrampolineTest, BendReleaseThrowSettle)
{
   eval("Near.normalLethalSpeed = 500; Near.Rotation = 30; Player.jump = true;");
   land("$near", 160.0f, z2dVector(0.0f, -1.0f));
   EXPECT_EQ(eval("return onPlayerJump.isMember($pivot);"), "1");

   // The bend's end (from any branch's rotation) releases the branches back to their first rotation.
   eval("$log = \"\"; $pivot.onRotatorFinish();");
   EXPECT_EQ(instance("$pivot")->getState(), 2);
   EXPECT_EQ(eval("return Near.lethalSpeed;"), "1000");
   EXPECT_EQ(eval("return getWord(strreplace($log, \":\", \" \"), 2);"), "-30");

   eval("$log = \"\"; $pivot.onMaximumReached(); $pivot.onTargetReached();");
   EXPECT_EQ(eval("return Near.lethalSpeed;"), "500");
   EXPECT_EQ(eval("return $log;"), "jump JungleTrampSnapBack ");
   EXPECT_EQ(eval("return Near.timeToFall SPC Near.BaseVelocityAdaptionFactor SPC onStartFalling.isMember($pivot);"),
             "0.064 0 1");

   eval("$pivot.onRotatorFinish();");
   EXPECT_EQ(instance("$pivot")->getState(), 3);
   EXPECT_EQ(eval("return Near.timeToFall SPC onStartFalling.isMember($pivot) SPC onPlayerJump.isMember($pivot);"),
             "0.1 0 0");
   // Ready again: callbacks out of turn change nothing.
   eval("$log = \"\"; $pivot.onTargetReached(); $pivot.onRotationFinish();");
   EXPECT_EQ(eval("return $log;"), "");
}

TEST_F(BeTrampolineTest, SnapBackWalkTakesTheBranchesOfItsStart)
{
   // Each branch's rotation runs the branch's script as it starts.
   eval("function BeRotate::initSmoother(%this) { $turned = $turned @ %this.owner.getName() @ \" \";"
        "   eval(%this.owner.onTurn); }");
   struct Case
   {
      const char* scripts;
      const char* turned;
   } cases[] = {
       // A branch leaving the group, and one taking the next out.
       {"Near.onTurn = \"Branches.remove(Near);\"; Far.onTurn = \"Branches.remove(None);\";", "Near Far "},
       // One joining waits for the next snap back.
       {"Near.onTurn = \"if (!isObject(Late)) Branches.add(new z2dSceneObject(Late));\";", "Near Far None "},
       // The group deleted, or the trampoline: the walk ends.
       {"Near.onTurn = \"Branches.delete();\";", "Near "},
       {"Near.onTurn = \"$pivot.delete();\";", "Near "},
   };
   for (const Case& c : cases)
   {
      eval("if (!isObject(Branches)) { new SimSet(Branches); $pivot.branchGroup = Branches; }"
           "Branches.clear(); Branches.add(Near); Branches.add(Far); Branches.add(None);"
           "Near.onTurn = \"\"; Far.onTurn = \"\"; None.onTurn = \"\";");
      eval(c.scripts);
      eval("$turned = \"\"; $pivot.state = 1; $pivot.onRotatorFinish();");
      EXPECT_EQ(eval("return $turned;"), c.turned) << c.scripts;
   }
}

} // namespace
