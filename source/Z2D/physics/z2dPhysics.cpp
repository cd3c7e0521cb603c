// The physics record's state and set operations, forces into velocities,
// damping, stepping, position and rotation targets, and the tick states.
#include "Z2D/physics/z2dPhysics.h"

#include <cmath>

#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "core/stringTable.h"

namespace
{
constexpr F32 DefaultMaxVelocity = 10000.0f;
/// What setSize stores for an axis that is zero or negative.
constexpr F32 MinimumSizeAxis = 0.0002f;

// Zero, or near enough to it, gives 0 instead of a division: a body with zero mass or inertia then
// gets no velocity from forces.
F32 inverseOf(F32 value) { return Z2D::isZero(value) ? 0.0f : 1.0f / value; }

/// Sets a re-entry guard for the life of the scope.
class GuardScope
{
   bool& mGuard;

 public:
   // The destructor clears the flag and does not restore an earlier value, so two scopes on the
   // same flag must not be nested. setPosition and setRotation test the flag before they step a
   // target again.
   explicit GuardScope(bool& guard) : mGuard(guard) { mGuard = true; }
   ~GuardScope() { mGuard = false; }
};
} // namespace

namespace
{
/// The number the next body made takes (main thread only).
U64 gNextBirth = 0;
} // namespace

// Numbers rise in order of construction and are not handed out again, so a lower number means an
// older body.
z2dPhysics::Birth::Birth() : number(gNextBirth++) {}

// Reads the counter without taking a number: bodies already made have lower numbers than this, and
// later ones have this number or higher.
U64 z2dPhysics::nextBirth() { return gNextBirth; }

// The table is built on the first call and then shared by all records.
z2dStreamBlockTable<z2dPhysics>& z2dPhysics::getStreamTable()
{
   // Versions 2 to 4 are still read; every save writes 5. The body handlers
   // are registered by the physics record's stream body.
   static z2dStreamBlockTable<z2dPhysics> table(
       "z2dPhysics", "2DPM", 5,
       {{2, 1, nullptr, nullptr}, {3, 1, nullptr, nullptr}, {4, 1, nullptr, nullptr}, {5, 0, nullptr, nullptr}});
   return table;
}

z2dPhysics::z2dPhysics()
    : mInitialised(false), mSpatialsDirty(true), mOwner(nullptr), mName(StringTable_insert("")),
      mCollisionPolyMean(0.0f, 0.0f), mCollisionMaxIterations(3), mCollisionDetectionMode(Z2DNames::DetectionPolygon),
      mCollisionResponseMode(Z2DNames::ResponseClamp), mCollisionCircleSuperscribed(true), mOverlapSeparation(false),
      mPhysicsSuppress(false), mPosition(0.0f, 0.0f), mSize(10.0f, 10.0f), mCollisionCircleScale(1.0f),
      mCollisionPolyScale(1.0f, 1.0f), mConstantForceActive(false), mConstantForceGravitic(false), mForwardOnly(false),
      mRotation(0.0f), mAutoRotation(0.0f), mAutoRotationActive(false), mDensity(0.01f), mMass(1.0f), mInertia(16.6f),
      mFriction(0.3f), mRestitution(1.0f), mForceScale(1.0f), mDamping(0.0f), mDampingActive(false),
      mAutoMassInertia(true), mImmovable(false), mSizeVelocityActive(false), mTickRotation{0.0f, 0.0f, 0.0f},
      mPositionTargetActive(false), mPositionTargetStop(false), mPositionTargetCallback(false),
      mPositionTargetSnap(false), mPositionTargetMargin(0.0f), mRotationTargetActive(false), mRotationTarget(0.0f),
      mRotationTargetStop(false), mRotationTargetCallback(false), mRotationTargetSnap(false),
      mRotationTargetMargin(0.0f), mAngularVelocity(0.0f), mMinLinearVelocity(0.0f), mMinAngularVelocity(0.0f),
      mMaxLinearVelocity(DefaultMaxVelocity), mMaxAngularVelocity(DefaultMaxVelocity), mAngularForce(0.0f),
      mForcePending(false), mAngularForcePending(false), mMoving(false), mSpinning(false), mPositionTargetGuard(false),
      mRotationTargetGuard(false), mInverseMass(0.0f), mInverseInertia(0.0f), mHalfSize(5.0f, 5.0f),
      mCollisionCircleRadius(0.0f), mContactHistoryOn(false), mLastWriteKey(Z2DStream::UnwrittenKey),
      mHeaderId(Z2DStream::headerId("2DPM"))
{
   // Goes through setSize so that the half size and the collision shapes are generated from the
   // stored size once the other members have their values.
   setSize(z2dVector(10.0f, 10.0f));
}

