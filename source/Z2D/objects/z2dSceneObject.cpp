// The scene object's construction, scene membership, lifecycle, simple
// setters, configuration datablocks, the write-field filter and its stream
// block framing.
#include "Z2D/objects/z2dSceneObject.h"

#include <string>
#include <vector>

#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObjectDatablock.h"
#include "Z2D/objects/z2dSceneObjectGroup.h"
#include "Z2D/window/z2dSceneWindowLink.h"
#include "console/console.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "sim/behaviorInstance.h"
#include "sim/simBase.h"
#include "sim/simListWalk.h"
#include "sim/simSync.h"

// Takes a 2D scene object from construction through registration, scene membership and removal,
// and filters what is written when it is saved. Registration puts the object in a scene first,
// then adds its behaviours, then tells the script; removal tells the script first and takes the
// object apart afterwards. Script callbacks may delete the object, so the code checks again after
// them before going on. Deletion normally goes through the scene's queue, and the view-safe calls
// put it off while the camera sees the object. A configuration datablock fills fields on
// assignment and later serves as the reference for which fields need writing.
IMPLEMENT_CONOBJECT(z2dSceneObject);

// The table is built on the first call and shared by every object, so saving and loading frame
// their blocks from the same version list.
z2dStreamBlockTable<z2dSceneObject>& z2dSceneObject::getStreamTable()
{
   // Version 8 is still read; every save writes 11. The body handlers come
   // with the scene object's stream body.
   static z2dStreamBlockTable<z2dSceneObject> table(
       "z2dSceneObject", "2DSO", 11,
       {{8, 1, nullptr, nullptr}, {9, 0, nullptr, nullptr}, {10, 0, nullptr, nullptr}, {11, 0, nullptr, nullptr}});
   return table;
}

// Both links start at the object itself, which is what unlinked means here, so the link code needs
// no null checks. The layer and group masks start at bit 0 to agree with layer 0 and group 0. The
// last write key starts as the unwritten key, so the first save is not taken for a repeat.
z2dSceneObject::z2dSceneObject()
    : mNext(this), mPrevious(this), mWalkStamp(0), mFirstTickDone(false), mSafeDeletePending(false), mDeleteReady(true),
      mPaused(false), mPauseMountUpdates(false), mMountOwned(true), mUpdateCallback(false), mMountParent(nullptr),
      mConfigDataBlock(nullptr), mChildObject(false), mPickable(true), mSendAllowed(true), mReceiveAllowed(true),
      mAlwaysInScope(false), mDebugMask(0), mStreamSerialId(0), mLastPickFraction(0.0f), mTimerEventId(0),
      mCameraMountWindow(nullptr), mMountNodeId(0), mMountForce(0.0f), mOffsetFromVelocity(false),
      mBaseVelocityAdaptionFactor(-1.0f), mMountVelocityTime(0.0f), mMountAngularVelocity(0.0f), mAlphaVelocity(0.0f),
      mCollisionReceiveCallback(false), mWantsCollisionCallback(false), mWantsCollisionReceiveCallback(false),
      mMaskRotationOffset(0.0f), mUseMaskRotation(false), mMaskRotationObject(nullptr), mMountTrackRotation(true),
      mMountAngle(0.0f), mMountInheritAttributes(true), mTrigger(false), mVisible(true), mMountRotation(0.0f),
      mFlipX(false), mFlipY(false), mLayer(0), mGraphGroup(0), mLifetime(0.0f), mLifetimeActive(false),
      mWorldLimitMode(Z2DNames::WorldLimitOff), mWorldLimitCallback(false), mAutoMountRotation(0.0f),
      mAutoMountRotationActive(false), mCollisionActiveSend(false), mCollisionActiveReceive(false),
      mCollisionPhysicsSend(true), mCollisionPhysicsReceive(true), mCollisionLayers(Z2D::AllMask),
      mCollisionGroups(Z2D::AllMask), mCollisionCallback(false), mCollisionSuppress(false), mBlendingEnabled(true),
      mSrcBlendFactor(770), mDstBlendFactor(771), mBlendColor(1.0f, 1.0f, 1.0f, 1.0f), mUseMouseEvents(false),
      mMouseLocked(false), mAttachedGuiControl(nullptr), mAttachedGuiWindow(nullptr), mAttachedGuiSizeControl(false),
      mDrawOrderSerial(0), mLayerMask(Z2D::maskBit(0)),
      mGroupMask(Z2D::maskBit(0)), mWorldClipBounds{0.0f, 0.0f, 0.0f, 0.0f}, mSceneObjectGroup(nullptr),
      mLastWriteKey(Z2DStream::UnwrittenKey), mHeaderId(Z2DStream::headerId("2DSO"))
{
   mMountFrame.setRotation(mMountRotation);
   mPhysics.initialise(this, nullptr);
   setupWorldLimitBodies();
   // The list points at the body embedded in this object, so the entry is good only as long as the
   // object lives.
   mCollisionPhysicsList.push_back(&mPhysics);
}

