#pragma once
// The rigid-body and collision record of one 2D body: pose, velocities and
// forces, mass and material, collision shapes and modes, position and
// rotation targets, and the previous, current and render states between
// which the owner interpolates.
//
// The record does not know about scenes: its owning scene object drives it
// each tick, asks it to detect collisions against other records and to
// resolve them. The record's state, set operations and time stepping live in
// z2dPhysics.cpp; the shapes, mass and ray casts in z2dPhysicsShapes.cpp; the
// detection tests in z2dPhysicsCollision.cpp; the responses in
// z2dPhysicsResponse.cpp; the stream bodies in z2dPhysicsStream.cpp and the
// debug drawing in z2dPhysicsRender.cpp.
#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/base/z2dNameTables.h"
#include "Z2D/base/z2dStream.h"
#include "Z2D/base/z2dVector.h"
#include "core/tVector.h"

class z2dSceneObject;

/// A four-point body polygon kept beside the record for the polygon test:
/// its points, its distinct edge perpendiculars (an edge's exact reverse
/// left out, so a box has two) and its own span along each, all in the
/// body's frame. They change only with the polygon, so a receiver's side of
/// its own axes needs no work per pair. The points are kept as a row of x
/// and a row of y, so a pair loads (and turns) all four at once.
struct z2dQuadShape
{
   F32 x[4];
   F32 y[4];
   z2dVector axes[4];
   F32 low[4];
   F32 high[4];
   U32 axisCount;
};

class z2dPhysics
{
 public:
   enum
   {
      MaxPolygonPoints = 64
   };

   /// What the debug view and the responses read of the preferences.
   static constexpr const char* ContactHistoryMaxPref = "$pref::Z2D::contactHistoryMax";
   static constexpr const char* ContactHistorySolvedOnlyPref = "$pref::Z2D::contactHistorySolvedOnly";
   static constexpr const char* ContactHistoryArrowLengthPref = "$pref::Z2D::contactHistoryArrowLength";

   z2dPhysics();
   virtual ~z2dPhysics();
   z2dPhysics(const z2dPhysics& other) = default;
   z2dPhysics& operator=(const z2dPhysics& other) = default;

   /// Binds the record to its owner and resets its physical state (pose,
   /// velocities, forces, material, targets); size, scales, modes, density,
   /// mass and the immovable and automatic flags keep their values.
   void initialise(z2dSceneObject* owner, const char* name);
   bool isInitialised() const { return mInitialised; }
   /// Binds the record to its owner under a name and changes nothing else:
   /// a body read from a stream keeps what it read.
   void setOwner(z2dSceneObject* owner, const char* name);
   z2dSceneObject* getOwner() const { return mOwner; }
   StringTableEntry getName() const { return mName; }
   /// Set on a body its owner let go of while native code may still hold it
   /// (a cleared tile's, freed later): collisions found with it are passed by.
   void markReleased() { mReleased = true; }
   bool isReleased() const { return mReleased; }
   /// Bodies are numbered as they are made, a copy too: a body whose number
   /// is at or above what nextBirth gave at some moment was made since.
   U64 getBirth() const { return mBirth.number; }
   static U64 nextBirth();
   /// A body that stands in for an older one (a tile given a new picture in
   /// place) carries on its number: a collision step sees the same tile.
   void carryOnBirth(U64 number) { mBirth.number = number; }

