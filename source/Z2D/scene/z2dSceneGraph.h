#pragma once
// One 2D world: it holds scene objects, keeps them in its broad phase,
// advances them in fixed ticks with interpolation between ticks, pauses and
// resumes, and deletes objects safely at the start of a tick. A scene graph is
// a SimSet (scripts add objects to it as to any set) and a tickable.
#include <vector>

#include "Z2D/base/z2dConventions.h"
#include "Z2D/scene/z2dSceneContainer.h"
#include "Z2D/scene/z2dSceneDebugStats.h"
#include "Z2D/base/z2dStream.h"
#include "Z2D/base/z2dVector.h"
#include "core/iTickable.h"
#include "sim/simSet.h"

class z2dBaseDatablock;
class z2dSceneObject;
class z2dSceneObjectGroup;
class SimEvent;

class z2dSceneGraph : public SimSet, public ITickable
{
 public:
   typedef SimSet Parent;

   /// Layer sort modes of the render and pick passes.
   enum LayerSortMode : S32
   {
      SortNormal = 0,
      SortYAxis,
      SortXAxis,
      SortNegativeYAxis,
      SortNegativeXAxis
   };

   /// Debug modes 0 to 7; mode 0 shows the scene windows' statistics banner.
   enum
   {
      DebugModeCount = 8
   };

   z2dSceneGraph();
   ~z2dSceneGraph() override;

   // SimObject and SimSet operations.
   bool onAdd() override;
   void onRemove() override;
   void write(Stream& stream, U32 tabStop, U32 writeFlags) override;
   /// Adding to the graph as a set puts an object or group into the scene.
   void addObject(SimObject* object) override;
   /// Plain set removal: the object stays in the scene.
   void removeObject(SimObject* object) override;

   // Scene files (z2dSceneFile.cpp).
   virtual bool loadStream(Stream& stream);
   virtual bool saveStream(Stream& stream, U32 writeKey, U32 serialiseId);
   /// The scene into a binary scene file named as a script names files.
   bool saveScene(const char* fileName);
   /// Replaces the scene's contents with a scene file's; a failed load leaves it empty.
   bool loadScene(const char* fileName);
   /// Resolves the mounts of a level script's objects and calls "onLevelLoaded".
   void performPostInit();
   static z2dStreamBlockTable<z2dSceneGraph>& getStreamTable();
   U32 getLastWriteKey() const { return mLastSerialiseKey; }
   /// A key for one save, copy or clone of this scene's objects.
   U32 newSerialiseKey() { return Z2DStream::newWriteKey(); }