z2dPhysics::~z2dPhysics() = default;

// A null name is stored as the empty string. The name is interned, so the caller's buffer need not
// outlive the call.
void z2dPhysics::setOwner(z2dSceneObject* owner, const char* name)
{
   mOwner = owner;
   mName = StringTable_insert(name ? name : "");
}

// Puts motion, forces, limits and pose back to their starting values and drops both targets.
// Density, mass, inertia and size are not reset here.
void z2dPhysics::initialise(z2dSceneObject* owner, const char* name)
{
   setOwner(owner, name);
   mPhysicsSuppress = false;
   // The targets go first, so that nothing below can count as an arrival.
   mPositionTargetActive = false;
   mRotationTargetActive = false;
   mMinLinearVelocity = 0.0f;
   mMinAngularVelocity = 0.0f;
   mMaxLinearVelocity = DefaultMaxVelocity;
   mMaxAngularVelocity = DefaultMaxVelocity;
   mLinearVelocity = z2dVector::zero;
   mAngularVelocity = 0.0f;
   mMoving = mSpinning = false;
   mForce = z2dVector::zero;
   mAngularForce = 0.0f;
   mForcePending = mAngularForcePending = false;
   mFriction = 0.3f;
   mRestitution = 1.0f;
   mForceScale = 1.0f;
   setDamping(0.0f);
   mPosition = z2dVector::zero;
   setAutoRotation(0.0f);
   mRotation = 0.0f;
   buildRotationMatrices(0.0f);
   // Copied after the pose is zeroed; otherwise the first interpolation would sweep from the old
   // position to the new one.
   resetTickPosition();
   resetTickRotation();
   setConstantForce(z2dVector::zero, false);
   setCollisionPolyPrimitive(4);
   // The constructor leaves both inverses at 0, and forces have no effect until they are derived
   // here or by setMass and setInertia.
   mInverseMass = inverseOf(mMass);
   mInverseInertia = inverseOf(mInertia);
   mOverlapSeparation = true;
   mSpatialsDirty = true;
   mInitialised = true;
}

// A record reached twice during one save is written once: the second call finds its own key and
// reports success.
bool z2dPhysics::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   if (writeKey == mLastWriteKey)
      return true;
   // Stored before the block is written, so that a call coming back here during the write returns
   // at once.
   mLastWriteKey = writeKey;
   return getStreamTable().saveBlock(this, stream, writeKey, serialiseId);
}

