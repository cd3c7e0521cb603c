// The batch behind the 2D drawing functions, in a real GL context: a scene of
// every kind of quad drawn batched gives the pixels of the same scene drawn
// one primitive at a time with fixed-function GL and viewport clipping; other
// GL calls see what was drawn before them; a GUI-like frame is one draw.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "dgl/dglBatch.h"
#include "dgl/glStateCache.h"
#include "dglFixtures.h"
#include "platform/platformVideo.h"

namespace
{
class DglBatch : public DglText
{
 protected:
   TextureRef rgb, rgba;

   void SetUp() override
   {
      DglText::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      rgb = TextureRef("batchRgb", pattern(37, 23, GBitmap::RGB), TexBitmap, true);
      rgba = TextureRef("batchRgba", pattern(16, 16, GBitmap::RGBA), TexBitmap, false);
      rgb.setFilterNearest();
   }
   void TearDown() override
   {
      dgl::batch::setProgramEnabled(true);
      rgb.release();
      rgba.release();
      DglText::TearDown();
   }

   /// A bitmap whose every pixel differs from its neighbours, alpha falling to the right.
   static GBitmap* pattern(U32 w, U32 h, GBitmap::BitmapFormat format)
   {
      GBitmap* bmp = new GBitmap(w, h, false, format);
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++)
            bmp->writePixel(x, y, ColorI(U8(x * 37 + y * 11), U8(y * 53 + 7), U8((x ^ y) * 29), U8(255 - x * 12)));
      return bmp;
   }

   static std::vector<U8> frame()
   {
      dgl::batch::release();
      std::vector<U8> rgbaPixels(size_t(Width * Height * 4));
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaPixels.data());
      return rgbaPixels;
   }

   /// Every kind of quad, clipped and not: `after` runs after each call.
   void scene(const std::function<void()>& after)
   {
      const ColorI table[3] = {ColorI(255, 80, 0), ColorI(0, 200, 255), ColorI(120, 255, 120)};
      const auto clip = [&](const RectI& r)
      {
         dgl::applyClipRect(r);
         after();
      };
      clip(RectI(0, 0, Width, Height));
      dgl::fillRect(RectI(0, 0, Width, Height), ColorI(30, 40, 60));
      after();
      for (S32 i = 0; i < 5; i++)
      {
         const S32 x = 15 + i * 120;
         clip(RectI(x, 10 + i * 3, 100 - i * 7, 230));
         dgl::fillRect(RectI(x - 20, 20, 140, 30), ColorI(200, 100, 50, U8(90 + i * 30)));
         after();
         dgl::strokeRect(RectI(x - 3, 15, 60, 50), ColorI(255, 255, 255, 160));
         after();
         dgl::strokeLine(x - 30, 60, x + 110, 100 + i * 9, ColorI(255, 0, 255));
         after();
         dgl::setModulationColor(ColorI(230, 230, 230));
         dgl::drawText(font, Point2I(x - 25, 70), "Clip\x02ped te\x03xt\x0F!", table, 9);
         after();
         dgl::resetModulationColor();
         dgl::blitStretch(rgb, RectI(x - 10, 100, 74 + i * 9, 46), U32(i % 4));
         after();
         dgl::setModulationColor(ColorI(255, 255, 255, 200));
         dgl::blitStretchSubRect(rgba, RectI(x + 40, 150, 70, 70), RectI(2, 3, 11, 9), U32(i % 4));
         after();
         dgl::blitSubRectAt(rgb, Point2I(x - 5, 225), RectI(5, 5, 20, 12));
         after();
      }
      clip(RectI(0, 0, Width, Height));
      dgl::resetModulationColor();
      dgl::blitStretch(rgb, RectI(40, 300, 120, 70), dgl::FlipNone, 30.0f);
      after();
      dgl::drawText(font, Point2I(220, 300), "Turned text", nullptr, 9, 15.0f);
      after();
      dgl::setModulationColor(ColorI(40, 220, 90));
      dgl::blitStretch(rgba, RectI(380, 300, 64, 64), dgl::FlipNone, 0.0f, true);
      after();
      // The font's own sheet: an alpha texture, tinted.
      dgl::setModulationColor(ColorI(250, 200, 20));
      dgl::blitStretch(font->getSheetTextureRef(0), RectI(460, 260, 160, 160));
      after();
      clip(RectI(200, 400, 100, 40));
      dgl::drawText(font, Point2I(180, 410), "Last line, clipped on both sides", nullptr, 9, 0.0f);
      after();
   }
};
} // namespace

