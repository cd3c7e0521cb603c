// Colours taken once per triangle where every corner of a quad has the same
// one: the particles of a blended, smooth-filtered emitter whose colours
// change with age, frame for frame against interpolated colours, and the
// shade model and alpha test left as the drawing found them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Z2D/particles/z2dParticleEffect.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "dgl/glStateCache.h"
#include "harness/testEnvironment.h"
#include "platform/platformGL.h"
#include "z2d/z2dRenderFixture.h"

using z2dtest::eval;

namespace
{
class Z2DFlatColourTest : public z2dtest::Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;

   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      if (IsSkipped())
         return;
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      std::filesystem::create_directories("z2dflat");
      const std::string target = "z2dflat/cells.png";
      const std::string unique = target + "." + std::to_string(::getpid());
      std::filesystem::copy_file(plxtest::dataPath("z2d/cells.png"), unique,
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::rename(unique, target);
      ResManager::create();
      ResourceManager->addPath("z2dflat");
      // The whole picture of six coloured cells, smooth-filtered.
      eval("new z2dImageMapDatablock(FlatWhole) { imageName = \"z2dflat/cells.png\"; imageMode = FULL; };");
      scene = makeScene("FlatColourScene");
   }

   void TearDown() override
   {
      if (!IsSkipped())
      {
         FlatColourScope::setEnabled(true);
         Sim::shutDown();
         Sim::startUp();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
         ResManager::destroy();
      }
      Z2DRenderFixture::TearDown();
   }

   /// The scene over grey, with the scene window's alpha test on.
   std::vector<U8> frame(bool flat)
   {
      FlatColourScope::setEnabled(flat);
      clear(ColorI(90, 90, 90, 255));
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GREATER, 0.0f);
      scene->renderView(RectF(0, 0, F32(Width), F32(Height)), Z2D::AllMask, Z2D::AllMask, scene->getDebugStats());
      FlatColourScope::setEnabled(true);
      std::vector<U8> pixels(size_t(Width) * size_t(Height) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
   }
};

TEST_F(Z2DFlatColourTest, ParticlesDrawTheSamePixelsAsWithInterpolatedColours)
{
   z2dParticleEffect* effect = new z2dParticleEffect;
   effect->setSize(z2dVector(10, 10));
   effect->setPosition(z2dVector(160, 120));
   ASSERT_TRUE(effect->addToSim());
   scene->addToScene(effect, false);
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   ASSERT_TRUE(emitter->setImageMap("FlatWhole", 0));
   emitter->findGraph("quantity_base")->addDataKey(0, 300);
   emitter->findGraph("particlelife_base")->addDataKey(0, 2);
   emitter->findGraph("speed_base")->addDataKey(0, 40);
   emitter->findGraph("sizex_base")->addDataKey(0, 23.3f);
   emitter->findGraph("spin_base")->addDataKey(0, 90);
   emitter->findGraph("red_life")->addDataKey(1, 0.1f);
   emitter->findGraph("blue_life")->addDataKey(1, 0.6f);
   emitter->findGraph("visibility_life")->addDataKey(1, 0.3f);
   ASSERT_TRUE(effect->playEffect(true));
   for (int i = 0; i < 40; i++)
      effect->integrateObject(0, 0.05f, nullptr);
   ASSERT_GT(effect->getParticleCount(), 100u);

   // Own-alpha blending (the default) and additive particles.
   for (const bool intense : {false, true})
   {
      SCOPED_TRACE(intense ? "intense" : "blended");
      emitter->mIntenseParticles = intense;
      const std::vector<U8> smooth = frame(false);
      const std::vector<U8> flat = frame(true);
      size_t changed = 0, differ = 0;
      for (size_t i = 0; i < flat.size(); i++)
      {
         changed += i % 4 != 3 && smooth[i] != 90;
         differ += flat[i] != smooth[i];
      }
      EXPECT_GT(changed, smooth.size() / 20) << "the particles cover the middle of the window";
      EXPECT_EQ(differ, 0u);
      EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST)) << "the alpha test is on again";
      GLint model = 0;
      glGetIntegerv(GL_SHADE_MODEL, &model);
      EXPECT_EQ(model, GL_SMOOTH);
   }

   // A shade model set by the caller stays; with lighting on colours are
   // left interpolated.
   glShadeModel(GL_FLAT);
   frame(true);
   GLint model = 0;
   glGetIntegerv(GL_SHADE_MODEL, &model);
   EXPECT_EQ(model, GL_FLAT);
   glShadeModel(GL_SMOOTH);
   glEnable(GL_LIGHTING);
   {
      FlatColourScope scope;
      glGetIntegerv(GL_SHADE_MODEL, &model);
      EXPECT_EQ(model, GL_SMOOTH);
   }
   glDisable(GL_LIGHTING);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
