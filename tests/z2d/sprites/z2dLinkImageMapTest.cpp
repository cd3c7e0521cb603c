// LINK image maps following the maps they join: static and animated sprites
// and particle emitters drawn through a scene window on a real GL context,
// while the joined maps are recompiled, unloaded and deleted underneath them.
// The picture is tests/data/z2d/cells.png (made by ImageMagick): six 32x32
// cells, red, green, blue on the top row and yellow, cyan, white below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/sprites/z2dAnimatedSprite.h"
#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "Z2D/window/z2dSceneWindow.h"
#include "z2d/z2dPictureFixture.h"

using z2dtest::countLines;
using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0), White(255, 255, 255),
    Black(0, 0, 0);

class Z2DLinkImageMapTest : public z2dtest::Z2DPictureFixture
{
 protected:
   z2dSceneWindow* window = nullptr;

   void SetUp() override
   {
      Z2DPictureFixture::SetUp();
      if (IsSkipped())
         return;
      // The window covers the whole frame and shows world units as pixels.
      window = new z2dSceneWindow;
      ASSERT_TRUE(window->addToSim());
      window->setBounds(Point2I(0, 0), Point2I(Width, Height));
      window->setSceneGraph(scene);
      window->setCurrentCameraArea(RectF(0, 0, F32(Width), F32(Height)));

      // C1 and C3 number their cells row by row, C2 column by column (red,
      // yellow, green, cyan, blue, white). L1 joins C1 and C2; L2 joins L1 and C3.
      cellMap("C1", "");
      cellMap("C2", "cellRowOrder = false;");
      cellMap("C3", "");
      linkMap("L1", "C1 C2");
      linkMap("L2", "L1 C3");
   }

   static z2dImageMapDatablock* map(const char* name)
   {
      return dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(name));
   }

   static void cellMap(const char* name, const char* extra)
   {
      eval(std::string("new z2dImageMapDatablock(") + name +
           ") { imageName = \"z2dpictures/cells.png\"; imageMode = CELL; cellWidth = 32; cellHeight = 32; "
           "filterMode = NONE; filterPad = false; " +
           extra + " };");
   }

   static void linkMap(const char* name, const char* links)
   {
      eval(std::string("new z2dImageMapDatablock(") + name + ") { imageMode = LINK; linkImageMaps = \"" + links +
           "\"; };");
      EXPECT_EQ(eval(std::string("return ") + name + ".compile();"), "1") << name;
   }

   template <class T> T* place(T* object, const Point2I& position)
   {
      object->setSize(z2dVector(40, 40));
      object->setPosition(z2dVector(F32(position.x), F32(position.y)));
      EXPECT_TRUE(object->addToSim());
      scene->addToScene(object, false);
      return object;
   }

   z2dStaticSprite* addSprite(const Point2I& position, const char* mapName, U32 frame)
   {
      z2dStaticSprite* sprite = place(new z2dStaticSprite, position);
      EXPECT_TRUE(sprite->setImageMap(mapName, frame)) << mapName << " frame " << frame;
      return sprite;
   }

   /// One particle that stays at the effect's position, showing a frame.
   void addParticle(const Point2I& position, const char* mapName, U32 frame)
   {
      z2dParticleEffect* effect = place(new z2dParticleEffect, position);
      z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
      EXPECT_TRUE(emitter->setImageMap(mapName, frame)) << mapName << " frame " << frame;
      emitter->setSingleParticle(true);
      emitter->mFixedAspect = true;
      emitter->findGraph("sizex_base")->addDataKey(0, 40);
      EXPECT_TRUE(effect->playEffect(true));
   }

   /// Ticks once (animations and particles take their frames) and draws the window.
   void draw()
   {
      runTicks(1);
      clear();
      window->onRender(Point2I(0, 0), RectI(0, 0, Width, Height));
   }
};

// Where the scene's objects stand, in the order they are added.
const std::vector<Point2I> Spots = {{40, 40},  {120, 40},  {200, 40},  {280, 40},
                                    {40, 140}, {120, 140}, {200, 140}, {280, 140}};

class Z2DLinkImageMapSceneTest : public Z2DLinkImageMapTest
{
 protected:
   void SetUp() override
   {
      Z2DLinkImageMapTest::SetUp();
      if (IsSkipped())
         return;
      addSprite(Spots[0], "L1", 1);  // C1's frame 1
      addSprite(Spots[1], "L1", 7);  // C2's frame 1
      addSprite(Spots[2], "L2", 1);  // through L1, C1's frame 1
      addSprite(Spots[3], "L2", 14); // C3's frame 2
      eval("new z2dAnimationDatablock(LinkBlink) { imageMap = L1; animationFrames = \"1\"; };");
      z2dAnimatedSprite* animated = place(new z2dAnimatedSprite, Spots[4]);
      EXPECT_TRUE(animated->playAnimation("LinkBlink", false, -1, false));
      addParticle(Spots[5], "L1", 1);
      addParticle(Spots[6], "L2", 1);
      addSprite(Spots[7], "C3", 2); // no LINK map between
   }

   std::vector<ColorI> drawn()
   {
      draw();
      std::vector<ColorI> out;
      for (const Point2I& spot : Spots)
         out.push_back(pixel(spot.x, spot.y));
      return out;
   }
};

