/*
 * Drops stones from an area in steps that keep rescheduling themselves, and registers the fields
 * of a flame sprite. A step picks a random point, shifts it ahead of the moving player, and makes
 * a stone there if the point lies in a spawn area and the spawner is below its limit. The stone is
 * a copy of a random entry of the stone list, behaviours included. The step then has script call
 * spawnStone again after a delay. Script runs at several places in between and may delete the
 * objects in use, which is why isRemoved is asked again and again.
 */
#include "game/spawnPosition.h"

#include <string>

#include "game/behaviors/beBreaking.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "game/eventSet.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/scriptGlobals.h"
#include "platform/platform.h"
#include "sim/behaviorInstance.h"
#include "sim/behaviorTemplate.h"
#include "sim/scriptObject.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"

IMPLEMENT_CONOBJECT(SpawnPosition);
IMPLEMENT_CONOBJECT(Flame);

namespace
{
/// The graph group whose objects mark where stones may appear.
constexpr U32 SpawnAreaGroup = 21;
/// Seconds before the next try when the spawner is full, and when the point had no spawn area.
constexpr F32 FullRetry = 0.3f;
constexpr F32 NoAreaRetry = 0.1f;

// Callback for the container search. The untyped pointer must be the address of a vector of scene
// object pointers, as spawnStone passes it.
void collectObject(z2dSceneObject* object, void* list)
{
   static_cast<std::vector<z2dSceneObject*>*>(list)->push_back(object);
}
} // namespace

SpawnPosition::SpawnPosition()
    : mSpawnInterval(0.0f), mSpawnIntervalVariance(0.0f), mRockMasses(StringTable_insert("")),
      mStoneListText(StringTable_insert(""))
{
}

SpawnPosition::~SpawnPosition() = default;

// Fields are bound by offset and type constant, so a member whose type changes needs its constant
// changed here too. The stone list goes through a setter because its words must become object
// references.
void SpawnPosition::declareFields()
{
   Parent::declareFields();
   addField("spawnInterval", TypeF32, Offset(mSpawnInterval, SpawnPosition));
   addField("spawnIntervalVariance", TypeF32, Offset(mSpawnIntervalVariance, SpawnPosition));
   addField("rockMasses", TypeString, Offset(mRockMasses, SpawnPosition));
   // Held: a spawner or schedule deleted first leaves nothing dangling.
   addField("spawner", TypeRealSimObjectPtr, Offset(mSpawner, SpawnPosition));
   addField("spawnSchedule", TypeRealSimObjectPtr, Offset(mSpawnSchedule, SpawnPosition));
   addSingleAccessorField("stoneList", TypeString, Offset(mStoneListText, SpawnPosition), &setStoneList,
                          &defaultProtectedGetFn);
}

// Replaces the whole list; null text counts as an empty one. A name that finds no object still
// takes a slot, and drawing that slot makes no stone. A name given twice takes two slots and is
// drawn twice as often.
bool SpawnPosition::setStoneList(void* object, const char* data)
{
   SpawnPosition* spawn = static_cast<SpawnPosition*>(object);
   spawn->mStones.clear();
   const std::string copy = data ? data : "";
   const U32 count = stringWordCount(copy.c_str());
   for (U32 i = 0; i < count; i++)
   {
      spawn->mStones.emplace_back();
      spawn->mStones.back() = Sim::lookupObject(stringWordAt(copy.c_str(), S32(i)));
   }
   return true;
}

