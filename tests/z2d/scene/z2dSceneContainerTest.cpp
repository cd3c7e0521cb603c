// The wrapped bin grid: spans, entering and re-binning, every query kind and
// the refused grid sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Z2D/scene/z2dSceneContainer.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::sawLine;
using z2dtest::Z2DFixture;

namespace
{
// Every query in the container tests reports through this callback. userData must point to a
// std::vector of object pointers. Nothing filters duplicates here, so an object that a query
// reports twice stands in the result twice and fails the comparison.
void collect(z2dSceneObject* object, void* userData)
{
   static_cast<std::vector<z2dSceneObject*>*>(userData)->push_back(object);
}

// One axis of a world-space interval and the inclusive bin range it should give. last may be as
// high as the bin count: 63 to 64 on a 64-bin grid means bin 63, then bin 0. This keeps first no
// greater than last, so a plain ascending loop can walk a wrapped span.
struct SpanCase
{
   F32 min;
   F32 max;
   U32 first;
   U32 last;
};

// With 100-unit bins, -10 lies in bin -1, which wraps to 63, and 10 lies one bin further on, so
// the span reads 63 to 64. The span from 130 to 9130 starts in bin 1 and is capped at 64 bins,
// hence 1 to 64.
TEST(Z2DSceneContainerSpans, WrapAroundExactWidthsAndLongSpans)
{
   z2dSceneContainer container;
   ASSERT_TRUE(container.initialise(nullptr, 100.0f, 64));
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const SpanCase cases[] = {
       {-10, 10, 63, 64},        // across the wrap point: bins 63 and 0
       {0, 100, 0, 0},           // exactly one bin wide: that bin only
       {0, 100.5f, 0, 1},        //
       {50, 50, 0, 0},           // no width
       {250, 250, 2, 2},         //
       {6390, 6410, 63, 64},     // one grid further on: the same bins
       {-6400, -6390, 0, 0},     //
       {-1e-9f, 5, 63, 64},      // a tiny negative wraps into the last bin
       {0, 6400, 0, 63},         // exactly the grid: every bin once
       {130, 130 + 9000, 1, 64}, // longer than the grid: every bin once
       {99, 6399, 0, 63},        // just under the grid: never more than every bin
       {nan, nan, 0, 0},         // a broken position files into bin 0
   };
   for (const SpanCase& c : cases)
   {
      // No case expects 99, so an output that getBins left unwritten would show as a mismatch.
      U32 first = 99, last = 99;
      container.getBins(c.min, c.max, first, last);
      EXPECT_EQ(first, c.first) << c.min << ".." << c.max;
      EXPECT_EQ(last, c.last) << c.min << ".." << c.max;
   }
}

TEST(Z2DSceneContainerSpans, UnusableGridsAreRefused)
{
   z2dSceneContainer container;
   struct
   {
      F32 size;
      U32 count;
   } refused[] = {{100, 0}, {100, 65536}, {100, 0xFFFFFFFFu}, {0, 64}, {-5, 64}, {std::nanf(""), 64}};
   for (const auto& r : refused)
   {
      // The log is emptied for each case, so the message found below belongs to this size and
      // count and not to an earlier refusal.
      z2dtest::lines().clear();
      EXPECT_FALSE(container.initialise(nullptr, r.size, r.count)) << r.size << " x " << r.count;
      EXPECT_FALSE(container.hasBins());
      EXPECT_TRUE(sawLine("z2dSceneContainer::initialise() - Invalid bin")) << r.size << " x " << r.count;
   }
   // One bin is the smallest count accepted. The container is the one that has just refused six
   // grids, so a refusal must leave it able to take a usable grid later.
   EXPECT_TRUE(container.initialise(nullptr, 100.0f, 1));
   EXPECT_TRUE(container.hasBins());
}

// Each test starts with a 64 by 64 grid of 100-unit bins, so bin indices repeat after 6400 world
// units on either axis.
class Z2DSceneContainerTest : public Z2DFixture
{
 protected:
   void SetUp() override
   {
      // The base fixture has to be up before makeScene, which it supplies, can be called.
      Z2DFixture::SetUp();
      scene = makeScene();
      ASSERT_TRUE(scene->initialise(100.0f, 64, true, true));
   }

