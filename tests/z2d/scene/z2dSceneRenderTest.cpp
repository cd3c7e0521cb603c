// The scene's render view (layers, sort modes, clipping, counting), draw order
// within layers, the scene object's debug overlays and blending, and the quad
// batch, on a real GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Z2D/scene/z2dQuadBatch.h"
#include "z2d/z2dRenderFixture.h"

using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
/// Remembers the order objects were drawn in and the clip each received.
std::vector<std::string> gDrawn;
RectF gLastClip;

class DrawProbe : public z2dSceneObject
{
 public:
   /// The name as the test spelt it: the name table keeps the case it met
   /// first, which may be another test's.
   std::string label;

   void renderObject(const RectF& view, const RectF& clip) override
   {
      gDrawn.push_back(!label.empty() ? label : getName() ? getName() : getIdText());
      gLastClip = clip;
      z2dSceneObject::renderObject(view, clip);
   }
   void makeTrigger() { setTrigger(true); }
   void setPhysicsHistory(const z2dCollisionStatus& status)
   {
      mPhysics.setContactHistoryOn(true);
      const_cast<Vector<z2dCollisionStatus>&>(mPhysics.getContactHistory()).push_back(status);
   }
   void setWorldLimitRaw(const z2dVector& min, const z2dVector& max) { setWorldLimit(2, min, max, false); }
};

class Z2DSceneRenderTest : public z2dtest::Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;
   // Far from the origin, where every scene keeps its tile map.
   const RectF view{1000.0f, 1000.0f, 320.0f, 240.0f};

   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      gDrawn.clear();
      scene = makeScene("RenderScene");
   }

   DrawProbe* add(const char* name, S32 layer, const z2dVector& position, const z2dVector& size = z2dVector(10, 10))
   {
      DrawProbe* object = new DrawProbe;
      object->label = name;
      object->setSize(size);
      object->setPosition(position);
      object->setLayer(U32(layer));
      EXPECT_TRUE(object->addToSimNamed(name));
      Sim::getRootGroup()->addObject(object);
      scene->addToScene(object, false);
      return object;
   }

   void render(U32 layers = Z2D::AllMask, U32 groups = Z2D::AllMask)
   {
      gDrawn.clear();
      scene->renderView(view, layers, groups, scene->getDebugStats());
   }
   const z2dSceneDebugStats& stats() { return scene->getDebugStats(); }
};

TEST_F(Z2DSceneRenderTest, LayersDrawFromBackToFrontAndSerialsWithinALayer)
{
   // Added in this order, so serials rise: layer 0 is drawn last whatever its serial.
   add("Front", 0, z2dVector(1100, 1100));
   add("BackNewer", 1, z2dVector(1110, 1100));
   add("BackNewest", 1, z2dVector(1120, 1100));
   add("Far", 31, z2dVector(1130, 1100));
   render();
   EXPECT_EQ(gDrawn, (std::vector<std::string>{"Far", "BackNewer", "BackNewest", "Front"}));

   // Only the layers and groups asked for.
   render(Z2D::maskBit(1));
   EXPECT_EQ(gDrawn, (std::vector<std::string>{"BackNewer", "BackNewest"}));
   render(Z2D::AllMask, Z2D::maskBit(3));
   EXPECT_TRUE(gDrawn.empty());
}

TEST_F(Z2DSceneRenderTest, SortModesOrderALayerByTheSortKey)
{
   DrawProbe* low = add("KeyFive", 2, z2dVector(1100, 1010));
   low->setSortPoint(z2dVector(0, -1)); // key y = 1010 - 5 = 1005
   DrawProbe* high = add("KeyEight", 2, z2dVector(1120, 1008));
   (void)high; // key y = 1008
   struct Case
   {
      const char* mode;
      std::vector<std::string> order;
   } cases[] = {
       {"Y Axis", {"KeyFive", "KeyEight"}},
       {"-Y Axis", {"KeyEight", "KeyFive"}},
       {"X Axis", {"KeyFive", "KeyEight"}},
       {"-X Axis", {"KeyEight", "KeyFive"}},
   };
   for (const Case& c : cases)
   {
      eval(std::string("RenderScene.layerSortMode2 = \"") + c.mode + "\";");
      render();
      EXPECT_EQ(gDrawn, c.order) << c.mode;
   }
   // Without layer sorting the container's order stands and nothing is counted as sorted.
   eval("RenderScene.UseLayerSorting = false;");
   render();
   EXPECT_EQ(stats().objectsLayerSorted, 0u);
}

