// The body of the scene object's "2DSO" stream block, versions 8 to 11.
// Every version is one layout with optional parts; saves write version 11.
// The body holds the object's own state and its physics block; the mount
// follows, naming the parent by the serialise id it was written under.
#include "Z2D/base/z2dNameTables.h"
#include "Z2D/base/z2dStreamWalker.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "sim/simBase.h"

namespace
{
using Z2DStream::Walker;

/// Every value of the body before the physics block, read or written in one pass.
struct Values
{
   U8 firstTickDone = 0;
   U8 enabled = 1;
   U8 paused = 0;
   U8 visible = 1;
   F32 mountRotation = 0.0f;
   U8 flipX = 0;
   U8 flipY = 0;
   z2dVector sortPoint;
   U32 layer = 0;
   U32 graphGroup = 0;
   F32 lifetime = 0.0f;
   U32 worldLimitMode = 0;
   z2dVector worldLimitMin;
   z2dVector worldLimitMax;
   U8 worldLimitCallback = 0;
   F32 autoMountRotation = 0.0f;
   U8 collisionFlags[4] = {0, 0, 1, 1};
   U32 collisionLayers = 0;
   U32 collisionGroups = 0;
   U8 collisionCallback = 0;
   U8 collisionSuppress = 0;
   U8 blendingEnabled = 1;
   U32 srcBlendFactor = 0;
   U32 dstBlendFactor = 0;
   U8 blendColour[4] = {255, 255, 255, 255};
   U32 drawOrderSerial = 0;
   U8 useMouseEvents = 0;
};

template <bool Reading> bool walk(Walker<Reading>& w, Values& v)
{
   const U32 version = w.version();
   w.value(v.firstTickDone);
   w.value(v.enabled);
   if (version >= 10)
      w.value(v.paused);
   w.value(v.visible);
   w.value(v.mountRotation);
   w.value(v.flipX);
   w.value(v.flipY);
   if (version >= 11)
      w.vector(v.sortPoint);
   w.value(v.layer);
   w.value(v.graphGroup);
   w.value(v.lifetime);
   w.value(v.worldLimitMode);
   w.vector(v.worldLimitMin);
   w.vector(v.worldLimitMax);
   w.value(v.worldLimitCallback);
   w.value(v.autoMountRotation);
   for (U8& flag : v.collisionFlags)
      w.value(flag);
   w.value(v.collisionLayers);
   w.value(v.collisionGroups);
   w.value(v.collisionCallback);
   w.value(v.collisionSuppress);
   w.value(v.blendingEnabled);
   w.value(v.srcBlendFactor);
   w.value(v.dstBlendFactor);
   for (U8& channel : v.blendColour)
      w.value(channel);
   w.value(v.drawOrderSerial);
   if (version >= 9)
      w.value(v.useMouseEvents);
   if (!w.ok())
      return false;
   // Layers, groups and limit modes outside their ranges are damage, not data.
   return Z2D::isValidLayer(S32(v.layer)) && Z2D::isValidGroup(S32(v.graphGroup)) &&
          v.worldLimitMode < U32(Z2DNames::WorldLimitInvalid);
}

/// The mount that follows the physics block.
template <bool Reading> bool walkMount(Walker<Reading>& w, z2dMountRecord& m)
{
   w.value(m.mounted);
   if (!m.mounted)
      return w.ok();
   w.value(m.parentSerialId);
   w.vector(m.offset);
   w.value(m.force);
   w.value(m.trackRotation);
   if (w.version() >= 9)
      w.value(m.angle);
   w.value(m.owned);
   w.value(m.inheritAttributes);
   return w.ok();
}

U8 channelByte(F32 channel)
{
   // Out-of-range channels are clamped so that the byte cannot wrap.
   const F32 scaled = getMin(getMax(channel, 0.0f), 1.0f) * 255.0f + 0.5f;
   return U8(scaled);
}
} // namespace

