// The scene object's persistent fields. Most are protected: writing one runs
// its setter (which validates and keeps derived state in step) and the field
// mechanism stores nothing itself; reading one gives the stored value.
#include <string>

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/console.h"
#include "platform/platform.h"
#include "sim/simBase.h"

namespace
{
typedef z2dSceneObject T;

// A cast from void* checks and adjusts nothing. It is right only because the field mechanism hands
// over the address of the same object from which the field offsets are measured.
T* self(void* object) { return static_cast<T*>(object); }

// Reads two numbers parted by white space: "12 -3.5" gives (12, -3.5). Text after the second
// number is ignored, so "1 2 3" gives (1, 2).
z2dVector readVector(const char* data)
{
   Point2F p;
   platformSscanf(data, "%g %g", &p.x, &p.y);
   return z2dVector(p);
}

/// Words read in pairs as points.
Vector<z2dVector> readPointPairs(const char* data)
{
   Vector<z2dVector> points;
   const U32 words = stringWordCount(data);
   // The index counts words, not points, and an odd last word is dropped: "0 0 1 1 5" has five
   // words, so the loop runs for 0 and 2 and yields two points. The test adds to i because words
   // is unsigned, and words - 1 would wrap to a huge number when there are none.
   for (U32 i = 0; i + 1 < words; i += 2)
      points.push_back(vector2FromWords(data, i));
   return points;
}

/// Points as "%.3f %.3f " pieces, the trailing blank cut.
template <class P> const char* formatPoints(const Vector<P>& points, F32 P::*xMember, F32 P::*yMember)
{
   // The two member pointers let one body print both plain vectors, through x and y, and link
   // points, through localX and localY.
   std::string text;
   // Large enough for the widest pair of finite floats: a sign, 39 digits, the point and three
   // decimals make 44 characters, so two numbers, two blanks and the final null need 91.
   char piece[96];
   for (U32 i = 0; i < points.size(); i++)
   {
      // Three decimals are kept, so reading a field and writing the text back may round it:
      // 0.12345 comes back as 0.123.
      platformSprintf(piece, sizeof(piece), "%.3f %.3f ", double(points[i].*xMember), double(points[i].*yMember));
      text += piece;
   }
   // Cutting a character from an empty string is undefined, and with no points the text is empty.
   if (!text.empty())
      text.pop_back();
   // The string dies when this function returns, so the characters must first move to the
   // console's return buffer.
   return Con::copyToReturnBuffer(text.c_str());
}

// Follows the setters for position, size, rotation and the flips. It takes nothing but a flag and
// works from what the object already holds, so it has to come after the new value is stored.
void refresh(T* object) { object->updateSpatialConfig(true); }

// Shared by the physics fields that take one number and need no check of their own. The member
// pointer picks the setter, and the number reaches it unchanged, so a limit on the value has to
// come from that setter or from a separate lambda such as the one for Density.
bool setPhysicsNumber(void* object, const char* data, void (z2dPhysics::*setter)(F32))
{
   (self(object)->getPhysics().*setter)(platformAtof(data));
   // False tells the field mechanism that the value has been dealt with. Otherwise it would also
   // write the text's value straight to the field's offset, past the setter.
   return false;
}
} // namespace