   // ITickable.
   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   /// Clears the scene (deleting its objects) when already initialised, then
   /// lays out the container's grid. False, with the container's warning,
   /// for an unusable bin count or size; the scene is then not initialised.
   bool initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting);
   bool isInitialised() const { return mInitialised; }

   // Membership.
   void addToScene(z2dSceneObject* object, bool callOnAdd);
   void removeFromScene(z2dSceneObject* object);
   void addToScene(z2dSceneObjectGroup* group);
   void removeFromScene(z2dSceneObjectGroup* group);
   /// Warns, when $pref::Z2D::warnSceneOccupancy asks for it, that an object
   /// other than a child object joins a scene while in one.
   static void warnSceneOccupancy(const z2dSceneObject* object);
   void clearScene(bool deleteObjects);
   U32 getSceneObjectCount() const { return mSceneObjectCount; }
   /// The object list in list order (first and next); null at the end.
   /// Moves an object directly behind another in the integration list, so
   /// that it integrates after it (mounted children follow their parents).
   void moveBehindInIntegration(z2dSceneObject* object, z2dSceneObject* leader);
   /// Puts these objects of the list, each listed once, in this order into
   /// the places they hold in it; the other objects keep theirs.
   void placeInListOrder(const std::vector<z2dSceneObject*>& order);
   z2dSceneObject* getFirstSceneObject() const;
   z2dSceneObject* getNextSceneObject(z2dSceneObject* object) const;
   /// The object at an index of the list; null when out of range.
   z2dSceneObject* getSceneObject(U32 index) const;
   SimSet& getTriggerSet() { return mTriggerSet; }
   SimSet& getMouseLockedSet() { return mMouseLockedObjects; }
   SimObject* getGlobalTileMap() const { return mGlobalTileMap; }

   /// Deletes the graph, at once or, when script asks for it from inside one
   /// of the graph's own walks (its tick, a draw, a load...), once the
   /// outermost of them is done; meanwhile the graph ticks and draws no more.
   void deleteWhenIdle();
   bool getDeletePending() const { return mDeletePending; }

   // Safe deletion at the start of the next tick.
   void addSafeDelete(z2dSceneObject* object);
   void processSafeDeletes(bool force);
   U32 getPendingSafeDeleteCount() const { return mPendingDeletes.size(); }

   // Time, pause and the scene-wide force.
   F32 getSceneTime() const { return mSceneTime; }
   void setScenePause(bool pause);
   bool getScenePause() const { return mPaused; }
   void setConstantForce(const z2dVector& force, bool gravitic);
   const z2dVector& getConstantForce() const { return mConstantForce; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getConstantForceGravitic() const { return mConstantForceGravitic; }

   // Configuration and debug.
   bool getUseLayerSorting() const { return mUseLayerSorting; }
   bool getLastInFrontSorting() const { return mLastInFrontSorting; }
   S32 getLayerSortMode(U32 layer) const { return mLayerSortModes[layer & 31]; }
   S32 getDebugMask() const { return mDebugMask; }
   void setDebugMask(S32 mask) { mDebugMask = mask; }
   bool getDebugOn(U32 mode) const { return (U32(mDebugMask) & (1u << (mode & 31))) != 0; }
   bool getLoading() const { return mLoading; }
   void setLoading(bool loading) { mLoading = loading; }

   z2dSceneContainer& getContainer() { return mContainer; }
   z2dSceneDebugStats& getDebugStats() { return mDebugStats; }
   U32 getMaxBinRelocations() const { return mMaxBinRelocations; }
   U32 getMaxBinCollisions() const { return mMaxBinCollisions; }

   // Drawing (z2dSceneGraphRender.cpp).
   /// Draws the objects of the masked layers and groups that meet the view
   /// (world x, y, width, height), layer 31 first, counting into stats.
   void renderView(const RectF& view, U32 layerMask, U32 groupMask, z2dSceneDebugStats& stats);
   /// The scene window drawing this scene, only while it draws.
   SimObject* getCurrentRenderWindow() const { return mCurrentRenderWindow; }
   void setCurrentRenderWindow(SimObject* window) { mCurrentRenderWindow = window; }

   // Draw order within layers (z2dSceneDrawOrder.cpp).
   enum DrawOrderCommand : S32
   {
      DrawOrderFront = 0,
      DrawOrderBack,
      DrawOrderForward,
      DrawOrderBackward,
      DrawOrderInvalid
   };
   /// The command of a name ("FRONT", "BACK", "FORWARD", "BACKWARD", case
   /// ignored); DrawOrderInvalid for any other.
   static S32 getDrawOrderCommand(const char* name);
   /// Moves an object within its layer; true when the order changed.
   bool setLayerDrawOrder(z2dSceneObject* object, S32 command);
   /// Moves an object through the layers as well; true when its layer or place changed.
   bool setSceneDrawOrder(z2dSceneObject* object, S32 command);

   // Picking (z2dScenePicking.cpp). Each leaves its results, front to back,
   // in the result list and returns their number; masks select graph groups
   // and layers by bit.
   U32 findObjectsAtPoint(const z2dVector& point, U32 groupMask, U32 layerMask, bool showInvisible,
                          z2dSceneObject* exclude, bool useWorldClip);
   /// Nearest the start first.
   U32 findObjectsOnLine(const z2dVector& start, const z2dVector& end, U32 groupMask, U32 layerMask, bool showInvisible,
                         z2dSceneObject* exclude);
   U32 findObjectsInRect(const z2dVector& corner1, const z2dVector& corner2, U32 groupMask, U32 layerMask,
                         bool showInvisible, z2dSceneObject* exclude, bool useObjectBounds, bool containedOnly);
   /// A radius not above 0 is refused with a warning (no results).
   U32 pickRadius(const z2dVector& centre, F32 radius, U32 groupMask, U32 layerMask, bool showInvisible,
                  z2dSceneObject* exclude);
   const Vector<z2dSceneObject*>& getPickResults() const { return mResultList; }
   void clearPickResults() { mResultList.clear(); }

   // Scene windows.
   void attachSceneWindow(SimObject* window);
   void detachSceneWindow(SimObject* window);
   void detachAllSceneWindows();
   SimSet& getSceneWindows() { return mSceneWindows; }
   SimObject* getMainSceneWindow() const { return mMainSceneWindow; }
   void setMainSceneWindow(SimObject* window) { mMainSceneWindow = window; }

   /// The scene that objects made from a level script without a scene join;
   /// a scene graph takes it when it registers, the post-load pass clears it.
   static z2dSceneGraph* getLevelLoadingScene();
   static void setLevelLoadingScene(z2dSceneGraph* scene);
   /// The scene opened by z2dBeginScene: newly registered scene objects that
   /// have no scene join it.
   static z2dSceneGraph* getDefaultScene();
   static void setDefaultScene(z2dSceneGraph* scene);

   /// Whether an object takes part in the tick phases (first tick, pending
   /// deletion, enabled and paused, with their mount exceptions).
   static bool passesTickGate(z2dSceneObject* object);

   static void declareFields();
   DECLARE_CONOBJECT(z2dSceneGraph);

 private:
   friend struct z2dSceneFileBody;

   /// Held by a walk of the graph that runs script: a deletion asked for
   /// meanwhile happens when the outermost one ends. Nothing of the graph
   /// may be touched after that scope.
   class UseScope
   {
    public:
      explicit UseScope(z2dSceneGraph* graph) : mGraph(graph) { mGraph->mUseDepth++; }
      ~UseScope();
      UseScope(const UseScope&) = delete;
      UseScope& operator=(const UseScope&) = delete;

    private:
      z2dSceneGraph* mGraph;
   };

   struct SafeDeleteRecord
   {
      U32 objectId;
      z2dSceneObject* object;
      U8 ready;
   };

   void linkAtEnd(z2dSceneObject* object);
   /// Calls `visit` for each object of the list, in order, that was in it
   /// when the walk began and is still in it at its turn: objects that join
   /// meanwhile wait for the next walk. Ends early when the graph goes.
   template <class Visit> void walkObjects(Visit&& visit);
   /// Whether the object lies before the walk's cursor in the list (the walk
   /// has passed it).
   bool isBehindTickCursor(const z2dSceneObject* object) const;
   void addGroupMembers(z2dSceneObjectGroup* group);
   void removeGroupMembers(z2dSceneObjectGroup* group);
   bool isMemberThroughGroups(SimObject* object);
   void releasePauseHold();
   /// Hits into the result list by layer, each layer front to back.
   void orderPickResults(const Vector<z2dSceneObject*>& hits);

   static bool setLayerSortModeField(void* object, const char* data);

   bool mInitialised;
   U32 mSceneObjectCount;
   F32 mSceneTime;
   U32 mPauseStart;
   bool mPaused;
   /// This scene holds the event queue while paused (it may hold it from sim
   /// time 0 on, so the pause start alone cannot tell).
   bool mHoldsEventQueue;
   /// The event this scene holds while paused, by sequence number.
   U32 mHeldEventSequence;
   z2dVector mConstantForce;
   bool mConstantForceActive;
   bool mConstantForceGravitic;
   S32 mDebugMask;
   z2dSceneContainer mContainer;
   U32 mMaxBinRelocations;
   U32 mMaxBinCollisions;
   z2dSceneObject* mListHead;
   /// The next object of the phase being walked; removal steps it on.
   z2dSceneObject* mTickCursor;
   /// Raised as each walk of the list begins; objects carry the serial of
   /// the walk that reached them.
   U32 mWalkSerial;
   SimObjectRef mGlobalTileMap;
   S32 mDrawOrderSerial;
   bool mUseLayerSorting;
   bool mLastInFrontSorting;
   bool mLoading;
   SimSet mSceneWindows;
   SimSet mMouseLockedObjects;
   z2dSceneDebugStats mDebugStats;
   SimObjectRef mMainSceneWindow;
   SimSet mTriggerSet;
   z2dBaseDatablock* mConfigDataBlock;
   Vector<SafeDeleteRecord> mPendingDeletes;
   Vector<z2dSceneObject*> mResultList;
   Vector<z2dSceneObject*> mPickBuckets[Z2D::LayerCount];
   Vector<z2dSceneObject*> mRenderBuckets[Z2D::LayerCount];
   S32 mLayerSortModes[Z2D::LayerCount];
   /// Fills the render buckets with the view's objects, each layer in its
   /// draw order; the number found.
   U32 findLayersInOrder(const RectF& view, U32 layerMask, U32 groupMask, z2dSceneDebugStats& stats);
   SimObject* mCurrentRenderWindow = nullptr;
   U32 mLastSerialiseKey;
   U32 mHeaderId;
   U32 mUseDepth = 0;
   bool mDeletePending = false;
};
