// The zoom behaviours on a scene of a zone or a point, the camera and the
// player: progress across the zone, the radii, and when the zoom is set.
#include "gameTestEnvironment.h"

#include "game/behaviors/beZoom.h"
#include "game/mirnCamera.h"

using namespace gametest;

namespace
{
class ZoomTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      eval("new BeZoomFaderTemplate(BeZoomFader); new BeZoomScalingTemplate(BeZoomScaling);"
           "new ScriptGlobals(Globals); new z2dSceneGraph(World);"
           "new MirnCamera(Cam) { scenegraph = World; }; Globals.setCamera(Cam);"
           "new MirnPlayer(Hero) { scenegraph = World; }; Globals.setPlayer(Hero);"
           "new z2dSceneObject(Zone) { scenegraph = World; Size = \"10 4\"; };"
           "new ScriptObject(ZoomWatch); subscribeToEvent(ZoomWatch, onZoom);"
           "function ZoomWatch::onZoom(%this) { $zooms++; } $zooms = 0;");
      camera = dynamic_cast<MirnCamera*>(Sim::lookupObject("Cam"));
      ASSERT_NE(camera, nullptr);
   }
   F32 zoom() const { return camera->getCurrentCameraZoom(); }
   MirnCamera* camera = nullptr;
};

TEST_F(ZoomTest, FaderFollowsTheCameraAcrossTheZone)
{
   // Progress maps straight to zoom: 0 -> 100, 1 -> 200.
   eval("$f = BeZoomFader.createInstance(); Zone.addBehavior($f);"
        "$f.smoother = new Smoother(FadeCurve); FadeCurve.init(1, 100, 200, \"LIN\");");
   const struct
   {
      const char* camera;
      bool vertical;
      F32 zoom;
   } cases[] = {
       {"-5 0", false, 100}, {"0 0", false, 150}, {"20 0", false, 200}, {"-9 -3", false, 100},
       {"-5 0", true, 150},  {"4 -2", true, 100}, {"-4 1", true, 175},  {"0 9", true, 200},
   };
   for (const auto& c : cases)
   {
      eval(std::string("$f.vertical = ") + (c.vertical ? "1" : "0") + "; Cam.setPosition(\"" + c.camera +
           "\"); $f.onUpdateFrame10();");
      EXPECT_NEAR(zoom(), c.zoom, 1e-3f) << c.camera << " vertical " << c.vertical;
   }
   // The zoom step runs each time, also when nothing changes.
   const std::string before = eval("return $zooms;");
   eval("$f.onUpdateFrame10();");
   EXPECT_EQ(std::stoi(eval("return $zooms;")), std::stoi(before) + 1);
   // Without a smoother (deleted first) nothing happens.
   eval("FadeCurve.delete(); Cam.setPosition(\"-5 0\"); $f.onUpdateFrame10();");
   EXPECT_NEAR(zoom(), 200.0f, 1e-3f);
}

TEST_F(ZoomTest, ScalingByDistanceFromThePoint)
{
   eval("$s = BeZoomScaling.createInstance(); Zone.addBehavior($s);"
        "$s.smoother = new Smoother(ScaleCurve); ScaleCurve.init(1, 0, 100, \"LIN\");");
   const struct
   {
      const char* point;
      F32 zoom;
   } cases[] = {{"1 0", 1.0f}, {"0 3", 1.0f}, {"0.49 0", 0.5f}, {"0 0", 0.5f}, {"0.75 0", 50.0f}, {"0 -0.5", 100.0f}};
   for (const auto& c : cases)
      EXPECT_NEAR(std::stof(eval(std::string("return $s.getZoomFactor(\"") + c.point + "\");")), c.zoom, 1e-3f)
          << c.point;
   EXPECT_EQ(eval("return $s.getZoomFactor(\"0.75\");"), "0.5");

   // The camera's zoom is set only when it changes.
   eval("Cam.setPosition(\"0.75 0\"); $zooms = 0; $s.onUpdateFrame10();");
   EXPECT_NEAR(zoom(), 50.0f, 1e-3f);
   eval("$s.onUpdateFrame10();");
   EXPECT_EQ(eval("return $zooms;"), "1");

   // A dead player leaves the zoom alone; the factor still answers.
   eval("Hero.isDead = true; Cam.setPosition(\"5 5\"); $s.onUpdateFrame10();");
   EXPECT_NEAR(zoom(), 50.0f, 1e-3f);
   EXPECT_EQ(eval("return $s.getZoomFactor(\"5 5\");"), "1");
   // No player at all: the same.
   eval("Hero.isDead = false; Hero.delete(); $s.onUpdateFrame10();");
   EXPECT_NEAR(zoom(), 50.0f, 1e-3f);

   // Without a smoother the zoom runs straight between the two values.
   eval("ScaleCurve.delete();");
   EXPECT_NEAR(std::stof(eval("return $s.getZoomFactor(\"0.75 0\");")), 0.75f, 1e-4f);
   // The smoother it owns goes with it.
   eval("$s.smoother = new Smoother(Curve2); Zone.removeBehavior($s);");
   EXPECT_EQ(eval("return isObject(Curve2);"), "0");
}
} // namespace
