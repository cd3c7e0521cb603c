// Every kind of texture through display-device changes: the OpenGL device is
// opened on the X server, resized and switched to full screen and back (in
// safe mode, so full screen makes a new rendering context and the texture
// manager drops and rebuilds every texture), and the same pixel probes run
// after each change: a chunked image across its chunk edges, a screen copy
// drawn back, a warped grid, a beam, a glyph-cache text and a byte-font line.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gChunkedTexManager.h"
#include "dgl/gFont.h"
#include "dgl/gOldFont.h"
#include "dgl/gScreenCopyTexture.h"
#include "dgl/gWarpMeshGrid.h"
#include "dgl/splineBeam.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"
#include "platform/gameInterface.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winVideo.h"
#include "platformWin32/winWindow.h"

namespace
{
const ColorI kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kWhite(255, 255, 255);

// The game's part in a device change: the texture manager drops and rebuilds.
struct TextureGame : GameInterface
{
   U32 releases = 0, restores = 0;
   void releaseGraphics() override
   {
      releases++;
      TextureManager::dropGLTextures();
   }
   void restoreGraphics() override
   {
      restores++;
      TextureManager::resurrect();
   }
};

ColorI pixel(S32 x, S32 y)
{
   U8 rgba[4] = {};
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_BACK);
   glReadPixels(x, Platform::windowExtent().height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
   return ColorI(rgba[0], rgba[1], rgba[2], 255);
}

class DeviceChange : public testing::Test
{
 protected:
   TextureGame game;
   bool opened = false;
   std::string chunky;
   GBitmap* source = nullptr;
   ChunkedTextureRef chunked;
   TextureRef quadrants;
   Resource<GFont> font;
   GOldFont* byteFont = nullptr;
   ScreenCopyTexture* copy = nullptr;

   void SetUp() override
   {
      if (!winapi::haveDisplay())
         GTEST_SKIP() << "no display";
      if (!_StringTable)
         StringTable::create();
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);
      if (!Con::isActive())
         Con::init();
      TextureManager::create();
      ResManager::create();
      setenv("XDG_DATA_HOME", plxtest::makeScratchDir("deviceChange").c_str(), 1);
      Con::setVariable("$GUI::fontCacheDirectory", "cache");
      Platform::registerWindowClasses();
      Platform::readDesktopInfo();
      Con::setVariable("$pref::Video::displayDevice", "OpenGL");
      Con::setVariable("$pref::Video::fullScreen", "0");
      Con::setVariable("$pref::Video::windowedRes", "800 600 32");
      Con::setVariable("$DisableSystemProfiling", "1");
      Con::setVariable("$pref::Video::safeModeOn", "1");
      Platform::initVideo(800, 600, "Device change test");
      ASSERT_NE(Video::currentDevice(), nullptr);
      opened = true;
      TextureManager::setDisplayActive(true);

      chunky = plxtest::dataPath("dgl/chunky");
      ResourceManager->addPath(plxtest::dataPath("dgl").c_str());
      source = TextureManager::findBitmap(chunky.c_str(), false);
      ASSERT_NE(source, nullptr);
      chunked = ChunkedTextureRef(TextureManager::loadChunkedTexture(chunky.c_str()));
      GBitmap* four = new GBitmap(2, 2, false, GBitmap::RGB);
      four->writePixel(0, 0, kRed);
      four->writePixel(1, 0, kGreen);
      four->writePixel(0, 1, kBlue);
      four->writePixel(1, 1, kWhite);
      // Kept and registered, so the rebuild uploads it again from memory.
      quadrants = TextureRef(TextureManager::registerBitmap("deviceQuadrants", four, true));
      quadrants.setFilterNearest();
      font = GFont::findOrCreate("DejaVu Sans", 20, "cache");
      ASSERT_FALSE(font.isNull());
      byteFont = createOldFont("DejaVu Sans", 20);
      ASSERT_NE(byteFont, nullptr);
      copy = new ScreenCopyTexture();
   }

