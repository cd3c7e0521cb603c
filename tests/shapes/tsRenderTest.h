#pragma once
// Shape drawing tests: a hidden window with a GL context (skipped without a
// display), the texture and resource managers, a camera that looks at the
// origin the way shapes are drawn (y forward, z up) through a square
// orthographic view, and pixel probes in that view.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "dgl/glTestWindow.h"
#include "harness/testEnvironment.h"
#include "shapes/tsMaterialList.h"
#include "shapes/tsRenderState.h"
#include "shapes/tsShape.h"

namespace tstest
{
struct RGBA
{
   S32 r, g, b, a;
   bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
inline std::ostream& operator<<(std::ostream& os, const RGBA& c)
{
   return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
/// Channels within a tolerance of each other (alpha not compared).
inline ::testing::AssertionResult near(const RGBA& got, const RGBA& want, S32 tolerance = 3)
{
   if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
       std::abs(got.b - want.b) <= tolerance)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

class ShapeDrawTest : public GLTestWindow
{
 protected:
   /// The square view the shape is drawn into, at the window's lower left.
   static constexpr S32 View = 128;

   void SetUp() override
   {
      GLTestWindow::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      ResManager::create();
      registerShapeResources(ResourceManager);
      ResourceManager->addPath(plxtest::dataPath("shapes").c_str());
      gShapeRenderState = ShapeRenderState();
      glDisable(GL_LIGHTING);
      glDisable(GL_DEPTH_TEST);
   }

   void TearDown() override
   {
      gShapeRenderState = ShapeRenderState();
      if (ResourceManager)
         ResManager::destroy();
      if (TextureManager::isCreated())
      {
         TextureManager::preDestroy();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
      }
      GLTestWindow::TearDown();
   }

   /// Projection and modelview of a camera turned as given (its y axis is
   /// forward, its z axis up) that stands back from the origin and sees -r..r
   /// of the scene in the view.
   static void lookFrom(MatrixF camera, F32 r = 2.0f)
   {
      glViewport(0, 0, View, View);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      dgl::setFrustumPlanes(-r, r, -r, r, 1.0, 20.0 * r, true);
      glMatrixMode(GL_MODELVIEW);
      Point3F forward;
      camera.getColumn(1, &forward);
      camera.setPosition(forward * (-10.0f * r));
      camera.inverse();
      dgl::loadTransform(camera);
   }
   /// Looking down from above (screen right is x, up is y), or from -y
   /// (screen right is x, up is z).
   static void lookAt(bool fromAbove, F32 r = 2.0f)
   {
      MatrixF camera(true);
      if (fromAbove)
      {
         camera.setColumn(1, Point3F(0, 0, -1));
         camera.setColumn(2, Point3F(0, 1, 0));
      }
      lookFrom(camera, r);
   }

   static void clearTo(const RGBA& c)
   {
      glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   }

   /// A pixel of the view, x and y from its lower left.
   static RGBA at(S32 x, S32 y)
   {
      U8 p[4] = {};
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
      return {p[0], p[1], p[2], p[3]};
   }
   /// A pixel at scene point (sx, sz) of a view of -r..r.
   static RGBA atScene(F32 sx, F32 sy, F32 r = 2.0f)
   {
      return at(S32((sx / r + 1.0f) * 0.5f * View), S32((sy / r + 1.0f) * 0.5f * View));
   }

   static std::vector<U8> fixture(const std::string& name)
   {
      std::ifstream in(plxtest::dataPath("shapes/" + name), std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(in), {});
   }

   /// A shape read through the resource manager (so its folder is known).
   static Resource<TSShape> loadShape(const std::string& name)
   {
      return ResourceManager->load(plxtest::dataPath("shapes/" + name).c_str());
   }

   /// A texture of one colour, w x h, that nothing else names.
   static TextureRef solid(const char* name, const RGBA& c, U32 size = 8)
   {
      GBitmap* bmp = new GBitmap(size, size, false, GBitmap::RGBA);
      for (U32 i = 0; i < size * size; i++)
      {
         U8* p = bmp->getBits() + i * 4;
         p[0] = U8(c.r);
         p[1] = U8(c.g);
         p[2] = U8(c.b);
         p[3] = U8(c.a);
      }
      return TextureRef(name, bmp, TexBitmap, false);
   }
};
} // namespace tstest
