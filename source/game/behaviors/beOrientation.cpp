// The orientation behaviours: counter-rotation with the world, a kept
// on-screen angle, and a rotator aimed at another object.
#include "game/behaviors/beOrientation.h"

#include <cmath>

#include "game/behaviors/beRotate.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "game/gameMath.h"
#include "game/mirnCamera.h"
#include "math/mMathFn.h"

// Turns scene objects in answer to camera rotation or towards a target. Each behaviour works
// through the owner's rotator if there is one, and BeLookAtRotate needs one. Counter-rotation adds
// camera steps between a start and a finish event, while kept orientation derives its angle afresh
// from the camera each time. Tick handlers steer by setting a velocity that should reach the
// angle, whereas frame and rotation handlers set the angle outright.
IMPLEMENT_GAME_BEHAVIOR(BeCounterRotate);
IMPLEMENT_GAME_BEHAVIOR(BeKeepOrientation);
IMPLEMENT_GAME_BEHAVIOR(BeLookAtRotate);

namespace
{
/// Stops a scene object's linear and angular motion.
void stopMotion(z2dSceneObject* object)
{
   // finishRotation may pass a null pivot or owner, so null is accepted here.
   if (!object)
      return;
   object->getPhysics().setLinearVelocity(z2dVector::zero);
   object->getPhysics().setAngularVelocity(0.0f);
}

// In degrees, from -180 to 180; a zero vector such as the default base vector counts as angle 0.
F32 angleOf(const z2dVector& v) { return mathRadToDeg(std::atan2(v.y, v.x)); }
} // namespace

//------------------------------------------------------------------------------
// Counter-rotation

BeCounterRotateInstance::BeCounterRotateInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mRotationFactor(1.0f), mMode(1), mFootPoint(0.0f, 0.0f), mStartRotation(0.0f)
{
}

void BeCounterRotateInstance::declareFields()
{
   Parent::declareFields();
   addField("rotationFactor", TypeF32, Offset(mRotationFactor, BeCounterRotateInstance));
   addField("mode", TypeS32, Offset(mMode, BeCounterRotateInstance));
   addField("footPoint", Typez2dVector, Offset(mFootPoint, BeCounterRotateInstance));
}

// Must run before onRotationFinish, which builds the final angle on the rotation stored here. The
// rotator's pivot is read when there is one, since that is what the later steps turn.
void BeCounterRotateInstance::onRotationStart()
{
   z2dSceneObject* owner = getOwner();
   if (!owner)
      return;
   BeRotateInstance* rotate = findRotateBehavior(owner);
   mStartRotation = rotate ? rotate->getPivotRotation() : owner->getRotation();
   const char* profile = GameFields::text(owner, "counterRotateProfile");
   // The sound is optional: an owner without a counterRotateProfile stays silent.
   if (profile[0])
      GameBehavior::playDistanceEventSound(owner, profile, "0.2");
}

void BeCounterRotateInstance::onRotationUpdate()
{
   z2dSceneObject* owner = getOwner();
   MirnCamera* camera = GameBehavior::camera();
   if (!owner || !camera)
      return;
   // A factor of 1 follows the camera's last step in full, 0.5 by half, and a negative factor
   // turns the other way.
   const F32 step = camera->getLastDeltaRotation() * mRotationFactor;
   if (BeRotateInstance* rotate = findRotateBehavior(owner))
      rotate->setPivotRotation(rotate->getPivotRotation() + step);
   else
      owner->setPivotRotation(owner->getRotation() + step, mFootPoint);
}

// Sets the angle outright from the start rotation and the camera's total, so rounding errors from
// the added steps do not remain. With a start of 30, a total of 90 and a factor of 0.5, the pivot
// ends at 75.
void BeCounterRotateInstance::onRotationFinish()
{
   MirnCamera* camera = GameBehavior::camera();
   BeRotateInstance* rotate = findRotateBehavior(getOwner());
   // Without a rotator the owner keeps the angle the updates gave it.
   if (camera && rotate)
      rotate->setPivotRotation(camera->getTotalRotation() * mRotationFactor + mStartRotation);
}

//------------------------------------------------------------------------------
// Kept orientation

BeKeepOrientationInstance::BeKeepOrientationInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mOrigRotation(0.0f), mUseFrameUpdate(false)
{
}

