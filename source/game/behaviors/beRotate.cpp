// BeRotate: the pivot operations, the tick step that follows the smoother,
// pausing during world rotations and switching.
#include "game/behaviors/beRotate.h"

#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "game/gameMath.h"
#include "game/smoother.h"

IMPLEMENT_GAME_BEHAVIOR(BeRotate);

namespace
{
// Both events are subscribed and unsubscribed together, as one space-separated list.
const char* const RotationEvents = "onRotationStart onRotationFinish";
}

BeRotateInstance::BeRotateInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mAngle(10.0f), mTime(2.0f), mAutoPlay(true), mSymmetricAngle(true), mLoop(true),
      mLoop4ever(false), mUse32msTick(false), mPauseOnRotation(false), mPlaySingleSoundOnStart(false),
      mMode(StringTable_insert("SMOOTH")), mSincParams(StringTable_insert("3 1 1")), mIsRotating(false),
      mTargetReached(false), mMaximumReached(false), mAddParentAngularVelocity(false), mIsSwitchedOff(false)
{
}

BeRotateInstance::~BeRotateInstance() = default;

void BeRotateInstance::declareFields()
{
   Parent::declareFields();
   addField("angle", TypeF32, Offset(mAngle, BeRotateInstance));
   addField("time", TypeF32, Offset(mTime, BeRotateInstance));
   addField("autoPlay", TypeBool, Offset(mAutoPlay, BeRotateInstance));
   addField("symmetricAngle", TypeBool, Offset(mSymmetricAngle, BeRotateInstance));
   addField("loop", TypeBool, Offset(mLoop, BeRotateInstance));
   addField("loop4ever", TypeBool, Offset(mLoop4ever, BeRotateInstance));
   addField("use32msTick", TypeBool, Offset(mUse32msTick, BeRotateInstance));
   addField("pauseOnRotation", TypeBool, Offset(mPauseOnRotation, BeRotateInstance));
   addField("playSingleSoundOnStart", TypeBool, Offset(mPlaySingleSoundOnStart, BeRotateInstance));
   addField("mode", TypeString, Offset(mMode, BeRotateInstance));
   addField("sincParams", TypeString, Offset(mSincParams, BeRotateInstance));
   addRefField<BeRotateInstance, &BeRotateInstance::mSmoother>("smoother", Offset(mSmoother, BeRotateInstance));
   addRefField<BeRotateInstance, &BeRotateInstance::mPivot>("pivot", Offset(mPivot, BeRotateInstance));
   addRefField<BeRotateInstance, &BeRotateInstance::mCallbackObject>("callbackObject",
                                                                     Offset(mCallbackObject, BeRotateInstance));
   addField("isRotating", TypeBool, Offset(mIsRotating, BeRotateInstance));
   addField("targetReached", TypeBool, Offset(mTargetReached, BeRotateInstance));
   addField("maximumReached", TypeBool, Offset(mMaximumReached, BeRotateInstance));
   addField("addParentAngularVelocity", TypeBool, Offset(mAddParentAngularVelocity, BeRotateInstance));
   addField("isSwitchedOff", TypeBool, Offset(mIsSwitchedOff, BeRotateInstance));
}

// Runs while the references still resolve: the smoother and a separate pivot have to be released
// before the parent finishes the removal.
void BeRotateInstance::onRemove()
{
   deleteOwned(mSmoother);
   // The pivot is this behaviour's own object, unless the owner turns itself:
   // the owner outlives its behaviours and is never deleted by one of them.
   z2dSceneObject* pivot = getPivot();
   if (pivot && pivot != getOwner())
      pivot->safeDelete();
   Parent::onRemove();
}

BeRotateInstance* findRotateBehavior(SimObject* object)
{
   return dynamic_cast<BeRotateInstance*>(GameBehavior::findBehavior(object, "BeRotate"));
}

z2dSceneObject* BeRotateInstance::getPivot() const { return dynamic_cast<z2dSceneObject*>(mPivot.get()); }

