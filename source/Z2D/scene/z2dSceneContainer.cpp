#include "Z2D/scene/z2dSceneContainer.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Z2D/base/z2dGeometry.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"

z2dSceneContainer::z2dSceneContainer(z2dSceneGraph* owner)
    : mOwner(owner), mBinSize(0.0f), mBinCount(0), mTotalSize(0.0f), mReferencesPerBlock(ReferencesPerBlock),
      mFreeReferences(nullptr), mBins(nullptr), mOverflow{}, mQuerySequence(1), mInContainerMarker{}
{
}

z2dSceneContainer::~z2dSceneContainer() { clearBins(); }

bool z2dSceneContainer::initialise(z2dSceneGraph* owner, F32 binSize, U32 binCount)
{
   mOwner = owner;
   // A zero bin count would divide by zero on every look-up, and a count
   // whose square does not fit in memory (or in 32 bits) cannot be laid out.
   if (binCount == 0 || binCount > MaxBinCount)
   {
      Con::printWarning("z2dSceneContainer::initialise() - Invalid bin count (%u); it must be 1 to %d!", binCount,
                        S32(MaxBinCount));
      return false;
   }
   if (!(binSize > 0.0f) || !std::isfinite(binSize) || !std::isfinite(binSize * F32(binCount)))
   {
      Con::printWarning("z2dSceneContainer::initialise() - Invalid bin size (%g); it must be above zero!",
                        double(binSize));
      return false;
   }
   clearBins();
   // Zeroed pages come on first use, so a large grid costs what it holds.
   z2dSceneBinReference* bins =
       static_cast<z2dSceneBinReference*>(std::calloc(size_t(binCount) * binCount, sizeof(z2dSceneBinReference)));
   if (!bins)
   {
      Con::printWarning("z2dSceneContainer::initialise() - Cannot allocate %u x %u bins!", binCount, binCount);
      return false;
   }
   mBins = bins;
   mBinSize = binSize;
   mBinCount = binCount;
   mTotalSize = binSize * F32(binCount);
   mReferencesPerBlock = ReferencesPerBlock;
   mOverflow = z2dSceneBinReference{};
   mFreeReferences = nullptr;
   return true;
}

void z2dSceneContainer::clearBins()
{
   for (U32 i = 0; i < mReferenceBlocks.size(); i++)
      delete[] mReferenceBlocks[i];
   mReferenceBlocks.clear();
   mFreeReferences = nullptr;
   std::free(mBins);
   mBins = nullptr;
   mOverflow = z2dSceneBinReference{};
   mRenderSlots.clear();
   mRenderOrder.clear();
   mRenderPending.clear();
   mFreeRenderSlots.clear();
   mRenderOrderDirty = false;
}

//------------------------------------------------------------------------------
// Bin spans

// Both run for every re-binning and query: kept inline within this file.
[[gnu::always_inline]] inline F32 z2dSceneContainer::wrap(F32 value) const
{
   // Within one period of the origin fmod gives the value back unchanged, so
   // the usual case does without the library call.
   F32 wrapped;
   if (value > -mTotalSize && value < mTotalSize)
      wrapped = value;
   else if (!std::isfinite(value))
      return 0.0f;
   else
      wrapped = std::fmod(value, mTotalSize);
   if (wrapped < 0.0f)
      wrapped += mTotalSize;
   // A tiny negative value rounds up to the total size: keep it in the last bin.
   if (wrapped >= mTotalSize)
      wrapped = std::nextafter(mTotalSize, 0.0f);
   return wrapped;
}

void z2dSceneContainer::getBins(F32 min, F32 max, U32& first, U32& last) const { spanOf(min, max, first, last); }

[[gnu::always_inline]] inline void z2dSceneContainer::spanOf(F32 min, F32 max, U32& first, U32& last) const
{
   const F32 a = wrap(min);
   first = U32(a / mBinSize);
   if (first >= mBinCount)
      first = mBinCount - 1;
   F32 extent = max - min;
   if (std::isnan(extent))
      extent = 0.0f;
   // A span as long as the grid or longer covers every bin once (also one of
   // exactly the grid's length, which would otherwise wrap onto one bin).
   if (!(extent < mTotalSize))
   {
      last = first + mBinCount - 1;
      return;
   }
   if (!(extent > 0.0f))
   {
      last = first;
      return;
   }
   // Rectangles are half-open: an end exactly on a bin boundary stays out of
   // the next bin, so an object exactly one bin wide fills just its bin.
   const F32 end = a + extent;
   U32 lastBin = U32(end / mBinSize);
   if (lastBin > first && F32(lastBin) * mBinSize >= end)
      lastBin--;
   last = getMin(lastBin, first + mBinCount - 1);
}

