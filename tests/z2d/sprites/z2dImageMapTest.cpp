// Image maps cut from real image files (made by ImageMagick, see
// tests/data/z2d/makeImages.sh), their page packing, animations on the fixed
// clock, and sprites drawn on a real GL context and probed pixel by pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Z2D/sprites/z2dAnimatedSprite.h"
#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "Z2D/shapes/z2dShapeVector.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "z2d/z2dRenderFixture.h"

using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Cyan(0, 255, 255), White(255, 255, 255), Black(0, 0, 0);

class Z2DImageMapTest : public z2dtest::Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;

   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      // The fixtures, where script file names may point (the working folder).
      // Tests run in parallel over one folder: each copy lands whole by an
      // atomic rename, so a reader never sees a half-written file.
      std::filesystem::create_directories("z2dimages");
      const std::string unique = std::to_string(::getpid());
      for (const char* name : {"cells.png", "cells.jpg", "cells.gif", "key.png", "mask.png"})
      {
         const std::string target = std::string("z2dimages/") + name;
         std::filesystem::copy_file(std::string(PLX_TEST_DATA_DIR) + "/z2d/" + name, target + "." + unique,
                                    std::filesystem::copy_options::overwrite_existing);
         std::filesystem::rename(target + "." + unique, target);
      }
      ResManager::create();
      ResourceManager->addPath("z2dimages");
      scene = makeScene("SpriteScene");
   }

   void TearDown() override
   {
      if (!IsSkipped())
      {
         Sim::shutDown();
         Sim::startUp();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
         ResManager::destroy();
      }
      Z2DRenderFixture::TearDown();
   }

   z2dImageMapDatablock* map(const char* name) { return dynamic_cast<z2dImageMapDatablock*>(Sim::lookupObject(name)); }

   /// A cell map of the six 32x32 cells, drawn without borders or filtering.
   z2dImageMapDatablock* cellMap(const char* name = "Cells", const char* file = "cells.png", const char* extra = "")
   {
      eval(std::string("new z2dImageMapDatablock(") + name + ") { imageName = \"z2dimages/" + file +
           "\"; imageMode = CELL; cellWidth = 32; cellHeight = 32; filterMode = NONE; filterPad = false; " + extra +
           " };");
      return map(name);
   }

   template <class T> T* addSprite(const z2dVector& position, const z2dVector& size)
   {
      T* sprite = new T;
      sprite->setSize(size);
      sprite->setPosition(position);
      EXPECT_TRUE(sprite->addToSim());
      scene->addToScene(sprite, false);
      return sprite;
   }

   /// Draws the scene with world units as window pixels.
   void render()
   {
      clear();
      scene->renderView(RectF(0, 0, F32(Width), F32(Height)), Z2D::AllMask, Z2D::AllMask, scene->getDebugStats());
   }
};

TEST_F(Z2DImageMapTest, CellFramesComeRowByRowOrColumnByColumnFromEveryFormat)
{
   for (const char* file : {"cells.png", "cells.gif", "cells.jpg"})
   {
      SCOPED_TRACE(file);
      const std::string name = std::string("Cells_") + std::string(file).substr(6);
      z2dImageMapDatablock* rows = cellMap(name.c_str(), file);
      ASSERT_NE(rows, nullptr);
      ASSERT_TRUE(rows->getIsValid());
      // Three whole cells across a 100-pixel bitmap, two down.
      ASSERT_EQ(rows->getFrameCount(), 6u);
      EXPECT_EQ(rows->getFrame(1).srcX, 32);
      EXPECT_EQ(rows->getFrame(3).srcY, 32);
      EXPECT_EQ(eval(name + ".getSrcBitmapSize();"), "100 64");
   }
   z2dImageMapDatablock* columns = cellMap("Columns", "cells.png", "cellRowOrder = false;");
   ASSERT_EQ(columns->getFrameCount(), 6u);
   EXPECT_EQ(columns->getFrame(1).srcX, 0);
   EXPECT_EQ(columns->getFrame(1).srcY, 32);
}

