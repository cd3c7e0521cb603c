/*
 * Registers the material's values as console fields, after the parent's own, so that a datablock
 * declared in script starts from the constructor's defaults and overrides only the values it
 * names.
 */
#include "Z2D/physics/z2dCollisionMaterialDatablock.h"

IMPLEMENT_CO_DATABLOCK_V1(z2dCollisionMaterialDatablock);

z2dCollisionMaterialDatablock::z2dCollisionMaterialDatablock()
    : mFriction(0.3f), mRestitution(1.0f), mDensity(0.01f), mMass(1.0f), mInertia(16.6f), mForceScale(1.0f),
      mDamping(0.0f), mAutoMassInertia(true), mImmovable(false)
{
}

void z2dCollisionMaterialDatablock::declareFields()
{
   typedef z2dCollisionMaterialDatablock T;
   Parent::declareFields();
   addField("friction", TypeF32, Offset(mFriction, T));
   addField("restitution", TypeF32, Offset(mRestitution, T));
   addField("density", TypeF32, Offset(mDensity, T));
   addField("mass", TypeF32, Offset(mMass, T));
   // Script spells this field differently from the member, so existing datablocks depend on the
   // string.
   addField("inertialmoment", TypeF32, Offset(mInertia, T));
   addField("forceScale", TypeF32, Offset(mForceScale, T));
   addField("damping", TypeF32, Offset(mDamping, T));
   addField("automassinertia", TypeBool, Offset(mAutoMassInertia, T));
   addField("immovable", TypeBool, Offset(mImmovable, T));
}

bool z2dCollisionMaterialDatablock::onAdd() { return Parent::onAdd(); }

// Both stream methods leave the stream untouched; a value written in one must be read back in the
// other.
void z2dCollisionMaterialDatablock::packToBitStream(BitStream*) {}
void z2dCollisionMaterialDatablock::unpackFromBitStream(BitStream*) {}