TEST_F(DglBatch, BatchedSceneMatchesOnePrimitiveAtATime)
{
   // Glyphs cached while drawing change the font's sheet: cache them first.
   for (const char* text : {"Clipped text!", "Turned text", "Last line, clipped on both sides"})
      font->measureText(text);
   // Reference: each call drawn by itself, fixed-function, clipped by GL's viewport.
   dgl::batch::setProgramEnabled(false);
   scene([] { dgl::batch::release(); });
   const std::vector<U8> reference = frame();

   clear();
   dgl::batch::setProgramEnabled(true);
   dgl::batch::stats() = {};
   scene([] {});
   const std::vector<U8> batched = frame();
   const dgl::batch::Stats stats = dgl::batch::stats();

   size_t differing = 0, firstAt = 0;
   for (size_t i = 0; i < reference.size(); i += 4)
      if (std::memcmp(&reference[i], &batched[i], 3) != 0 && differing++ == 0)
         firstAt = i / 4;
   EXPECT_EQ(differing, 0u) << "first at " << firstAt % Width << "," << Height - 1 - S32(firstAt / Width);
   // Two textures, the font sheet and the turned quads split the frame into a few draws.
   EXPECT_LT(stats.draws, 40u);
   EXPECT_GT(stats.quads, 100u);
}

TEST_F(DglBatch, OtherGLCallsSeeEverythingDrawnBeforeThem)
{
   dgl::applyClipRect(RectI(0, 0, Width, Height));
   dgl::fillRect(RectI(10, 10, 20, 20), ColorI(255, 0, 0));
   // Raw GL in between: the fill lands first, the raw quad over it, then the next fill.
   glDisable(GL_BLEND);
   glColor3ub(0, 255, 0);
   glBegin(GL_QUADS);
   glVertex2i(20, 10);
   glVertex2i(40, 10);
   glVertex2i(40, 30);
   glVertex2i(20, 30);
   glEnd();
   dgl::fillRect(RectI(35, 10, 20, 20), ColorI(0, 0, 255));
   EXPECT_EQ(pixel(15, 20), ColorI(255, 0, 0));
   EXPECT_EQ(pixel(25, 20), ColorI(0, 255, 0));
   EXPECT_EQ(pixel(37, 20), ColorI(0, 0, 255));

   // The clip rectangle's viewport and projection are in GL for a query, and
   // the documented state is left: a fill leaves blending on.
   dgl::applyClipRect(RectI(100, 50, 200, 100));
   dgl::fillRect(RectI(90, 40, 30, 30), ColorI(255, 255, 0));
   GLint viewport[4] = {};
   glGetIntegerv(GL_VIEWPORT, viewport);
   EXPECT_EQ(viewport[1], Height - 150);
   EXPECT_EQ(viewport[2], 200);
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
   EXPECT_EQ(pixel(99, 55), ColorI(0, 0, 0)) << "outside the clip";
   EXPECT_EQ(pixel(100, 50), ColorI(255, 255, 0));
}

