// The level parts: a self-discovering group's fade styles, and the stone
// spawner's timing, its retries and its lead on the player.
#include "gameTestEnvironment.h"

#include <algorithm>

#include "Z2D/objects/z2dSceneObject.h"
#include "game/behaviors/beBreaking.h"
#include "game/spawnPosition.h"

using namespace gametest;

namespace
{
// A group with three members that fade differently: Plain has no behaviour, Ripped carries
// BeRippedEdge and Textured carries BeTexture. The layer node sits at "10 0", away from the
// origin, so that scaling about it shows up in the members' positions.
class SelfDiscoveryTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      // The templates come first because createInstance is called on them further down. The
      // sdcOriginal fields hold the values the fade works from, and they differ from the objects'
      // actual size, so a test can tell whether the group has resized a member.
      eval("new BehaviorTemplate(BeRippedEdge); new BehaviorTemplate(BeTexture);"
           "new z2dSceneGraph(World);"
           "new z2dSceneObject(Node) { scenegraph = World; Position = \"10 0\"; };"
           "new Smoother(Fader);"
           "new SelfDiscovery(Group) { fader = Fader; layerNode = Node; startBlending = 0; betweenBlending = 1;"
           "   startScalingFactor = 0.5; betweenScalingFactor = 0.5; endScalingFactor = 0; };"
           "new z2dSceneObject(Plain) { scenegraph = World; sdcOriginalBlending = \"1 0.5 0\";"
           "   sdcOriginalSize = \"4 4\"; sdcOriginalPosition = \"2 2\"; };"
           "new z2dSceneObject(Ripped) { scenegraph = World; sdcOriginalBlending = \"1 1 1\";"
           "   sdcOriginalSize = \"4 4\"; sdcOriginalPosition = \"2 2\"; };"
           "Ripped.addBehavior(BeRippedEdge.createInstance());"
           "new z2dSceneObject(Textured) { scenegraph = World; };"
           "Textured.addBehavior(BeTexture.createInstance());"
           "Group.add(Plain); Group.add(Ripped); Group.add(Textured);");
   }
   float alpha(const char* name)
   {
      // The cast result is used unchecked, so the name must belong to an existing scene object.
      return dynamic_cast<z2dSceneObject*>(Sim::lookupObject(name))->getBlendColour().alpha;
   }
   /// A fader that stays at one value.
   void faderAt(float value)
   {
      const std::string v = std::to_string(value);
      // Start and end value are the same, so the fader gives v wherever the clock stands.
      eval("Fader.init(10, " + v + ", " + v + ", LIN); Fader.start();");
   }
};

TEST_F(SelfDiscoveryTest, AlphaOnlyStyle)
{
   // Alpha is one minus the fader's value: 0.5 leaves Plain at 0.5, and Ripped gets the square of
   // that, 0.25. Textured keeps its full alpha. Plain also keeps its own size of 10 and does not
   // take the stored "4 4", so this style does not scale.
   eval("Group.fadeStep = 0;");
   faderAt(0.5f);
   eval("Group.setFadeValue();");
   EXPECT_FLOAT_EQ(alpha("Plain"), 0.5f);
   EXPECT_FLOAT_EQ(alpha("Ripped"), 0.25f);
   EXPECT_FLOAT_EQ(alpha("Textured"), 1.0f);
   EXPECT_EQ(eval("return Plain.Size;"), "10.000 10.000");
}

TEST_F(SelfDiscoveryTest, StyledFadeDeactivatesOnceAndScalesAboutTheNode)
{
   eval("Group.fadeStep = 1;");
   faderAt(0.6f);
   eval("Group.setFadeValue();");
   EXPECT_EQ(eval("return Group.isDeactivated;"), "1");
   // Ripped still fades by the square, (1 - 0.6) * (1 - 0.6) = 0.16, while Plain now stays opaque
   // and darkens.
   EXPECT_NEAR(alpha("Ripped"), 0.16f, 1e-6f);
   EXPECT_FLOAT_EQ(alpha("Plain"), 1.0f);
   auto* plain = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Plain"));
   EXPECT_TRUE(plain->getCollisionSuppress());
   // The stored colour "1 0.5 0" times 0.6, the point the fader has reached between startBlending
   // 0 and betweenBlending 1.
   EXPECT_NEAR(plain->getBlendColour().red, 0.6f, 1e-6f);
   EXPECT_NEAR(plain->getBlendColour().green, 0.3f, 1e-6f);
   // Scale 0.8 about the node: size 3.2, place 1.6 plus the node times (1 - 0.8) / (1 - 0).
   EXPECT_NEAR(plain->getSize().x, 3.2f, 1e-5f);
   EXPECT_NEAR(plain->getPosition().x, 1.6f + 2.0f, 1e-5f);
   EXPECT_NEAR(plain->getPosition().y, 1.6f, 1e-5f);
   // Switched back on by hand, they stay on: the group deactivates once.
   eval("Group.setActive(true); Group.setFadeValue();");
   EXPECT_FALSE(plain->getCollisionSuppress());
}