TEST_F(Z2DSceneRenderTest, ClippingAndCountingFollowTheView)
{
   add("Inside", 0, z2dVector(1100, 1100));
   DrawProbe* unborn = add("NotIntegrated", 0, z2dVector(1150, 1100));
   unborn->setFirstTickDone(false);
   DrawProbe* hidden = add("Hidden", 0, z2dVector(1200, 1100));
   hidden->setVisible(false);
   // Touches the view's left edge with zero width of overlap: the broad phase
   // may report it, the clip test drops it.
   add("Touching", 0, z2dVector(995, 1100));
   DrawProbe* always = add("Always", 0, z2dVector(5000, 5000));
   always->setAlwaysInScope(true);
   // The container files an object by the flag it had when entered.
   scene->getContainer().removeSceneObject(always);
   scene->getContainer().addSceneObject(always);

   render();
   EXPECT_EQ(gDrawn, (std::vector<std::string>{"Inside", "Always"}));
   // The always-scope object receives the view as its clip.
   EXPECT_EQ(gLastClip.point, view.point);
   EXPECT_EQ(gLastClip.extent, view.extent);
   EXPECT_EQ(stats().objectsActualRendered, 2u);
   // The unborn object and, when reported, the touching one count as potential renders; the hidden one never.
   EXPECT_GE(stats().objectsPotentialRender, 3u);
   EXPECT_LE(stats().objectsPotentialRender, 4u);
   EXPECT_FLOAT_EQ(stats().objectsHitPercRendered, 100.0f * 2.0f / F32(stats().objectsPotentialRender));
}

TEST_F(Z2DSceneRenderTest, TheOrderFollowsMovesAdditionsRemovalsAndLayerChangesFrameByFrame)
{
   // Overlapping objects in three layers, one of them sorted on y. Between
   // frames they move across bins and out of and into the view, change layer
   // and serial, one is added and one removed; every frame's order must be
   // layers back to front, each layer by its key, whatever came before.
   eval("RenderScene.layerSortMode4 = \"Y Axis\";");
   std::vector<DrawProbe*> objects;
   for (int i = 0; i < 12; i++)
   {
      const std::string name = "Probe" + std::to_string(i);
      const S32 layer = i % 3 == 0 ? 2 : i % 3 == 1 ? 4 : 7;
      // Distinct y keys so that the y-sorted layer has no ties.
      objects.push_back(add(name.c_str(), layer, z2dVector(1100.0f + 7.0f * F32(i), 1100.0f - 3.0f * F32(i)),
                            z2dVector(60, 60)));
   }
   auto expected = [&]()
   {
      std::vector<DrawProbe*> shown;
      for (DrawProbe* object : objects)
      {
         RectF clip = object->getWorldClipRect();
         if (clip.intersectWith(view))
            shown.push_back(object);
      }
      std::sort(shown.begin(), shown.end(),
                [](const DrawProbe* a, const DrawProbe* b)
                {
                   if (a->getLayer() != b->getLayer())
                      return a->getLayer() > b->getLayer();
                   if (a->getLayer() == 4)
                      return a->getPosition().y < b->getPosition().y;
                   return a->getDrawOrderSerial() < b->getDrawOrderSerial();
                });
      std::vector<std::string> names;
      for (DrawProbe* object : shown)
         names.push_back(object->getName());
      return names;
   };
   auto moveTo = [](DrawProbe* object, F32 x, F32 y)
   {
      object->setPosition(z2dVector(x, y));
      object->updateSpatialConfig(false);
   };
   auto check = [&](const char* step)
   {
      render();
      EXPECT_EQ(gDrawn, expected()) << step;
      EXPECT_EQ(stats().objectsActualRendered, U32(gDrawn.size())) << step;
   };

   check("first frame");
   for (int frame = 0; frame < 3; frame++)
   {
      // Across bins (100 units) both ways; in the y-sorted layer this swaps keys.
      for (size_t i = 0; i < objects.size(); i++)
      {
         const F32 shift = (i + frame) % 2 ? 130.0f : -110.0f;
         moveTo(objects[i], objects[i]->getPosition().x + shift * 0.5f, objects[i]->getPosition().y + shift);
      }
      check("moved");
   }
   moveTo(objects[5], 3000, 3000);
   check("one moved out of the view");
   moveTo(objects[5], 1150, 1130);
   check("and back in");

   scene->setLayerDrawOrder(objects[0], z2dSceneGraph::DrawOrderBack);
   scene->setLayerDrawOrder(objects[9], z2dSceneGraph::DrawOrderFront);
   check("serials changed in a layer");
   objects[7]->setLayer(2);
   objects[3]->setLayer(7);
   check("layers changed");

   objects.push_back(add("Added", 4, z2dVector(1120, 1061), z2dVector(60, 60)));
   check("one added");
   DrawProbe* removed = objects[2];
   objects.erase(objects.begin() + 2);
   scene->removeFromScene(removed);
   removed->deleteFromSim();
   check("one removed");
}

