// The scene graph's render view: one view of the scene drawn layer by layer,
// each layer in its sort order, each object clipped against the view.
#include <algorithm>
#include <typeinfo>
#include <vector>

#include "Z2D/scene/z2dQuadBatch.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "console/console.h"
#include "dgl/glStateCache.h"
#include "platform/platformGL.h"
#include "platform/profiler.h"

namespace
{
/// Objects drawn between two GL flushes in a crowded view.
constexpr U32 FlushEveryObjects = 2048;
/// How many objects ahead the draw loop asks for an object's lines.
constexpr U32 DrawPrefetchAhead = 4;

void appendToLayerBucket(z2dSceneObject* object, void* userData)
{
   Vector<z2dSceneObject*>* buckets = static_cast<Vector<z2dSceneObject*>*>(userData);
   buckets[object->getLayer() & 31].push_back(object);
}

/// The sort key of an object on one axis: its position plus its half size
/// times its sort point (local units, -1 to +1 across the object).
F32 sortKeyX(const z2dSceneObject* object)
{
   return object->getPosition().x + object->getHalfSize().x * object->getSortPoint().x;
}
F32 sortKeyY(const z2dSceneObject* object)
{
   return object->getPosition().y + object->getHalfSize().y * object->getSortPoint().y;
}

/// One object of a layer being sorted with its key read once: the
/// comparisons then touch this array and not the objects, which lie far
/// apart in memory. Sorting these with the same comparisons on the same keys
/// gives the same order as comparing the objects, ties included.
struct SortEntry
{
   F32 key;
   S32 serial;
   z2dSceneObject* object;
};
std::vector<SortEntry> gSortEntries;

/// Sorts the entries and tells whether every neighbour pair compares less:
/// then the order is the only one the comparison allows, whatever order the
/// objects came in.
template <class Less> bool sortEntries(Less less)
{
   std::sort(gSortEntries.begin(), gSortEntries.end(), less);
   for (size_t i = 1; i < gSortEntries.size(); i++)
      if (!less(gSortEntries[i - 1], gSortEntries[i]))
         return false;
   return true;
}

bool isSerialMode(S32 mode)
{
   return mode != z2dSceneGraph::SortYAxis && mode != z2dSceneGraph::SortNegativeYAxis &&
          mode != z2dSceneGraph::SortXAxis && mode != z2dSceneGraph::SortNegativeXAxis;
}

/// Sorts a layer's objects with its mode's comparison (an unstable sort);
/// true when no two of them tie.
bool sortLayer(Vector<z2dSceneObject*>& bucket, S32 mode)
{
   const U32 count = bucket.size();
   gSortEntries.resize(count);
   SortEntry* entries = gSortEntries.data();
   const bool byY = mode == z2dSceneGraph::SortYAxis || mode == z2dSceneGraph::SortNegativeYAxis;
   const bool byX = mode == z2dSceneGraph::SortXAxis || mode == z2dSceneGraph::SortNegativeXAxis;
   for (U32 i = 0; i < count; i++)
   {
      z2dSceneObject* object = bucket[i];
      entries[i].object = object;
      entries[i].serial = object->getDrawOrderSerial();
      entries[i].key = byY ? sortKeyY(object) : byX ? sortKeyX(object) : 0.0f;
   }
   bool strict;
   switch (mode)
   {
   case z2dSceneGraph::SortYAxis:
   case z2dSceneGraph::SortXAxis:
      strict = sortEntries([](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
      break;
   case z2dSceneGraph::SortNegativeYAxis:
   case z2dSceneGraph::SortNegativeXAxis:
      strict = sortEntries([](const SortEntry& a, const SortEntry& b) { return a.key > b.key; });
      break;
   default:
      // Normal, and any stored value outside the table: ascending serial. The
      // serials are compared, not subtracted, so extreme values cannot wrap.
      strict = sortEntries([](const SortEntry& a, const SortEntry& b) { return a.serial < b.serial; });
      break;
   }
   for (U32 i = 0; i < count; i++)
      bucket[i] = entries[i].object;
   return strict;
}
} // namespace

U32 z2dSceneGraph::findLayersInOrder(const RectF& view, U32 layerMask, U32 groupMask, z2dSceneDebugStats& stats)
{
   if (!mUseLayerSorting)
      return mContainer.findObjects(view, layerMask, groupMask, false, false, &appendToLayerBucket, mRenderBuckets,
                                    nullptr, false);

   // The container's render list gives each layer's objects in the order last
   // placed. Where that order, or the sort, leaves no two objects tied, it is
   // the only order the layer's comparison allows; a layer with ties is found
   // again by the area query, whose order an unstable sort of ties follows.
   U32 ascending = 0;
   const U32 found = mContainer.findRenderObjects(view, layerMask, groupMask, mRenderBuckets, ascending);
   U32 tied = 0;
   for (U32 layer = 0; layer < Z2D::LayerCount; layer++)
   {
      Vector<z2dSceneObject*>& bucket = mRenderBuckets[layer];
      if (bucket.size() < 2)
         continue;
      PROFILE_SCOPE(Z2D_z2dSceneGraph_layerSorting);
      stats.objectsLayerSorted += bucket.size();
      const S32 mode = mLayerSortModes[layer];
      if (isSerialMode(mode) && (ascending & Z2D::maskBit(layer)))
         continue;
      if (!sortLayer(bucket, mode))
         tied |= Z2D::maskBit(layer);
   }
   if (!tied)
   {
      mContainer.countRenderSearches(view);
      return found;
   }
   for (U32 layer = 0; layer < Z2D::LayerCount; layer++)
      if (tied & Z2D::maskBit(layer))
         mRenderBuckets[layer].clear();
   mContainer.findObjects(view, layerMask & tied, groupMask, false, false, &appendToLayerBucket, mRenderBuckets,
                          nullptr, false);
   for (U32 layer = 0; layer < Z2D::LayerCount; layer++)
      if (tied & Z2D::maskBit(layer))
         sortLayer(mRenderBuckets[layer], mLayerSortModes[layer]);
   return found;
}

void z2dSceneGraph::renderView(const RectF& view, U32 layerMask, U32 groupMask, z2dSceneDebugStats& stats)
{
   PROFILE_SCOPE(Z2D_z2dSceneGraph_renderView);
   // The scene script and the objects' drawing run script: a deletion of this
   // graph asked for meanwhile waits for the end of the draw.
   UseScope use(this);
   {
      PROFILE_SCOPE(Z2D_z2dSceneGraph_onUpdateSceneScript);
      Con::executeMethodArgs(this, 1, "onUpdateScene");
   }
   if (mDeletePending || isRemoved())
      return;

   stats.objectsLayerSorted = 0;
   stats.objectsPotentialRender = 0;
   stats.objectsActualRendered = 0;
   for (U32 layer = 0; layer < Z2D::LayerCount; layer++)
      mRenderBuckets[layer].clear();

   MaskShader* cache = MaskShader::getInstance();
   const U32 found = findLayersInOrder(view, layerMask, groupMask, stats);
   if (found)
   {
      // Plain static sprites of one look in a row share a draw; anything else
      // draws what waits before it touches GL, the sprites next to it quad
      // by quad as it draws its own.
      cache->openQuadRuns();
      for (S32 layer = S32(Z2D::LayerCount) - 1; layer >= 0; layer--)
      {
         Vector<z2dSceneObject*>& bucket = mRenderBuckets[layer];
         if (bucket.empty())
            continue;
         cache->resetState();
         for (U32 i = 0; i < bucket.size(); i++)
         {
            // Each object's lines are cache misses: asked for a few ahead,
            // they overlap.
            if (i + DrawPrefetchAhead < bucket.size())
               bucket[i + DrawPrefetchAhead]->prefetchDrawLines();
            z2dSceneObject* object = bucket[i];
            stats.objectsPotentialRender++;
            // A scene file can restore an object that has not integrated
            // yet; an object's drawing may run script that takes another
            // out of the scene.
            if (!object->getFirstTickDone() || object->getSceneGraph() != this)
               continue;
            // An always-scope object is drawn wherever it is; it is clipped to the view.
            RectF clip = view;
            if (!object->getAlwaysInScope())
            {
               clip = object->getWorldClipRect();
               if (!clip.intersectWith(view))
                  continue;
            }
            if (typeid(*object) != typeid(z2dStaticSprite))
               cache->flushQuadsForOwnDraw();
            {
               PROFILE_SCOPE(Z2D_z2dSceneGraph_renderObjects);
               object->renderObject(view, clip);
            }
            stats.objectsActualRendered++;
            // A software rasteriser starts on what was submitted while the
            // rest of a crowded view is still walked and sent.
            if (stats.objectsActualRendered % FlushEveryObjects == 0)
            {
               cache->flushQuads();
               glFlush();
            }
         }
         cache->flushQuads();
         z2dQuadBatch::flushAll(true);
      }
      cache->closeQuadRuns();
      glDisable(GL_BLEND);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      // The rest of the view goes to the rasteriser now: a software one then
      // draws it while the caller goes on (the rest of the GUI, the next
      // tick) instead of only at the next swap.
      glFlush();
   }
   cache->resetState();

   stats.objectsHitPercRendered = stats.objectsPotentialRender
                                      ? 100.0f * F32(stats.objectsActualRendered) / F32(stats.objectsPotentialRender)
                                      : 100.0f;
}
