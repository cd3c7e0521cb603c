/*
 * Weighs what lies on a net and turns the net's parts by the result. Collisions fill a shared load
 * group: a net part pulls in the weighter that hits it, and that weighter pulls in what hits it in
 * turn, so a stack ends up in one group. An addition sets the group's hasChanged field. The tick
 * of a net part picks that up, sums the masses and sends angles to the parts, or calls ripIt on
 * itself when the weight reaches the limit. Settings come from one controller object, which also
 * keeps the last applied weight for all parts.
 */
#include "game/behaviors/beSpidernet.h"

#include <string>
#include <vector>

#include "game/behaviors/beHeldMembers.h"
#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "core/iTickable.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/mirnCamera.h"
#include "sim/simSet.h"

IMPLEMENT_GAME_BEHAVIOR(BeSpidernet);
IMPLEMENT_GAME_BEHAVIOR(BeWeighter);

namespace
{
void setField(SimObject* object, const char* name, const char* value)
{
   object->setFieldText(StringTable_insert(name), nullptr, value);
}

// Returns a std::string, so the text no longer depends on the return buffer it was formatted in.
std::string formatG(F32 value) { return Con::formatToReturnBuffer("%g", value); }

/// The weighter behaviour of the other object of a collision, if it has one.
BeWeighterInstance* otherWeighter(z2dCollisionStatus* collision)
{
   // A missing collision and an object without the behavior both give null, so callers test one
   // pointer.
   return collision ? dynamic_cast<BeWeighterInstance*>(
                          GameBehavior::findBehavior(collision->destinationObject, "BeWeighter"))
                    : nullptr;
}

/// A weighter taken into a group listens for what lands on it.
void pullIn(BeWeighterInstance* weighter, SimObject* group)
{
   // Held because the weighter may be gone once joinGroup returns.
   SimObjectRef alive = weighter;
   weighter->joinGroup(group);
   // Done even when joinGroup returned early, so a weighter already in the group listens again
   // after a switchOff.
   if (!alive.isNull())
      GameBehavior::setBehaviorCollisionReceiveCallback(weighter, true);
}
} // namespace

BeSpidernetInstance::BeSpidernetInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mLeft(true), mLevel(1), mWaitAfterClearing(0.0f), mPlayerSpecialMass(0.0f),
      mMaxWeight(0.0f), mRotationFactor(0.0f)
{
}

BeSpidernetInstance::~BeSpidernetInstance()
{
   mController = nullptr;
   mPartGroup = nullptr;
   mLoadGroup = nullptr;
}

void BeSpidernetInstance::declareFields()
{
   Parent::declareFields();
   addField("left", TypeBool, Offset(mLeft, BeSpidernetInstance));
   addField("level", TypeS32, Offset(mLevel, BeSpidernetInstance));
}

// The controller's fields are copied into this part on the first successful lookup; later changes
// to them go unnoticed while the reference holds. When the controller is deleted, the reference
// turns null and the next call reads everything again.
bool BeSpidernetInstance::findController()
{
   if (!mController.isNull())
      return true;
   SimObject* controller = GameBehavior::lookupObject("spidernetcontroller");
   if (!controller)
      return false;
   mController = controller;
   mWaitAfterClearing = GameBehavior::readFloat(GameFields::text(controller, "waitAfterClearing"));
   mPlayerSpecialMass = GameBehavior::readFloat(GameFields::text(controller, "playerSpecialMass"));
   mMaxWeight = GameBehavior::readFloat(GameFields::text(controller, "maxWeight"));
   mRotationFactor = GameBehavior::readFloat(GameFields::text(controller, "rotationFactor"));
   mPartGroup = GameBehavior::lookupObject(GameFields::text(controller, "spidernetPartGroup"));
   mLoadGroup = GameBehavior::lookupObject(GameFields::text(controller, "weighterGroup"));
   return true;
}

bool BeSpidernetInstance::handleCollisionReceive(z2dCollisionStatus* collision)
{
   if (!findController() || mLoadGroup.isNull())
      return true;
   if (BeWeighterInstance* weighter = otherWeighter(collision))
      pullIn(weighter, mLoadGroup);
   return true;
}

F32 BeSpidernetInstance::partAngle(F32 base) const
{
   // The ring's divisor: level combined with 2 by exclusive or (ring 2 has none and stays still).
   const S32 divisor = mLevel ^ 2;
   // Level 2 would divide by zero. With a base of 30, level 1 has the divisor 3 and turns 10,
   // level 3 has 1 and turns 30, level 4 has 6 and turns 5; parts that are not left get the
   // negated angle.
   if (divisor == 0)
      return 0.0f;
   return base / F32(divisor) * (mLeft ? 1.0f : -1.0f);
}