TEST_F(DglBatch, GuiLikeFrameIsOneDrawAndLongBatchesSplit)
{
   // Per control: its clip, the canvas's glDisable(GL_CULL_FACE), a fill, an
   // outline and a label, as the GUI renders (with its glyphs cached already).
   font->measureText("Label text");
   dgl::batch::release();
   dgl::batch::stats() = {};
   for (S32 row = 0; row < 20; row++)
   {
      const RectI control(10, 10 + row * 22, 300, 20);
      dgl::applyClipRect(control);
      glDisable(GL_CULL_FACE);
      dgl::fillRect(control, ColorI(210, 210, 200));
      dgl::strokeRect(control, ColorI(0, 0, 0));
      dgl::setModulationColor(ColorI(0, 0, 0));
      dgl::drawText(font, control.point + Point2I(4, 0), "Label text");
   }
   dgl::batch::release();
   EXPECT_EQ(dgl::batch::stats().draws, 1u);
   EXPECT_EQ(pixel(10, 10), ColorI(0, 0, 0));
   EXPECT_EQ(pixel(100, 12), ColorI(210, 210, 200));

   // More quads than one draw holds: all of them land.
   clear();
   dgl::applyClipRect(RectI(0, 0, Width, Height));
   for (S32 i = 0; i < 40000; i++)
      dgl::fillRect(RectI(i % 200, i / 200, 1, 1), ColorI(U8(i), U8(i >> 8), 200));
   for (S32 i : {0, 16383, 16384, 32768, 39999})
      EXPECT_EQ(pixel(i % 200, i / 200), ColorI(U8(i), U8(i >> 8), 200)) << i;
}

namespace
{
/// A plain quad run of the scene's cache down a strip of the window, drawn
/// from the cache's buffer objects.
void drawStripRun(const ColorF& colour)
{
   MaskShader* cache = MaskShader::getInstance();
   cache->resetState();
   cache->setColor(colour);
   cache->openQuadRuns();
   cache->startQuadRun(MaskShader::QuadLook{0, false, 0, 0, colour});
   const F32 x[4] = {60, 100, 100, 60}, y[4] = {-2000, -2000, 2000, 2000};
   const F32 st[4] = {0, 0, 0, 0};
   cache->addQuad(x, y, st, st);
   cache->closeQuadRuns();
   cache->resetState();
}
} // namespace

