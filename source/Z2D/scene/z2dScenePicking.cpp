// Picking: the objects at a point, along a segment, in a rectangle or
// touching a circle. The broad phase gives candidates, an exact test keeps
// the hits; results come front to back and stay in the graph's result list.
#include <algorithm>

#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/base/z2dNameTables.h"
#include "Z2D/physics/z2dPhysics.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "Z2D/base/z2dScriptArgs.h"
#include "Z2D/base/z2dStringWords.h"
#include "console/consoleRegistration.h"
#include "sim/simBase.h"

namespace
{
/// The step the rectangle and circle tests run over.
constexpr F32 PickElapsed = 1.0f / 300.0f;

// The cast trusts the caller's pointer: userData must be a Vector<z2dSceneObject*>. The line pick
// hands over mResultList itself, the other picks a local vector.
void collectCandidate(z2dSceneObject* object, void* userData)
{
   static_cast<Vector<z2dSceneObject*>*>(userData)->push_back(object);
}

/// Whether a probe body at rest meets an object's body.
bool probeTouches(z2dPhysics& probe, z2dSceneObject* object)
{
   // The probe plays the source and the object the destination. Only the yes or no of the test is
   // used; whatever else lands in status is dropped with it.
   z2dCollisionStatus status;
   status.sourcePhysics = &probe;
   status.destinationObject = object;
   status.destinationPhysics = &object->getPhysics();
   return probe.calculateCollision(PickElapsed, status);
}
} // namespace

// Sorts by layer in one pass: each hit goes into its layer's bucket, then the buckets are emptied
// in order 0, 1, 2 and so on. Hits on layer 3 (serial 5), layer 1 (serial 2) and layer 3 (serial
// 9) come out, with layer sorting on, as layer 1, then serial 9, then serial 5.
void z2dSceneGraph::orderPickResults(const Vector<z2dSceneObject*>& hits)
{
   // The mask keeps the index between 0 and 31, so a layer number outside that range cannot reach
   // past the buckets.
   for (z2dSceneObject* object : hits)
      mPickBuckets[U32(object->getLayer()) & 31].push_back(object);
   mResultList.clear();
   for (U32 layer = 0; layer < Z2D::LayerCount; layer++)
   {
      Vector<z2dSceneObject*>& bucket = mPickBuckets[layer];
      // Within a layer the higher draw order serial comes first. Without layer sorting, and for
      // equal serials, the order in which the hits arrived is kept.
      if (mUseLayerSorting && bucket.size() > 1)
         std::stable_sort(bucket.begin(), bucket.end(),
                          [](z2dSceneObject* a, z2dSceneObject* b)
                          { return a->getDrawOrderSerial() > b->getDrawOrderSerial(); });
      for (z2dSceneObject* object : bucket)
         mResultList.push_back(object);
      // The buckets are members that outlive the call, so an object left here would turn up again
      // in the next pick.
      bucket.clear();
   }
}

U32 z2dSceneGraph::findObjectsAtPoint(const z2dVector& point, U32 groupMask, U32 layerMask, bool showInvisible,
                                      z2dSceneObject* exclude, bool useWorldClip)
{
   mResultList.clear();
   Vector<z2dSceneObject*> candidates;
   // The container takes the layer mask before the group mask, the reverse of this method's own
   // order. Both are U32, so swapping them would compile without a word.
   mContainer.findObjectsAtPoint(Point2F(point.x, point.y), layerMask, groupMask, showInvisible, &collectCandidate,
                                 &candidates, exclude, useWorldClip);
   Vector<z2dSceneObject*> hits;
   for (z2dSceneObject* object : candidates)
   {
      bool inside;
      if (useWorldClip)
      {
         // The comparisons are strict: a point on the edge of the clip rectangle is a miss, and a
         // rectangle with no width or height can't be hit.
         const RectF& clip = object->getWorldClipRect();
         inside = point.x > clip.point.x && point.x < clip.point.x + clip.extent.x && point.y > clip.point.y &&
                  point.y < clip.point.y + clip.extent.y;
      }
      else
         inside = object->isPointInObject(point);
      if (inside)
         hits.push_back(object);
   }
   orderPickResults(hits);
   return mResultList.size();
}