// A field added with addField is written straight into its member, while one added with
// addAccessorField goes through the first lambda. The lambdas capture nothing and know only the
// object and the text they are given. The offset still matters for accessor fields, since
// defaultProtectedGetFn leaves reading to the stored value found there.
void z2dSceneObject::declareFields()
{
   Parent::declareFields();
   // Fields over values of the embedded physics record.
   const U32 physicsBase = Offset(mPhysics, T);

   addAccessorField(
       "scenegraph", TypeSimObjectPtr, Offset(mSceneGraph, T),
       [](void* object, const char* data)
       {
          z2dSceneGraph* scene = dynamic_cast<z2dSceneGraph*>(Sim::lookupObject(data));
          // Tested before the object leaves its present scene, so a wrong name, or the name of
          // something that is not a scene, changes nothing instead of leaving the object without a
          // scene.
          if (!scene)
             return false;
          // The object leaves its old scene before it joins the next. Naming the scene it is
          // already in therefore takes it out and adds it again.
          if (z2dSceneGraph* current = self(object)->getSceneGraph())
             current->removeFromScene(self(object));
          scene->addToScene(self(object), true);
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "config", TypeSimObjectName, Offset(mConfigDataBlock, T),
       [](void* object, const char* data)
       {
          // Passes on the name as text. Finding the datablock is left to setConfigDatablock, so an
          // unknown name is not noticed here.
          self(object)->setConfigDatablock(data);
          return false;
       },
       &defaultProtectedGetFn);
   // These three are stored with no setter and nothing is told of the change. One that gains
   // derived state would have to become an accessor field.
   addField("UseMouseEvents", TypeBool, Offset(mUseMouseEvents, T));
   addField("Paused", TypeBool, Offset(mPaused, T));
   addField("Visible", TypeBool, Offset(mVisible, T));
   addAccessorField(
       "Lifetime", TypeF32, Offset(mLifetime, T),
       [](void* object, const char* data)
       {
          self(object)->setLifetime(platformAtof(data));
          return false;
       },
       &defaultProtectedGetFn);
   // The value lies inside the embedded physics record, so its offset is the sum of two: were
   // mPhysics at byte 200 of the object and mPosition 8 bytes into the record, the reader would
   // look at byte 208. The setter goes through the object rather than the record, unlike that of
   // AutoRotation.
   addAccessorField(
       "Position", TypePoint2F, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mPosition),
       [](void* object, const char* data)
       {
          self(object)->setPosition(readVector(data));
          refresh(self(object));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "Size", TypePoint2F, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mSize),
       [](void* object, const char* data)
       {
          self(object)->setSize(readVector(data));
          refresh(self(object));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "Rotation", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mRotation),
       [](void* object, const char* data)
       {
          self(object)->setRotation(platformAtof(data));
          refresh(self(object));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "AutoRotation", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mAutoRotation),
       [](void* object, const char* data) { return setPhysicsNumber(object, data, &z2dPhysics::setAutoRotation); },
       &defaultProtectedGetFn);
   // The flag belongs to the object, not to the physics record, so its offset stands alone. It is
   // still followed by a refresh, as position, size and rotation are.
   addAccessorField(
       "FlipX", TypeBool, Offset(mFlipX, T),
       [](void* object, const char* data)
       {
          self(object)->setFlipX(platformAtob(data));
          refresh(self(object));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "FlipY", TypeBool, Offset(mFlipY, T),
       [](void* object, const char* data)
       {
          self(object)->setFlipY(platformAtob(data));
          refresh(self(object));
          return false;
       },
       &defaultProtectedGetFn);
   addField("SortPoint", TypePoint2F, Offset(mSortPoint, T));
   addAccessorField(
       "Layer", TypeS32, Offset(mLayer, T),
       [](void* object, const char* data)
       {
          // A negative number wraps in the conversion: "-1" arrives as 4294967295. A limit in
          // setLayer therefore has to be an upper one, since a test for less than zero could not
          // succeed. GraphGroup is converted in the same way.
          self(object)->setLayer(U32(platformAtoi(data)));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "GraphGroup", TypeS32, Offset(mGraphGroup, T),
       [](void* object, const char* data)
       {
          self(object)->setGroup(U32(platformAtoi(data)));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "MountRotation", TypeF32, Offset(mMountRotation, T),
       [](void* object, const char* data)
       {
          self(object)->setMountRotation(platformAtof(data));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "AutoMountRotation", TypeF32, Offset(mAutoMountRotation, T),
       [](void* object, const char* data)
       {
          self(object)->setAutoMountRotation(platformAtof(data));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "WorldLimitMode", TypeEnum, Offset(mWorldLimitMode, T),
       [](void* object, const char* data)
       {
          T* o = self(object);
          // setWorldLimit takes the whole limit at once, so the stored corners and callback flag
          // are handed back to it and only the mode is new.
          o->setWorldLimit(Z2DNames::worldLimitModeFromName(data), o->mWorldLimitMin, o->mWorldLimitMax,
                           o->mWorldLimitCallback);
          return false;
       },
       &defaultProtectedGetFn, 1, &Z2DNames::worldLimitModeTable);
   addAccessorField(
       "WorldLimitMin", TypePoint2F, Offset(mWorldLimitMin, T),
       [](void* object, const char* data)
       {
          // The flag picks the corner: false for the minimum, true for the maximum. The corners
          // arrive one at a time, so when limits of -50 to 50 are moved to 100 to 200 with the
          // minimum first, the new 100 arrives while the stored maximum is still 50.
          self(object)->setWorldLimitCorner(false, readVector(data));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "WorldLimitMax", TypePoint2F, Offset(mWorldLimitMax, T),
       [](void* object, const char* data)
       {
          self(object)->setWorldLimitCorner(true, readVector(data));
          return false;
       },
       &defaultProtectedGetFn);
   // Written directly, without setWorldLimit. The setter of WorldLimitMode reads this member back,
   // so a flag assigned before the mode is passed along with it.
   addField("WorldLimitCallback", TypeBool, Offset(mWorldLimitCallback, T));
   addAccessorField(
       "CollisionActiveSend", TypeBool, Offset(mCollisionActiveSend, T),
       [](void* object, const char* data)
       {
          self(object)->setCollisionActiveSend(platformAtob(data));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "CollisionActiveReceive", TypeBool, Offset(mCollisionActiveReceive, T),
       [](void* object, const char* data)
       {
          self(object)->setCollisionActiveReceive(platformAtob(data));
          return false;
       },
       &defaultProtectedGetFn);
   // The physics flags, groups and layers go straight into their members, whereas the two active
   // flags above pass through setters. Code that depends on these has to read them afresh.
   addField("CollisionPhysicsSend", TypeBool, Offset(mCollisionPhysicsSend, T));
   addField("CollisionPhysicsReceive", TypeBool, Offset(mCollisionPhysicsReceive, T));
   addField("CollisionGroups", TypeS32, Offset(mCollisionGroups, T));
   addField("CollisionLayers", TypeS32, Offset(mCollisionLayers, T));
   addField("CollisionCallback", TypeBool, Offset(mCollisionCallback, T));
   addAccessorField(
       "CollisionPolyScale", TypePoint2F,
       physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mCollisionPolyScale),
       [](void* object, const char* data)
       {
          const z2dVector scale = readVector(data);
          // Both axes must lie above 0 and at most 1, and the pair is taken or refused as a whole.
          // "0.5 1" is accepted; "0.5 1.2" only prints a warning, and the old scale stays for x as
          // well as y.
          if (scale.x <= 0.0f || scale.y <= 0.0f)
             Con::printWarning("z2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! "
                               "'%f,%f'.",
                               double(scale.x), double(scale.y));
          else if (scale.x > 1.0f || scale.y > 1.0f)
             Con::printWarning("z2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! "
                               "'%f,%f'.",
                               double(scale.x), double(scale.y));
          else
             self(object)->getPhysics().setCollisionPolyScale(scale);
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "CollisionCircleScale", TypeF32,
       physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mCollisionCircleScale),
       [](void* object, const char* data)
       {
          const F32 scale = platformAtof(data);
          // Only the lower end is checked, so 1.5 is accepted here although the polygon scale
          // would refuse it. A refused value leaves the old scale in place.
          if (scale <= 0.0f)
             Con::printWarning("z2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! "
                               "'%f'.",
                               double(scale));
          else
             self(object)->getPhysics().setCollisionCircleScale(scale);
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "CollisionMaxIterations", TypeS32,
       physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mCollisionMaxIterations),
       [](void* object, const char* data)
       {
          self(object)->getPhysics().setCollisionMaxIterations(U32(platformAtoi(data)));
          return false;
       },
       &defaultProtectedGetFn);
   // Writing goes from name to number through collisionDetectionFromName, and reading goes back
   // through the table given last. A new mode has to be known to both, or it could be set but not
   // read back by name. The other enum fields work in the same way.
   addAccessorField(
       "CollisionDetectionMode", TypeEnum,
       physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mCollisionDetectionMode),
       [](void* object, const char* data)
       {
          self(object)->getPhysics().setCollisionDetection(Z2DNames::collisionDetectionFromName(data));
          return false;
       },
       &defaultProtectedGetFn, 1, &Z2DNames::collisionDetectionTable);
   addAccessorField(
       "CollisionResponseMode", TypeEnum,
       physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mCollisionResponseMode),
       [](void* object, const char* data)
       {
          self(object)->getPhysics().setCollisionResponse(Z2DNames::collisionResponseFromName(data));
          return false;
       },
       &defaultProtectedGetFn, 1, &Z2DNames::collisionResponseTable);
   addAccessorField(
       "CollisionCircleSuperscribed", TypeBool,
       physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mCollisionCircleSuperscribed),
       [](void* object, const char* data)
       {
          self(object)->getPhysics().setCollisionCircleSuperscribed(platformAtob(data));
          return false;
       },
       &defaultProtectedGetFn);
   // The list fields are registered over an image that stays empty: their
   // setters and readers work on the polygon and the link points.
   addAccessorField(
       "CollisionPolyList", TypePoint2FVector, Offset(mLinkPointsImage, T),
       [](void* object, const char* data)
       {
          const Vector<z2dVector> points = readPointPairs(data);
          // The pointer leads into the local vector and is good only until this lambda returns. A
          // text with fewer than two words is passed on too, as a count of 0.
          self(object)->setCollisionPolyCustom(points.size(), points.address());
          return false;
       },
       [](void* object, const char*) {
          // The type is named because it cannot be deduced: the list gives z2dVector, but x and y
          // are members of its base Point2F. Once it is named, the member pointers convert to the
          // derived type by themselves.
          return formatPoints<z2dVector>(self(object)->getPhysics().getCollisionPolyLocal(), &Point2F::x, &Point2F::y);
       });
   addField("BlendingEnabled", TypeBool, Offset(mBlendingEnabled, T));
   addAccessorField(
       "SrcBlendFactor", TypeEnum, Offset(mSrcBlendFactor, T),
       [](void* object, const char* data)
       {
          // There is no setter behind this one. The accessor exists to turn the name into a blend
          // number, which goes straight into the member. The destination factor has a name
          // function and a table of its own.
          self(object)->mSrcBlendFactor = Z2DNames::srcBlendFactorFromName(data);
          return false;
       },
       &defaultProtectedGetFn, 1, &Z2DNames::srcBlendFactorTable);
   addAccessorField(
       "DstBlendFactor", TypeEnum, Offset(mDstBlendFactor, T),
       [](void* object, const char* data)
       {
          self(object)->mDstBlendFactor = Z2DNames::dstBlendFactorFromName(data);
          return false;
       },
       &defaultProtectedGetFn, 1, &Z2DNames::dstBlendFactorTable);
   addAccessorField(
       "BlendColor", TypeColorF, Offset(mBlendColor, T),
       [](void* object, const char* data)
       {
          // Three or four numbers, alpha 1 when left out; any other count is ignored.
          const U32 words = stringWordCount(data);
          if (words != 3 && words != 4)
             return false;
          ColorF colour(1.0f, 1.0f, 1.0f, 1.0f);
          // The pointers stand in the order of the words, so the loop can fill the channels by
          // index: "1 0.5 0" sets red 1, green 0.5 and blue 0, and alpha is never touched. The
          // word count test above also keeps the index within these four.
          F32* channels[] = {&colour.red, &colour.green, &colour.blue, &colour.alpha};
          for (U32 i = 0; i < words; i++)
             *channels[i] = platformAtof(stringWordAt(data, S32(i)));
          self(object)->setBlendColour(colour);
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "ConstantForce", TypePoint2F, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mConstantForce),
       [](void* object, const char* data)
       {
          z2dPhysics& physics = self(object)->getPhysics();
          // The physics setter takes the force and its gravitic flag together, so the current flag
          // is passed back with the new force. The ConstantForceGravitic field does the reverse,
          // and the two can be written in either order.
          physics.setConstantForce(readVector(data), physics.getConstantForceGravitic());
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "ConstantForceGravitic", TypeBool,
       physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mConstantForceGravitic),
       [](void* object, const char* data)
       {
          z2dPhysics& physics = self(object)->getPhysics();
          physics.setConstantForce(physics.getConstantForce(), platformAtob(data));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "ForceScale", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mForceScale),
       [](void* object, const char* data) { return setPhysicsNumber(object, data, &z2dPhysics::setForceScale); },
       &defaultProtectedGetFn);
   addAccessorField(
       "Immovable", TypeBool, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mImmovable),
       [](void* object, const char* data)
       {
          self(object)->getPhysics().setImmovable(platformAtob(data));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "ForwardOnly", TypeBool, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mForwardOnly),
       [](void* object, const char* data)
       {
          self(object)->getPhysics().setForwardOnly(platformAtob(data));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "AutoMassInertia", TypeBool, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mAutoMassInertia),
       [](void* object, const char* data)
       {
          self(object)->getPhysics().setAutoMassInertia(platformAtob(data));
          return false;
       },
       &defaultProtectedGetFn);
   // No range is tested here for mass or inertia. Whatever rule holds for them is up to the
   // physics setters.
   addAccessorField(
       "Mass", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mMass),
       [](void* object, const char* data) { return setPhysicsNumber(object, data, &z2dPhysics::setMass); },
       &defaultProtectedGetFn);
   addAccessorField(
       "Inertia", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mInertia),
       [](void* object, const char* data) { return setPhysicsNumber(object, data, &z2dPhysics::setInertia); },
       &defaultProtectedGetFn);
   addAccessorField(
       "Density", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mDensity),
       [](void* object, const char* data)
       {
          const F32 density = platformAtof(data);
          // Zero is allowed and only a negative density is refused. The warning is the only sign
          // of it, as the result is false either way and the old density stays.
          if (density < 0.0f)
             Con::printWarning("z2dSceneObject::setDensity() - Cannot have negative density! (%f)", double(density));
          else
             self(object)->getPhysics().setDensity(density);
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "Friction", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mFriction),
       [](void* object, const char* data)
       {
          const F32 friction = platformAtof(data);
          // The warning speaks of setDynamicFriction, though it is printed when the Friction field
          // is written; keep that in mind when searching for the message.
          if (friction < 0.0f)
             Con::printWarning("z2dSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)",
                               double(friction));
          else
             self(object)->getPhysics().setFriction(friction);
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "Restitution", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mRestitution),
       [](void* object, const char* data)
       {
          const F32 restitution = platformAtof(data);
          // Both ends are allowed, so the datablock's starting value of 1 passes. A value such as
          // 1.2 is refused, not cut down to 1.
          if (restitution < 0.0f || restitution > 1.0f)
             Con::printWarning("z2dSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)",
                               double(restitution));
          else
             self(object)->getPhysics().setRestitution(restitution);
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "Damping", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mDamping),
       [](void* object, const char* data)
       {
          const F32 damping = platformAtof(data);
          // There is no upper limit at this point; only negative damping is turned away, and the
          // earlier value is then kept.
          if (damping < 0.0f)
             Con::printWarning("z2dSceneObject::setDamping - Invalid Damping! (%f)", double(damping));
          else
             self(object)->getPhysics().setDamping(damping);
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "LinearVelocity", TypePoint2F, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mLinearVelocity),
       [](void* object, const char* data)
       {
          self(object)->getPhysics().setLinearVelocity(readVector(data));
          return false;
       },
       &defaultProtectedGetFn);
   addAccessorField(
       "AngularVelocity", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mAngularVelocity),
       [](void* object, const char* data) { return setPhysicsNumber(object, data, &z2dPhysics::setAngularVelocity); },
       &defaultProtectedGetFn);
   // The four velocity limits reach their setters one by one. Nothing here compares a minimum with
   // its maximum, so a minimum of 20 is passed on even while the maximum is 10.
   addAccessorField(
       "MinLinearVelocity", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mMinLinearVelocity),
       [](void* object, const char* data) { return setPhysicsNumber(object, data, &z2dPhysics::setMinLinearVelocity); },
       &defaultProtectedGetFn);
   addAccessorField(
       "MaxLinearVelocity", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mMaxLinearVelocity),
       [](void* object, const char* data) { return setPhysicsNumber(object, data, &z2dPhysics::setMaxLinearVelocity); },
       &defaultProtectedGetFn);
   addAccessorField(
       "MinAngularVelocity", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mMinAngularVelocity),
       [](void* object, const char* data)
       { return setPhysicsNumber(object, data, &z2dPhysics::setMinAngularVelocity); },
       &defaultProtectedGetFn);
   addAccessorField(
       "MaxAngularVelocity", TypeF32, physicsBase + consoleFieldOffset<z2dPhysics>(&z2dPhysics::mMaxAngularVelocity),
       [](void* object, const char* data)
       { return setPhysicsNumber(object, data, &z2dPhysics::setMaxAngularVelocity); },
       &defaultProtectedGetFn);
   // Reading prints each link point's local coordinates as pairs, in the form that writing
   // accepts. The point type needs no naming here, since localX and localY belong to z2dLinkPoint
   // itself and agree with the list.
   addAccessorField(
       "LinkPoints", TypePoint2FVector, Offset(mLinkPointsImage, T),
       [](void* object, const char* data)
       {
          T* o = self(object);
          // Writing replaces the list instead of adding to it. Without this, assigning the same
          // text twice would add its points twice; with it, a text holding no complete pair leaves
          // the object with no link points.
          o->removeAllLinkPoints();
          const Vector<z2dVector> points = readPointPairs(data);
          // The points are added one by one, in the order of the text, because the object keeps
          // z2dLinkPoint records and not the bare vectors read here.
          for (U32 i = 0; i < points.size(); i++)
             o->addLinkPoint(points[i]);
          return false;
       },
       [](void* object, const char*)
       { return formatPoints(self(object)->getLinkPoints(), &z2dLinkPoint::localX, &z2dLinkPoint::localY); });
   addAccessorField(
       "MountOffset", TypePoint2F, Offset(mMountOffset, T),
       [](void* object, const char* data)
       {
          // Only stores the offset. No mount is updated at this point, so the new value counts
          // when mMountOffset is next read.
          self(object)->mMountOffset = readVector(data);
          return false;
       },
       &defaultProtectedGetFn);
   addField("MountForce", TypeF32, Offset(mMountForce, T));
   addField("MountTrackRotation", TypeBool, Offset(mMountTrackRotation, T));
   addField("MountOwned", TypeBool, Offset(mMountOwned, T));
   addField("MountInheritAttributes", TypeBool, Offset(mMountInheritAttributes, T));
   // This field and the two after it have no member of the same name in z2dSceneObjectDatablock,
   // so they are set on the object itself.
   addField("BaseVelocityAdaptionFactor", TypeF32, Offset(mBaseVelocityAdaptionFactor, T));
   addField("wantsCollisionCallback", TypeBool, Offset(mWantsCollisionCallback, T));
   addField("wantsCollisionReceiveCallback", TypeBool, Offset(mWantsCollisionReceiveCallback, T));
}
