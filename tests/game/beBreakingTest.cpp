// The breaking behaviours on a scene of a stone, the ground it hits and the
// prototype its pieces are cloned from: when a hit breaks, what the pieces
// get, the burst of a landing piece, the reactive block's shake, quarry and
// death check, and the shaker it owns.
#include "gameTestEnvironment.h"

#include <cmath>
#include <vector>

#include "game/behaviors/beBreaking.h"
#include "Z2D/base/z2dNameTables.h"
#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/base/z2dStringWords.h"
#include "beSceneSupport.h"

using namespace gametest;

namespace
{
// Runs the breaking behaviours in a small scripted scene and checks them through a call log. SetUp
// defines script functions that append words to the global $calls, so one string comparison shows
// both which calls came and in what order. A test puts a behaviour on an object, gives it a
// velocity, feeds it a hit through collide, then reads $calls and the state of the scene objects.
// Ground carries BeCollide and Wall does not, which is what separates a counting hit from an
// ignored one. ReactiveTest adds a rock, its shaker and a hitter to the same scene.
class BreakingTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      // The global stand-ins live in a package, gone again after the test:
      // other tests look for the functions the scripts lack.
      eval("$calls = \"\"; $LAYERrippedEdge = 5;"
           "package BreakingTestHooks {"
           "function playGameEventSound(%id, %name) { $calls = $calls @ \"sound:\" @ %name @ \" \"; }"
           "function playDistanceEventSound(%id, %name, %p)"
           "{ $calls = $calls @ \"distance:\" @ (%id == Rock.getId()) @ %name @ \":\" @ %p @ \" \"; }"
           "function isPlayer(%id) { return %id.isPlayerHit; }"
           "function callNextFrame(%id, %command) { $calls = $calls @ \"next:\" @ %command @ \" \"; }"
           "}; activatePackage(BreakingTestHooks);"
           "function BehaviorTemplate::setBehaviorCollisionCallback(%this, %on)"
           "{ %this.wantsCollisionCallback = %on; $calls = $calls @ \"callback:\" @ %on @ \" \"; }"
           "function BeMoving::init(%this, %flag) { $calls = $calls @ \"init:\" @ %flag @ \" \"; }"
           "function BeFragOnCollision::createParticle(%this)"
           "{ %this.effect = new z2dParticleEffect(Burst) { scenegraph = World; }; $calls = $calls @ \"particle \"; }"
           "function BeReactiveBreaking::behaviorQuarry(%this) { $calls = $calls @ \"quarry \"; }"
           "function Shaker::init(%this, %owner, %time, %offset, %mode)"
           "{ $calls = $calls @ \"shake:\" @ (%owner == Rock.getId()) SPC %time SPC %offset SPC %mode @ \" \"; }"
           "function Shaker::start(%this) { $calls = $calls @ \"start \"; }"
           "function Shaker::stop(%this) { $calls = $calls @ \"stop \"; }"
           "new BeBreakIntoPiecesTemplate(BeBreakIntoPieces);"
           "new BeFragOnCollisionTemplate(BeFragOnCollision);"
           "new BeReactiveBreakingTemplate(BeReactiveBreaking);"
           "new BeMaskTemplate(BeMask);"
           "new BehaviorTemplate(BeCollide); new BehaviorTemplate(BeMoving); new BehaviorTemplate(BePartOfPlayer);"
           "new ScriptGlobals(Globals); Globals.updateLayerData();"
           "new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; }; Globals.setCamera(Cam);"
           "new z2dSceneObject(Ground) { scenegraph = World; Size = \"100 10\"; };"
           "Ground.addBehavior(BeCollide.createInstance());"
           "new z2dSceneObject(Wall) { scenegraph = World; };"
           "new z2dSceneObject(Proto) { scenegraph = World; Size = \"6 3\"; Position = \"500 500\"; };");
   }
   void TearDown() override
   {
      // This takes away only the global functions declared inside the package. The namespaced
      // ones, such as Shaker::start, are defined after the package closes and are not touched by
      // the call.
      eval("deactivatePackage(BreakingTestHooks);");
      GameFixture::TearDown();
   }
   /// A stone of size (6, 3) falling at a speed, with a breaking behaviour.
   BeBreakIntoPiecesInstance* stone(const std::string& name, float speed, bool withSource = true)
   {
      // $b still names the newest breaking behaviour after the return, so a test can set more
      // fields through it before the hit. The callback flag is written as a plain field, which
      // leaves no "callback:" entry in $calls.
      eval("new z2dSceneObject(" + name +
           ") { scenegraph = World; Size = \"6 3\"; };"
           "$b = BeBreakIntoPieces.createInstance(); " +
           name + ".addBehavior($b); $b.wantsCollisionCallback = true;");
      auto* pieces = dynamic_cast<BeBreakIntoPiecesInstance*>(Sim::lookupObject(eval("return $b;").c_str()));
      // Positive y is downwards here: the stone moves along (0, speed) and meets the ground's
      // normal (0, -1) head on, so its impact speed equals the speed passed in.
      sceneObject(name)->getPhysics().setLinearVelocity(z2dVector(0.0f, speed));
      if (withSource)
         pieces->setPieceSource(sceneObject("Proto"));
      return pieces;
   }
   /// The objects of the scene in the pieces' graph group.
   static std::vector<z2dSceneObject*> pieces()
   {
      // The result covers the whole scene, including pieces left by earlier stones in the same
      // test. A caller that breaks several stones has to compare counts from before and after.
      std::vector<z2dSceneObject*> found;
      const std::string list = eval("return World.getSceneObjectList();");
      for (U32 i = 0; i < stringWordCount(list.c_str()); i++)
         if (z2dSceneObject* object = sceneObject(stringWordAt(list.c_str(), S32(i))))
            if (object->getGraphGroup() == 20)
               found.push_back(object);
      return found;
   }
};

