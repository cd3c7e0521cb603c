// The 3D shape object drawn through a scene window on a real GL context, with
// pixel probes: the shape fills the object's rectangle and nothing outside
// it, its 3D rotation shows, the window's edge cuts it off, the "D3D" display
// device draws no 3D.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/window/z2dSceneWindow.h"
#include "Z2D/shapes/z2dShape3D.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "harness/testEnvironment.h"
#include "shapes/tsShape.h"
#include "z2d/z2dRenderFixture.h"

using z2dtest::eval;

namespace
{
class Z2DShape3DRenderTest : public z2dtest::Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;
   z2dSceneWindow* window = nullptr;

   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      ResManager::create();
      registerShapeResources(ResourceManager);
      ResourceManager->addPath(plxtest::dataPath("shapes").c_str());
      Con::setVariable("$shapes", plxtest::dataPath("shapes").c_str());
      Con::setVariable("$pref::Video::displayDevice", "OpenGL");
      scene = makeScene("World");
      // The left half of the GL window shows the world's (0, 0)-(160, 120),
      // one unit a pixel.
      window = new z2dSceneWindow;
      ASSERT_TRUE(window->addToSimNamed("ShapeView"));
      window->setBounds(Point2I(0, 0), Point2I(160, 120));
      window->setSceneGraph(scene);
      window->setCurrentCameraArea(RectF(0, 0, 160, 120));
   }

   void TearDown() override
   {
      if (!IsSkipped())
      {
         Sim::shutDown();
         Sim::startUp();
         ResManager::destroy();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
      }
      Z2DRenderFixture::TearDown();
   }

   /// A cube (two units across, centred) on a 40 x 40 object at the point.
   z2dShape3D* cubeAt(const char* name, const char* position)
   {
      eval(std::string("new z2dShape3D(") + name + ") { scenegraph = World; Size = \"40 40\"; Position = \"" +
           position + "\"; shape = $shapes @ \"/cube.dts\"; };");
      z2dShape3D* object = dynamic_cast<z2dShape3D*>(Sim::lookupObject(name));
      EXPECT_NE(object, nullptr);
      EXPECT_NE(object ? object->getShapeInstance() : nullptr, nullptr);
      return object;
   }

   void draw()
   {
      clear();
      runTicks(1);
      window->onRender(Point2I(0, 0), RectI(0, 0, 160, 120));
   }

   static bool drawn(S32 x, S32 y)
   {
      const ColorI c = pixel(x, y);
      return c.red + c.green + c.blue > 30;
   }
};

TEST_F(Z2DShape3DRenderTest, TheShapeFillsTheObjectsRectangleOnly)
{
   cubeAt("Box", "60 60");
   draw();
   // Seen face on, the cube's front face is the whole rectangle (40..80).
   for (const auto& p : {Point2I(60, 60), Point2I(42, 42), Point2I(77, 77), Point2I(42, 77)})
      EXPECT_TRUE(drawn(p.x, p.y)) << p.x << ", " << p.y;
   for (const auto& p : {Point2I(37, 60), Point2I(83, 60), Point2I(60, 37), Point2I(60, 83)})
      EXPECT_FALSE(drawn(p.x, p.y)) << p.x << ", " << p.y;

   // Turned 45 degrees about the view axis (script z), the corners are empty;
   // turned about script y, the cube still covers the rectangle.
   eval("Box.setShapeRotation(0, 45, 0);");
   draw();
   EXPECT_TRUE(drawn(42, 42));
   eval("Box.setShapeRotation(0, 0, 45);");
   draw();
   EXPECT_TRUE(drawn(60, 60));
   EXPECT_TRUE(drawn(60, 44));
   EXPECT_FALSE(drawn(42, 42));
   EXPECT_FALSE(drawn(77, 77));
}

TEST_F(Z2DShape3DRenderTest, TheWindowsEdgeCutsTheShapeOff)
{
   // Half of this rectangle (130..170) lies right of the window (0..160).
   cubeAt("Edge", "150 60");
   draw();
   EXPECT_TRUE(drawn(140, 60));
   EXPECT_TRUE(drawn(158, 60));
   EXPECT_FALSE(drawn(162, 60));
   EXPECT_FALSE(drawn(168, 60));
}

TEST_F(Z2DShape3DRenderTest, TheD3DDeviceDrawsNoShape)
{
   cubeAt("Device", "60 60");
   const struct
   {
      const char* device;
      bool drawn;
   } cases[] = {{"d3d", false}, {"D3D", false}, {"OpenGL", true}, {"", true}};
   for (const auto& c : cases)
   {
      Con::setVariable("$pref::Video::displayDevice", c.device);
      draw();
      EXPECT_EQ(drawn(60, 60), c.drawn) << c.device;
   }
}
} // namespace
