// The scene graph: membership, safe deletion, the tick with its per-object
// gates, interpolation and the scene pause.
#include "Z2D/scene/z2dSceneGraph.h"

#include <map>
#include <unordered_set>
#include <vector>

#include "Z2D/base/z2dBaseDatablock.h"
#include "Z2D/scene/z2dGameHooks.h"
#include "Z2D/scene/z2dSceneGraphDatablock.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/objects/z2dSceneObjectGroup.h"
#include "Z2D/window/z2dSceneWindowLink.h"
#include "console/console.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "sim/simBase.h"
#include "sim/simSync.h"

IMPLEMENT_CONOBJECT(z2dSceneGraph);

namespace
{
SimObjectPtr<z2dSceneGraph>& levelLoadingScene()
{
   static SimObjectPtr<z2dSceneGraph> scene;
   return scene;
}

SimObjectPtr<z2dSceneGraph>& defaultScene()
{
   static SimObjectPtr<z2dSceneGraph> scene;
   return scene;
}

/// Holds on queued events, by sequence number: how many paused scenes hold
/// each one and since when. A scene releases exactly the event it held, and
/// an event stays held while any scene still holds it.
struct EventHold
{
   U32 holders;
   SimTime since;
};

std::map<U32, EventHold>& eventHolds()
{
   static std::map<U32, EventHold> holds;
   return holds;
}

SimEvent* findQueuedEvent(U32 sequence)
{
   for (SimEvent* event = Sim::getEventQueueHead(); event; event = event->nextEvent)
      if (event->sequenceCount == sequence)
         return event;
   return nullptr;
}

/// Deletes a scene object or group that the scene let go of, unless its owner
/// group already took it out of the object manager (that group deletes it).
void deleteReleased(SimObject* object)
{
   if (object->isDeleted() || (object->isRemoved() && object->getGroup()))
      return;
   if (object->isProperlyAdded() || object->isRemoved())
      object->deleteFromSim();
   else
      delete object;
}

void callWithSceneId(SimObject* object, const char* method, z2dSceneGraph* scene)
{
   char sceneId[16];
   platformSprintf(sceneId, sizeof(sceneId), "%u", scene->getId());
   Con::executeMethodArgs(object, 2, method, sceneId);
}
} // namespace

z2dSceneGraph* z2dSceneGraph::getLevelLoadingScene() { return levelLoadingScene().get(); }
void z2dSceneGraph::setLevelLoadingScene(z2dSceneGraph* scene) { levelLoadingScene() = scene; }
z2dSceneGraph* z2dSceneGraph::getDefaultScene() { return defaultScene().get(); }
void z2dSceneGraph::setDefaultScene(z2dSceneGraph* scene) { defaultScene() = scene; }

z2dStreamBlockTable<z2dSceneGraph>& z2dSceneGraph::getStreamTable()
{
   // Versions 2 and 3 are read; every save writes 3. The body handlers come
   // with scene files.
   static z2dStreamBlockTable<z2dSceneGraph> table("z2dSceneGraph", "2DSG", 3,
                                                   {{2, 0, nullptr, nullptr}, {3, 0, nullptr, nullptr}});
   return table;
}

z2dSceneGraph::z2dSceneGraph()
    : mInitialised(false), mSceneObjectCount(0), mSceneTime(0.0f), mPauseStart(0), mPaused(false),
      mHoldsEventQueue(false), mHeldEventSequence(0), mConstantForceActive(false), mConstantForceGravitic(false),
      mDebugMask(0), mContainer(this), mMaxBinRelocations(0), mMaxBinCollisions(0), mListHead(nullptr),
      mTickCursor(nullptr), mWalkSerial(0), mDrawOrderSerial(0), mUseLayerSorting(true), mLastInFrontSorting(true),
      mLoading(false), mConfigDataBlock(nullptr), mLayerSortModes{}, mLastSerialiseKey(Z2DStream::UnwrittenKey),
      mHeaderId(Z2DStream::headerId("2DSG"))
{
}

z2dSceneGraph::~z2dSceneGraph()
{
   if (mHoldsEventQueue)
      releasePauseHold();
   // A graph destroyed without being removed still lets its objects go.
   clearScene(false);
   delete mListHead;
   mListHead = nullptr;
}

//------------------------------------------------------------------------------
// Life