// Unlike the other picks this one has no second test and no layer order. The container fills the
// result list directly, and the list is then sorted by the pick fraction held on each object, ties
// staying in the container's order.
U32 z2dSceneGraph::findObjectsOnLine(const z2dVector& start, const z2dVector& end, U32 groupMask, U32 layerMask,
                                     bool showInvisible, z2dSceneObject* exclude)
{
   mResultList.clear();
   mContainer.findObjectsAlongLine(Point2F(start.x, start.y), Point2F(end.x, end.y), layerMask, groupMask,
                                   showInvisible, &collectCandidate, &mResultList, exclude);
   if (mResultList.size() > 1)
      std::stable_sort(mResultList.begin(), mResultList.end(),
                       [](z2dSceneObject* a, z2dSceneObject* b)
                       { return a->getLastPickFraction() < b->getLastPickFraction(); });
   return mResultList.size();
}

U32 z2dSceneGraph::findObjectsInRect(const z2dVector& corner1, const z2dVector& corner2, U32 groupMask, U32 layerMask,
                                     bool showInvisible, z2dSceneObject* exclude, bool useObjectBounds,
                                     bool containedOnly)
{
   mResultList.clear();
   // The corners may come in either order: (5, 2) and (1, 8) give left 1, top 2 and an area 4 wide
   // and 6 high.
   const F32 left = getMin(corner1.x, corner2.x);
   const F32 top = getMin(corner1.y, corner2.y);
   const F32 right = getMax(corner1.x, corner2.x);
   const F32 bottom = getMax(corner1.y, corner2.y);
   const RectF area(left, top, right - left, bottom - top);

   Vector<z2dSceneObject*> candidates;
   mContainer.findObjectsInArea(area, layerMask, groupMask, showInvisible, &collectCandidate, &candidates, exclude,
                                useObjectBounds);

   // The probe is set up only for the test against collision shapes; with useObjectBounds plain
   // rectangle arithmetic decides and the probe stays unused.
   z2dPhysics probe;
   if (!useObjectBounds)
   {
      probe.initialise(nullptr, nullptr);
      probe.setCollisionPolyPrimitive(4);
      probe.setSize(z2dVector(right - left, bottom - top));
      // A probe is placed by its middle, so corners (1, 2) and (5, 8) put it at (3, 5) with size 4
      // by 6.
      probe.setPosition(z2dVector((left + right) * 0.5f, (top + bottom) * 0.5f));
      probe.generateCollisionPoly();
   }
   Vector<z2dSceneObject*> hits;
   for (z2dSceneObject* object : candidates)
   {
      bool hit;
      if (useObjectBounds)
      {
         const RectF& bounds = object->getContainerRect();
         const F32 bLeft = bounds.point.x, bTop = bounds.point.y;
         const F32 bRight = bLeft + bounds.extent.x, bBottom = bTop + bounds.extent.y;
         // Containment accepts shared edges, while overlap needs a real area in common: bounds
         // from 0 to 2 against an area from 2 to 5 give 2 - 2 = 0, a miss. A rectangle without
         // width or height therefore overlaps nothing.
         if (containedOnly)
            hit = bLeft >= left && bRight <= right && bTop >= top && bBottom <= bottom;
         else
            hit = getMin(bRight, right) - getMax(bLeft, left) > 0.0f &&
                  getMin(bBottom, bottom) - getMax(bTop, top) > 0.0f;
      }
      else
         hit = probeTouches(probe, object);
      if (hit)
         hits.push_back(object);
   }
   orderPickResults(hits);
   return mResultList.size();
}

U32 z2dSceneGraph::pickRadius(const z2dVector& centre, F32 radius, U32 groupMask, U32 layerMask, bool showInvisible,
                              z2dSceneObject* exclude)
{
   mResultList.clear();
   // Written as a negated comparison so that a NaN radius is refused along with zero and negative
   // ones. The result list is already empty by then, so no older results remain.
   if (!(radius > 0.0f))
   {
      Con::printWarning("z2dSceneGraph::pickRadius() - Radius must be greater than zero! (%f)", double(radius));
      return 0;
   }
   Vector<z2dSceneObject*> candidates;
   // The broad phase searches the square around the circle: centre (10, 10) and radius 3 give a
   // square from (7, 7) with side 6. Objects that lie only in its corners are dropped by the probe
   // test below.
   mContainer.findObjectsInArea(RectF(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius), layerMask,
                                groupMask, showInvisible, &collectCandidate, &candidates, exclude, false);

   z2dPhysics probe;
   probe.initialise(nullptr, nullptr);
   probe.setCollisionDetection(Z2DNames::DetectionCircle);
   // The size set below is the diameter, so the circle has to be the one that fits inside that
   // square. One drawn through the corners would be about 1.41 times too large.
   probe.setCollisionCircleSuperscribed(false);
   probe.setSize(z2dVector(2.0f * radius, 2.0f * radius));
   probe.setPosition(centre);
   probe.generateCollisionCircle();
   probe.generateCollisionPoly();
   Vector<z2dSceneObject*> hits;
   for (z2dSceneObject* object : candidates)
      if (probeTouches(probe, object))
         hits.push_back(object);
   orderPickResults(hits);
   return mResultList.size();
}

