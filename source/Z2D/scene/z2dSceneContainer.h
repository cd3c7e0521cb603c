#pragma once
// The broad phase of one scene graph: a square grid of bins laid over the
// world and repeated without end in both directions. Positions are reduced
// modulo the grid's total extent before binning, so the world has no edge.
// An object is entered into every bin its broad-phase rectangle covers; one
// covering the whole grid on both axes goes to the overflow list instead;
// always-in-scope objects bypass the grid.
#include "Z2D/base/z2dVector.h"
#include "core/tVector.h"
#include "math/mRect.h"

#include <vector>

class z2dSceneGraph;
class z2dSceneObject;

/// One entry of an object in one bin (or the overflow list). A bin head has
/// the same layout with only its next link used, so unlinking never needs to
/// know whether the previous element is a head.
struct z2dSceneBinReference
{
   z2dSceneObject* object;
   z2dSceneBinReference* next;
   z2dSceneBinReference* previous;
   /// The next reference of the same object; also links free references.
   z2dSceneBinReference* objectChain;
   /// The object's render slot, whose rectangle copy the collision query
   /// tests: a move within the same bins then writes one slot, not every
   /// reference.
   U32 slot;
};

/// The container's bookkeeping kept in each scene object.
struct z2dContainerState
{
   U32 queryStamp = 0;
   U32 minBinX = 0;
   U32 minBinY = 0;
   U32 maxBinX = 0;
   U32 maxBinY = 0;
   /// Null when the object is in no container.
   z2dSceneBinReference* chain = nullptr;
   /// The object's place in the container's render list.
   U32 renderSlot = ~0u;
};

/// One object of the container: a copy of its container rectangle, kept in
/// step with it, so the render view and the collision query reject an object
/// outside their area without reading it, and the layer and serial it was
/// placed in the render list by.
struct z2dRenderSlot
{
   RectF rect;
   z2dSceneObject* object;
   S32 serial;
   U8 layer;
   /// Entered through the always-in-scope list: no rectangle test.
   bool alwaysScope;
   /// Waiting in the unsorted tail (added, or its layer or serial changed).
   bool pending;
};

/// The bin span of an area: first and last column and row. Last indices may
/// run past the bin count (a span across the wrap point); every use reduces
/// them modulo the bin count.
struct z2dBinSpan
{
   U32 minX = 0;
   U32 minY = 0;
   U32 maxX = 0;
   U32 maxY = 0;
};

class z2dSceneContainer
{
 public:
   /// Called once per reported object.
   typedef void (*FindCallback)(z2dSceneObject* object, void* userData);

   enum
   {
      ReferencesPerBlock = 4096,
      /// Bins per axis above this are refused: the bin count squared would
      /// not fit in 32 bits.
      MaxBinCount = 65535
   };

   explicit z2dSceneContainer(z2dSceneGraph* owner = nullptr);
   ~z2dSceneContainer();
   z2dSceneContainer(const z2dSceneContainer&) = delete;
   z2dSceneContainer& operator=(const z2dSceneContainer&) = delete;

   /// Lays out the grid. A bin count of 0 or above MaxBinCount, a grid that
   /// cannot be allocated, and a bin size that is not a positive finite number
   /// are refused with a warning (false; the container keeps no grid).
   /// Expects an empty container.
   bool initialise(z2dSceneGraph* owner, F32 binSize, U32 binCount);
   /// Frees every reference block and the bins.
   void clearBins();
   bool hasBins() const { return mBins != nullptr; }

   F32 getBinSize() const { return mBinSize; }
   U32 getBinCount() const { return mBinCount; }
   F32 getTotalSize() const { return mTotalSize; }
   U32 getQuerySequence() const { return mQuerySequence; }

   /// The span of [min, max] along one axis.
   void getBins(F32 min, F32 max, U32& first, U32& last) const;
   /// The span of a rectangle (x, y, width, height).
   z2dBinSpan getBins(const RectF& area) const;

   void addSceneObject(z2dSceneObject* object);
   void removeSceneObject(z2dSceneObject* object);
   /// Re-bins an enabled object whose rectangle may have changed.
   void checkSceneObjectBins(z2dSceneObject* object);

   /// The render view's candidates: the objects findObjects reports for the
   /// view (visible ones only, broad-phase rectangles), each appended to the
   /// bucket of its layer in draw order as last placed (layer, then serial).
   /// A bit of ascendingLayers is set for each bucket whose serials rise
   /// strictly. Counts no bin searches (countRenderSearches does).
   U32 findRenderObjects(const RectF& view, U32 layerMask, U32 groupMask, Vector<z2dSceneObject*>* buckets,
                         U32& ascendingLayers);
   /// Counts the bin searches a findObjects over the view would count.
   void countRenderSearches(const RectF& view);