TEST_F(SelfDiscoveryTest, BonusLevelsOnlyFadeAndNeverMount)
{
   // This script method counts the mount calls. mountToLayerNode is both a field, set here, and a
   // method, called at the end of the test.
   eval("$mounts = 0; function z2dSceneObject::addDependentBehavior(%this, %name) { $mounts++; return \"\"; }"
        "Group.fadeStep = 1; Group.isBonusLevel = true; Group.mountToLayerNode = true;"
        "subscribeToEvent(Group, onUpdateFrame);");
   setClock(0);
   eval("Fader.init(1, 0, 1, LIN); Fader.start();");
   // Two seconds is past the one-second fader, so this single frame is the last: the fader reads
   // 1, Plain's alpha drops to 0 and the group leaves the frame event.
   setClock(2);
   eval("triggerEvent(onUpdateFrame);");
   EXPECT_FLOAT_EQ(alpha("Plain"), 0.0f);
   EXPECT_EQ(eval("return Plain.Size;"), "10.000 10.000");
   EXPECT_EQ(eval("return $mounts SPC onUpdateFrame.isMember(Group);"), "0 0");
   eval("Group.isBonusLevel = false; Group.mountToLayerNode();");
   // One call for each of the three members, now that the group is no longer in a bonus level.
   EXPECT_EQ(eval("return $mounts;"), "3");
}

// A spawner whose timer never runs: the tests call spawnStone themselves and read the delay it
// asked for.
class SpawnTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      // safeSchedule only notes the delay, so no step starts another one. The spawn area is almost
      // a point, which makes the place of a stone predictable, and one of the two names in
      // stoneList has no object behind it.
      eval("$delays = \"\"; $shakes = 0;"
           "function safeSchedule(%ms, %id, %method) { $delays = $delays @ %ms @ \" \"; return \"\"; }"
           "function MirnCamera::shake(%this, %strength, %time) { $shakes++; }"
           "new ScriptGlobals(Globals);"
           "new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; }; Globals.setCamera(Cam);"
           "new z2dSceneObject(Area) { scenegraph = World; Size = \"400 400\"; GraphGroup = 21; };"
           "new z2dSceneObject(Rock) { scenegraph = World; Position = \"500 500\"; Size = \"4 4\"; };"
           "new ScriptObject(Spawner) { maxAliveObjects = -1; objectsAlive = 0; };"
           "new SpawnPosition(Spawn) { scenegraph = World; Size = \"0.0001 0.0001\"; spawnInterval = 4;"
           "   spawnIntervalVariance = 1; spawner = Spawner; stoneList = \"Rock NoSuchRock\"; };");
   }
   // Splits text such as "3500 100 " into numbers. It relies on the space that safeSchedule writes
   // after each number, the last one included.
   std::vector<int> delays()
   {
      std::vector<int> out;
      std::string text = eval("return $delays;");
      for (size_t at = 0; at < text.size();)
      {
         const size_t end = text.find(' ', at);
         out.push_back(std::stoi(text.substr(at, end - at)));
         at = end + 1;
      }
      return out;
   }
};

TEST_F(SpawnTest, StonesComeEveryThreeToFiveSeconds)
{
   auto* spawn = dynamic_cast<SpawnPosition*>(Sim::lookupObject("Spawn"));
   // Names are counted, not objects, so NoSuchRock is included.
   EXPECT_EQ(spawn->getStoneCount(), 2u);
   for (int i = 0; i < 20; i++)
      eval("Spawn.spawnStone();");
   const std::vector<int> steps = delays();
   // Each call must schedule exactly one next step, whether or not it made a stone.
   ASSERT_EQ(steps.size(), 20u);
   for (int delay : steps)
      if (delay != 100)
      {
         // An interval of 4 seconds give or take 1, in milliseconds. The retry delay of 100 lies
         // well outside it, so the two cannot be confused.
         EXPECT_GE(delay, 3000);
         EXPECT_LE(delay, 5000);
      }
   // Every step that found the spawn area shook the camera.
   const int retries = int(std::count(steps.begin(), steps.end(), 100));
   EXPECT_EQ(std::stoi(eval("return $shakes;")), 20 - retries);
   const int made = std::stoi(eval("return Spawner.objectsAlive;"));
   // Just a lower bound, since a step may pick the name without an object.
   EXPECT_GT(made, 0);
   // The stones are copies, so the prototype has to stay where it was.
   EXPECT_EQ(eval("return Rock.Position;"), "500.000 500.000");
}