//------------------------------------------------------------------------------
// Script methods

namespace
{
/// The options every pick method takes after its shape: groups, layers,
/// showInvisible and an object to leave out.
struct PickOptions
{
   // All bits set means no restriction, which is what a script gets when it leaves out the groups
   // or layers.
   U32 groupMask = U32(-1);
   U32 layerMask = U32(-1);
   bool showInvisible = false;
   z2dSceneObject* exclude = nullptr;
};

// Turns a list of bit numbers into a mask: "0 3 5" gives 1 + 8 + 32 = 41. A text without words
// gives 0, which is not the same as leaving the argument out, where all bits stay set.
U32 maskFromWords(const char* method, const char* kind, const char* text)
{
   U32 mask = 0;
   const U32 words = stringWordCount(text);
   for (U32 i = 0; i < words; i++)
   {
      const S32 bit = platformAtoi(stringWordAt(text, S32(i)));
      // The range check keeps the shift below within 32 bits, and 1u rather than 1 is needed for
      // bit 31. A bad number costs only itself; the remaining words still count.
      if (bit < 0 || bit > 31)
         Con::printWarning("z2dSceneGraph::%s() - Invalid %s specified (%d); skipped!", method, kind, bit);
      else
         mask |= 1u << bit;
   }
   return mask;
}

/// Reads the options from argv[first] on; false (with the warning) when the
/// object to leave out is not a scene object.
bool readPickOptions(const char* method, S32 argc, const char** argv, S32 first, PickOptions& options)
{
   // The options go by position, so a script that wants a later one has to give those before it as
   // well.
   if (first < argc)
      options.groupMask = maskFromWords(method, "group", argv[first]);
   if (first + 1 < argc)
      options.layerMask = maskFromWords(method, "layer", argv[first + 1]);
   options.showInvisible = Z2DScript::flagArgument(argc, argv, first + 2, false);
   if (first + 3 < argc)
   {
      // The cast turns both an unknown object and one of another class into null, so one warning
      // covers the two cases.
      options.exclude = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(argv[first + 3]));
      if (!options.exclude)
      {
         Con::printWarning("z2dSceneGraph::%s() - Couldn't find/Invalid object '%s'.", method, argv[first + 3]);
         return false;
      }
   }
   return true;
}

/// The common part of the pick methods: the options from argv[first] on
/// (first 0: the shape's arguments did not fit), the pick, and the ids of its
/// results within the scripts' 4096 characters.
template <class Pick>
const char* runPick(z2dSceneGraph* graph, const char* method, S32 argc, const char** argv, S32 first, Pick pick)
{
   // Zero can stand for "no form fitted" because the shape's arguments begin at argv[2], so the
   // first option never has that index.
   if (!first)
   {
      Con::printWarning("z2dSceneGraph::%s() - Invalid number of parameters!", method);
      return "";
   }
   PickOptions options;
   if (!readPickOptions(method, argc, argv, first, options))
      return "";
   // The pick leaves its hits in the graph's result list, which is read below; its returned count
   // isn't needed.
   pick(options);
   char warning[128];
   platformSprintf(warning, sizeof(warning), "z2dSceneGraph::%s() - Too many collisions to return to scripts!", method);
   Z2DScript::IdList list(warning);
   // When the list takes no more, the loop stops and the ids gathered so far are still returned.
   // Since results are ordered, those cut off are the rearmost, or for a line the farthest.
   for (z2dSceneObject* object : graph->getPickResults())
      if (!list.add(S32(object->getId())))
         break;
   // Must follow the loop, which reads this list. Clearing it keeps the graph from holding object
   // pointers after the call.
   graph->clearPickResults();
   return list.result();
}

