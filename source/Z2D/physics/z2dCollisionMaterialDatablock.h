#pragma once
// A shared set of physical material values (friction, restitution, density,
// mass, inertia, force scale, damping and two flags) that a scene object takes
// over into its physics in one call, so that levels define materials such as
// ice or rubber once and apply them by name.
#include "Z2D/base/z2dBaseDatablock.h"

class z2dCollisionMaterialDatablock : public z2dBaseDatablock
{
 public:
   typedef z2dBaseDatablock Parent;

   z2dCollisionMaterialDatablock();

   bool onAdd() override;
   /// Never transmitted.
   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;

   // The defaults are a new physics record's.
   F32 mFriction;
   F32 mRestitution;
   F32 mDensity;
   F32 mMass;
   F32 mInertia;
   F32 mForceScale;
   F32 mDamping;
   bool mAutoMassInertia;
   bool mImmovable;

   static void declareFields();
   DECLARE_CONOBJECT(z2dCollisionMaterialDatablock);
};
