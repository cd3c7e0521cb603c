// The spawn point: pulling the respawning player in (arrival, the growing
// mount force and its rigid last step) and the digit display of times; the
// stone spawner's settings.
#include "gameTestEnvironment.h"

#include <string>

#include "game/behaviors/beSpawn.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "game/mirnPlayer.h"
#include "sim/simSet.h"

using namespace gametest;

namespace
{
class BeSpawnTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("$log = \"\"; function noteCall(%t) { $log = $log @ %t @ \" \"; }"
           "new BeSpawnPointTemplate(BeSpawnPoint); new BeSpawnStonesTemplate(BeSpawnStones);"
           "new ScriptGlobals(Globals) { cameraMountForce = 7; };"
           "new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; MountForce = 2; }; Globals.setCamera(Cam);"
           "new MirnPlayer(Player) { scenegraph = World; Position = \"0 0\"; }; Globals.setPlayer(Player);"
           "function MirnPlayer::reanimate(%this) { noteCall(\"reanimate\"); }"
           "new z2dSceneObject(Checkpoint) { scenegraph = World; Position = \"0 0\"; };"
           "$spawn = BeSpawnPoint.createInstance(); Checkpoint.addBehavior($spawn);");
   }

   F32 mountForce() { return dynamic_cast<MirnPlayer*>(Sim::lookupObject("Player"))->getMountForce(); }
};

TEST_F(BeSpawnTest, PullInStepsAndArrival)
{
   struct Step
   {
      F32 time;
      const char* playerAt;
      F32 force;
      const char* log;
   } steps[] = {
       // Mounted at 1.0 with force 3: it rises after more than 0.15 s, counting from the last rise.
       {1.1f, "0 5", 3.0f, ""},
       {1.16f, "0 5", 4.0f, ""},
       {1.3f, "0 5", 4.0f, ""},
       {1.32f, "0 5", 5.0f, ""},
       // Exactly 0.5 away counts as arrived: released, camera force restored, reanimated.
       {1.5f, "0 0.5", 5.0f, "reanimate "},
   };
   eval("$spawn.timeMounted = 1.0; Player.mount(Checkpoint, \"0 0\", 3, false);"
        "subscribeToEvent($spawn, onUpdateTick10);");
   for (const Step& s : steps)
   {
      eval(std::string("Player.Position = \"") + s.playerAt + "\";");
      setClock(s.time);
      eval("$log = \"\"; triggerEvent(onUpdateTick10);");
      EXPECT_FLOAT_EQ(mountForce(), s.force) << s.time;
      EXPECT_EQ(eval("return $log;"), s.log) << s.time;
   }
   EXPECT_EQ(eval("return onUpdateTick10.isMember($spawn) SPC Player.getMountedParent() SPC Cam.MountForce;"), "0 0 7");
}

TEST_F(BeSpawnTest, StrongestPullIsFollowedByARigidMount)
{
   eval("Player.Position = \"0 40\"; Player.mount(Checkpoint, \"0 0\", 10, false); Player.Position = \"0 40\";"
        "$spawn.timeMounted = 0;");
   setClock(1.0f);
   eval("$spawn.onUpdateTick10();");
   EXPECT_FLOAT_EQ(mountForce(), 0.0f);
   setClock(2.0f);
   eval("Player.MountForce = 0; Player.Position = \"0 40\"; $spawn.onUpdateTick10();");
   EXPECT_FLOAT_EQ(mountForce(), 1.0f);
   // Without a player nothing happens.
   eval("Globals.setPlayer(0);");
   setClock(3.0f);
   eval("$spawn.onUpdateTick10();");
   EXPECT_FLOAT_EQ(mountForce(), 1.0f);
}

TEST_F(BeSpawnTest, TimesOnDigitSprites)
{
   // The digit frames of each character (the sprites here have no image, so the colour shows what was drawn).
   std::string frames;
   for (char c : std::string("-0:12.5+A"))
      frames += std::to_string(BeSpawnPointInstance::digitFrame(c)) + " ";
   EXPECT_EQ(frames, "10 0 12 1 2 13 5 11 65 ");

   eval("new SimSet(Display);"
        "for ($i = 0; $i < 8; $i++) Display.add(new z2dStaticSprite() { scenegraph = World; BlendColor = \"1 1 1 1\"; "
        "});"
        "$spawn.timeDisplaySet = Display; $spawn.number = 3;");
   auto colours = []()
   {
      std::string text;
      SimSet* display = dynamic_cast<SimSet*>(Sim::lookupObject("Display"));
      for (U32 i = 0; i < display->size(); i++)
      {
         const ColorF c = dynamic_cast<z2dStaticSprite*>(display->at(i))->getBlendColour();
         text += c.red == 1.0f ? "w" : c.green > 0.5f ? "g" : "r";
      }
      return text;
   };
   struct Case
   {
      const char* call;
      const char* colours;
   } cases[] = {
       {"$spawn.showTime(\"-0:12.5\");", "gggggggw"},
       {"$spawn.showTime(\"+1.2\");", "rrrrgggw"},
       {"$spawn.showTime(\"+1.2\", 1);", "gggggggw"},
       {"$spawn.showTime(\"+1.2\", 0);", "rrrrgggw"},
       // Longer than the display: the first eight only.
       {"$spawn.showTime(\"123456789\");", "rrrrrrrr"},
       // The first spawn point shows nothing.
       {"$spawn.number = 1; $spawn.showTime(\"-1\");", "rrrrrrrr"},
   };
   for (const Case& c : cases)
   {
      eval(c.call);
      EXPECT_EQ(colours(), c.colours) << c.call;
   }
   // Deleting the display first leaves the spawn point without one.
   eval("Display.delete();");
   EXPECT_EQ(eval("$spawn.number = 2; $spawn.showTime(\"1\"); return $spawn.timeDisplaySet;"), "");
}

TEST_F(BeSpawnTest, StoneSpawnerSettings)
{
   EXPECT_EQ(eval("$s = BeSpawnStones.createInstance();"
                  "return $s.spawnInterval SPC $s.spawnIntervalVariance SPC $s.spawnPositionVariance SPC"
                  " $s.spawnAroundPlayer SPC $s.maxAliveObjects SPC $s.autoStart SPC $s.objectsAlive SPC"
                  " \"[\" @ $s.stoneList @ \"]\";"),
             "2 2 40 1 6 0 0 []");
}
} // namespace