bool z2dPhysics::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return getStreamTable().loadBlock(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Pose

void z2dPhysics::buildRotationMatrices(F32 degrees)
{
   // The transpose of a pure rotation is its inverse, so no general matrix inversion is needed.
   // Both matrices must change together.
   mRotationMatrix.setRotation(degrees);
   mInverseRotationMatrix = mRotationMatrix;
   mInverseRotationMatrix.transpose();
}

// With a target active, the new place is tested for arrival at once (elapsed 0 means no sweep).
// That may run the arrival callback, which may delete this record, so callers should not touch the
// record afterwards without an object watch.
void z2dPhysics::setPosition(const z2dVector& position)
{
   mPosition = position;
   mSpatialsDirty = true;
   if (mPositionTargetActive && !mPositionTargetGuard)
      stepPositionTarget(0.0f);
}

// Stores the wrapped angle and rebuilds the matrices before it tests an active rotation target, so
// an arrival callback sees the finished pose. As with setPosition, that callback may delete this
// record.
void z2dPhysics::setRotation(F32 degrees)
{
   mRotation = Z2D::wrapDegrees(degrees);
   buildRotationMatrices(mRotation);
   mSpatialsDirty = true;
   if (mRotationTargetActive && !mRotationTargetGuard)
      stepRotationTarget(0.0f, 0.0f);
}

// Each axis is kept above zero: a size of (-3, 4) is stored as (0.0002, 4). The half size is
// updated before the collision circle and polygon are generated again.
void z2dPhysics::setSize(const z2dVector& size)
{
   mSize.x = (size.x < 0.0f || Z2D::isZero(size.x)) ? MinimumSizeAxis : size.x;
   mSize.y = (size.y < 0.0f || Z2D::isZero(size.y)) ? MinimumSizeAxis : size.y;
   mHalfSize = mSize * 0.5f;
   mSpatialsDirty = true;
   generateCollisionCircle();
   generateCollisionPoly();
}

//------------------------------------------------------------------------------
// Shapes and modes

void z2dPhysics::setCollisionDetection(S32 mode)
{
   // A mode outside the range only prints a warning and the earlier mode stays in force.
   if (mode < Z2DNames::DetectionFull || mode >= Z2DNames::DetectionInvalid)
   {
      Con::printWarning("z2dPhysics::setCollisionDetection() - Invalid collision-detection mode!");
      return;
   }
   mCollisionDetectionMode = mode;
   mSpatialsDirty = true;
}

void z2dPhysics::setCollisionResponse(S32 mode)
{
   if (mode < Z2DNames::ResponseRigid || mode >= Z2DNames::ResponseInvalid)
   {
      Con::printWarning("z2dPhysics::setCollisionResponse() - Invalid collision-response mode!");
      return;
   }
   mCollisionResponseMode = mode;
}

//------------------------------------------------------------------------------
// Material and mass

void z2dPhysics::setPhysicsSuppress(bool suppress)
{
   // While this is set, updateNetVelocity turns no force into velocity. Lifting it does not bring
   // back the velocities and forces dropped here.
   mPhysicsSuppress = suppress;
   if (suppress)
   {
      mLinearVelocity = z2dVector::zero;
      mAngularVelocity = 0.0f;
      mForce = z2dVector::zero;
      mAngularForce = 0.0f;
   }
}

// Clears the moving, spinning and pending flags along with the values, because the update steps
// test the flags and not the vectors.
void z2dPhysics::setAtRest()
{
   mLinearVelocity = z2dVector::zero;
   mAngularVelocity = 0.0f;
   mForce = z2dVector::zero;
   mAngularForce = 0.0f;
   mMoving = mSpinning = false;
   mForcePending = mAngularForcePending = false;
}

// Making the body movable again leaves it at rest; the earlier velocity is not kept.
void z2dPhysics::setImmovable(bool immovable)
{
   mImmovable = immovable;
   if (immovable)
      setAtRest();
}

void z2dPhysics::setDensity(F32 density)
{
   mDensity = density;
   updateMassInertia();
}

// Mass and its inverse must change together, since the force step reads only the inverse.
void z2dPhysics::setMass(F32 mass)
{
   mMass = mass;
   mInverseMass = inverseOf(mass);
}

void z2dPhysics::setInertia(F32 inertia)
{
   mInertia = inertia;
   mInverseInertia = inverseOf(inertia);
}

void z2dPhysics::setDamping(F32 damping)
{
   mDamping = damping;
   // Lets updateGrossVelocity return early for bodies without damping.
   mDampingActive = !Z2D::isZero(damping);
}

//------------------------------------------------------------------------------
// Velocities and forces

void z2dPhysics::setLinearVelocity(const z2dVector& velocity)
{
   z2dVector v = velocity;
   const F32 speed = v.length();
   if (speed > mMaxLinearVelocity)
      v.scaleToLength(mMaxLinearVelocity);
   else if (speed < mMinLinearVelocity)
      v = z2dVector::zero;
   mMoving = v.length() > Z2D::ZeroThreshold;
   mLinearVelocity = mMoving ? v : z2dVector::zero;
}

// The limits apply to the magnitude and the sign is kept: with the default maximum, -12000 becomes
// -10000. A rate below the minimum becomes 0.
void z2dPhysics::setAngularVelocity(F32 degreesPerSecond)
{
   F32 w = degreesPerSecond;
   if (std::fabs(w) > mMaxAngularVelocity)
      w = w < 0.0f ? -mMaxAngularVelocity : mMaxAngularVelocity;
   else if (std::fabs(w) < mMinAngularVelocity)
      w = 0.0f;
   mSpinning = !Z2D::isZero(w);
   mAngularVelocity = mSpinning ? w : 0.0f;
}

void z2dPhysics::setConstantForce(const z2dVector& force, bool gravitic)
{
   mConstantForce = force;
   mConstantForceGravitic = gravitic;
   // A force too weak to count is still stored, but is marked inactive. The test uses the squared
   // length, which avoids a square root.
   mConstantForceActive = force.lengthSquared() >= Z2D::ZeroThreshold;
}

// While active, this rate replaces the angular velocity in updateSpatials; the two are not added.
void z2dPhysics::setAutoRotation(F32 degreesPerSecond)
{
   mAutoRotation = degreesPerSecond;
   mAutoRotationActive = !Z2D::isZero(degreesPerSecond);
}

void z2dPhysics::setSizeVelocity(const z2dVector& velocity)
{
   mSizeVelocityActive = velocity.length() > Z2D::ZeroThreshold;
   mSizeVelocity = mSizeVelocityActive ? velocity : z2dVector::zero;
}

// Forces add up until updateNetVelocity applies them. The force scale is applied on entry, so a
// later change of scale does not affect what has already been gathered.
void z2dPhysics::addForce(const z2dVector& force)
{
   if (isImmovable())
      return;
   mForce = mForce + force * mForceScale;
   mForcePending = mForce.length() > Z2D::ZeroThreshold;
}

// Changes the velocity at once, with neither mass nor step length involved: an impulse of (5, 0)
// at force scale 2 adds (10, 0). The speed limits still apply.
void z2dPhysics::addImpulse(const z2dVector& impulse)
{
   if (isImmovable())
      return;
   setLinearVelocity(mLinearVelocity + impulse * mForceScale);
}

void z2dPhysics::addAngularForce(F32 force)
{
   if (isImmovable())
      return;
   // Subtracted, so a positive force turns the body towards smaller angles. addAngularImpulse and
   // the at-point methods use the same sign.
   mAngularForce -= force * mForceScale;
   mAngularForcePending = mAngularForce != 0.0f;
}

// The scaled force pushes the body as a whole, and its cross product with the arm from the body's
// position turns it. A force applied exactly at the position has no arm and adds no turn.
void z2dPhysics::addForceAtPoint(const z2dVector& force, const z2dVector& worldPoint)
{
   if (isImmovable())
      return;
   const z2dVector f = force * mForceScale;
   mForce = mForce + f;
   mForcePending = mForce.length() > Z2D::ZeroThreshold;
   mAngularForce -= (worldPoint - mPosition).cross(f);
   mAngularForcePending = mAngularForce != 0.0f;
}

void z2dPhysics::addAngularImpulse(F32 impulse)
{
   if (isImmovable())
      return;
   setAngularVelocity(mAngularVelocity - impulse * mForceScale);
}

void z2dPhysics::addImpulseAtPoint(const z2dVector& impulse, const z2dVector& worldPoint)
{
   if (isImmovable())
      return;
   // Scaled once and used for both parts, so that push and turn stay in proportion.
   const z2dVector j = impulse * mForceScale;
   setLinearVelocity(mLinearVelocity + j);
   setAngularVelocity(mAngularVelocity - (worldPoint - mPosition).cross(j));
}

void z2dPhysics::updateNetVelocity(F32 elapsed)
{
   // Either pending flag lets both parts through; the one without a force merely adds zero.
   if ((mForcePending || mAngularForcePending) && !mPhysicsSuppress)
   {
      // Force times inverse mass times seconds: a force of 10 on mass 2 over 0.1 s adds 0.5 to the
      // velocity.
      setLinearVelocity(mLinearVelocity + mForce * (mInverseMass * elapsed));
      setAngularVelocity(mAngularVelocity + mInverseInertia * elapsed * mAngularForce);
   }
   // Runs even when physics is suppressed and the forces were not applied.
   clearForces();
}

void z2dPhysics::updateGrossVelocity(F32 elapsed)
{
   if (!mDampingActive)
      return;
   // The share of speed lost in this step: damping 0.5 over 0.1 s gives 0.05, so a speed of 20
   // drops to 19. It can exceed 1 with strong damping or a long step, and both branches below then
   // stop the body instead of reversing it.
   const F32 k = mDamping * elapsed;
   if (mMoving)
   {
      z2dVector v = mLinearVelocity;
      const F32 speed = v.length();
      v.scaleToLength(mathMaxF(speed - speed * k, 0.0f));
      setLinearVelocity(v);
   }
   if (mSpinning)
   {
      const F32 w = mAngularVelocity;
      F32 damped = w - w * k;
      // A result of the opposite sign means damping overshot zero: at a rate of 30 with k at 1.5
      // it would be -15, which is taken as a stop.
      if (damped == 0.0f || (damped < 0.0f) != (w < 0.0f))
         damped = 0.0f;
      setAngularVelocity(damped);
   }
}

// Turns first, then moves, so that forward-only movement follows the new facing. With skipLinear
// only the turn and the size change take place. The size velocity stands outside the immovable
// test, so an immovable body can still grow or shrink.
void z2dPhysics::updateSpatials(F32 elapsed, bool skipLinear)
{
   if (!isImmovable())
   {
      if (mSpinning || mAutoRotationActive)
      {
         const F32 rate = mAutoRotationActive ? mAutoRotation : mAngularVelocity;
         if (mRotationTargetActive)
         {
            // Its arrival callback may delete the owner, and this record with it.
            const z2dObjectWatch owner(mOwner);
            stepRotationTarget(rate, elapsed);
            if (!owner.alive())
               return;
         }
         else
            setRotation(mRotation + rate * elapsed);
      }
      if (!skipLinear && mMoving)
      {
         if (mForwardOnly)
         {
            // Along the facing, after the turn above.
            const F32 speed = mLinearVelocity.length();
            // Keeps the speed and replaces the direction: at rotation 0 the body heads along
            // negative y, which is up. This branch comes before the position target's, so a
            // forward-only body is not swept against its target.
            setLinearVelocity(z2dVector(0.0f, -speed).mulMatrix(mRotationMatrix));
            setPosition(mPosition + mLinearVelocity * elapsed);
         }
         else if (mPositionTargetActive)
         {
            const z2dObjectWatch owner(mOwner);
            stepPositionTarget(elapsed);
            if (!owner.alive())
               return;
         }
         else
            setPosition(mPosition + mLinearVelocity * elapsed);
      }
   }
   if (mSizeVelocityActive)
      mSize = mSize + mSizeVelocity * elapsed;
}

// Shortens a step so that the body can stop at its closest pass. From (0, 0) at velocity (100, 0)
// for 0.1 s, with a target at (4, 0.5) and margin 1: t is 40 / 100 = 0.4, the closest point (4, 0)
// is 0.5 away, and the result is 0.04 s.
F32 z2dPhysics::limitStepToPositionTarget(F32 elapsed)
{
   if (!mPositionTargetActive || mPositionTargetGuard || elapsed == 0.0f)
      return elapsed;
   // The part of the step after which the body passes closest to the target,
   // when that pass comes within the margin.
   const z2dVector step = mLinearVelocity * elapsed;
   const F32 length2 = step.lengthSquared();
   // A body that does not move has no closest pass, and the division below would be by zero.
   if (length2 == 0.0f)
      return elapsed;
   const F32 t = step.dot(mPositionTarget - mPosition) / length2;
   // Below 0 the target lies behind the body, above 1 past the end of the step; neither shortens
   // the step.
   if (t < 0.0f || t > 1.0f)
      return elapsed;
   const z2dVector closest = mPosition + step * t;
   return (closest - mPositionTarget).length() <= mPositionTargetMargin ? t * elapsed : elapsed;
}

// Moves the body and sweeps the path it covered, so a fast body cannot jump over its target
// between two steps. With elapsed 0 it moves nothing and only tests the present place.
void z2dPhysics::stepPositionTarget(F32 elapsed)
{
   bool arrived = false;
   {
      // Keeps the setPosition calls in this block from stepping the target again. The block ends
      // before the callback runs, so script may move the body or set a new target there.
      GuardScope guard(mPositionTargetGuard);
      if (elapsed == 0.0f)
         arrived = (mPositionTarget - mPosition).length() <= mPositionTargetMargin;
      else
      {
         const z2dVector old = mPosition;
         setPosition(mPosition + mLinearVelocity * elapsed);
         const z2dVector moved = mPosition - old;
         const F32 length2 = moved.lengthSquared();
         if (length2 == 0.0f)
            // No movement to sweep: only where the body stands counts.
            arrived = (mPositionTarget - mPosition).length() <= mPositionTargetMargin;
         else
         {
            // Projects the target on the path actually covered. The closest point must fall within
            // this step; a target slightly beyond its end is left to the next step, even if it is
            // already within the margin.
            const F32 t = moved.dot(mPositionTarget - old) / length2;
            if (t >= 0.0f && t <= 1.0f)
               arrived = (old + moved * t - mPositionTarget).length() <= mPositionTargetMargin;
         }
      }
      if (arrived)
      {
         // Cleared before the callback, so that a target set by the callback is not wiped
         // afterwards.
         mPositionTargetActive = false;
         if (mPositionTargetStop)
            setLinearVelocity(z2dVector::zero);
         if (mPositionTargetSnap)
            setPosition(mPositionTarget);
      }
   }
   // Last: the callback may delete the owner, and this record with it.
   if (arrived && mPositionTargetCallback && mOwner)
      Con::executeMethodArgs(mOwner, 1, "onPositionTarget");
}

// The caller passes whichever rate drives the body, automatic or angular. A zero rate or step
// turns nothing and only compares the present angle with the target.
void z2dPhysics::stepRotationTarget(F32 rate, F32 elapsed)
{
   bool arrived = false;
   {
      GuardScope guard(mRotationTargetGuard);
      const F32 target = mRotationTarget;
      const F32 margin = mRotationTargetMargin;
      if (rate == 0.0f || elapsed == 0.0f)
         arrived = std::fabs(mRotation - target) <= margin;
      else
      {
         const F32 old = mRotation;
         // Kept unwrapped for the tests below. From 350 at 40 degrees a second for 0.5 s this is
         // 370; a target of 5 with margin 1 is reached because 5 <= 370 + 1 - 360 = 11. Downwards
         // from 10 it is -10, and a target of 355 is reached because 355 >= -10 - 1 + 360 = 349.
         const F32 turned = old + rate * elapsed;
         setRotation(turned);
         // Compared with the unwrapped angle, so that a turn across 0 or 360
         // still sees a target just past it.
         if (std::fabs(rate * elapsed + margin) >= 360.0f)
            arrived = true;
         else if (turned < 0.0f)
            arrived = target <= old + margin || target >= turned - margin + 360.0f;
         else if (turned > 360.0f)
            arrived = target >= old - margin || target <= turned + margin - 360.0f;
         else
            arrived = target >= mathMinF(old, turned) - margin && target <= mathMaxF(old, turned) + margin;
      }
      if (arrived)
      {
         mRotationTargetActive = false;
         if (mRotationTargetStop)
         {
            // Both rates are stopped, since either one may be driving the turn.
            setAngularVelocity(0.0f);
            setAutoRotation(0.0f);
         }
         if (mRotationTargetSnap)
            setRotation(target);
      }
   }
   if (arrived && mRotationTargetCallback && mOwner)
      Con::executeMethodArgs(mOwner, 1, "onRotationTarget");
}

// Replaces an earlier target. Nothing is tested here: arrival is first looked for at the next
// setPosition or movement step.
void z2dPhysics::setPositionTarget(const z2dVector& target, bool stop, bool callback, bool snap, F32 margin)
{
   mPositionTargetActive = true;
   mPositionTarget = target;
   mPositionTargetStop = stop;
   mPositionTargetCallback = callback;
   mPositionTargetSnap = snap;
   // The sign is dropped and a small minimum kept, because rounding could keep a zero margin from
   // ever being met.
   mPositionTargetMargin = mathMaxF(std::fabs(margin), 0.001f);
}

void z2dPhysics::setRotationTarget(F32 degrees, bool stop, bool callback, bool snap, F32 margin)
{
   mRotationTargetActive = true;
   // Wrapped once here, because stepRotationTarget allows for a single turn of 360 when it
   // compares.
   mRotationTarget = Z2D::wrapDegreesPositive(degrees);
   mRotationTargetStop = stop;
   mRotationTargetCallback = callback;
   mRotationTargetSnap = snap;
   mRotationTargetMargin = margin;
}

//------------------------------------------------------------------------------
// Tick states

void z2dPhysics::resetTickPosition() { mTickPosition[0] = mTickPosition[1] = mTickPosition[2] = mPosition; }

// All three entries become equal, so interpolation shows no turn until the next roll.
void z2dPhysics::resetTickRotation() { mTickRotation[0] = mTickRotation[1] = mTickRotation[2] = mRotation; }

void z2dPhysics::resetTickSize() { mTickSize[0] = mTickSize[1] = mTickSize[2] = mSize; }

// Entry 0 is the previous tick, 1 the current one and 2 the interpolated value, which restarts at
// the previous. If the last tick was at x = 5 and the body is now at 8, the entries become 5, 8,
// 5.
void z2dPhysics::rollTickPosition()
{
   mTickPosition[0] = mTickPosition[1];
   mTickPosition[1] = mPosition;
   mTickPosition[2] = mTickPosition[0];
}

void z2dPhysics::rollTickSize()
{
   mTickSize[0] = mTickSize[1];
   mTickSize[1] = mSize;
   mTickSize[2] = mTickSize[0];
}

void z2dPhysics::rollTickRotation() { rollTickRotationTo(mRotation); }

// From 350 to 10 the difference is 340, so the previous angle is stored as -10 and interpolation
// runs 20 degrees forwards instead of 340 back. Entry 2 takes the old angle without that shift.
void z2dPhysics::rollTickRotationTo(F32 current)
{
   const F32 oldCurrent = mTickRotation[1];
   F32 previous = oldCurrent;
   // Interpolate the short way round when the rotation wrapped past 360.
   if (previous - current > 180.0f)
      previous -= 360.0f;
   else if (current - previous > 180.0f)
      previous += 360.0f;
   mTickRotation[0] = previous;
   mTickRotation[1] = current;
   mTickRotation[2] = oldCurrent;
}

// Rolls the tick entries by hand because the new position is not in mPosition yet. setPosition
// comes last, since an active target may then run the callback that deletes this record.
void z2dPhysics::setTickPosition(const z2dVector& position)
{
   mTickPosition[0] = mTickPosition[1];
   mTickPosition[1] = position;
   mTickPosition[2] = mTickPosition[0];
   setPosition(position);
}

void z2dPhysics::setTickRotation(F32 degrees)
{
   // Rolled before setRotation, which may run an arrival callback.
   rollTickRotationTo(degrees);
   setRotation(degrees);
}

// Writes only entry 2, so it can be called repeatedly within a tick with different deltas.
void z2dPhysics::interpolatePosition(F32 delta)
{
   mTickPosition[2] = Z2D::interpolateBackward(mTickPosition[0], mTickPosition[1], delta);
}

void z2dPhysics::interpolateSize(F32 delta)
{
   mTickSize[2] = Z2D::interpolateBackward(mTickSize[0], mTickSize[1], delta);
}

void z2dPhysics::interpolateRotation(F32 delta)
{
   // The previous angle may have been shifted below 0 or above 360 by the roll, so the result is
   // wrapped again.
   mTickRotation[2] = Z2D::wrapDegrees(Z2D::interpolateBackward(mTickRotation[0], mTickRotation[1], delta));
   // The matrices now follow the interpolated angle while mRotation keeps the simulated one; the
   // next setRotation brings them together again.
   buildRotationMatrices(mTickRotation[2]);
}