z2dBinSpan z2dSceneContainer::getBins(const RectF& area) const
{
   z2dBinSpan span;
   // The usual rectangle, within one period of the origin on both axes and
   // shorter than the grid but not empty, has both axes' spans worked out at
   // once, lane by lane with the operations spanOf uses; any other goes
   // through spanOf axis by axis.
   static_assert(sizeof(RectF) == 4 * sizeof(F32), "a rectangle is four floats");
   const __m128 rect = _mm_loadu_ps(&area.point.x);
   const __m128 total = _mm_set1_ps(mTotalSize);
   const __m128 zero = _mm_setzero_ps();
   // Lanes 0 and 1: the far edge, then its distance from the near one.
   const __m128 extent = _mm_sub_ps(_mm_add_ps(rect, _mm_movehl_ps(rect, rect)), rect);
   const __m128 inPeriod = _mm_and_ps(_mm_cmpgt_ps(rect, _mm_sub_ps(zero, total)), _mm_cmplt_ps(rect, total));
   const __m128 wrapped = _mm_add_ps(rect, _mm_and_ps(_mm_cmplt_ps(rect, zero), total));
   const __m128 usual = _mm_and_ps(_mm_and_ps(inPeriod, _mm_cmplt_ps(wrapped, total)),
                                   _mm_and_ps(_mm_cmplt_ps(extent, total), _mm_cmpgt_ps(extent, zero)));
   if ((_mm_movemask_ps(usual) & 3) != 3)
   {
      spanOf(area.point.x, area.point.x + area.extent.x, span.minX, span.maxX);
      spanOf(area.point.y, area.point.y + area.extent.y, span.minY, span.maxY);
      return span;
   }
   const __m128 size = _mm_set1_ps(mBinSize);
   const __m128 end = _mm_add_ps(wrapped, extent);
   // Lanes 0 and 1 the first bins, 2 and 3 the bins of the far edges.
   const __m128 bins = _mm_div_ps(_mm_movelh_ps(wrapped, end), size);
   const __m128i index = _mm_cvttps_epi32(bins);
   // Whether each far edge lies exactly on (or before) its bin's start.
   const __m128 onBoundary = _mm_cmpge_ps(_mm_mul_ps(_mm_cvtepi32_ps(index), size), _mm_movelh_ps(end, end));
   S32 lanes[4];
   _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), index);
   const U32 boundary = U32(_mm_movemask_ps(onBoundary));
   auto finish = [this](U32 first, U32 lastBin, bool onEdge, U32& outFirst, U32& outLast)
   {
      if (first >= mBinCount)
         first = mBinCount - 1;
      if (lastBin > first && onEdge)
         lastBin--;
      outFirst = first;
      outLast = getMin(lastBin, first + mBinCount - 1);
   };
   finish(U32(lanes[0]), U32(lanes[2]), (boundary & 4) != 0, span.minX, span.maxX);
   finish(U32(lanes[1]), U32(lanes[3]), (boundary & 8) != 0, span.minY, span.maxY);
   return span;
}

//------------------------------------------------------------------------------
// References

void z2dSceneContainer::addSceneReferenceBlock()
{
   PROFILE_SCOPE(z2dSceneContainer_addSceneReferenceBlock);
   z2dSceneBinReference* block = new z2dSceneBinReference[mReferencesPerBlock]();
   mReferenceBlocks.push_back(block);
   for (U32 i = 0; i + 1 < mReferencesPerBlock; i++)
      block[i].objectChain = &block[i + 1];
   block[mReferencesPerBlock - 1].objectChain = mFreeReferences;
   mFreeReferences = block;
}

z2dSceneBinReference* z2dSceneContainer::allocateSceneBinReference()
{
   PROFILE_SCOPE(z2dSceneContainer_allocateSceneBinReference);
   if (!mFreeReferences)
      addSceneReferenceBlock();
   z2dSceneBinReference* reference = mFreeReferences;
   mFreeReferences = reference->objectChain;
   reference->objectChain = nullptr;
   return reference;
}