   void TearDown() override
   {
      delete copy;
      delete byteFont;
      font.unlock();
      quadrants.release();
      chunked.release();
      delete source;
      if (opened)
      {
         TextureManager::setDisplayActive(false);
         Video::destroy();
         if (winState.appWindow)
         {
            DestroyWindow(winState.appWindow);
            winState.appWindow = nullptr;
         }
         GL_Shutdown();
      }
      if (ResourceManager)
         ResManager::destroy();
      if (TextureManager::isCreated())
      {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
   }

   ColorI sourceAt(U32 x, U32 y) const
   {
      ColorI c;
      source->readPixel(x, y, c);
      return ColorI(c.red, c.green, c.blue, 255);
   }

   /// Draws every kind of texture and probes it; `when` names the moment.
   void drawAndProbe(const char* when)
   {
      SCOPED_TRACE(when);
      // As the canvas does, each frame starts with a swap, which also lets the
      // driver take up a new window size.
      Video::swapBuffers();
      const WindowExtent window = Platform::windowExtent();
      ASSERT_GE(window.width, 800);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      dgl::applyClipRect(RectI(0, 0, window.width, window.height));
      dgl::resetModulationColor();

      // The chunked image across its chunk edges.
      for (U32 row = 0; row < chunked.getChunksDown(); row++)
         for (U32 column = 0; column < chunked.getChunksAcross(); column++)
            dgl::blitAt(chunked.getChunk(column, row), Point2I(S32(column) * 256, S32(row) * 256));
      for (const Point2I& p : {Point2I(255, 10), Point2I(256, 10), Point2I(10, 256), Point2I(599, 299)})
         EXPECT_EQ(pixel(p.x, p.y), sourceAt(U32(p.x), U32(p.y))) << "chunk pixel " << p.x << "," << p.y;

      // A screen copy of a picture, drawn back somewhere else.
      dgl::fillRect(RectI(620, 10, 20, 20), kRed);
      dgl::fillRect(RectI(640, 10, 20, 20), kGreen);
      copy->setScreenRect(RectI(620, 10, 40, 20));
      copy->capture();
      dgl::blitStretch(copy->getTextureRef(), RectI(620, 40, 40, 20), dgl::FlipY);
      EXPECT_EQ(pixel(625, 45), kRed) << "screen copy";
      EXPECT_EQ(pixel(655, 45), kGreen) << "screen copy";

      // Glyph-cache text and a byte-font glyph.
      dgl::setModulationColor(kWhite);
      dgl::drawText(font, Point2I(620, 70), "IIII");
      const GFont::GlyphInfo& stem = font->lookupGlyph('I');
      EXPECT_EQ(pixel(620 + stem.xOrigin + S32(stem.width) / 2,
                      70 + S32(font->getBaseline()) - stem.yOrigin + S32(stem.height) / 2),
                kWhite)
          << "glyph-cache text";
      const GOldFont::Glyph& bar = byteFont->getGlyph('I');
      const Point2I at(620 + bar.xOrigin, 110 + S32(byteFont->getBaseline()) - bar.yOrigin);
      dgl::blitSubRectAt(byteFont->getSheetTextureRef(U32(bar.sheetIndex)), at,
                         RectI(bar.xOffset, bar.yOffset, bar.width, bar.height));
      EXPECT_EQ(pixel(at.x + bar.width / 2, at.y + bar.height / 2), kWhite) << "byte-font glyph";

      // A warped (here mirrored) grid over the quadrant texture, in a viewport of its own.
      dgl::resetModulationColor();
      dgl::applyViewport(RectI(620, 160, 80, 80));
      WarpMeshGrid grid(4, 1.0f, 1.0f, WarpMeshGrid::FlipHorizontal);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, quadrants.glTextureName());
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      grid.render(true);
      glDisable(GL_TEXTURE_2D);
      EXPECT_EQ(pixel(640, 180), kWhite) << "warp grid, mirrored, y up";
      EXPECT_EQ(pixel(680, 220), kRed) << "warp grid";

      // A beam along a line.
      dgl::applyClipRect(RectI(0, 0, window.width, window.height));
      glColor4ub(0, 0, 255, 255);
      renderSplineBeam(
          Point3F(700.0f, 300.0f, 400.0f), 4, 10.0f, [](F32 t) { return Point3F(620.0f + 150.0f * t, 300.0f, 0.0f); },
          0.0f, 1.0f);
      EXPECT_EQ(pixel(700, 300), kBlue) << "beam";
      glFinish();
   }
};
} // namespace

TEST_F(DeviceChange, EveryTextureKindDrawsAfterResizingAndFullScreen)
{
   drawAndProbe("at start");

   ASSERT_TRUE(Video::setResolution(1024, 768, 0));
   EXPECT_EQ(Platform::windowExtent().width, 1024);
   drawAndProbe("after a resize");

   const U32 restoresBefore = game.restores;
   if (!Video::toggleFullScreen())
   {
      // A display with no full-screen mode (an off-screen driver): the rebuild runs as the device would run it.
      TextureManager::flush();
      drawAndProbe("after a texture flush");
      return;
   }
   EXPECT_TRUE(Video::isFullScreen());
   EXPECT_GT(game.restores, restoresBefore) << "a new context: every texture was rebuilt";
   drawAndProbe("in full screen");

   ASSERT_TRUE(Video::toggleFullScreen());
   EXPECT_FALSE(Video::isFullScreen());
   drawAndProbe("windowed again");
}
