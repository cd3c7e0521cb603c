/*
 * Draws the player to a spawn point and shows a time there on a row of digit sprites, and declares
 * the settings for spawning stones. While the player is mounted, each tick measures the distance
 * to the spawn point and strengthens the mount step by step. On arrival the ticks stop, the player
 * is released, the camera's mount force is set again and the player's script takes over. Times
 * come in from script as text and are turned, character by character, into sprite frames and a
 * colour.
 */
#include "game/behaviors/beSpawn.h"

#include <string>

#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "console/console.h"
#include "core/iTickable.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/scriptGlobals.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

IMPLEMENT_GAME_BEHAVIOR(BeSpawnPoint);
IMPLEMENT_GAME_BEHAVIOR(BeSpawnStones);

namespace
{
/// The spawn point that starts a level shows no time.
constexpr S32 FirstSpawnPoint = 1;
const ColorF GoodColour(0.04f, 0.59f, 0.04f, 1.0f);
const ColorF BadColour(0.75f, 0.04f, 0.04f, 1.0f);
} // namespace

BeSpawnPointInstance::BeSpawnPointInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mTimeMounted(0.0f), mNumber(0), mActivated(false), mTimeEntered(0.0f)
{
}

BeSpawnPointInstance::~BeSpawnPointInstance() { mTimeDisplaySet = nullptr; }

void BeSpawnPointInstance::declareFields()
{
   Parent::declareFields();
   addField("timeMounted", TypeF32, Offset(mTimeMounted, BeSpawnPointInstance));
   addField("number", TypeS32, Offset(mNumber, BeSpawnPointInstance));
   addField("timeDisplaySet", TypeRealSimObjectPtr, Offset(mTimeDisplaySet, BeSpawnPointInstance));
   addField("activated", TypeBool, Offset(mActivated, BeSpawnPointInstance));
   addField("timeEntered", TypeF32, Offset(mTimeEntered, BeSpawnPointInstance));
}

// One tick of the pull. The tick subscription is the only sign that a pull is under way, so it is
// dropped before anything else on arrival and the arrival steps run once.
void BeSpawnPointInstance::pullTick()
{
   MirnPlayer* player = GameBehavior::player();
   z2dSceneObject* owner = getOwner();
   if (!player || !owner)
      return;
   if (GameMath::pointsWithinTolerance(owner->getPosition(), player->getPosition(), ArriveDistance))
   {
      unsubscribe("onUpdateTick10");
      player->dismount();
      // Without the script globals the force is 0, a rigid mount. Window and camera get the same
      // value so that they follow alike.
      const F32 cameraForce = gScriptGlobals ? gScriptGlobals->getCameraMountForce() : 0.0f;
      if (z2dSceneWindow* window = dynamic_cast<z2dSceneWindow*>(Sim::lookupObject("sceneWindow2d")))
         window->setMountForce(cameraForce);
      if (MirnCamera* camera = GameBehavior::camera())
         camera->setMountForce(cameraForce);
      // Comes last, so the script finds the player dismounted and the camera forces already set.
      Con::executeMethodArgs(player, 1, "reanimate");
      return;
   }
   const F32 now = ITickable::getLastTickTime();
   // The force rises by 1 per PullStep of tick time, not per tick. After the rigid 0 the next step
   // would begin again at 1.
   if (now - mTimeMounted > PullStep)
   {
      // After the strongest pull comes a rigid mount (force 0), which snaps the player in.
      F32 force = player->getMountForce() + 1.0f;
      if (force > MaxPull)
         force = 0.0f;
      player->setMountForce(force);
      mTimeMounted = now;
   }
}

// Digits map to their own value and the four signs follow at 10 to 13. Any other character gives
// its code, so 'A' becomes 65; the unsigned cast keeps bytes above 127 from turning into huge
// frame numbers.
U32 BeSpawnPointInstance::digitFrame(char c)
{
   if (c >= '0' && c <= '9')
      return U32(c - '0');
   switch (c)
   {
   case '-':
      return 10;
   case '+':
      return 11;
   case ':':
      return 12;
   case '.':
      return 13;
   default:
      return U32(static_cast<unsigned char>(c));
   }
}

// Fills the sprites from the left, so "-1:05" gives the frames 10, 1, 12, 0, 5. Surplus characters
// are dropped, and surplus sprites keep what they showed before.
void BeSpawnPointInstance::showTime(const char* text, bool good)
{
   if (mNumber == FirstSpawnPoint || !text)
      return;
   SimSet* sprites = dynamic_cast<SimSet*>(mTimeDisplaySet.get());
   if (!sprites)
      return;
   const ColorF& colour = good ? GoodColour : BadColour;
   const std::string copy = text;
   for (U32 i = 0; i < copy.size() && i < sprites->size(); i++)
   {
      // A member that is no static sprite still uses up its character, so positions in the text
      // and the set stay matched.
      if (z2dStaticSprite* digit = dynamic_cast<z2dStaticSprite*>(sprites->at(i)))
      {
         digit->setFrame(digitFrame(copy[i]));
         digit->setBlendColour(colour);
      }
   }
}

BeSpawnStonesInstance::BeSpawnStonesInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mSpawnInterval(2.0f), mSpawnIntervalVariance(2.0f), mSpawnPositionVariance(40.0f),
      mSpawnAroundPlayer(true), mStoneList(StringTable_insert("")), mMaxAliveObjects(6), mAutoStart(false),
      mObjectsAlive(0)
{
}

void BeSpawnStonesInstance::declareFields()
{
   Parent::declareFields();
   addField("spawnInterval", TypeF32, Offset(mSpawnInterval, BeSpawnStonesInstance));
   addField("spawnIntervalVariance", TypeF32, Offset(mSpawnIntervalVariance, BeSpawnStonesInstance));
   addField("spawnPositionVariance", TypeF32, Offset(mSpawnPositionVariance, BeSpawnStonesInstance));
   addField("spawnAroundPlayer", TypeBool, Offset(mSpawnAroundPlayer, BeSpawnStonesInstance));
   addField("stoneList", TypeString, Offset(mStoneList, BeSpawnStonesInstance));
   addField("maxAliveObjects", TypeS32, Offset(mMaxAliveObjects, BeSpawnStonesInstance));
   addField("autoStart", TypeBool, Offset(mAutoStart, BeSpawnStonesInstance));
   addField("objectsAlive", TypeS32, Offset(mObjectsAlive, BeSpawnStonesInstance));
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeSpawnPoint, onUpdateTick10, void, 2, 2) { object->pullTick(); }

GameBehaviorMethod(BeSpawnPoint, showTime, void, 3, 4)
{
   // Without the second argument the sign decides: a text with a leading minus is shown as good.
   // An empty text counts as not good.
   const bool good = argc > 3 ? GameBehavior::readBool(argv[3]) : argv[2][0] == '-';
   object->showTime(argv[2], good);
}