void z2dSceneContainer::freeSceneBinReference(z2dSceneBinReference* reference)
{
   PROFILE_SCOPE(z2dSceneContainer_freeSceneBinReference);
   reference->object = nullptr;
   reference->next = nullptr;
   reference->previous = nullptr;
   reference->objectChain = mFreeReferences;
   mFreeReferences = reference;
}

//------------------------------------------------------------------------------
// Entering and leaving

void z2dSceneContainer::enterObject(z2dSceneObject* object, const z2dBinSpan& span, z2dSceneBinReference* spare)
{
   z2dContainerState& state = object->getContainerState();
   state.minBinX = span.minX;
   state.minBinY = span.minY;
   state.maxBinX = span.maxX;
   state.maxBinY = span.maxY;

   const U32 slot = state.renderSlot;
   // References of an object leaving its bins are used again before any new
   // one is taken from the free list; the lists come out the same either way.
   auto take = [this, &spare]() -> z2dSceneBinReference*
   {
      if (!spare)
         return allocateSceneBinReference();
      z2dSceneBinReference* reference = spare;
      spare = reference->objectChain;
      reference->objectChain = nullptr;
      return reference;
   };
   auto pushFront = [object, slot](z2dSceneBinReference* head, z2dSceneBinReference* reference)
   {
      reference->object = object;
      reference->slot = slot;
      reference->next = head->next;
      reference->previous = head;
      if (head->next)
         head->next->previous = reference;
      head->next = reference;
   };

   if (span.maxX - span.minX + 1 >= mBinCount && span.maxY - span.minY + 1 >= mBinCount)
   {
      z2dSceneBinReference* reference = take();
      pushFront(&mOverflow, reference);
      state.chain = reference;
   }
   else
   {
      z2dSceneBinReference* tail = nullptr;
      for (U32 y = span.minY; y <= span.maxY; y++)
         for (U32 x = span.minX; x <= span.maxX; x++)
         {
            z2dSceneBinReference* reference = take();
            pushFront(binAt(x, y), reference);
            if (tail)
               tail->objectChain = reference;
            else
               state.chain = reference;
            tail = reference;
         }
   }
   while (spare)
   {
      z2dSceneBinReference* next = spare->objectChain;
      freeSceneBinReference(spare);
      spare = next;
   }
}

void z2dSceneContainer::addSceneObject(z2dSceneObject* object)
{
   if (!object || !mBins)
      return;
   z2dContainerState& state = object->getContainerState();
   if (state.chain)
      removeSceneObject(object);
   if (object->getAlwaysInScope())
   {
      mAlwaysScope.push_back(object);
      state.chain = &mInContainerMarker;
      addRenderSlot(object, true);
      return;
   }
   // The references name the render slot: it comes first.
   addRenderSlot(object, false);
   enterObject(object, getBins(object->getContainerRect()));
}

void z2dSceneContainer::removeSceneObject(z2dSceneObject* object)
{
   if (!object)
      return;
   z2dContainerState& state = object->getContainerState();
   // Removal follows how the object was entered, not its current flag, so
   // switching always-in-scope on or off never strands references in bins.
   if (state.chain == &mInContainerMarker)
   {
      const S32 index = mAlwaysScope.indexOf(object);
      if (index < 0)
      {
         Con::printWarning("z2dSceneContainer::removeSceneObject() - Object 'Always Scope' but not in Scope-List! (%s)",
                           object->getIdText());
         // In no list the area query walks, so not drawn either.
         dropRenderSlot(state);
         return;
      }
      mAlwaysScope.erase_fast(U32(index));
      state.chain = nullptr;
      dropRenderSlot(state);
      return;
   }
   dropRenderSlot(state);
   unlinkReferences(state);
}

void z2dSceneContainer::unlinkReferences(z2dContainerState& state)
{
   z2dSceneBinReference* reference = detachReferences(state);
   while (reference)
   {
      z2dSceneBinReference* nextOfObject = reference->objectChain;
      freeSceneBinReference(reference);
      reference = nextOfObject;
   }
}

z2dSceneBinReference* z2dSceneContainer::detachReferences(z2dContainerState& state)
{
   z2dSceneBinReference* chain = state.chain;
   state.chain = nullptr;
   for (z2dSceneBinReference* reference = chain; reference; reference = reference->objectChain)
   {
      if (reference->next)
         reference->next->previous = reference->previous;
      reference->previous->next = reference->next;
   }
   return chain;
}