TEST_F(DglBatch, AContextChangeLeavesNothingForTheNextContext)
{
   ASSERT_TRUE(gGLState.hasBufferObjects) << "the test context offers buffer objects";
   dgl::applyClipRect(RectI(0, 0, Width, Height));
   dgl::fillRect(RectI(0, 0, 50, 50), ColorI(255, 0, 0));
   drawStripRun(ColorF(0, 0, 1, 1));
   EXPECT_EQ(pixel(80, 10), ColorI(0, 0, 255));
   ASSERT_NE(dgl::batch::modulateProgram(), 0u);
   // The context goes and another comes: the waiting quads went to the old
   // context, nothing of them reaches the new one, and no call reaches a
   // table that was unbound. The programs kept for the old context are made
   // again (the new one may sit at the old one's address).
   gl.close();
   const std::string opened = gl.open(Width, Height);
   ASSERT_EQ(opened, "");
   const U32 modulate = dgl::batch::modulateProgram();
   ASSERT_NE(modulate, 0u);
   glUseProgram(modulate);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the modulate program is one of the new context";
   glUseProgram(0);
   Platform::setWindowExtent(Width, Height);
   glClearColor(0, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   EXPECT_EQ(pixel(10, 10), ColorI(0, 0, 0));
   dgl::applyClipRect(RectI(0, 0, Width, Height));
   dgl::fillRect(RectI(0, 0, 50, 50), ColorI(0, 255, 0));
   EXPECT_EQ(pixel(10, 10), ColorI(0, 255, 0));
   // The buffer objects of quad runs are made again too.
   drawStripRun(ColorF(1, 1, 0, 1));
   EXPECT_EQ(pixel(80, 10), ColorI(255, 255, 0));
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DglBatch, TablesBoundAgainWhileQuadsWaitLeaveLaterDrawingToGL)
{
   // Quads drawn with no tables bound wait under the guard; binding the
   // tables (a context opened) writes over its wrappers. The next drawing
   // must still reach GL before a raw GL call reads the window, and a
   // release must not drop it with the quads of the tables that went.
   gl.close();
   dgl::applyClipRect(RectI(0, 0, Width, Height));
   dgl::fillRect(RectI(0, 0, 50, 50), ColorI(255, 0, 0));
   ASSERT_EQ(gl.open(Width, Height), "");
   Platform::setWindowExtent(Width, Height);
   glClearColor(0, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   dgl::applyClipRect(RectI(0, 0, Width, Height));
   dgl::fillRect(RectI(0, 0, 50, 50), ColorI(0, 255, 0));
   EXPECT_EQ(pixel(10, 10), ColorI(0, 255, 0)) << "a raw read sees the fill";
   dgl::fillRect(RectI(60, 0, 20, 20), ColorI(0, 0, 255));
   dgl::batch::release();
   EXPECT_EQ(pixel(65, 5), ColorI(0, 0, 255)) << "a release draws the fill";
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DglBatch, WholeWindowFillClearsOnlyWhenNothingShowsThrough)
{
   // Under each fill: a red square; the fill then covers the window, and a
   // small green square is drawn over it in the same batch.
   struct Case
   {
      ColorI fill;
      bool depthTest;
      ColorI expected;
   };
   const Case cases[] = {
       {ColorI(30, 40, 60), false, ColorI(30, 40, 60)},     // opaque: a clear, then the green square
       {ColorI(0, 0, 255, 128), false, ColorI(127, 0, 128)}, // translucent: blended with the red
       {ColorI(30, 40, 60), true, ColorI(30, 40, 60)},       // a depth test could reject it: drawn
   };
   for (const Case& c : cases)
   {
      clear();
      dgl::applyClipRect(RectI(0, 0, Width, Height));
      dgl::fillRect(RectI(10, 10, 20, 20), ColorI(255, 0, 0));
      dgl::batch::release();
      if (c.depthTest)
      {
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_ALWAYS);
      }
      GLfloat clearBefore[4] = {};
      glGetFloatv(GL_COLOR_CLEAR_VALUE, clearBefore);
      dgl::batch::stats() = {};
      dgl::applyClipRect(RectI(0, 0, Width, Height));
      dgl::fillRect(RectI(0, 0, Width, Height), c.fill);
      dgl::fillRect(RectI(50, 50, 10, 10), ColorI(0, 255, 0));
      dgl::batch::release();
      glDisable(GL_DEPTH_TEST);
      const ColorI under = pixel(15, 15);
      EXPECT_NEAR(under.red, c.expected.red, 1) << int(c.fill.alpha);
      EXPECT_NEAR(under.green, c.expected.green, 1) << int(c.fill.alpha);
      EXPECT_NEAR(under.blue, c.expected.blue, 1) << int(c.fill.alpha);
      EXPECT_EQ(pixel(55, 55), ColorI(0, 255, 0));
      EXPECT_EQ(dgl::batch::stats().quads, 2u);
      GLfloat clearAfter[4] = {};
      glGetFloatv(GL_COLOR_CLEAR_VALUE, clearAfter);
      EXPECT_EQ(std::memcmp(clearBefore, clearAfter, sizeof(clearAfter)), 0) << "the clear colour is kept";
   }
}

TEST_F(DglBatch, AContextTheDeviceMakesAgainIsToldThroughItsHookAlone)
{
   // A mode change makes the rendering context again without detecting the
   // extensions; the device calls its context-made hook instead.
   ASSERT_TRUE(gGLState.hasBufferObjects) << "the test context offers buffer objects";
   ASSERT_NE(Video::glContextMadeHook, nullptr);
   drawStripRun(ColorF(0, 0, 1, 1));
   EXPECT_EQ(pixel(80, 10), ColorI(0, 0, 255));
   ASSERT_NE(dgl::batch::modulateProgram(), 0u);
   const U32 setUp = gGLState.contextSerial;
   gl.close();
   ASSERT_EQ(gl.open(Width, Height), "");
   gGLState.contextSerial = setUp;
   Video::glContextMadeHook();
   Platform::setWindowExtent(Width, Height);
   dgl::applyClipRect(RectI(0, 0, Width, Height));
   glClearColor(0, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   const U32 modulate = dgl::batch::modulateProgram();
   ASSERT_NE(modulate, 0u);
   glUseProgram(modulate);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the modulate program is one of the new context";
   glUseProgram(0);
   drawStripRun(ColorF(1, 1, 0, 1));
   EXPECT_EQ(pixel(80, 10), ColorI(255, 255, 0));
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the quad run's buffers are of the new context";
}