   /// An object with its rectangle at (x, y) and size (w, h), in the scene.
   z2dSceneObject* add(F32 x, F32 y, F32 w, F32 h)
   {
      // makeObject takes a centre and a size, so the corner is moved by half the size: add(10, 10,
      // 20, 20) gives centre (20, 20) and a rectangle from 10 to 30.
      z2dSceneObject* object = makeObject(z2dVector(x + w / 2, y + h / 2), z2dVector(w, h));
      scene->addToScene(object, false);
      return object;
   }

   // By default the masks let all layers and groups through and invisible objects are left out.
   // The null pointer means that no object is excluded from the search.
   std::vector<z2dSceneObject*> area(F32 x, F32 y, F32 w, F32 h, U32 layers = Z2D::AllMask, U32 groups = Z2D::AllMask,
                                     bool invisible = false)
   {
      std::vector<z2dSceneObject*> found;
      container().findObjectsInArea(RectF(x, y, w, h), layers, groups, invisible, collect, &found, nullptr, false);
      return found;
   }

   // Copies the bin's objects in the order of its chain. The tests compare that order too, so the
   // result must not be sorted here.
   std::vector<z2dSceneObject*> bin(U32 x, U32 y)
   {
      Vector<z2dSceneObject*> contents;
      container().getBinContents(x, y, contents);
      return std::vector<z2dSceneObject*>(contents.begin(), contents.end());
   }

   // Objects that cover the whole grid are kept in this list instead of being entered in each bin.
   std::vector<z2dSceneObject*> overflow()
   {
      Vector<z2dSceneObject*> contents;
      container().getOverflowContents(contents);
      return std::vector<z2dSceneObject*>(contents.begin(), contents.end());
   }

   z2dSceneContainer& container() { return scene->getContainer(); }