void z2dSceneContainer::checkSceneObjectBins(z2dSceneObject* object)
{
   if (!object || !mBins || !object->isEnabled())
      return;
   z2dContainerState& state = object->getContainerState();
   if (!state.chain)
   {
      addSceneObject(object);
      return;
   }
   if (state.chain == &mInContainerMarker)
      return;
   const RectF& rect = object->getContainerRect();
   // The one copy of the rectangle both the render view and the collision
   // query test: an unchanged span leaves the references untouched.
   if (state.renderSlot < mRenderSlots.size())
      mRenderSlots[state.renderSlot].rect = rect;
   const z2dBinSpan span = getBins(rect);
   if (span.minX == state.minBinX && span.minY == state.minBinY && span.maxX == state.maxBinX &&
       span.maxY == state.maxBinY)
      return;
   // Timed only when the object does move between bins: most checks find the
   // same span.
   PROFILE_SCOPE(z2dSceneContainer_BinRelocation);
   enterObject(object, span, detachReferences(state));
   if (mOwner)
      mOwner->getDebugStats().objectsBinRelocations++;
}

//------------------------------------------------------------------------------
// Queries

void z2dSceneContainer::countBinSearch()
{
   if (mOwner)
      mOwner->getDebugStats().objectsBinSearches++;
}

bool z2dSceneContainer::passesQueryGates(z2dSceneObject* object, U32 layerMask, U32 groupMask, bool includeInvisible,
                                         bool pickableOnly, z2dSceneObject* exclude)
{
   if (object == exclude || !object->isEnabled() || object->getSafeDeletePending())
      return false;
   if (pickableOnly && !object->getPickable())
      return false;
   if (!object->getVisible() && !includeInvisible)
      return false;
   z2dContainerState& state = object->getContainerState();
   if (state.queryStamp == mQuerySequence)
      return false;
   // Stamped before the mask tests: an object that fails them in one bin is
   // not examined again in another.
   state.queryStamp = mQuerySequence;
   return (object->getGroupMask() & groupMask) && (object->getLayerMask() & layerMask);
}

U32 z2dSceneContainer::findObjects(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                                   bool pickableOnly, FindCallback callback, void* userData, z2dSceneObject* exclude,
                                   bool useWorldClip)
{
   PROFILE_SCOPE(z2dSceneContainer_findObjects);
   if (!mBins)
      return 0;
   mQuerySequence++;
   U32 reported = 0;
   auto examine = [&](z2dSceneObject* object, bool alwaysInScope)
   {
      if (!passesQueryGates(object, layerMask, groupMask, includeInvisible, pickableOnly, exclude))
         return;
      if (!alwaysInScope)
      {
         RectF overlap = useWorldClip ? object->getWorldClipRect() : object->getContainerRect();
         if (!overlap.intersectWith(area))
            return;
      }
      callback(object, userData);
      reported++;
   };

   const z2dBinSpan span = getBins(area);
   for (U32 y = span.minY; y <= span.maxY; y++)
      for (U32 x = span.minX; x <= span.maxX; x++)
      {
         countBinSearch();
         for (z2dSceneBinReference* reference = binAt(x, y)->next; reference;)
         {
            // The callback may remove the object; read the link first.
            z2dSceneBinReference* next = reference->next;
            examine(reference->object, false);
            reference = next;
         }
      }
   for (z2dSceneBinReference* reference = mOverflow.next; reference;)
   {
      z2dSceneBinReference* next = reference->next;
      countBinSearch();
      examine(reference->object, false);
      reference = next;
   }
   for (U32 i = 0; i < mAlwaysScope.size(); i++)
   {
      countBinSearch();
      examine(mAlwaysScope[i], true);
   }
   return reported;
}

U32 z2dSceneContainer::findObjectsAtPoint(const Point2F& point, U32 layerMask, U32 groupMask, bool includeInvisible,
                                          FindCallback callback, void* userData, z2dSceneObject* exclude,
                                          bool useWorldClip)
{
   return findObjects(RectF(point.x, point.y, 1.0f, 1.0f), layerMask, groupMask, includeInvisible, true, callback,
                      userData, exclude, useWorldClip);
}

