// The pulsator and the pulsating objects it drives.
#include "game/behaviors/bePulsating.h"

#include <algorithm>

#include "Z2D/objects/z2dSceneObject.h"
#include "console/consoleTypes.h"
#include "game/smoother.h"
#include "sim/simBase.h"
#include "sim/simSet.h"

IMPLEMENT_GAME_BEHAVIOR(BePulsator);
IMPLEMENT_GAME_BEHAVIOR(BePulsatingObject);

namespace
{
// Pulses work through velocities, which go on acting after the last tick, so both must be zeroed
// to hold an object still. A null object is accepted because members and owners may be gone.
void stopMotion(z2dSceneObject* object)
{
   if (!object)
      return;
   object->getPhysics().setSizeVelocity(z2dVector(0.0f, 0.0f));
   object->getPhysics().setLinearVelocity(z2dVector(0.0f, 0.0f));
}
} // namespace

//------------------------------------------------------------------------------
// Pulsator

BePulsatorInstance::BePulsatorInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mObjectsCount(0), mLastSmootherValue(0.0f), mLastReverseSmootherValue(0.0f),
      mLoop4ever(false)
{
}

BePulsatorInstance::~BePulsatorInstance()
{
   mSmoother = nullptr;
   mPulsateObjects = nullptr;
}

void BePulsatorInstance::declareFields()
{
   Parent::declareFields();
   addRefField<BePulsatorInstance, &BePulsatorInstance::mSmoother>("smoother", Offset(mSmoother, BePulsatorInstance));
   addField("objectsCount", TypeS32, Offset(mObjectsCount, BePulsatorInstance));
   addRefField<BePulsatorInstance, &BePulsatorInstance::mPulsateObjects>("pulsateObjects",
                                                                         Offset(mPulsateObjects, BePulsatorInstance));
   addField("lastSmootherValue", TypeF32, Offset(mLastSmootherValue, BePulsatorInstance));
   addField("lastReverseSmootherValue", TypeF32, Offset(mLastReverseSmootherValue, BePulsatorInstance));
   addField("loop4ever", TypeBool, Offset(mLoop4ever, BePulsatorInstance));
}

Smoother* BePulsatorInstance::getSmoother() const { return dynamic_cast<Smoother*>(mSmoother.get()); }
SimSet* BePulsatorInstance::getPulsateObjects() const { return dynamic_cast<SimSet*>(mPulsateObjects.get()); }

void BePulsatorInstance::onRemove()
{
   // The smoother belongs to this instance and goes with it; the set of pulsating objects is left
   // alone.
   deleteOwned(mSmoother);
   Parent::onRemove();
}

// Restarts the ticks and, unless the pulsator loops for ever, the smoother that pause() stopped.
// Without a smoother there is nothing to drive, so no subscription is made.
void BePulsatorInstance::resume()
{
   Smoother* smoother = getSmoother();
   if (!smoother)
      return;
   subscribe("onUpdateTick10");
   if (!mLoop4ever)
      smoother->start(false, 0.0f, false);
}

// Stops the ticks and then every member's motion. A smoother that loops for ever is not paused,
// matching resume(), which does not start it.
void BePulsatorInstance::pause()
{
   Smoother* smoother = getSmoother();
   if (!smoother)
      return;
   if (!mLoop4ever)
      smoother->pause();
   unsubscribe("onUpdateTick10");
   // This goes through the whole set, not just the first mObjectsCount members, and accepts any
   // behaviour instance, so members that onUpdateTick10() passes over are halted too.
   if (SimSet* members = getPulsateObjects())
      for (U32 i = 0; i < members->size(); i++)
         if (auto* member = dynamic_cast<GameBehaviorInstance*>(members->at(i)))
            stopMotion(member->getOwner());
}

