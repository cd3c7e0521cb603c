/*
 * Holds the script-settable values from which scene objects are configured, publishes them under
 * field names and keeps one default datablock for the whole program. The constructor supplies a
 * starting value for what script leaves unset, and declareFields ties the members to the names
 * through which script text replaces those values. The default is a single shared reference behind
 * getDefault and setDefault, which a console function also reaches from script. Each datablock
 * further tracks the objects that use it in a set of its own, which has to leave the simulation
 * before the datablock does.
 */
#include "Z2D/objects/z2dSceneObjectDatablock.h"

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "sim/simBase.h"

// Pairs with DECLARE_CONOBJECT in the class and makes the datablock type known to the console, so
// it belongs in exactly one source file.
IMPLEMENT_CO_DATABLOCK_V1(z2dSceneObjectDatablock);

namespace
{
// A weak reference: a deleted default datablock is no default.
SimObjectPtr<z2dSceneObjectDatablock>& defaultDatablock()
{
   // Built on the first call rather than at program start, so it is ready even for code that runs
   // while other static objects are still being constructed.
   static SimObjectPtr<z2dSceneObjectDatablock> block;
   return block;
}
} // namespace

// Gives null both before a default was chosen and after the chosen datablock was deleted, so
// callers have to test the result each time instead of keeping it.
z2dSceneObjectDatablock* z2dSceneObjectDatablock::getDefault() { return defaultDatablock().get(); }

// Replaces the earlier default without deleting it, and takes no ownership of the new one. Passing
// null leaves the program without a default.
void z2dSceneObjectDatablock::setDefault(z2dSceneObjectDatablock* block) { defaultDatablock() = block; }

// These values matter beyond the datablock itself: a default datablock that leaves a field unset
// offers the value given here as the baseline. With a default that sets no Size, a config whose
// Size is "10 10" equals that baseline and so has nothing to copy for it. Changing a number here
// can therefore change which config values reach an object.
z2dSceneObjectDatablock::z2dSceneObjectDatablock()
    : mSuperClass(StringTable_insert("")), mClass(StringTable_insert("")), mUseMouseEvents(false), mEnabled(true),
      mPaused(false), mVisible(true), mLifetime(0.0f), mPosition(0.0f, 0.0f), mSize(10.0f, 10.0f), mRotation(0.0f),
      mAutoRotation(0.0f), mFlipX(false), mFlipY(false), mSortPoint(0.0f, 0.0f), mLayer(0), mGraphGroup(0),
      mMountRotation(0.0f), mAutoMountRotation(0.0f), mWorldLimitMode(Z2DNames::WorldLimitOff),
      mWorldLimitCallback(false), mCollisionActiveSend(false), mCollisionActiveReceive(false),
      mCollisionPhysicsSend(true), mCollisionPhysicsReceive(true), mCollisionGroups(-1), mCollisionLayers(-1),
      mCollisionCallback(false), mCollisionPolyScale(1.0f, 1.0f), mCollisionCircleScale(1.0f),
      mCollisionMaxIterations(3), mCollisionDetectionMode(Z2DNames::DetectionPolygon),
      mCollisionResponseMode(Z2DNames::ResponseClamp), mCollisionCircleSuperscribed(true), mBlendingEnabled(true),
      mSrcBlendFactor(770), mDstBlendFactor(771), mBlendColor(1.0f, 1.0f, 1.0f, 1.0f), mConstantForce(0.0f, 0.0f),
      mConstantForceGravitic(false), mForceScale(1.0f), mImmovable(false), mForwardOnly(false), mAutoMassInertia(true),
      mMass(1.0f), mInertia(16.6f), mDensity(0.01f), mFriction(0.3f), mRestitution(1.0f), mDamping(0.0f),
      mLinearVelocity(0.0f, 0.0f), mAngularVelocity(0.0f), mMinLinearVelocity(0.0f), mMaxLinearVelocity(10000.0f),
      mMinAngularVelocity(0.0f), mMaxAngularVelocity(10000.0f), mMountOffset(0.0f, 0.0f), mMountForce(0.0f),
      mMountTrackRotation(true), mMountOwned(true), mMountInheritAttributes(true)
{
   // The polygon starts as a square from -1 to 1 on both axes. Its corners are listed by walking
   // round the outline, so swapping two neighbours would make the edges cross.
   mCollisionPolyList.push_back(Point2F(-1.0f, -1.0f));
   mCollisionPolyList.push_back(Point2F(1.0f, -1.0f));
   mCollisionPolyList.push_back(Point2F(1.0f, 1.0f));
   mCollisionPolyList.push_back(Point2F(-1.0f, 1.0f));
}

