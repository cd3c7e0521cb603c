// The collision sound behaviour heard through OpenAL Soft's wave output: a
// fast hit near the player at full gain, a slower one at 0.6 of it, and
// nothing from a hit beyond the start distance.
#include "audioTestSupport.h"
#include "core/iTickable.h"
#include "game/beSceneSupport.h"

using namespace audiotest;

class CollisionSoundWaveTest : public AudioFixture
{
 protected:
   void hit(F32 time, F32 speed)
   {
      ITickable::setLastTickTime(time);
      gametest::sceneObject("Crate")->getPhysics().setLinearVelocity(z2dVector(speed, 0.0f));
      gametest::collide("Crate", "Floor", z2dVector(-1.0f, 0.0f), z2dVector(0.0f, 0.0f), false);
   }
};

TEST_F(CollisionSoundWaveTest, GainFollowsImpactSpeedAndDistance)
{
   startAudio();
   eval(R"(
      datablock AudioDescription(HitSound) { volume = 1; type = 2; };
      datablock AudioProfile(Knock) { filename = "tone.wav"; description = HitSound; };
      $FULLVOLUMEDISTANCE = 100; $STARTDISTANCE = 300;
      new BePlayCollisionSoundTemplate(BePlayCollisionSound);
      new ScriptGlobals(Globals); new z2dSceneGraph(World);
      new MirnPlayer(Player) { scenegraph = World; }; Globals.setPlayer(Player);
      new z2dSceneObject(Crate) { scenegraph = World; Position = "0 50"; };
      new z2dSceneObject(Floor) { scenegraph = World; };
      $s = BePlayCollisionSound.createInstance(); Crate.addBehavior($s);
      $s.wantsCollisionCallback = true; $s.audioProfile = Knock;
   )");
   pump(200);
   hit(1.0f, 240.0f);
   pump(700);
   hit(2.0f, 120.0f);
   pump(700);
   eval("Crate.Position = \"0 400\";");
   hit(3.0f, 240.0f);
   pump(500);
   eval("Globals.delete(); World.delete();");

   const Recording mix = stopAudio();
   const F32 first = mix.firstAbove(0.01f);
   ASSERT_GT(first, 0.0f);
   const F32 second = mix.firstAbove(0.01f, first + 0.45f);
   ASSERT_GT(second, first + 0.5f);
   const F32 loud = mix.peak(first, first + 0.35f);
   const F32 soft = mix.peak(second, second + 0.35f);
   EXPECT_NEAR(loud, 0.5f, 0.02f);
   EXPECT_NEAR(soft / loud, 0.6f, 0.03f);
   // Nothing after the second knock: the far hit is silent.
   EXPECT_NEAR(mix.lastAbove(0.01f) - second, 0.4f, 0.03f);
}