TEST_F(Z2DImageMapTest, KeyFramesLieBetweenSeparatorsAndColumnZeroDecidesTheStrips)
{
   eval("new z2dImageMapDatablock(Keys) { imageName = \"z2dimages/key.png\"; imageMode = KEY; filterPad = false; };");
   z2dImageMapDatablock* keys = map("Keys");
   ASSERT_EQ(keys->getFrameCount(), 3u);
   const S32 expected[3][4] = {{0, 1, 10, 10}, {11, 1, 7, 10}, {0, 12, 15, 8}};
   for (U32 i = 0; i < 3; i++)
   {
      const z2dImageMapFrame& f = keys->getFrame(i);
      EXPECT_EQ((std::vector<S32>{f.srcX, f.srcY, f.srcWidth, f.srcHeight}),
                (std::vector<S32>{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}))
          << "frame " << i;
   }
}

TEST_F(Z2DImageMapTest, CompileErrorsLeaveTheMapEmptyWithTheirCode)
{
   struct Case
   {
      const char* fields;
      S32 code;
      const char* message;
   };
   const Case cases[] = {
       {"imageMode = CELL; cellWidth = 0; cellHeight = 32;", 15, "Invalid Cell Width of 0."},
       {"imageMode = CELL; cellWidth = 32; cellHeight = 32; cellCountX = 3; cellOffsetX = 5;", 17,
        "off bitmap right-hand-side."},
       {"imageMode = CELL; cellWidth = 32; cellHeight = 32; frameCount = 5;", 20, "(Expected:5 / Found:6)"},
       {"imageMode = LINK; linkImageMaps = \"Cells\";", 22, "Must be at least two!"},
       {"imageMode = LINK; linkImageMaps = \"Cells NoSuchMap\";", 23, "Invalid LINK mode image-map selected!"},
       {"imageMode = LINK; linkImageMaps = \"Cells Cells\";", 22, "Duplicate Linked ImageMap 'Cells'"},
       {"imageMode = CELL; cellWidth = 32; cellHeight = 32; imageName = \"z2dimages/none.png\";", 2,
        "Invalid Bitmap File!"},
   };
   cellMap();
   int index = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      const std::string name = "Broken" + std::to_string(index++);
      eval("new z2dImageMapDatablock(" + name + ") { imageName = \"z2dimages/cells.png\"; " + c.fields + " };");
      z2dImageMapDatablock* broken = map(name.c_str());
      ASSERT_NE(broken, nullptr);
      EXPECT_FALSE(broken->getIsValid());
      EXPECT_EQ(z2dImageMapDatablock::getErrorCode(), c.code);
      EXPECT_EQ(broken->getFrameCount(), 0u);
      EXPECT_TRUE(sawLine(c.message));
   }
   // A frame wider than the chosen limit.
   eval("$pref::Z2D::imageMapFixedMaxTextureSize = 16;");
   cellMap("TooWide");
   EXPECT_EQ(z2dImageMapDatablock::getErrorCode(), 7);
   eval("$pref::Z2D::imageMapFixedMaxTextureSize = 0;");
}

TEST_F(Z2DImageMapTest, FourPaddedFramesPackIntoOneSquarePageWithNoWaste)
{
   for (const char* perf : {"true", "false"})
   {
      SCOPED_TRACE(perf);
      const std::string name = std::string("Packed_") + perf;
      eval("new z2dImageMapDatablock(" + name +
           ") { imageName = \"z2dimages/cells.png\"; imageMode = CELL; cellWidth = 30; cellHeight = 30; "
           "cellStrideX = 32; cellStrideY = 32; cellCountX = 2; cellCountY = 2; filterPad = true; preferPerf = " +
           perf + "; };");
      z2dImageMapDatablock* packed = map(name.c_str());
      ASSERT_EQ(packed->getFrameCount(), 4u);
      ASSERT_EQ(packed->getPageCount(), 1u);
      EXPECT_EQ(packed->getPage(0).width, 64u);
      EXPECT_EQ(packed->getPage(0).height, 64u);
      EXPECT_EQ(packed->getUnusedTexels(), 0u);
      // Frames sit one texel in from their node.
      for (U32 i = 0; i < 4; i++)
      {
         EXPECT_EQ(packed->getFrame(i).pageX % 32, 1);
         EXPECT_EQ(packed->getFrame(i).pageY % 32, 1);
      }
   }
   // A power-of-two bitmap drops its border.
   eval("new z2dImageMapDatablock(Whole) { imageName = \"z2dimages/cells.png\"; imageMode = FULL; };");
   EXPECT_TRUE(map("Whole")->getFilterPad()) << "100 x 64 is not a power of two on both axes";
}