U32 z2dSceneContainer::findObjectsInArea(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                                         FindCallback callback, void* userData, z2dSceneObject* exclude,
                                         bool useWorldClip)
{
   return findObjects(area, layerMask, groupMask, includeInvisible, true, callback, userData, exclude, useWorldClip);
}

bool z2dSceneContainer::testLineCandidate(z2dSceneObject* object, const Point2F& start, const Point2F& end,
                                          U32 layerMask, U32 groupMask, bool includeInvisible, z2dSceneObject* exclude,
                                          bool slabTest)
{
   if (!passesQueryGates(object, layerMask, groupMask, includeInvisible, true, exclude))
      return false;
   if (slabTest && !Z2DGeometry::segmentIntersectsRect(start, end, object->getContainerRect()))
      return false;
   z2dVector normal;
   F32 fraction = 0.0f;
   if (!object->getPhysics().castRay(z2dVector(start), z2dVector(end), normal, fraction))
      return false;
   const z2dVector hitPoint = z2dVector::lerp(z2dVector(start), z2dVector(end), fraction);
   object->setLastPick(fraction, hitPoint, normal);
   return true;
}

void z2dSceneContainer::visitLineBin(U32 x, U32 y, const Point2F& start, const Point2F& end, U32 layerMask,
                                     U32 groupMask, bool includeInvisible, z2dSceneObject* exclude,
                                     FindCallback callback, void* userData, U32& reported)
{
   countBinSearch();
   for (z2dSceneBinReference* reference = binAt(x, y)->next; reference;)
   {
      z2dSceneBinReference* next = reference->next;
      if (testLineCandidate(reference->object, start, end, layerMask, groupMask, includeInvisible, exclude, true))
      {
         callback(reference->object, userData);
         reported++;
      }
      reference = next;
   }
}

bool z2dSceneContainer::findObjectsAlongLine(const Point2F& startPoint, const Point2F& endPoint, U32 layerMask,
                                             U32 groupMask, bool includeInvisible, FindCallback callback,
                                             void* userData, z2dSceneObject* exclude)
{
   if (!mBins)
      return false;
   mQuerySequence++;
   U32 reported = 0;

   for (z2dSceneBinReference* reference = mOverflow.next; reference;)
   {
      z2dSceneBinReference* next = reference->next;
      countBinSearch();
      if (testLineCandidate(reference->object, startPoint, endPoint, layerMask, groupMask, includeInvisible, exclude,
                            false))
      {
         callback(reference->object, userData);
         reported++;
      }
      reference = next;
   }

   // Walk from left to right; the object tests use the segment as given.
   Point2F a = startPoint;
   Point2F b = endPoint;
   if (a.x > b.x)
   {
      const Point2F t = a;
      a = b;
      b = t;
   }
   U32 firstColumn, lastColumn, firstRow, lastRow;
   getBins(a.x, b.x, firstColumn, lastColumn);
   getBins(mathMinF(a.y, b.y), mathMaxF(a.y, b.y), firstRow, lastRow);
   auto visit = [&](U32 x, U32 y)
   {
      visitLineBin(x, y, startPoint, endPoint, layerMask, groupMask, includeInvisible, exclude, callback, userData,
                   reported);
   };

   if (firstColumn == lastColumn)
   {
      for (U32 y = firstRow; y <= lastRow; y++)
         visit(firstColumn, y);
      return reported != 0;
   }
   if (firstRow == lastRow)
   {
      for (U32 x = firstColumn; x <= lastColumn; x++)
         visit(x, firstRow);
      return reported != 0;
   }

   // Column by column along x: the part of the segment inside each column
   // gives the rows to visit. A segment crossing more columns than the grid has
   // bins visits the whole grid once instead (every bin it could reach).
   const F64 columnsCrossed = (F64(b.x) - F64(a.x)) / F64(mBinSize) + 2.0;
   if (columnsCrossed > F64(mBinCount) * F64(mBinCount))
   {
      for (U32 y = 0; y < mBinCount; y++)
         for (U32 x = 0; x < mBinCount; x++)
            visit(x, y);
      return reported != 0;
   }
   const F64 ax = a.x, bx = b.x;
   const F64 slope = (F64(b.y) - F64(a.y)) / (bx - ax);
   const F64 binSize = mBinSize;
   // World x where the first column begins: the grid origin below a.x plus the column.
   F64 columnStart = ax - F64(wrap(a.x)) + F64(firstColumn) * binSize;
   for (U32 column = firstColumn;; column++, columnStart += binSize)
   {
      const F64 x0 = ax > columnStart ? ax : columnStart;
      const F64 x1 = bx < columnStart + binSize ? bx : columnStart + binSize;
      if (x0 > x1)
         break;
      const F32 y0 = F32(F64(a.y) + (x0 - ax) * slope);
      const F32 y1 = F32(F64(a.y) + (x1 - ax) * slope);
      U32 rowFirst, rowLast;
      getBins(mathMinF(y0, y1), mathMaxF(y0, y1), rowFirst, rowLast);
      for (U32 y = rowFirst; y <= rowLast; y++)
         visit(column, y);
      if (columnStart + binSize >= bx)
         break;
   }
   return reported != 0;
}