Smoother* BeRotateInstance::getSmoother() const { return dynamic_cast<Smoother*>(mSmoother.get()); }

// Reads the same angle that setPivotRotation() writes and setPivotVelocity() drives. All three
// must branch on mAddParentAngularVelocity alike, or the angle steps would compare mount rotation
// with world rotation.
F32 BeRotateInstance::getPivotRotation() const
{
   z2dSceneObject* pivot = getPivot();
   if (!pivot)
      return 0.0f;
   return mAddParentAngularVelocity ? pivot->getMountRotation() : pivot->getRotation();
}

void BeRotateInstance::setPivotRotation(F32 angle)
{
   z2dSceneObject* pivot = getPivot();
   if (!pivot)
      return;
   if (mAddParentAngularVelocity)
      pivot->setMountRotation(angle);
   else
      pivot->setRotation(angle);
}

void BeRotateInstance::setPivotVelocity(F32 velocity)
{
   z2dSceneObject* pivot = getPivot();
   if (!pivot)
      return;
   if (mAddParentAngularVelocity)
      pivot->setAutoMountRotation(velocity);
   else
      pivot->getPhysics().setAngularVelocity(velocity);
}

// Both angles are normalised before they are compared, so the pivot never takes the long way
// round. From 350 to 10 degrees the difference is 20, not 340, and at 30 ticks per second the
// velocity is 600 degrees per second.
void BeRotateInstance::setPivotVelocityToAngle(F32 angle)
{
   if (!getPivot())
      return;
   const F32 difference =
       GameMath::shortestAngleDifference(GameMath::normaliseAngle(getPivotRotation()), GameMath::normaliseAngle(angle));
   setPivotVelocity(difference * tickRate());
}

void BeRotateInstance::resizeOwner(const z2dVector& size)
{
   z2dSceneObject* owner = getOwner();
   z2dSceneObject* pivot = getPivot();
   if (!owner || !pivot)
      return;
   owner->setSize(size);
   // The link point read below has to reflect the new size, so the spatial data is brought up to
   // date first.
   owner->updateSpatialConfig(true);
   const z2dVector position = owner->getPosition();
   const z2dVector link = owner->getLinkPoint(1);
   // The offset is the vector from link point 1 to the owner's position, in the pivot's local
   // space. If the position is (0, 5) and the link point (0, 2) there, the offset is (0, 3).
   owner->setMountOffset(pivot->getLocalPoint(position) - pivot->getLocalPoint(link));
}

// Used by switchOff() and by the start of a world rotation. An endless smoother is left running.
void BeRotateInstance::pause()
{
   Smoother* smoother = getSmoother();
   if (!mLoop4ever && smoother)
      smoother->pause();
   // The physics would keep turning the pivot at its last velocity once the ticks stop.
   setPivotVelocity(0.0f);
   unsubscribe(tickEvent());
}

// Sets no velocity itself; the next update() derives it from the smoother and the pivot's angle at
// that time.
void BeRotateInstance::resume()
{
   Smoother* smoother = getSmoother();
   if (!mLoop4ever && smoother)
      smoother->start(false, 0.0f, false);
   subscribe(tickEvent());
}

// Without a callback object nothing can have removed this instance, so the answer is true.
bool BeRotateInstance::notify(const char* method)
{
   SimObject* callback = mCallbackObject.get();
   if (!callback)
      return true;
   // The guard lives on the stack and becomes null if the script deletes this instance, so the
   // test after the call touches no member.
   const SimObjectPtr<SimObject> self(this);
   Con::executeMethodArgs(callback, 1, method);
   return !self.isNull();
}