// Raised both in onRemove and in the destructor, so a registered object may count twice. Watches
// compare it only for equality, so a change matters and the amount does not.
U32 z2dSceneObject::smGoneCount = 0;

// Reached from alive() only when the gone count has moved. Finding the same pointer under the id
// shows that some other object went, not this one.
bool z2dObjectWatch::lookUp() const
{
   // Ids are never handed out twice: a removed object's id finds nothing. An
   // object never registered cannot be deleted by a script.
   return !mId || Sim::lookupObjectById(mId) == mObject;
}

z2dSceneObject::~z2dSceneObject()
{
   // Also covers an object that was never registered and so never ran onRemove.
   smGoneCount++;
   // An object that still has a scene at this point must leave it, or the scene would keep a
   // pointer to freed memory.
   if (z2dSceneGraph* scene = getSceneGraph())
      scene->removeFromScene(this);
}

//------------------------------------------------------------------------------
// Scene membership

z2dSceneGraph* z2dSceneObject::getSceneGraph() const { return static_cast<z2dSceneGraph*>(mSceneGraph.get()); }

// Stores the reference only; it does not link the object into a list, which linkAfter and
// linkBefore do.
void z2dSceneObject::setSceneGraph(z2dSceneGraph* scene) { mSceneGraph = scene; }

F32 z2dSceneObject::getSceneTime() const
{
   z2dSceneGraph* scene = getSceneGraph();
   return scene ? scene->getSceneTime() : 0.0f;
}

// Makes this object the successor of the given one, which must not be null. With A followed by B,
// linking X after A gives A, X, B.
void z2dSceneObject::linkAfter(z2dSceneObject* object)
{
   // Leaving the old place first closes the gap there, so an object already in a list can be moved
   // with one call.
   unlink();
   mPrevious = object;
   mNext = object->mNext;
   // Must run while object->mNext still names the old successor; after the next line it would name
   // this object instead.
   object->mNext->mPrevious = this;
   object->mNext = this;
}

void z2dSceneObject::linkBefore(z2dSceneObject* object)
{
   unlink();
   mNext = object;
   mPrevious = object->mPrevious;
   // As in linkAfter, the old neighbour is reached through the given object, so this comes before
   // that object's own link changes.
   object->mPrevious->mNext = this;
   object->mPrevious = this;
}

void z2dSceneObject::unlink()
{
   mPrevious->mNext = mNext;
   mNext->mPrevious = mPrevious;
   // Pointing back at itself makes isLinked() false and makes a second unlink harmless, as it then
   // only writes the object's own links.
   mNext = mPrevious = this;
}

//------------------------------------------------------------------------------
// Lifecycle

bool z2dSceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An object that was given a scene before registration keeps it, and a child object is not put
   // in the default scene.
   if (!getSceneGraph() && !mChildObject)
      if (z2dSceneGraph* scene = z2dSceneGraph::getDefaultScene())
         scene->addToScene(this, true);
   // A callback that deletes the object ends its registration: it hears no more.
   if (isRemoved())
      return true;
   addBehaviors();
   if (isRemoved())
      return true;
   Con::executeMethodArgs(this, 1, "onAdd");
   if (isRemoved())
      return true;
   // The scene is fetched afresh, since the behaviours or the onAdd callback may have changed or
   // cleared it.
   if (z2dSceneGraph* scene = getSceneGraph())
   {
      char sceneId[16];
      platformSprintf(sceneId, sizeof(sceneId), "%u", scene->getId());
      Con::executeMethodArgs(this, 2, "onAddToScene", sceneId);
   }
   // Registration itself succeeded, so the result is true even on the paths where a callback has
   // deleted the object.
   return true;
}