U32 z2dSceneContainer::findPotentialCollisions(z2dSceneObject* object, F32 elapsedTime, FindCallback callback,
                                               void* userData, RectF* outSweptRect)
{
   return walkPotentialCollisions(object, elapsedTime, outSweptRect,
                                  [callback, userData](z2dSceneObject* candidate) { callback(candidate, userData); });
}

U32 z2dSceneContainer::findPotentialCollisions(z2dSceneObject* object, F32 elapsedTime, Vector<z2dSceneObject*>& out,
                                               RectF* outSweptRect)
{
   return walkPotentialCollisions(object, elapsedTime, outSweptRect,
                                  [&out](z2dSceneObject* candidate) { out.push_back(candidate); });
}

template <class Report>
U32 z2dSceneContainer::walkPotentialCollisions(z2dSceneObject* object, F32 elapsedTime, RectF* outSweptRect,
                                               Report&& report)
{
   PROFILE_SCOPE(z2dSceneContainer_findPotentialCollisions);
   if (!object || !mBins || !object->isEnabled() || !object->isCollisionActiveSend())
      return 0;

   const z2dPhysics& physics = object->getPhysics();
   RectF swept = object->getContainerRect();
   z2dVector displacement = physics.getLinearVelocity() * elapsedTime;
   if (physics.getForwardOnly())
   {
      const F32 travel = physics.getLinearVelocity().length() * elapsedTime;
      displacement = z2dVector(0.0f, -travel).mulMatrix(physics.getRotationMatrix());
   }
   if (displacement.x < 0.0f)
      swept.point.x += displacement.x;
   swept.extent.x += std::fabs(displacement.x);
   if (displacement.y < 0.0f)
      swept.point.y += displacement.y;
   swept.extent.y += std::fabs(displacement.y);
   if (outSweptRect)
      *outSweptRect = swept;

   const z2dBinSpan span = getBins(swept);
   mQuerySequence++;
   U32 reported = 0;
   const U32 groups = object->getCollisionGroups();
   const U32 layers = object->getCollisionLayers();
   // The swept area's left and top in lanes 0 and 1, its right and bottom
   // in lanes 0 and 1 of the other, worked out once.
   const __m128 sweptLow = _mm_loadu_ps(&swept.point.x);
   const __m128 sweptHigh = _mm_add_ps(sweptLow, _mm_movehl_ps(sweptLow, sweptLow));
   auto examine = [&](const z2dSceneBinReference* reference)
   {
      // The rectangle test comes first, on the render slot's copy: most
      // references lie outside the swept area, and this spares reading their
      // objects. It leaves the stamp unset, which changes nothing, as the
      // object fails it again in any other bin. The slots are read afresh:
      // a callback may add objects. Both axes at once, lane by lane as
      // RectF::intersectWith works each out: the overlap's far edge (the
      // lesser of the two) less its near edge (the greater) must be above 0.
      static_assert(sizeof(RectF) == 4 * sizeof(F32), "a rectangle is four floats");
      const __m128 rect = _mm_loadu_ps(&mRenderSlots[reference->slot].rect.point.x);
      const __m128 far = _mm_min_ps(_mm_add_ps(rect, _mm_movehl_ps(rect, rect)), sweptHigh);
      const __m128 extent = _mm_sub_ps(far, _mm_max_ps(rect, sweptLow));
      if ((_mm_movemask_ps(_mm_cmpgt_ps(extent, _mm_setzero_ps())) & 3) != 3)
         return;
      z2dSceneObject* candidate = reference->object;
      // A stamp of this query means the candidate passed the gates below in
      // an earlier bin.
      z2dContainerState& state = candidate->getContainerState();
      if (state.queryStamp == mQuerySequence)
         return;
      if (candidate == object || !candidate->isEnabled() || candidate->getSafeDeletePending())
         return;
      state.queryStamp = mQuerySequence;
      if (!(candidate->getGroupMask() & groups) || !(candidate->getLayerMask() & layers))
         return;
      report(candidate);
      reported++;
   };

   // Counted here and added once: the statistics are read only between ticks.
   U32 binChecks = 0;
   for (U32 y = span.minY; y <= span.maxY; y++)
      for (U32 x = span.minX; x <= span.maxX; x++)
      {
         binChecks++;
         for (z2dSceneBinReference* reference = binAt(x, y)->next; reference;)
         {
            z2dSceneBinReference* next = reference->next;
            examine(reference);
            reference = next;
         }
      }
   for (z2dSceneBinReference* reference = mOverflow.next; reference;)
   {
      z2dSceneBinReference* next = reference->next;
      binChecks++;
      examine(reference);
      reference = next;
   }
   if (mOwner)
      mOwner->getDebugStats().objectsBinCollisions += binChecks;
   return reported;
}