TEST_F(Z2DLinkImageMapSceneTest, RecompilingAJoinedMapShowsItsNewFramesThroughEveryLinkMapAboveIt)
{
   ASSERT_EQ(drawn(), (std::vector<ColorI>{Green, Yellow, Green, Blue, Green, Green, Green, Blue}));

   struct Case
   {
      const char* script;
      std::vector<ColorI> expected;
   };
   const Case cases[] = {
       // Frame 1 of C1 becomes its yellow cell.
       {"C1.cellRowOrder = false; C1.compile();", {Yellow, Yellow, Yellow, Blue, Yellow, Yellow, Yellow, Blue}},
       // One column of two frames: L1's frame 7 is now C2's frame 5, and L2
       // has no frame 14 any more.
       {"C1.cellRowOrder = true; C1.cellCountX = 1; recompileAllImageMaps();",
        {Yellow, White, Yellow, Black, Yellow, Yellow, Yellow, Blue}},
       {"C1.cellCountX = -1; C1.compile();", {Green, Yellow, Green, Blue, Green, Green, Green, Blue}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      eval(c.script);
      EXPECT_EQ(z2dImageMapDatablock::getErrorCode(), 0) << "the compile's own outcome stays the one reported";
      EXPECT_TRUE(map("L1")->getIsValid());
      EXPECT_TRUE(map("L2")->getIsValid());
      EXPECT_EQ(drawn(), c.expected);
   }
   EXPECT_EQ(map("L2")->getFrameCount(), 18u);
   EXPECT_FALSE(sawLine("was deleted"));
}

TEST_F(Z2DLinkImageMapSceneTest, DeletingAJoinedMapClearsEveryLinkMapAboveItWithTheWarning)
{
   ASSERT_EQ(drawn(), (std::vector<ColorI>{Green, Yellow, Green, Blue, Green, Green, Green, Blue}));
   eval("C1.delete();");
   EXPECT_EQ(countLines("Linked ImageMap 'C1' of LINK imageMap 'L1' was deleted"), 1);
   EXPECT_EQ(countLines("Linked ImageMap 'C1' of LINK imageMap 'L2' was deleted"), 1);
   for (const char* name : {"L1", "L2"})
   {
      SCOPED_TRACE(name);
      EXPECT_EQ(map(name)->getFrameCount(), 0u);
      EXPECT_EQ(map(name)->getPageCount(), 0u);
      EXPECT_FALSE(map(name)->getIsValid());
   }
   EXPECT_EQ(drawn(), (std::vector<ColorI>{Black, Black, Black, Black, Black, Black, Black, Blue}));

   // L1 names a map that is gone; L2 joins what is left of it.
   EXPECT_EQ(eval("return L1.compile();"), "0");
   EXPECT_EQ(z2dImageMapDatablock::getErrorCode(), 23);
   EXPECT_EQ(eval("return L2.compile();"), "1");
   EXPECT_EQ(map("L2")->getFrameCount(), 6u);
}

TEST_F(Z2DLinkImageMapTest, AJoinedMapsUnloadAndUploadShowThroughItsLinkMap)
{
   cellMap("C4", "preload = false; allowUnload = true;");
   // The sprite drawn from C4 itself is what keeps C4 uploaded.
   z2dStaticSprite* direct = addSprite(Spots[0], "C4", 0);
   linkMap("L3", "C4 C2");
   addSprite(Spots[1], "L3", 1);
   draw();
   EXPECT_EQ(pixel(Spots[0].x, Spots[0].y), Red);
   EXPECT_EQ(pixel(Spots[1].x, Spots[1].y), Green);

   ASSERT_TRUE(direct->setImageMap("C2", 0));
   ASSERT_FALSE(map("C4")->getIsLoaded());
   draw();
   EXPECT_EQ(pixel(Spots[1].x, Spots[1].y), Black) << "C4's pages have no textures now";

   ASSERT_TRUE(direct->setImageMap("C4", 0));
   draw();
   EXPECT_EQ(pixel(Spots[1].x, Spots[1].y), Green) << "uploaded again, without joining again";
}

TEST_F(Z2DLinkImageMapTest, ALinkMapCannotHoldItselfDirectlyOrThroughAnother)
{
   struct Case
   {
      const char* script;
      const char* map;
   };
   const Case cases[] = {
       {"new z2dImageMapDatablock(Self) { imageMode = LINK; linkImageMaps = \"C1 Self\"; };", "Self"},
       // L2 joins L1: L1 joining L2 would make each hold the other.
       {"L1.linkImageMaps = \"C2 L2\";", "L1"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      z2dtest::lines().clear();
      eval(c.script);
      EXPECT_EQ(eval(std::string("return ") + c.map + ".compile();"), "0");
      EXPECT_EQ(z2dImageMapDatablock::getErrorCode(), 23);
      EXPECT_TRUE(sawLine(std::string("holds imageMap '") + c.map + "' itself"));
      EXPECT_EQ(map(c.map)->getFrameCount(), 0u);
   }
   // L2 followed L1 down to no frames of its own and keeps following C3.
   EXPECT_EQ(map("L2")->getFrameCount(), 6u);
   EXPECT_EQ(eval("C3.cellCountX = 1; return C3.compile();"), "1");
   EXPECT_EQ(map("L2")->getFrameCount(), 2u);
}
} // namespace