void BeKeepOrientationInstance::declareFields()
{
   Parent::declareFields();
   addField("origRotation", TypeF32, Offset(mOrigRotation, BeKeepOrientationInstance));
   addField("useFrameUpdate", TypeBool, Offset(mUseFrameUpdate, BeKeepOrientationInstance));
}

// Subtracting the camera's rotation keeps the sum of both constant, and with it the angle on
// screen: an original rotation of 10 with the camera at 90 gives -80. On false, target is left
// unset and must not be read.
bool BeKeepOrientationInstance::getTarget(F32& target) const
{
   MirnCamera* camera = GameBehavior::camera();
   if (!camera)
      return false;
   target = mOrigRotation - camera->getCurrentRotation();
   return true;
}

// Steers by velocity, so the motion goes through physics between ticks. The velocity stays on the
// object until the next tick or until finishRotation stops it.
void BeKeepOrientationInstance::onUpdateTick10()
{
   z2dSceneObject* owner = getOwner();
   F32 target;
   if (!owner || !getTarget(target))
      return;
   if (BeRotateInstance* rotate = findRotateBehavior(owner))
   {
      rotate->setPivotVelocityToAngle(target);
      return;
   }
   const char* footPoint = GameFields::text(owner, "localFootPoint");
   // Without a foot point the owner turns about itself, at the speed that closes the gap in one
   // tick. From 350 to 10 the short way is 20 degrees, which at a tick rate of 10 would mean 200
   // degrees per second.
   if (footPoint[0])
      owner->setPivotVelocityToAngle(target, vector2FromWords(footPoint));
   else
      owner->getPhysics().setAngularVelocity(GameMath::shortestAngleDifference(owner->getRotation(), target) *
                                             GameBehavior::scriptTickRate());
}

// Sets the angle directly instead of a velocity, so the object is exact at once while the camera
// turns.
void BeKeepOrientationInstance::onRotationUpdate()
{
   z2dSceneObject* owner = getOwner();
   F32 target;
   if (!owner || !getTarget(target))
      return;
   if (BeRotateInstance* rotate = findRotateBehavior(owner))
      rotate->setPivotRotation(target);
   else
      owner->setPivotRotation(target, vector2FromWords(GameFields::text(owner, "localFootPoint")));
}

void BeKeepOrientationInstance::onRotationFinish()
{
   // With frame updates on, the owner is only aligned again; its subscriptions and motion are left
   // alone.
   if (mUseFrameUpdate)
   {
      onRotationUpdate();
      return;
   }
   // Unsubscribing comes first, so that no later tick gives the object a new velocity after
   // finishRotation has stopped it.
   unsubscribe("onUpdateTick10");
   finishRotation();
}

void BeKeepOrientationInstance::finishRotation()
{
   onRotationUpdate();
   z2dSceneObject* owner = getOwner();
   BeRotateInstance* rotate = findRotateBehavior(owner);
   // Motion must be stopped on the object the ticks were driving, the rotator's pivot or else the
   // owner; otherwise the last velocity would carry it past the angle just set.
   stopMotion(rotate ? rotate->getPivot() : owner);
}

//------------------------------------------------------------------------------
// Looking at an object

BeLookAtRotateInstance::BeLookAtRotateInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mLookAtObjectName(StringTable_insert("")), mOriginalRotation(0.0f), mObjectLinkpoint(0),
      mBaseVector(0.0f, 0.0f), mTargetPoint(0.0f, 0.0f), mRotationLimit(0.0f), mScaleToDistance(false)
{
}

void BeLookAtRotateInstance::declareFields()
{
   Parent::declareFields();
   addNamedRefField<BeLookAtRotateInstance, &BeLookAtRotateInstance::mLookAtObject,
                    &BeLookAtRotateInstance::mLookAtObjectName>("lookAtObject",
                                                                Offset(mLookAtObject, BeLookAtRotateInstance));
   addRefField<BeLookAtRotateInstance, &BeLookAtRotateInstance::mRotateBehavior>(
       "rotateBehavior", Offset(mRotateBehavior, BeLookAtRotateInstance));
   addField("originalRotation", TypeF32, Offset(mOriginalRotation, BeLookAtRotateInstance));
   addField("objectLinkpoint", TypeS32, Offset(mObjectLinkpoint, BeLookAtRotateInstance));
   addField("baseVector", Typez2dVector, Offset(mBaseVector, BeLookAtRotateInstance));
   addField("targetPoint", Typez2dVector, Offset(mTargetPoint, BeLookAtRotateInstance));
   addField("rotationLimit", TypeF32, Offset(mRotationLimit, BeLookAtRotateInstance));
   addField("scaleToDistance", TypeBool, Offset(mScaleToDistance, BeLookAtRotateInstance));
}