   z2dSceneGraph* scene = nullptr;
};

TEST_F(Z2DSceneContainerTest, ObjectsEnterEveryBinTheyCoverNewestFirst)
{
   // The bins follow from dividing the edges by 100: b runs from 50 to 150 in x, so it is in
   // columns 0 and 1, while c runs from -5 to 5 on both axes and lands in 63 and 0 on each.
   z2dSceneObject* a = add(10, 10, 20, 20);
   z2dSceneObject* b = add(50, 50, 100, 20); // columns 0 and 1
   z2dSceneObject* c = add(-5, -5, 10, 10);  // the four bins round the wrap corner
   EXPECT_EQ(bin(0, 0), (std::vector<z2dSceneObject*>{c, b, a}));
   EXPECT_EQ(bin(1, 0), (std::vector<z2dSceneObject*>{b}));
   EXPECT_EQ(bin(63, 63), (std::vector<z2dSceneObject*>{c}));
   EXPECT_EQ(bin(63, 0), (std::vector<z2dSceneObject*>{c}));
   EXPECT_EQ(bin(0, 63), (std::vector<z2dSceneObject*>{c}));
   // Far away in world units, the same bins.
   z2dSceneObject* d = add(6410, 6410, 10, 10);
   // 6410 lies in bin 64, which wraps to 0. As the newest entry, d heads the chain even though it
   // is far from a, b and c.
   EXPECT_EQ(bin(0, 0).front(), d);
   EXPECT_TRUE(overflow().empty());

   // b sits between c and a in bin (0, 0), so this removal takes a reference out of the middle of
   // a chain and the others must keep their order.
   scene->removeFromScene(b);
   EXPECT_EQ(bin(0, 0), (std::vector<z2dSceneObject*>{d, c, a}));
   EXPECT_TRUE(bin(1, 0).empty());
   EXPECT_EQ(b->getContainerState().chain, nullptr);
}

TEST_F(Z2DSceneContainerTest, GridWideObjectsGoToTheOverflowListOrFillTheirBand)
{
   // 6400 units cover all 64 columns and all 64 rows. One overflow entry stands in for 4096 bin
   // references.
   z2dSceneObject* whole = add(0, 0, 6400, 6400);
   EXPECT_EQ(overflow(), (std::vector<z2dSceneObject*>{whole}));
   EXPECT_TRUE(bin(0, 0).empty());

   // All 64 columns are covered but just row 1, since y runs from 150 to 160. Being grid-wide on
   // one axis is not enough for the overflow list.
   z2dSceneObject* band = add(0, 150, 6400, 10);
   EXPECT_EQ(bin(0, 1), (std::vector<z2dSceneObject*>{band}));
   EXPECT_EQ(bin(63, 1), (std::vector<z2dSceneObject*>{band}));
   EXPECT_TRUE(bin(0, 2).empty());
   // Both are found wherever the area is.
   const std::vector<z2dSceneObject*> found = area(3000, 140, 10, 30);
   // The area reads column 30, row 1. The band comes from that bin and the whole-grid object from
   // the overflow list, so a query has to look in both.
   EXPECT_EQ(found.size(), 2u);
}

TEST_F(Z2DSceneContainerTest, AnObjectExactlyOneBinWideGoesIntoItsBinNotTheOverflowList)
{
   // A 2 x 2 grid: counting the bin its right edge only touches would make
   // this object cover the whole grid.
   ASSERT_TRUE(scene->initialise(100.0f, 2, true, true));
   z2dSceneObject* object = add(0, 0, 100, 100);
   EXPECT_TRUE(overflow().empty());
   EXPECT_EQ(bin(0, 0), (std::vector<z2dSceneObject*>{object}));
   EXPECT_TRUE(bin(1, 1).empty());
   EXPECT_EQ(area(50, 50, 1, 1), (std::vector<z2dSceneObject*>{object}));
   // This area reads bin (1, 1) and touches the object at its corner (100, 100), which is neither
   // an entry in that bin nor an overlap.
   EXPECT_TRUE(area(100, 100, 10, 10).empty());
}

TEST_F(Z2DSceneContainerTest, ReBinningOnlyWhenTheSpanChanges)
{
   z2dSceneObject* object = add(10, 10, 20, 20);
   // A reference, not a copy, so that state.chain below reads the object's current chain after
   // each move.
   z2dContainerState& state = object->getContainerState();
   z2dSceneBinReference* before = state.chain;
   // Read after the object has entered, so that entering it cannot be counted among the
   // relocations checked below.
   const U32 relocations = scene->getDebugStats().objectsBinRelocations;

   // Centred on 30 with size 20, the rectangle runs from 20 to 40 and stays in bin (0, 0). The
   // same chain pointer and an unchanged counter show that the references were left alone.
   object->setPosition(z2dVector(30, 30));
   object->updateSpatialConfig(true);
   EXPECT_EQ(state.chain, before);
   EXPECT_EQ(scene->getDebugStats().objectsBinRelocations, relocations);

   object->setPosition(z2dVector(130, 30));
   object->updateSpatialConfig(true);
   // The rectangle now runs from 120 to 140 in x, which is column 1. One object moving counts as
   // one relocation.
   EXPECT_EQ(scene->getDebugStats().objectsBinRelocations, relocations + 1);
   EXPECT_TRUE(bin(0, 0).empty());
   EXPECT_EQ(bin(1, 0), (std::vector<z2dSceneObject*>{object}));

   // A disabled object keeps its bins until it is enabled again.
   object->setEnabled(false);
   object->setPosition(z2dVector(530, 30));
   object->updateSpatialConfig(true);
   EXPECT_EQ(bin(1, 0), (std::vector<z2dSceneObject*>{object}));
   // The object stands at 520 to 540 but is disabled and still filed in column 1, so a search at
   // its new place finds nothing.
   EXPECT_TRUE(area(500, 0, 100, 100).empty());
   object->setEnabled(true);
   object->updateSpatialConfig(true);
   EXPECT_EQ(bin(5, 0), (std::vector<z2dSceneObject*>{object}));
}

// The mover covers 0 to 10. The target starts at 50 to 60, moves to 3 to 13, which overlaps, then
// to 65 to 75, which does not. A query relying on a rectangle stored at binning time would miss
// both changes.
TEST_F(Z2DSceneContainerTest, TheCollisionQuerySeesAMoveThatStaysInTheSameBins)
{
   z2dSceneObject* mover = add(0, 0, 10, 10);
   // The collision query returns nothing for an object that does not send collisions, so without
   // this the empty results would prove nothing.
   mover->setCollisionActiveSend(true);
   z2dSceneObject* target = add(50, 50, 10, 10);
   auto candidates = [&]
   {
      std::vector<z2dSceneObject*> found;
      container().findPotentialCollisions(mover, Z2D::TickSeconds, collect, &found, nullptr);
      return found;
   };
   EXPECT_TRUE(candidates().empty());

   // Both moves stay inside bin (0, 0): nothing is re-binned, yet the query
   // must follow the target's rectangle.
   target->setPosition(z2dVector(8, 8));
   target->updateSpatialConfig(true);
   EXPECT_EQ(bin(0, 0).size(), 2u);
   EXPECT_EQ(candidates(), (std::vector<z2dSceneObject*>{target}));
   target->setPosition(z2dVector(70, 70));
   target->updateSpatialConfig(true);
   EXPECT_TRUE(candidates().empty());
}

TEST_F(Z2DSceneContainerTest, TheCollisionQueryFollowsEveryObjectThroughMovesRemovalsAndReusedSlots)
{
   // Small moves that keep their bins, moves across bins, removals whose
   // places are taken by new objects after a render merge, and disabled
   // objects: each frame every mover's candidates must be those, in the same
   // order, that its swept bins give when tested against the objects' own
   // rectangles.
   U32 seed = 7;
   // A linear congruential generator with a fixed seed, so a failing frame comes up again when the
   // same build is rerun. The low eight bits are dropped because they repeat after short periods.
   // The multiplication wraps as unsigned arithmetic, and range must not be zero.
   auto next = [&seed](U32 range)
   {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % range;
   };
   std::vector<z2dSceneObject*> objects;
   // Positions from 0 to 399 and sizes from 5 to 64 crowd the objects into a few bins, so chains
   // are shared and many objects straddle a bin edge. Velocities reach 1000 units a second either
   // way, which sweeps a mover by up to 16 units per axis in a tick.
   auto addRandom = [&]
   {
      z2dSceneObject* object = add(F32(next(400)), F32(next(400)), F32(5 + next(60)), F32(5 + next(60)));
      object->setCollisionActiveSend(true);
      object->getPhysics().setLinearVelocity(z2dVector(F32(next(2000)) - 1000.0f, F32(next(2000)) - 1000.0f));
      objects.push_back(object);
   };
   for (U32 i = 0; i < 40; i++)
      addRandom();

   // A plain reference answer: it reads the bins and then asks each object for its present
   // rectangle, using nothing the query may have stored. It takes the query's own swept rectangle,
   // so a mismatch lies in choosing candidates and not in the sweep.
   auto expected = [&](z2dSceneObject* mover, const RectF& swept)
   {
      std::vector<z2dSceneObject*> found;
      // The intersection is done on a copy, leaving the candidate's rectangle untouched. An object
      // in several bins is kept at its first meeting, which fixes the order the query has to
      // match.
      auto examine = [&](z2dSceneObject* candidate)
      {
         RectF overlap = candidate->getContainerRect();
         if (candidate == mover || !candidate->isEnabled() || !overlap.intersectWith(swept) ||
             std::find(found.begin(), found.end(), candidate) != found.end())
            return;
         found.push_back(candidate);
      };
      // The span may run past the last index, for instance 63 to 64 for a sweep across zero, so
      // this walk relies on getBinContents to wrap the index.
      const z2dBinSpan span = container().getBins(swept);
      for (U32 y = span.minY; y <= span.maxY; y++)
         for (U32 x = span.minX; x <= span.maxX; x++)
            for (z2dSceneObject* candidate : bin(x, y))
               examine(candidate);
      // Overflow objects come after all bins, and the comparison at the end of the frame includes
      // that order.
      for (z2dSceneObject* candidate : overflow())
         examine(candidate);
      return found;
   };

   for (U32 frame = 0; frame < 30; frame++)
   {
      for (U32 i = 0; i < objects.size(); i++)
      {
         z2dSceneObject* object = objects[i];
         const z2dVector at = object->getPhysics().getPosition();
         switch (next(10))
         {
         case 0:
            // Removed; a new object takes its render slot after the merge.
            scene->removeFromScene(object);
            // Erasing shifts the next object into place i, so i steps back to visit it. At i = 0
            // the unsigned index wraps and the loop's increment brings it back to 0. The
            // replacement goes to the end, is visited later in the same frame and keeps the total
            // at 40.
            objects.erase(objects.begin() + i);
            addRandom();
            i--;
            continue;
         case 1:
            object->setPosition(z2dVector(F32(next(6400)), F32(next(400))));
            break;
         case 2:
            object->setEnabled(!object->isEnabled());
            break;
         default:
            // Shifts of -4 to 4 units on each axis mostly keep an object in its bins, which is the
            // case where nothing is re-binned.
            object->setPosition(at + z2dVector(F32(next(9)) - 4.0f, F32(next(9)) - 4.0f));
            break;
         }
         object->updateSpatialConfig(true);
      }
      // The contents are not looked at. Asking for the render list is what brings about the merge,
      // after which new objects can take the freed places.
      Vector<z2dSceneObject*> rendered;
      container().getRenderListContents(rendered);
      for (z2dSceneObject* mover : objects)
      {
         if (!mover->isEnabled())
            continue;
         std::vector<z2dSceneObject*> found;
         RectF swept;
         container().findPotentialCollisions(mover, Z2D::TickSeconds, collect, &found, &swept);
         ASSERT_EQ(found, expected(mover, swept)) << "frame " << frame;
      }
   }
}

// Apart from the three expected objects, each one fails a single gate: visibility, picking, being
// enabled or pending deletion. The wide object is in four bins that the area covers, so it also
// shows that an object is reported once.
TEST_F(Z2DSceneContainerTest, AreaQueriesReportEachObjectOnceThroughEveryGate)
{
   z2dSceneObject* wide = add(0, 0, 350, 30); // four bins
   z2dSceneObject* layer5 = add(10, 10, 5, 5);
   layer5->setLayer(5);
   z2dSceneObject* group3 = add(20, 10, 5, 5);
   group3->setGroup(3);
   z2dSceneObject* hidden = add(30, 10, 5, 5);
   hidden->setVisible(false);
   z2dSceneObject* unpickable = add(40, 10, 5, 5);
   unpickable->setPickable(false);
   z2dSceneObject* disabled = add(50, 10, 5, 5);
   disabled->setEnabled(false);
   z2dSceneObject* dying = add(60, 10, 5, 5);
   scene->addSafeDelete(dying);

   std::vector<z2dSceneObject*> found = area(0, 0, 400, 40);
   // Sorted by address because this test checks which objects are found, not their order.
   std::sort(found.begin(), found.end());
   std::vector<z2dSceneObject*> expected{wide, layer5, group3};
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(found, expected);

   EXPECT_EQ(area(0, 0, 400, 40, Z2D::maskBit(5)), (std::vector<z2dSceneObject*>{layer5}));
   EXPECT_EQ(area(0, 0, 400, 40, Z2D::AllMask, Z2D::maskBit(3)), (std::vector<z2dSceneObject*>{group3}));
   // wide and layer5 pass. group3 is on an accepted layer but fails the group mask, so an object
   // has to pass both masks.
   EXPECT_EQ(area(0, 0, 400, 40, Z2D::maskBit(5) | Z2D::maskBit(0), Z2D::maskBit(0)).size(), 2u);
   EXPECT_EQ(area(25, 5, 10, 10, Z2D::AllMask, Z2D::AllMask, true).size(), 2u); // wide and hidden

   // The general form can leave unpickable objects in.
   std::vector<z2dSceneObject*> all;
   // wide is passed as the object to leave out, and hidden ends at x = 35, where the area begins.
   // That leaves unpickable as the single overlap.
   container().findObjects(RectF(35, 5, 10, 10), Z2D::AllMask, Z2D::AllMask, false, false, collect, &all, wide, false);
   EXPECT_EQ(all, (std::vector<z2dSceneObject*>{unpickable}));

   // Touching edges is no overlap.
   EXPECT_TRUE(area(350, 0, 10, 10).empty());
}

TEST_F(Z2DSceneContainerTest, PointQueriesUseAOneUnitArea)
{
   z2dSceneObject* object = add(100, 100, 10, 10);
   std::vector<z2dSceneObject*> found;
   container().findObjectsAtPoint(Point2F(105, 105), Z2D::AllMask, Z2D::AllMask, false, collect, &found, nullptr,
                                  false);
   EXPECT_EQ(found, (std::vector<z2dSceneObject*>{object}));
   found.clear();
   // The object's right edge is at x = 110, so an area reaching even half a unit back from the
   // point would overlap it. The list is cleared first because collect appends.
   container().findObjectsAtPoint(Point2F(110, 105), Z2D::AllMask, Z2D::AllMask, false, collect, &found, nullptr,
                                  false);
   EXPECT_TRUE(found.empty());
}

TEST_F(Z2DSceneContainerTest, AlwaysInScopeObjectsSkipTheGridAndTheCollisionAndLineQueries)
{
   z2dSceneObject* first = makeObject(z2dVector(5000, 5000));
   first->setAlwaysInScope(true);
   scene->addToScene(first, false);
   z2dSceneObject* second = makeObject(z2dVector(-5000, 0));
   second->setAlwaysInScope(true);
   scene->addToScene(second, false);
   z2dSceneObject* third = makeObject(z2dVector(0, 0));
   third->setAlwaysInScope(true);
   scene->addToScene(third, false);

   // The area is far from two of the three objects, yet all three are reported: area queries add
   // always-in-scope objects without testing their place.
   EXPECT_EQ(area(0, 0, 1, 1).size(), 3u);
   std::vector<z2dSceneObject*> line;
   EXPECT_FALSE(container().findObjectsAlongLine(Point2F(4000, 5000), Point2F(6000, 5000), Z2D::AllMask, Z2D::AllMask,
                                                 false, collect, &line, nullptr));
   // The mover surrounds the first object's position and the line above runs through it, so both
   // empty results come from the always-in-scope flag and not from distance.
   z2dSceneObject* mover = add(4990, 4990, 20, 20);
   mover->setCollisionActiveSend(true);
   std::vector<z2dSceneObject*> candidates;
   container().findPotentialCollisions(mover, 0.016f, collect, &candidates, nullptr);
   EXPECT_TRUE(candidates.empty());

   // Removal moves the last always-in-scope object into the freed slot.
   scene->removeFromScene(first);
   const Vector<z2dSceneObject*>& list = container().getAlwaysScopeList();
   ASSERT_EQ(list.size(), 2u);
   // The list was first, second, third. Filling the gap from the end avoids shifting the rest, at
   // the price of the order.
   EXPECT_EQ(list[0], third);
   EXPECT_EQ(list[1], second);
}

// The object enters through the bins and the flag changes afterwards. Removal must still clear the
// bin reference, whatever the flag says by then, or the bin would keep pointing at an object that
// has left.
TEST_F(Z2DSceneContainerTest, SwitchingAlwaysInScopeWhileEnteredLeavesNoStaleReference)
{
   z2dSceneObject* object = add(10, 10, 10, 10);
   object->setAlwaysInScope(true);
   scene->removeFromScene(object);
   EXPECT_TRUE(bin(0, 0).empty());
   EXPECT_FALSE(sawLine("Always Scope"));
}

TEST_F(Z2DSceneContainerTest, LineQueriesWalkTheBinsTheSegmentCrosses)
{
   z2dSceneObject* a = add(180, 40, 20, 20);   // on a horizontal line y = 50
   // 6580 lies in bin 65, which wraps to 1, the bin that a occupies. Only a test against world
   // coordinates can tell the two apart.
   z2dSceneObject* b = add(6580, 40, 20, 20);  // the same bins, one grid further on
   z2dSceneObject* c = add(250, 250, 20, 20);  // on the diagonal
   z2dSceneObject* off = add(400, 40, 20, 20); // past the end of the segment
   z2dSceneObject* column = add(40, 900, 20, 20);
   z2dSceneObject* whole = add(0, 0, 6400, 6400);
   (void)off;
   auto line = [&](F32 x1, F32 y1, F32 x2, F32 y2)
   {
      std::vector<z2dSceneObject*> found;
      container().findObjectsAlongLine(Point2F(x1, y1), Point2F(x2, y2), Z2D::AllMask, Z2D::AllMask, false, collect,
                                       &found, nullptr);
      std::sort(found.begin(), found.end());
      return found;
   };
   auto sorted = [](std::vector<z2dSceneObject*> v)
   {
      std::sort(v.begin(), v.end());
      return v;
   };
   EXPECT_EQ(line(0, 50, 300, 50), sorted({a, whole}));
   EXPECT_EQ(line(300, 50, 0, 50), sorted({a, whole})); // either direction
   // The grid repeats, the world does not: the same bins, another place.
   EXPECT_EQ(line(6500, 50, 6700, 50), sorted({b}));
   EXPECT_EQ(line(0, 0, 300, 300), sorted({c, whole}));
   // The vertical segment crosses column 0 down to y = 1000 and meets column at y = 900, so the
   // walk also has to work when x does not change.
   EXPECT_EQ(line(50, 0, 50, 1000), sorted({column, whole}));
   // Longer than the grid: every bin it reaches, each object once.
   EXPECT_EQ(line(-20000, 50, 20000, 50), sorted({a, b, off, whole}));

   // The hit is recorded on the object.
   line(0, 50, 300, 50);
   // The segment was run again because the longer ones had overwritten the hit on a. Its left edge
   // at x = 180 is 180 / 300 = 0.6 of the way along, and the normal points back towards the start.
   EXPECT_NEAR(a->getLastPickFraction(), 0.6f, 1e-4f);
   EXPECT_NEAR(a->getLastPickPoint().x, 180.0f, 1e-2f);
   EXPECT_NEAR(a->getLastPickNormal().x, -1.0f, 1e-5f);
}

TEST_F(Z2DSceneContainerTest, TheCollisionBroadPhaseSweepsByVelocityAndUsesTheCollisionMasks)
{
   z2dSceneObject* mover = add(0, 0, 10, 10);
   mover->setCollisionActiveSend(true);
   mover->getPhysics().setLinearVelocity(z2dVector(1000, 0)); // 16 units in a tick
   z2dSceneObject* ahead = add(20, 0, 10, 10);
   z2dSceneObject* behind = add(-30, 0, 10, 10);
   // Neither visibility nor the layer the object is drawn on keeps it out of the collision
   // candidates, unlike in the area queries.
   z2dSceneObject* hidden = add(15, 0, 5, 5);
   hidden->setVisible(false);
   z2dSceneObject* otherLayer = add(12, 0, 5, 5);
   otherLayer->setLayer(7);
   (void)behind;

   std::vector<z2dSceneObject*> found;
   RectF swept;
   container().findPotentialCollisions(mover, Z2D::TickSeconds, collect, &found, &swept);
   std::sort(found.begin(), found.end());
   std::vector<z2dSceneObject*> expected{ahead, hidden, otherLayer};
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(found, expected);
   EXPECT_FLOAT_EQ(swept.point.x, 0.0f);
   // The mover's 10 units plus 16 units of travel make 26. ahead starts at 20 and is reached;
   // behind ends at -20 and is not.
   EXPECT_FLOAT_EQ(swept.extent.x, 26.0f);

   // The first mask is for groups and the second for layers, so just the object on layer 7
   // remains.
   mover->setCollisionMasks(Z2D::AllMask, Z2D::maskBit(7));
   found.clear();
   container().findPotentialCollisions(mover, Z2D::TickSeconds, collect, &found, nullptr);
   EXPECT_EQ(found, (std::vector<z2dSceneObject*>{otherLayer}));

   // A forward-only body sweeps along its facing.
   mover->setCollisionMasks(Z2D::AllMask, Z2D::AllMask);
   mover->getPhysics().setForwardOnly(true);
   mover->getPhysics().setLinearVelocity(z2dVector(0, 1000));
   container().findPotentialCollisions(mover, Z2D::TickSeconds, collect, &found, &swept);
   // The velocity points to positive y but the sweep goes to negative y: unrotated, the body faces
   // up, and the velocity supplies the speed. The list is not cleared or checked here, since only
   // the swept rectangle matters.
   EXPECT_FLOAT_EQ(swept.point.y, -16.0f);
   EXPECT_FLOAT_EQ(swept.extent.y, 26.0f);

   // Without send collision nothing is asked.
   mover->setCollisionSuppress(true);
   EXPECT_EQ(container().findPotentialCollisions(mover, Z2D::TickSeconds, collect, &found, nullptr), 0u);
}
} // namespace
