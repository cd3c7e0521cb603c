// How detail maps reach the texture units: the choice for each driver shape
// and strength, and the preference switches that take multitexturing or
// texture-environment combining away from a driver that has them.
#include <gtest/gtest.h>

#include "console/console.h"
#include "tsRenderTest.h"

using namespace tstest;

namespace
{
// Checks which detail map method is chosen, first as a pure function of its arguments and then
// through the console switches that feed it. The table test needs no window, since the choice is
// read back from the global gShapeRenderState. The fixture test needs the GL context, because its
// expected values come from the driver's own state.
TEST(TSRenderTexturing, DetailMapMethodForEachDriver)
{
   struct Case
   {
      const char* what;
      bool useDetailMap;
      F32 fade;
      bool multitexture, combine;
      S32 units;
      S32 method, baseUnit, detailUnit;
   } cases[] = {
       {"no detail map", false, 1.0f, true, true, 4, NoDetailMap, 0, 0},
       {"no multitexturing", true, 1.0f, false, false, 1, DetailMapTwoPass, 0, 0},
       {"no combining", true, 1.0f, true, false, 4, DetailMapTwoPass, 0, 0},
       {"full strength, two units", true, 1.0f, true, true, 2, DetailMapSinglePass, 0, 1},
       {"full strength, one unit", true, 1.0f, true, true, 1, DetailMapTwoPass, 0, 0},
       {"faded, two units", true, 0.5f, true, true, 2, DetailMapTwoPass, 0, 0},
       {"faded, three units", true, 0.5f, true, true, 3, DetailMapFaded, 1, 0},
       {"faded at 0.9, three units", true, 0.9f, true, true, 3, DetailMapFaded, 1, 0},
       {"nearly full (0.95)", true, 0.95f, true, true, 8, DetailMapTwoPass, 0, 0},
   };
   // At fade 1.0 two units are enough for a single pass, while 0.5 and 0.9 need three and put the
   // detail map on unit 0 and the base on unit 1. At 0.95 even eight units give two passes.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      gShapeRenderState = ShapeRenderState();
      // Set beforehand so that the checks below show the call resets both methods.
      gShapeRenderState.environmentMapMethod = 3;
      gShapeRenderState.fogMethod = 9;
      TSMeshRender::chooseDetailMapMethod(c.useDetailMap, c.fade, c.multitexture, c.combine, c.units);
      EXPECT_EQ(gShapeRenderState.detailMapMethod, c.method);
      EXPECT_EQ(gShapeRenderState.baseTextureUnit, c.baseUnit);
      // The other methods have no detail unit to compare, so the table's 0 is only a filler there.
      if (c.method == DetailMapSinglePass || c.method == DetailMapFaded)
      {
         EXPECT_EQ(gShapeRenderState.detailMapUnit, c.detailUnit);
      }
      EXPECT_EQ(gShapeRenderState.detailMapFade, c.fade);
      EXPECT_EQ(gShapeRenderState.environmentMapMethod, NoEnvironmentMap);
      EXPECT_EQ(gShapeRenderState.fogMethod, NoFog);
   }
   gShapeRenderState = ShapeRenderState();
}

class TSRenderSwitches : public ShapeDrawTest
{
 protected:
   // Console variables outlive the fixture, so both switches are cleared here even when the test
   // failed or was skipped.
   void TearDown() override
   {
      Con::setBoolVariable("$pref::OpenGL::disableARBMultitexture", false);
      Con::setBoolVariable("$pref::OpenGL::disableEXTTexEnvCombine", false);
      ShapeDrawTest::TearDown();
   }
};

TEST_F(TSRenderSwitches, PreferencesTakeDriverFeaturesAway)
{
   // With the switches off the answers must equal what the driver reports, whichever that is.
   EXPECT_EQ(TSMeshRender::useMultitexture(), gGLState.hasMultitexture);
   EXPECT_EQ(TSMeshRender::useTextureEnvCombine(), gGLState.hasTextureEnvCombine);
   Con::setBoolVariable("$pref::OpenGL::disableARBMultitexture", true);
   EXPECT_FALSE(TSMeshRender::useMultitexture());
   Con::setBoolVariable("$pref::OpenGL::disableEXTTexEnvCombine", true);
   EXPECT_FALSE(TSMeshRender::useTextureEnvCombine());
}
} // namespace