void z2dSceneObject::onRemove()
{
   // Watches of this object look it up from now on.
   smGoneCount++;
   // Runs before anything is taken apart, so the script still finds the object's scene and link
   // points in place.
   Con::executeMethodArgs(this, 1, "onRemove");
   mAttachedGuiControl = nullptr;
   mAttachedGuiWindow = nullptr;
   if (z2dSceneGraph* scene = getSceneGraph())
      scene->removeFromScene(this);
   removeAllLinkPoints();
   Parent::onRemove();
}

// The lock is held only for the search. It is released on return and does not protect the returned
// instance afterwards.
BehaviorInstance* z2dSceneObject::findBehavior(StringTableEntry templateName)
{
   // Template names are interned, so the comparison ignores letter case.
   SimLock lock(mBehaviors.setMutex);
   return getBehavior(templateName);
}

void z2dSceneObject::safeDelete()
{
   // A request to delete a child object is ignored here, also when it arrives through
   // recursiveSafeDelete.
   if (mChildObject)
      return;
   // With a scene the deletion is left to the scene's queue, so the object still exists when this
   // returns. Without one it is deleted below at once.
   if (z2dSceneGraph* scene = getSceneGraph())
   {
      scene->addSafeDelete(this);
      return;
   }
   if (isDeleted())
      return;
   // An object its group already took out of the object manager is deleted
   // by that group; deleting it here too would free it twice.
   if (isRemoved() && getGroup())
      return;
   deleteFromSim();
}

// The time and the flag change together: 3 stores 3 and starts the countdown, while -2 stores 0
// and stops it.
void z2dSceneObject::setLifetime(F32 seconds)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_setLifetime);
   mLifetime = seconds > 0.0f ? seconds : 0.0f;
   mLifetimeActive = seconds > 0.0f;
}

namespace
{
/// Runs a script method on the object again after 300 ms with the same arguments.
U32 rescheduleViewSafe(z2dSceneObject* object, const char* method, F32 time, bool recursive, bool upMountChain)
{
   char timeText[32];
   platformSprintf(timeText, sizeof(timeText), "%g", double(time));
   // Laid out as a console call: the method name, then the object's id, then the method's own
   // arguments, with the flags as "1" or "0".
   const char* args[] = {method, object->getIdText(), timeText, recursive ? "1" : "0", upMountChain ? "1" : "0"};
   // The queued call runs the camera test again, so an object that stays in view is tried about
   // every 300 ms until it leaves.
   return Sim::queueEvent(object, new SimConsoleEvent(5, args, true), Sim::currentTime() + 300);
}

/// Up the mount chain, stopping below a parent whose class field is "LayerNode".
z2dSceneObject* topOfMountChain(z2dSceneObject* object)
{
   // For a gun mounted on a ship that is mounted on a "LayerNode" parent, the result is the ship.
   // An unmounted object gives itself. The class name comparison is case-sensitive.
   while (z2dSceneObject* parent = object->getMountParent())
   {
      const char* className = parent->classField;
      if (className && !platformStrcmp(className, "LayerNode"))
         break;
      object = parent;
   }
   return object;
}
} // namespace

void z2dSceneObject::viewSafeReset(F32 time, bool recursive, bool upMountChain)
{
   if (Z2DGameHooks::camera().isInsideView(this, 2, 1, time))
   {
      // The event id is left in a field on the object, replaced on each retry; the field is not
      // cleared once the reset runs.
      const U32 schedule = rescheduleViewSafe(this, "viewSafeReset", time, recursive, upMountChain);
      char text[16];
      platformSprintf(text, sizeof(text), "%u", schedule);
      setFieldText(StringTable_insert("viewSafeResetSchedule"), nullptr, text);
      return;
   }
   if (!recursive)
   {
      Con::executeMethodArgs(this, 1, "onSafeReset");
      return;
   }
   // The climb happens only in the recursive case; without recursion upMountChain has no effect
   // beyond being passed on to retries.
   z2dSceneObject* start = upMountChain ? topOfMountChain(this) : this;
   start->recursiveSafeReset();
}

void z2dSceneObject::viewSafeDelete(F32 time, bool recursive, bool upMountChain)
{
   if (Z2DGameHooks::camera().isInsideView(this, 2, 1, time))
   {
      rescheduleViewSafe(this, "viewSafeDelete", time, recursive, upMountChain);
      return;
   }
   if (!recursive)
   {
      safeDelete();
      return;
   }
   // Starting at the top takes the whole mounted assembly, including siblings of this object, not
   // just what hangs below it.
   z2dSceneObject* start = upMountChain ? topOfMountChain(this) : this;
   start->recursiveSafeDelete();
}