bool z2dSceneGraph::onAdd()
{
   if (!Parent::onAdd())
      return false;

   z2dSceneGraphDatablock* config = dynamic_cast<z2dSceneGraphDatablock*>(mConfigDataBlock);
   if (config && z2dBaseDatablock::isUsable(config) && config->mContainerBinCount >= 0)
      initialise(config->mContainerBinSize, U32(config->mContainerBinCount), config->mUseLayerSorting,
                 config->mLastInFrontSorting);
   if (!mInitialised)
      initialise(100.0f, 64, true, true);

   if (!mListHead)
      mListHead = new z2dSceneObject;
   for (U32 i = 0; i < Z2D::LayerCount; i++)
      mPickBuckets[i].clear();

   if (z2dSceneObject* tileMap = dynamic_cast<z2dSceneObject*>(AbstractClassRep::createByClassName("z2dTileMap")))
   {
      if (tileMap->addToSim())
      {
         tileMap->setModStaticFields(true);
         tileMap->setModDynamicFields(true);
         // Held before it joins: a script's "onAddToScene" may delete it.
         mGlobalTileMap = tileMap;
         addToScene(tileMap, true);
      }
      else
         delete tileMap;
   }

   // A script that deleted the graph as its map joined ends its registration.
   if (isRemoved())
      return true;
   setLevelLoadingScene(this);
   Con::executeMethodArgs(this, 1, "onAdd");
   return true;
}

void z2dSceneGraph::onRemove()
{
   Con::executeMethodArgs(this, 1, "onRemove");
   Parent::onRemove();
   clearScene(true);
   processSafeDeletes(true);
   detachAllSceneWindows();
   // A deleted scene must not leave the program's events held.
   if (mHoldsEventQueue)
      releasePauseHold();
   mPaused = false;
   // The list's sentinel stays until the graph is freed: a walk that a
   // callback removed the graph from still steps onto it and ends there.
}

bool z2dSceneGraph::initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting)
{
   UseScope use(this);
   if (mInitialised)
   {
      clearScene(true);
      mContainer.clearBins();
      mInitialised = false;
   }
   if (!mContainer.initialise(this, binSize, binCount))
      return false;
   mUseLayerSorting = useLayerSorting;
   mLastInFrontSorting = lastInFrontSorting;
   mInitialised = true;
   return true;
}

//------------------------------------------------------------------------------
// Membership

void z2dSceneGraph::linkAtEnd(z2dSceneObject* object)
{
   // Stamped as reached: a walk going on now passes it by, the next one takes it.
   object->mWalkStamp = mWalkSerial;
   object->linkBefore(mListHead);
}

bool z2dSceneGraph::isBehindTickCursor(const z2dSceneObject* object) const
{
   for (const z2dSceneObject* step = object; step != mListHead; step = step->mNext)
      if (step == mTickCursor)
         return step != object;
   // The cursor is at the end: the whole list is behind it.
   return mTickCursor == mListHead;
}

void z2dSceneGraph::moveBehindInIntegration(z2dSceneObject* object, z2dSceneObject* leader)
{
   if (object == leader || !object->isLinked() || !leader->isLinked())
      return;
   // A walk that has passed the leader but not yet reached the object would
   // never reach it behind the leader: the walk goes on from the object then
   // (what lies between was reached already, and is passed by).
   const bool rewind = mTickCursor && object->mWalkStamp != mWalkSerial && leader->mWalkStamp == mWalkSerial &&
                       isBehindTickCursor(leader);
   // A tick walking the list goes on from where the object was.
   if (mTickCursor == object)
      mTickCursor = object->mNext;
   object->linkAfter(leader);
   if (rewind)
      mTickCursor = object;
}

void z2dSceneGraph::placeInListOrder(const std::vector<z2dSceneObject*>& order)
{
   // The list as it is to be: each place that one of these objects holds
   // takes the next of them.
   const std::unordered_set<const z2dSceneObject*> placed(order.begin(), order.end());
   std::vector<z2dSceneObject*> wanted;
   wanted.reserve(mSceneObjectCount);
   size_t next = 0;
   for (z2dSceneObject* object = getFirstSceneObject(); object; object = getNextSceneObject(object))
      wanted.push_back(placed.count(object) && next < order.size() ? order[next++] : object);
   if (next != order.size())
      return;
   // Front to back, each object behind the one before it; moved only where
   // it stands elsewhere (a walk going on keeps its place, as for a mount).
   z2dSceneObject* previous = mListHead;
   for (z2dSceneObject* object : wanted)
   {
      if (object->mPrevious != previous)
         moveBehindInIntegration(object, previous);
      previous = object;
   }
}

