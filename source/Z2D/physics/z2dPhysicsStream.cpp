// The bodies of the physics record's "2DPM" stream block, versions 2 to 5.
// Every version is one layout with optional parts; saves write version 5.
#include "Z2D/physics/z2dPhysics.h"
#include "Z2D/base/z2dStreamWalker.h"
#include "console/console.h"
#include "core/stringTable.h"

namespace
{
/// Every value any version stores, read or written in one pass.
struct Values
{
   // On a load, a field absent from the version being read keeps the default given here. Those
   // defaults never reach the record, because apply repeats the version tests of walk and skips
   // the same fields.
   U32 count = 0;
   z2dVector polyScale;
   F32 circleScale = 1.0f;
   z2dVector constantForce;
   F32 forceScale = 1.0f;
   // Flags are held as bytes rather than bool. apply turns them back with a test against zero, so
   // a stored 2 counts as true just like 1.
   U8 gravitic = 0;
   U8 suppressed = 0;
   z2dVector position;
   z2dVector size;
   F32 rotation = 0.0f;
   F32 autoRotation = 0.0f;
   U8 positionTargetActive = 0;
   z2dVector positionTarget;
   U8 positionTargetFlags[3] = {0, 0, 0};
   F32 positionTargetMargin = 0.0f;
   U8 rotationTargetActive = 0;
   F32 rotationTarget = 0.0f;
   U8 rotationTargetFlags[3] = {0, 0, 0};
   F32 rotationTargetMargin = 0.0f;
   U8 immovable = 0;
   U8 autoMassInertia = 1;
   F32 mass = 1.0f;
   F32 inertia = 16.6f;
   F32 density = 0.01f;
   F32 friction = 0.3f;
   F32 restitution = 1.0f;
   z2dVector linearVelocity;
   F32 angularVelocity = 0.0f;
   F32 minLinear = 0.0f;
   F32 minAngular = 0.0f;
   F32 maxLinear = 10000.0f;
   F32 maxAngular = 10000.0f;
   U32 maxIterations = 3;
   U32 response = Z2DNames::ResponseClamp;
   U32 detection = Z2DNames::DetectionPolygon;
   U8 superscribed = 1;
   // Only the first count entries carry data. The fixed size is why walk must refuse a larger
   // count before it reaches the points.
   z2dVector points[z2dPhysics::MaxPolygonPoints];
   char name[256] = {0};
};

using Z2DStream::Walker;

// The order of calls here is the stream format, for loading and saving alike. Moving, adding or
// dropping a call without a version test shifts every value after it and makes existing streams
// unreadable. False means the stream failed or a value was out of range; on a load the caller must
// then discard v.
template <bool Reading> bool walk(Walker<Reading>& w, Values& v)
{
   const U32 version = w.version();
   // The count stands at the front although the points come near the end, so it can be checked
   // long before the loop that depends on it.
   w.value(v.count);
   // A count beyond the polygon limit is damage, not data.
   if (v.count > z2dPhysics::MaxPolygonPoints)
      return false;
   w.vector(v.polyScale);
   if (version >= 4)
   {
      w.value(v.circleScale);
      // This slot exists in version 4 alone and has no field in Values, but it must still be
      // stepped over to keep the later values in line.
      if (version == 4)
         w.unused(0.0001f);
   }
   w.vector(v.constantForce);
   w.value(v.forceScale);
   w.value(v.gravitic);
   w.value(v.suppressed);
   w.vector(v.position);
   w.vector(v.size);
   w.value(v.rotation);
   w.value(v.autoRotation);
   if (version >= 4)
   {
      w.value(v.positionTargetActive);
      w.vector(v.positionTarget);
      for (U8& flag : v.positionTargetFlags)
         w.value(flag);
      w.value(v.positionTargetMargin);
      w.value(v.rotationTargetActive);
      w.value(v.rotationTarget);
      for (U8& flag : v.rotationTargetFlags)
         w.value(flag);
      w.value(v.rotationTargetMargin);
   }
   if (version >= 5)
      w.value(v.immovable);
   if (version >= 3)
   {
      w.value(v.autoMassInertia);
      w.value(v.mass);
      w.value(v.inertia);
   }
   w.value(v.density);
   w.value(v.friction);
   w.value(v.restitution);
   // Another slot without a field, present in versions 2 to 4 and gone from version 5.
   if (version <= 4)
      w.unused(0.5f);
   w.vector(v.linearVelocity);
   w.value(v.angularVelocity);
   w.value(v.minLinear);
   w.value(v.minAngular);
   w.value(v.maxLinear);
   w.value(v.maxAngular);
   // The response changed place between versions. Version 3 has it alone at this point, version 4
   // and later have it between the iteration limit and the detection mode, and version 2 has none,
   // so the two branches must never both run.
   if (version == 3)
      w.value(v.response);
   if (version >= 4)
   {
      w.value(v.maxIterations);
      w.value(v.response);
      w.value(v.detection);
      w.value(v.superscribed);
   }
   for (U32 i = 0; i < v.count; i++)
      w.vector(v.points[i]);
   w.text(v.name);
   // Stream failure is tested once for the whole walk instead of after each value. Only the count
   // is judged earlier, since it controls a loop.
   if (!w.ok())
      return false;
   // Modes outside their tables are damage too: refused before anything is applied.
   if (version >= 3 && (v.response < U32(Z2DNames::ResponseRigid) || v.response >= U32(Z2DNames::ResponseInvalid)))
      return false;
   // One upper bound is enough because the value is unsigned: a mode of -1 arrives as 4294967295
   // and is refused.
   if (version >= 4 && v.detection >= U32(Z2DNames::DetectionInvalid))
      return false;
   return true;
}
} // namespace

