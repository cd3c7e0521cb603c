// BePlayCollisionSound on a scene of a crate, the floor it hits and the
// player: the gain from speed, volume and distance, the 0.3-second hold-off
// (also after a hit that played nothing), the player never heard, profiles
// in order, and the profile list built from names. The sound itself is
// heard in the audio tests.
#include "gameTestEnvironment.h"

#include "game/behaviors/bePlayCollisionSound.h"
#include "beSceneSupport.h"

using namespace gametest;

namespace
{
class CollisionSoundTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("$FULLVOLUMEDISTANCE = 100; $STARTDISTANCE = 300;"
           "new BePlayCollisionSoundTemplate(BePlayCollisionSound);"
           "new ScriptGlobals(Globals); new z2dSceneGraph(World);"
           "new MirnPlayer(Player) { scenegraph = World; }; Globals.setPlayer(Player);"
           "new z2dSceneObject(Crate) { scenegraph = World; };"
           "new z2dSceneObject(Floor) { scenegraph = World; };"
           "new ScriptObject(Thud); new ScriptObject(Clang); new ScriptObject(Crash);"
           "$s = BePlayCollisionSound.createInstance(); Crate.addBehavior($s); $s.wantsCollisionCallback = true;"
           "$s.audioProfile = \"Thud Clang Crash\"; $s.keepOrder = true;");
      sound = dynamic_cast<BePlayCollisionSoundInstance*>(Sim::lookupObject(eval("return $s;").c_str()));
      ASSERT_NE(sound, nullptr);
   }
   /// The crate hits another object at a relative speed at a game tick time;
   /// the name of the sound it played last.
   std::string hit(F32 time, const char* other, F32 speed)
   {
      setClock(time);
      sceneObject("Crate")->getPhysics().setLinearVelocity(z2dVector(speed, 0.0f));
      collide("Crate", other, z2dVector(-1.0f, 0.0f), z2dVector(0.0f, 0.0f), false);
      SimObject* played = sound->getLastPlayedProfile();
      return played ? played->getName() : "";
   }
   BePlayCollisionSoundInstance* sound = nullptr;
};

TEST_F(CollisionSoundTest, GainGrowsWithSpeedAndFallsWithDistance)
{
   EXPECT_FLOAT_EQ(sound->getSpeedRange(), 160.0f);
   const struct
   {
      F32 speed;
      F32 expected;
   } factors[] = {{40.0f, 0.2f}, {120.0f, 0.6f}, {200.0f, 1.0f}, {240.0f, 1.0f}, {1000.0f, 1.0f}};
   for (const auto& c : factors)
      EXPECT_FLOAT_EQ(BePlayCollisionSoundInstance::speedFactor(c.speed, 40.0f, 160.0f), c.expected) << c.speed;

   const struct
   {
      const char* place;
      F32 volume;
      F32 speed;
      F32 gain;
   } cases[] = {
       {"0 50", 1.0f, 120.0f, 0.6f},  // within the full-volume distance
       {"0 50", 0.5f, 240.0f, 0.5f},  // volume scales it
       {"0 200", 1.0f, 120.0f, 0.3f}, // half way out: distance factor 0.5
   };
   F32 time = 1.0f;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.place);
      eval(std::string("Crate.Position = \"") + c.place + "\"; $s.volume = " + std::to_string(c.volume) + ";");
      time += 1.0f;
      EXPECT_NE(hit(time, "Floor", c.speed), "");
      EXPECT_NEAR(sound->getLastGain(), c.gain, 1e-5f);
   }
   // A speed limit set on the template reaches the range when the instance is registered.
   eval("BePlayCollisionSound.addBehaviorField(minSoundSpeed, \"\", float, 100);"
        "$t = BePlayCollisionSound.createInstance();");
   auto* other = dynamic_cast<BePlayCollisionSoundInstance*>(Sim::lookupObject(eval("return $t;").c_str()));
   ASSERT_NE(other, nullptr);
   EXPECT_FLOAT_EQ(other->getSpeedRange(), 100.0f);
   other->deleteFromSim();
}

TEST_F(CollisionSoundTest, HoldOffPlayerAndOrder)
{
   eval("Crate.Position = \"0 50\";");
   const struct
   {
      F32 time;
      const char* other;
      F32 speed;
      const char* lastPlayed;
   } hits[] = {
       {1.0f, "Floor", 120.0f, "Thud"},   {1.2f, "Floor", 120.0f, "Thud"},  // 0.2 s later: held off
       {1.55f, "Floor", 120.0f, "Clang"},                                   // 0.55 s after the last sound
       {1.9f, "Player", 500.0f, "Clang"},                                   // the player is never heard...
       {2.1f, "Floor", 120.0f, "Clang"},                                    // ...but that hit still holds sounds off
       {2.25f, "Floor", 39.0f, "Clang"},                                    // too slow
       {2.6f, "Floor", 120.0f, "Crash"},  {2.95f, "Floor", 120.0f, "Thud"}, // the order starts again
   };
   for (const auto& h : hits)
      EXPECT_EQ(hit(h.time, h.other, h.speed), h.lastPlayed) << h.time;

   // Farther from the player than the start distance: silent.
   eval("Crate.Position = \"0 400\";");
   EXPECT_EQ(hit(5.0f, "Floor", 200.0f), "Thud");
   eval("Crate.Position = \"0 50\";");
   EXPECT_EQ(hit(6.0f, "Floor", 200.0f), "Clang");

   // At random, every choice is one of the list.
   eval("$s.keepOrder = false;");
   for (int i = 0; i < 12; i++)
   {
      const std::string played = hit(7.0f + F32(i), "Floor", 120.0f);
      EXPECT_TRUE(played == "Thud" || played == "Clang" || played == "Crash") << played;
   }
}

TEST_F(CollisionSoundTest, ProfilesAreTheNamesThatExistAndOnlyGrow)
{
   eval("$e = BePlayCollisionSound.createInstance(); $e.audioProfile = \"Thud Nowhere Crash\";");
   auto* other = dynamic_cast<BePlayCollisionSoundInstance*>(Sim::lookupObject(eval("return $e;").c_str()));
   ASSERT_NE(other, nullptr);
   EXPECT_EQ(other->getProfileCount(), 2u);
   EXPECT_EQ(other->getProfile(1), Sim::lookupObject("Crash"));
   EXPECT_EQ(eval("return $e.audioProfile;"), "Thud Nowhere Crash");
   eval("$e.audioProfile = Clang;");
   EXPECT_EQ(other->getProfileCount(), 3u);
   EXPECT_EQ(eval("return $e.audioProfile;"), "Clang");
   eval("$e.delete();");

   // Without profiles, or with a deleted one, a hit plays nothing and nothing breaks.
   eval("$n = BePlayCollisionSound.createInstance(); Floor.addBehavior($n); $n.wantsCollisionCallback = true;"
        "Thud.delete();");
   setClock(50.0f);
   collide("Floor", "Crate", z2dVector(1.0f, 0.0f), z2dVector(0.0f, 0.0f), false);
   eval("Crate.Position = \"0 50\";");
   EXPECT_EQ(hit(60.0f, "Floor", 120.0f), "");
}
} // namespace
