// Binning: a rectangle's span must be the spans of its two sides, whatever
// the values; and re-binning a moving object must leave its bin lists as if
// it had just been entered, whether its span grows, shrinks, wraps or fills
// the grid, with the references it gives up going back for reuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Z2D/scene/z2dSceneContainer.h"
#include "z2d/z2dTestEnvironment.h"

using z2dtest::Z2DFixture;

namespace
{
struct Placement
{
   F32 x, y, w, h;
};

/// Fixed objects: two share bin (1, 0), one lies across the wrap corner.
const Placement Fixed[] = {{10, 10, 150, 150}, {120, 20, 30, 30}, {-20, -20, 40, 40}};

/// The mover's places, in the order visited: one bin, four, a row of three,
/// the wrap corner, the whole grid (the overflow list), a whole row, and
/// back to one.
const Placement Moves[] = {{20, 20, 10, 10},  {150, 150, 100, 100}, {50, 120, 250, 20}, {-10, -10, 30, 30},
                           {0, 0, 800, 800},  {30, 30, 10, 10},     {0, 310, 800, 10},  {410, 410, 5, 5}};
} // namespace

TEST(Z2DSceneContainerRectSpans, ARectanglesSpanIsTheSpansOfItsSides)
{
   const F32 inf = std::numeric_limits<F32>::infinity();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // Starts and lengths for either side: bin edges and just off them, the
   // wrap point, a period away, the grid's own length and past it, huge,
   // empty, negative, infinite and broken values.
   const F32 starts[] = {0,     -0.0f, 1e-9f,  -1e-9f, 2.9f,    3.0f,    -3.0f, 37.4f,   -40.6f, -131.0f,
                         383.9f, -384, 383.99997f, 384,    1000.5f, -1000.5f, 1e30f, -1e30f, inf,     nan};
   const F32 lengths[] = {0, 1e-7f, 0.5f, 1.25f, 3.0f, 2.9999998f, 6.1f, 383.9f, 384, 500, 1e30f, -2, inf, nan};
   // Odd bin sizes too: a far edge that lands on a bin boundary only after
   // rounding must be counted as the one-axis span counts it.
   for (const F32 binSize : {3.0f, 0.1f, 2.0f})
   {
      z2dSceneContainer container;
      ASSERT_TRUE(container.initialise(nullptr, binSize, 128));
      for (const F32 x : starts)
         for (const F32 w : lengths)
            for (const F32 y : {x, -37.4f, 0.3f})
               for (const F32 h : {w, 1.0f})
               {
                  U32 minX, maxX, minY, maxY;
                  container.getBins(x, x + w, minX, maxX);
                  container.getBins(y, y + h, minY, maxY);
                  const z2dBinSpan span = container.getBins(RectF(x, y, w, h));
                  const bool same =
                      span.minX == minX && span.maxX == maxX && span.minY == minY && span.maxY == maxY;
                  EXPECT_TRUE(same) << "bins of " << binSize << ": " << x << ", " << y << " by " << w << " x " << h;
               }
      // Boundary values made from bin multiples, where rounding decides.
      for (U32 k = 0; k < 300; k++)
      {
         const F32 x = F32(k) * binSize - 200.0f * binSize;
         const F32 w = F32(k % 7) * binSize;
         U32 first, last;
         container.getBins(x, x + w, first, last);
         const z2dBinSpan span = container.getBins(RectF(x, x, w, w));
         EXPECT_TRUE(span.minX == first && span.maxX == last && span.minY == first && span.maxY == last)
             << "bins of " << binSize << ": " << x << " by " << w;
      }
   }
}

class Z2DSceneContainerMoveTest : public Z2DFixture
{
 protected:
   static constexpr U32 Bins = 8;

   /// A scene on a grid of 8 x 8 bins of 100, with the fixed objects and then
   /// the mover placed as given.
   z2dSceneGraph* build(const Placement& mover, std::vector<z2dSceneObject*>& objects)
   {
      z2dSceneGraph* scene = makeScene();
      EXPECT_TRUE(scene->initialise(100.0f, Bins, true, true));
      for (const Placement& p : Fixed)
         objects.push_back(place(scene, p));
      objects.push_back(place(scene, mover));
      return scene;
   }

   z2dSceneObject* place(z2dSceneGraph* scene, const Placement& p)
   {
      z2dSceneObject* object = makeObject(z2dVector(p.x + p.w / 2, p.y + p.h / 2), z2dVector(p.w, p.h));
      scene->addToScene(object, false);
      return object;
   }

   /// Every bin's list and the overflow list, as indices into objects.
   static std::vector<std::vector<U32>> lists(z2dSceneGraph* scene, const std::vector<z2dSceneObject*>& objects)
   {
      auto indices = [&](const Vector<z2dSceneObject*>& contents)
      {
         std::vector<U32> out;
         for (z2dSceneObject* object : contents)
            for (U32 i = 0; i < objects.size(); i++)
               if (objects[i] == object)
                  out.push_back(i);
         return out;
      };
      std::vector<std::vector<U32>> all;
      Vector<z2dSceneObject*> contents;
      for (U32 y = 0; y < Bins; y++)
         for (U32 x = 0; x < Bins; x++)
         {
            scene->getContainer().getBinContents(x, y, contents);
            all.push_back(indices(contents));
         }
      scene->getContainer().getOverflowContents(contents);
      all.push_back(indices(contents));
      return all;
   }
};

TEST_F(Z2DSceneContainerMoveTest, AMovedObjectsBinsMatchThoseOfAFreshEntry)
{
   std::vector<z2dSceneObject*> moved;
   z2dSceneGraph* scene = build(Moves[0], moved);
   z2dSceneObject* mover = moved.back();
   for (U32 step = 1; step < sizeof(Moves) / sizeof(Moves[0]); step++)
   {
      const Placement& p = Moves[step];
      mover->setPosition(z2dVector(p.x + p.w / 2, p.y + p.h / 2));
      mover->setSize(z2dVector(p.w, p.h));
      mover->updateSpatialConfig(true);

      std::vector<z2dSceneObject*> fresh;
      z2dSceneGraph* reference = build(p, fresh);
      EXPECT_EQ(lists(scene, moved), lists(reference, fresh)) << "move " << step;
   }
}

TEST_F(Z2DSceneContainerMoveTest, ReferencesGivenUpByAMoveAreReusedAndRemovalEmptiesEveryBin)
{
   std::vector<z2dSceneObject*> objects;
   z2dSceneGraph* scene = build(Moves[0], objects);
   z2dSceneObject* mover = objects.back();
   z2dSceneContainer& container = scene->getContainer();
   const U32 blocks = container.getReferenceBlockCount();
   // Thousands of moves between spans of 1 to 64 bins: one lost reference a
   // move would need more blocks.
   const size_t count = sizeof(Moves) / sizeof(Moves[0]);
   for (U32 i = 0; i < 6000; i++)
   {
      const Placement& p = Moves[(i * 5) % count];
      mover->setPosition(z2dVector(p.x + p.w / 2, p.y + p.h / 2));
      mover->setSize(z2dVector(p.w, p.h));
      mover->updateSpatialConfig(true);
   }
   EXPECT_EQ(container.getReferenceBlockCount(), blocks);

   scene->removeFromScene(mover);
   Vector<z2dSceneObject*> contents;
   for (U32 y = 0; y < Bins; y++)
      for (U32 x = 0; x < Bins; x++)
      {
         container.getBinContents(x, y, contents);
         for (z2dSceneObject* object : contents)
            EXPECT_NE(object, mover);
      }
   EXPECT_EQ(mover->getContainerState().chain, nullptr);
}
