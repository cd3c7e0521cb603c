// The texture manager: entry sharing, references and holds without a display,
// and what GL holds after an upload into a real context under a virtual display.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "dgl/gTexManager.h"
#include "dglFixtures.h"
#include "harness/glTestContext.h"

namespace
{
// Exercises texture entries in two settings: without a display, where sharing, reference counts,
// holds and sizes can be checked, and in a real GL context, where the uploaded texels and
// parameters are read back. Most tests build a patterned bitmap with makeBitmap, hand it to the
// manager through a TextureRef and then inspect the entry behind it. The bitmaps handed over are
// not deleted by the tests. The display flag is shared by all tests, so the fixtures switch it off
// again when they finish. The last test loads real image files through the resource manager
// instead.
GBitmap* makeBitmap(U32 w, U32 h, GBitmap::BitmapFormat format = GBitmap::RGB)
{
   GBitmap* bmp = new GBitmap(w, h, false, format);
   U8* bits = bmp->getBits();
   // Byte i holds i * 7 modulo 256, so neighbouring bytes differ and a shifted or repeated texel
   // shows up. Byte 37, for example, holds 259 - 256 = 3.
   for (U32 i = 0; i < bmp->getSurfaceSize(0); i++)
      bits[i] = U8(i * 7);
   return bmp;
}

class TextureManagerTest : public TexturesAndConsole
{
 protected:
   void TearDown() override
   {
      TexturesAndConsole::TearDown();
      TextureManager::setDisplayActive(false);
   }
};

// A hidden window with a current GL context; skipped without a display.
class TextureManagerGL : public TextureManagerTest
{
 protected:
   plxtest::GLTestContext gl;
   // The context must be current before the display is marked active, because from then on
   // creating a texture uploads it.
   void SetUp() override
   {
      PLX_OPEN_GL_CONTEXT(gl, 64, 64);
      TextureManagerTest::SetUp();
      TextureManager::setDisplayActive(true);
   }
   void TearDown() override
   {
      // Google Test calls TearDown even when SetUp has skipped the test. In that case the base
      // SetUp never ran, so its counterpart must not run either.
      if (!gl.dc)
         return;
      // The base teardown comes before the close, while the context still exists.
      TextureManagerTest::TearDown();
      gl.close();
   }

   // Asks about the texture currently bound, so the caller has to bind one first. The -1 remains
   // if GL rejects the query, and then no expected size or format matches.
   static GLint levelParam(GLint level, GLenum pname)
   {
      GLint v = -1;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, pname, &v);
      return v;
   }
   static GLint texParam(GLenum pname)
   {
      GLint v = -1;
      glGetTexParameteriv(GL_TEXTURE_2D, pname, &v);
      return v;
   }
};
} // namespace

TEST_F(TextureManagerTest, SameKeySharesAnEntryAndClampMakesAnother)
{
   TextureRef a("shared", makeBitmap(8, 8), TexBitmap, false);
   // Names are compared without case, so this finds the first entry and adds a reference to it.
   // The clamp flag is part of the key, which gives the third reference an entry of its own.
   TextureRef b("SHARED", makeBitmap(8, 8), TexBitmap, false);
   TextureRef c("shared", makeBitmap(8, 8), TexBitmap, true);
   EXPECT_EQ(a.getEntry(), b.getEntry());
   EXPECT_NE(a.getEntry(), c.getEntry());
   EXPECT_EQ(a.getEntry()->refCount, 2);
   EXPECT_EQ(TextureManager::findEntry(StringTable_insert("Shared"), TexBitmap, true), c.getEntry());
   TextureRef copy = c;
   // Copying a reference raises the count on the same entry from 1 to 2.
   EXPECT_EQ(c.getEntry()->refCount, 2);
   EXPECT_EQ(a.getEntry()->texWidth, 8u);
   EXPECT_EQ(a.getEntry()->glName, 0u) << "no upload while the display is inactive";
}

