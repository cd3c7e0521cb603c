// Drawing shape instances: which detail levels a cross-fade draws and at what
// fade, the texturing method each driver set-up gets and what it draws,
// objects placed at their nodes and faded by their visibility, and
// snapshots of the shape into bitmaps.
#include <gtest/gtest.h>

#include "console/console.h"
#include "platformWin32/winWindow.h"
#include "shapes/tsShapeInstance.h"
#include "tsRenderTest.h"

using namespace tstest;

namespace
{
/// The detail levels drawn and the fade each was drawn with.
struct Drawn
{
   S32 detail;
   F32 intraDetail;
   F32 fade;
};
// Holds the levels in the order they are drawn. It sits outside the tests because the hook is a
// plain function with no object to write to, so a test has to clear it before each draw it wants
// to judge.
std::vector<Drawn> gDrawn;
void recordDrawn(S32 detail, F32 intraDetail, F32 fade) { gDrawn.push_back({detail, intraDetail, fade}); }

/// A camera below the origin looking up: screen right is x, up is -y.
MatrixF fromBelow()
{
   // The y column is the viewing direction and the z column is up on the screen. The x column
   // stays (1, 0, 0), and x cross y gives (0, -1, 0), exactly the z column set here, so the matrix
   // remains a rotation.
   MatrixF camera(true);
   camera.setColumn(1, Point3F(0, 0, 1));
   camera.setColumn(2, Point3F(0, -1, 0));
   return camera;
}

class TSRenderInstanceTest : public ShapeDrawTest
{
 protected:
   void TearDown() override
   {
      // The tests below change both preferences and the window extent, and these outlive a test.
      // Putting them back here also covers a test that a failed ASSERT ends early.
      Con::setBoolVariable("$pref::OpenGL::disableARBMultitexture", false);
      Con::setBoolVariable("$pref::OpenGL::disableEXTTexEnvCombine", false);
      Platform::setWindowExtent(Width, Height);
      ShapeDrawTest::TearDown();
   }
};

TEST_F(TSRenderInstanceTest, CrossFadesDrawTheNextLevelUnderTheCurrent)
{
   Resource<TSShape> shape = loadShape("cube.dts");
   ASSERT_FALSE(shape.isNull());
   // The cases write the size of level 1, and one of them selects it and counts on it having no
   // successor, so there must be exactly two levels.
   ASSERT_EQ(shape->details.size(), 2u);
   using Calls = std::vector<Drawn>;
   struct Case
   {
      const char* what;
      S32 detail;
      F32 intraDetail, alphaIn, alphaOut, nextSize, fade;
      // Calls in drawing order: the next level comes before the current one. With alpha-in 0.15
      // and alpha-out 0.1, intra-detail 0.2 gives the next level (0.25 - 0.2) / 0.15 = 1/3. At
      // 0.05 the next level is full and the current one has 0.05 / 0.1 = 1/2. The instance fade
      // multiplies both, so 0.5 turns 1/3 into 1/6 and 1/2 into 1/4.
      Calls expected;
   } cases[] = {
       {"above the fade range: the current level alone", 0, 1.0f, 0.0f, 0.0f, 8.0f, 1.0f, {{0, 1.0f, 1.0f}}},
       {"alpha-out -1: always alone", 0, 0.0f, 0.0f, -1.0f, 8.0f, 1.0f, {{0, 0.0f, 1.0f}}},
       {"fading the next level in", 0, 0.2f, 0.15f, 0.1f, 8.0f, 1.0f, {{1, 0.0f, 1.0f / 3.0f}, {0, 0.2f, 1.0f}}},
       {"fading in under an instance fade",
        0,
        0.2f,
        0.15f,
        0.1f,
        8.0f,
        0.5f,
        {{1, 0.0f, 1.0f / 6.0f}, {0, 0.2f, 0.5f}}},
       {"fading the current level out", 0, 0.05f, 0.15f, 0.1f, 8.0f, 1.0f, {{1, 0.0f, 1.0f}, {0, 0.05f, 0.5f}}},
       {"fading out under an instance fade", 0, 0.05f, 0.15f, 0.1f, 8.0f, 0.5f, {{1, 0.0f, 0.5f}, {0, 0.05f, 0.25f}}},
       {"the end of a fade range of length 0: the current level is gone",
        0,
        0.0f,
        0.0f,
        0.0f,
        8.0f,
        1.0f,
        {{1, 0.0f, 1.0f}, {0, 0.0f, 0.0f}}},
       {"a next level of size 0 is not drawn", 0, 0.05f, 0.15f, 0.1f, 0.0f, 0.5f, {{0, 0.05f, 0.25f}}},
       {"the last level has no next level", 1, 0.05f, 0.15f, 0.1f, 8.0f, 1.0f, {{1, 0.05f, 0.5f}}},
       {"detail -1 draws nothing", -1, 1.0f, 0.0f, 0.0f, 8.0f, 1.0f, {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      TSShapeInstance instance(shape, false);
      gDrawn.clear();
      gShapeRenderState.detailDrawn = recordDrawn;
      // Detail -1 cannot index the fade arrays, so its settings go to level 0. Each case writes
      // its values again because they all share one shape.
      const S32 d = std::max(c.detail, 0);
      shape->alphaIn[d] = c.alphaIn;
      shape->alphaOut[d] = c.alphaOut;
      shape->details[1].size = c.nextSize;
      instance.selectDetailLevel(c.detail, c.intraDetail);
      instance.setFadeAlpha(c.fade);
      lookAt(true);
      instance.renderCurrent();
      // The hook comes off before the ASSERT below, which could leave the test while the shared
      // state still pointed at this recorder.
      gShapeRenderState.detailDrawn = nullptr;
      ASSERT_EQ(gDrawn.size(), c.expected.size());
      for (size_t k = 0; k < c.expected.size(); k++)
      {
         EXPECT_EQ(gDrawn[k].detail, c.expected[k].detail) << k;
         EXPECT_FLOAT_EQ(gDrawn[k].intraDetail, c.expected[k].intraDetail) << k;
         EXPECT_NEAR(gDrawn[k].fade, c.expected[k].fade, 1e-5f) << k;
      }
      EXPECT_NEAR(instance.mAlphaAlwaysValue, c.fade, 1e-6f) << "the fade comes back";
      EXPECT_EQ(GLMetrics::bucket, 0);
   }
}

TEST_F(TSRenderInstanceTest, EachTexturingMethodTheDriverOffersDrawsTheDetailMap)
{
   Resource<TSShape> shape = loadShape("detailed.dts");
   ASSERT_FALSE(shape.isNull());
   TSShapeInstance instance(shape, true);
   ASSERT_EQ(instance.mMaxDetailMapDL, 1);
   // A mid-grey detail map changes nothing; a quarter grey one darkens by
   // half at full strength and by a quarter at half strength.
   clearTo({0, 0, 0, 255});
   lookFrom(fromBelow());
   instance.renderDetail(0, 1.0f);
   EXPECT_TRUE(near(atScene(0.0f, 0.0f), {255, 255, 255, 255}));
   EXPECT_EQ(gShapeRenderState.detailMapMethod, DetailMapSinglePass);

   instance.makeOwnMaterialList();
   instance.getMaterialList()->getMaterial(1) = solid("tsQuarterGrey", {64, 64, 64, 255});
   // Asked before any case switches a feature off, so it tells what the driver offers. With fewer
   // than three units the half-strength case is expected to fall back to two passes.
   const bool threeUnits = TSMeshRender::useMultitexture() && gGLState.maxTextureUnits >= 3;
   struct Case
   {
      const char* what;
      bool noMultitexture, noCombine;
      S32 detail;
      F32 intraDetail;
      S32 method;
      // Grey level over white: 64/255 doubled is about 128 at full strength, and half strength
      // lies midway between 255 and 128, about 192. Level 1 at intra-detail 0.25 counts as half
      // strength, at 0.75 as full.
      S32 value;
   } cases[] = {
       {"full strength on two units", false, false, 0, 1.0f, DetailMapSinglePass, 128},
       {"half strength on three units", false, false, 1, 0.25f, threeUnits ? DetailMapFaded : DetailMapTwoPass, 192},
       {"combining switched off", false, true, 0, 1.0f, DetailMapTwoPass, 128},
       {"combining switched off, half strength", false, true, 1, 0.25f, DetailMapTwoPass, 192},
       {"multitexturing switched off", true, false, 0, 1.0f, DetailMapTwoPass, 128},
       {"the coarse level past its middle: full strength", false, false, 1, 0.75f, DetailMapSinglePass, 128},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Con::setBoolVariable("$pref::OpenGL::disableARBMultitexture", c.noMultitexture);
      Con::setBoolVariable("$pref::OpenGL::disableEXTTexEnvCombine", c.noCombine);
      // Only the cases that switch nothing off depend on the driver's combining. Those with a
      // preference set expect the two-pass method and run on any driver.
      if (!c.noMultitexture && !c.noCombine && !TSMeshRender::useTextureEnvCombine())
         continue; // the driver itself lacks what the case needs
      clearTo({0, 0, 0, 255});
      lookFrom(fromBelow());
      // OpenGL reports one error flag per call, so this loops until none is left; otherwise an
      // older error would be blamed on renderDetail.
      while (glGetError() != GL_NO_ERROR)
      {
      }
      instance.renderDetail(c.detail, c.intraDetail);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      EXPECT_EQ(gShapeRenderState.detailMapMethod, c.method);
      EXPECT_TRUE(near(atScene(0.0f, 0.0f), {c.value, c.value, c.value, 255}, 4));
      EXPECT_FALSE(glIsEnabled(GL_BLEND));
      GLint unit = -1;
      glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
      EXPECT_EQ(unit, GL_TEXTURE0_ARB);
      glDisable(GL_LIGHTING);
   }
}

TEST_F(TSRenderInstanceTest, ObjectsDrawAtTheirNodesFadedByTheirVisibility)
{
   Resource<TSShape> shape = loadShape("detailed.dts");
   ASSERT_FALSE(shape.isNull());
   TSShapeInstance instance(shape, true);
   ASSERT_EQ(instance.mMeshObjects.size(), 1u);
   ASSERT_EQ(instance.mMeshObjects[0].nodeIndex, 0);
   // The transform and, below, the visibility are written straight into the instance, and no
   // animate call follows that could work them out again. With the node at x = 1, the sample at
   // 1.5 falls on the object's own 0.5, and the one at -0.5 on its own -1.5, outside it.
   instance.mNodeTransforms[0].setPosition(Point3F(1, 0, 0));
   struct Case
   {
      F32 visible;
      S32 value;
   } cases[] = {{1.0f, 255}, {0.5f, 128}, {0.01f, 0}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.visible);
      instance.mMeshObjects[0].visible = c.visible;
      clearTo({0, 0, 0, 255});
      lookFrom(fromBelow());
      MatrixF before;
      dgl::readModelview(before);
      instance.renderDetail(0, 1.0f);
      MatrixF after;
      dgl::readModelview(after);
      EXPECT_EQ(before, after) << "the node's transform is popped";
      EXPECT_TRUE(near(atScene(1.5f, 0.0f), {c.value, c.value, c.value, 255}));
      EXPECT_TRUE(near(atScene(-0.5f, 0.0f), {0, 0, 0, 255})) << "moved with its node";
      EXPECT_FALSE(gShapeRenderState.objectFading);
   }
}

TEST_F(TSRenderInstanceTest, AnimatedMaterialSlotsShowTheirCurrentFrame)
{
   Resource<TSShape> shape = loadShape("animated.dts");
   ASSERT_FALSE(shape.isNull());
   testing::internal::CaptureStdout(); // the frames have no image files
   TSShapeInstance instance(shape, true);
   ASSERT_EQ(instance.mIflMaterialInstances.size(), 1u);
   const U32 slot = U32(instance.mIflMaterialInstances[0].iflMaterial->materialSlot);
   // Each frame differs from the one before it, so the slot has to change between passes, and the
   // closing 0 shows that it also goes back to an earlier frame.
   for (const S32 frame : {1, 2, 0})
   {
      SCOPED_TRACE(frame);
      instance.mIflMaterialInstances[0].frame = frame;
      lookFrom(fromBelow());
      instance.renderDetail(0, 1.0f);
      EXPECT_STREQ(instance.getMaterialList()->getMaterialName(slot),
                   (std::string("frame") + std::to_string(frame)).c_str());
   }
   testing::internal::GetCapturedStdout();
}

TEST_F(TSRenderInstanceTest, SnapshotsKeepTheShapeAndItsCoverage)
{
   Resource<TSShape> shape = loadShape("detailed.dts");
   ASSERT_FALSE(shape.isNull());
   TSShapeInstance instance(shape, true);
   for (const bool highQuality : {false, true})
   {
      SCOPED_TRACE(highQuality ? "high quality" : "single sample");
      MatrixF camera(true);
      // The caller owns the returned bitmap. The centre must be opaque white and the corner fully
      // clear, so alpha tells where the shape covers the image.
      GBitmap* image = instance.renderToBitmap(16, 16, true, camera, 0, 1.0f, highQuality);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->getWidth(), 16u);
      EXPECT_EQ(image->getFormat(), GBitmap::RGBA);
      EXPECT_GT(image->getNumMipLevels(), 1u);
      const U8* centre = image->pixelAddress(8, 8);
      EXPECT_EQ(std::vector<U8>(centre, centre + 4), (std::vector<U8>{255, 255, 255, 255}));
      const U8* corner = image->pixelAddress(0, 0);
      EXPECT_EQ(std::vector<U8>(corner, corner + 4), (std::vector<U8>{0, 0, 0, 0}));
      EXPECT_NE(camera, MatrixF(true)) << "the caller's camera became the modelview";
      delete image;
   }

   // Supersampling needs a window twice the image's size.
   struct Case
   {
      S32 windowWidth, windowHeight;
      bool highQuality;
      // x, y, width and height, centred in the window. High quality draws 16 pixels as 32,
      // starting 16 before the middle. A window 31 wide cannot hold 32, although its height of 40
      // could, so the plain size is used: 31 / 2 - 8 = 7 and 40 / 2 - 8 = 12.
      S32 viewport[4];
   } cases[] = {
       {Width, Height, true, {Width / 2 - 16, Height / 2 - 16, 32, 32}},
       {Width, Height, false, {Width / 2 - 8, Height / 2 - 8, 16, 16}},
       {31, 40, true, {15 - 8, 20 - 8, 16, 16}},
   };
   for (const Case& c : cases)
   {
      Platform::setWindowExtent(c.windowWidth, c.windowHeight);
      MatrixF camera(true);
      delete instance.snapshot(16, 16, false, camera, c.highQuality);
      GLint viewport[4];
      glGetIntegerv(GL_VIEWPORT, viewport);
      EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), std::vector<GLint>(c.viewport, c.viewport + 4))
          << c.windowWidth << " x " << c.windowHeight;
   }
   Platform::setWindowExtent(0, 0);
   MatrixF camera(true);
   EXPECT_EQ(instance.snapshot(16, 16, false, camera, false), nullptr) << "no window, no image";
}
} // namespace
