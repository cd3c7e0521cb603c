// The 2D drawing primitives against a real GL context: what lands in the
// frame buffer, read back pixel by pixel.
#include "dgl/dgl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "dglFixtures.h"
#include "harness/testEnvironment.h"
#include "math/mMatrix.h"

TEST_F(DglDraw, StrokeRectIsInclusiveAndFillRectExclusive)
{
   // The extent counts pixels, so the last column and row are 10 + 5 - 1 = 14.
   dgl::strokeRect(RectI(10, 10, 5, 5), kRed);
   // Pixels 10 to 14 both ways: edge middles and all four corners.
   for (const Point2I& p : {Point2I(12, 10), Point2I(14, 12), Point2I(12, 14), Point2I(10, 12), Point2I(10, 10),
                            Point2I(14, 10), Point2I(14, 14), Point2I(10, 14)})
      EXPECT_EQ(pixel(p.x, p.y), kRed) << p.x << "," << p.y;
   // Four probes lie one pixel outside each side; the fifth, the centre, shows that the outline is
   // not filled.
   for (const Point2I& p : {Point2I(15, 12), Point2I(12, 15), Point2I(9, 12), Point2I(12, 9), Point2I(12, 12)})
      EXPECT_EQ(pixel(p.x, p.y), kBlack) << p.x << "," << p.y;

   // The fill covers the same number of pixels as the outline for an equal extent: 30 to 34 across
   // and 10 to 14 down.
   dgl::fillRect(RectI(30, 10, 5, 5), kGreen);
   EXPECT_EQ(pixel(30, 10), kGreen);
   EXPECT_EQ(pixel(34, 14), kGreen);
   EXPECT_EQ(pixel(35, 14), kBlack);
   EXPECT_EQ(pixel(34, 15), kBlack);

   // Lines and fills leave blending on and texturing off.
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(DglDraw, LinesCoverTheirPixelsAndFillsBlendByAlpha)
{
   dgl::strokeLine(5, 20, 15, 20, kWhite);
   EXPECT_EQ(pixel(5, 20), kWhite);
   EXPECT_EQ(pixel(14, 20), kWhite);
   // The rows above and below stay black, so the line is one pixel thick.
   EXPECT_EQ(pixel(10, 19), kBlack);
   EXPECT_EQ(pixel(10, 21), kBlack);
   dgl::strokeLineBetween(Point2I(50, 5), Point2I(50, 15), kGreen);
   EXPECT_EQ(pixel(50, 10), kGreen);

   dgl::fillRect(RectI(100, 100, 10, 10), kWhite);
   // Black at alpha 128 adds nothing and keeps 1 - 128/255 of the white below, which is about 127.
   // The tolerance of 2 allows for rounding in the blend.
   dgl::fillRect(RectI(100, 100, 10, 10), ColorI(0, 0, 0, 128));
   const ColorI half = pixel(105, 105);
   EXPECT_NEAR(half.red, 127, 2);
   EXPECT_EQ(half.red, half.blue);
}

TEST_F(DglDraw, LinesAndOutlinesDrawBothEndPointsOnce)
{
   struct Line
   {
      Point2I from, to;
   };
   // Rows, columns, both directions, slants and a single point: each covers its
   // two end points and nothing past them.
   const Line lines[] = {{{5, 20}, {15, 20}},    {{15, 30}, {5, 30}},    {{50, 5}, {50, 15}},    {{60, 15}, {60, 5}},
                         {{100, 10}, {110, 20}}, {{130, 20}, {120, 10}}, {{140, 10}, {150, 13}}, {{160, 5}, {160, 5}}};
   // The lines share one frame without a clear between them, so they are spaced so that no line
   // touches a pixel another one expects to be black.
   for (const Line& l : lines)
   {
      dgl::strokeLineBetween(l.from, l.to, kWhite);
      EXPECT_EQ(pixel(l.from.x, l.from.y), kWhite) << "start " << l.from.x << "," << l.from.y;
      const Point2I mid((l.from.x + l.to.x) / 2, (l.from.y + l.to.y) / 2);
      // Only a line with equal runs both ways, or a single point, has a middle pixel that is
      // certain here. From (140, 10) to (150, 13) the exact middle is at y = 11.5, so either row
      // could be lit.
      if (std::abs(l.to.x - l.from.x) == std::abs(l.to.y - l.from.y))
      {
         EXPECT_EQ(pixel(mid.x, mid.y), kWhite) << "diagonal middle " << mid.x << "," << mid.y;
      }
      EXPECT_EQ(pixel(l.to.x, l.to.y), kWhite) << "end " << l.to.x << "," << l.to.y;
      // The sign of the direction on each axis: (15, 30) to (5, 30) gives (-1, 0), so the pixel
      // past its end is (4, 30).
      const Point2I step(l.to.x > l.from.x   ? 1
                         : l.to.x < l.from.x ? -1
                                             : 0,
                         l.to.y > l.from.y   ? 1
                         : l.to.y < l.from.y ? -1
                                             : 0);
      // True for rows and columns only. For the single point the step is (0, 0), and the probe
      // would hit the white point itself.
      if ((step.x == 0) != (step.y == 0))
      {
         EXPECT_EQ(pixel(l.to.x + step.x, l.to.y + step.y), kBlack) << "past " << l.to.x << "," << l.to.y;
      }
   }

   // A 60x40 outline at (10, 100): its corners are (10, 100) and (69, 139).
   dgl::strokeRect(RectI(10, 100, 60, 40), kGreen);
   for (const Point2I& p : {Point2I(10, 100), Point2I(69, 100), Point2I(69, 139), Point2I(10, 139)})
      EXPECT_EQ(pixel(p.x, p.y), kGreen) << p.x << "," << p.y;
   EXPECT_EQ(pixel(70, 139), kBlack);
   EXPECT_EQ(pixel(69, 140), kBlack);

   // A translucent outline covers its corners once: they blend like the edges.
   dgl::strokeRect(RectI(200, 200, 8, 6), ColorI(255, 255, 255, 128));
   const ColorI edge = pixel(203, 200);
   // About 128 is expected for half-transparent white on black. The bound makes sure that the
   // corners below are not merely compared with an undrawn edge. A corner blended twice would
   // reach about 128 + 64 = 192 and differ from it.
   EXPECT_GT(edge.red, 100);
   for (const Point2I& p : {Point2I(200, 200), Point2I(207, 200), Point2I(207, 205), Point2I(200, 205)})
      EXPECT_EQ(pixel(p.x, p.y), edge) << p.x << "," << p.y;
   EXPECT_EQ(pixel(203, 203), kBlack);

   // A one-pixel-high outline is a row.
   dgl::strokeRect(RectI(300, 50, 4, 1), kRed);
   EXPECT_EQ(pixel(300, 50), kRed);
   EXPECT_EQ(pixel(303, 50), kRed);
   EXPECT_EQ(pixel(304, 50), kBlack);
}

TEST_F(DglDraw, ClipRectMapsWindowPixelsAndClipsOutside)
{
   struct Case
   {
      RectI clip;
      GLint viewport[4];
   };
   // Clip rectangles count y from the top, GL viewports from the bottom: 480 - 50 - 100 = 330. The
   // order matters, because the last case stays in force for the fills further down.
   const Case cases[] = {{RectI(0, 0, 640, 480), {0, 0, 640, 480}}, {RectI(100, 50, 200, 100), {100, 330, 200, 100}}};
   for (const Case& c : cases)
   {
      dgl::applyClipRect(c.clip);
      GLint vp[4];
      glGetIntegerv(GL_VIEWPORT, vp);
      EXPECT_EQ(vp[0], c.viewport[0]);
      EXPECT_EQ(vp[1], c.viewport[1]);
      EXPECT_EQ(vp[2], c.viewport[2]);
      EXPECT_EQ(vp[3], c.viewport[3]);
      EXPECT_EQ(dgl::currentClipRect().point, c.clip.point);
      EXPECT_EQ(dgl::currentClipRect().extent, c.clip.extent);
   }

   // Inside the clip rectangle coordinates are still window pixels.
   dgl::fillRect(RectI(0, 0, 640, 480), kRed);
   // The fill asks for the whole window but reaches only x 100 to 299 and y 50 to 149. Each black
   // probe lies one pixel beyond one of the four sides.
   EXPECT_EQ(pixel(100, 50), kRed);
   EXPECT_EQ(pixel(299, 149), kRed);
   EXPECT_EQ(pixel(99, 50), kBlack);
   EXPECT_EQ(pixel(100, 49), kBlack);
   EXPECT_EQ(pixel(300, 149), kBlack);
   EXPECT_EQ(pixel(299, 150), kBlack);
   // If coordinates counted from the corner of the clip rectangle, this square would land at (220,
   // 110) instead.
   dgl::fillRect(RectI(120, 60, 2, 2), kGreen);
   EXPECT_EQ(pixel(120, 60), kGreen);
   EXPECT_EQ(pixel(122, 60), kRed);
}

TEST_F(DglDraw, ViewportSetsPixelScaleAndFrustumScale)
{
   dgl::applyViewport(RectI(0, 0, 1280, 480));
   // The scale is the viewport width against 640: 1280 gives 2 and, below, 320 gives 0.5. The
   // height of 480 here does not enter into it.
   EXPECT_FLOAT_EQ(dgl::getPixelScale(), 2.0f);
   EXPECT_EQ(dgl::currentViewport().extent.x, 1280);

   dgl::applyViewport(RectI(10, 20, 320, 240));
   GLint vp[4];
   glGetIntegerv(GL_VIEWPORT, vp);
   EXPECT_EQ(vp[0], 10);
   // The same flip as for the clip rectangle: 20 from the top with a height of 240 starts at row
   // 220 from the bottom.
   EXPECT_EQ(vp[1], 480 - 20 - 240);
   EXPECT_FLOAT_EQ(dgl::getPixelScale(), 0.5f);

   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   dgl::setFrustumPlanes(-2, 2, -1.5, 1.5, 1, 100, true);
   EXPECT_TRUE(dgl::isOrthographic());
   // The viewport is still 320 wide. An orthographic view spreads it over 2 - (-2) = 4 units,
   // which makes 80 pixels for each unit.
   EXPECT_FLOAT_EQ(dgl::getWorldToScreenScale(), 80.0f);
   dgl::setFrustumPlanes(-1, 1, -0.75, 0.75, 0.5, 100, false);
   EXPECT_FALSE(dgl::isOrthographic());
   // In perspective the near distance counts as well: 0.5 * 320 / (1 - (-1)) = 80.
   EXPECT_FLOAT_EQ(dgl::getWorldToScreenScale(), 80.0f);
   // The distance comes first and the radius second: 2 / 10 * 80 = 16 pixels.
   EXPECT_FLOAT_EQ(dgl::screenRadius(10.0f, 2.0f), 16.0f);
   F64 l, r, b, t, n, f;
   dgl::getFrustumPlanes(&l, &r, &b, &t, &n, &f);
   EXPECT_EQ(r, 1.0);
   EXPECT_EQ(n, 0.5);
}

TEST_F(DglDraw, TransformsRoundTripInEngineLayoutAndProjectToWindowPixels)
{
   // Three different angles and a translation leave no symmetry that could hide swapped axes or a
   // transposed matrix.
   MatrixF m(Point3F(0.3f, 0.2f, 0.1f), Point3F(1, 2, 3));
   glMatrixMode(GL_MODELVIEW);
   dgl::loadTransform(m);
   MatrixF back;
   dgl::readModelview(back);
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(back.m[i], m.m[i], 1e-6f) << i;

   // An orthographic view of the window: engine (x, y, z) -> GL (x, z, -y).
   dgl::applyViewport(RectI(0, 0, Width, Height));
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // Bottom is -Height and top is 0, so GL's y runs from 0 at the top edge down to -Height. The
   // near and far planes at -10 and 10 keep depth 0 in view.
   dgl::setFrustumPlanes(0, Width, -Height, 0, -10, 10, true);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   Point3F screen;
   // (100, 0, -50) becomes (100, -50, 0) in GL, which is 100 from the left and 50 below the top
   // edge.
   ASSERT_TRUE(dgl::pointToScreen(Point3F(100, 0, -50), screen));
   EXPECT_NEAR(screen.x, 100.0f, 0.01f);
   EXPECT_NEAR(screen.y, 50.0f, 0.01f);
}

TEST_F(DglDraw, BlitsStretchFlipAndTakeSubRectangles)
{
   TextureRef quad = quadrants("quad");
   // GL uses name 0 for no texture, so nothing below would be meaningful with it.
   ASSERT_NE(quad.glTextureName(), 0u);
   struct Case
   {
      const char* what;
      U32 flip;
      F32 angle;
      std::vector<ColorI> expected; // TL, TR, BL, BR
   };
   // A quarter turn moves the top right colour to the top left, the bottom right one to the top
   // right, and so on round, hence green, white, red, blue. A half turn equals mirroring both
   // axes, so those two cases expect the same list.
   const Case cases[] = {
       {"plain", dgl::FlipNone, 0.0f, {kRed, kGreen, kBlue, kWhite}},
       {"mirror x", dgl::FlipX, 0.0f, {kGreen, kRed, kWhite, kBlue}},
       {"mirror y", dgl::FlipY, 0.0f, {kBlue, kWhite, kRed, kGreen}},
       {"both", dgl::FlipXY, 0.0f, {kWhite, kBlue, kGreen, kRed}},
       {"half turn", dgl::FlipNone, 180.0f, {kWhite, kBlue, kGreen, kRed}},
       // Positive angles turn counter-clockwise on screen.
       {"quarter turn", dgl::FlipNone, 90.0f, {kGreen, kWhite, kRed, kBlue}},
   };
   for (const Case& c : cases)
   {
      // Without a clear, colours left by the previous case could satisfy this one.
      clear();
      const RectI dst(200, 100, 40, 40);
      dgl::blitStretch(quad, dst, c.flip, c.angle);
      EXPECT_EQ(quadrantColours(dst), c.expected) << c.what;
      // The turn is about the centre of dst: nothing lands outside it.
      EXPECT_EQ(pixel(199, 120), kBlack) << c.what;
      EXPECT_EQ(pixel(240, 120), kBlack) << c.what;
   }
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

   clear();
   // Drawn at its own size, the 4 x 4 texture covers pixels 10 to 13 both ways.
   dgl::blitAt(quad, Point2I(10, 10));
   EXPECT_EQ(pixel(10, 10), kRed);
   EXPECT_EQ(pixel(13, 13), kWhite);
   EXPECT_EQ(pixel(14, 13), kBlack);

   clear();
   // Columns 2 and 3 of rows 0 and 1 are the green quadrant, so both corners of the 2 x 2 result
   // are green.
   dgl::blitSubRectAt(quad, Point2I(50, 50), RectI(2, 0, 2, 2));
   EXPECT_EQ(pixel(50, 50), kGreen);
   EXPECT_EQ(pixel(51, 51), kGreen);
   EXPECT_EQ(pixel(52, 51), kBlack);

   clear();
   // The white quadrant is enlarged ten times. White at both outer corners shows that no
   // neighbouring quadrant is drawn in.
   dgl::blitStretchSubRect(quad, RectI(60, 60, 20, 20), RectI(2, 2, 2, 2));
   EXPECT_EQ(pixel(60, 60), kWhite);
   EXPECT_EQ(pixel(79, 79), kWhite);

   clear();
   // (2, 2) is the last pixel inside the rectangle; (3, 3) stays black although the texture has a
   // texel there.
   dgl::blitCropped(quad, RectI(0, 0, 3, 3));
   EXPECT_EQ(pixel(0, 0), kRed);
   EXPECT_EQ(pixel(2, 2), kWhite);
   EXPECT_EQ(pixel(3, 3), kBlack);
}

TEST_F(DglDraw, PaddedBitmapDrawsWithoutItsPaddingAndEmptyTargetsDrawNothing)
{
   // 6x3 is padded to an 8x4 texture; the blit takes its source from the bitmap size.
   TextureRef padded = solid("padded", 6, 3, kGreen);
   // The edge checks prove something only if padding exists. Were the whole 8 x 4 texture
   // stretched over 60 x 30, green would end at x = 45 and y = 22, short of the probes at 59 and
   // 29.
   ASSERT_EQ(padded.getEntry()->texWidth, 8u);
   dgl::blitStretch(padded, RectI(0, 0, 60, 30));
   EXPECT_EQ(pixel(0, 0), kGreen);
   EXPECT_EQ(pixel(59, 0), kGreen);
   EXPECT_EQ(pixel(59, 29), kGreen);
   EXPECT_EQ(pixel(60, 29), kBlack);

   // The blit above lit both probe points used below, so they must be black again before the empty
   // targets are tried.
   clear();
   // Zero width, negative height and an unset texture are each accepted and draw nothing; so are
   // the sub-rectangle and unscaled forms that follow.
   dgl::blitStretch(padded, RectI(0, 0, 0, 30));
   dgl::blitStretch(padded, RectI(0, 0, 30, -5));
   dgl::blitStretch(TextureRef(), RectI(0, 0, 30, 30));
   dgl::blitStretchSubRect(padded, RectI(0, 0, 30, 0), RectI(0, 0, 6, 3));
   dgl::blitAt(TextureRef(), Point2I(0, 0));
   EXPECT_EQ(pixel(0, 0), kBlack);
   EXPECT_EQ(pixel(10, 10), kBlack);
}

TEST_F(DglDraw, MipChainedKindsOfOddSizesDrawTextured)
{
   // A chain that stops short of 1x1 leaves GL's texture incomplete, which draws
   // untextured: in the white modulation colour instead of the image's.
   const ColorI colour(200, 40, 90);
   // Halving rounds down: (255 - 200) / 2 = 27.5 gives 27, and likewise 107.5 gives 107 and 82.5
   // gives 82.
   const ColorI halved(100, 20, 45), invertedHalved(27, 107, 82);
   struct Kind
   {
      U32 type;
      ColorI expected;
   };
   const Kind kinds[] = {{TexHeld, colour},
                         {TexSky, colour},
                         {TexInterior, colour},
                         {TexHalved, halved},
                         {TexInvertedHalved, invertedHalved},
                         {TexUnreduced, colour},
                         {TexClearedBorders, colour}};
   // Sizes with a side of 1 have one dimension that cannot shrink while the other still does; the
   // rest reach 1 at different levels or round down on the way.
   const Point2I sizes[] = {{3, 5}, {100, 60}, {1, 7}, {33, 1}, {5, 5}, {96, 3}};
   for (const Point2I& size : sizes)
      for (const Kind& kind : kinds)
      {
         GBitmap* bmp = new GBitmap(U32(size.x), U32(size.y), false, GBitmap::RGB);
         for (S32 py = 0; py < size.y; py++)
            for (S32 px = 0; px < size.x; px++)
               bmp->writePixel(U32(px), U32(py), colour);
         // Size and kind together make each name unique, so no two of these textures meet under
         // one name.
         const std::string name =
             "odd" + std::to_string(size.x) + "x" + std::to_string(size.y) + "_" + std::to_string(kind.type);
         TextureRef ref(name.c_str(), bmp, kind.type, true);
         // Several kinds expect the same colour, so a leftover from the previous kind would hide a
         // failed draw.
         clear();
         dgl::blitStretch(ref, RectI(10, 10, size.x, size.y));
         EXPECT_EQ(pixel(10 + size.x / 2, 10 + size.y / 2), kind.expected) << name;
         // Shrunk to a few pixels the smallest levels are sampled too.
         if (kind.type != TexClearedBorders && size.x > 2 && size.y > 2)
         {
            // Reducing 100 x 60 to 2 x 2 shrinks it fifty times across. Sizes with a side of 1 or
            // 2 are left out, since a 2 x 2 target would not shrink that side.
            dgl::blitStretch(ref, RectI(300, 300, 2, 2));
            EXPECT_EQ(pixel(300, 300), kind.expected) << name << " shrunk";
         }
      }
}

TEST_F(DglDraw, ModulationColourTintsBlitsAndIsClampedAndShared)
{
   TextureRef white = solid("white", 4, 4, kWhite);
   // Modulation multiplies texel by colour, so over a white texture the pixel is the modulation
   // colour itself.
   dgl::setModulationColor(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   dgl::blitStretch(white, RectI(0, 0, 8, 8));
   EXPECT_EQ(pixel(4, 4), kRed);

   // Each channel is clamped to 0 to 1 and then stored in 8 bits: 2 becomes 255, -1 becomes 0, and
   // 0.5 * 255 = 127.5 rounds to 128.
   dgl::setModulationColor(ColorF(2.0f, -1.0f, 0.5f, 1.0f));
   ColorI mod;
   dgl::getModulationColor(mod);
   EXPECT_EQ(mod, ColorI(255, 0, 128, 255));
   // Setting the modulation colour also sets the anchor colour. The reverse does not hold, as the
   // green anchor below leaves the modulation colour alone.
   EXPECT_EQ(dgl::getTextAnchorColor(), ColorI(255, 0, 128, 255));
   ColorF modF;
   dgl::getModulationColor(modF);
   // The float form is derived from the stored bytes, so 0.5 comes back as 128 / 255, about 0.502.
   EXPECT_FLOAT_EQ(modF.blue, 128 / 255.0f);

   dgl::setTextAnchorColor(ColorF(0, 1, 0, 1));
   EXPECT_EQ(dgl::getTextAnchorColor(), kGreen);
   dgl::getModulationColor(mod);
   EXPECT_EQ(mod, ColorI(255, 0, 128, 255));

   dgl::resetModulationColor();
   dgl::getModulationColor(mod);
   EXPECT_EQ(mod, kWhite);
   EXPECT_EQ(dgl::getTextAnchorColor(), kGreen) << "a reset keeps the anchor colour";

   // Half alpha blends the blit with what is below.
   dgl::setModulationColor(ColorF(1, 1, 1, 0.5f));
   // Columns 20 to 27 have not been drawn on yet, so white at half alpha mixes with black.
   dgl::blitStretch(white, RectI(20, 0, 8, 8));
   EXPECT_NEAR(pixel(24, 4).red, 128, 2);

   // Blending to the modulation colour puts the texture environment colour back.
   dgl::setModulationColor(ColorF(0, 0, 1, 1));
   dgl::blitStretch(white, RectI(40, 0, 8, 8), dgl::FlipNone, 0.0f, true);
   EXPECT_EQ(pixel(44, 4), kBlue);
   // Starts at 1 so that a query that wrote nothing would fail the checks below.
   GLfloat env[4] = {1, 1, 1, 1};
   glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
   // Blue and alpha are both 1 in the modulation colour, so they would show a colour left behind
   // in the texture environment.
   EXPECT_EQ(env[2], 0.0f);
   EXPECT_EQ(env[3], 0.0f);
}

TEST_F(DglDraw, CanonicalStateAndTransformStateChecks)
{
   dgl::setCanonicalState();
   EXPECT_TRUE(dgl::isCanonicalState());
   dgl::fillRect(RectI(0, 0, 2, 2), kRed);
   EXPECT_FALSE(dgl::isCanonicalState()) << "the fill leaves blending on";
   dgl::setCanonicalState();
   EXPECT_TRUE(dgl::isCanonicalState());

   dgl::TransformState state;
   dgl::getTransformState(state);
   EXPECT_TRUE(dgl::checkTransformState(state));
   glMatrixMode(GL_MODELVIEW);
   // A push copies the top matrix, so the matrices stay equal and only the stack depth differs;
   // the check has to notice that, and accept the state again after the pop.
   glPushMatrix();
   EXPECT_FALSE(dgl::checkTransformState(state));
   glPopMatrix();
   EXPECT_TRUE(dgl::checkTransformState(state));
   // The viewport is part of the recorded state as well as the matrices.
   dgl::applyViewport(RectI(0, 0, 10, 10));
   EXPECT_FALSE(dgl::checkTransformState(state));
}

TEST(DglMath, IsPow2MatchesNextPowerOfTwo)
{
   // 0x80000000 is the largest power of two in a U32; 0x80000001 below lies just above it, where
   // no further power fits in 32 bits.
   for (U32 n : {1u, 2u, 64u, 1024u, 0x80000000u})
      EXPECT_TRUE(dgl::isPow2(n)) << n;
   for (U32 n : {3u, 6u, 100u, 0x80000001u})
      EXPECT_FALSE(dgl::isPow2(n)) << n;
}

// ---------------------------------------------------------------------------
// Text, in a real font (DejaVu Sans) rendered through the glyph cache.

TEST_F(DglText, ColourEscapeSwitchesToTheTableEntryAndStaysAfterTheCall)
{
   const ColorI table[3] = {kRed, kGreen, kBlue};
   const Point2I at(100, 100);
   // The literal is split because a hex escape takes in every hex digit that follows: \x02B would
   // be read as one escape.
   const U32 width = dgl::drawText(font, at,
                                   "A\x02"
                                   "B",
                                   table, 9);
   const S32 a = advance('A'), b = advance('B');
   // The escape byte itself adds no width.
   EXPECT_EQ(width, U32(a + b));

   const S32 h = S32(font->getHeight());
   const Lit first = scan(RectI(at.x, at.y, a, h));
   // Four pixels wider than the advance of B, to take in any part of the glyph that reaches past
   // it.
   const Lit second = scan(RectI(at.x + a, at.y, b + 4, h));
   ASSERT_GT(first.count, 0);
   ASSERT_GT(second.count, 0);
   EXPECT_TRUE(first.anyRed && first.anyGreen && first.anyBlue) << "A in the white modulation colour";
   EXPECT_TRUE(second.anyGreen && !second.anyRed && !second.anyBlue) << "B in table entry 1";
   EXPECT_EQ(dgl::getModulationColorI(), kGreen);
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(DglText, EscapesAnchorSaveRestoreAndOutOfRangeEntries)
{
   // White stands only at index 9, so a white result shows that the last entry was picked; the
   // other entries repeat red, green and blue.
   const ColorI table[10] = {kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed, kGreen, kBlue, kWhite};
   // Bytes 0x10 and 0x11 save and restore the current colour, and 0x0f returns to the anchor. In
   // the last case 2 selects green, 0x10 saves it, 3 selects blue and 0x11 brings green back.
   struct Case
   {
      const char* text;
      const ColorI* table;
      // The highest index allowed, itself included. An escape beyond it leaves the current colour
      // as it was.
      U32 maxIndex;
      ColorI expected;
   };
   // The anchor is red and the modulation colour starts red each time.
   const Case cases[] = {
       {"\x03", table, 9, kBlue},    {"\x0e", table, 9, kWhite},       {"\x0b", table, 9, kGreen},
       {"\x03", table, 1, kRed},   // index 2 above the highest allowed
       {"\x03", nullptr, 9, kRed}, // no table
       {"\x02\x0f", table, 9, kRed}, {"\x10\x02\x11", table, 9, kRed}, {"\x02\x10\x03\x11", table, 9, kGreen},
   };
   for (const Case& c : cases)
   {
      // This one call resets both colours, since it sets the anchor too.
      dgl::setModulationColor(ColorF(1, 0, 0, 1));
      dgl::drawText(font, Point2I(10, 10), c.text, c.table, c.maxIndex);
      // The texts are control characters, so they are printed in escaped form.
      EXPECT_EQ(dgl::getModulationColorI(), c.expected) << testing::PrintToString(c.text);
   }
}

TEST_F(DglText, TabsSkippedCharactersAndCounts)
{
   const S32 space = advance(' ');
   // A tab is as wide as three spaces wherever it stands; it does not align to a column, as the
   // same width after the letter a shows.
   EXPECT_EQ(dgl::drawText(font, Point2I(0, 0), "\t"), U32(3 * space));
   EXPECT_EQ(dgl::drawText(font, Point2I(0, 0), "a\tb"), U32(advance('a') + 3 * space + advance('b')));

   // At most byteCount bytes of the text are drawn, also for multi-byte characters.
   EXPECT_EQ(dgl::drawTextUTF8(font, Point2I(0, 0), "ABCD", 2), U32(advance('A') + advance('B')));
   // Each character here takes two bytes, so a limit of 2 draws one of them. Counted in
   // characters, the limit would draw both.
   EXPECT_EQ(dgl::drawTextUTF8(font, Point2I(0, 0), "\xc3\xa9\xc3\xa9", 2), U32(advance(0xE9)));
   const UTF16 units[] = {'A', 'B', 'C', 0};
   // For UTF-16 the limit counts units; the String form below reads up to the terminating zero
   // instead.
   EXPECT_EQ(dgl::drawTextUTF16(font, Point2I(0, 0), units, 2), U32(advance('A') + advance('B')));
   EXPECT_EQ(dgl::drawTextUTF16String(font, Point2I(0, 0), units), U32(advance('A') + advance('B') + advance('C')));

   // A font without its platform font cannot render what it has no record of.
   const S32 a = advance('A');
   // The advance of A is read and A is drawn before this, so its glyph record is already there
   // when the platform font goes.
   font->setPlatformFont(nullptr);
   // If the character had a record, it would add its own width and the sum below would not test
   // skipping.
   ASSERT_FALSE(font->hasCharacter(0x4E00));
   const UTF16 mixed[] = {'A', 0x4E00, 'A', 0};
   EXPECT_EQ(dgl::drawTextUTF16String(font, Point2I(0, 0), mixed), U32(2 * a));
}

namespace
{
S32 gGLCalls = 0;
// These replace the real entry points and only count, so nothing reaches GL through them. APIENTRY
// has to match the calling convention of the function pointers.
void APIENTRY countEnable(GLenum) { gGLCalls++; }
void APIENTRY countClientState(GLenum) { gGLCalls++; }
} // namespace

TEST_F(DglText, EmptyTextDrawsNothingAndMakesNoGLCall)
{
   // The real entry points are kept and put back before the results are checked, so that later
   // drawing and the teardown do not run on the counters.
   auto enable = plxgl_glEnable.call;
   auto clientState = plxgl_glEnableClientState.call;
   plxgl_glEnable.call = &countEnable;
   plxgl_glEnableClientState.call = &countClientState;
   const UTF16 none[] = {0};
   // Three ways to be empty: no text, text with a byte limit of 0, and a unit count of 0.
   const U32 results[] = {dgl::drawText(font, Point2I(0, 0), ""), dgl::drawTextUTF8(font, Point2I(0, 0), "abc", 0),
                          dgl::drawTextUTF16(font, Point2I(0, 0), none, 0)};
   plxgl_glEnable.call = enable;
   plxgl_glEnableClientState.call = clientState;
   for (U32 r : results)
      EXPECT_EQ(r, 0u);
   // Only calls through the two replaced entry points are counted.
   EXPECT_EQ(gGLCalls, 0);
}

TEST_F(DglText, AngleTurnsTheLineAboutItsStart)
{
   const char* text = "WWWWWW";
   dgl::drawText(font, Point2I(200, 200), text);
   const Lit flat = scan(RectI(100, 100, 300, 300));
   // Both scans read the same region, so the level line has to go before the turned one is drawn.
   clear();
   dgl::drawText(font, Point2I(200, 200), text, nullptr, 9, 90.0f);
   const Lit turned = scan(RectI(100, 100, 300, 300));
   ASSERT_GT(flat.count, 0);
   ASSERT_GT(turned.count, 0);
   // Six wide letters make a line much longer than it is high. The turned line must show the same
   // proportion with the axes exchanged, whichever way it points.
   EXPECT_GT(flat.maxX - flat.minX, 3 * (flat.maxY - flat.minY));
   EXPECT_GT(turned.maxY - turned.minY, 3 * (turned.maxX - turned.minX));
}