TEST_F(TextureManagerTest, HeldEntryOutlivesItsLastReferenceUntilHoldsAreCleared)
{
   {
      TextureRef held("held", makeBitmap(16, 16), TexHeld, false);
      EXPECT_TRUE(held.getEntry()->holding);
   }
   StringTableEntry name = StringTable_insert("held");
   // The reference went out of scope with the block above, yet the entry can still be found
   // because it is held.
   ASSERT_NE(TextureManager::findEntry(name, TexHeld, false), nullptr);

   TextureRef stillUsed("used", makeBitmap(16, 16), TexHeld, false);
   // Two entries are held at this point but the result is 1: the unreferenced one is freed, while
   // the one still in use only loses its hold.
   EXPECT_EQ(TextureManager::clearHolds(), 1u);
   EXPECT_EQ(TextureManager::findEntry(name, TexHeld, false), nullptr);
   EXPECT_FALSE(stillUsed.getEntry()->holding);
}

TEST_F(TextureManagerTest, LastReleaseOfAnOrdinaryEntryFreesIt)
{
   TextureRef ref("gone", makeBitmap(4, 4), TexBitmapKeep, false);
   // This type is not held, so dropping the sole reference removes the entry at once.
   ref.release();
   EXPECT_TRUE(ref.isNull());
   EXPECT_EQ(TextureManager::findEntry(StringTable_insert("gone"), TexBitmapKeep, false), nullptr);
}

TEST_F(TextureManagerTest, MipReductionCommandsClampAndSkyTexturesUploadReduced)
{
   TextureManager::setDisplayActive(false);
   // The first argument counts the command name as well as its value. Values are clamped to 0
   // through 5, so 9 becomes 5 and -3 becomes 0.
   Con::executeFunctionArgs(2, "setOpenGLSkyMipReduction", "9");
   EXPECT_EQ(TextureManager::getSkyMipReduction(), 5u);
   Con::executeFunctionArgs(2, "setOpenGLSkyMipReduction", "-3");
   EXPECT_EQ(TextureManager::getSkyMipReduction(), 0u);
   Con::executeFunctionArgs(2, "setOpenGLSkyMipReduction", "2");
   TextureRef sky("sky", makeBitmap(64, 32), TexSky, false);
   // Each reduction step halves both sides: 64 x 32 becomes 32 x 16 and then 16 x 8. The uploaded
   // size is worked out even though no display is active.
   EXPECT_EQ(sky.getEntry()->uploadedWidth, 16u);
   EXPECT_EQ(sky.getEntry()->uploadedHeight, 8u);
   // The setting is global and would otherwise shrink sky textures in later tests.
   Con::executeFunctionArgs(2, "setOpenGLSkyMipReduction", "0");
}