TEST_F(Z2DSceneRenderTest, TiedSortKeysKeepTheOrderOfAnUnstableSortOfTheFoundObjects)
{
   // Many objects on few distinct keys, more than a short insertion sort
   // handles: the layer's order must be that of sorting the objects as the
   // container found them with the mode's comparison, ties included.
   std::vector<DrawProbe*> objects;
   for (int i = 0; i < 60; i++)
   {
      const std::string name = "Tie" + std::to_string(i);
      objects.push_back(add(name.c_str(), 3, z2dVector(1010.0f + 5.0f * F32(i), 1100.0f + 10.0f * F32(i % 4))));
      // Serials with ties too.
      objects.back()->setDrawOrderSerial(i % 5);
   }
   auto named = [](const std::vector<DrawProbe*>& list)
   {
      std::vector<std::string> names;
      for (DrawProbe* object : list)
         names.push_back(object->getName());
      return names;
   };
   struct Case
   {
      const char* mode;
      bool (*less)(const DrawProbe*, const DrawProbe*);
   } cases[] = {
       {"Y Axis", [](const DrawProbe* a, const DrawProbe* b) { return a->getPosition().y < b->getPosition().y; }},
       {"-Y Axis", [](const DrawProbe* a, const DrawProbe* b) { return a->getPosition().y > b->getPosition().y; }},
       {"Normal",
        [](const DrawProbe* a, const DrawProbe* b) { return a->getDrawOrderSerial() < b->getDrawOrderSerial(); }},
   };
   for (const Case& c : cases)
   {
      eval(std::string("RenderScene.layerSortMode3 = \"") + c.mode + "\";");
      eval("RenderScene.UseLayerSorting = false;");
      render();
      std::vector<DrawProbe*> found;
      for (const std::string& name : gDrawn)
         found.push_back(static_cast<DrawProbe*>(Sim::lookupObject(name.c_str())));
      ASSERT_EQ(found.size(), objects.size());
      std::sort(found.begin(), found.end(), c.less);
      eval("RenderScene.UseLayerSorting = true;");
      render();
      EXPECT_EQ(gDrawn, named(found)) << c.mode;
   }
}