// Runs in the tick of each net part, but the flag is cleared at the end, so the first part to pass
// the checks handles the change for the whole part group and the others return early.
void BeSpidernetInstance::update()
{
   MirnCamera* camera = GameBehavior::camera();
   // The flag stays set while the camera rotates, so the change is handled in a later tick.
   if (!camera || camera->getIsRotating())
      return;
   if (!findController() || mLoadGroup.isNull())
      return;
   SimSet* load = dynamic_cast<SimSet*>(mLoadGroup.get());
   SimObject* loadObject = mLoadGroup;
   if (!GameBehavior::readBool(GameFields::text(loadObject, "hasChanged")))
      return;
   const F32 lastClear = GameBehavior::readFloat(GameFields::text(loadObject, "lastClearTime"));
   if (!(ITickable::getLastTickTime() - lastClear > mWaitAfterClearing))
      return;

   // The script called while weighing may delete this part, so it is tested afterwards, before its
   // fields are used.
   SimObjectRef self = this;
   F32 weight = 0.0f;
   GameBehavior::walkMembers(this, load,
                             [&](SimObject* member)
                             {
                                const std::string id = member->getIdText();
                                // The player counts with playerSpecialMass instead of the physics
                                // mass; members that are not scene objects add nothing.
                                if (GameBehavior::readBool(Con::executeFunctionArgs(2, "isPlayer", id.c_str())))
                                   weight += mPlayerSpecialMass;
                                else if (z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(member))
                                   weight += object->getPhysics().getMass();
                             });
   if (self.isNull())
      return;

   SimObject* controller = mController;
   const F32 lastWeight = controller ? GameBehavior::readFloat(GameFields::text(controller, "lastWeight")) : 0.0f;
   // A weight of 20.005 after 20 moves nothing, but the flag below is still cleared.
   if (controller && !GameMath::inTolerance(weight, lastWeight, WeightTolerance))
   {
      if (weight < mMaxWeight)
      {
         // A weight of 20 with a factor of 0.5 gives the base 15, which partAngle makes 5 for a
         // left part of level 1 and 15 for level 3. An empty group gives 10 times the factor, not
         // 0.
         const F32 base = (weight + 10.0f) * mRotationFactor;
         GameBehavior::walkMembers(this, mPartGroup,
                                   [&](SimObject* part)
                                   {
                                      if (BeSpidernetInstance* net = dynamic_cast<BeSpidernetInstance*>(part))
                                         Con::executeMethodArgs(net, 2, "goToAngle",
                                                                formatG(net->partAngle(base)).c_str());
                                   });
         if (self.isNull())
            return;
         // Kept on the controller so that the next change is compared with the weight last
         // applied, whichever part handles it. The tearing branch leaves it alone.
         if (!mController.isNull())
            setField(mController, "lastWeight", formatG(weight).c_str());
      }
      else
      {
         // Reached at exactly mMaxWeight as well as above it. The script may delete this part.
         Con::executeMethodArgs(this, 1, "ripIt");
         if (self.isNull())
            return;
      }
   }
   // Without this the group would be weighed again every tick.
   if (!mLoadGroup.isNull())
      setField(mLoadGroup, "hasChanged", "0");
}

BeWeighterInstance::BeWeighterInstance(BehaviorTemplate* fromTemplate) : Parent(fromTemplate) {}

BeWeighterInstance::~BeWeighterInstance() { mCurrentGroup = nullptr; }

void BeWeighterInstance::declareFields()
{
   Parent::declareFields();
   addRefField<BeWeighterInstance, &BeWeighterInstance::mCurrentGroup>("currentGroup",
                                                                       Offset(mCurrentGroup, BeWeighterInstance));
}

void BeWeighterInstance::joinGroup(SimObject* groupObject)
{
   SimSet* group = dynamic_cast<SimSet*>(groupObject);
   z2dSceneObject* owner = getOwner();
   // An owner that is already a member is left alone, so repeated contact does not mark the group
   // changed again.
   if (!group || !owner || group->isMember(owner))
      return;
   group->addObject(owner);
   // Remembered so that this weighter can hand the same group on to whatever lands on it.
   mCurrentGroup = group;
   setField(group, "lastChangeTime", formatG(ITickable::getLastTickTime()).c_str());
   setField(group, "hasChanged", "1");
   GameBehavior::setBehaviorCollisionReceiveCallback(this, true);
}

// Before this weighter has joined a group, mCurrentGroup is null and joinGroup leaves the other
// one outside.
bool BeWeighterInstance::handleCollisionReceive(z2dCollisionStatus* collision)
{
   if (BeWeighterInstance* weighter = otherWeighter(collision))
      pullIn(weighter, mCurrentGroup);
   return true;
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeSpidernet, onUpdateTick32ms, void, 2, 2) { object->update(); }

GameBehaviorMethod(BeSpidernet, switchOn, void, 2, 2) {}

GameBehaviorMethod(BeSpidernet, switchOff, void, 2, 2) {}

GameBehaviorMethod(BeWeighter, switchOn, void, 2, 2)
{
   GameBehavior::setBehaviorCollisionReceiveCallback(object, true);
}

// Stops the owner from pulling in what lands on it. It stays in its group and keeps counting
// there, and the next pull-in turns the callback on again.
GameBehaviorMethod(BeWeighter, switchOff, void, 2, 2)
{
   GameBehavior::setBehaviorCollisionReceiveCallback(object, false);
}
