/*
 * Holds the physical state of one body (pose, size, collision shapes, material, velocities, forces
 * and targets) and advances it by a time step. Setters also refresh what is derived from a value,
 * such as the half size, circle radius, body polygon, inverse mass, rotation matrices or an active
 * flag, so writing a field directly can leave these stale. Forces gather until updateNetVelocity()
 * turns them into velocity, updateGrossVelocity() damps that, and updateSpatials() moves the pose
 * with it. The tick arrays keep the poses of the last two ticks plus one interpolated between
 * them. castRay() tests a segment against the shapes.
 */
#include "Z2D/z2dPhysics.h"

#include <cmath>

#include "console/console.h"
#include "core/stringTable.h"

namespace
{
constexpr F32 DefaultMaxVelocity = 10000.0f;
/// What setSize stores for an axis that is zero or negative.
constexpr F32 MinimumSizeAxis = 0.0002f;

// Zero gives zero instead of a division by zero, so a body with mass 0 gets no velocity from a
// force, as if it were infinitely heavy. Mass 4 gives 0.25.
F32 inverseOf(F32 value) { return Z2D::isZero(value) ? 0.0f : 1.0f / value; }
} // namespace

// The table is a local static: it is built on the first call and then shared by all bodies.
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
      mCollisionMaxIterations(3), mCollisionDetectionMode(Z2DNames::DetectionPolygon),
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
   // Called for what it derives: a size of 10 by 10 gives a half size of 5 by 5 and a superscribed
   // radius of about 7.07. No polygon arises yet, as there are no local points before
   // initialise(). The inverse mass and inertia also stay 0 until then or until their setters run.
   setSize(z2dVector(10.0f, 10.0f));
}

z2dPhysics::~z2dPhysics() = default;

// Puts motion, limits, friction, forces and pose back to their starting values and installs a
// square polygon. Size, mass, inertia and the collision modes are left alone, so values set
// earlier survive. A null name becomes the empty string.
void z2dPhysics::initialise(z2dSceneObject* owner, const char* name)
{
   mOwner = owner;
   mName = StringTable_insert(name ? name : "");
   mPhysicsSuppress = false;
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
   // The tick resets copy the present pose, so they have to follow the lines that zero position
   // and rotation.
   resetTickPosition();
   resetTickRotation();
   setConstantForce(z2dVector::zero, false);
   // Corners are in units of the half size, so this square covers the body exactly at polygon
   // scale 1: with a size of 10 by 10 they land at -5 and 5.
   const z2dVector quad[4] = {z2dVector(-1, -1), z2dVector(1, -1), z2dVector(1, 1), z2dVector(-1, 1)};
   setCollisionPolyCustom(4, quad);
   mInverseMass = inverseOf(mMass);
   mInverseInertia = inverseOf(mInertia);
   mOverlapSeparation = true;
   mSpatialsDirty = true;
   mInitialised = true;
}

bool z2dPhysics::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   // One save may reach the same body more than once. The key marks the save that last wrote it,
   // and a second call with that key reports success without writing. The key is stored before the
   // block is written.
   if (writeKey == mLastWriteKey)
      return true;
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
   mRotationMatrix.setRotation(degrees);
   // The transpose of a rotation matrix is its inverse, so no general inversion is needed. The
   // angle isn't stored here, which lets interpolateRotation() turn the matrices without touching
   // mRotation.
   mInverseRotationMatrix = mRotationMatrix;
   mInverseRotationMatrix.transpose();
}

void z2dPhysics::setPosition(const z2dVector& position)
{
   mPosition = position;
   mSpatialsDirty = true;
}

void z2dPhysics::setRotation(F32 degrees)
{
   // The matrices are built from the wrapped angle, so mRotation and they describe the same turn.
   mRotation = Z2D::wrapDegrees(degrees);
   buildRotationMatrices(mRotation);
   mSpatialsDirty = true;
}

void z2dPhysics::setSize(const z2dVector& size)
{
   // Keeps both axes above zero: a size of (0, -3) is stored as (0.0002, 0.0002).
   mSize.x = (size.x < 0.0f || Z2D::isZero(size.x)) ? MinimumSizeAxis : size.x;
   mSize.y = (size.y < 0.0f || Z2D::isZero(size.y)) ? MinimumSizeAxis : size.y;
   // Has to come before the two generators, which read the half size and not mSize.
   mHalfSize = mSize * 0.5f;
   mSpatialsDirty = true;
   generateCollisionCircle();
   generateCollisionPoly();
}

//------------------------------------------------------------------------------
// Shapes and modes

