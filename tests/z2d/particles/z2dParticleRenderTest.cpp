// Pixel probes of drawn particle effects: frames of a real image map made by
// ImageMagick (tests/data/z2d/makeImages.sh), emitter order, additive
// drawing, colours from the life graphs, texture flips and a deleted map.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "harness/testEnvironment.h"
#include "platform/platformGL.h"
#include "z2d/z2dRenderFixture.h"

using z2dtest::eval;

namespace
{
// Draws particle effects into a test context and reads single pixels back to see which particle
// ends up visible. A test builds an effect in the shared scene, gives it emitters, advances it so
// that particles exist, and then renders; drawing again without advancing shows the same particles
// under changed settings. The picture's cells have plain, strong colours, so a probe tells
// directly which frame was drawn and how it was mixed.
const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), Yellow(255, 255, 0), Magenta(255, 0, 255),
    Black(0, 0, 0);

class Z2DParticleRenderTest : public z2dtest::Z2DRenderFixture
{
 protected:
   z2dSceneGraph* scene = nullptr;

   void SetUp() override
   {
      Z2DRenderFixture::SetUp();
      // A skip raised in the base SetUp only leaves that function, so it has to be checked here
      // before any texture work starts.
      if (IsSkipped())
         return;
      TextureManager::create();
      TextureManager::setDisplayActive(true);
      std::filesystem::create_directories("z2dparticles");
      const std::string target = "z2dparticles/cells.png";
      // The picture is copied under a name holding the process id and then renamed into place. The
      // rename swaps the file in one step, so test processes running side by side do not read a
      // half-written picture.
      const std::string unique = target + "." + std::to_string(::getpid());
      std::filesystem::copy_file(plxtest::dataPath("z2d/cells.png"), unique,
                                 std::filesystem::copy_options::overwrite_existing);
      std::filesystem::rename(unique, target);
      ResManager::create();
      ResourceManager->addPath("z2dparticles");
      // Six 32x32 cells: red, green, blue, yellow, cyan, white; and the whole picture.
      eval("new z2dImageMapDatablock(ParticleCells) { imageName = \"z2dparticles/cells.png\"; imageMode = CELL; "
           "cellWidth = 32; cellHeight = 32; filterMode = NONE; filterPad = false; };");
      eval("new z2dImageMapDatablock(ParticleWhole) { imageName = \"z2dparticles/cells.png\"; imageMode = FULL; "
           "filterMode = NONE; filterPad = false; };");
      scene = makeScene("ParticleRenderScene");
   }

   void TearDown() override
   {
      if (!IsSkipped())
      {
         // Shutting the simulation down deletes the image maps and effects while the texture
         // manager still exists; the reverse order would leave them alive without it. The
         // simulation is started again before the base TearDown runs.
         Sim::shutDown();
         Sim::startUp();
         TextureManager::destroy();
         TextureManager::setDisplayActive(false);
         ResManager::destroy();
      }
      Z2DRenderFixture::TearDown();
   }

   z2dParticleEffect* makeEffect(const z2dVector& position)
   {
      z2dParticleEffect* effect = new z2dParticleEffect;
      effect->setSize(z2dVector(10, 10));
      effect->setPosition(position);
      // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
      // The effect is registered before it joins the scene.
      EXPECT_TRUE(effect->addToSim());
      scene->addToScene(effect, false);
      return effect;
   }

   /// One particle that stays at the effect's position, w x h units, showing a frame.
   z2dParticleEmitter* addStill(z2dParticleEffect* effect, const char* map, U32 frame, F32 w, F32 h)
   {
      z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
      EXPECT_TRUE(emitter->setImageMap(map, frame));
      emitter->setSingleParticle(true);
      // Only square particles keep a fixed aspect; a 100 x 64 one needs its height taken from its
      // own graph.
      emitter->mFixedAspect = w == h;
      emitter->findGraph("sizex_base")->addDataKey(0, w);
      emitter->findGraph("sizey_base")->addDataKey(0, h);
      return emitter;
   }

   // Starts the effect only if it is not playing, so a second call advances it without a restart
   // and lets an emitter added in between create its particle.
   void tick(z2dParticleEffect* effect)
   {
      if (!effect->getIsEffectPlaying())
      {
         ASSERT_TRUE(effect->playEffect(true));
      }
      effect->integrateObject(0, 0.016f, nullptr);
   }

   void render()
   {
      clear();
      // The view spans Width x Height world units, one per pixel, so pixel(100, 100) probes the
      // world point (100, 100).
      scene->renderView(RectF(0, 0, F32(Width), F32(Height)), Z2D::AllMask, Z2D::AllMask, scene->getDebugStats());
   }
};

TEST_F(Z2DParticleRenderTest, EmitterOrderAndAdditiveDrawing)
{
   z2dParticleEffect* effect = makeEffect(z2dVector(100, 100));
   z2dParticleEmitter* first = addStill(effect, "ParticleCells", 0, 20, 20);  // red, drawn last
   z2dParticleEmitter* second = addStill(effect, "ParticleCells", 1, 40, 40); // green, below it
   tick(effect);
   render();
   // Around (100, 100) the red quad covers 90 to 110 and the green one 80 to 120. So x = 85 meets
   // green alone and x = 125 neither.
   EXPECT_EQ(pixel(100, 100), Red) << "the first emitter is on top";
   EXPECT_EQ(pixel(85, 100), Green);
   EXPECT_EQ(pixel(125, 100), Black);

   // Red added to the green below gives yellow. Had the switched-off blending counted, the probe
   // would have stayed red.
   first->mIntenseParticles = true;
   first->setBlending(false, 0, 0);
   render();
   EXPECT_EQ(pixel(100, 100), Yellow) << "intense particles add, whatever blending says";

   first->mIntenseParticles = false;
   effect->moveEmitter(0, 1);
   render();
   EXPECT_EQ(pixel(100, 100), Green) << "moved behind, the red particle is covered";
   (void)second;
}