TEST_F(BreakingTest, BreaksOnlyAboveTheSpeedAgainstCollidingObjectsWhileTheWorldIsStill)
{
   // The first two rows fix the limit as exclusive: 50 does not break, 51 does. The turning and
   // sourceless rows use 500, far above the limit, so speed cannot be what holds them back.
   const struct
   {
      const char* name;
      float speed;
      const char* other;
      bool rotating;
      bool withSource;
      bool breaks;
   } cases[] = {
       {"AtLimit", 50.0f, "Ground", false, true, false},    {"Above", 51.0f, "Ground", false, true, true},
       {"NotColliding", 51.0f, "Wall", false, true, false}, {"Turning", 500.0f, "Ground", true, true, false},
       {"NoSource", 500.0f, "Ground", false, false, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The log is emptied for each row, so the string compared at the end of the loop holds the
      // calls of this hit alone.
      eval(std::string("$calls = \"\"; Cam.isRotating = ") + (c.rotating ? "1" : "0") + ";");
      BeBreakIntoPiecesInstance* breaking = stone(c.name, c.speed, c.withSource);
      // Pieces of the "Above" row stay in the scene for the rows after it, hence the difference
      // rather than a plain count.
      const size_t before = pieces().size();
      collide(c.name, c.other, z2dVector(0.0f, -1.0f), z2dVector(1.0f, 2.0f), false);
      // The impact speed is expected in every row, so it must be recorded even when the hit breaks
      // nothing.
      EXPECT_FLOAT_EQ(breaking->getImpactSpeed(), c.speed);
      // Two is the count when numberOfPieces is left as the template gives it; it matches the two
      // "init:0" entries below.
      EXPECT_EQ(pieces().size() - before, c.breaks ? 2u : 0u);
      EXPECT_EQ(sceneObject(c.name)->getSafeDeletePending(), c.breaks);
      // Each piece gets a moving behaviour from the template and is initialised.
      EXPECT_EQ(eval("return $calls;"), c.breaks ? "callback:0 init:0 init:0 sound:StoneSmash " : "");
   }
}

TEST_F(BreakingTest, PiecesAreSmallerCopiesFlyingOffWithTheFirstMask)
{
   // Both masks hang on the prototype and differ by tag, which lets the copied mask be traced back
   // to the one it came from.
   eval("new z2dStaticSprite(FirstMask) { scenegraph = World; tag = firstMaskTag; };"
        "FirstMask.addBehavior(BeMask.createInstance()); FirstMask.mount(Proto);"
        "new z2dStaticSprite(SecondMask) { scenegraph = World; tag = secondMaskTag; };"
        "SecondMask.addBehavior(BeMask.createInstance()); SecondMask.mount(Proto);");
   BeBreakIntoPiecesInstance* breaking = stone("Stone", 100.0f);
   // Set after the stone is made but before the hit, since the count is needed when the stone
   // breaks.
   eval("$b.numberOfPieces = 3;");
   collide("Stone", "Ground", z2dVector(0.0f, -1.0f), z2dVector(7.0f, 8.0f), false);
   EXPECT_FLOAT_EQ(breaking->getImpactSpeed(), 100.0f);

   const std::vector<z2dSceneObject*> made = pieces();
   ASSERT_EQ(made.size(), 3u);
   for (z2dSceneObject* piece : made)
   {
      // Each side is divided by the three pieces: 6 / 3 = 2 and 3 / 3 = 1. Stone and prototype
      // share the size (6, 3), so these numbers do not tell which of them is measured.
      EXPECT_NEAR(piece->getSize().x, 2.0f, 1e-5f);
      EXPECT_NEAR(piece->getSize().y, 1.0f, 1e-5f);
      // Pieces start at the contact point (7, 8), not at the prototype's own place at (500, 500).
      EXPECT_FLOAT_EQ(piece->getPosition().x, 7.0f);
      EXPECT_FLOAT_EQ(piece->getPosition().y, 8.0f);
      EXPECT_FALSE(piece->getPhysics().isImmovable());
      EXPECT_EQ(piece->getPhysics().getCollisionDetection(), S32(Z2DNames::DetectionPolygon));
      // 0.6 of the impact speed, 30 to 150 whole degrees from the camera's horizontal axis.
      const z2dVector v = piece->getPhysics().getLinearVelocity();
      EXPECT_NEAR(v.length(), 60.0f, 1e-3f);
      // y is negated because it grows downwards, so an upward flight gives a positive angle. A
      // piece leaving at 30 degrees has v of about (51.96, -30), and atan2(30, 51.96) gives 30
      // back.
      const float angle = std::atan2(-v.y, v.x) * 180.0f / float(M_PI);
      EXPECT_GE(angle, 30.0f - 1e-3f);
      EXPECT_LE(angle, 150.0f + 1e-3f);
      // The angle has been through sine, cosine and atan2 in floats, so the whole-number check
      // needs a wider tolerance than the spin, which is compared directly.
      EXPECT_NEAR(angle, std::round(angle), 1e-2f);
      const float spin = piece->getPhysics().getAngularVelocity();
      EXPECT_LE(std::fabs(spin), 300.0f);
      EXPECT_FLOAT_EQ(spin, std::round(spin));
      const std::string id = piece->getIdText();
      EXPECT_EQ(eval("return " + id + ".lethalSpeed SPC " + id + ".cantSquashPlayer SPC " + id +
                     ".BaseVelocityAdaptionFactor;"),
                "300 1 0");
      BehaviorInstance* moving = piece->findBehavior(StringTable_insert("BeMoving"));
      ASSERT_NE(moving, nullptr);
      const std::string m = moving->getIdText();
      EXPECT_EQ(eval("return " + m + ".influencedByPlayer SPC " + m + ".collisionGroups SPC " + m + ".density;"),
                "1 moving collide 0.0001");
      // This behaviour is what makes a piece burst when it lands, the subject of the landing test
      // below.
      EXPECT_NE(piece->findBehavior(StringTable_insert("BeFragOnCollision")), nullptr);
      // One mask, copied from the first masked object of the source.
      ASSERT_EQ(piece->getMountedChildren().size(), 1u);
      z2dSceneObject* mask = piece->getMountedChildren()[0];
      EXPECT_EQ(eval(std::string("return ") + mask->getIdText() + ".tag;"), "firstMaskTag");
      EXPECT_EQ(mask->getLayer(), 1);
      // The mask takes the width of the shrunken piece, 2, not the prototype's 6.
      EXPECT_NEAR(mask->getSize().x, 2.0f, 1e-5f);
   }
   // The order matters: the callback goes off before any piece is initialised, and a single sound
   // follows after all three pieces.
   EXPECT_EQ(eval("return $calls;"), "callback:0 init:0 init:0 init:0 sound:StoneSmash ");
   // The stone is only marked for deletion, so it can still be found by name. Until it goes it
   // must be neither seen nor hit, hence the hidden and suppressed states.
   z2dSceneObject* owner = sceneObject("Stone");
   EXPECT_FALSE(owner->getVisible());
   EXPECT_TRUE(owner->getCollisionSuppress());
   EXPECT_TRUE(owner->getSafeDeletePending());
   // The callback is off: a second hit breaks nothing more.
   collide("Stone", "Ground", z2dVector(0.0f, -1.0f), z2dVector(7.0f, 8.0f), false);
   EXPECT_EQ(pieces().size(), 3u);
}

TEST_F(BreakingTest, LandingPieceBurstsOnlyWhenFallingOntoCollidingObjects)
{
   // The vertical vector (0, 1) makes positive y the falling direction, and the rotation of 90 is
   // there to show up in the burst's own rotation.
   eval("Cam.currentRotation = 90; Cam.verticalVector = \"0 1\";");
   // The zero row shows that a piece at rest does not burst, so the fall has to be strictly
   // positive. The last row falls as fast as the first but meets an object without BeCollide.
   const struct
   {
      const char* name;
      float fall;
      const char* other;
      bool bursts;
   } cases[] = {
       {"Falling", 10.0f, "Ground", true},
       {"Resting", 0.0f, "Ground", false},
       {"Rising", -10.0f, "Ground", false},
       {"OnWall", 10.0f, "Wall", false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      eval(std::string("$calls = \"\"; new z2dSceneObject(") + c.name +
           ") { scenegraph = World; Size = \"2 1\"; Position = \"3 4\"; };"
           "$f = BeFragOnCollision.createInstance(); " +
           c.name + ".addBehavior($f); $f.wantsCollisionCallback = true;");
      sceneObject(c.name)->getPhysics().setLinearVelocity(z2dVector(0.0f, c.fall));
      collide(c.name, c.other, z2dVector(0.0f, -1.0f), z2dVector(3.0f, 4.5f), false);
      EXPECT_EQ(eval("return $calls;"), c.bursts ? "callback:0 particle " : "");
      EXPECT_EQ(sceneObject(c.name)->getSafeDeletePending(), c.bursts);
   }
   // Only the "Falling" row reaches createParticle, so the name Burst belongs to a single effect.
   auto* burst = dynamic_cast<z2dParticleEffect*>(Sim::lookupObject("Burst"));
   ASSERT_NE(burst, nullptr);
   // The burst sits at the piece's position (3, 4), not at the contact point (3, 4.5).
   EXPECT_FLOAT_EQ(burst->getPosition().x, 3.0f);
   EXPECT_FLOAT_EQ(burst->getPosition().y, 4.0f);
   EXPECT_FLOAT_EQ(burst->getSize().x, 2.0f);
   // Adding a full turn before the remainder lets -90 and 270 both pass: the burst is turned
   // against the camera's 90 degrees.
   EXPECT_FLOAT_EQ(std::fmod(burst->getRotation() + 360.0f, 360.0f), 270.0f);
   EXPECT_EQ(burst->getLayer(), 6);
   EXPECT_EQ(burst->getEffectLifeMode(), 2);
   EXPECT_FLOAT_EQ(burst->getEffectTime(), 0.1f);
   EXPECT_FALSE(burst->getEffectCollisionStatus());
   // The burst goes when its owner's collision is consumed; a level without one only loses the effect.
   eval("function BeFragOnCollision::createParticle(%this) { $calls = $calls @ \"none \"; }"
        "$calls = \"\"; new z2dSceneObject(Plain) { scenegraph = World; };"
        "$f = BeFragOnCollision.createInstance(); Plain.addBehavior($f); $f.wantsCollisionCallback = true;");
   sceneObject("Plain")->getPhysics().setLinearVelocity(z2dVector(0.0f, 5.0f));
   collide("Plain", "Ground", z2dVector(0.0f, -1.0f), z2dVector(0.0f, 0.0f), false);
   // With no effect created, the callback is still switched off first and createParticle is still
   // asked.
   EXPECT_EQ(eval("return $calls;"), "callback:0 none ");
}

class ReactiveTest : public BreakingTest
{
 protected:
   void SetUp() override
   {
      // The base scene has to exist first: World, the BeReactiveBreaking template and the logging
      // Shaker functions all come from it.
      BreakingTest::SetUp();
      eval("new z2dSceneObject(Rock) { scenegraph = World; };"
           "new ScriptObject(RockShaker) { class = Shaker; isShaking = 0; };"
           "$r = BeReactiveBreaking.createInstance(); Rock.addBehavior($r);"
           "$r.wantsCollisionReceiveCallback = true; $r.criticalMix = 10; $r.shaker = RockShaker;"
           "new z2dSceneObject(Hitter) { scenegraph = World; };");
   }
   /// A hit on the rock by the hitter of a mass at a speed along the normal.
   std::string hit(float mass, float speed, bool byPlayer, const char* setup = "")
   {
      // The normal has length 1 (0.36 + 0.64), so a velocity of n times speed has exactly that
      // speed along it.
      const z2dVector n(0.6f, -0.8f);
      // A player hit leaves isCheckingForPlayerDeath set, which would silence later hits, so the
      // state is reset each time. The setup text comes last and can therefore override these
      // resets.
      eval(std::string("$calls = \"\"; RockShaker.isShaking = 0; $r.isCheckingForPlayerDeath = false;") +
           "Hitter.isPlayerHit = " + (byPlayer ? "1" : "0") + ";" + setup);
      sceneObject("Hitter")->getPhysics().setMass(mass);
      sceneObject("Hitter")->getPhysics().setLinearVelocity(n * speed);
      collide("Rock", "Hitter", n, z2dVector(0.0f, 0.0f), true);
      return eval("return $calls;");
   }
};

TEST_F(ReactiveTest, HitStrengthShakesQuarriesOrChecksThePlayer)
{
   const std::string shake = "start distance:1StoneShake:0.4 ";
   // callNextFrame only logs its command, so the check is seen as scheduled but does not run. The
   // normal travels inside the command as text with six decimals.
   const std::string deathCheck = "next:checkPlayerDeath, \"0.600000 -0.800000\" ";
   // With criticalMix at 10, strength 1 is ignored, 5 and 6 shake, and 11 and 12 quarry or, for
   // the player, schedule the death check.
   const struct
   {
      float mass;
      float speed;
      bool player;
      std::string calls;
      bool checking;
   } cases[] = {
       {1.0f, 1.0f, false, "", false},
       // Strength 5: f = 5 / 100, offset = -(0.05 x 2) x n.
       {1.0f, 5.0f, false, "shake:1 1 -0.060000 0.080000 INV_LONGSINC " + shake, false},
       {1.0f, 11.0f, false, "quarry ", false},
       {1.0f, 11.0f, true, deathCheck, true},
       // Mass 4 at speed 3: 3 x 2 = 6 for others (a shake), 3 x 4 = 12 for the player.
       {4.0f, 3.0f, false, "shake:1 1 -0.036000 0.048000 INV_LONGSINC " + shake, false},
       {4.0f, 3.0f, true, deathCheck, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.mass) + " " + std::to_string(c.speed) + (c.player ? " player" : ""));
      // In the mass 4 row the offset has length 0.06, which fits 3 / 100 x 2: it follows the speed
      // of 3, not the strength of 6.
      EXPECT_EQ(hit(c.mass, c.speed, c.player), c.calls);
      EXPECT_EQ(eval("return $r.isCheckingForPlayerDeath;"), c.checking ? "1" : "0");
   }
   // While shaking a medium hit does nothing; a hard one stops the shake first.
   EXPECT_EQ(hit(1.0f, 5.0f, false, "RockShaker.isShaking = 1;"), "");
   EXPECT_EQ(hit(1.0f, 11.0f, false, "RockShaker.isShaking = 1;"), "stop quarry ");
   // A scheduled death check holds off shakes.
   EXPECT_EQ(hit(1.0f, 5.0f, false, "$r.isCheckingForPlayerDeath = true;"), "");
}

TEST_F(ReactiveTest, HitsThatDoNotCount)
{
   // Each setup alone must silence a hit of 50, five times the critical value. The undo restores
   // the scene before the next row reuses $x.
   const struct
   {
      const char* setup;
      const char* undo;
   } cases[] = {
       {"$x = BeCollide.createInstance(); Hitter.addBehavior($x);", "Hitter.removeBehavior($x);"},
       {"Rock.quarriedOut = \"true\";", "Rock.quarriedOut = 0;"},
       {"$x = BeMoving.createInstance(); Rock.addBehavior($x);", "Rock.removeBehavior($x);"},
       {"$x = BePartOfPlayer.createInstance(); Hitter.addBehavior($x);", "Hitter.removeBehavior($x);"},
       {"$r.playerMustStandOn = true;", "$r.playerMustStandOn = false;"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.setup);
      EXPECT_EQ(hit(1.0f, 50.0f, false, c.setup), "");
      eval(c.undo);
      // The same hit must quarry again once the setup is undone, which proves that the condition
      // kept it quiet and not some leftover state.
      EXPECT_EQ(hit(1.0f, 50.0f, false), "quarry ");
   }
   // The player still counts when only the player's hits count.
   EXPECT_EQ(hit(1.0f, 50.0f, true, "$r.playerMustStandOn = true;"), "next:checkPlayerDeath, \"0.600000 -0.800000\" ");
}

TEST_F(ReactiveTest, TheShakerGoesWithTheInstanceAndMayGoFirst)
{
   // Deleting the rock takes its behaviour along, and the behaviour takes the shaker it owns.
   eval("Rock.delete();");
   EXPECT_EQ(eval("return isObject(RockShaker);"), "0");

   eval("new z2dSceneObject(Rock2) { scenegraph = World; };"
        "new ScriptObject(Shaker2) { class = Shaker; };"
        "$r = BeReactiveBreaking.createInstance(); Rock2.addBehavior($r); $r.shaker = Shaker2;"
        "Shaker2.delete();");
   // A shaker deleted first must leave an empty field, not a stale id, so that deleting the owner
   // afterwards has nothing left to delete twice.
   EXPECT_EQ(eval("return $r.shaker;"), "");
   eval("Rock2.delete();");
   EXPECT_EQ(eval("return isObject($r);"), "0");
}
} // namespace