TEST_F(Z2DSceneRenderTest, EachFrameDrawsWhatSortingTheFoundObjectsGivesThroughAnyChange)
{
   // Frame after frame of random changes (moves within and out of the view,
   // additions, removals, layer, serial, visibility, enabling and group
   // changes, always-in-scope objects) over layers of every sort mode, with
   // tied keys and serials in some: the order drawn must be that of sorting
   // each layer's objects, as the container's area query finds them, with the
   // layer's comparison; the counters must be those of that query.
   eval("RenderScene.layerSortMode1 = \"Y Axis\"; RenderScene.layerSortMode2 = \"-X Axis\";"
        "RenderScene.layerSortMode3 = \"-Y Axis\";");
   const S32 layers[] = {0, 1, 2, 3, 6};
   U32 seed = 7;
   auto next = [&](U32 below)
   {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % below;
   };
   std::vector<DrawProbe*> objects;
   int made = 0;
   auto spawn = [&]()
   {
      const std::string name = "Random" + std::to_string(made++);
      // Positions on a coarse grid make tied sort keys common.
      const z2dVector at(960.0f + 20.0f * F32(next(20)), 980.0f + 20.0f * F32(next(14)));
      objects.push_back(add(name.c_str(), layers[next(5)], at, z2dVector(F32(10 + next(60)), F32(10 + next(60)))));
   };
   for (int i = 0; i < 40; i++)
      spawn();

   auto byLayerComparison = [&](std::vector<std::string> found)
   {
      // The query's order within each layer, sorted as the render view sorts.
      std::vector<z2dSceneObject*> list;
      for (const std::string& name : found)
         list.push_back(static_cast<z2dSceneObject*>(Sim::lookupObject(name.c_str())));
      std::vector<std::string> sorted;
      for (size_t begin = 0; begin < list.size();)
      {
         size_t end = begin;
         while (end < list.size() && list[end]->getLayer() == list[begin]->getLayer())
            end++;
         const S32 mode = scene->getLayerSortMode(U32(list[begin]->getLayer()));
         auto key = [mode](const z2dSceneObject* o)
         {
            return mode == 1 || mode == 3 ? o->getPosition().y + o->getHalfSize().y * o->getSortPoint().y
                                          : o->getPosition().x + o->getHalfSize().x * o->getSortPoint().x;
         };
         std::sort(list.begin() + std::ptrdiff_t(begin), list.begin() + std::ptrdiff_t(end),
                   [&](const z2dSceneObject* a, const z2dSceneObject* b)
                   {
                      if (mode == 1 || mode == 2)
                         return key(a) < key(b);
                      if (mode == 3 || mode == 4)
                         return key(a) > key(b);
                      return a->getDrawOrderSerial() < b->getDrawOrderSerial();
                   });
         begin = end;
      }
      for (z2dSceneObject* object : list)
         sorted.push_back(object->getName());
      return sorted;
   };

   for (int frame = 0; frame < 40; frame++)
   {
      for (int change = 0; change < 6; change++)
      {
         DrawProbe* object = objects[next(U32(objects.size()))];
         switch (next(10))
         {
         case 0:
         case 1:
         case 2:
            object->setPosition(z2dVector(900.0f + 20.0f * F32(next(26)), 940.0f + 20.0f * F32(next(20))));
            object->updateSpatialConfig(false);
            break;
         case 3:
            object->setLayer(U32(layers[next(5)]));
            break;
         case 4:
            // Straight into the field, as a scene file or a copy does.
            object->setDrawOrderSerial(S32(next(8)));
            break;
         case 5:
            scene->setLayerDrawOrder(object, S32(next(4)));
            break;
         case 6:
            object->setVisible(!object->getVisible());
            break;
         case 7:
            object->setGroup(object->getGraphGroup() ? 0 : 2);
            break;
         case 8:
         {
            objects.erase(std::find(objects.begin(), objects.end(), object));
            scene->removeFromScene(object);
            object->deleteFromSim();
            spawn();
            if (next(3) == 0)
            {
               objects.back()->setAlwaysInScope(true);
               scene->getContainer().removeSceneObject(objects.back());
               scene->getContainer().addSceneObject(objects.back());
            }
            break;
         }
         default:
            object->setEnabled(!object->isEnabled());
            object->updateSpatialConfig(false);
            break;
         }
      }
      const U32 layerMask = frame % 5 == 4 ? ~Z2D::maskBit(2) : Z2D::AllMask;
      const U32 groupMask = frame % 7 == 6 ? Z2D::maskBit(0) : Z2D::AllMask;

      eval("RenderScene.UseLayerSorting = false;");
      U32 searches = stats().objectsBinSearches;
      scene->renderView(view, layerMask, groupMask, scene->getDebugStats());
      const U32 querySearches = stats().objectsBinSearches - searches;
      const std::vector<std::string> expected = byLayerComparison(gDrawn);
      const U32 potential = stats().objectsPotentialRender;
      gDrawn.clear();

      eval("RenderScene.UseLayerSorting = true;");
      searches = stats().objectsBinSearches;
      scene->renderView(view, layerMask, groupMask, scene->getDebugStats());
      ASSERT_EQ(gDrawn, expected) << "frame " << frame;
      EXPECT_EQ(stats().objectsPotentialRender, potential) << "frame " << frame;
      EXPECT_EQ(stats().objectsActualRendered, U32(expected.size())) << "frame " << frame;
      EXPECT_EQ(stats().objectsBinSearches - searches, querySearches) << "frame " << frame;
      gDrawn.clear();
   }
}

TEST_F(Z2DSceneRenderTest, AnEmptyViewStillRunsTheSceneScriptAndHitsAHundredPercent)
{
   eval("function RenderScene::onUpdateScene(%this) { $updates++; } $updates = 0;");
   render();
   render();
   EXPECT_EQ(eval("return $updates;"), "2");
   EXPECT_TRUE(gDrawn.empty());
   EXPECT_EQ(stats().objectsPotentialRender, 0u);
   EXPECT_FLOAT_EQ(stats().objectsHitPercRendered, 100.0f);
}

//------------------------------------------------------------------------------
// Draw order