// Returns null when the class cannot be created, the copy cannot be registered, or script deleted
// the copy on the way. Otherwise the copy is registered with the sim, and callers have nothing to
// free.
z2dSceneObject* SpawnPosition::cloneWithBehaviors(z2dSceneObject* prototype)
{
   z2dSceneObject* clone = dynamic_cast<z2dSceneObject*>(AbstractClassRep::create(prototype->getClassName()));
   if (!clone)
      return nullptr;
   // Copied before registration, so whatever runs when the object is added already finds the
   // prototype's values.
   clone->copyFieldsFrom(prototype);
   if (!clone->addToSim())
   {
      // The copy was not registered, so it is deleted directly.
      delete clone;
      return nullptr;
   }
   // From here on each step runs script (joining the scene, a behaviour made
   // and added), which may delete the copy: then there is no copy.
   if (z2dSceneGraph* scene = prototype->getSceneGraph(); scene && !clone->isRemoved())
      scene->addToScene(clone, true);
   // The prototype's behaviours of the start, each while it still has it; a
   // deleted prototype or copy ends the copying.
   SimSet* behaviors = prototype->getBehaviorSet();
   if (!behaviors || clone->isRemoved())
      return clone->isRemoved() ? nullptr : clone;
   SimSetWalk<> walk(prototype, *behaviors);
   while (SimObject* member = walk.next())
   {
      if (clone->isRemoved())
         break;
      BehaviorInstance* original = dynamic_cast<BehaviorInstance*>(member);
      BehaviorTemplate* from = original ? original->getTemplate() : nullptr;
      BehaviorInstance* copy = from ? from->createInstance() : nullptr;
      if (!copy)
         continue;
      // Making the behaviour may have run script that deleted the copy. The new behaviour then
      // belongs to no object and has to be removed here, or it would stay behind.
      if (clone->isRemoved())
      {
         copy->deleteFromSim();
         break;
      }
      // The values go in before the behaviour is added, so script run by the adding sees them.
      copy->copyDynamicFieldsFrom(original);
      clone->addBehavior(copy);
   }
   return clone->isRemoved() ? nullptr : clone;
}

void SpawnPosition::scheduleNext(F32 seconds)
{
   // Whole milliseconds, cut towards zero: 0.3 seconds become "300". The string copies keep both
   // arguments intact while the script function runs.
   const std::string delay = Con::formatToReturnBuffer("%d", S32(seconds * 1000.0f));
   const std::string id = getIdText();
   const char* result = Con::executeFunctionArgs(4, "safeSchedule", delay.c_str(), id.c_str(), "spawnStone");
   // Keeps the object that safeSchedule named in its result; the reference is null if there is
   // none.
   mSpawnSchedule = dynamic_cast<ScriptObject*>(Sim::lookupObject(result ? result : ""));
}