TEST_F(TextureManagerGL, PaddedTextureRepeatsTheLastColumnAndRow)
{
   GBitmap* bmp = makeBitmap(100, 60, GBitmap::RGBA);
   TextureRef ref("pad", bmp, TexBitmap, false);
   TextureEntry* e = ref.getEntry();
   ASSERT_NE(e->glName, 0u);
   EXPECT_EQ(e->bitmapWidth, 100u);
   // Each side is rounded up to a power of two: 100 to 128 and 60 to 64. The entry keeps the
   // bitmap's own width separately.
   EXPECT_EQ(e->texWidth, 128u);
   EXPECT_EQ(e->texHeight, 64u);
   glBindTexture(GL_TEXTURE_2D, e->glName);
   EXPECT_EQ(levelParam(0, GL_TEXTURE_WIDTH), 128);
   EXPECT_EQ(levelParam(0, GL_TEXTURE_HEIGHT), 64);
   EXPECT_EQ(levelParam(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
   EXPECT_EQ(texParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
   EXPECT_EQ(texParam(GL_TEXTURE_WRAP_S), GL_REPEAT);

   std::vector<U8> pixels(128 * 64 * 4);
   glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
   // Returns the red byte of a texel. The rows read back are 128 texels wide, whereas the source
   // pattern below has rows of 100.
   const auto at = [&](U32 x, U32 y) { return pixels[(y * 128 + x) * 4]; };
   // Recreate the source pattern: byte i holds i * 7.
   const auto src = [](U32 x, U32 y) { return U8((y * 100 + x) * 4 * 7); };
   EXPECT_EQ(at(0, 0), src(0, 0));
   EXPECT_EQ(at(99, 10), src(99, 10));
   // Columns 100 to 127 repeat column 99, and rows 60 to 63 repeat row 59. Texel (127, 10) thus
   // equals source (99, 10): 1099 * 28 modulo 256 is 52.
   EXPECT_EQ(at(127, 10), src(99, 10));
   EXPECT_EQ(at(20, 63), src(20, 59));
   EXPECT_EQ(at(127, 63), src(99, 59));
}

TEST_F(TextureManagerGL, NonPowerOfTwoMipChainUploadsEveryLevelPadded)
{
   // Every level of an odd-sized chain is padded, so none is read past its end.
   TextureRef ref("mips", makeBitmap(100, 60), TexUnreduced, true);
   TextureEntry* e = ref.getEntry();
   ASSERT_NE(e->glName, 0u);
   glBindTexture(GL_TEXTURE_2D, e->glName);
   EXPECT_EQ(levelParam(0, GL_TEXTURE_WIDTH), 128);
   // Level 1 of the bitmap is 50 x 30 and is padded to 64 x 32; level 2 is 25 x 15 and its width
   // is padded to 32.
   EXPECT_EQ(levelParam(1, GL_TEXTURE_WIDTH), 64);
   EXPECT_EQ(levelParam(1, GL_TEXTURE_HEIGHT), 32);
   EXPECT_EQ(levelParam(2, GL_TEXTURE_WIDTH), 32);
   EXPECT_EQ(levelParam(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
   EXPECT_EQ(texParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
   // The reference asked for clamping. Which clamp mode is used is left open; it just must not
   // repeat.
   EXPECT_NE(texParam(GL_TEXTURE_WRAP_S), GL_REPEAT);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureManagerGL, SixteenBitPreferenceAndPaletteExpansion)
{
   Con::setBoolVariable("$pref::OpenGL::force16BitTexture", true);
   TextureRef rgb("rgb16", makeBitmap(16, 16), TexBitmap, false);
   // The preference matters while the texture is being created, so it is put back at once and the
   // paletted texture below is not affected.
   Con::setBoolVariable("$pref::OpenGL::force16BitTexture", false);
   glBindTexture(GL_TEXTURE_2D, rgb.getEntry()->glName);
   // The driver may widen the request; a GL_RGB5 request reads back as a 5- or 8-bit RGB format.
   const GLint got = levelParam(0, GL_TEXTURE_INTERNAL_FORMAT);
   EXPECT_TRUE(got == GL_RGB5 || got == GL_RGB8 || got == GL_RGB) << got;

   GBitmap* pal = makeBitmap(4, 4, GBitmap::Palettized);
   GPalette* palette = new GPalette;
   // Red equals the palette index, so a texel read back reveals which index it came from.
   for (U32 i = 0; i < 256; i++)
      palette->colors[i] = ColorI(U8(i), 10, 20, 255);
   pal->setPalette(palette);
   TextureRef paletted("pal", pal, TexBitmap, false);
   ASSERT_NE(paletted.getEntry()->glName, 0u);
   glBindTexture(GL_TEXTURE_2D, paletted.getEntry()->glName);
   // Expansion to true colour is checked only where the driver lacks paletted textures. The second
   // texel has index 7, so its bytes, starting at offset 4, are 7, 10 and 20.
   if (!gGLState.hasPalettedTexture)
   {
      std::vector<U8> pixels(4 * 4 * 4);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      EXPECT_EQ(pixels[4], 7u);
      EXPECT_EQ(pixels[5], 10u);
      EXPECT_EQ(pixels[6], 20u);
   }
}

TEST_F(TextureManagerGL, DropAndResurrectRebuildsFromKeptBitmapsButNotNoRebuildEntries)
{
   TextureEntry* keep = TextureManager::registerBitmap("keep", makeBitmap(8, 8), false);
   TextureRef once("once", makeBitmap(8, 8), TexNoRebuild, false);
   std::vector<U32> events;
   // A lambda without captures can serve as a plain function pointer, so the vector travels
   // through the user argument. The callback is removed before the vector goes out of scope.
   const U32 key = TextureManager::addEventCallback(
       [](U32 ev, void* user) { static_cast<std::vector<U32>*>(user)->push_back(ev); }, &events);
   TextureManager::flush();
   TextureManager::removeEventCallback(key);
   EXPECT_EQ(events, (std::vector<U32>{0, 1, 2}));
   // After the flush the kept entry has a GL texture again and still owns its bitmap for another
   // rebuild. The TexNoRebuild entry is left with GL name 0.
   EXPECT_NE(keep->glName, 0u);
   EXPECT_NE(keep->bitmap, nullptr);
   EXPECT_EQ(once.getEntry()->glName, 0u);
}

// Image files made by a standard tool, found through the resource manager.
#include "core/resManager.h"
#include "harness/testEnvironment.h"

TEST_F(TextureManagerTest, LoadsByClimbingFoldersAndMergesTheAlphaSideFile)
{
   ResManager::create();
   const std::string dir = plxtest::makeScratchDir("textureManager");
   // Runs convert through env, which finds it on the PATH. The result is returned so that the
   // caller's ASSERT stops the test when an image could not be made.
   const auto make = [&](const std::vector<std::string>& args)
   {
      std::vector<std::string> argv = {"/usr/bin/env", "convert"};
      argv.insert(argv.end(), args.begin(), args.end());
      const plxtest::ProgramResult result = plxtest::runProgram(argv);
      EXPECT_EQ(result.exitCode, 0) << result.output;
      return result.exitCode == 0;
   };
   std::filesystem::create_directories(dir + "/ui");
   ASSERT_TRUE(make({"-size", "8x8", "xc:red", dir + "/ui/button.png"}));
   ASSERT_TRUE(make({"-size", "16x16", "xc:blue", dir + "/sky.jpg"}));
   ASSERT_TRUE(make({"-size", "16x16", "xc:gray50", "-type", "Grayscale", dir + "/sky.alpha.jpg"}));
   ASSERT_TRUE(make({"-size", "8x8", "xc:blue", dir + "/odd.jpg"}));
   ASSERT_TRUE(make({"-size", "4x4", "xc:white", "-type", "Grayscale", dir + "/odd.alpha.jpg"}));
   ResourceManager->addPath(dir.c_str());

   TextureRef button;
   // There is no ui/images folder. The search drops that level and finds ui/button.png, and the
   // entry is named after the place where the file was found, without its extension.
   ASSERT_TRUE(button.load((dir + "/ui/images/button").c_str(), TexBitmap, false));
   EXPECT_STREQ(button.getEntry()->name, StringTable_insert((dir + "/ui/button").c_str()));

   GBitmap* sky = TextureManager::findBitmap((dir + "/sky").c_str(), false);
   ASSERT_NE(sky, nullptr);
   EXPECT_EQ(sky->getFormat(), GBitmap::RGBA);
   // Byte 3 is the alpha of the first pixel. Half grey is about 128, and the tolerance allows for
   // JPEG loss.
   EXPECT_NEAR(sky->getBits()[3], 128, 3);
   // The bitmap returned by findBitmap belongs to the caller.
   delete sky;
   GBitmap* odd = TextureManager::findBitmap((dir + "/odd").c_str(), false);
   ASSERT_NE(odd, nullptr);
   EXPECT_EQ(odd->getFormat(), GBitmap::RGB) << "an alpha file of another size is ignored";
   delete odd;

   testing::internal::CaptureStdout();
   EXPECT_FALSE(button.load((dir + "/missing").c_str(), TexBitmap, false));
   EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not locate texture: "), std::string::npos);
   // The reference would otherwise live on past the destruction of the resource manager.
   button.release();
   ResManager::destroy();
}