class Z2DDrawOrderTest : public Z2DSceneRenderTest
{
 protected:
   std::vector<DrawProbe*> abcd;
   void SetUp() override
   {
      Z2DSceneRenderTest::SetUp();
      if (IsSkipped())
         return;
      for (const char* name : {"A", "B", "C", "D"})
         abcd.push_back(add(name, 5, z2dVector(1100, 1100)));
      for (S32 i = 0; i < 4; i++)
         abcd[size_t(i)]->setDrawOrderSerial(i + 1);
   }
   std::vector<S32> serials()
   {
      std::vector<S32> out;
      for (DrawProbe* object : abcd)
         out.push_back(object->getDrawOrderSerial());
      return out;
   }
   std::string setMembers()
   {
      std::string names;
      for (SimObject* member : *scene)
         if (DrawProbe* probe = dynamic_cast<DrawProbe*>(member); probe && probe->label.size() == 1)
            names += probe->label;
      return names;
   }
};

TEST_F(Z2DDrawOrderTest, FrontBackForwardAndBackwardMoveSerialsAndSetMembers)
{
   EXPECT_EQ(eval("return RenderScene.setLayerDrawOrder(B, \"FRONT\");"), "1");
   EXPECT_EQ(serials(), (std::vector<S32>{1, 4, 2, 3}));
   EXPECT_EQ(setMembers(), "ACDB");

   for (S32 i = 0; i < 4; i++)
      abcd[size_t(i)]->setDrawOrderSerial(i + 1);
   EXPECT_EQ(eval("return RenderScene.setLayerDrawOrder(C, \"back\");"), "1");
   EXPECT_EQ(serials(), (std::vector<S32>{2, 3, 1, 4}));
   EXPECT_EQ(setMembers().front(), 'C');

   for (S32 i = 0; i < 4; i++)
      abcd[size_t(i)]->setDrawOrderSerial(i + 1);
   EXPECT_TRUE(scene->setLayerDrawOrder(abcd[1], z2dSceneGraph::DrawOrderForward));
   EXPECT_EQ(serials(), (std::vector<S32>{1, 3, 2, 4}));
   EXPECT_TRUE(scene->setLayerDrawOrder(abcd[1], z2dSceneGraph::DrawOrderBackward));
   EXPECT_EQ(serials(), (std::vector<S32>{1, 2, 3, 4}));

   // Already frontmost or backmost: nothing changes.
   EXPECT_FALSE(scene->setLayerDrawOrder(abcd[3], z2dSceneGraph::DrawOrderFront));
   EXPECT_FALSE(scene->setLayerDrawOrder(abcd[0], z2dSceneGraph::DrawOrderBack));
   EXPECT_FALSE(scene->setLayerDrawOrder(abcd[3], z2dSceneGraph::DrawOrderForward));
   EXPECT_FALSE(scene->setLayerDrawOrder(abcd[0], z2dSceneGraph::DrawOrderBackward));
   EXPECT_EQ(serials(), (std::vector<S32>{1, 2, 3, 4}));
   render(Z2D::maskBit(5));
   EXPECT_EQ(gDrawn, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(Z2DDrawOrderTest, SceneForwardPassesEmptyLayersIntoTheNextOccupiedOne)
{
   // D is frontmost on layer 5; layers 4 and 3 are empty; E and F sit on layer 2.
   add("E", 2, z2dVector(1100, 1100))->setDrawOrderSerial(10);
   add("F", 2, z2dVector(1100, 1100))->setDrawOrderSerial(20);
   EXPECT_EQ(eval("return RenderScene.setSceneDrawOrder(D, \"FORWARD\");"), "1");
   EXPECT_EQ(abcd[3]->getLayer(), 2);
   render(Z2D::maskBit(2));
   EXPECT_EQ(gDrawn, (std::vector<std::string>{"E", "D", "F"}));

   // FRONT and BACK go to layers 0 and 31; FORWARD on the frontmost of layer 0 fails.
   EXPECT_TRUE(scene->setSceneDrawOrder(abcd[0], z2dSceneGraph::DrawOrderBack));
   EXPECT_EQ(abcd[0]->getLayer(), 31);
   EXPECT_TRUE(scene->setSceneDrawOrder(abcd[1], z2dSceneGraph::DrawOrderFront));
   EXPECT_EQ(abcd[1]->getLayer(), 0);
   EXPECT_FALSE(scene->setSceneDrawOrder(abcd[1], z2dSceneGraph::DrawOrderForward));
   // BACKWARD passes from layer 2 to the front of the next occupied layer behind it.
   EXPECT_TRUE(scene->setSceneDrawOrder(abcd[2], z2dSceneGraph::DrawOrderBackward));
}

TEST_F(Z2DDrawOrderTest, ScriptMisuseIsReportedAndChangesNothing)
{
   struct Case
   {
      const char* call;
      const char* warning;
   } cases[] = {
       {"RenderScene.setLayerDrawOrder(NoSuchThing, FRONT)",
        "z2dSceneGraph::setLayerDrawOrder - Couldn't find/Invalid object 'NoSuchThing'."},
       {"RenderScene.setSceneDrawOrder(RenderScene, FRONT)",
        "z2dSceneGraph::setSceneDrawOrder - Couldn't find/Invalid object 'RenderScene'."},
       // A word no other code interns: the string table keeps the first spelling it saw.
       {"RenderScene.setLayerDrawOrder(A, SIDEWAYSISH)",
        "z2dSceneGraph::setLayerDrawOrder - Invalid Draw-Order Command! 'SIDEWAYSISH'."},
       {"RenderScene.setSceneDrawOrder(A, \"\")", "z2dSceneGraph::setSceneDrawOrder - Invalid Draw-Order Command! ''."},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(eval(std::string("return ") + c.call + ";"), "0") << c.call;
      EXPECT_TRUE(sawLine(c.warning)) << c.call;
   }
   // An object of another scene.
   eval("new z2dSceneGraph(OtherScene); new z2dSceneObject(Elsewhere) { scenegraph = OtherScene; };");
   EXPECT_EQ(eval("return RenderScene.setLayerDrawOrder(Elsewhere, FRONT);"), "0");
   EXPECT_TRUE(sawLine("z2dSceneGraph::setLayerDrawOrder - Selected object is not in specified scene!"));
   // The only object of its scene cannot move (a new scene holds its tile map alone).
   z2dSceneObject* tileMap =
       dynamic_cast<z2dSceneObject*>(dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("OtherScene"))->getGlobalTileMap());
   eval("Elsewhere.delete();");
   EXPECT_FALSE(dynamic_cast<z2dSceneGraph*>(Sim::lookupObject("OtherScene"))
                    ->setLayerDrawOrder(tileMap, z2dSceneGraph::DrawOrderBack));
   EXPECT_EQ(serials(), (std::vector<S32>{1, 2, 3, 4}));
}

//------------------------------------------------------------------------------
// Debug overlays and blending, probed in window pixels (world units map 1:1).

class Z2DDebugRenderTest : public z2dtest::Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;
   DrawProbe* object = nullptr;
   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      scene = makeScene("DebugScene");
      object = new DrawProbe;
      object->setSize(z2dVector(100, 60));
      object->setPosition(z2dVector(160, 120));
      ASSERT_TRUE(object->addToSimNamed("DebugObject"));
      Sim::getRootGroup()->addObject(object);
      scene->addToScene(object, false);
   }
   void draw()
   {
      clear();
      scene->renderView(RectF(0, 0, Width, Height), Z2D::AllMask, Z2D::AllMask, scene->getDebugStats());
   }
   /// Whether any pixel in a small box around (x, y) has the colour.
   bool near(S32 x, S32 y, const ColorI& c)
   {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
            if (pixel(x + dx, y + dy) == c)
               return true;
      return false;
   }
};