z2dSceneObjectDatablock::~z2dSceneObjectDatablock() = default;

// Values are copied to scene objects by field name, so a name changed here must change in
// z2dSceneObject::declareFields too. These are plain fields without range checks: a Density of -1
// is stored here as written, while the scene object's own Density field refuses it.
void z2dSceneObjectDatablock::declareFields()
{
   Parent::declareFields();
   typedef z2dSceneObjectDatablock T;
   addField("SuperClass", TypeString, Offset(mSuperClass, T));
   addField("Class", TypeString, Offset(mClass, T));
   addField("UseMouseEvents", TypeBool, Offset(mUseMouseEvents, T));
   addField("Enabled", TypeBool, Offset(mEnabled, T));
   addField("Paused", TypeBool, Offset(mPaused, T));
   addField("Visible", TypeBool, Offset(mVisible, T));
   addField("Lifetime", TypeF32, Offset(mLifetime, T));
   addField("Position", TypePoint2F, Offset(mPosition, T));
   addField("Size", TypePoint2F, Offset(mSize, T));
   addField("Rotation", TypeF32, Offset(mRotation, T));
   addField("AutoRotation", TypeF32, Offset(mAutoRotation, T));
   addField("FlipX", TypeBool, Offset(mFlipX, T));
   addField("FlipY", TypeBool, Offset(mFlipY, T));
   addField("SortPoint", TypePoint2F, Offset(mSortPoint, T));
   addField("Layer", TypeS32, Offset(mLayer, T));
   addField("GraphGroup", TypeS32, Offset(mGraphGroup, T));
   addField("MountRotation", TypeF32, Offset(mMountRotation, T));
   addField("AutoMountRotation", TypeF32, Offset(mAutoMountRotation, T));
   // TypeEnum converts between the names in the table and the number in the S32 member. The 1 is
   // the element count, given so that the table can follow it.
   addField("WorldLimitMode", TypeEnum, Offset(mWorldLimitMode, T), 1, &Z2DNames::worldLimitModeTable);
   addField("WorldLimitMin", TypePoint2F, Offset(mWorldLimitMin, T));
   addField("WorldLimitMax", TypePoint2F, Offset(mWorldLimitMax, T));
   addField("WorldLimitCallback", TypeBool, Offset(mWorldLimitCallback, T));
   addField("CollisionActiveSend", TypeBool, Offset(mCollisionActiveSend, T));
   addField("CollisionActiveReceive", TypeBool, Offset(mCollisionActiveReceive, T));
   addField("CollisionPhysicsSend", TypeBool, Offset(mCollisionPhysicsSend, T));
   addField("CollisionPhysicsReceive", TypeBool, Offset(mCollisionPhysicsReceive, T));
   addField("CollisionGroups", TypeS32, Offset(mCollisionGroups, T));
   addField("CollisionLayers", TypeS32, Offset(mCollisionLayers, T));
   addField("CollisionCallback", TypeBool, Offset(mCollisionCallback, T));
   addField("CollisionPolyScale", TypePoint2F, Offset(mCollisionPolyScale, T));
   addField("CollisionCircleScale", TypeF32, Offset(mCollisionCircleScale, T));
   addField("CollisionMaxIterations", TypeS32, Offset(mCollisionMaxIterations, T));
   addField("CollisionDetectionMode", TypeEnum, Offset(mCollisionDetectionMode, T), 1,
            &Z2DNames::collisionDetectionTable);
   addField("CollisionResponseMode", TypeEnum, Offset(mCollisionResponseMode, T), 1, &Z2DNames::collisionResponseTable);
   addField("CollisionCircleSuperscribed", TypeBool, Offset(mCollisionCircleSuperscribed, T));
   // Here the vector really holds the points, unlike the scene object's field of the same name,
   // whose registered vector stays empty.
   addField("CollisionPolyList", TypePoint2FVector, Offset(mCollisionPolyList, T));
   addField("BlendingEnabled", TypeBool, Offset(mBlendingEnabled, T));
   addField("SrcBlendFactor", TypeEnum, Offset(mSrcBlendFactor, T), 1, &Z2DNames::srcBlendFactorTable);
   addField("DstBlendFactor", TypeEnum, Offset(mDstBlendFactor, T), 1, &Z2DNames::dstBlendFactorTable);
   addField("BlendColor", TypeColorF, Offset(mBlendColor, T));
   addField("ConstantForce", TypePoint2F, Offset(mConstantForce, T));
   addField("ConstantForceGravitic", TypeBool, Offset(mConstantForceGravitic, T));
   addField("ForceScale", TypeF32, Offset(mForceScale, T));
   addField("Immovable", TypeBool, Offset(mImmovable, T));
   addField("ForwardOnly", TypeBool, Offset(mForwardOnly, T));
   addField("AutoMassInertia", TypeBool, Offset(mAutoMassInertia, T));
   addField("Mass", TypeF32, Offset(mMass, T));
   addField("Inertia", TypeF32, Offset(mInertia, T));
   addField("Density", TypeF32, Offset(mDensity, T));
   addField("Friction", TypeF32, Offset(mFriction, T));
   addField("Restitution", TypeF32, Offset(mRestitution, T));
   addField("Damping", TypeF32, Offset(mDamping, T));
   addField("LinearVelocity", TypePoint2F, Offset(mLinearVelocity, T));
   addField("AngularVelocity", TypeF32, Offset(mAngularVelocity, T));
   addField("MinLinearVelocity", TypeF32, Offset(mMinLinearVelocity, T));
   addField("MaxLinearVelocity", TypeF32, Offset(mMaxLinearVelocity, T));
   addField("MinAngularVelocity", TypeF32, Offset(mMinAngularVelocity, T));
   addField("MaxAngularVelocity", TypeF32, Offset(mMaxAngularVelocity, T));
   addField("LinkPoints", TypePoint2FVector, Offset(mLinkPoints, T));
   addField("MountOffset", TypePoint2F, Offset(mMountOffset, T));
   addField("MountForce", TypeF32, Offset(mMountForce, T));
   addField("MountTrackRotation", TypeBool, Offset(mMountTrackRotation, T));
   addField("MountOwned", TypeBool, Offset(mMountOwned, T));
   addField("MountInheritAttributes", TypeBool, Offset(mMountInheritAttributes, T));
}