/// The handlers of the table rows; a friend of the record.
struct z2dPhysicsStreamBody
{
   // Takes a full copy whatever version is to be written; walk then picks the parts that version
   // has. The copy is also needed because walk takes its values by non-const reference.
   static Values capture(const z2dPhysics& p)
   {
      Values v;
      v.count = p.mCollisionPolyLocal.size();
      // The second bound stops the copy at the end of the array. The count itself is left as it
      // is, so walk refuses to save a polygon over the limit rather than shortening it.
      for (U32 i = 0; i < v.count && i < z2dPhysics::MaxPolygonPoints; i++)
         v.points[i] = p.mCollisionPolyLocal[i];
      v.polyScale = p.mCollisionPolyScale;
      v.circleScale = p.mCollisionCircleScale;
      v.constantForce = p.mConstantForce;
      v.forceScale = p.mForceScale;
      v.gravitic = p.mConstantForceGravitic;
      v.suppressed = p.mPhysicsSuppress;
      v.position = p.mPosition;
      v.size = p.mSize;
      v.rotation = p.mRotation;
      v.autoRotation = p.mAutoRotation;
      v.positionTargetActive = p.mPositionTargetActive;
      v.positionTarget = p.mPositionTarget;
      // The flag order is stop, callback, snap, and apply passes the indices on in the same order.
      // Stored bytes 1, 0, 1 therefore mean stop and snap without a callback.
      v.positionTargetFlags[0] = p.mPositionTargetStop;
      v.positionTargetFlags[1] = p.mPositionTargetCallback;
      v.positionTargetFlags[2] = p.mPositionTargetSnap;
      v.positionTargetMargin = p.mPositionTargetMargin;
      v.rotationTargetActive = p.mRotationTargetActive;
      v.rotationTarget = p.mRotationTarget;
      v.rotationTargetFlags[0] = p.mRotationTargetStop;
      v.rotationTargetFlags[1] = p.mRotationTargetCallback;
      v.rotationTargetFlags[2] = p.mRotationTargetSnap;
      v.rotationTargetMargin = p.mRotationTargetMargin;
      v.immovable = p.isImmovable();
      v.autoMassInertia = p.mAutoMassInertia;
      v.mass = p.mMass;
      v.inertia = p.mInertia;
      v.density = p.mDensity;
      v.friction = p.mFriction;
      v.restitution = p.mRestitution;
      v.linearVelocity = p.mLinearVelocity;
      v.angularVelocity = p.mAngularVelocity;
      v.minLinear = p.mMinLinearVelocity;
      v.minAngular = p.mMinAngularVelocity;
      v.maxLinear = p.mMaxLinearVelocity;
      v.maxAngular = p.mMaxAngularVelocity;
      v.maxIterations = p.mCollisionMaxIterations;
      v.response = U32(p.mCollisionResponseMode);
      v.detection = U32(p.mCollisionDetectionMode);
      v.superscribed = p.mCollisionCircleSuperscribed;
      platformStrncpy(v.name, p.mName ? p.mName : "", sizeof(v.name) - 1);
      // Names are cut at 255 characters, and the last byte is set by hand so that a name filling
      // the buffer still ends.
      v.name[sizeof(v.name) - 1] = 0;
      return v;
   }