const ColorI Black(0, 0, 0, 255), White(255, 255, 255, 255), Cyan(0, 255, 255, 255), Green(0, 255, 0, 255),
    Blue(0, 0, 255, 255), Magenta(255, 0, 255, 255), Yellow(255, 255, 0, 255);

TEST_F(Z2DDebugRenderTest, EachModeDrawsItsOverlayWhereTheObjectIs)
{
   // Mode 0 alone is the banner: the object draws nothing.
   scene->setDebugMask(1);
   draw();
   EXPECT_EQ(pixel(110, 120), Black);
   EXPECT_EQ(pixel(160, 90), Black);

   // Mode 1: corners in white, then the clip rectangle over them in cyan.
   scene->setDebugMask(1 << 1);
   draw();
   EXPECT_TRUE(near(160, 90, Cyan)) << pixel(160, 90);
   EXPECT_TRUE(near(110, 120, Cyan)) << pixel(110, 120);
   EXPECT_EQ(pixel(160, 120), Black);

   // Mode 4 on the object's own mask: the world-limit rectangle in white.
   scene->setDebugMask(0);
   object->setWorldLimitRaw(z2dVector(20, 30), z2dVector(300, 200));
   object->setDebugMask(1 << 4);
   draw();
   EXPECT_TRUE(near(20, 100, White));
   EXPECT_TRUE(near(150, 200, White));
   EXPECT_FALSE(near(160, 90, Cyan));

   // Mode 2: link points as yellow crosses (12 units: a fifth of the smaller side).
   object->addLinkPoint(z2dVector(-1, -1));
   object->setDebugMask(1 << 2);
   draw();
   EXPECT_TRUE(near(110 + 8, 90, Yellow)) << pixel(118, 90);
   EXPECT_TRUE(near(110, 90 - 8, Yellow)) << pixel(110, 82);

   // Mode 7: the sort point's cross in magenta, at position + half size x sort point
   // even for a turned object.
   object->setDebugMask(1 << 7);
   object->setSortPoint(z2dVector(1, 1));
   object->setRotation(30);
   draw();
   EXPECT_TRUE(near(210, 150, Magenta)) << pixel(210, 150);
   EXPECT_TRUE(near(210 - 8, 150 - 8, Magenta));
}