z2dSceneObject* z2dSceneGraph::getFirstSceneObject() const
{
   if (!mListHead || mListHead->mNext == mListHead)
      return nullptr;
   return mListHead->mNext;
}

z2dSceneObject* z2dSceneGraph::getNextSceneObject(z2dSceneObject* object) const
{
   z2dSceneObject* next = object->mNext;
   return next == mListHead ? nullptr : next;
}

z2dSceneObject* z2dSceneGraph::getSceneObject(U32 index) const
{
   if (index >= mSceneObjectCount)
      return nullptr;
   z2dSceneObject* object = getFirstSceneObject();
   for (U32 i = 0; i < index && object; i++)
      object = getNextSceneObject(object);
   return object;
}

bool z2dSceneGraph::isMemberThroughGroups(SimObject* object)
{
   if (hasMember(object))
      return true;
   // Up through the groups that hold it: a member when one of them is.
   for (z2dSceneObjectGroup* group = z2dSceneObjectGroup::getSceneObjectGroup(object); group;
        group = group->getParentGroup())
      if (hasMember(group))
         return true;
   return false;
}

void z2dSceneGraph::warnSceneOccupancy(const z2dSceneObject* object)
{
   if (!object->getChildObject() && Con::getBoolVariable("$pref::Z2D::warnSceneOccupancy", false))
      Con::printWarning("z2dSceneGraph::addToScene() - Object '%s' is already in a SceneGraph!.", object->getIdText());
}

void z2dSceneGraph::addToScene(z2dSceneObject* object, bool callOnAdd)
{
   // Nothing joins a graph or an object that has left the object manager.
   if (!object || isRemoved() || object->isRemoved())
      return;
   // The object's first update and collisions run script.
   UseScope use(this);
   if (z2dSceneGraph* current = object->getSceneGraph())
   {
      warnSceneOccupancy(object);
      current->removeFromScene(object);
      // Its "onRemoveFromScene" may have deleted it or this graph (whose
      // deletion waits while this call uses it), or put it into a scene
      // itself. It stays where that leaves it, as when it joins as a member.
      if (isRemoved() || mDeletePending || object->isRemoved() || object->getSceneGraph())
         return;
   }
   if (!Z2D::isValidLayer(object->getLayer()))
   {
      Con::printWarning("z2dSceneGraph::addToScene() - Object '%s' has invalid layer!", object->getIdText());
      return;
   }
   if (!mListHead)
      mListHead = new z2dSceneObject;

   object->setSceneGraph(this);
   object->getPhysics().setSpatialsDirty();
   object->updateSpatialConfig(true);

   if (!object->isLinked())
   {
      linkAtEnd(object);
      if (object->isMemberOfClass("z2dTrigger"))
         mTriggerSet.addObject(object);
      mSceneObjectCount++;
   }

   if (!mLoading)
   {
      if (mLastInFrontSorting)
         object->setDrawOrderSerial(mDrawOrderSerial++);
      else
         object->setDrawOrderSerial(--mDrawOrderSerial);
   }

   // Derived state is valid before the first tick. Its update callback may
   // delete the object or this graph, or take the object out of the scene.
   SimObjectHold hold(object);
   object->preIntegrate(mSceneTime, 0.0f, &mDebugStats);
   object->integrateObject(mSceneTime, 0.0f, &mDebugStats);
   object->onUpdate(mSceneTime, 0.0f, &mDebugStats);
   if (isRemoved() || object->isRemoved() || object->getSceneGraph() != this)
      return;

   if (!isMemberThroughGroups(object))
      Parent::addObject(object);

   if (callOnAdd && object->isProperlyAdded())
      callWithSceneId(object, "onAddToScene", this);
}

