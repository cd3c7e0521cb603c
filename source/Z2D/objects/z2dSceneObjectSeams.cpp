// Copies of scene objects: property by property (copyStateTo), through the
// object's stream block in memory (copy, clone), from a file written by
// saveCopy (loadCopy); and the attached GUI control and extension seams,
// which no class here uses yet.
#include <cstring>
#include <string>

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/objects/z2dSceneObjectDatablock.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "platform/platform.h"
#include "sim/behaviorInstance.h"
#include "sim/behaviorTemplate.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"

namespace
{
/// A memory stream that grows as it is written: a block's size is known only
/// once its class has written it.
class GrowingStream : public Stream
{
 public:
   using Stream::read;
   using Stream::write;

   GrowingStream() { setStatus(StreamOk); }

   bool read(U32 size, void* destination) override
   {
      if (size > mData.size() - mPosition)
      {
         setStatus(StreamEOS);
         return false;
      }
      std::memcpy(destination, mData.data() + mPosition, size);
      mPosition += size;
      return true;
   }
   bool write(U32 size, const void* source) override
   {
      if (mPosition + size > mData.size())
         mData.resize(mPosition + size);
      std::memcpy(&mData[mPosition], source, size);
      mPosition += size;
      return true;
   }
   bool hasCapability(U32) const override { return true; }
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 position) override
   {
      if (position > mData.size())
         return false;
      mPosition = position;
      setStatus(StreamOk);
      return true;
   }
   U32 getStreamSize() override { return U32(mData.size()); }

 private:
   std::string mData;
   U32 mPosition = 0;
};

/// The object's block under a new key, into memory and back into another
/// object. The empty object list means a mount is never repeated.
bool copyThroughStream(z2dSceneObject* from, z2dSceneObject* to, z2dSceneGraph* scene, const char* saveError,
                       const char* loadError)
{
   GrowingStream stream;
   if (!from->saveStream(stream, scene->newSerialiseKey(), 1))
   {
      Con::printWarning("%s", saveError);
      return false;
   }
   stream.setPosition(0);
   z2dLoadedObjects none;
   if (!to->loadStream(stream, scene, &none, true))
   {
      Con::printWarning("%s", loadError);
      return false;
   }
   return true;
}
} // namespace

//------------------------------------------------------------------------------
// Property by property