void SpawnPosition::spawnStone()
{
   MirnCamera* camera = gScriptGlobals ? gScriptGlobals->getCamera() : nullptr;
   if (camera && camera->getIsRotating())
      GameEvents::subscribeObjectToEvent(this, "onRotationFinish");

   SimObject* spawner = mSpawner;
   const S32 maxAlive = platformAtoi(GameFields::text(spawner, "maxAliveObjects"));
   const S32 alive = platformAtoi(GameFields::text(spawner, "objectsAlive"));
   // A negative maximum means no limit, and without a spawner the check is skipped. With a maximum
   // of 3 and 3 alive, the step ends here and tries again after FullRetry.
   if (spawner && maxAlive >= 0 && alive >= maxAlive)
   {
      scheduleNext(FullRetry);
      return;
   }

   const F32 h = getSize().x * 0.5f;
   const z2dVector centre = getPosition();
   z2dVector p(GameMath::randomFloat(centre.x - h, centre.x + h), GameMath::randomFloat(centre.y - h, centre.y + h));
   if (MirnPlayer* player = gScriptGlobals ? gScriptGlobals->getPlayer() : nullptr)
   {
      // The player's height difference to the point, divided by 100, serves as the lead time. At
      // 50 units apart and a horizontal speed of 20, the lead is 0.5 and the point moves by 10.
      // The shift comes before the area search, so the shifted point is the one tested.
      const F32 lead = std::fabs(p.verticalComponent() - player->getPosition().verticalComponent()) / 100.0f;
      p.addHorizontal(player->getLinearVelocity().horizontalComponent() * lead);
   }

   std::vector<z2dSceneObject*> areas;
   // The shift turns the group number into a mask with one bit set. Just whether something was
   // found matters; without a scene the list stays empty and the short retry applies.
   if (z2dSceneGraph* scene = getSceneGraph())
      scene->getContainer().findObjectsAtPoint(p, 0xFFFFFFFFu, 1u << SpawnAreaGroup, true, collectObject, &areas,
                                               nullptr, false);
   F32 delay = NoAreaRetry;
   if (!areas.empty())
   {
      if (camera)
      {
         Con::executeMethodArgs(camera, 3, "shake", Con::formatIntArg(GameMath::randomInt(4, 12)), "0.5");
         // The shake runs script that may delete this object, and then no next step is scheduled
         // either.
         if (isRemoved())
            return;
      }
      z2dSceneObject* prototype = nullptr;
      // The empty test must come first: the upper bound is the size less one, which would be -1
      // for an empty list.
      if (!mStones.empty())
         prototype = dynamic_cast<z2dSceneObject*>(mStones[U32(GameMath::randomInt(0, S32(mStones.size()) - 1))].get());
      // The stone is made to the end unless a script deletes it; a spawner
      // deleted meanwhile only schedules no next step.
      z2dSceneObject* stone = prototype ? cloneWithBehaviors(prototype) : nullptr;
      if (stone)
      {
         stone->setEnabled(true);
         stone->setFieldText(StringTable_insert("spawner"), nullptr, mSpawner ? mSpawner->getIdText() : "0");
         stone->setPosition(p);
         stone->getPhysics().setImmovable(false);
         stone->getPhysics().setDamping(0.3f);
         stone->getPhysics().setAngularVelocity(F32(GameMath::randomInt(-200, 200)));
         // Called once the stone is placed and its physics are set, so init finds it in its
         // starting state.
         if (BehaviorInstance* moving = stone->findBehavior(StringTable_insert("BeMoving")))
            Con::executeMethodArgs(moving, 1, "init");
         BehaviorTemplate* breaking = dynamic_cast<BehaviorTemplate*>(Sim::lookupObject("BeBreakIntoPieces"));
         if (BehaviorInstance* pieces = breaking && !stone->isRemoved() ? breaking->createInstance() : nullptr)
         {
            if (stone->isRemoved())
               pieces->deleteFromSim();
            else
            {
               stone->addBehavior(pieces);
               pieces->setFieldText(StringTable_insert("numberOfPieces"), nullptr,
                                    Con::formatIntArg(GameMath::randomInt(2, 5)));
               // The piece source is no field: it is handed over natively.
               if (auto* breaker = dynamic_cast<BeBreakIntoPiecesInstance*>(pieces); breaker && !prototype->isRemoved())
                  breaker->setPieceSource(prototype);
            }
         }
         for (z2dSceneObject* mounted : prototype->getMountedChildren())
         {
            if (stone->isRemoved() || prototype->isRemoved())
               break;
            // Mounted children without this behaviour are passed over. The first one that has it
            // is handled and ends the loop, so the list is not walked further after script has
            // run.
            if (!mounted->findBehavior(StringTable_insert("BeMask")))
               continue;
            if (z2dSceneObject* mask = cloneWithBehaviors(mounted))
            {
               mask->setEnabled(true);
               if (BehaviorInstance* maskBehavior = mask->findBehavior(StringTable_insert("BeMask")))
                  Con::executeMethodArgs(maskBehavior, 1, "cloneTexture");
               // Its scripts may have deleted the copy or the stone: nothing to mount then.
               if (!mask->isRemoved() && !stone->isRemoved())
               {
                  mask->mountByOffset(stone, z2dVector(0.0f, 0.0f), 0.0f, true, true, true, true);
                  mask->updateSpatialConfig(true);
               }
            }
            break;
         }
         // The reference is read again because scripts may have deleted the spawner since the
         // count was taken.
         if (SimObject* counter = mSpawner.get())
            counter->setFieldText(StringTable_insert("objectsAlive"), nullptr, Con::formatIntArg(alive + 1));
      }
      // Spreads the delay evenly around the interval, from interval minus variance to interval
      // plus variance. With 2 and 0.5, a fraction of 0.25 gives 0.25 + 1.5 = 1.75 seconds. It also
      // applies when the area was found but no stone could be made.
      delay = Platform::randomFraction() * 2.0f * mSpawnIntervalVariance + (mSpawnInterval - mSpawnIntervalVariance);
   }
   if (!isRemoved())
      scheduleNext(delay);
}

ConsoleMethod(SpawnPosition, spawnStone, void, 2, 2, "() One spawn step.") { object->spawnStone(); }

ConsoleMethod(SpawnPosition, onRotationFinish, void, 2, 2, "() The spawn step the turn held back.")
{
   // Unsubscribing comes first because the step subscribes again if the camera is still turning;
   // the other order would drop that new subscription.
   GameEvents::unsubscribeObjectFromEvent(object, "onRotationFinish");
   object->spawnStone();
}

//------------------------------------------------------------------------------
// Flame

Flame::Flame() : mIsFixed(false) {}

Flame::~Flame() { mPivot = nullptr; }

// No method of this class reads these two values; they are held here for the code that drives the
// flame.
void Flame::declareFields()
{
   Parent::declareFields();
   addField("isFixed", TypeBool, Offset(mIsFixed, Flame));
   addField("pivot", TypeRealSimObjectPtr, Offset(mPivot, Flame));
}