void z2dSceneGraph::removeFromScene(z2dSceneObject* object)
{
   if (!object)
      return;
   UseScope use(this);
   if (object->getSceneGraph() != this)
   {
      Con::printWarning("z2dSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", object->getIdText());
      return;
   }

   // Children first: owned ones delete themselves, all of them dismount.
   Vector<z2dSceneObject*> mounted;
   object->takeMountReferences(mounted);
   std::vector<SimObjectRef> children(mounted.begin(), mounted.end());
   for (SimObjectRef& child : children)
      if (z2dSceneObject* mounted = static_cast<z2dSceneObject*>(child.get()))
         mounted->onMountParentRemoved(object);
   // The children's callbacks may have deleted it or this graph, or moved it
   // to another scene: that removal did the rest and told its script.
   if (object->getSceneGraph() != this)
      return;
   if (z2dSceneWindowLink* window = dynamic_cast<z2dSceneWindowLink*>(object->getCameraMountWindow()))
      window->dismountCamera();

   if (object->isLinked())
   {
      if (object->isMounted())
         object->dismount();
      // The tick walks the list: step its cursor past an object that leaves.
      if (mTickCursor == object)
         mTickCursor = object->mNext;
      object->unlink();
      mSceneObjectCount--;
      mTriggerSet.removeObject(object);
   }

   mContainer.removeSceneObject(object);
   object->setSceneGraph(nullptr);

   if (hasMember(object))
      Parent::removeObject(object);
   else if (z2dSceneObjectGroup* group = object->getSceneObjectGroup())
      if (group->getSceneGraph() == this)
         group->removeObject(object);

   // An object not registered yet (a clone being filled in) has no script side to tell.
   if (object->isProperlyAdded())
      callWithSceneId(object, "onRemoveFromScene", this);
}

void z2dSceneGraph::addGroupMembers(z2dSceneObjectGroup* group)
{
   // The members' callbacks may delete members, the group or this graph.
   std::vector<SimObjectRef> members(group->objectList.begin(), group->objectList.end());
   for (SimObjectRef& reference : members)
   {
      SimObject* member = reference.get();
      if (isRemoved() || group->isRemoved())
         return;
      if (!member || z2dSceneObjectGroup::getSceneObjectGroup(member) != group)
         continue;
      if (z2dSceneObjectGroup* nested = dynamic_cast<z2dSceneObjectGroup*>(member))
      {
         nested->setSceneGraph(this);
         addGroupMembers(nested);
      }
      else if (z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(member))
         addToScene(object, true);
   }
}

void z2dSceneGraph::addToScene(z2dSceneObjectGroup* group)
{
   if (!group || isRemoved() || group->isRemoved())
      return;
   UseScope use(this);
   if (z2dSceneGraph* current = group->getSceneGraph())
      if (current != this)
      {
         current->removeFromScene(group);
         // The members' "onRemoveFromScene" may have deleted the group or this
         // graph (whose deletion waits while this call uses it).
         if (isRemoved() || mDeletePending || group->isRemoved())
            return;
      }
   group->setSceneGraph(this);
   if (!group->getParentGroup() && !hasMember(group))
      Parent::addObject(group);
   addGroupMembers(group);
}

void z2dSceneGraph::removeGroupMembers(z2dSceneObjectGroup* group)
{
   // The group no longer belongs to this graph, so its members stay in it.
   // Each member there at the start leaves the scene while it stays in the
   // group: an earlier member's "onRemoveFromScene" may take it out, delete
   // this graph (or ask to, while a caller uses it) or put the group into a
   // scene again, whose members then stay where that put them.
   std::vector<SimObjectRef> members(group->objectList.begin(), group->objectList.end());
   for (SimObjectRef& reference : members)
   {
      SimObject* member = reference.get();
      if (isRemoved() || mDeletePending || group->getSceneGraph())
         return;
      if (!member || z2dSceneObjectGroup::getSceneObjectGroup(member) != group)
         continue;
      if (z2dSceneObjectGroup* nested = dynamic_cast<z2dSceneObjectGroup*>(member))
      {
         nested->setSceneGraph(nullptr);
         removeGroupMembers(nested);
      }
      else if (z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(member))
         if (object->getSceneGraph() == this)
            removeFromScene(object);
   }
}

void z2dSceneGraph::removeFromScene(z2dSceneObjectGroup* group)
{
   if (!group)
      return;
   UseScope use(this);
   if (group->getSceneGraph() != this)
   {
      Con::printWarning("z2dSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", group->getIdText());
      return;
   }
   group->setSceneGraph(nullptr);
   removeGroupMembers(group);
   // A member's "onRemoveFromScene" put the group back into this graph: it stays.
   if (group->getSceneGraph() == this)
      return;
   if (hasMember(group))
      Parent::removeObject(group);
   else if (z2dSceneObjectGroup* parent = group->getParentGroup())
      if (parent->getSceneGraph() == this)
         parent->removeObject(group);
}

