// Static sprites and particles reach GL batched from vertex arrays, animated
// sprites quad by quad in immediate mode. Shown alone, on the same corners
// and with the same frame, they must give the very same picture: where a
// pixel centre falls exactly on a texel edge, how the rasteriser splits and
// shades the quad decides which texel is taken. The picture has a colour of
// its own in every texel (tests/data/z2d/makePictures.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Z2D/particles/z2dParticleEffect.h"
#include "Z2D/sprites/z2dAnimatedSprite.h"
#include "Z2D/sprites/z2dStaticSprite.h"
#include "platform/platformGL.h"
#include "z2d/z2dPictureFixture.h"

using z2dtest::eval;

namespace
{
const RectF WindowView(0, 0, 320, 240);
// A 200 x 150 view shown over the 320 x 240 window.
const RectF SmallView(0, 0, 200, 150);

struct Placement
{
   const char* name;
   z2dVector position, size;
   F32 rotation;
   RectF view;
   /// Pixel centres on the picture's far edges sample just past it, where
   /// the sprites' wrapping and the particles' clamping differ.
   bool pastTheEdge;
};

// Corners on pixel edges and on pixel centres, turned, and the picture
// stretched over a whole view.
const Placement Placements[] = {
    {"plain", z2dVector(160, 120), z2dVector(128, 128), 0, WindowView, false},
    {"half-pixel corners", z2dVector(100.5f, 90.5f), z2dVector(128, 128), 0, WindowView, true},
    {"turned 45", z2dVector(160, 120), z2dVector(128, 128), 45, WindowView, false},
    {"turned 90", z2dVector(160, 120), z2dVector(200, 150), 90, WindowView, false},
    {"stretched over the window", z2dVector(100, 75), z2dVector(200, 150), 0, WindowView, false},
    {"stretched over a 200 x 150 view", z2dVector(100, 75), z2dVector(200, 150), 0, SmallView, false},
};

struct Look
{
   const char* name;
   bool blend;
   ColorF colour;
};

const Look Looks[] = {
    {"plain", true, ColorF(1, 1, 1, 1)},
    {"tinted", true, ColorF(0.8f, 0.5f, 1.0f, 1.0f)},
    {"unblended", false, ColorF(1, 1, 1, 1)},
};

class Z2DSpriteTwinsTest : public z2dtest::Z2DPictureFixture
{
 protected:
   void SetUp() override
   {
      Z2DPictureFixture::SetUp();
      if (IsSkipped())
         return;
      // The picture unfiltered and smooth-filtered, each with a one-frame
      // animation of it; "Other" maps hold the same picture in a texture of
      // their own.
      for (const std::string filter : {"NONE", "SMOOTH"})
         for (const std::string& map : {"Texels" + filter, "Texels" + filter + "Other"})
         {
            eval("new z2dImageMapDatablock(" + map + ") { imageName = \"z2dpictures/texels.png\"; imageMode = FULL;" +
                 " filterMode = " + filter + "; filterPad = false; };");
            eval("new z2dAnimationDatablock(" + map + "Still) { imageMap = " + map +
                 "; animationFrames = \"0\"; animationTime = 1; };");
         }
   }

   template <class T> T* add(T* object)
   {
      EXPECT_TRUE(object->addToSim());
      scene->addToScene(object, false);
      return object;
   }