/// The handlers of the table rows; a friend of the scene object.
struct z2dSceneObjectStreamBody
{
   static Values capture(const z2dSceneObject& o)
   {
      Values v;
      v.firstTickDone = o.mFirstTickDone;
      v.enabled = o.isEnabled();
      v.paused = o.mPaused;
      v.visible = o.mVisible;
      v.mountRotation = o.mMountRotation;
      v.flipX = o.mFlipX;
      v.flipY = o.mFlipY;
      v.sortPoint = o.mSortPoint;
      v.layer = U32(o.mLayer);
      v.graphGroup = U32(o.mGraphGroup);
      v.lifetime = o.mLifetime;
      v.worldLimitMode = U32(o.mWorldLimitMode);
      v.worldLimitMin = o.mWorldLimitMin;
      v.worldLimitMax = o.mWorldLimitMax;
      v.worldLimitCallback = o.mWorldLimitCallback;
      v.autoMountRotation = o.mAutoMountRotation;
      v.collisionFlags[0] = o.mCollisionActiveSend;
      v.collisionFlags[1] = o.mCollisionActiveReceive;
      v.collisionFlags[2] = o.mCollisionPhysicsSend;
      v.collisionFlags[3] = o.mCollisionPhysicsReceive;
      v.collisionLayers = o.mCollisionLayers;
      v.collisionGroups = o.mCollisionGroups;
      v.collisionCallback = o.mCollisionCallback;
      v.collisionSuppress = o.mCollisionSuppress;
      v.blendingEnabled = o.mBlendingEnabled;
      v.srcBlendFactor = U32(o.mSrcBlendFactor);
      v.dstBlendFactor = U32(o.mDstBlendFactor);
      v.blendColour[0] = channelByte(o.mBlendColor.red);
      v.blendColour[1] = channelByte(o.mBlendColor.green);
      v.blendColour[2] = channelByte(o.mBlendColor.blue);
      v.blendColour[3] = channelByte(o.mBlendColor.alpha);
      v.drawOrderSerial = U32(o.mDrawOrderSerial);
      v.useMouseEvents = o.mUseMouseEvents;
      return v;
   }

   static z2dMountRecord captureMount(const z2dSceneObject& o)
   {
      z2dMountRecord m;
      // A mount whose updates are paused is not carried.
      if (!o.isMountActive())
         return m;
      m.mounted = 1;
      m.parentSerialId = o.mMountParent->getStreamSerialId();
      m.offset = o.mMountOffset;
      m.force = o.mMountForce;
      m.trackRotation = o.mMountTrackRotation;
      m.angle = o.mMountAngle;
      m.owned = o.mMountOwned;
      m.inheritAttributes = o.mMountInheritAttributes;
      return m;
   }

   static void apply(z2dSceneObject& o, const Values& v, U32 version, bool keepDrawOrder)
   {
      o.setFirstTickDone(v.firstTickDone != 0);
      o.setEnabled(v.enabled != 0);
      if (version >= 10)
         o.setPaused(v.paused != 0);
      o.setVisible(v.visible != 0);
      o.setMountRotation(v.mountRotation);
      o.setFlip(v.flipX != 0, v.flipY != 0);
      if (version >= 11)
         o.setSortPoint(v.sortPoint);
      o.setLayer(v.layer);
      o.setGroup(v.graphGroup);
      o.setLifetime(v.lifetime);
      o.setWorldLimit(S32(v.worldLimitMode), v.worldLimitMin, v.worldLimitMax, v.worldLimitCallback != 0);
      o.setAutoMountRotation(v.autoMountRotation);
      o.setCollisionActive(v.collisionFlags[0] != 0, v.collisionFlags[1] != 0);
      o.setCollisionPhysics(v.collisionFlags[2] != 0, v.collisionFlags[3] != 0);
      o.setCollisionMasks(v.collisionGroups, v.collisionLayers);
      o.setCollisionCallback(v.collisionCallback != 0);
      o.setCollisionSuppress(v.collisionSuppress != 0);
      o.setBlending(v.blendingEnabled != 0, S32(v.srcBlendFactor), S32(v.dstBlendFactor));
      o.setBlendColour(ColorF(v.blendColour[0] / 255.0f, v.blendColour[1] / 255.0f, v.blendColour[2] / 255.0f,
                              v.blendColour[3] / 255.0f));
      if (!keepDrawOrder)
         o.setDrawOrderSerial(S32(v.drawOrderSerial));
      o.setUseMouseEvents(v.useMouseEvents != 0);
   }

   template <U32 Version>
   static bool load(z2dSceneObject* object, Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded,
                    bool keepDrawOrder)
   {
      // The body and the physics block are read whole before anything of the
      // object changes (the physics block applies itself only when whole).
      Values values;
      Walker<true> walker(stream, Version);
      if (!walk(walker, values))
         return false;
      if (!object->mPhysics.loadStream(stream, scene, loaded, keepDrawOrder))
         return false;
      apply(*object, values, Version, keepDrawOrder);

      z2dMountRecord mount;
      Walker<true> mountWalker(stream, Version);
      if (!walkMount(mountWalker, mount))
         return false;
      if (mount.mounted)
      {
         z2dSceneObject* parent = loaded ? loaded->find(mount.parentSerialId, object, scene) : nullptr;
         if (!parent)
         {
            // A parent further on in the same load takes the child once it
            // is loaded (mountWaitingChildren); one that never comes leaves
            // the child unmounted.
            if (loaded)
               loaded->waitingMounts.push_back({object, object->getId(), Version, mount});
            return true;
         }
         return mountOn(object, parent, mount, Version);
      }
      object->updateSpatialConfig(true);
      return true;
   }