template <class Visit> void z2dSceneObject::walkMountedChildren(Visit&& visit)
{
   // The callbacks may change the mounts: each child mounted here when the
   // walk began, and still mounted here at its turn, once.
   simWalkList<z2dSceneObject>(
       this, mMountedChildren, [this](z2dSceneObject* child) { return child->mMountParent == this; }, visit);
}

// Works from the leaves up: with C mounted on B and B on A, a call on A tells C, then B, then A.
void z2dSceneObject::recursiveSafeReset()
{
   walkMountedChildren([](z2dSceneObject* child) { child->recursiveSafeReset(); });
   // A child's callback may have deleted this object.
   if (!isRemoved())
      Con::executeMethodArgs(this, 1, "onSafeReset");
}

void z2dSceneObject::recursiveSafeDelete()
{
   walkMountedChildren([](z2dSceneObject* child) { child->recursiveSafeDelete(); });
   // Comes last because an object in no scene may be deleted right here, after which its child
   // list must not be touched.
   safeDelete();
}

//------------------------------------------------------------------------------
// Simple setters

void z2dSceneObject::setLayer(U32 layer)
{
   // The parameter is unsigned, so a negative number from a caller arrives as a huge one and is
   // refused too; the cast in the warning prints it as negative again.
   if (layer >= Z2D::LayerCount)
   {
      Con::printWarning("z2dSceneObject::setLayer() - Invalid Layer '%d' (0-31).", S32(layer));
      return;
   }
   mLayer = S32(layer);
   // Must change together with the layer number, since the container's queries read the mask.
   mLayerMask = Z2D::maskBit(layer);
}

void z2dSceneObject::setGroup(U32 group)
{
   if (group >= Z2D::GroupCount)
   {
      Con::printWarning("z2dSceneObject::setGroup() - Invalid Group '%d' (0-31).", S32(group));
      return;
   }
   mGraphGroup = S32(group);
   mGroupMask = Z2D::maskBit(group);
}

void z2dSceneObject::setMountRotation(F32 degrees)
{
   mMountRotation = Z2D::wrapDegrees(degrees);
   // The mount frame turns by the sum of both angles: an object at 30 degrees with a mount
   // rotation of 45 gives a frame at 75.
   mMountFrame.setRotation(mPhysics.getRotation() + mMountRotation);
}

void z2dSceneObject::setAutoMountRotation(F32 degreesPerSecond)
{
   mAutoMountRotation = degreesPerSecond;
   // A speed close enough to zero counts as off, although the value itself is still stored.
   mAutoMountRotationActive = !Z2D::isZero(degreesPerSecond);
}

// Each direction is judged alone. On an object that may send but not receive, asking for both
// warns once, turns sending on and leaves receiving off.
void z2dSceneObject::setCollisionActive(bool send, bool receive)
{
   if (send && !mSendAllowed)
   {
      Con::printWarning("z2dSceneObject::setCollisionActive() - Send collision not allowed for this object! (%d).",
                        S32(getId()));
      send = false;
   }
   if (receive && !mReceiveAllowed)
   {
      Con::printWarning("z2dSceneObject::setCollisionActive() - Receive collision not allowed for this object! (%d).",
                        S32(getId()));
      receive = false;
   }
   mCollisionActiveSend = send;
   mCollisionActiveReceive = receive;
}

// Passes the other direction's stored flag through so that it survives. The check runs on both, so
// a direction disallowed since it was set is warned about and cleared.
void z2dSceneObject::setCollisionActiveSend(bool send) { setCollisionActive(send, mCollisionActiveReceive); }

void z2dSceneObject::setCollisionActiveReceive(bool receive) { setCollisionActive(mCollisionActiveSend, receive); }

//------------------------------------------------------------------------------
// Configuration datablocks