//------------------------------------------------------------------------------
// Render list

namespace
{
/// How many slots ahead the render list's walk asks for an object's lines.
constexpr U32 RenderPrefetchAhead = 8;

/// Draw order of two render slots by the layer and serial they were placed
/// by: layers from back (31) to front, serials rising; the slot breaks ties so
/// that the order is total.
struct RenderSlotLess
{
   const z2dRenderSlot* slots;
   bool operator()(U32 a, U32 b) const
   {
      const z2dRenderSlot& x = slots[a];
      const z2dRenderSlot& y = slots[b];
      if (x.layer != y.layer)
         return x.layer > y.layer;
      if (x.serial != y.serial)
         return x.serial < y.serial;
      return a < b;
   }
};
} // namespace

void z2dSceneContainer::addRenderSlot(z2dSceneObject* object, bool alwaysScope)
{
   U32 slot;
   if (!mFreeRenderSlots.empty())
   {
      slot = mFreeRenderSlots.back();
      mFreeRenderSlots.pop_back();
   }
   else
   {
      slot = U32(mRenderSlots.size());
      mRenderSlots.emplace_back();
   }
   z2dRenderSlot& entry = mRenderSlots[slot];
   entry.rect = object->getContainerRect();
   entry.object = object;
   entry.serial = object->getDrawOrderSerial();
   entry.layer = U8(object->getLayer() & 31);
   entry.alwaysScope = alwaysScope;
   entry.pending = false;
   object->getContainerState().renderSlot = slot;
   queueRenderSlot(slot);
}

void z2dSceneContainer::dropRenderSlot(z2dContainerState& state)
{
   if (state.renderSlot >= mRenderSlots.size())
      return;
   // Freed at the next merge: the draw order may still name the slot.
   mRenderSlots[state.renderSlot].object = nullptr;
   state.renderSlot = ~0u;
   mRenderOrderDirty = true;
}

void z2dSceneContainer::queueRenderSlot(U32 slot)
{
   z2dRenderSlot& entry = mRenderSlots[slot];
   if (!entry.pending)
   {
      entry.pending = true;
      mRenderPending.push_back(slot);
   }
   mRenderOrderDirty = true;
}

void z2dSceneContainer::mergeRenderOrder()
{
   PROFILE_SCOPE(z2dSceneContainer_mergeRenderOrder);
   mRenderOrderDirty = false;
   z2dRenderSlot* slots = mRenderSlots.data();
   // The placed slots keep their order; dropped ones and those that wait in
   // the tail leave it.
   U32 kept = 0;
   for (U32 slot : mRenderOrder)
   {
      z2dRenderSlot& entry = slots[slot];
      if (entry.pending)
         continue;
      if (!entry.object)
         mFreeRenderSlots.push_back(slot);
      else
         mRenderOrder[kept++] = slot;
   }
   mRenderOrder.resize(kept);
   // The tail is placed by the layer and serial its objects have now (an
   // object's serial is given after it enters the container).
   U32 waiting = 0;
   for (U32 slot : mRenderPending)
   {
      z2dRenderSlot& entry = slots[slot];
      entry.pending = false;
      if (!entry.object)
      {
         mFreeRenderSlots.push_back(slot);
         continue;
      }
      entry.serial = entry.object->getDrawOrderSerial();
      entry.layer = U8(entry.object->getLayer() & 31);
      mRenderPending[waiting++] = slot;
   }
   mRenderPending.resize(waiting);
   const RenderSlotLess less{slots};
   std::sort(mRenderPending.begin(), mRenderPending.end(), less);
   const size_t middle = mRenderOrder.size();
   mRenderOrder.insert(mRenderOrder.end(), mRenderPending.begin(), mRenderPending.end());
   std::inplace_merge(mRenderOrder.begin(), mRenderOrder.begin() + std::ptrdiff_t(middle), mRenderOrder.end(), less);
   mRenderPending.clear();
}

