// Drawing tile layers, probed pixel by pixel: wrap and pan, clipping to the
// layer's area, flips, the rotated path, the cursor, and the cell scripts
// that fire when a cell is first drawn (also when they delete the layer), and
// the batch's shader program against fixed function, frame for frame.
#include <vector>

#include "Z2D/scene/z2dQuadBatch.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/tiles/z2dTileLayer.h"
#include "dgl/glStateCache.h"
#include "z2d/z2dRenderFixture.h"
#include "z2dTileTestSupport.h"

using z2dtest::eval;

namespace
{
const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0), White(255, 255, 255),
    Black(0, 0, 0);

class Z2DTileRenderTest : public z2dtest::Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;
   z2dTileMap* map = nullptr;
   SimObject window;

   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      TextureManager::setDisplayActive(true);
      z2dtest::makeTileResources();
      scene = makeScene("TileScene");
      map = z2dtest::globalTileMap(scene);
   }

   void TearDown() override
   {
      if (!IsSkipped())
      {
         Sim::shutDown();
         Sim::startUp();
         z2dtest::dropTileResources();
         TextureManager::setDisplayActive(false);
      }
      Z2DRenderFixture::TearDown();
   }

   /// A row of tiles showing frames 0, 1, 2 (red, green, blue) over (0, 0) to (60, 20).
   z2dTileLayer* rgbRow()
   {
      z2dTileLayer* layer = z2dtest::layerOf(map, map->createTileLayer(3, 1, 20, 20));
      layer->setArea(z2dVector(0, 0), z2dVector(60, 20));
      layer->updateSpatialConfig(false);
      for (U32 x = 0; x < 3; x++)
         EXPECT_TRUE(layer->setStaticTile(x, 0, "TileCells", x));
      return layer;
   }

   /// Draws as a scene window does (withWindow) or as a bare render of the graph.
   void render(bool withWindow = true)
   {
      clear();
      runTicks(1);
      scene->setCurrentRenderWindow(withWindow ? &window : nullptr);
      scene->renderView(RectF(0, 0, F32(Width), F32(Height)), Z2D::AllMask, Z2D::AllMask, scene->getDebugStats());
      scene->setCurrentRenderWindow(nullptr);
   }
};

TEST_F(Z2DTileRenderTest, WrapAndPanPickTheColumnsFromTheVisibleLeftEdge)
{
   z2dTileLayer* layer = rgbRow();
   struct Case
   {
      bool wrap;
      F32 pan;
      ColorI at5, at15, at35, at55, outside;
   };
   const Case cases[] = {
       {false, 0, Red, Red, Green, Blue, Black},
       {true, 30, Green, Blue, Red, Green, Black},    // 1.5 tiles: columns 1, 2, 0, 1
       {false, 30, Green, Blue, Black, Black, Black}, // nothing past column 2
       {true, -10, Blue, Red, Green, Blue, Black},    // half a tile before column 0
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.pan);
      layer->setWrap(c.wrap, false);
      layer->setPanPosition(c.pan, 0);
      render();
      EXPECT_EQ(pixel(5, 10), c.at5);
      EXPECT_EQ(pixel(15, 10), c.at15);
      EXPECT_EQ(pixel(35, 10), c.at35);
      EXPECT_EQ(pixel(55, 10), c.at55);
      // Clipped to the layer's area: no tile reaches past its right edge.
      EXPECT_EQ(pixel(62, 10), c.outside);
      EXPECT_EQ(pixel(5, 22), Black);
   }
}

TEST_F(Z2DTileRenderTest, FlipsTurnThePictureAndTheRotatedPathDrawsAlongTheLayer)
{
   eval("new z2dImageMapDatablock(TileWhole) { imageName = \"z2dtiles/cells.png\"; imageMode = FULL; "
        "filterMode = NONE; filterPad = false; };");
   z2dTileLayer* layer = z2dtest::layerOf(map, map->createTileLayer(1, 1, 100, 64));
   layer->setArea(z2dVector(0, 0), z2dVector(100, 64));
   ASSERT_TRUE(layer->setStaticTile(0, 0, "TileWhole", 0));
   render();
   EXPECT_EQ(pixel(10, 10), Red);
   ASSERT_TRUE(layer->setTileFlip(0, 0, true, true));
   render();
   // Turned by 180 degrees: the image's point (89, 53), in its white cell.
   EXPECT_EQ(pixel(10, 10), White);

   // Two columns turned by 180 degrees: column 0 comes out on the right.
   layer->deleteFromSim();
   z2dTileLayer* turned = z2dtest::layerOf(map, map->createTileLayer(2, 1, 20, 20));
   turned->setArea(z2dVector(0, 0), z2dVector(40, 20));
   ASSERT_TRUE(turned->setStaticTile(0, 0, "TileCells", 0));
   ASSERT_TRUE(turned->setStaticTile(1, 0, "TileCells", 1));
   turned->setRotation(180.0f);
   render();
   EXPECT_EQ(pixel(30, 10), Red);
   EXPECT_EQ(pixel(10, 10), Green);
   // Panned by a tile without wrap: nothing beyond the last column.
   turned->setPanPosition(20, 0);
   render();
   EXPECT_EQ(pixel(30, 10), Green);
   EXPECT_EQ(pixel(10, 10), Black);
}