TEST_F(Z2DDebugRenderTest, CollisionBoundsAreGreenForObjectsAndBlueForTriggers)
{
   object->setDebugMask(1 << 5);
   // Bounds show only for objects that send or receive collisions.
   draw();
   EXPECT_FALSE(near(110, 120, Green));
   object->setCollisionActive(true, true);
   object->getPhysics().setCollisionDetection(2);
   draw();
   EXPECT_TRUE(near(110, 120, Green)) << pixel(110, 120);
   object->makeTrigger();
   draw();
   EXPECT_TRUE(near(110, 120, Blue)) << pixel(110, 120);
}

TEST_F(Z2DDebugRenderTest, SwitchingContactHistoryOffEmptiesIt)
{
   z2dCollisionStatus status;
   status.contactCount = 1;
   status.sourceContacts[0] = z2dVector(160, 120);
   status.collisionNormal = z2dVector(0, -10);
   object->setPhysicsHistory(status);
   object->setDebugMask(1 << 6);
   draw();
   EXPECT_TRUE(object->getPhysics().getContactHistoryOn());
   EXPECT_EQ(object->getPhysics().getContactHistory().size(), 1u);
   object->setDebugMask(1 << 1);
   draw();
   EXPECT_FALSE(object->getPhysics().getContactHistoryOn());
   EXPECT_TRUE(object->getPhysics().getContactHistory().empty());
}

TEST_F(Z2DDebugRenderTest, BlendOptionsFollowTheObjectsBlendingState)
{
   object->setBlending(false, 1, 1);
   object->setBlendColour(ColorF(1, 0, 0, 0.5f));
   object->setBlendOptions();
   EXPECT_FALSE(glIsEnabled(GL_BLEND));

   object->setBlending(true, 770, 771);
   object->setBlendOptions();
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   GLint src = 0, dst = 0;
   glGetIntegerv(GL_BLEND_SRC, &src);
   glGetIntegerv(GL_BLEND_DST, &dst);
   EXPECT_EQ(src, 770);
   EXPECT_EQ(dst, 771);
   GLfloat current[4] = {};
   glGetFloatv(GL_CURRENT_COLOR, current);
   EXPECT_FLOAT_EQ(current[0], 1.0f);
   EXPECT_FLOAT_EQ(current[1], 0.0f);
   EXPECT_FLOAT_EQ(current[3], 0.5f);

   // The mask rotation object: by name, else the object itself, and gone when deleted.
   eval("new z2dSceneObject(MaskTurner);");
   object->setUseMaskRotation(true, "MaskTurner");
   EXPECT_STREQ(object->getMaskRotationObject()->getName(), "MaskTurner");
   eval("MaskTurner.delete();");
   EXPECT_EQ(object->getMaskRotationObject(), object);
   object->setUseMaskRotation(true, "NoSuchObject");
   EXPECT_EQ(object->getMaskRotationObject(), object);
}

//------------------------------------------------------------------------------
// Quad batch

class Z2DQuadBatchTest : public z2dtest::Z2DRenderFixture
{
 protected:
   static void square(F32 x, F32 y, F32 s, F32 out[8])
   {
      const F32 c[8] = {x, y, x + s, y, x + s, y + s, x, y + s};
      for (int i = 0; i < 8; i++)
         out[i] = c[i];
   }
};