void z2dSceneGraph::addObject(SimObject* object)
{
   if (!object)
      return;
   z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(object);
   z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(object);
   if (!sceneObject && !group)
   {
      Parent::addObject(object);
      return;
   }
   // Nothing joins a graph that has left the object manager, nor does anything that has.
   if (isRemoved() || object->isRemoved())
      return;
   z2dSceneObjectGroup* holder = z2dSceneObjectGroup::getSceneObjectGroup(object);
   if (z2dSceneObjectGroup::getSceneGraphOf(object) == this)
   {
      if (holder)
         holder->removeObject(object);
      Parent::addObject(object);
      return;
   }
   if (z2dSceneGraph* oldScene = z2dSceneObjectGroup::getSceneGraphOf(object))
   {
      if (sceneObject)
         oldScene->removeFromScene(sceneObject);
      else
         oldScene->removeFromScene(group);
      // The leaving callbacks may have deleted it or this graph, or put it
      // into a scene themselves.
      if (isRemoved() || object->isRemoved() || z2dSceneObjectGroup::getSceneGraphOf(object))
         return;
   }
   else if (holder)
      holder->removeObject(object);
   if (sceneObject)
      addToScene(sceneObject, true);
   else
      addToScene(group);
}

void z2dSceneGraph::removeObject(SimObject* object) { Parent::removeObject(object); }

void z2dSceneGraph::clearScene(bool deleteObjects)
{
   UseScope use(this);
   // The last object of the list leaves until the scene is empty: one that
   // its "onRemoveFromScene" puts back leaves again, and one that a callback
   // adds anew leaves too. What the callbacks delete stays in memory until
   // the clear is done.
   Con::NativeFrameScope frame;
   while (mListHead && mListHead->mPrevious != mListHead)
   {
      z2dSceneObject* object = mListHead->mPrevious;
      if (object->getSceneGraph() == this)
         removeFromScene(object);
      else
      {
         // Its scene reference went with this graph's removal: it leaves the
         // list all the same.
         if (mTickCursor == object)
            mTickCursor = object->mNext;
         object->unlink();
         mSceneObjectCount--;
         mTriggerSet.removeObject(object);
         mContainer.removeSceneObject(object);
      }
      if (deleteObjects)
         object->safeDelete();
   }
   if (!deleteObjects)
      return;
   for (S32 i = S32(objectList.size()) - 1; i >= 0; i--)
   {
      if (U32(i) >= objectList.size())
         continue;
      if (z2dSceneObjectGroup* group = dynamic_cast<z2dSceneObjectGroup*>(objectList[U32(i)]))
      {
         Parent::removeObject(group);
         deleteReleased(group);
      }
   }
}

//------------------------------------------------------------------------------
// Deletion of the graph

z2dSceneGraph::UseScope::~UseScope()
{
   if (--mGraph->mUseDepth > 0 || !mGraph->mDeletePending)
      return;
   mGraph->mDeletePending = false;
   mGraph->deleteFromSim();
}

void z2dSceneGraph::deleteWhenIdle()
{
   // A graph already on its way out (a script of its removal asking again)
   // is left to that removal.
   if (isRemoved())
      return;
   if (mUseDepth == 0)
   {
      deleteFromSim();
      return;
   }
   mDeletePending = true;
}

//------------------------------------------------------------------------------
// Safe deletion of objects

void z2dSceneGraph::addSafeDelete(z2dSceneObject* object)
{
   if (!object || object->getSafeDeletePending())
      return;
   mPendingDeletes.push_back(SafeDeleteRecord{object->getId(), nullptr, 0});
   object->setSafeDeletePending(true);
}