// One tick: reads the eased value and its mirror, pushes both to the members, then reports a
// finished run to script.
void BePulsatorInstance::onUpdateTick10()
{
   Smoother* smoother = getSmoother();
   if (!smoother)
      return;
   // Both passes deliver their result through value 0, so the forward value must be read before
   // the reverse update replaces it.
   smoother->updateValues(false);
   mLastSmootherValue = smoother->getValue(0);
   smoother->updateValues(true);
   mLastReverseSmootherValue = smoother->getValue(0);
   if (SimSet* members = getPulsateObjects())
   {
      // The count is a script field and may disagree with the set: -1 becomes 0, and 5 with three
      // members becomes 3.
      const U32 count = std::min(U32(std::max(mObjectsCount, 0)), members->size());
      for (U32 i = 0; i < count; i++)
         if (auto* member = dynamic_cast<BePulsatingObjectInstance*>(members->at(i)))
            member->pulse(mLastSmootherValue, mLastReverseSmootherValue);
   }
   // Called last because the script handler may change or delete this pulsator; nothing reads its
   // state afterwards.
   if (smoother->getFinished() != 0)
      Con::executeMethodArgs(this, 1, "targetReached");
}

//------------------------------------------------------------------------------
// Pulsating object

BePulsatingObjectInstance::BePulsatingObjectInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mPulsatorName(StringTable_insert("")), mWhichSide(-1), mUseLinkPoint(0),
      mOriginalSize(0.0f, 0.0f), mOriginalPosition(0.0f, 0.0f), mObjectIsMounted(false),
      mMotherLocalLinkPoint(0.0f, 0.0f)
{
}

BePulsatingObjectInstance::~BePulsatingObjectInstance()
{
   mPulsator = nullptr;
   mMountMother = nullptr;
}

void BePulsatingObjectInstance::declareFields()
{
   Parent::declareFields();
   // The pulsator can be given by name; the name is kept beside the reference so that
   // collectObjectsInBehavior() can look it up later.
   addNamedRefField<BePulsatingObjectInstance, &BePulsatingObjectInstance::mPulsator,
                    &BePulsatingObjectInstance::mPulsatorName>("pulsator",
                                                               Offset(mPulsator, BePulsatingObjectInstance));
   addField("whichSide", TypeS32, Offset(mWhichSide, BePulsatingObjectInstance));
   addField("useLinkPoint", TypeS32, Offset(mUseLinkPoint, BePulsatingObjectInstance));
   addField("originalSize", Typez2dVector, Offset(mOriginalSize, BePulsatingObjectInstance));
   addField("originalPosition", Typez2dVector, Offset(mOriginalPosition, BePulsatingObjectInstance));
   addField("objectIsMounted", TypeBool, Offset(mObjectIsMounted, BePulsatingObjectInstance));
   addRefField<BePulsatingObjectInstance, &BePulsatingObjectInstance::mMountMother>(
       "mountMother", Offset(mMountMother, BePulsatingObjectInstance));
   addField("motherLocalLinkPoint", Typez2dVector, Offset(mMotherLocalLinkPoint, BePulsatingObjectInstance));
}

void BePulsatingObjectInstance::collectObjectsInBehavior() { collectNamedRef(mPulsator, mPulsatorName); }

// Scales the original size, never the current one, so errors do not build up over the ticks. For
// an original of 10 x 20 with a = 0.1 and b = -0.1, side 0 gives 11 x 20, 1 gives 10 x 22, 2 gives
// 11 x 18, 3 gives 9 x 22, 4 gives 9 x 18, and any other value, such as the default -1, gives 11 x
// 22.
z2dVector BePulsatingObjectInstance::targetSize(F32 a, F32 b) const
{
   F32 fx = a + 1.0f;
   F32 fy = a + 1.0f;
   switch (mWhichSide)
   {
   case 0:
      fy = 1.0f;
      break;
   case 1:
      fx = 1.0f;
      break;
   case 2:
      fy = b + 1.0f;
      break;
   case 3:
      fx = b + 1.0f;
      break;
   case 4:
      fx = fy = b + 1.0f;
      break;
   default:
      break;
   }
   return z2dVector(mOriginalSize.x * fx, mOriginalSize.y * fy);
}