/// Two points from "x1 y1 x2 y2", "x1 y1" "x2 y2" or four numbers; the
/// index of the first option, or 0 when no form fits.
S32 readTwoPoints(S32 argc, const char** argv, S32 maxOneArgument, S32 maxTwoArguments, z2dVector& a, z2dVector& b)
{
   // For ("0 0 5 5") the options start at argv[3], for ("0 0", "5 5") at argv[4] and for (0, 0, 5,
   // 5) at argv[6]. The returned index tells runPick where to go on reading.
   if (stringWordCount(argv[2]) == 4 && argc <= maxOneArgument)
   {
      a = vector2FromWords(argv[2], 0);
      b = vector2FromWords(argv[2], 2);
      return 3;
   }
   // argc is checked first because argv[3] exists only from four arguments on.
   if (argc >= 4 && stringWordCount(argv[2]) == 2 && stringWordCount(argv[3]) == 2 && argc <= maxTwoArguments)
   {
      a = vector2FromWords(argv[2]);
      b = vector2FromWords(argv[3]);
      return 4;
   }
   if (argc >= 6)
   {
      a = z2dVector(platformAtof(argv[2]), platformAtof(argv[3]));
      b = z2dVector(platformAtof(argv[4]), platformAtof(argv[5]));
      return 6;
   }
   return 0;
}
} // namespace

ConsoleMethod(z2dSceneGraph, pickPoint, const char*, 3, 8,
              "(\"x y\" | x, y [, groups, layers, showInvisible, excludeObject]) The ids of the objects at a point.")
{
   z2dVector point;
   S32 first = 0;
   // The word count of the first argument picks the form. "x y" and four options make argc 7; if
   // neither form fits, first stays 0 and runPick reports the call.
   if (stringWordCount(argv[2]) == 2 && argc <= 7)
   {
      point = vector2FromWords(argv[2]);
      first = 3;
   }
   else if (stringWordCount(argv[2]) == 1 && argc >= 4)
   {
      point = z2dVector(platformAtof(argv[2]), platformAtof(argv[3]));
      first = 4;
   }
   // The final false selects the object's own point test instead of its clip rectangle.
   return runPick(object, "pickPoint", argc, argv, first,
                  [&](const PickOptions& o)
                  { object->findObjectsAtPoint(point, o.groupMask, o.layerMask, o.showInvisible, o.exclude, false); });
}

ConsoleMethod(z2dSceneGraph, pickLine, const char*, 3, 10,
              "(start, end [, groups, layers, showInvisible, excludeObject]) The ids of the objects along a segment, "
              "nearest the start first.")
{
   z2dVector start, end;
   const S32 first = readTwoPoints(argc, argv, 8, 9, start, end);
   return runPick(object, "pickLine", argc, argv, first,
                  [&](const PickOptions& o)
                  { object->findObjectsOnLine(start, end, o.groupMask, o.layerMask, o.showInvisible, o.exclude); });
}

ConsoleMethod(z2dSceneGraph, pickRect, const char*, 3, 12,
              "(corner, corner [, groups, layers, showInvisible, excludeObject, useObjectBounds, containedOnly]) The "
              "ids of the objects in or touching a rectangle.")
{
   z2dVector corner1, corner2;
   const S32 first = readTwoPoints(argc, argv, 10, 11, corner1, corner2);
   return runPick(object, "pickRect", argc, argv, first,
                  [&](const PickOptions& o)
                  {
                     // These two flags follow the four common options. They are read inside the
                     // callback because runPick calls it only when first is a real index.
                     const bool useObjectBounds = Z2DScript::flagArgument(argc, argv, first + 4, false);
                     const bool containedOnly =
                         useObjectBounds && Z2DScript::flagArgument(argc, argv, first + 5, false);
                     object->findObjectsInRect(corner1, corner2, o.groupMask, o.layerMask, o.showInvisible, o.exclude,
                                               useObjectBounds, containedOnly);
                  });
}

ConsoleMethod(z2dSceneGraph, pickRadius, const char*, 4, 9,
              "(\"x y\" | x, y, radius [, groups, layers, showInvisible, excludeObject]) The ids of the objects "
              "touching a circle.")
{
   z2dVector centre;
   F32 radius = 0.0f;
   S32 first = 0;
   // At least four arguments are required by the registration, so argv[3] exists here. ("10 10",
   // 3) reads centre and radius from argv[2] and argv[3], with options from argv[4].
   if (stringWordCount(argv[2]) == 2 && argc <= 8)
   {
      centre = vector2FromWords(argv[2]);
      radius = platformAtof(argv[3]);
      first = 4;
   }
   else if (stringWordCount(argv[2]) == 1 && argc >= 5)
   {
      centre = z2dVector(platformAtof(argv[2]), platformAtof(argv[3]));
      radius = platformAtof(argv[4]);
      first = 5;
   }
   // The radius goes on unchecked; z2dSceneGraph::pickRadius refuses one that isn't positive, and
   // the script then gets no ids.
   return runPick(object, "pickRadius", argc, argv, first,
                  [&](const PickOptions& o)
                  { object->pickRadius(centre, radius, o.groupMask, o.layerMask, o.showInvisible, o.exclude); });
}
