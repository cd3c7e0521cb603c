// BeTranslate: the tick step that follows the smoothed point, pausing, and
// the end of a run.
#include "game/behaviors/beTranslate.h"

#include "game/behaviors/beRotate.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "game/smoother.h"

IMPLEMENT_GAME_BEHAVIOR(BeTranslate);

// With these defaults update restarts each finished run. killAfterFirstLoop is looked at only when
// loop is off, and loop4ever takes precedence over both.
BeTranslateInstance::BeTranslateInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mDistanceVector(5.0f, 0.0f), mTime(2.0f), mAutoPlay(true), mLoop(true), mLoop4ever(false),
      mLoopReset(false), mUse32msTick(false), mKillAfterFirstLoop(false), mPauseOnRotation(false),
      mPlaySingleSoundOnStart(false), mMode(StringTable_insert("SMOOTH")), mSincParams(StringTable_insert("3 1 1")),
      mHasStarted(false), mIsRotator(false)
{
}

void BeTranslateInstance::declareFields()
{
   Parent::declareFields();
   addField("distanceVector", Typez2dVector, Offset(mDistanceVector, BeTranslateInstance));
   addField("time", TypeF32, Offset(mTime, BeTranslateInstance));
   addField("autoPlay", TypeBool, Offset(mAutoPlay, BeTranslateInstance));
   addField("loop", TypeBool, Offset(mLoop, BeTranslateInstance));
   addField("loop4ever", TypeBool, Offset(mLoop4ever, BeTranslateInstance));
   addField("loopReset", TypeBool, Offset(mLoopReset, BeTranslateInstance));
   addField("use32msTick", TypeBool, Offset(mUse32msTick, BeTranslateInstance));
   addField("killAfterFirstLoop", TypeBool, Offset(mKillAfterFirstLoop, BeTranslateInstance));
   addField("pauseOnRotation", TypeBool, Offset(mPauseOnRotation, BeTranslateInstance));
   addField("playSingleSoundOnStart", TypeBool, Offset(mPlaySingleSoundOnStart, BeTranslateInstance));
   addField("mode", TypeString, Offset(mMode, BeTranslateInstance));
   addField("sincParams", TypeString, Offset(mSincParams, BeTranslateInstance));
   addRefField<BeTranslateInstance, &BeTranslateInstance::mSmoother>("smoother",
                                                                     Offset(mSmoother, BeTranslateInstance));
   addRefField<BeTranslateInstance, &BeTranslateInstance::mRotateBehavior>(
       "rotateBehavior", Offset(mRotateBehavior, BeTranslateInstance));
   addRefField<BeTranslateInstance, &BeTranslateInstance::mCallbackObject>(
       "callbackObject", Offset(mCallbackObject, BeTranslateInstance));
   addField("hasStarted", TypeBool, Offset(mHasStarted, BeTranslateInstance));
   addField("isRotator", TypeBool, Offset(mIsRotator, BeTranslateInstance));
}

void BeTranslateInstance::onRemove()
{
   // The smoother belongs to this behavior and goes with it; the rotate behavior and callback
   // object are only referenced and stay.
   deleteOwned(mSmoother);
   Parent::onRemove();
}

Smoother* BeTranslateInstance::getSmoother() const { return dynamic_cast<Smoother*>(mSmoother.get()); }

BeRotateInstance* BeTranslateInstance::getRotateBehavior() const
{
   return dynamic_cast<BeRotateInstance*>(mRotateBehavior.get());
}

// For a rotator the velocity goes to the pivot of the rotate behavior. If that is missing nothing
// moves, as there is no fallback to the owner.
void BeTranslateInstance::setVelocity(const z2dVector& velocity)
{
   z2dSceneObject* target = getOwner();
   if (mIsRotator)
   {
      BeRotateInstance* rotate = getRotateBehavior();
      target = rotate ? rotate->getPivot() : nullptr;
   }
   if (target)
      target->getPhysics().setLinearVelocity(velocity);
}

void BeTranslateInstance::pause()
{
   unsubscribe(tickEvent());
   Smoother* smoother = getSmoother();
   if (!mLoop4ever && smoother)
      smoother->pause();
   // The last velocity set by update would otherwise keep carrying the object along once the ticks
   // stop.
   setVelocity(z2dVector::zero);
}

void BeTranslateInstance::resume()
{
   Smoother* smoother = getSmoother();
   // Started before the tick is subscribed, so the next update finds it running. A loop4ever
   // smoother is left alone here, just as pause leaves it.
   if (!mLoop4ever && smoother)
      smoother->start(false, 0.0f, false);
   subscribe(tickEvent());
}

// Steers by velocity instead of placing the object: the gap to the smoothed point times the tick
// rate closes it in one tick. At a rate of 30, a gap of 0.5 gives a speed of 15. The gap uses the
// actual position, so a shortfall in one tick is made up in the next.
void BeTranslateInstance::update()
{
   Smoother* smoother = getSmoother();
   z2dSceneObject* owner = getOwner();
   if (!smoother || !owner)
      return;
   smoother->updateValues(false);
   const z2dVector point(smoother->getValue(0), smoother->getValue(1));
   // Measured from the owner also when a rotator's pivot is moved.
   setVelocity((point - owner->getPosition()) * GameBehavior::tickRate(mUse32msTick));
   if (mLoop4ever)
      return;
   // Zero means the run is still going. The value 1 matters for looping: only then, and with
   // loopReset off, does the restart pass true as its first argument.
   const S32 finished = smoother->getFinished();
   if (finished == 0)
      return;
   if (mLoop)
      smoother->start(finished == 1 && !mLoopReset, 0.0f, false);
   else if (mKillAfterFirstLoop)
      Con::executeMethodArgs(this, 1, "kill");
   else
   {
      // Cleared so that a later onRotationStart no longer pauses a run that has ended.
      mHasStarted = false;
      pause();
      // onRotationFinish resumes without checking hasStarted, so staying subscribed would set the
      // ended run going again.
      if (mPauseOnRotation)
         unsubscribe("onRotationStart onRotationFinish");
   }
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeTranslate, onUpdateTick32ms, void, 2, 2) { object->update(); }
// Both tick methods lead to the same step; pause and resume switch only the event that tickEvent()
// names.
GameBehaviorMethod(BeTranslate, onUpdateTick15, void, 2, 2) { object->update(); }
GameBehaviorMethod(BeTranslate, pause, void, 2, 2) { object->pause(); }
GameBehaviorMethod(BeTranslate, resume, void, 2, 2) { object->resume(); }
GameBehaviorMethod(BeTranslate, onRotationStart, void, 2, 2)
{
   if (object->getHasStarted())
      object->pause();
}
GameBehaviorMethod(BeTranslate, onRotationFinish, void, 2, 2) { object->resume(); }
// The count of 3 includes the object and the method name, so argv[2] is the first real argument, a
// vector written as words.
GameBehaviorMethod(BeTranslate, updateVelocity, void, 3, 3) { object->setVelocity(vector2FromWords(argv[2])); }