void z2dSceneObject::setConfigDatablock(const char* name)
{
   if (mConfigDataBlock)
      mConfigDataBlock->removeUser(this);
   // A null or empty name only detaches the datablock; values already copied from it stay on the
   // object.
   if (!name || !name[0])
   {
      mConfigDataBlock = nullptr;
      return;
   }
   z2dSceneObjectDatablock* block = dynamic_cast<z2dSceneObjectDatablock*>(Sim::lookupObject(name));
   if (!block)
      return;
   z2dSceneObjectDatablock* defaults = z2dSceneObjectDatablock::getDefault();

   // Every static field of the object's class, in declaration order, that the
   // datablock sets to something other than the default datablock does.
   const AbstractClassRep::FieldList& fields = getFieldList();
   for (const AbstractClassRep::Field& field : fields)
   {
      // Group markers carry no value; the object's place in the hierarchy is
      // not configuration (the datablock's own group would move the object
      // into the datablock group).
      if (field.type < 0 || !platformStricmp(field.pFieldname, "parentGroup"))
         continue;
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char indexText[16];
         const char* index = nullptr;
         // Only array fields are addressed by an index; a single value is read and set with a null
         // one.
         if (field.elementCount > 1)
         {
            platformSprintf(indexText, sizeof(indexText), "%d", element);
            index = indexText;
         }
         // Copies: reading a field may reuse the console's return buffer.
         const std::string value = block->getFieldText(field.pFieldname, index);
         // Empty text counts as not set, so a datablock cannot blank a field of the object.
         if (value.empty())
            continue;
         // If the default datablock says 0, a block that also says 0 leaves the object's own value
         // alone, while one that says 5 overwrites it. Without a default datablock every non-empty
         // value is applied.
         if (defaults && !platformStricmp(defaults->getFieldText(field.pFieldname, index), value.c_str()))
            continue;
         setFieldText(field.pFieldname, index, value.c_str());
      }
   }
   copyDynamicFieldsFrom(block);
   block->addUser(this);
   mConfigDataBlock = block;
}

bool z2dSceneObject::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   if (!Parent::shouldWriteField(fieldName, value))
      return false;
   // A value equal to the reference is left out of the file. With a datablock that says 5, an
   // object at 5 writes nothing, but one changed to 0 writes 0, even when 0 is the general
   // default.
   SimObject* reference = mConfigDataBlock;
   if (!reference)
      reference = z2dSceneObjectDatablock::getDefault();
   if (reference)
   {
      const std::string referenceText = reference->getFieldText(fieldName, nullptr);
      if (!platformStricmp(referenceText.c_str(), value ? value : ""))
         return false;
   }
   if (!platformStricmp(fieldName, "scenegraph"))
      return false;
   // These fields describe how the object hangs on its parent, so they are written only while it
   // has one.
   if (!isMounted())
   {
      static const char* const mountFields[] = {"mountOffset", "mountForce", "mountTrackRotation", "mountOwned",
                                                "mountInheritAttributes"};
      for (const char* mountField : mountFields)
         if (!platformStricmp(fieldName, mountField))
            return false;
   }
   if (mPhysics.getAutoMassInertia() && (!platformStricmp(fieldName, "mass") || !platformStricmp(fieldName, "inertia")))
      return false;
   return true;
}

void z2dSceneObject::writeFields(Stream& stream, U32 tabStop)
{
   if (isMounted())
   {
      // Rotation is written within the parent's mount frame.
      if (mMountTrackRotation)
         setRotation(mPhysics.getRotation() - mMountParent->getMountRotation() - mMountParent->getRotation());
      // Copied to a string because the console's return buffer may be reused by the calls that
      // follow. The field has to be set before the parent class writes the fields out.
      const std::string mountId = mMountParent->getFieldText(StringTable_insert("mountID"), nullptr);
      setFieldText(StringTable_insert("mountToID"), nullptr, mountId.c_str());
   }
   Parent::writeFields(stream, tabStop);
}

//------------------------------------------------------------------------------
// Stream block framing

bool z2dSceneObject::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   // An object reached twice in one save is written once; the second call writes nothing, not even
   // the id, and still reports success.
   if (writeKey == mLastWriteKey)
      return true;
   // Marked before the block is written, so a path leading back to this object from inside its own
   // block ends at the test above.
   mLastWriteKey = writeKey;
   mStreamSerialId = serialiseId;
   // The id stands in front of the block, and loadStream reads the two in the same order.
   if (!stream.write(serialiseId))
      return false;
   return getStreamTable().saveBlock(this, stream, writeKey, serialiseId);
}

bool z2dSceneObject::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   U32 serialiseId = 0;
   if (!stream.read(&serialiseId))
      return false;
   mStreamSerialId = serialiseId;
   return getStreamTable().loadBlock(this, stream, scene, loaded, keepDrawOrder);
}