TEST_F(Z2DTileRenderTest, TheCursorShowsOnItsPositionOnlyAndThePlainPathStretchesTheGrid)
{
   z2dTileLayer* layer = z2dtest::layerOf(map, map->createTileLayer(3, 2, 20, 20));
   layer->setArea(z2dVector(0, 0), z2dVector(60, 40));
   layer->setTileIcons("TileCells");
   layer->setCursorIconActive(true, 10.0f);
   layer->setCursorPosition(2, 1);
   layer->setWrap(true, true);
   render();
   EXPECT_EQ(pixel(50, 30), Yellow); // frame 3 over the empty position
   EXPECT_EQ(pixel(10, 10), Black);
   layer->setPanPosition(20, 0); // the repeat of column 2 now at the left
   render();
   EXPECT_EQ(pixel(30, 30), Yellow);
   EXPECT_EQ(pixel(10, 30), Black);

   // Without a window every cell is stretched over the area.
   z2dTileLayer* small = z2dtest::layerOf(map, map->createTileLayer(2, 1, 1, 1));
   small->setArea(z2dVector(100, 0), z2dVector(140, 20));
   ASSERT_TRUE(small->setStaticTile(1, 0, "TileCells", 2));
   render(false);
   EXPECT_EQ(pixel(110, 10), Black);
   EXPECT_EQ(pixel(130, 10), Blue);
}

TEST_F(Z2DTileRenderTest, CollisionOutlinesAreDrawnWithoutMovingTheBodies)
{
   z2dTileLayer* layer = rgbRow();
   ASSERT_TRUE(layer->setTileCollisionActive(1, 0, true));
   Vector<z2dPhysics*>& shapes = layer->getCollisionShapes(layer->getWorldClipRect());
   ASSERT_EQ(shapes.size(), 1u);
   z2dPhysics* body = shapes[0];
   EXPECT_EQ(body->getPosition(), z2dVector(30, 10));
   layer->setPanPosition(20, 0); // the cell now shows at the left
   layer->setDebugMask(1u << 5);
   render();
   EXPECT_EQ(body->getPosition(), z2dVector(30, 10));
   // The outline is at the tile's place on screen: green along its edge.
   EXPECT_EQ(pixel(0, 10).green, 255);
   EXPECT_EQ(pixel(0, 10).red, 0);
}

TEST_F(Z2DTileRenderTest, CellScriptsFireOnceWhenDrawnAndMayDeleteTheLayer)
{
   eval("function z2dTileMap::onTileScript(%this, %layer, %position, %script)"
        "{ $fired = $fired @ %position @ \"=\" @ %script @ \";\"; if (%script $= \"bye\") %layer.delete(); }");
   z2dTileLayer* layer = rgbRow();
   ASSERT_TRUE(layer->setTileScript(1, 0, "go"));
   layer->setArea(z2dVector(0, 0), z2dVector(60, 20));
   eval("$fired = \"\";");
   render();
   render();
   EXPECT_EQ(eval("return $fired;"), "1 0=go;");
   layer->resetLayer();
   render();
   EXPECT_EQ(eval("return $fired;"), "1 0=go;1 0=go;");

   // Out of view: no draw, no script.
   layer->setArea(z2dVector(0, 400), z2dVector(60, 420));
   ASSERT_TRUE(layer->setTileScript(0, 0, "far"));
   render();
   EXPECT_EQ(eval("return $fired;"), "1 0=go;1 0=go;");

   // A script that deletes its layer ends that layer's drawing safely.
   layer->setArea(z2dVector(0, 0), z2dVector(60, 20));
   ASSERT_TRUE(layer->setTileScript(0, 0, "bye"));
   const SimObjectId id = layer->getId();
   render();
   EXPECT_EQ(Sim::lookupObjectById(id), nullptr);
   EXPECT_EQ(map->getTileLayerCount(), 0u);
   render();
}