U32 z2dSceneContainer::findRenderObjects(const RectF& view, U32 layerMask, U32 groupMask,
                                         Vector<z2dSceneObject*>* buckets, U32& ascendingLayers)
{
   PROFILE_SCOPE(z2dSceneContainer_findRenderObjects);
   ascendingLayers = ~0u;
   if (!mBins)
      return 0;
   if (mRenderOrderDirty)
      mergeRenderOrder();
   S32 lastSerial[32];
   U32 seen = 0;
   U32 reported = 0;
   const z2dRenderSlot* slots = mRenderSlots.data();
   const U32* order = mRenderOrder.data();
   const U32 count = U32(mRenderOrder.size());
   for (U32 i = 0; i < count; i++)
   {
      // Each object's gates are a cache miss: asked for a few slots ahead,
      // the misses overlap. The slot array itself is compact.
      if (i + RenderPrefetchAhead < count)
         if (const z2dSceneObject* ahead = slots[order[i + RenderPrefetchAhead]].object)
            ahead->prefetchRenderGates();
      const U32 slot = order[i];
      const z2dRenderSlot& entry = slots[slot];
      z2dSceneObject* object = entry.object;
      if (!object)
         continue;
      if (!entry.alwaysScope)
      {
         RectF overlap = entry.rect;
         if (!overlap.intersectWith(view))
            continue;
      }
      // The area query's gates, without the stamp: each object is listed once.
      if (!object->isEnabled() || object->getSafeDeletePending() || !object->getVisible())
         continue;
      if (!(object->getGroupMask() & groupMask) || !(object->getLayerMask() & layerMask))
         continue;
      const U32 layer = U32(object->getLayer()) & 31;
      const S32 serial = object->getDrawOrderSerial();
      // Placed by a layer or serial it no longer has: placed again before the
      // next render. This render's order is checked by the caller.
      if (layer != entry.layer || serial != entry.serial)
         queueRenderSlot(slot);
      const U32 bit = 1u << layer;
      if ((seen & bit) && !(lastSerial[layer] < serial))
         ascendingLayers &= ~bit;
      seen |= bit;
      lastSerial[layer] = serial;
      buckets[layer].push_back(object);
      reported++;
   }
   return reported;
}

void z2dSceneContainer::countRenderSearches(const RectF& view)
{
   if (!mOwner || !mBins)
      return;
   const z2dBinSpan span = getBins(view);
   U32 searches = (span.maxX - span.minX + 1) * (span.maxY - span.minY + 1);
   for (const z2dSceneBinReference* reference = mOverflow.next; reference; reference = reference->next)
      searches++;
   searches += mAlwaysScope.size();
   mOwner->getDebugStats().objectsBinSearches += searches;
}

void z2dSceneContainer::getRenderListContents(Vector<z2dSceneObject*>& out)
{
   out.clear();
   if (mRenderOrderDirty)
      mergeRenderOrder();
   for (U32 slot : mRenderOrder)
      if (mRenderSlots[slot].object)
         out.push_back(mRenderSlots[slot].object);
}

//------------------------------------------------------------------------------
// Inspection

void z2dSceneContainer::getBinContents(U32 x, U32 y, Vector<z2dSceneObject*>& out) const
{
   out.clear();
   if (!mBins)
      return;
   for (z2dSceneBinReference* reference = binAt(x, y)->next; reference; reference = reference->next)
      out.push_back(reference->object);
}

void z2dSceneContainer::getOverflowContents(Vector<z2dSceneObject*>& out) const
{
   out.clear();
   for (z2dSceneBinReference* reference = mOverflow.next; reference; reference = reference->next)
      out.push_back(reference->object);
}