void z2dSceneObject::copyStateTo(SimObject* targetObject)
{
   Parent::copyStateTo(targetObject);
   z2dSceneObject* target = dynamic_cast<z2dSceneObject*>(targetObject);
   if (!target || target == this)
      return;

   if (mConfigDataBlock)
      target->setConfigDatablock(mConfigDataBlock->getIdText());

   target->setUseMouseEvents(mUseMouseEvents);
   target->setPaused(mPaused);
   target->setVisible(mVisible);
   // The value only: the copy's countdown is not started.
   target->mLifetime = mLifetime;

   target->setPosition(getPosition());
   target->setSize(getSize());
   target->setRotation(getRotation());
   target->mPhysics.setAutoRotation(mPhysics.getAutoRotation());
   target->setFlip(mFlipX, mFlipY);
   target->setSortPoint(mSortPoint);
   target->setLayer(U32(mLayer));
   target->setGroup(U32(mGraphGroup));
   target->setMountRotation(mMountRotation);
   target->setAutoMountRotation(mAutoMountRotation);

   target->setWorldLimit(mWorldLimitMode, mWorldLimitMin, mWorldLimitMax, mWorldLimitCallback);

   target->mCollisionActiveSend = mCollisionActiveSend;
   target->mCollisionActiveReceive = mCollisionActiveReceive;
   target->setCollisionPhysics(mCollisionPhysicsSend, mCollisionPhysicsReceive);
   target->setCollisionMasks(mCollisionGroups, mCollisionLayers);
   target->setCollisionCallback(mCollisionCallback);
   z2dPhysics& to = target->mPhysics;
   to.setCollisionPolyScale(mPhysics.getCollisionPolyScale());
   to.setCollisionCircleScale(mPhysics.getCollisionCircleScale());
   to.setCollisionMaxIterations(mPhysics.getCollisionMaxIterations());
   to.setCollisionDetection(mPhysics.getCollisionDetection());
   to.setCollisionResponse(mPhysics.getCollisionResponse());
   to.setCollisionCircleSuperscribed(mPhysics.getCollisionCircleSuperscribed());

   target->setBlending(mBlendingEnabled, mSrcBlendFactor, mDstBlendFactor);
   target->setBlendColour(mBlendColor);

   to.setConstantForce(mPhysics.getConstantForce(), mPhysics.getConstantForceGravitic());
   to.setForceScale(mPhysics.getForceScale());
   to.setImmovable(mPhysics.getImmovableFlag());
   to.setForwardOnly(mPhysics.getForwardOnly());
   to.setAutoMassInertia(mPhysics.getAutoMassInertia());
   to.setMass(mPhysics.getMass());
   to.setInertia(mPhysics.getInertia());
   to.setDensity(mPhysics.getDensity());
   to.setFriction(mPhysics.getFriction());
   to.setRestitution(mPhysics.getRestitution());
   to.setDamping(mPhysics.getDamping());
   to.setLinearVelocity(mPhysics.getLinearVelocity());
   to.setAngularVelocity(mPhysics.getAngularVelocity());
   to.setMaxLinearVelocity(mPhysics.getMaxLinearVelocity());
   to.setMaxAngularVelocity(mPhysics.getMaxAngularVelocity());
   to.setMinLinearVelocity(mPhysics.getMinLinearVelocity());
   to.setMinAngularVelocity(mPhysics.getMinAngularVelocity());

   for (const z2dLinkPoint& point : mLinkPoints)
      target->addLinkPoint(z2dVector(point.localX, point.localY));

   // Mount settings only: the copy is not mounted.
   target->mMountOffset = mMountOffset;
   target->mMountForce = mMountForce;
   target->mMountTrackRotation = mMountTrackRotation;
   target->mMountOwned = mMountOwned;
   target->mMountInheritAttributes = mMountInheritAttributes;

   target->copyDynamicFieldsFrom(this);

   // Script run from here on (behaviours joining, the copy's callbacks) may
   // delete the copy: whoever clones holds it, and nothing joins it then.
   const std::string targetBehaviors = target->getRealBehaviorList();
   // A joining behaviour's callback may change this object's behaviours: each
   // one it had when the copy began, and still has at its turn, is copied once.
   SimSetWalk<> walk(this, mBehaviors);
   while (SimObject* member = walk.next())
   {
      if (target->isRemoved())
         break;
      BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(member);
      StringTableEntry templateName = instance ? instance->getTemplateName() : nullptr;
      BehaviorTemplate* fromTemplate = instance ? instance->getTemplate() : nullptr;
      if (!templateName || !fromTemplate || targetBehaviors.find(templateName) != std::string::npos)
         continue;
      if (BehaviorInstance* copy = fromTemplate->createInstance())
      {
         copy->copyDynamicFieldsFrom(instance);
         if (!target->addBehavior(copy))
            copy->deleteFromSim();
      }
   }

   if (target->isRemoved())
      return;
   z2dSceneGraph* scene = getSceneGraph();
   if (scene)
   {
      scene->addToScene(target, false);
      // Its first update may have deleted it or the scene.
      if (target->getSceneGraph() != scene)
         return;
   }
   target->updateSpatialConfig(true);
   const Vector<z2dVector>& polygon = mPhysics.getCollisionPolyLocal();
   target->setCollisionPolyCustom(polygon.size(), polygon.address());

   Con::executeMethodArgs(target, 1, "onAdd");
   if (scene && target->getSceneGraph() == scene)
   {
      char sceneId[16];
      platformSprintf(sceneId, sizeof(sceneId), "%u", scene->getId());
      Con::executeMethodArgs(target, 2, "onAddToScene", sceneId);
   }
}

//------------------------------------------------------------------------------
// Through the stream block

bool z2dSceneObject::copy(z2dSceneObject* from, bool copyFields)
{
   if (!from || from == this)
      return false;
   if (from->getClassRep() != getClassRep())
   {
      Con::printWarning("z2dSceneObject::copy() - Cannot Copy; Objects are not the same type! (%s)->(%s)",
                        from->getClassName(), getClassName());
      return false;
   }
   z2dSceneGraph* scene = from->getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dSceneObject::copy() - Cannot Copy Source Object (%d); not in a scene!", S32(from->getId()));
      return false;
   }
   if (getSceneGraph() != scene)
   {
      scene->addToScene(this, true);
      // Its "onAddToScene" or first update may have deleted this object, the
      // source or the scene, or moved one of them out: nothing to copy then.
      if (getSceneGraph() != scene || from->getSceneGraph() != scene)
         return false;
   }
   if (!copyThroughStream(from, this, scene, "z2dSceneObject::copy() - Error saving Copy-stream!",
                          "z2dSceneObject::copy() - Error loading Copy-stream!"))
      return false;
   if (copyFields)
      copyFieldsFrom(from);
   return true;
}