   static void place(z2dSceneObject* object, const Placement& at, const Look& look)
   {
      object->setPosition(at.position);
      object->setSize(at.size);
      object->setRotation(at.rotation);
      object->setBlending(look.blend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      object->setBlendColour(look.colour);
      object->integrateObject(0, 0, nullptr);
   }

   /// The scene over grey, showing `view` (world units) over the whole window.
   std::vector<U8> frame(const RectF& view)
   {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(view.point.x, view.point.x + view.extent.x, view.point.y + view.extent.y, view.point.y, 0.0, 32.0);
      glMatrixMode(GL_MODELVIEW);
      clear(ColorI(90, 90, 90, 255));
      scene->renderView(view, Z2D::AllMask, Z2D::AllMask, scene->getDebugStats());
      std::vector<U8> pixels(size_t(Width) * size_t(Height) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
   }

   /// Pixels not of the grey background.
   static size_t drawn(const std::vector<U8>& pixels)
   {
      size_t count = 0;
      for (size_t i = 0; i < pixels.size(); i += 4)
         count += pixels[i] != 90 || pixels[i + 1] != 90 || pixels[i + 2] != 90;
      return count;
   }

   /// Pixels whose colour differs between two frames.
   static size_t differing(const std::vector<U8>& a, const std::vector<U8>& b)
   {
      size_t differ = 0;
      for (size_t i = 0; i < a.size(); i += 4)
         differ += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
      return differ;
   }

   /// Draws `batched` alone, then `immediate` alone, and compares every pixel.
   void expectSamePixels(z2dSceneObject* batched, z2dSceneObject* immediate, const RectF& view)
   {
      batched->setVisible(true);
      immediate->setVisible(false);
      const std::vector<U8> first = frame(view);
      batched->setVisible(false);
      immediate->setVisible(true);
      const std::vector<U8> second = frame(view);
      EXPECT_GT(drawn(second), size_t(Width * Height / 5)) << "the picture shows";
      EXPECT_EQ(differing(first, second), 0u) << "pixels that differ";
   }
};
} // namespace

TEST_F(Z2DSpriteTwinsTest, AStaticAndAnAnimatedSpriteOfOneFrameDrawTheSamePixels)
{
   for (const std::string filter : {"NONE", "SMOOTH"})
   {
      z2dStaticSprite* still = add(new z2dStaticSprite);
      ASSERT_TRUE(still->setImageMap(("Texels" + filter).c_str(), 0));
      z2dAnimatedSprite* player = add(new z2dAnimatedSprite);
      ASSERT_TRUE(player->playAnimation(("Texels" + filter + "Still").c_str(), false, -1, false));
      for (const Placement& at : Placements)
         for (const Look& look : Looks)
         {
            SCOPED_TRACE(testing::Message() << filter << ", " << at.name << ", " << look.name);
            place(still, at, look);
            place(player, at, look);
            expectSamePixels(still, player, at.view);
         }
      still->deleteFromSim();
      player->deleteFromSim();
   }
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Z2DSpriteTwinsTest, AStillParticleDrawsThePixelsOfAnAnimatedSpriteOfItsFrame)
{
   z2dParticleEffect* effect = add(new z2dParticleEffect);
   effect->setSize(z2dVector(10, 10));
   z2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   // Unfiltered: smooth filtering mixes in what lies past the edges, where
   // the sprites' wrapping and the particles' clamping differ.
   ASSERT_TRUE(emitter->setImageMap("TexelsNONE", 0));
   emitter->setSingleParticle(true);
   emitter->mFixedAspect = false;
   z2dAnimatedSprite* player = add(new z2dAnimatedSprite);
   ASSERT_TRUE(player->playAnimation("TexelsNONEStill", false, -1, false));
   for (const Placement& at : Placements)
   {
      // Particles turn with their own spin, not as sprites do.
      if (at.rotation != 0 || at.pastTheEdge)
         continue;
      for (const Look& look : Looks)
      {
         SCOPED_TRACE(testing::Message() << at.name << ", " << look.name);
         effect->setPosition(at.position);
         effect->integrateObject(0, 0, nullptr);
         emitter->setBlending(look.blend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         emitter->findGraph("sizex_base")->addDataKey(0, at.size.x);
         emitter->findGraph("sizey_base")->addDataKey(0, at.size.y);
         emitter->findGraph("red_life")->addDataKey(0, look.colour.red);
         emitter->findGraph("green_life")->addDataKey(0, look.colour.green);
         emitter->findGraph("blue_life")->addDataKey(0, look.colour.blue);
         effect->stopEffect(false, false);
         ASSERT_TRUE(effect->playEffect(true));
         effect->integrateObject(0, 0.016f, nullptr);
         ASSERT_EQ(effect->getParticleCount(), 1u);
         place(player, at, look);
         expectSamePixels(effect, player, at.view);
      }
   }
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

namespace
{
/// Sprites in a grid over a view, the outer ones across its edges, where the
/// texels the rasteriser takes at a tie depend on which quads share a draw.
/// Each place holds a static sprite and its animated twin; `statics` says,
/// place by place in draw order, which of the two shows in the mixed crowd
/// (repeated).
struct Crowd
{
   const char* name;
   U32 places;
   F32 rotation, width;
   z2dVector shift;
   RectF view;
   const char* filter;
   bool flipX, flipY;
   const char* statics;
};

const Crowd Crowds[] = {
    {"turned 45", 100, 45, 15.6f, z2dVector(0, 0), SmallView, "NONE", false, false, "SA"},
    {"turned 45, flipped", 99, 45, 15.6f, z2dVector(0, 0), SmallView, "NONE", true, false, "SSA"},
    {"turned 30, smooth, off the pixel grid", 100, 30, 12.3f, z2dVector(0.37f, 0.81f), SmallView, "SMOOTH", false,
     false, "SA"},
    {"turned 45 on the window's pixels, flipped both ways", 99, 45, 31.2f, z2dVector(0.5f, 0.5f), WindowView, "NONE",
     true, true, "SAA"},
    {"turned 90, flipped", 100, 90, 15.6f, z2dVector(0.25f, 0), SmallView, "NONE", false, true, "SSA"},
    {"upright, off the pixel grid", 100, 0, 14.1f, z2dVector(0.5f, 0.25f), SmallView, "NONE", false, false, "SA"},
};

const ColorF White(1, 1, 1, 1);
const ColorF Tint(0.8f, 0.5f, 1.0f, 1.0f);

/// A look of both twins at a place.
struct TwinLook
{
   bool blend;
   S32 src, dst;
   ColorF colour;
   bool otherImage;
};

/// Two looks that the places of a crowd take in turn, in runs of one length
/// from 1 to LongestRun; they differ in one respect (or in none).
struct LookChange
{
   const char* name;
   TwinLook first, second;
};

constexpr S32 SrcAlpha = GL_SRC_ALPHA, OneMinusSrcAlpha = GL_ONE_MINUS_SRC_ALPHA;
const LookChange LookChanges[] = {
    {"one look", {true, SrcAlpha, OneMinusSrcAlpha, White, false}, {true, SrcAlpha, OneMinusSrcAlpha, White, false}},
    {"colour", {true, SrcAlpha, OneMinusSrcAlpha, Tint, false}, {true, SrcAlpha, OneMinusSrcAlpha, White, false}},
    {"alpha",
     {true, SrcAlpha, OneMinusSrcAlpha, White, false},
     {true, SrcAlpha, OneMinusSrcAlpha, ColorF(1, 1, 1, 0.6f), false}},
    {"image", {true, SrcAlpha, OneMinusSrcAlpha, Tint, false}, {true, SrcAlpha, OneMinusSrcAlpha, Tint, true}},
    {"image, unblended",
     {false, SrcAlpha, OneMinusSrcAlpha, White, false},
     {false, SrcAlpha, OneMinusSrcAlpha, White, true}},
    {"blend function",
     {true, SrcAlpha, OneMinusSrcAlpha, ColorF(1, 1, 1, 0.7f), false},
     {true, GL_ONE, OneMinusSrcAlpha, ColorF(1, 1, 1, 0.7f), false}},
    {"blending on and off",
     {true, SrcAlpha, OneMinusSrcAlpha, Tint, false},
     {false, SrcAlpha, OneMinusSrcAlpha, Tint, false}},
};
constexpr U32 LongestRun = 9;

bool sameLook(const TwinLook& a, const TwinLook& b)
{
   return a.blend == b.blend && a.src == b.src && a.dst == b.dst && a.colour == b.colour &&
          a.otherImage == b.otherImage;
}
} // namespace

// Static sprites between animated ones, or between sprites of another look,
// form short runs: the crowd must look the same whichever of the twins shows
// at each place, whatever the lengths of the runs of one look.
TEST_F(Z2DSpriteTwinsTest, ACrowdOfStaticAndAnimatedTwinsLooksTheSameWhicheverShows)
{
   for (const Crowd& crowd : Crowds)
   {
      const std::string filter = crowd.filter;
      const U32 columns = U32(std::ceil(std::sqrt(crowd.places * 4.0f / 3.0f)));
      const U32 rows = (crowd.places + columns - 1) / columns;
      const z2dVector step(crowd.view.extent.x / F32(columns), crowd.view.extent.y / F32(rows));
      std::vector<z2dStaticSprite*> stills;
      std::vector<z2dAnimatedSprite*> players;
      for (U32 i = 0; i < crowd.places; i++)
      {
         stills.push_back(add(new z2dStaticSprite));
         players.push_back(add(new z2dAnimatedSprite));
      }
      const size_t pattern = std::string(crowd.statics).size();
      auto show = [&](auto isStatic)
      {
         for (U32 i = 0; i < crowd.places; i++)
         {
            stills[i]->setVisible(isStatic(i));
            players[i]->setVisible(!isStatic(i));
         }
         return frame(crowd.view);
      };
      for (const LookChange& change : LookChanges)
      {
         const U32 longest = sameLook(change.first, change.second) ? 1 : LongestRun;
         for (U32 run = 1; run <= longest; run++)
         {
            SCOPED_TRACE(testing::Message() << crowd.name << "; " << change.name << " in runs of " << run);
            for (U32 i = 0; i < crowd.places; i++)
            {
               const TwinLook& look = (i / run) % 2 ? change.second : change.first;
               const std::string map = "Texels" + filter + (look.otherImage ? "Other" : "");
               ASSERT_TRUE(stills[i]->setImageMap(map.c_str(), 0));
               ASSERT_TRUE(players[i]->playAnimation((map + "Still").c_str(), false, -1, false));
               const z2dVector position((F32(i % columns) + 0.5f) * step.x, (F32(i / columns) + 0.5f) * step.y);
               const Placement at{
                   "", position + crowd.shift, z2dVector(crowd.width, crowd.width), crowd.rotation, crowd.view, false};
               for (z2dSceneObject* twin :
                    {static_cast<z2dSceneObject*>(stills[i]), static_cast<z2dSceneObject*>(players[i])})
               {
                  twin->setFlip(crowd.flipX, crowd.flipY);
                  place(twin, at, Look{"", look.blend, look.colour});
                  twin->setBlending(look.blend, look.src, look.dst);
               }
            }
            if (run == 1 && change.first.otherImage != change.second.otherImage)
            {
               EXPECT_NE(stills[0]->getImageMap()->getFrameTexture(0), stills[1]->getImageMap()->getFrameTexture(0))
                   << "the two images are textures of their own";
            }
            const std::vector<U8> mixed = show([&](U32 i) { return crowd.statics[i % pattern] == 'S'; });
            const std::vector<U8> animated = show([](U32) { return false; });
            const std::vector<U8> allStatic = show([](U32) { return true; });
            EXPECT_GT(drawn(animated), size_t(Width * Height / 3)) << "the crowd shows";
            EXPECT_EQ(differing(mixed, animated), 0u) << "pixels of the mixed crowd unlike the animated one";
            EXPECT_EQ(differing(allStatic, animated), 0u) << "pixels of the static crowd unlike the animated one";
         }
      }
      for (U32 i = 0; i < crowd.places; i++)
      {
         stills[i]->deleteFromSim();
         players[i]->deleteFromSim();
      }
   }
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