// Sets velocities instead of the size itself, so the change is spread over the tick. It has to be
// called again each tick, since the velocity would otherwise carry the owner past the target.
void BePulsatingObjectInstance::pulse(F32 a, F32 b)
{
   z2dSceneObject* self = getOwner();
   if (!self)
      return;
   const z2dVector target = targetSize(a, b);
   // Multiplying a difference by ticks per second gives the speed that closes it in one tick: 2
   // units at a rate of 10 become 20 units per second.
   const F32 rate = GameBehavior::scriptTickRate();
   // A free owner grows around its link point, and the one call covers both its size and the
   // movement that needs. Link point 0 or below means none is used.
   if (mUseLinkPoint > 0 && !mObjectIsMounted)
   {
      self->setPivotSizeVelocity(target, self->getLocalLinkPoint(U32(mUseLinkPoint)), rate);
      return;
   }
   self->getPhysics().setSizeVelocity((target - self->getSize()) * rate);
   auto* mother = dynamic_cast<z2dSceneObject*>(mMountMother.get());
   if (mUseLinkPoint > 0 && mother)
   {
      // A mounted owner's link point is measured in the mother's local space and compared with the
      // stored point; the linear velocity works against the drift that resizing causes.
      const z2dVector l = mother->getLocalPoint(self->getLinkPoint(U32(mUseLinkPoint)));
      self->getPhysics().setLinearVelocity((mMotherLocalLinkPoint - l) * rate);
   }
}

// Leaves the pulsator first, so that no later pulse sets the velocities again, then halts the
// owner. With keepSize it stays at the size it had reached.
void BePulsatingObjectInstance::stopPulsating(bool keepSize)
{
   if (SimObject* pulsator = mPulsator.get())
   {
      // A copy of its own keeps the id text valid while the script runs.
      const std::string id = getIdText();
      Con::executeMethodArgs(pulsator, 2, "removeObject", id.c_str());
   }
   // The pulsator's script may have deleted this behaviour (or its owner).
   z2dSceneObject* self = getOwner();
   if (!self || isRemoved())
      return;
   stopMotion(self);
   if (keepSize)
      return;
   // The size is set outright, since the last pulse may have left it anywhere between two targets.
   // The position is restored only for an owner without an active mount, because a mount decides
   // the position itself.
   self->setSize(mOriginalSize);
   if (!self->isMountActive())
      self->setPosition(mOriginalPosition);
}

// Only asks the pulsator's script to add this behaviour; the owner starts to move with the next
// pulse it is given.
void BePulsatingObjectInstance::switchOn()
{
   if (SimObject* pulsator = mPulsator.get())
   {
      const std::string id = getIdText();
      Con::executeMethodArgs(pulsator, 2, "addObject", id.c_str());
   }
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BePulsator, onUpdateTick10, void, 2, 2) { object->onUpdateTick10(); }
GameBehaviorMethod(BePulsator, pause, void, 2, 2) { object->pause(); }
GameBehaviorMethod(BePulsator, resume, void, 2, 2) { object->resume(); }

GameBehaviorMethod(BePulsatingObject, collectObjectsInBehavior, void, 2, 2) { object->collectObjectsInBehavior(); }
GameBehaviorMethod(BePulsatingObject, onPulse, void, 4, 4)
{
   object->pulse(GameBehavior::readFloat(argv[2]), GameBehavior::readFloat(argv[3]));
}
// The first two arguments are the method name and the object, so a count of 2 means keepSize was
// omitted and the original size is restored.
GameBehaviorMethod(BePulsatingObject, stopPulsating, void, 2, 3)
{
   object->stopPulsating(argc > 2 && GameBehavior::readBool(argv[2]));
}
GameBehaviorMethod(BePulsatingObject, switchOn, void, 2, 2) { object->switchOn(); }
GameBehaviorMethod(BePulsatingObject, switchOff, void, 2, 2) { object->stopPulsating(false); }