   U32 findObjects(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible, bool pickableOnly,
                   FindCallback callback, void* userData, z2dSceneObject* exclude, bool useWorldClip);
   U32 findObjectsAtPoint(const Point2F& point, U32 layerMask, U32 groupMask, bool includeInvisible,
                          FindCallback callback, void* userData, z2dSceneObject* exclude, bool useWorldClip);
   U32 findObjectsInArea(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible, FindCallback callback,
                         void* userData, z2dSceneObject* exclude, bool useWorldClip);
   bool findObjectsAlongLine(const Point2F& start, const Point2F& end, U32 layerMask, U32 groupMask,
                             bool includeInvisible, FindCallback callback, void* userData, z2dSceneObject* exclude);
   U32 findPotentialCollisions(z2dSceneObject* object, F32 elapsedTime, FindCallback callback, void* userData,
                               RectF* outSweptRect);
   /// The same search, appending each reported object to a list.
   U32 findPotentialCollisions(z2dSceneObject* object, F32 elapsedTime, Vector<z2dSceneObject*>& out,
                               RectF* outSweptRect);

   // Inspection (tests and debug views).
   /// The objects of the bin at column x, row y (indices reduced), newest first.
   void getBinContents(U32 x, U32 y, Vector<z2dSceneObject*>& out) const;
   void getOverflowContents(Vector<z2dSceneObject*>& out) const;
   const Vector<z2dSceneObject*>& getAlwaysScopeList() const { return mAlwaysScope; }
   U32 getReferenceBlockCount() const { return mReferenceBlocks.size(); }
   /// The render list's objects in list order (dropped ones left out).
   void getRenderListContents(Vector<z2dSceneObject*>& out);

 private:
   struct Candidate;

   z2dSceneBinReference* allocateSceneBinReference();
   void freeSceneBinReference(z2dSceneBinReference* reference);
   void addSceneReferenceBlock();
   /// Links the object into the bins of the span, taking references from
   /// spare (a detached chain) first and freeing those left over.
   void enterObject(z2dSceneObject* object, const z2dBinSpan& span, z2dSceneBinReference* spare = nullptr);
   /// Unlinks the object's references from their bins and frees them.
   void unlinkReferences(z2dContainerState& state);
   /// Unlinks the object's references from their bins; returns their chain.
   z2dSceneBinReference* detachReferences(z2dContainerState& state);
   void addRenderSlot(z2dSceneObject* object, bool alwaysScope);
   void dropRenderSlot(z2dContainerState& state);
   void queueRenderSlot(U32 slot);
   void mergeRenderOrder();
   z2dSceneBinReference* binAt(U32 x, U32 y) const { return &mBins[(y % mBinCount) * mBinCount + (x % mBinCount)]; }
   F32 wrap(F32 value) const;
   void spanOf(F32 min, F32 max, U32& first, U32& last) const;
   void countBinSearch();
   /// The collision query's walk; report is called once per reported object.
   template <class Report>
   U32 walkPotentialCollisions(z2dSceneObject* object, F32 elapsedTime, RectF* outSweptRect, Report&& report);
   bool passesQueryGates(z2dSceneObject* object, U32 layerMask, U32 groupMask, bool includeInvisible, bool pickableOnly,
                         z2dSceneObject* exclude);
   bool testLineCandidate(z2dSceneObject* object, const Point2F& start, const Point2F& end, U32 layerMask,
                          U32 groupMask, bool includeInvisible, z2dSceneObject* exclude, bool slabTest);
   void visitLineBin(U32 x, U32 y, const Point2F& start, const Point2F& end, U32 layerMask, U32 groupMask,
                     bool includeInvisible, z2dSceneObject* exclude, FindCallback callback, void* userData,
                     U32& reported);

   z2dSceneGraph* mOwner;
   F32 mBinSize;
   U32 mBinCount;
   F32 mTotalSize;
   U32 mReferencesPerBlock;
   Vector<z2dSceneBinReference*> mReferenceBlocks;
   z2dSceneBinReference* mFreeReferences;
   z2dSceneBinReference* mBins;
   z2dSceneBinReference mOverflow;
   Vector<z2dSceneObject*> mAlwaysScope;
   U32 mQuerySequence;
   /// An address inside the container: the chain head of an always-in-scope
   /// object points here, so the object counts as entered.
   z2dSceneBinReference mInContainerMarker;

   // The render list: one slot per object in the container, and the slots in
   // draw order (layer from back to front, then serial). Objects added, or
   // whose layer or serial changed, wait in a tail merged in before the next
   // render; dropped slots are freed at that merge.
   std::vector<z2dRenderSlot> mRenderSlots;
   std::vector<U32> mRenderOrder;
   std::vector<U32> mRenderPending;
   std::vector<U32> mFreeRenderSlots;
   bool mRenderOrderDirty = false;
};