TEST_F(Z2DParticleRenderTest, ColoursFlipsAndADeletedMap)
{
   z2dParticleEffect* effect = makeEffect(z2dVector(160, 120));
   z2dParticleEmitter* white = addStill(effect, "ParticleCells", 5, 20, 20);
   // Cell 5 is white; with its green held at 0, (255, 255, 255) becomes (255, 0, 255).
   white->findGraph("green_life")->addDataKey(0, 0);
   tick(effect);
   render();
   EXPECT_EQ(pixel(160, 120), Magenta) << "the life graphs tint the frame";

   // The whole picture on a 100 x 64 quad: red at its top left, blue toward its top right.
   white->setVisible(false);
   // The white emitter is hidden first, as the earlier emitter would be drawn on top and cover the
   // middle of the picture.
   z2dParticleEmitter* whole = addStill(effect, "ParticleWhole", 0, 100, 64);
   tick(effect);
   render();
   // The quad spans x 110 to 210 and y 88 to 152, so the probes at x = 115 and 180 lie inside it.
   // Mirrored about x = 160 they become 205 and 140.
   EXPECT_EQ(pixel(160 - 45, 120 - 27), Red);
   EXPECT_EQ(pixel(160 + 20, 120 - 27), Blue);
   whole->mFlipX = true;
   render();
   EXPECT_EQ(pixel(160 - 20, 120 - 27), Blue) << "mirrored in place";
   EXPECT_EQ(pixel(160 + 45, 120 - 27), Red);

   // The emitter stays visible and the effect keeps playing, so the next render meets an emitter
   // whose map is gone.
   eval("ParticleWhole.delete();");
   render();
   EXPECT_EQ(pixel(160, 120), Black) << "a deleted image map draws nothing";
   EXPECT_EQ(pixel(160 + 45, 120 - 27), Black);
}

TEST_F(Z2DParticleRenderTest, ALargeEmitterDrawsEveryParticleInOrder)
{
   // More particles than one draw call takes, all on one spot: the newest,
   // drawn last and least faded, must come out on top, from a buffer object
   // and from client memory alike. 17,000 particles pass the 16,384 quads
   // one indexed draw can number.
   ASSERT_TRUE(gGLState.hasBufferObjects) << "the test context offers buffer objects";
   z2dParticleEffect* effect = makeEffect(z2dVector(160, 120));
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   ASSERT_TRUE(emitter->setImageMap("ParticleCells", 5));
   // Without blending the probe shows the top particle alone, not a mix of the thousands beneath
   // it.
   emitter->setBlending(false, 0, 0);
   emitter->findGraph("quantity_base")->addDataKey(0, 1000);
   // Longer than the 18 seconds simulated below, so no particle dies and the count can pass
   // 16,384.
   emitter->findGraph("particlelife_base")->addDataKey(0, 18.5f);
   emitter->findGraph("speed_base")->addDataKey(0, 0);
   emitter->findGraph("sizex_base")->addDataKey(0, 20);
   // Red fades to 0 over a particle's life, which makes colour a measure of age. After 17 of 18.5
   // seconds about 255 * (1 - 17 / 18.5) = 21 is left, under the limit of 40, while a new particle
   // keeps almost all of it.
   emitter->findGraph("red_life")->addDataKey(1, 0);
   ASSERT_TRUE(effect->playEffect(true));
   for (int i = 0; i < 18; i++)
      effect->integrateObject(0, 1.0f, nullptr);
   ASSERT_GT(effect->getParticleCount(), 16384u);

   for (const bool buffers : {true, false})
   {
      SCOPED_TRACE(buffers ? "buffer objects" : "client memory");
      // Both passes draw the same particles, so a difference can only come from how the vertices
      // reach the driver.
      gGLState.hasBufferObjects = buffers;
      emitter->mFirstInFrontOrder = false;
      render();
      EXPECT_GE(pixel(160, 120).red, 250) << "the newest particle is on top";
      EXPECT_EQ(pixel(160, 120).green, 255);

      emitter->mFirstInFrontOrder = true;
      render();
      EXPECT_LT(pixel(160, 120).red, 40) << "first in front: the oldest is on top";
   }
   // The flag is global state, so it is put back for the tests that follow.
   gGLState.hasBufferObjects = true;
}

TEST_F(Z2DParticleRenderTest, AnimatedParticlesShowTheirOwnFrame)
{
   // Frames 2 and 3 are the blue and yellow cells. Two frames in 1 second give each half a second:
   // at 0.016 the first shows, and at 0.616 the second.
   eval("new z2dAnimationDatablock(ParticleBlink) { imageMap = ParticleCells; animationFrames = \"2 3\"; "
        "animationTime = 1; };");
   z2dParticleEffect* effect = makeEffect(z2dVector(100, 100));
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   ASSERT_TRUE(emitter->setAnimationName("ParticleBlink"));
   emitter->setSingleParticle(true);
   emitter->findGraph("sizex_base")->addDataKey(0, 20);
   tick(effect);
   render();
   EXPECT_EQ(pixel(100, 100), Blue) << "the first frame";
   effect->integrateObject(0, 0.6f, nullptr);
   render();
   EXPECT_EQ(pixel(100, 100), Yellow) << "the particle's controller moved on";
}
} // namespace