// Handles the end of a run first, then the one-time callbacks, and only then moves the pivot. An
// endless rotator skips straight to the movement.
void BeRotateInstance::update()
{
   Smoother* smoother = getSmoother();
   if (!smoother)
      return;
   if (!mLoop4ever)
   {
      const S32 finished = smoother->getFinished();
      if (finished != 0)
      {
         // The finish code chooses the first argument of the next run: 1 passes true, any other
         // nonzero code passes false. That is how a looping rotator alternates.
         if (mLoop)
            smoother->start(finished == 1, 0.0f, false);
         else
         {
            // A single run ends here: subscriptions are dropped, so a later world rotation cannot
            // resume it, and the velocity is zeroed so the pivot rests.
            unsubscribe(tickEvent());
            if (mPauseOnRotation)
               unsubscribe(RotationEvents);
            mIsRotating = false;
            setPivotVelocity(0.0f);
         }
         // The result can be ignored because the function returns at once without touching the
         // instance.
         notify("onRotatorFinish");
         return;
      }
      if (smoother->getTargetReached() && mCallbackObject && !mTargetReached)
      {
         // Set before the call, so the callback comes once even if the script leads back into
         // update() or the smoother reports the target on many ticks.
         mTargetReached = true;
         if (!notify("onTargetReached"))
            return;
      }
      if (smoother->getMaximumReached() && mCallbackObject && !mMaximumReached)
      {
         // Latched in the same way, separately from the target, so each of the two callbacks can
         // come once.
         mMaximumReached = true;
         if (!notify("onMaximumReached"))
            return;
      }
   }
   // A callback may have dropped the smoother.
   smoother = getSmoother();
   // Also false when a callback has stopped the rotation, in which case no new velocity may be
   // set.
   if (mIsRotating && smoother)
   {
      // The smoother's value is an angle to reach, not a speed; the call below turns it into the
      // velocity for this tick.
      smoother->updateValues(false);
      setPivotVelocityToAngle(smoother->getValue(0));
   }
}

// A rotator that is not in a run only has its flag cleared; it takes no tick subscription.
void BeRotateInstance::switchOn()
{
   mIsSwitchedOff = false;
   if (!mIsRotating)
      return;
   resume();
   if (mPauseOnRotation)
      subscribe(RotationEvents);
}

// Leaves mIsRotating as it is, which is how switchOn() knows there is a run to continue.
void BeRotateInstance::switchOff()
{
   mIsSwitchedOff = true;
   pause();
   // Otherwise the end of a world rotation would call resume() and set a switched-off rotator
   // turning again.
   if (mPauseOnRotation)
      unsubscribe(RotationEvents);
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeRotate, onUpdateTick15, void, 2, 2) { object->update(); }
// Both tick events lead to the same step; mUse32msTick decides which one is subscribed and which
// rate turns angles into velocities.
GameBehaviorMethod(BeRotate, onUpdateTick32ms, void, 2, 2) { object->update(); }
GameBehaviorMethod(BeRotate, setPivotVelocityToAngle, void, 3, 3)
{
   object->setPivotVelocityToAngle(platformAtof(argv[2]));
}
GameBehaviorMethod(BeRotate, setPivotVelocity, void, 3, 3) { object->setPivotVelocity(platformAtof(argv[2])); }
GameBehaviorMethod(BeRotate, getPivotRotation, F32, 2, 2) { return object->getPivotRotation(); }
GameBehaviorMethod(BeRotate, setPivotRotation, void, 3, 3) { object->setPivotRotation(platformAtof(argv[2])); }
GameBehaviorMethod(BeRotate, resizeOwner, void, 3, 3) { object->resizeOwner(vector2FromWords(argv[2])); }
GameBehaviorMethod(BeRotate, pause, void, 2, 2) { object->pause(); }
GameBehaviorMethod(BeRotate, resume, void, 2, 2) { object->resume(); }
// A world rotation pauses without touching mIsSwitchedOff, so the switch state still tells what
// was asked for by switchOn() and switchOff().
GameBehaviorMethod(BeRotate, onRotationStart, void, 2, 2) { object->pause(); }
GameBehaviorMethod(BeRotate, onRotationFinish, void, 2, 2) { object->resume(); }
GameBehaviorMethod(BeRotate, switchOn, void, 2, 2) { object->switchOn(); }
GameBehaviorMethod(BeRotate, switchOff, void, 2, 2) { object->switchOff(); }
