#pragma once
// A named set of values for the persistent fields of scene objects. An object
// whose "config" names one copies the datablock's values into its own fields
// of the same names; a datablock chosen as the default is the baseline that
// configs are compared against (values equal to it are not copied).
#include "Z2D/base/z2dBaseDatablock.h"
#include "Z2D/base/z2dVector.h"
#include "math/mColor.h"

class z2dSceneObject;

class z2dSceneObjectDatablock : public z2dBaseDatablock
{
 public:
   typedef z2dBaseDatablock Parent;

   z2dSceneObjectDatablock();
   ~z2dSceneObjectDatablock() override;

   void onRemove() override;
   /// Never transmitted.
   void packToBitStream(BitStream* stream) override;
   void unpackFromBitStream(BitStream* stream) override;

   /// The scene objects configured by this datablock.
   void addUser(z2dSceneObject* object);
   void removeUser(z2dSceneObject* object);
   SimSet& getUsers() { return mUsers; }

   /// The default datablock, or null.
   static z2dSceneObjectDatablock* getDefault();
   static void setDefault(z2dSceneObjectDatablock* block);

   StringTableEntry mSuperClass;
   StringTableEntry mClass;
   bool mUseMouseEvents;
   bool mEnabled;
   bool mPaused;
   bool mVisible;
   F32 mLifetime;
   Point2F mPosition;
   Point2F mSize;
   F32 mRotation;
   F32 mAutoRotation;
   bool mFlipX;
   bool mFlipY;
   Point2F mSortPoint;
   S32 mLayer;
   S32 mGraphGroup;
   F32 mMountRotation;
   F32 mAutoMountRotation;
   S32 mWorldLimitMode;
   Point2F mWorldLimitMin;
   Point2F mWorldLimitMax;
   bool mWorldLimitCallback;
   bool mCollisionActiveSend;
   bool mCollisionActiveReceive;
   bool mCollisionPhysicsSend;
   bool mCollisionPhysicsReceive;
   S32 mCollisionGroups;
   S32 mCollisionLayers;
   bool mCollisionCallback;
   Point2F mCollisionPolyScale;
   F32 mCollisionCircleScale;
   S32 mCollisionMaxIterations;
   S32 mCollisionDetectionMode;
   S32 mCollisionResponseMode;
   bool mCollisionCircleSuperscribed;
   Vector<Point2F> mCollisionPolyList;
   bool mBlendingEnabled;
   S32 mSrcBlendFactor;
   S32 mDstBlendFactor;
   ColorF mBlendColor;
   Point2F mConstantForce;
   bool mConstantForceGravitic;
   F32 mForceScale;
   bool mImmovable;
   bool mForwardOnly;
   bool mAutoMassInertia;
   F32 mMass;
   F32 mInertia;
   F32 mDensity;
   F32 mFriction;
   F32 mRestitution;
   F32 mDamping;
   Point2F mLinearVelocity;
   F32 mAngularVelocity;
   F32 mMinLinearVelocity;
   F32 mMaxLinearVelocity;
   F32 mMinAngularVelocity;
   F32 mMaxAngularVelocity;
   Vector<Point2F> mLinkPoints;
   Point2F mMountOffset;
   F32 mMountForce;
   bool mMountTrackRotation;
   bool mMountOwned;
   bool mMountInheritAttributes;

   static void declareFields();
   DECLARE_CONOBJECT(z2dSceneObjectDatablock);

 private:
   SimSet mUsers;
};