void z2dPhysics::setCollisionDetection(S32 mode)
{
   // DetectionInvalid is the excluded upper bound, so a mode has to be declared between
   // DetectionFull and it to be accepted. A refused value leaves the old mode in place.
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

void z2dPhysics::setCollisionCircleSuperscribed(bool superscribed)
{
   mCollisionCircleSuperscribed = superscribed;
   generateCollisionCircle();
}

void z2dPhysics::setCollisionCircleScale(F32 scale)
{
   mCollisionCircleScale = scale;
   generateCollisionCircle();
}

void z2dPhysics::setCollisionPolyScale(const z2dVector& scale)
{
   mCollisionPolyScale = scale;
   generateCollisionPoly();
}

void z2dPhysics::setCollisionPolyCustom(U32 count, const z2dVector* points)
{
   // Too many points are refused outright, not cut short, and the former polygon stays.
   if (count > MaxPolygonPoints)
   {
      Con::printWarning("z2dPhysics::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum "
                        "is %d!",
                        S32(count), S32(MaxPolygonPoints));
      return;
   }
   // The points are copied, so the caller keeps its own array and may discard it afterwards.
   mCollisionPolyLocal.setSize(count);
   for (U32 i = 0; i < count; i++)
      mCollisionPolyLocal[i] = points[i];
   generateCollisionPoly();
}

void z2dPhysics::generateCollisionCircle()
{
   const F32 hx = mHalfSize.x;
   const F32 hy = mHalfSize.y;
   const F32 k = mCollisionCircleScale;
   if (mCollisionCircleSuperscribed)
   {
      // The half diagonal, times the scale.
      const F32 larger = mathMaxF(hx, hy);
      // Ratio of the shorter to the longer half side, with a guard against dividing by zero. Half
      // sides of 3 and 4 give 0.75, the factor is sqrt(1 + 0.5625) = 1.25 at scale 1, and the
      // radius is 4 * 1.25 = 5, the half diagonal. Without superscribing the radius would be 4.
      const F32 q = larger > 0.0f ? mathMinF(hx, hy) / larger : 0.0f;
      const F32 factor = k * mathSqrt(1.0f + q * q);
      mCollisionCircleRadius = mathMaxF(hx * factor, hy * factor);
   }
   else
      mCollisionCircleRadius = mathMaxF(hx * k, hy * k);
   mSpatialsDirty = true;
}

void z2dPhysics::generateCollisionPoly()
{
   // Until the collision shapes exist the body polygon is the local one scaled
   // to the half size and the polygon scale.
   const U32 count = mCollisionPolyLocal.size();
   // Reached from the constructor through setSize(), when there are no local points to scale.
   if (!count)
      return;
   mCollisionPolyBody.setSize(count);
   // For a size of 10 by 4 and polygon scale 1 the factors are 5 and 2, so the local corner (-1,
   // -1) becomes (-5, -2). The result is neither rotated nor moved; castRayPolygon() does that.
   const F32 fx = mHalfSize.x * mCollisionPolyScale.x;
   const F32 fy = mHalfSize.y * mCollisionPolyScale.y;
   for (U32 i = 0; i < count; i++)
      mCollisionPolyBody[i] = z2dVector(mCollisionPolyLocal[i].x * fx, mCollisionPolyLocal[i].y * fy);
}

bool z2dPhysics::castRay(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const
{
   // On a hit, fraction runs from 0 at start to 1 at end and normal has unit length. After a false
   // result neither should be read: in DetectionFull the circle may have filled them before the
   // polygon missed.
   switch (mCollisionDetectionMode)
   {
   case Z2DNames::DetectionCircle:
      return castRayCircle(start, end, normal, fraction);
   case Z2DNames::DetectionFull:
      if (!castRayCircle(start, end, normal, fraction))
         return false;
      // Both shapes have to be hit in this mode. The polygon's normal and fraction replace the
      // circle's; with no polygon the circle's result stands.
      return mCollisionPolyBody.empty() || castRayPolygon(start, end, normal, fraction);
   default:
      if (mCollisionPolyBody.empty())
         return castRayCircle(start, end, normal, fraction);
      return castRayPolygon(start, end, normal, fraction);
   }
}

bool z2dPhysics::castRayCircle(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const
{
   const z2dVector d = end - start;
   const z2dVector f = start - mPosition;
   const F32 r = mCollisionCircleRadius;
   // Solves |f + d * t| = r for t, with c above zero when the start lies outside. With the centre
   // at the origin, r = 5 and a segment from (-10, 0) to (10, 0), c is 75, a is 400, b is -400 and
   // the discriminant is 40000, so t = (400 - 200) / 800 = 0.25, which is the point (-5, 0).
   const F32 c = f.lengthSquared() - r * r;
   if (c <= 0.0f)
   {
      // Starting inside (a zero-length segment included).
      fraction = 0.0f;
      normal = f;
      // A start exactly at the centre has no direction to point in, so a fixed normal is used.
      if (normal.normalise() == 0.0f)
         normal = z2dVector(0.0f, -1.0f);
      return true;
   }
   const F32 a = d.lengthSquared();
   // A segment without length that starts outside can't hit, and a would be a zero divisor below.
   if (a == 0.0f)
      return false;
   const F32 b = 2.0f * f.dot(d);
   const F32 discriminant = b * b - 4.0f * a * c;
   if (discriminant < 0.0f)
      return false;
   // The smaller root is where the segment enters; the larger one would be the exit. With the
   // start outside, both roots have the same sign, so a negative t means that the circle lies
   // behind.
   const F32 t = (-b - mathSqrt(discriminant)) / (2.0f * a);
   if (t < 0.0f || t > 1.0f)
      return false;
   fraction = t;
   normal = start + d * t - mPosition;
   if (normal.normalise() == 0.0f)
      normal = z2dVector(0.0f, -1.0f);
   return true;
}

bool z2dPhysics::castRayPolygon(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const
{
   const U32 count = mCollisionPolyBody.size();
   // Clips the segment against the edges in turn, keeping the stretch from enter to leave that is
   // inside the edges so far. This holds for convex polygons, where being inside each edge means
   // being inside the shape.
   Vector<z2dVector> world;
   world.setSize(count);
   F32 twiceArea = 0.0f;
   for (U32 i = 0; i < count; i++)
      world[i] = mCollisionPolyBody[i].mulMatrix(mRotationMatrix) + mPosition;
   for (U32 i = 0; i < count; i++)
      twiceArea += world[i].cross(world[(i + 1) % count]);
   // Outward normals whichever way the points run.
   const F32 outward = twiceArea >= 0.0f ? 1.0f : -1.0f;
   // For a square from -5 to 5 and a segment from (-10, 0) to (10, 0), the left edge raises enter
   // to 0.25 and the right edge lowers leave to 0.75. The result is fraction 0.25 with normal (-1,
   // 0).
   const z2dVector d = end - start;
   F32 enter = 0.0f;
   F32 leave = 1.0f;
   z2dVector enterNormal;
   bool entered = false;
   for (U32 i = 0; i < count; i++)
   {
      const z2dVector& a = world[i];
      const z2dVector edge = world[(i + 1) % count] - a;
      const z2dVector n = z2dVector(edge.y, -edge.x) * outward;
      // Negative when the start is outside this edge. The normal's length isn't 1, but it cancels
      // in the quotient below, so normalising can wait until the end.
      const F32 numerator = n.dot(a - start);
      const F32 denominator = n.dot(d);
      // Parallel to the edge, so there is no crossing: outside means a miss, and otherwise this
      // edge sets no limit. A segment without length takes this path for each edge, which makes it
      // a plain point test.
      if (denominator == 0.0f)
      {
         if (numerator < 0.0f)
            return false;
         continue;
      }
      const F32 t = numerator / denominator;
      if (denominator < 0.0f)
      {
         // A negative denominator means moving inwards, so the latest such crossing is the real
         // entry. Because enter starts at 0, an edge behind the start doesn't count as one.
         if (t > enter)
         {
            enter = t;
            enterNormal = n;
            entered = true;
         }
      }
      else if (t < leave)
         leave = t;
      // The segment has left one edge before it entered another, so no part of it is inside.
      if (enter > leave)
         return false;
   }
   fraction = enter;
   // A start inside the polygon crosses no edge inwards: fraction stays 0 and the normal faces
   // back along the segment. If that has no length either, the fixed normal below is used.
   normal = entered ? enterNormal : -d;
   if (normal.normalise() == 0.0f)
      normal = z2dVector(0.0f, -1.0f);
   return true;
}

//------------------------------------------------------------------------------
// Material and mass

void z2dPhysics::setPhysicsSuppress(bool suppress)
{
   mPhysicsSuppress = suppress;
   // Motion and gathered forces are dropped when suppression begins, and ending it doesn't bring
   // them back.
   if (suppress)
   {
      mLinearVelocity = z2dVector::zero;
      mAngularVelocity = 0.0f;
      mForce = z2dVector::zero;
      mAngularForce = 0.0f;
   }
}

void z2dPhysics::setAtRest()
{
   // The flags are cleared with the values, since the update methods go by the flags. A constant
   // force and auto rotation are settings and stay.
   mLinearVelocity = z2dVector::zero;
   mAngularVelocity = 0.0f;
   mForce = z2dVector::zero;
   mAngularForce = 0.0f;
   mMoving = mSpinning = false;
   mForcePending = mAngularForcePending = false;
}

void z2dPhysics::setImmovable(bool immovable)
{
   mImmovable = immovable;
   // Clears what the body had gathered, so nothing old comes back when it is made movable again.
   if (immovable)
      setAtRest();
}

void z2dPhysics::setDensity(F32 density) { mDensity = density; }

void z2dPhysics::setMass(F32 mass)
{
   // Mass and its inverse have to change together, as updateNetVelocity() multiplies by the
   // inverse.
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
   mDampingActive = !Z2D::isZero(damping);
}

//------------------------------------------------------------------------------
// Velocities and forces

void z2dPhysics::setLinearVelocity(const z2dVector& velocity)
{
   z2dVector v = velocity;
   // The maximum scales and keeps the direction: (300, 400) with a limit of 100 becomes (60, 80).
   // A speed below the minimum is not raised to it but set to zero.
   const F32 speed = v.length();
   if (speed > mMaxLinearVelocity)
      v.scaleToLength(mMaxLinearVelocity);
   else if (speed < mMinLinearVelocity)
      v = z2dVector::zero;
   // Flag and value agree afterwards: a body that isn't moving has a velocity of exactly zero.
   // Impulses, forces and damping go through this setter for that reason.
   mMoving = v.length() > Z2D::ZeroThreshold;
   mLinearVelocity = mMoving ? v : z2dVector::zero;
}

void z2dPhysics::setAngularVelocity(F32 degreesPerSecond)
{
   F32 w = degreesPerSecond;
   // The limits apply to the size of the rate, and its sign survives: -500 with a maximum of 360
   // becomes -360.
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
   mConstantForceActive = force.lengthSquared() >= Z2D::ZeroThreshold;
}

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

void z2dPhysics::addForce(const z2dVector& force)
{
   if (isImmovable())
      return;
   // Forces add up until the next updateNetVelocity(). The flag is taken from the sum, so two
   // opposite forces that cancel leave nothing pending.
   mForce = mForce + force * mForceScale;
   mForcePending = mForce.length() > Z2D::ZeroThreshold;
}

void z2dPhysics::addImpulse(const z2dVector& impulse)
{
   if (isImmovable())
      return;
   // Acts at once and isn't divided by the mass, in contrast to addForce(). The speed limits still
   // apply.
   setLinearVelocity(mLinearVelocity + impulse * mForceScale);
}

void z2dPhysics::updateNetVelocity(F32 elapsed)
{
   if ((mForcePending || mAngularForcePending) && !mPhysicsSuppress)
   {
      // Acceleration is force times inverse mass: a force of 10 on mass 2 over 0.1 adds 0.5 to the
      // velocity.
      setLinearVelocity(mLinearVelocity + mForce * (mInverseMass * elapsed));
      setAngularVelocity(mAngularVelocity + mInverseInertia * elapsed * mAngularForce);
   }
   // Runs on both paths, so a suppressed step discards its forces as well.
   clearForces();
}

void z2dPhysics::updateGrossVelocity(F32 elapsed)
{
   if (!mDampingActive)
      return;
   const F32 k = mDamping * elapsed;
   if (mMoving)
   {
      z2dVector v = mLinearVelocity;
      const F32 speed = v.length();
      // A speed of 100 with damping 0.5 over 0.1 drops by 5 to 95. The floor at 0 matters once
      // damping times elapsed passes 1, when the difference would turn negative.
      v.scaleToLength(mathMaxF(speed - speed * k, 0.0f));
      setLinearVelocity(v);
   }
   if (mSpinning)
   {
      const F32 w = mAngularVelocity;
      F32 damped = w - w * k;
      // A sign change means that damping overshot: a rate of 10 with k = 1.5 would give -5 and
      // turn the body backwards, so it stops instead.
      if (damped == 0.0f || (damped < 0.0f) != (w < 0.0f))
         damped = 0.0f;
      setAngularVelocity(damped);
   }
}

void z2dPhysics::updateSpatials(F32 elapsed, bool skipLinear)
{
   if (!isImmovable())
   {
      if (mSpinning || mAutoRotationActive)
      {
         // Auto rotation replaces the angular velocity for the step; the two are not added.
         const F32 rate = mAutoRotationActive ? mAutoRotation : mAngularVelocity;
         setRotation(mRotation + rate * elapsed);
      }
      if (!skipLinear && mMoving)
      {
         z2dVector next = mPosition;
         if (mForwardOnly)
         {
            // Along the facing, after the turn above.
            const F32 speed = mLinearVelocity.length();
            // Speed is kept and direction replaced: at rotation 0 the body heads along negative y.
            // The matrix is the one setRotation() has just rebuilt, which is why the turn comes
            // first.
            setLinearVelocity(z2dVector(0.0f, -speed).mulMatrix(mRotationMatrix));
         }
         next = mPosition + mLinearVelocity * elapsed;
         setPosition(next);
      }
   }
   if (mSizeVelocityActive)
      mSize = mSize + mSizeVelocity * elapsed;
}

F32 z2dPhysics::limitStepToPositionTarget(F32 elapsed)
{
   // Position targets are met by the target steps of the physics work; until
   // then every step is whole.
   return elapsed;
}

void z2dPhysics::setPositionTarget(const z2dVector& target, bool stop, bool callback, bool snap, F32 margin)
{
   mPositionTargetActive = true;
   mPositionTarget = target;
   mPositionTargetStop = stop;
   mPositionTargetCallback = callback;
   mPositionTargetSnap = snap;
   // The margin is made positive and at least 0.001, so -0.5 counts as 0.5 and 0 as 0.001.
   mPositionTargetMargin = mathMaxF(std::fabs(margin), 0.001f);
}

void z2dPhysics::setRotationTarget(F32 degrees, bool stop, bool callback, bool snap, F32 margin)
{
   mRotationTargetActive = true;
   mRotationTarget = Z2D::wrapDegreesPositive(degrees);
   mRotationTargetStop = stop;
   mRotationTargetCallback = callback;
   mRotationTargetSnap = snap;
   mRotationTargetMargin = margin;
}

//------------------------------------------------------------------------------
// Tick states

void z2dPhysics::resetTickPosition() { mTickPosition[0] = mTickPosition[1] = mTickPosition[2] = mPosition; }

// Slot 0 is the previous tick, slot 1 the current one and slot 2 the value between them. Equal
// slots keep a body that was placed anew from gliding over from its old angle.
void z2dPhysics::resetTickRotation() { mTickRotation[0] = mTickRotation[1] = mTickRotation[2] = mRotation; }

void z2dPhysics::resetTickSize() { mTickSize[0] = mTickSize[1] = mTickSize[2] = mSize; }

void z2dPhysics::rollTickPosition()
{
   // Slot 0 has to take the old current value before slot 1 is overwritten. With slots 0 and 1 at
   // 1 and 2 and the body at 3, they become 2 and 3, and slot 2 starts at 2.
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

void z2dPhysics::rollTickRotation()
{
   const F32 oldCurrent = mTickRotation[1];
   F32 previous = oldCurrent;
   // Interpolate the short way round when the rotation wrapped past 360.
   if (previous - mRotation > 180.0f)
      previous -= 360.0f;
   else if (mRotation - previous > 180.0f)
      previous += 360.0f;
   mTickRotation[0] = previous;
   mTickRotation[1] = mRotation;
   // Takes the angle before the shift by 360, so the interpolated slot holds a normal one.
   mTickRotation[2] = oldCurrent;
}

void z2dPhysics::interpolatePosition(F32 delta)
{
   // Just slot 2 changes; mPosition, which the next step starts from, is untouched.
   mTickPosition[2] = Z2D::interpolateBackward(mTickPosition[0], mTickPosition[1], delta);
}

void z2dPhysics::interpolateSize(F32 delta)
{
   mTickSize[2] = Z2D::interpolateBackward(mTickSize[0], mTickSize[1], delta);
}

void z2dPhysics::interpolateRotation(F32 delta)
{
   // Slot 0 may lie outside the usual range after the shift in rollTickRotation(), so the result
   // is wrapped again.
   mTickRotation[2] = Z2D::wrapDegrees(Z2D::interpolateBackward(mTickRotation[0], mTickRotation[1], delta));
   // The matrices now hold the interpolated angle while mRotation keeps the tick's. Whatever reads
   // them, castRayPolygon() included, sees that angle until they are rebuilt.
   buildRotationMatrices(mTickRotation[2]);
}

void z2dPhysics::setContactHistoryOn(bool on)
{
   // Switching off also empties the history, so switching on later starts without old contacts.
   mContactHistoryOn = on;
   if (!on)
      mContactHistory.clear();
}