void z2dSceneGraph::processSafeDeletes(bool force)
{
   // "onSafeDelete" runs script.
   UseScope use(this);
   U32 readyCount = 0;
   for (U32 i = 0; i < mPendingDeletes.size();)
   {
      SafeDeleteRecord& record = mPendingDeletes[i];
      z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObjectById(record.objectId));
      if (!object)
      {
         mPendingDeletes.erase_fast(i);
         continue;
      }
      record.object = object;
      record.ready = force || object->getDeleteReady();
      if (record.ready)
         readyCount++;
      i++;
   }
   if (mPendingDeletes.empty())
      return;
   // The callbacks may start another pass (a save takes the pending deletes
   // on its way): each pass keeps its own work list.
   Vector<SafeDeleteRecord> work = mPendingDeletes;

   // A graph that was there when the pass began and is gone now tells its
   // script no more; what it still had to delete goes all the same.
   const bool wasRemoved = isRemoved() || mDeletePending;
   auto deleteOne = [this, wasRemoved](const SafeDeleteRecord record)
   {
      // The callback may have deleted it already.
      z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObjectById(record.objectId));
      if (object != record.object)
         return;
      if (wasRemoved || !(isRemoved() || mDeletePending))
      {
         char idText[16];
         platformSprintf(idText, sizeof(idText), "%u", record.objectId);
         Con::executeMethodArgs(this, 2, "onSafeDelete", idText);
      }
      object = dynamic_cast<z2dSceneObject*>(Sim::lookupObjectById(record.objectId));
      if (object == record.object)
         deleteReleased(object);
   };

   if (readyCount == work.size())
   {
      mPendingDeletes.clear();
      for (U32 i = 0; i < work.size(); i++)
         deleteOne(work[i]);
      return;
   }
   // Records that are not ready stay pending; the others go now.
   for (U32 i = 0; i < mPendingDeletes.size();)
   {
      if (mPendingDeletes[i].ready)
         mPendingDeletes.erase_fast(i);
      else
         i++;
   }
   for (U32 i = 0; i < work.size(); i++)
      if (work[i].ready)
         deleteOne(work[i]);
}

//------------------------------------------------------------------------------
// The tick

template <class Visit> void z2dSceneGraph::walkObjects(Visit&& visit)
{
   // A cursor that removal steps past, so that objects may leave the scene
   // (or be deleted) during any callback; the serial tells the objects this
   // walk has reached, or that joined during it, from those it still owes.
   // The graph's memory stays while the walk lives, whatever script deletes.
   Con::NativeFrameScope frame;
   const U32 serial = ++mWalkSerial;
   mTickCursor = mListHead->mNext;
   // A scene that a script deleted meanwhile steps no further.
   while (mTickCursor != mListHead && !mDeletePending && !isRemoved())
   {
      z2dSceneObject* object = mTickCursor;
      mTickCursor = object->mNext;
      if (object->mWalkStamp == serial)
         continue;
      object->mWalkStamp = serial;
      visit(object);
   }
   mTickCursor = nullptr;
}

bool z2dSceneGraph::passesTickGate(z2dSceneObject* object)
{
   if (!object->getFirstTickDone())
      return true;
   if (object->getSafeDeletePending())
      return !object->getDeleteReady();
   z2dSceneObject* parent = object->getMountParent();
   const bool ownedMount = object->isMountActive() && object->mMountOwned && parent;
   if (!object->isEnabled() && !(ownedMount && parent->isEnabled()))
      return false;
   if (object->getPaused() && !(ownedMount && !parent->getPaused()))
      return false;
   return true;
}

void z2dSceneGraph::processTick()
{
   PROFILE_SCOPE(Z2D_z2dSceneGraph_processTick);
   // Any callback of the tick may delete this graph: it goes when the tick ends.
   UseScope use(this);
   processSafeDeletes(false);
   mDebugStats.reset();
   // Removed already (its group deleted), it waits only to be freed.
   if (mPaused || !mListHead || mDeletePending || isRemoved())
      return;

   mSceneTime += Z2D::TickSeconds;
   const F32 elapsed = Z2D::TickSeconds;

   // Each phase is one walk of the object list.
   auto walk = [this](auto&& phase)
   {
      walkObjects(
          [&](z2dSceneObject* object)
          {
             if (passesTickGate(object))
                phase(object);
          });
   };

   if (mSceneObjectCount)
   {
      {
         PROFILE_SCOPE(Z2D_z2dSceneGraph_preIntegrate);
         walk([&](z2dSceneObject* object) { object->preIntegrate(mSceneTime, elapsed, &mDebugStats); });
      }
      {
         PROFILE_SCOPE(Z2D_z2dSceneGraph_integrateObject);
         walk([&](z2dSceneObject* object) { object->integrateObject(mSceneTime, elapsed, &mDebugStats); });
      }
      {
         PROFILE_SCOPE(Z2D_z2dSceneGraph_postIntegrate);
         walk([&](z2dSceneObject* object) { object->onUpdate(mSceneTime, elapsed, &mDebugStats); });
         if (z2dSceneObject* camera = Z2DGameHooks::camera().getGlobalsCamera();
             camera && !mDeletePending && !isRemoved())
            camera->onUpdate(mSceneTime, elapsed, &mDebugStats);
      }
   }
   if (mDeletePending || isRemoved())
      return;

   z2dSceneDebugStats& stats = mDebugStats;
   stats.objectsHitPercCollisions = stats.objectsPotentialCollisions ? 100.0f * F32(stats.objectsActualCollisions) /
                                                                           F32(stats.objectsPotentialCollisions)
                                                                     : 100.0f;
   mMaxBinRelocations = getMax(mMaxBinRelocations, stats.objectsBinRelocations);
   mMaxBinCollisions = getMax(mMaxBinCollisions, stats.objectsBinCollisions);

   PROFILE_SCOPE(Z2D_z2dSceneGraph_onUpdateSceneTick);
   Con::executeMethodArgs(this, 1, "onUpdateSceneTick");
}

