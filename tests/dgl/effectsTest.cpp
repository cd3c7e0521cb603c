// The small 3D facilities: the strip cache's batching and splitting, a spline
// beam and a lens flare drawn in a real GL context.
#include <gtest/gtest.h>

#include <vector>

#include "dgl/lensFlare.h"
#include "dgl/splineBeam.h"
#include "dgl/stripCache.h"
#include "dglFixtures.h"
#include "math/mMatrix.h"

namespace
{
class EffectsGL : public DglDraw
{
 protected:
   /// Window pixels, y down, as the projection of the next draws.
   void windowProjection()
   {
      dgl::applyClipRect(RectI(0, 0, Width, Height));
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
   }
};
} // namespace

TEST_F(EffectsGL, StripCacheKeepsContinuingStripsAndFlushesBeforeOthers)
{
   // Every strip's vertices exist, so the flushes draw real (if unseen) strips.
   std::vector<F32> vertices(2 * 4000, 0.0f);
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, vertices.data());
   StripCache cache;
   cache.add(0, 4, ColorI(255, 0, 0));
   cache.add(4, 3, ColorI(0, 255, 0));
   EXPECT_EQ(cache.getStripCount(), 2u);
   EXPECT_EQ(cache.getIndexCount(), 7u);
   cache.add(20, 2, ColorI(0, 0, 255));
   EXPECT_EQ(cache.getStripCount(), 2u) << "fewer than 3 vertices is no strip";
   cache.add(10, 3, ColorI(0, 0, 255));
   EXPECT_EQ(cache.getStripCount(), 1u) << "10 does not continue 6: the first two were flushed";
   EXPECT_EQ(cache.getIndexCount(), 3u);
   for (U32 i = 0; i < 600; i++)
      cache.add(13 + i * 3, 3, ColorI(1, 2, 3));
   EXPECT_LE(cache.getStripCount(), StripCache::MaxStrips);
   cache.flush();
   EXPECT_EQ(cache.getStripCount(), 0u);
   // A strip longer than the index array is cached in pieces, never past its end.
   cache.add(0, 3000, ColorI(1, 2, 3));
   EXPECT_LE(cache.getIndexCount(), StripCache::MaxIndices);
   cache.flush();
   glDisableClientState(GL_VERTEX_ARRAY);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EffectsGL, LongStripIsDrawnWholeInPieces)
{
   // A horizontal band 3000 vertices long: pairs of vertices 0.2 pixels apart
   // from x = 20 to 320, rows 100 and 110.
   std::vector<F32> vertices;
   for (U32 i = 0; i < 3000; i++)
   {
      vertices.push_back(20.0f + F32(i / 2) * 0.2f);
      vertices.push_back(i % 2 ? 110.0f : 100.0f);
   }
   windowProjection();
   glEnableClientState(GL_VERTEX_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, vertices.data());
   StripCache cache;
   cache.add(0, 3000, kGreen);
   cache.flush();
   glDisableClientState(GL_VERTEX_ARRAY);
   for (S32 x : {21, 120, 221, 318})
      EXPECT_EQ(pixel(x, 105), kGreen) << x << ": every piece drawn, with its winding";
   EXPECT_EQ(pixel(321, 105), kBlack);
}

TEST_F(EffectsGL, SplineBeamFollowsItsCurveFacingTheCamera)
{
   windowProjection();
   // A straight curve along x at y = 200 in window pixels, seen from in front (z up to the viewer).
   const BeamSpline line = [](F32 t) { return Point3F(100.0f + 300.0f * t, 200.0f, 0.0f); };
   glColor4ub(255, 0, 0, 255);
   renderSplineBeam(Point3F(250.0f, 200.0f, 500.0f), 8, 20.0f, line, 0.0f, 1.0f);
   EXPECT_EQ(pixel(150, 200), kRed);
   EXPECT_EQ(pixel(395, 195), kRed) << "to the end, half the width to either side";
   EXPECT_EQ(pixel(250, 188), kBlack) << "no wider than the width";
   EXPECT_EQ(pixel(90, 200), kBlack);

   // The record form: its colour at every point, and a fade-in from transparent.
   clear();
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glShadeModel(GL_SMOOTH);
   SplineBeamInfo info;
   info.cameraPosition.set(250.0f, 200.0f, 500.0f);
   info.segments = 2;
   info.width = 20.0f;
   info.color = ColorF(0, 0, 1, 1);
   info.fadeIn = true;
   renderSplineBeam(info, line);
   glDisable(GL_BLEND);
   EXPECT_LT(pixel(105, 200).blue, 30) << "faded in";
   EXPECT_GT(pixel(395, 200).blue, 225);
   // Fewer than two points draw nothing.
   clear();
   info.segments = 1;
   renderSplineBeam(info, line);
   EXPECT_EQ(pixel(250, 200), kBlack);
}

TEST_F(EffectsGL, LensFlareDrawsElementsOnTheLineTowardsTheLightAndSkipsThoseBehind)
{
   // A camera at the origin looking along +y (the engine's forward), with a
   // perspective over the whole window.
   dgl::applyViewport(RectI(0, 0, Width, Height));
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   dgl::setFrustumPlanes(-0.1, 0.1, -0.075, 0.075, 0.1, 100.0);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   MatrixF camera(true);

   LensFlare flare;
   LensFlareElement element;
   element.texture = solid("flareWhite", 4, 4, kWhite);
   element.size = 16.0f;
   element.axisPosition = 1.0f; // at the light
   element.color = ColorF(1, 1, 0, 1);
   flare.addElement(element);
   element.axisPosition = -0.5f; // a unit behind the view point: not on screen
   element.color = ColorF(0, 1, 1, 1);
   flare.addElement(element);
   EXPECT_EQ(flare.getElementCount(), 2u);

   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   // A light straight ahead: the first element lands in the middle of the window.
   flare.render(camera, Point3F(0.0f, 10.0f, 0.0f));
   glDisable(GL_TEXTURE_2D);
   EXPECT_EQ(pixel(Width / 2, Height / 2), ColorI(255, 255, 0));
   for (S32 y = 0; y < Height; y += 8)
      for (S32 x = 0; x < Width; x += 8)
         ASSERT_NE(pixel(x, y), ColorI(0, 255, 255)) << x << "," << y << ": the element behind was drawn";
}