// The expected pages in tests/data/z2d/pages were dumped once by this test
// (the maps below, $pref::Z2D::imageMapDumpTextures on) and checked by eye:
// every cell in its own node with a one-texel border of its edge colours, the
// key frames packed without borders. ImageMagick must count no differing pixel.
TEST_F(Z2DImageMapTest, DumpedPagesMatchTheExpectedPicturesPixelForPixel)
{
   // Dumps land in the preferences folder, here a scratch one.
   const char* oldData = std::getenv("XDG_DATA_HOME");
   const std::string savedData = oldData ? oldData : "";
   const std::string data = plxtest::makeScratchDir("z2dPages");
   ::setenv("XDG_DATA_HOME", data.c_str(), 1);
   eval("$pref::Z2D::imageMapDumpTextures = true; $pref::Z2D::imageMapFixedMaxTextureSize = 64;");
   eval("new z2dImageMapDatablock(PagesCells) { imageName = \"z2dimages/cells.png\"; imageMode = CELL; "
        "cellWidth = 30; cellHeight = 30; cellStrideX = 32; cellStrideY = 32; filterPad = true; };");
   eval("new z2dImageMapDatablock(PagesKeys) { imageName = \"z2dimages/key.png\"; imageMode = KEY; "
        "filterPad = false; };");
   eval("$pref::Z2D::imageMapDumpTextures = false; $pref::Z2D::imageMapFixedMaxTextureSize = 0;");
   const std::string dumps = std::string(getPrefsPath("imageMapDump"));
   if (oldData)
      ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
   else
      ::unsetenv("XDG_DATA_HOME");
   ASSERT_EQ(map("PagesCells")->getPageCount(), 2u);
   ASSERT_EQ(map("PagesKeys")->getPageCount(), 1u);
   for (const char* page : {"PagesCells_Page_0", "PagesCells_Page_1", "PagesKeys_Page_0"})
   {
      SCOPED_TRACE(page);
      const std::string actual = dumps + "/" + page + ".png";
      ASSERT_TRUE(std::filesystem::exists(actual));
      const std::string command = "compare -metric AE '" + plxtest::dataPath(std::string("z2d/pages/") + page) +
                                  ".png' '" + actual + "' null: 2>&1";
      FILE* pipe = ::popen(command.c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      char output[256] = {};
      const size_t read = std::fread(output, 1, sizeof(output) - 1, pipe);
      output[read] = 0;
      const int status = ::pclose(pipe);
      EXPECT_EQ(std::string(output), "0") << command;
      EXPECT_EQ(status, 0) << command;
   }
}

TEST_F(Z2DImageMapTest, StaticSpritesDrawTheirFramesAndNothingWithoutAMap)
{
   cellMap();
   z2dStaticSprite* left = addSprite<z2dStaticSprite>(z2dVector(40, 40), z2dVector(64, 64));
   z2dStaticSprite* right = addSprite<z2dStaticSprite>(z2dVector(200, 40), z2dVector(64, 64));
   z2dStaticSprite* empty = addSprite<z2dStaticSprite>(z2dVector(120, 160), z2dVector(64, 64));
   ASSERT_TRUE(left->setImageMap("Cells", 0));
   ASSERT_TRUE(right->setImageMap("Cells", 5));
   EXPECT_FALSE(right->setImageMap("Cells", 6));
   EXPECT_EQ(right->getFrame(), 5u) << "a refused frame keeps the old one";
   EXPECT_FALSE(empty->setFrame(1));
   EXPECT_TRUE(sawLine("Cannot set Frame without existing z2dImageMapDatablock Datablock!"));
   runTicks(1);
   render();
   EXPECT_EQ(pixel(40, 40), Red);
   EXPECT_EQ(pixel(200, 40), White);
   EXPECT_EQ(pixel(120, 160), Black);

   // Frame 4 through the field; blending with a half-transparent colour.
   eval(std::string(right->getIdText()) + ".frame = 4;");
   right->setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   right->setBlendColour(ColorF(1, 1, 1, 0.5f));
   render();
   const ColorI half = pixel(200, 40);
   EXPECT_NEAR(half.green, 128, 3);
   EXPECT_NEAR(half.blue, 128, 3);
   EXPECT_EQ(half.red, 0);

   // The map deleted: the sprite holds nothing and draws nothing.
   map("Cells")->deleteFromSim();
   render();
   EXPECT_EQ(pixel(40, 40), Black);
   EXPECT_EQ(eval(std::string(left->getIdText()) + ".getImageMap();"), "");
}

TEST_F(Z2DImageMapTest, SpritesInARowKeepTheirOrderAndEachItsOwnLook)
{
   // Overlapping sprites drawn left to right, each over the one before: plain
   // sprites of one look share a draw, so a change of look, another kind of
   // object or a debug overlay between them must not reorder anything.
   cellMap();
   auto sprite = [&](F32 x, U32 frame)
   {
      z2dStaticSprite* s = addSprite<z2dStaticSprite>(z2dVector(x, 40), z2dVector(40, 40));
      EXPECT_TRUE(s->setImageMap("Cells", frame));
      return s;
   };
   sprite(40, 0);                           // red, covers x 20..60
   z2dStaticSprite* tinted = sprite(70, 5); // white tinted blue, 50..90
   tinted->setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   tinted->setBlendColour(ColorF(0, 0, 1, 1));
   sprite(100, 0); // red, 80..120
   z2dShapeVector* shape = addSprite<z2dShapeVector>(z2dVector(105, 40), z2dVector(10, 10));
   ASSERT_TRUE(shape->setPolyPrimitive(4));
   shape->setFillMode(true);
   shape->setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   shape->setBlendColour(ColorF(0, 1, 0, 1)); // green, 100..110
   sprite(130, 0);                            // red, 110..150
   z2dStaticSprite* marked = sprite(160, 0);  // red, 140..180, with its clip bounds drawn
   sprite(190, 0);                            // red, 170..210
   marked->setDebugMask(1 << 1); // clip bounds, in cyan
   runTicks(1);

   const struct
   {
      S32 x;
      ColorI colour;
      const char* why;
   } probes[] = {
       {30, Red, "first sprite"},
       {55, Blue, "the tinted sprite over the first"},
       {85, Red, "a plain sprite over the tinted one"},
       {105, Green, "the shape over the sprite drawn before it"},
       {115, Red, "the next sprite over the one before the shape"},
       {145, Red, "the marked sprite over the one before"},
       {185, Red, "the last sprite over the marked one"},
   };
   for (int pass = 0; pass < 2; pass++)
   {
      render();
      for (const auto& probe : probes)
         EXPECT_EQ(pixel(probe.x, 40), probe.colour) << probe.why << ", pass " << pass;
      bool outline = false;
      for (S32 y = 19; y <= 21; y++)
         outline = outline || pixel(150, y) == Cyan;
      EXPECT_TRUE(outline) << "the clip-bounds outline on the marked sprite's top edge, over its picture";
   }
}

TEST_F(Z2DImageMapTest, AnimationsStepOnTheFixedClockAndEndOnce)
{
   cellMap();
   eval("new z2dAnimationDatablock(Walk) { imageMap = Cells; animationFrames = \"0 1 2 3\"; animationTime = 1; };"
        "new z2dAnimationDatablock(Once) { imageMap = Cells; animationFrames = \"3 4\"; animationTime = 0.5; "
        "animationCycle = false; };"
        "new z2dAnimationDatablock(Sparse) { imageMap = Cells; animationFrames = \"0 5 99\"; animationTime = 2; };"
        "function z2dAnimatedSprite::onFrameChange(%this, %frame) { $frames = $frames @ %frame; }"
        "function z2dAnimatedSprite::onAnimationEnd(%this) { $ends++; }");
   EXPECT_TRUE(sawLine("Skipping invalid frame #99 for animation (Sparse)"));

   z2dAnimatedSprite* sprite = addSprite<z2dAnimatedSprite>(z2dVector(40, 40), z2dVector(64, 64));
   sprite->setFrameChangeCallback(true);
   ASSERT_TRUE(sprite->playAnimation("Walk", false, -1, false));
   eval("$frames = \"\";");
   runTicks(63);
   // 63 ticks of 16 ms: frames 1, 2 and 3 come and the cycle starts again.
   EXPECT_EQ(eval("return $frames;"), "1230");
   runTicks(1);
   render();
   EXPECT_EQ(pixel(40, 40), Red);
   runTicks(16);
   render();
   EXPECT_EQ(pixel(40, 40), Green);

   EXPECT_FALSE(sprite->playAnimation("NoSuchAnimation", false, -1, false));
   EXPECT_EQ(std::string(sprite->getController().getAnimationName()), "Walk");

   eval("$ends = 0;");
   ASSERT_TRUE(sprite->playAnimation("Once", false, -1, false));
   runTicks(40);
   EXPECT_TRUE(sprite->getController().getIsAnimationFinished());
   EXPECT_EQ(sprite->getController().getCurrentFrame(), 1);
   EXPECT_EQ(eval("return $ends;"), "1");
   render();
   EXPECT_EQ(pixel(40, 40), Cyan) << "the last frame is held";

   // With auto-restore the previous animation comes back.
   ASSERT_TRUE(sprite->playAnimation("Once", true, -1, false));
   runTicks(40);
   EXPECT_EQ(std::string(sprite->getController().getAnimationName()), "Once")
       << "the previous animation was Once itself";
}

TEST_F(Z2DImageMapTest, FlippedAndRotatedSpritesTurnTheirPicture)
{
   // A sprite showing the whole bitmap: red at the top left, white at the bottom right.
   eval("new z2dImageMapDatablock(Sheet) { imageName = \"z2dimages/cells.png\"; imageMode = FULL; "
        "filterMode = NONE; filterPad = false; };");
   z2dStaticSprite* sprite = addSprite<z2dStaticSprite>(z2dVector(160, 120), z2dVector(200, 128));
   ASSERT_TRUE(sprite->setImageMap("Sheet", 0));
   runTicks(1);
   render();
   EXPECT_EQ(pixel(70, 70), Red);
   sprite->setFlipX(true);
   runTicks(1);
   render();
   EXPECT_EQ(pixel(250, 70), Red) << "flipped on x";
   sprite->setFlipX(false);
   sprite->setRotation(180.0f);
   runTicks(1);
   render();
   EXPECT_EQ(pixel(250, 170), Red) << "turned half round";
}

TEST_F(Z2DImageMapTest, LockingUploadsAndUnlockingFreesOnlyWhenAllowed)
{
   z2dImageMapDatablock* kept = cellMap("Kept", "cells.png", "preload = false;");
   z2dImageMapDatablock* freed = cellMap("Freed", "cells.png", "preload = false; allowUnload = true;");
   for (z2dImageMapDatablock* m : {kept, freed})
   {
      EXPECT_FALSE(m->getIsLoaded());
      m->lockImageMap();
      EXPECT_TRUE(m->getIsLoaded());
      EXPECT_NE(m->getFrameTexture(0), 0u);
      m->unlockImageMap();
      m->unlockImageMap();
      EXPECT_EQ(m->getLockCount(), 0u) << "never below zero";
   }
   EXPECT_TRUE(kept->getIsLoaded());
   EXPECT_FALSE(freed->getIsLoaded());
   EXPECT_EQ(freed->getFrameTexture(0), 0u);
   freed->lockImageMap();
   EXPECT_TRUE(freed->getIsLoaded()) << "uploaded again";
}
TEST_F(Z2DImageMapTest, ALinkMapLetsGoOfItsFramesWhenALinkedMapIsDeleted)
{
   cellMap("LinkFirst");
   cellMap("LinkSecond");
   // Registration compiles only a map that names an image, LINK maps too.
   eval("new z2dImageMapDatablock(Joined) { imageName = \"z2dimages/cells.png\"; imageMode = LINK; "
        "linkImageMaps = \"LinkFirst LinkSecond\"; };");
   z2dImageMapDatablock* joined = map("Joined");
   ASSERT_NE(joined, nullptr);
   ASSERT_EQ(joined->getFrameCount(), 12u);
   z2dStaticSprite* fromFirst = addSprite<z2dStaticSprite>(z2dVector(40, 40), z2dVector(64, 64));
   z2dStaticSprite* fromSecond = addSprite<z2dStaticSprite>(z2dVector(200, 40), z2dVector(64, 64));
   ASSERT_TRUE(fromFirst->setImageMap("Joined", 1));
   ASSERT_TRUE(fromSecond->setImageMap("Joined", 11));
   runTicks(1);
   render();
   EXPECT_EQ(pixel(40, 40), Green);
   EXPECT_EQ(pixel(200, 40), White);

   // Its frame numbers stand for both maps: with one gone none of them holds.
   map("LinkSecond")->deleteFromSim();
   EXPECT_TRUE(sawLine("Linked ImageMap 'LinkSecond'"));
   EXPECT_EQ(joined->getFrameCount(), 0u);
   EXPECT_EQ(joined->getPageCount(), 0u);
   EXPECT_FALSE(joined->getIsValid());
   render();
   EXPECT_EQ(pixel(40, 40), Black);
   EXPECT_EQ(pixel(200, 40), Black);
   EXPECT_FALSE(joined->compile());
   EXPECT_EQ(z2dImageMapDatablock::getErrorCode(), 23);

   // A LINK map that goes first leaves its linked maps nothing to tell.
   joined->deleteFromSim();
   z2dtest::lines().clear();
   map("LinkFirst")->deleteFromSim();
   EXPECT_FALSE(sawLine("Linked ImageMap"));
}

TEST_F(Z2DImageMapTest, VectorShapesDrawTheirOutlineOrTheirFillAndRefuseBadPolygons)
{
   z2dShapeVector* shape = addSprite<z2dShapeVector>(z2dVector(100, 100), z2dVector(10, 6));
   ASSERT_TRUE(shape->setPolyPrimitive(4));
   const Vector<Point2F>& points = shape->getRenderPolygon();
   ASSERT_EQ(points.size(), 4u);
   EXPECT_EQ(points[0], Point2F(-5, -3));
   EXPECT_EQ(points[2], Point2F(5, 3));
   shape->setFlipX(true);
   EXPECT_EQ(shape->getRenderPolygon()[0], Point2F(5, -3));
   shape->setFlipX(false);
   EXPECT_EQ(eval(std::string(shape->getIdText()) + ".getPoly();"),
             "-1.00000 -1.00000 1.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ");
   EXPECT_FALSE(shape->setPolyScale("1.5"));
   EXPECT_TRUE(sawLine("Polygon Scales cannot be greater than one!"));
   EXPECT_FALSE(shape->setPolyCustom(3, "0 0 1 1 0"));
   EXPECT_TRUE(sawLine("Invalid Custom Polygon Items '5'; expected '6'!"));
   EXPECT_FALSE(shape->setLineColourString("1 0"));
   ASSERT_TRUE(shape->setPolyScale("0.5"));
   EXPECT_EQ(shape->getRenderPolygon()[0], Point2F(-2.5f, -1.5f));

   // A big square: the outline in the line colour, the inside empty; then filled.
   shape->setSize(z2dVector(100, 100));
   shape->setPolyScale("1");
   shape->setLineColourString("0 1 0");
   runTicks(1);
   render();
   EXPECT_EQ(pixel(100, 100), Black) << "an outline leaves the inside";
   EXPECT_EQ(pixel(100, 50), Green) << "top edge";
   shape->setFillMode(true);
   shape->setBlendColour(ColorF(1, 0, 0, 1));
   shape->setBlending(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   render();
   EXPECT_EQ(pixel(100, 100), Red) << "the fill takes the blending colour";

   // A textured fill whose stage has no texture object draws nothing.
   shape->setFillMode(true);
   shape->getStages().setRenderTexture(true, 0);
   EXPECT_TRUE(sawLine("z2dShapeVector::setRenderTexture: texture object"));
}

TEST_F(Z2DImageMapTest, StageSettersKeepToTheirStagesAndTheirClassRules)
{
   cellMap();
   z2dStaticSprite* mask = addSprite<z2dStaticSprite>(z2dVector(40, 40), z2dVector(64, 64));
   mask->assignName("MaskObject");
   ASSERT_TRUE(mask->setImageMap("Cells", 1));
   z2dAnimatedSprite* animated = addSprite<z2dAnimatedSprite>(z2dVector(200, 40), z2dVector(64, 64));
   z2dStaticSprite* still = addSprite<z2dStaticSprite>(z2dVector(200, 160), z2dVector(64, 64));

   // The static sprite enables a stage it finds an object for; the animated one does not.
   still->getStages().setTexObjectName("MaskObject", 0);
   EXPECT_TRUE(still->getStages().getEnabled(0));
   animated->getStages().setTexObjectName("MaskObject", 7);
   EXPECT_FALSE(animated->getStages().getEnabled(2));
   EXPECT_EQ(animated->getStages().getTextureObject(2), mask) << "index 7 is the last stage";
   animated->getStages().setTexObjectName("NoSuchObject", -1);
   EXPECT_TRUE(sawLine("z2dAnimatedSprite::setTexObjectName: texture object NoSuchObject not in scenegraph"));
   animated->getStages().setRenderTexture(true, 0);
   EXPECT_FALSE(animated->getStages().getEnabled(0));

   // A deleted texture object leaves the stage empty, not dangling.
   mask->deleteFromSim();
   EXPECT_EQ(still->getStages().getTextureObject(0), nullptr);
   render();
}
TEST_F(Z2DImageMapTest, AMaskStageShowsThroughOnlyWhileItIsOn)
{
   cellMap();
   eval("new z2dImageMapDatablock(HalfMask) { imageName = \"z2dimages/mask.png\"; imageMode = FULL; "
        "filterMode = NONE; filterPad = false; };");
   ASSERT_NE(map("HalfMask"), nullptr);
   // The mask object draws itself too: out of the way of the probes.
   z2dStaticSprite* mask = addSprite<z2dStaticSprite>(z2dVector(280, 200), z2dVector(32, 32));
   mask->assignName("HalfMaskObject");
   ASSERT_TRUE(mask->setImageMap("HalfMask", 0));
   z2dStaticSprite* sprite = addSprite<z2dStaticSprite>(z2dVector(80, 80), z2dVector(64, 64));
   ASSERT_TRUE(sprite->setImageMap("Cells", 0));
   runTicks(1);

   // Through the fragment program (the demo's, from a scratch working folder)
   // and through the fixed-function combiners.
   const std::string oldWorkingDir = Platform::workingDirectory();
   const std::string dir = plxtest::makeScratchDir("z2dMask");
   ASSERT_TRUE(plxtest::writeFile(dir + "/mask.frag", plxtest::readFile(plxtest::dataPath("../../demo/mask.frag"))));
   ASSERT_TRUE(Platform::setWorkingDirectory(dir.c_str()));
   for (const bool program : {true, false})
   {
      eval(std::string("setCorvidUseShader(") + (program ? "true" : "false") + ");");
      if (program && eval("return getUseShader() && getShaderSupport();") != "1")
         continue;
      SCOPED_TRACE(program ? "program" : "fixed function");
      sprite->getStages().setRenderTexture(false, 0);
      render();
      EXPECT_EQ(pixel(60, 80), Red);
      EXPECT_EQ(pixel(100, 80), Red);

      sprite->getStages().setTexObjectName("HalfMaskObject", 0);
      ASSERT_TRUE(sprite->getStages().getEnabled(0));
      render();
      // A positive mask keeps the sprite where the mask is opaque, in the
      // mask's colour, and cuts it away where the mask is clear.
      EXPECT_EQ(pixel(60, 80), Blue);
      EXPECT_EQ(pixel(100, 80), Black);
      // A negative mask screens the mask over the sprite. The program keeps
      // the sprite's own alpha; the fixed-function combiners take the
      // mask's, so there the clear half is cut away.
      sprite->getStages().setUsePositive(false);
      render();
      EXPECT_EQ(pixel(60, 80), ColorI(255, 0, 255));
      EXPECT_EQ(pixel(100, 80), program ? Red : Black);
      sprite->getStages().setUsePositive(true);
   }
   Platform::setWorkingDirectory(oldWorkingDir.c_str());
   eval("setCorvidUseShader(false);");
}

TEST_F(Z2DImageMapTest, PicturesSaveAndLoadWithTheirMapsAnimationsAndPolygons)
{
   cellMap();
   eval("new z2dAnimationDatablock(Spin) { imageMap = Cells; animationTime = 1; animationCycle = false; };");
   z2dStaticSprite* still = addSprite<z2dStaticSprite>(z2dVector(40, 40), z2dVector(32, 32));
   ASSERT_TRUE(still->setImageMap("Cells", 4));
   z2dStaticSprite* empty = addSprite<z2dStaticSprite>(z2dVector(80, 40), z2dVector(32, 32));
   z2dAnimatedSprite* player = addSprite<z2dAnimatedSprite>(z2dVector(120, 40), z2dVector(32, 32));
   ASSERT_TRUE(player->playAnimation("Spin", false, -1, false));
   z2dShapeVector* shape = addSprite<z2dShapeVector>(z2dVector(160, 40), z2dVector(20, 10));
   shape->setPolyPrimitive(3);
   shape->setPolyScale("0.5");
   shape->setFillMode(true);
   shape->setFillColourString("1 0 0");

   // Each class's own block (the scene object's block before it is the
   // scene object's concern).
   std::vector<U8> buffer(1 << 16);
   MemStream stream(U32(buffer.size()), buffer.data());
   const U32 key = Z2DStream::newWriteKey();
   ASSERT_TRUE(z2dStaticSprite::getStreamTable().saveBlock(still, stream, key, 1));
   ASSERT_TRUE(z2dStaticSprite::getStreamTable().saveBlock(empty, stream, key, 2));
   ASSERT_TRUE(z2dAnimatedSprite::getStreamTable().saveBlock(player, stream, key, 3));
   ASSERT_TRUE(z2dShapeVector::getStreamTable().saveBlock(shape, stream, key, 4));
   const U32 written = stream.getPosition();

   stream.setPosition(0);
   z2dStaticSprite* stillCopy = addSprite<z2dStaticSprite>(z2dVector(40, 80), z2dVector(32, 32));
   z2dStaticSprite* emptyCopy = addSprite<z2dStaticSprite>(z2dVector(80, 80), z2dVector(32, 32));
   z2dAnimatedSprite* playerCopy = addSprite<z2dAnimatedSprite>(z2dVector(120, 80), z2dVector(32, 32));
   z2dShapeVector* shapeCopy = addSprite<z2dShapeVector>(z2dVector(160, 80), z2dVector(20, 10));
   ASSERT_TRUE(z2dStaticSprite::getStreamTable().loadBlock(stillCopy, stream, scene, nullptr, false));
   ASSERT_TRUE(z2dStaticSprite::getStreamTable().loadBlock(emptyCopy, stream, scene, nullptr, false));
   ASSERT_TRUE(z2dAnimatedSprite::getStreamTable().loadBlock(playerCopy, stream, scene, nullptr, false));
   ASSERT_TRUE(z2dShapeVector::getStreamTable().loadBlock(shapeCopy, stream, scene, nullptr, false));
   EXPECT_EQ(std::string(stillCopy->getImageMapName()), "Cells");
   EXPECT_EQ(stillCopy->getFrame(), 4u);
   EXPECT_EQ(emptyCopy->getImageMap(), nullptr);
   // Names ignore case, and the name table keeps the case it met first.
   EXPECT_STRCASEEQ(playerCopy->getController().getAnimationName(), "Spin");
   EXPECT_FALSE(playerCopy->getController().getIsAnimationFinished());
   EXPECT_TRUE(shapeCopy->getFillMode());
   EXPECT_FLOAT_EQ(shapeCopy->getPolyScaleX(), 0.5f);
   EXPECT_EQ(shapeCopy->getPolygon().size(), 3u);
   EXPECT_FLOAT_EQ(shapeCopy->getFillColour().red, 1.0f);

   // A body cut short fails and leaves the shape as it was.
   std::vector<U8> cut(buffer.begin(), buffer.begin() + written - 4);
   MemStream shortStream(U32(cut.size()), cut.data());
   z2dShapeVector* damaged = addSprite<z2dShapeVector>(z2dVector(200, 80), z2dVector(20, 10));
   const U32 shapeStart = written - (4 + 4 + 4 + 4 + 4 + 1 + 4 + 4 + 3 * 8);
   shortStream.setPosition(shapeStart);
   EXPECT_FALSE(z2dShapeVector::getStreamTable().loadBlock(damaged, shortStream, scene, nullptr, false));
   EXPECT_TRUE(damaged->getPolygon().empty());
}
} // namespace