TEST_F(Z2DTileRenderTest, WhatACellScriptChangesShowsOnTheTilesDrawnAfterIt)
{
   // Column 0's script tints the layer red and turns column 2 green, in the
   // middle of the draw: column 0 was drawn before, the rest after.
   eval("function z2dTileMap::onTileScript(%this, %layer, %position, %script)"
        "{ %layer.setBlendColour(1, 0, 0); %layer.setStaticTile(\"2 0\", TileCells, 1); }");
   z2dTileLayer* layer = z2dtest::layerOf(map, map->createTileLayer(3, 1, 20, 20));
   layer->setArea(z2dVector(0, 0), z2dVector(60, 20));
   layer->updateSpatialConfig(false);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "TileCells", 5));
   ASSERT_TRUE(layer->setStaticTile(1, 0, "TileCells", 5));
   ASSERT_TRUE(layer->setStaticTile(2, 0, "TileCells", 5));
   ASSERT_TRUE(layer->setTileScript(0, 0, "tint"));
   render();
   EXPECT_EQ(pixel(10, 10), White);
   EXPECT_EQ(pixel(30, 10), Red);
   // Green tinted red.
   EXPECT_EQ(pixel(50, 10), Black);
}

TEST_F(Z2DTileRenderTest, TheBatchProgramDrawsTheSamePixelsAsFixedFunction)
{
   ASSERT_TRUE(z2dQuadBatch::hasProgram());
   // Smooth filtering, tile sizes that are no power of two, flips, a pan that
   // puts tile edges between pixels, a translucent tint and a turned layer.
   eval("new z2dImageMapDatablock(TileSmooth) { imageName = \"z2dtiles/cells.png\"; imageMode = CELL; "
        "cellWidth = 32; cellHeight = 32; };");
   z2dTileLayer* layer = z2dtest::layerOf(map, map->createTileLayer(8, 6, 27, 19));
   layer->setArea(z2dVector(3.3f, 2.6f), z2dVector(300.7f, 230.2f));
   layer->updateSpatialConfig(false);
   layer->setWrap(true, true);
   for (U32 y = 0; y < 6; y++)
      for (U32 x = 0; x < 8; x++)
      {
         ASSERT_TRUE(layer->setStaticTile(x, y, "TileSmooth", (x + 2 * y) % 6));
         ASSERT_TRUE(layer->setTileFlip(x, y, x % 3 == 1, y % 2 == 1));
      }
   struct Case
   {
      F32 panX, panY, rotation;
      ColorF tint;
   };
   const Case cases[] = {
       {0, 0, 0, ColorF(1, 1, 1, 1)},
       {13.37f, 7.5f, 0, ColorF(1, 1, 1, 1)},
       {-40.21f, 101.9f, 0, ColorF(0.8f, 0.5f, 0.3f, 0.6f)},
       {5.5f, -3.25f, 17, ColorF(1, 0.9f, 0.7f, 0.8f)},
   };
   // Each run's one colour taken per triangle (the default) or interpolated.
   auto frame = [&](bool program, bool flat = true)
   {
      z2dQuadBatch::setProgramEnabled(program);
      FlatColourScope::setEnabled(flat);
      render();
      z2dQuadBatch::setProgramEnabled(true);
      FlatColourScope::setEnabled(true);
      std::vector<U8> pixels(size_t(Width) * size_t(Height) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.panX);
      layer->setPanPosition(c.panX, c.panY);
      layer->setRotation(c.rotation);
      layer->setBlendColour(c.tint);
      const std::vector<U8> fixed = frame(false, false);
      size_t lit = 0;
      for (const U8 byte : fixed)
         lit += byte != 0;
      EXPECT_GT(lit, fixed.size() / 2);
      for (const bool program : {true, false})
         for (const bool flat : {true, false})
         {
            if (!program && !flat)
               continue;
            const std::vector<U8> shaded = frame(program, flat);
            size_t differ = 0;
            for (size_t i = 0; i < shaded.size(); i++)
               differ += shaded[i] != fixed[i];
            EXPECT_EQ(differ, 0u) << (program ? "program" : "fixed function") << (flat ? ", flat" : ", smooth");
         }
   }
}
} // namespace