// Aims the rotator's pivot by the angle between baseVector and the line from the target to the
// pivot, taken from originalRotation. Without a rotator that has a pivot it does nothing.
void BeLookAtRotateInstance::lookAt(bool setAngle)
{
   BeRotateInstance* rotate = dynamic_cast<BeRotateInstance*>(mRotateBehavior.get());
   z2dSceneObject* pivot = rotate ? rotate->getPivot() : nullptr;
   if (!pivot)
      return;
   // With no target object, mTargetPoint also stays as it is, so a point set through the field can
   // be aimed at.
   z2dSceneObject* target = dynamic_cast<z2dSceneObject*>(mLookAtObject.get());
   // An immovable target keeps the point aimed at last.
   if (target && !target->getPhysics().isImmovable())
      mTargetPoint = mObjectLinkpoint > 0 ? target->getLinkPoint(U32(mObjectLinkpoint)) : target->getPosition();

   z2dVector v = pivot->getPosition() - mTargetPoint;
   // Measured before v is normalised, because the scaling at the end needs the real length. A
   // target exactly on the pivot leaves v at zero.
   const F32 distance = v.length();
   if (distance > 0.0f)
      v.normalise();
   // Brings the difference into the range 0 to 360. With a base vector of (1, 0), the pivot at (0,
   // 0) and the target at (0, -10), v is (0, 1) at 90 degrees, so a is -90 and becomes 270.
   F32 a = angleOf(mBaseVector) - angleOf(v);
   if (a < 0.0f)
      a += 360.0f;

   F32 angle = mOriginalRotation - a;
   // A limit of 0 means no limit. The test uses the short way round: 270 counts as -90, so with a
   // limit of 45 the result is originalRotation + 45, on the same side as the unlimited angle.
   if (mRotationLimit > 0.0f)
   {
      const F32 w = GameMath::shortestAngleDifference(0.0f, a);
      if (std::fabs(w) > mRotationLimit)
         angle = mOriginalRotation + mRotationLimit * (-w < 0.0f ? -1.0f : 1.0f);
   }
   if (setAngle)
      rotate->setPivotRotation(angle);
   else
      rotate->setPivotVelocityToAngle(angle);

   // Stretches the owner's width to the distance and keeps its height, so that it can span the gap
   // to the target.
   if (mScaleToDistance)
      if (z2dSceneObject* owner = getOwner())
         rotate->resizeOwner(z2dVector(distance, owner->getSize().y));
}

void BeLookAtRotateInstance::collectObjectsInBehavior() { collectNamedRef(mLookAtObject, mLookAtObjectName); }

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeCounterRotate, onRotationStart, void, 2, 3) { object->onRotationStart(); }
GameBehaviorMethod(BeCounterRotate, onRotationUpdate, void, 2, 3) { object->onRotationUpdate(); }
GameBehaviorMethod(BeCounterRotate, onRotationFinish, void, 2, 3) { object->onRotationFinish(); }

GameBehaviorMethod(BeKeepOrientation, onUpdateTick10, void, 2, 2) { object->onUpdateTick10(); }
GameBehaviorMethod(BeKeepOrientation, onRotationUpdate, void, 2, 2) { object->onRotationUpdate(); }
GameBehaviorMethod(BeKeepOrientation, onRotationFinish, void, 2, 2) { object->onRotationFinish(); }
// Called directly from script, this aligns and stops the object but leaves the tick subscription
// in place, so a later tick can set it moving again.
GameBehaviorMethod(BeKeepOrientation, finishRotation, void, 2, 2) { object->finishRotation(); }

// The tick steers by velocity while the frame update below sets the angle itself; both use the
// same calculation.
GameBehaviorMethod(BeLookAtRotate, onUpdateTick30, void, 2, 2) { object->lookAt(false); }
GameBehaviorMethod(BeLookAtRotate, onUpdateFrame, void, 2, 2) { object->lookAt(true); }
GameBehaviorMethod(BeLookAtRotate, collectObjectsInBehavior, void, 2, 2) { object->collectObjectsInBehavior(); }