void z2dSceneObjectDatablock::onRemove()
{
   // The set is a member and its memory goes with the datablock, so it must not stay registered
   // after this. The test skips a set that was never registered.
   if (mUsers.isProperlyAdded())
      mUsers.removeFromSim();
   Parent::onRemove();
}

// Both directions are empty and neither calls the parent, so they agree on zero bits. Writing
// something in one needs the matching read in the other.
void z2dSceneObjectDatablock::packToBitStream(BitStream*) {}
void z2dSceneObjectDatablock::unpackFromBitStream(BitStream*) {}

// An object that changes to another datablock stays in the set that getUsers() returns until
// removeUser is called for it; this class does not notice the change itself.
void z2dSceneObjectDatablock::addUser(z2dSceneObject* object) { mUsers.addObject(object); }

void z2dSceneObjectDatablock::removeUser(z2dSceneObject* object) { mUsers.removeObject(object); }

ConsoleFunction(setDefaultSceneObjectDatablock, void, 2, 2, "(datablock) Makes a scene object datablock the default.")
{
   // The cast turns an unknown name and an object of another class alike into null. Both are
   // ignored without a message and the earlier default stays, so script cannot clear the default
   // through this function.
   if (z2dSceneObjectDatablock* block = dynamic_cast<z2dSceneObjectDatablock*>(Sim::lookupObject(argv[1])))
      z2dSceneObjectDatablock::setDefault(block);
}