   // Stream block "2DPM".
   virtual bool loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder);
   virtual bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId);
   U32 getLastWriteKey() const { return mLastWriteKey; }
   static z2dStreamBlockTable<z2dPhysics>& getStreamTable();

   // Pose.
   void setPosition(const z2dVector& position);
   const z2dVector& getPosition() const { return mPosition; }
   /// Stored as the remainder of division by 360; rebuilds both matrices.
   void setRotation(F32 degrees);
   F32 getRotation() const { return mRotation; }
   /// An axis below the zero threshold, or negative, becomes 0.0002.
   void setSize(const z2dVector& size);
   const z2dVector& getSize() const { return mSize; }
   const z2dVector& getHalfSize() const { return mHalfSize; }
   const z2dMatrix2x2& getRotationMatrix() const { return mRotationMatrix; }
   const z2dMatrix2x2& getInverseRotationMatrix() const { return mInverseRotationMatrix; }

   bool getSpatialsDirty() const { return mSpatialsDirty; }
   void setSpatialsDirty() { mSpatialsDirty = true; }
   void clearSpatialsDirty() { mSpatialsDirty = false; }

   // Collision shapes and modes.
   /// FULL 0, CIRCLE 1, POLYGON 2, CUSTOM 3; 4 is refused with a warning.
   void setCollisionDetection(S32 mode);
   S32 getCollisionDetection() const { return mCollisionDetectionMode; }
   /// RIGID 1 to CUSTOM 6; 7 is refused with a warning.
   void setCollisionResponse(S32 mode);
   S32 getCollisionResponse() const { return mCollisionResponseMode; }
   void setCollisionMaxIterations(U32 iterations) { mCollisionMaxIterations = iterations; }
   /// Pushing a body out of an overlap found at the start of a step.
   bool getOverlapSeparation() const { return mOverlapSeparation; }
   void setOverlapSeparation(bool on) { mOverlapSeparation = on; }
   U32 getCollisionMaxIterations() const { return mCollisionMaxIterations; }
   void setCollisionCircleSuperscribed(bool superscribed);
   bool getCollisionCircleSuperscribed() const { return mCollisionCircleSuperscribed; }
   void setCollisionCircleScale(F32 scale);
   F32 getCollisionCircleScale() const { return mCollisionCircleScale; }
   F32 getCollisionCircleRadius() const { return mCollisionCircleRadius; }
   void setCollisionPolyScale(const z2dVector& scale);
   const z2dVector& getCollisionPolyScale() const { return mCollisionPolyScale; }
   /// The local polygon becomes a regular polygon of n points (the quad for 4,
   /// the centre for 1); more than MaxPolygonPoints is refused with a warning.
   void setCollisionPolyPrimitive(U32 count);
   /// Stores the local polygon (points of -1..+1 across the body) and rebuilds
   /// the body polygon. More than MaxPolygonPoints is refused; a polygon that
   /// is not convex becomes the quad; one that turns clockwise is reversed.
   void setCollisionPolyCustom(U32 count, const z2dVector* points);
   const Vector<z2dVector>& getCollisionPolyLocal() const { return mCollisionPolyLocal; }
   const Vector<z2dVector>& getCollisionPolyBody() const { return mCollisionPolyBody; }
   /// The average of the body polygon's points (zero without points).
   const z2dVector& getCollisionPolyMean() const { return mCollisionPolyMean; }
   /// The body polygon as a quad, when it has four points (else null).
   const z2dQuadShape* getQuadShape() const { return mCollisionPolyBody.size() == 4 ? &mQuadShape : nullptr; }
   /// The radius from the half size, the circle scale and the superscribed flag.
   void generateCollisionCircle();
   /// The body polygon from the local one: scaled by the half size and the
   /// polygon scale, mirrored by the owner's flips (in reverse order under one
   /// flip, so that it keeps turning positively); then mass and inertia.
   void generateCollisionPoly();
   /// Segment query against the shapes the detection mode selects (the circle
   /// for CIRCLE, the polygon for POLYGON and CUSTOM, the circle then the
   /// polygon for FULL): on a hit, a fraction along the segment (0 when the
   /// start is inside) and a unit normal. A segment of zero length hits when
   /// its point is inside.
   bool castRay(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const;
   /// Debug lines of the shapes the detection mode selects, in the current colour.
   void renderCollisionBounds() const;

   // Collision detection. The caller fills the sender and receiver objects and
   // bodies of the status; true means the bodies meet during the step (or the
   // receiver's shape wholly holds the sender's circle, with collided clear).
   bool calculateCollision(F32 elapsed, z2dCollisionStatus& status);
   /// The same for a caller that keeps only the earliest hit and holds one at
   /// time earliest already: a polygon pair whose time cannot come out below
   /// it is let go (false) as soon as that is certain.
   bool calculateCollision(F32 elapsed, z2dCollisionStatus& status, const F32* earliest);
   /// The single tests, each between status' sender and receiver bodies.
   static bool collideCircles(F32 elapsed, z2dCollisionStatus& status);
   static bool collideCirclePolygon(F32 elapsed, z2dCollisionStatus& status);
   static bool collidePolygonCircle(F32 elapsed, z2dCollisionStatus& status);
   static bool collidePolygons(F32 elapsed, z2dCollisionStatus& status, const F32* earliest = nullptr);
   /// Keeps the sender's circle inside the receiver's.
   static bool collideInnerCircle(F32 elapsed, z2dCollisionStatus& status);

   // Collision response.
   /// Moves the sender to its contact or out of its overlap, then applies the
   /// response modes of the sides that resolve.
   static void resolveCollision(z2dCollisionStatus& status);
   /// Pushes a resolving sender out along the contact difference (plus 0.001).
   static void resolveOverlap(z2dCollisionStatus& status);
   /// Moves a resolving sender 0.001 along the normal.
   static void nudgeSender(z2dCollisionStatus& status);
   /// Merges two contacts into one and runs the response modes.
   static void resolveForwardCollision(z2dCollisionStatus& status);
   /// Removes the part of the velocity that runs against a surface normal.
   void clampVelocity(const z2dVector& normal);
   /// A copy of the record into the history, the oldest dropped beyond the limit.
   void addContactHistory(const z2dCollisionStatus& status);

   // Material and mass.
   void setPhysicsSuppress(bool suppress);
   bool getPhysicsSuppress() const { return mPhysicsSuppress; }
   /// Zero velocities and forces with their flags cleared.
   void setAtRest();
   void setImmovable(bool immovable);
   bool getImmovableFlag() const { return mImmovable; }
   /// The immovable flag, or a mass below the zero threshold.
   bool isImmovable() const { return mImmovable || Z2D::isZero(mMass); }
   void setAutoMassInertia(bool automatic) { mAutoMassInertia = automatic; }
   bool getAutoMassInertia() const { return mAutoMassInertia; }
   void setDensity(F32 density);
   F32 getDensity() const { return mDensity; }
   /// Mass and inertia from the density and the body polygon, when automatic.
   void updateMassInertia();
   void setMass(F32 mass);
   F32 getMass() const { return mMass; }
   F32 getInverseMass() const { return mInverseMass; }
   void setInertia(F32 inertia);
   F32 getInertia() const { return mInertia; }
   F32 getInverseInertia() const { return mInverseInertia; }
   void setFriction(F32 friction) { mFriction = friction; }
   F32 getFriction() const { return mFriction; }
   void setRestitution(F32 restitution) { mRestitution = restitution; }
   F32 getRestitution() const { return mRestitution; }
   void setForceScale(F32 scale) { mForceScale = scale; }
   F32 getForceScale() const { return mForceScale; }
   void setDamping(F32 damping);
   F32 getDamping() const { return mDamping; }

   // Velocities and forces.
   /// Clamped to the limits: above the maximum scaled down, below the minimum zero.
   void setLinearVelocity(const z2dVector& velocity);
   const z2dVector& getLinearVelocity() const { return mLinearVelocity; }
   void setAngularVelocity(F32 degreesPerSecond);
   F32 getAngularVelocity() const { return mAngularVelocity; }
   void setMinLinearVelocity(F32 speed) { mMinLinearVelocity = mathMinF(mMaxLinearVelocity, speed); }
   void setMaxLinearVelocity(F32 speed) { mMaxLinearVelocity = mathMaxF(0.0f, speed); }
   void setMinAngularVelocity(F32 speed) { mMinAngularVelocity = mathMinF(mMaxAngularVelocity, speed); }
   void setMaxAngularVelocity(F32 speed) { mMaxAngularVelocity = mathMaxF(0.0f, speed); }
   F32 getMinLinearVelocity() const { return mMinLinearVelocity; }
   F32 getMaxLinearVelocity() const { return mMaxLinearVelocity; }
   F32 getMinAngularVelocity() const { return mMinAngularVelocity; }
   F32 getMaxAngularVelocity() const { return mMaxAngularVelocity; }
   bool isMoving() const { return mMoving; }
   bool isSpinning() const { return mSpinning; }
   void setConstantForce(const z2dVector& force, bool gravitic);
   const z2dVector& getConstantForce() const { return mConstantForce; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getConstantForceGravitic() const { return mConstantForceGravitic; }
   void setAutoRotation(F32 degreesPerSecond);
   F32 getAutoRotation() const { return mAutoRotation; }
   bool getAutoRotationActive() const { return mAutoRotationActive; }
   void setForwardOnly(bool forwardOnly) { mForwardOnly = forwardOnly; }
   bool getForwardOnly() const { return mForwardOnly; }
   void setSizeVelocity(const z2dVector& velocity);
   const z2dVector& getSizeVelocity() const { return mSizeVelocity; }
   bool getSizeVelocityActive() const { return mSizeVelocityActive; }

   /// Force accumulator += force x ForceScale; nothing for an immovable body.
   void addForce(const z2dVector& force);
   /// Linear velocity += impulse x ForceScale; nothing for an immovable body.
   void addImpulse(const z2dVector& impulse);
   // The turning counterparts; each scaled by ForceScale, nothing when immovable.
   void addAngularForce(F32 force);
   void addForceAtPoint(const z2dVector& force, const z2dVector& worldPoint);
   void addAngularImpulse(F32 impulse);
   void addImpulseAtPoint(const z2dVector& impulse, const z2dVector& worldPoint);
   const z2dVector& getForce() const { return mForce; }
   F32 getAngularForce() const { return mAngularForce; }
   /// Empties the force accumulators.
   void clearForces()
   {
      mForce = z2dVector::zero;
      mAngularForce = 0.0f;
      mForcePending = mAngularForcePending = false;
   }
   /// Pending forces into the velocities; the accumulators are emptied.
   void updateNetVelocity(F32 elapsed);
   /// Damping.
   void updateGrossVelocity(F32 elapsed);
   /// Turns, then moves (unless skipLinear) over elapsed; grows by the size velocity.
   void updateSpatials(F32 elapsed, bool skipLinear);
   /// The step to take so that an active position target is met, not passed.
   F32 limitStepToPositionTarget(F32 elapsed);

   // Targets.
   void setPositionTarget(const z2dVector& target, bool stop, bool callback, bool snap, F32 margin);
   void clearPositionTarget() { mPositionTargetActive = false; }
   bool getPositionTargetActive() const { return mPositionTargetActive; }
   const z2dVector& getPositionTarget() const { return mPositionTarget; }
   F32 getPositionTargetMargin() const { return mPositionTargetMargin; }
   void setRotationTarget(F32 degrees, bool stop, bool callback, bool snap, F32 margin);
   void clearRotationTarget() { mRotationTargetActive = false; }
   bool getRotationTargetActive() const { return mRotationTargetActive; }
   F32 getRotationTarget() const { return mRotationTarget; }
   /// Moves over elapsed (checks arrival only, for 0) and tests whether the
   /// swept segment came within the margin of the target.
   void stepPositionTarget(F32 elapsed);
   /// Turns at rate over elapsed (checks arrival only, when either is 0).
   void stepRotationTarget(F32 rate, F32 elapsed);

   // Tick states: previous tick, current tick and render values.
   void resetTickPosition();
   void resetTickRotation();
   void resetTickSize();
   void rollTickPosition();
   void rollTickSize();
   void rollTickRotation();
   /// Rolls the position states with p as the new current, then moves there.
   void setTickPosition(const z2dVector& position);
   /// Rolls the rotation states with r as the new current, then turns there.
   void setTickRotation(F32 degrees);
   /// render = previous x delta + current x (1 - delta); delta 1 gives the previous tick.
   void interpolatePosition(F32 delta);
   void interpolateSize(F32 delta);
   /// Also rebuilds the rotation matrices from the render rotation.
   void interpolateRotation(F32 delta);
   const z2dVector& getPreviousTickPosition() const { return mTickPosition[0]; }
   const z2dVector& getCurrentTickPosition() const { return mTickPosition[1]; }
   const z2dVector& getRenderPosition() const { return mTickPosition[2]; }
   const z2dVector& getRenderSize() const { return mTickSize[2]; }
   F32 getPreviousTickRotation() const { return mTickRotation[0]; }
   F32 getCurrentTickRotation() const { return mTickRotation[1]; }
   F32 getRenderRotation() const { return mTickRotation[2]; }

   // Contact history, kept while the owner's debug view asks for it.
   void setContactHistoryOn(bool on);
   bool getContactHistoryOn() const { return mContactHistoryOn; }
   const Vector<z2dCollisionStatus>& getContactHistory() const { return mContactHistory; }
   /// Arrows along the normals and squares at the contacts of the history.
   void renderContactHistory() const;

 private:
   void buildRotationMatrices(F32 degrees);
   void buildQuadShape();
   void rollTickRotationTo(F32 current);
   bool dispatchCollision(F32 elapsed, z2dCollisionStatus& status, const F32* earliest);
   bool castRayCircle(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const;
   bool castRayPolygon(const z2dVector& start, const z2dVector& end, z2dVector& normal, F32& fraction) const;

   // The scene object registers persistent fields over this record's values.
   friend class z2dSceneObject;
   // The stream bodies read and write the fields directly.
   friend struct z2dPhysicsStreamBody;

   /// A body's number, taken when it is made; an assignment keeps it.
   struct Birth
   {
      U64 number;
      Birth();
      Birth(const Birth&) : Birth() {}
      Birth& operator=(const Birth&) { return *this; }
   };

   bool mInitialised;
   bool mSpatialsDirty;
   bool mReleased = false;
   Birth mBirth;
   z2dSceneObject* mOwner;
   StringTableEntry mName;
   Vector<z2dVector> mCollisionPolyLocal;
   Vector<z2dVector> mCollisionPolyBody;
   /// The average of the body polygon's points, kept with it: the polygon
   /// test places both centres for every pair.
   z2dVector mCollisionPolyMean;
   /// Valid while the body polygon has four points.
   z2dQuadShape mQuadShape = {};
   U32 mCollisionMaxIterations;
   S32 mCollisionDetectionMode;
   S32 mCollisionResponseMode;
   bool mCollisionCircleSuperscribed;
   bool mOverlapSeparation;
   bool mPhysicsSuppress;
   z2dVector mPosition;
   z2dVector mSize;
   F32 mCollisionCircleScale;
   z2dVector mCollisionPolyScale;
   z2dVector mConstantForce;
   bool mConstantForceActive;
   bool mConstantForceGravitic;
   bool mForwardOnly;
   F32 mRotation;
   F32 mAutoRotation;
   bool mAutoRotationActive;
   F32 mDensity;
   F32 mMass;
   F32 mInertia;
   F32 mFriction;
   F32 mRestitution;
   F32 mForceScale;
   F32 mDamping;
   bool mDampingActive;
   bool mAutoMassInertia;
   bool mImmovable;
   z2dVector mTickPosition[3];
   z2dVector mTickSize[3];
   z2dVector mSizeVelocity;
   bool mSizeVelocityActive;
   F32 mTickRotation[3];
   bool mPositionTargetActive;
   z2dVector mPositionTarget;
   bool mPositionTargetStop;
   bool mPositionTargetCallback;
   bool mPositionTargetSnap;
   F32 mPositionTargetMargin;
   bool mRotationTargetActive;
   F32 mRotationTarget;
   bool mRotationTargetStop;
   bool mRotationTargetCallback;
   bool mRotationTargetSnap;
   F32 mRotationTargetMargin;
   z2dVector mLinearVelocity;
   F32 mAngularVelocity;
   F32 mMinLinearVelocity;
   F32 mMinAngularVelocity;
   F32 mMaxLinearVelocity;
   F32 mMaxAngularVelocity;
   z2dMatrix2x2 mRotationMatrix;
   z2dMatrix2x2 mInverseRotationMatrix;
   z2dVector mForce;
   F32 mAngularForce;
   bool mForcePending;
   bool mAngularForcePending;
   bool mMoving;
   bool mSpinning;
   bool mPositionTargetGuard;
   bool mRotationTargetGuard;
   F32 mInverseMass;
   F32 mInverseInertia;
   z2dVector mHalfSize;
   F32 mCollisionCircleRadius;
   Vector<z2dCollisionStatus> mContactHistory;
   bool mContactHistoryOn;
   U32 mLastWriteKey;
   U32 mHeaderId;
};