void z2dSceneGraph::interpolateTick(F32 delta)
{
   PROFILE_SCOPE(Z2D_z2dSceneGraph_interpolateTick);
   // Moving an attached control may run its script (a resize callback), which
   // may take any object out of the scene: the same walk as the tick's.
   if (mPaused || !mListHead || isRemoved())
      return;
   walkObjects(
       [delta](z2dSceneObject* object)
       {
          if (object->isEnabled() && !object->getPaused() && !object->getPhysics().isImmovable() &&
              !object->getSafeDeletePending())
             object->interpolateObject(delta);
       });
}

void z2dSceneGraph::advanceTime(F32) {}

//------------------------------------------------------------------------------
// Pause

void z2dSceneGraph::setScenePause(bool pause)
{
   if (pause == mPaused)
      return;
   SimLock lock(Sim::getEventQueueMutex());
   if (pause)
   {
      SimEvent* head = Sim::getEventQueueHead();
      if (!head)
      {
         Con::printWarning("scenePause without valid EventQueue! this shouldn't happen");
         return;
      }
      mPauseStart = Sim::currentTime();
      std::map<U32, EventHold>& holds = eventHolds();
      EventHold& hold = holds[head->sequenceCount];
      if (hold.holders == 0)
         hold.since = mPauseStart;
      hold.holders++;
      head->held = true;
      mHeldEventSequence = head->sequenceCount;
      mHoldsEventQueue = true;
      mPaused = true;
      return;
   }
   if (mHoldsEventQueue)
      releasePauseHold();
   mPaused = false;
}

void z2dSceneGraph::releasePauseHold()
{
   SimLock lock(Sim::getEventQueueMutex());
   mHoldsEventQueue = false;
   std::map<U32, EventHold>& holds = eventHolds();
   auto found = holds.find(mHeldEventSequence);
   if (found == holds.end())
      return;
   if (--found->second.holders > 0)
      return;
   const SimTime since = found->second.since;
   holds.erase(found);
   SimEvent* held = findQueuedEvent(mHeldEventSequence);
   if (!held)
      return;
   held->held = false;
   // Everything queued moves later by the time the queue stood still.
   const SimTime now = Sim::currentTime();
   if (now > since)
      for (SimEvent* event = Sim::getEventQueueHead(); event; event = event->nextEvent)
      {
         event->startTime += now - since;
         event->time += now - since;
      }
}

void z2dSceneGraph::setConstantForce(const z2dVector& force, bool gravitic)
{
   mConstantForce = force;
   mConstantForceGravitic = gravitic;
   mConstantForceActive = !(force.length() < Z2D::ZeroThreshold);
}

//------------------------------------------------------------------------------
// Scene windows

void z2dSceneGraph::attachSceneWindow(SimObject* window)
{
   if (window && !mSceneWindows.isMember(window))
      mSceneWindows.addObject(window);
}

void z2dSceneGraph::detachSceneWindow(SimObject* window)
{
   if (window && mSceneWindows.isMember(window))
      mSceneWindows.removeObject(window);
}

void z2dSceneGraph::detachAllSceneWindows()
{
   while (!mSceneWindows.empty())
   {
      SimObject* window = mSceneWindows.last();
      const U32 before = mSceneWindows.size();
      if (z2dSceneWindowLink* link = dynamic_cast<z2dSceneWindowLink*>(window))
         link->resetSceneGraph();
      // A window that did not detach itself is let go all the same.
      if (mSceneWindows.size() == before && mSceneWindows.last() == window)
         mSceneWindows.removeObject(window);
   }
}