TEST_F(Z2DQuadBatchTest, FlushingAnEmptyBatchTouchesNothing)
{
   z2dQuadBatch batch;
   z2dQuadBatch::resetStats();
   const MaskShader before = *MaskShader::getInstance();
   batch.flush(true);
   EXPECT_TRUE(batch.getBatchRecords().empty());
   EXPECT_EQ(z2dQuadBatch::stats().draws, 0u);
   EXPECT_EQ(MaskShader::getInstance()->blendEnabled, before.blendEnabled);
   EXPECT_EQ(MaskShader::getInstance()->textureEnabled[0], before.textureEnabled[0]);
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(Z2DQuadBatchTest, QuadsOfOnePageShareOneDrawAndLandWhereTheirCornersSay)
{
   // Left half red, right half green; top rows darker, so orientation shows.
   const U32 texture = makeTexture(
       4, 4, [](S32 x, S32 y) { return x < 2 ? ColorI(255, 0, 0, 255) : ColorI(0, y < 2 ? 128 : 255, 0, 255); });
   const U32 other = makeTexture(1, 1, [](S32, S32) { return ColorI(0, 0, 255, 255); });
   z2dQuadBatch batch;
   z2dQuadBatch::resetStats();
   F32 a[8], b[8], c[8];
   square(10, 10, 40, a);
   square(100, 10, 40, b);
   square(200, 10, 40, c);
   batch.addQuad(a, texture, 0, 0, 1, 1);
   batch.addQuad(b, texture, 0, 0, 1, 1);
   ASSERT_EQ(batch.getBatchRecords().size(), 1u);
   EXPECT_EQ(batch.getBatchRecords()[0].triangleCount, 4u);
   batch.addQuad(c, other, 0, 0, 1, 1);
   EXPECT_EQ(batch.getBatchRecords().size(), 2u);
   batch.flush(true);
   EXPECT_TRUE(batch.isEmpty());
   EXPECT_EQ(z2dQuadBatch::stats().draws, 2u);
   EXPECT_EQ(z2dQuadBatch::stats().quads, 3u);

   EXPECT_EQ(pixel(15, 45), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixel(45, 15), ColorI(0, 128, 0, 255));
   EXPECT_EQ(pixel(45, 45), ColorI(0, 255, 0, 255));
   EXPECT_EQ(pixel(105, 45), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixel(220, 30), ColorI(0, 0, 255, 255));
   EXPECT_EQ(pixel(5, 5), ColorI(0, 0, 0, 255));
   // The batch leaves texturing, blending and the arrays off.
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(Z2DQuadBatchTest, AnAlphaTextureKeepsTheColourAsInFixedFunction)
{
   // Fixed function modulates only the alpha of an alpha-only texture; the
   // batch's program must not turn such quads black.
   const U8 alpha[4] = {255, 255, 255, 255};
   GLuint texture = 0;
   glGenTextures(1, &texture);
   glBindTexture(GL_TEXTURE_2D, texture);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 2, 2, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha);
   glBindTexture(GL_TEXTURE_2D, 0);
   z2dQuadBatch batch;
   z2dQuadBatch::Look look;
   look.texture = texture;
   look.colour = ColorF(1, 0, 0, 1);
   F32 corners[8];
   square(10, 10, 20, corners);
   batch.addQuad(corners, look, 0, 0, 1, 1);
   batch.flush(true);
   EXPECT_EQ(pixel(20, 20), ColorI(255, 0, 0, 255));
}

TEST_F(Z2DQuadBatchTest, AFullStoreDrawsEarlyAndTheRegisteredListFlushesAll)
{
   const U32 texture = makeTexture(1, 1, [](S32, S32) { return ColorI(255, 255, 255, 255); });
   z2dQuadBatch batch;
   z2dQuadBatch::registerBatch(&batch);
   z2dQuadBatch::registerBatch(&batch);
   z2dQuadBatch::resetStats();
   F32 corners[8];
   // 1100 one-pixel quads along rows: more than the store holds.
   for (S32 i = 0; i < 1100; i++)
   {
      square(F32(i % 300), F32(100 + i / 300), 1, corners);
      batch.addQuad(corners, texture, 0, 0, 1, 1);
   }
   EXPECT_EQ(batch.getQuadCount(), 1100u - z2dQuadBatch::MaxQuads);
   z2dQuadBatch::flushPending();
   EXPECT_TRUE(batch.isEmpty());
   EXPECT_EQ(z2dQuadBatch::stats().quads, 1100u);
   EXPECT_EQ(z2dQuadBatch::stats().flushes, 2u);
   EXPECT_EQ(pixel(0, 100), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixel(199, 103), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixel(200, 103), ColorI(0, 0, 0, 255));
   // Registered once, and gone with the batch.
   U32 registered = 0;
   for (z2dQuadBatch* b : z2dQuadBatch::getRegisteredBatches())
      registered += b == &batch;
   EXPECT_EQ(registered, 1u);
   z2dQuadBatch::unregisterBatch(&batch);
}
} // namespace