z2dSceneObject* z2dSceneObject::clone(bool copyFields)
{
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dSceneObject::clone() - Cannot Clone Object (%d); not in a scene!", S32(getId()));
      return nullptr;
   }
   z2dSceneObject* made = dynamic_cast<z2dSceneObject*>(AbstractClassRep::createByClassName(getClassName()));
   if (!made)
   {
      Con::printWarning("z2dSceneGraph::clone() - Could not create Classname '%s'.", getClassName());
      return nullptr;
   }
   if (!made->getSceneGraph())
      scene->addToScene(made, true);
   if (!copyThroughStream(this, made, scene, "z2dSceneObject::clone() - Error saving Clone-stream!",
                          "z2dSceneObject::clone() - Error loading Clone-stream!"))
   {
      scene->removeFromScene(made);
      delete made;
      return nullptr;
   }
   if (copyFields)
      made->copyFieldsFrom(this);
   // The copy's onAdd may delete this object.
   SimObjectHold holdThis(this);
   if (!made->addToSim())
   {
      Con::printWarning("z2dSceneGraph::clone() - Could not register object '%s'", getClassName());
      if (made->getSceneGraph())
         made->getSceneGraph()->removeFromScene(made);
      delete made;
      return nullptr;
   }
   return made;
}

z2dSceneObject* z2dSceneObject::cloneWithBehaviors()
{
   z2dSceneObject* made = dynamic_cast<z2dSceneObject*>(AbstractClassRep::createByClassName(getClassName()));
   if (!made)
   {
      Con::printError("z2dSceneObject::cloneWithBehaviors - Unable to create cloned object.");
      return nullptr;
   }
   made->copyFieldsFrom(this);
   // The copy's onAdd callbacks (at registration, and again once its state is
   // copied) may delete the copy or this object.
   SimObjectHold holdThis(this);
   if (!made->addToSim())
   {
      Con::printWarning("z2dSceneObject::cloneWithBehaviors() - Unable to register cloned object.");
      delete made;
      return nullptr;
   }
   SimObjectHold holdMade(made);
   copyStateTo(made);
   return made->isRemoved() ? nullptr : made;
}

bool z2dSceneObject::loadCopy(const char* fileName)
{
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dSceneObject::loadCopy() - Cannot Load a copy; not in a scene!");
      return false;
   }
   StringTableEntry path = ResourceManager ? ScriptFilePaths::readPath(fileName) : nullptr;
   Stream* stream = path ? ResourceManager->openStream(path) : nullptr;
   if (!stream)
   {
      Con::printWarning("z2dSceneObject::loadCopy() - Could not Open File '%s' for Copy.", fileName);
      return false;
   }
   z2dLoadedObjects none;
   const bool loaded = loadStream(*stream, scene, &none, true);
   ResourceManager->closeStream(stream);
   if (!loaded)
   {
      Con::printWarning("z2dSceneObject::loadCopy() - Error Loading Copy!");
      return false;
   }
   return true;
}

bool z2dSceneObject::saveCopy(const char* fileName)
{
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
   {
      Con::printWarning("z2dSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!");
      return false;
   }
   // Written only where every script write goes.
   StringTableEntry path = ResourceManager ? ScriptFilePaths::writePath(fileName) : nullptr;
   FileStream stream;
   if (!path || !ResourceManager->openFileForWrite(stream, path, FileStream::Write))
   {
      Con::printWarning("z2dSceneObject::saveCopy() - Could not open File '%s' for Copy.", fileName);
      return false;
   }
   const bool saved = saveStream(stream, scene->newSerialiseKey(), 1);
   stream.close();
   if (!saved)
      Con::printWarning("z2dSceneObject::saveCopy() - Error Saving Copy!");
   return saved;
}

//------------------------------------------------------------------------------
// The attached GUI control and extensions.

void z2dSceneObject::updateAttachedGui() { placeAttachedGui(); }

bool z2dSceneObject::extensionQuery(U32, void*, void*) { return false; }

void z2dSceneObject::extensionNotify(U32, void*) {}