   /// Mounts a loaded child on its parent with the settings of its block.
   static bool mountOn(z2dSceneObject* child, z2dSceneObject* parent, const z2dMountRecord& mount, U32 version)
   {
      if (version >= 9)
         child->setRotation(mount.angle);
      if (child->mountByOffset(parent, mount.offset, mount.force, mount.trackRotation != 0, false, mount.owned != 0,
                               mount.inheritAttributes != 0) < 0)
         return false;
      child->updateSpatialConfig(true);
      return true;
   }

   template <U32 Version> static bool save(z2dSceneObject* object, Stream& stream, U32 writeKey, U32 serialId)
   {
      Values values = capture(*object);
      Walker<false> walker(stream, Version);
      if (!walk(walker, values))
         return false;
      if (!object->mPhysics.saveStream(stream, writeKey, serialId))
         return false;
      z2dMountRecord mount = captureMount(*object);
      Walker<false> mountWalker(stream, Version);
      return walkMount(mountWalker, mount);
   }
};

//------------------------------------------------------------------------------
// The objects of a load

void z2dLoadedObjects::add(z2dSceneObject* object)
{
   mObjects.push_back(object);
   mIds.push_back(object->getId());
}

void z2dLoadedObjects::truncate(U32 count)
{
   if (count >= mObjects.size())
      return;
   mObjects.setSize(count);
   mIds.setSize(count);
}

void z2dLoadedObjects::forgetDeleted()
{
   // Ids are never handed out twice: a deleted object's id finds nothing.
   if (mGoneAtCheck == z2dSceneObject::getGoneCount())
      return;
   mGoneAtCheck = z2dSceneObject::getGoneCount();
   for (U32 i = 0; i < mObjects.size(); i++)
      if (mObjects[i] && Sim::lookupObjectById(mIds[i]) != mObjects[i])
         mObjects[i] = nullptr;
}

z2dSceneObject* z2dLoadedObjects::at(U32 index)
{
   forgetDeleted();
   return index < mObjects.size() ? mObjects[index] : nullptr;
}

z2dSceneObject* z2dLoadedObjects::find(U32 serialId, const z2dSceneObject* self, const z2dSceneGraph* scene)
{
   forgetDeleted();
   for (z2dSceneObject* object : mObjects)
      if (object && object != self && object->getStreamSerialId() == serialId && object->getSceneGraph() == scene)
         return object;
   return nullptr;
}

bool z2dLoadedObjects::mountWaitingChildren(U32 first, z2dSceneGraph* scene)
{
   for (U32 i = first; i < size() && !waitingMounts.empty(); i++)
   {
      z2dSceneObject* parent = at(i);
      if (!parent)
         continue;
      // A parent a callback took out of the scene takes none of its children.
      const bool inScene = parent->getSceneGraph() == scene;
      const U32 serialId = parent->getStreamSerialId();
      // In the order the children were read, as they would have mounted had
      // the parent come first.
      for (U32 k = 0; k < waitingMounts.size();)
      {
         const z2dWaitingMount entry = waitingMounts[k];
         if (entry.mount.parentSerialId != serialId || entry.child == parent)
         {
            k++;
            continue;
         }
         waitingMounts.erase(k);
         if (!inScene || Sim::lookupObjectById(entry.childId) != entry.child ||
             entry.child->getSceneGraph() != scene)
            continue;
         if (!z2dSceneObjectStreamBody::mountOn(entry.child, parent, entry.mount, entry.version))
            return false;
      }
   }
   return true;
}

namespace
{
const z2dStreamHandlerRegistration<z2dSceneObject> gVersion8(8, &z2dSceneObjectStreamBody::load<8>,
                                                             &z2dSceneObjectStreamBody::save<8>);
const z2dStreamHandlerRegistration<z2dSceneObject> gVersion9(9, &z2dSceneObjectStreamBody::load<9>,
                                                             &z2dSceneObjectStreamBody::save<9>);
const z2dStreamHandlerRegistration<z2dSceneObject> gVersion10(10, &z2dSceneObjectStreamBody::load<10>,
                                                              &z2dSceneObjectStreamBody::save<10>);
const z2dStreamHandlerRegistration<z2dSceneObject> gVersion11(11, &z2dSceneObjectStreamBody::load<11>,
                                                              &z2dSceneObjectStreamBody::save<11>);
} // namespace
