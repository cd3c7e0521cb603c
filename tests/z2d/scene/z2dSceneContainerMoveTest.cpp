// Re-binning a moving object: its bin lists must come out as if it had just
// been entered, whether its span grows, shrinks, wraps or fills the grid, and
// the references it gives up must go back for reuse.
#include <gtest/gtest.h>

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