TEST_F(SpawnTest, SpawnedStonesBreakIntoPiecesOfTheirPrototype)
{
   eval("new BeBreakIntoPiecesTemplate(BeBreakIntoPieces);");
   auto* spawn = dynamic_cast<SpawnPosition*>(Sim::lookupObject("Spawn"));
   ASSERT_NE(spawn, nullptr);
   // A step can pick the missing name and make nothing, so it is repeated until a stone is alive,
   // at most 20 times.
   for (int i = 0; i < 20 && std::stoi(eval("return Spawner.objectsAlive;")) == 0; i++)
      eval("Spawn.spawnStone();");
   ASSERT_GT(std::stoi(eval("return Spawner.objectsAlive;")), 0);
   // The newest scene object with the breaking behaviour is a spawned stone.
   BeBreakIntoPiecesInstance* breaker = nullptr;
   for (SimObject* object : *Sim::getRootGroup())
      if (auto* stone = dynamic_cast<z2dSceneObject*>(object))
         if (auto* found = dynamic_cast<BeBreakIntoPiecesInstance*>(
                 stone->findBehavior(StringTable_insert("BeBreakIntoPieces"))))
            breaker = found;
   ASSERT_NE(breaker, nullptr);
   // The pieces come from the prototype named in stoneList, not from the spawned copy.
   EXPECT_EQ(breaker->getPieceSource(), Sim::lookupObject("Rock"));
   const int pieces = std::stoi(breaker->getFieldText(StringTable_insert("numberOfPieces"), nullptr));
   EXPECT_GE(pieces, 2);
   EXPECT_LE(pieces, 5);
}

TEST_F(SpawnTest, FullSpawnersAndBareGroundRetry)
{
   // With 6 of 6 stones alive the step only asks to be called again after 300 ms, without a shake.
   eval("Spawner.maxAliveObjects = 6; Spawner.objectsAlive = 6; Spawn.spawnStone();");
   // The recorded delay ends in a space and SPC adds another, hence the two spaces.
   EXPECT_EQ(eval("return $delays SPC $shakes;"), "300  0");
   // At "1000 1000" the spawner is off the 400 by 400 area, so it retries after 100 ms. A maximum
   // of -1 means no limit: the 6 stones still counted no longer hold it back.
   eval("$delays = \"\"; Spawn.Position = \"1000 1000\"; Spawner.maxAliveObjects = -1; Spawn.spawnStone();");
   EXPECT_EQ(eval("return $delays SPC $shakes;"), "100  0");
}

TEST_F(SpawnTest, StonesLeadAMovingPlayer)
{
   eval("new MirnPlayer(Player) { scenegraph = World; Position = \"0 100\"; LinearVelocity = \"50 0\"; };"
        "Globals.setPlayer(Player); Spawn.Position = \"0 -100\"; Spawner.objectsAlive = 0;"
        "Spawn.stoneList = \"Rock\"; Spawn.spawnStone();");
   // Rock is now the only name in the list, so a single call must produce a stone.
   ASSERT_EQ(eval("return Spawner.objectsAlive;"), "1");
   // The stone is the object that names its spawner: 200 units above a player
   // running right at 50 units a second, it comes 100 units further right.
   eval("function findStone() { %list = World.getSceneObjectList();"
        "   for (%i = 0; %i < getWordCount(%list); %i++) { %o = getWord(%list, %i);"
        "      if (%o.getClassName() $= \"z2dSceneObject\" && %o.spawner !$= \"\") return %o; } return 0; }");
   // The lead is two seconds of running, 50 * 2 = 100. Spawn has a spawner field as well, so
   // findStone also checks the class, or it could return Spawn itself.
   EXPECT_EQ(eval("return findStone().Position;"), "100.000 -100.000");
   EXPECT_EQ(eval("return findStone().spawner == Spawner.getId();"), "1");
}
} // namespace