namespace
{
TEST_F(Z2DTileRenderTest, AViewOfMoreTilesThanTheBatchHoldsIsDrawnWholeAndInItsLook)
{
   // 40 x 30 tiles of 8 pixels fill the window: more quads than the batch
   // holds at once, so the walk sends them in several draws. A cyan tint
   // turns the red cells black; green and blue stay as they are.
   z2dTileLayer* layer = z2dtest::layerOf(map, map->createTileLayer(40, 30, 8, 8));
   layer->setArea(z2dVector(0, 0), z2dVector(F32(Width), F32(Height)));
   layer->updateSpatialConfig(false);
   for (U32 y = 0; y < 30; y++)
      for (U32 x = 0; x < 40; x++)
         ASSERT_TRUE(layer->setStaticTile(x, y, "TileCells", (x + 2 * y) % 3));
   layer->setBlendColour(ColorF(0, 1, 1, 1));
   // The quads reach GL from buffer objects, or from client memory without them.
   for (const bool buffers : {true, false})
   {
      SCOPED_TRACE(buffers ? "buffer objects" : "client memory");
      gGLState.hasBufferObjects = buffers;
      render();
      gGLState.hasBufferObjects = true;
      std::vector<U8> pixels(size_t(Width) * size_t(Height) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      const ColorI expected[3] = {Black, Green, Blue};
      U32 wrong = 0;
      for (U32 y = 0; y < 30; y++)
         for (U32 x = 0; x < 40; x++)
         {
            const U8* p = &pixels[(size_t(Height - 1 - (y * 8 + 4)) * Width + x * 8 + 4) * 4];
            const ColorI& want = expected[(x + 2 * y) % 3];
            if (p[0] != want.red || p[1] != want.green || p[2] != want.blue)
            {
               if (wrong++ < 5)
                  ADD_FAILURE() << "tile " << x << ", " << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                << int(p[2]);
            }
         }
      EXPECT_EQ(wrong, 0u);
      // Everything else draws from client memory.
      GLint arrayBuffer = -1, elementBuffer = -1;
      glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
      glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
      EXPECT_EQ(arrayBuffer, 0);
      EXPECT_EQ(elementBuffer, 0);
   }
}
} // namespace

namespace
{
TEST_F(Z2DTileRenderTest, TheBatchProgramFollowsProjectiveAndAffineTextureMatricesAsFixedFunctionDoes)
{
   // A texture matrix whose last row is not (0, 0, 0, 1) makes q vary over
   // the quad, and only the projective lookup divides by it.
   const U32 texture =
       makeTexture(16, 16, [](S32 x, S32 y) { return ColorI(U8(x * 16), U8(y * 16), U8(255 - x * 8), 255); });
   const GLfloat projective[16] = {1, 0, 0, 0.7f, 0, 1, 0, 0.3f, 0, 0, 1, 0, 0, 0, 0, 1};
   const GLfloat affine[16] = {0.5f, 0.2f, 0, 0, -0.1f, 0.8f, 0, 0, 0, 0, 1, 0, 0.25f, 0.1f, 0, 1};
   auto frame = [&](const GLfloat* matrix, bool program)
   {
      clear();
      z2dQuadBatch::setProgramEnabled(program);
      glActiveTextureARB(GL_TEXTURE0_ARB);
      glMatrixMode(GL_TEXTURE);
      glLoadMatrixf(matrix);
      glMatrixMode(GL_MODELVIEW);
      z2dQuadBatch batch;
      const F32 corners[8] = {20, 20, 300, 30, 290, 220, 10, 200};
      batch.addQuad(corners, texture, 0, 0, 1, 1);
      batch.flush(true);
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      z2dQuadBatch::setProgramEnabled(true);
      std::vector<U8> pixels(size_t(Width) * size_t(Height) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
   };
   for (const GLfloat* matrix : {projective, affine})
   {
      SCOPED_TRACE(matrix == projective ? "projective" : "affine");
      const std::vector<U8> shaded = frame(matrix, true);
      const std::vector<U8> fixed = frame(matrix, false);
      size_t lit = 0, differ = 0;
      for (size_t i = 0; i < shaded.size(); i++)
      {
         lit += shaded[i] != 0;
         differ += shaded[i] != fixed[i];
      }
      EXPECT_GT(lit, shaded.size() / 2);
      EXPECT_EQ(differ, 0u);
   }
}
} // namespace

namespace
{
TEST_F(Z2DTileRenderTest, TheBatchKeepsTheAlphaTestWhereItsBlendingWouldNotDropTheFragment)
{
   // The left texel is red of alpha 0, the right opaque green, over blue;
   // the alpha test passes alpha above 0 only. The left half stays blue
   // in every look: dropped by the test, or blended away.
   const U32 texture = makeTexture(2, 1, [](S32 x, S32) { return x == 0 ? ColorI(255, 0, 0, 0) : Green; });
   struct Case
   {
      bool blend;
      U32 src, dst;
   };
   const Case cases[] = {
       {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
       {false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, // red without the test
       {true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},        // magenta without the test
   };
   glEnable(GL_ALPHA_TEST);
   glAlphaFunc(GL_GREATER, 0.0f);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.src * 2 + c.blend);
      glClearColor(0, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      z2dQuadBatch batch;
      z2dQuadBatch::Look look;
      look.texture = texture;
      look.blend = c.blend;
      look.srcFactor = c.src;
      look.dstFactor = c.dst;
      const F32 corners[8] = {0, 0, 40, 0, 40, 20, 0, 20};
      batch.addQuad(corners, look, 0, 0, 1, 1);
      batch.flush(true);
      EXPECT_EQ(pixel(10, 10), Blue);
      EXPECT_EQ(pixel(30, 10), Green);
      EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
   }
   glDisable(GL_ALPHA_TEST);
   glClearColor(0, 0, 0, 1);
}
} // namespace