   // Call it only with values that walk has accepted: nothing is checked again here. Settings that
   // the given version does not store are left as the record has them.
   static void apply(z2dPhysics& p, const Values& v, U32 version)
   {
      p.mCollisionPolyLocal.setSize(v.count);
      for (U32 i = 0; i < v.count; i++)
         p.mCollisionPolyLocal[i] = v.points[i];
      if (version >= 5)
         p.setImmovable(v.immovable != 0);
      if (version >= 3)
      {
         p.setAutoMassInertia(v.autoMassInertia != 0);
         p.setMass(v.mass);
         p.setInertia(v.inertia);
      }
      if (version >= 4)
         p.setCollisionCircleSuperscribed(v.superscribed != 0);
      p.setCollisionPolyScale(v.polyScale);
      if (version >= 4)
         p.setCollisionCircleScale(v.circleScale);
      // The points, scales and size are all in place before the collision shapes are generated
      // below.
      p.setSize(v.size);
      p.setDensity(v.density);
      if (version >= 5)
         p.generateCollisionCircle();
      p.generateCollisionPoly();
      if (version >= 4)
      {
         p.setCollisionMaxIterations(v.maxIterations);
         p.setCollisionDetection(S32(v.detection));
      }
      if (version >= 3)
         p.setCollisionResponse(S32(v.response));
      // The name is interned because v.name belongs to a local of load and is gone once that
      // returns.
      p.mName = StringTable_insert(v.name);
      p.setPhysicsSuppress(v.suppressed != 0);
      p.setLinearVelocity(v.linearVelocity);
      p.setAngularVelocity(v.angularVelocity);
      p.setMinLinearVelocity(v.minLinear);
      p.setMinAngularVelocity(v.minAngular);
      p.setMaxLinearVelocity(v.maxLinear);
      p.setMaxAngularVelocity(v.maxAngular);
      p.setConstantForce(v.constantForce, v.gravitic != 0);
      p.setFriction(v.friction);
      p.setRestitution(v.restitution);
      p.setForceScale(v.forceScale);
      p.setPosition(v.position);
      p.setRotation(v.rotation);
      p.setAutoRotation(v.autoRotation);
      if (version >= 4)
      {
         // An inactive target still has its position, flags and margin in the stream. They are
         // read and dropped, and any target the record had is cleared.
         if (v.positionTargetActive)
            p.setPositionTarget(v.positionTarget, v.positionTargetFlags[0] != 0, v.positionTargetFlags[1] != 0,
                                v.positionTargetFlags[2] != 0, v.positionTargetMargin);
         else
            p.clearPositionTarget();
         if (v.rotationTargetActive)
            p.setRotationTarget(v.rotationTarget, v.rotationTargetFlags[0] != 0, v.rotationTargetFlags[1] != 0,
                                v.rotationTargetFlags[2] != 0, v.rotationTargetMargin);
         else
            p.clearRotationTarget();
      }
      p.clearForces();
   }

   // Version is a template argument so that each version gets a plain function of the same
   // signature for its table row.
   template <U32 Version> static bool load(z2dPhysics* object, Stream& stream, z2dSceneGraph*, z2dLoadedObjects*, bool)
   {
      // Read whole before anything changes: a damaged body leaves the record as it was.
      Values values;
      Walker<true> walker(stream, Version);
      // A refusal leaves the record alone, but the stream has already moved on.
      if (!walk(walker, values))
         return false;
      apply(*object, values, Version);
      return true;
   }

   template <U32 Version> static bool save(z2dPhysics* object, Stream& stream, U32, U32)
   {
      Values values = capture(*object);
      Walker<false> walker(stream, Version);
      return walk(walker, values);
   }
};

namespace
{
// The registered number and both template arguments must agree, since the argument alone decides
// which layout is walked.
const z2dStreamHandlerRegistration<z2dPhysics> gVersion2(2, &z2dPhysicsStreamBody::load<2>,
                                                         &z2dPhysicsStreamBody::save<2>);
const z2dStreamHandlerRegistration<z2dPhysics> gVersion3(3, &z2dPhysicsStreamBody::load<3>,
                                                         &z2dPhysicsStreamBody::save<3>);
const z2dStreamHandlerRegistration<z2dPhysics> gVersion4(4, &z2dPhysicsStreamBody::load<4>,
                                                         &z2dPhysicsStreamBody::save<4>);
// A newer layout needs its own row here and matching version tests in both walk and apply.
const z2dStreamHandlerRegistration<z2dPhysics> gVersion5(5, &z2dPhysicsStreamBody::load<5>,
                                                         &z2dPhysicsStreamBody::save<5>);
} // namespace
