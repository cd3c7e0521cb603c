// The bitmap readers as resource constructors: files made by standard tools
// load through the resource manager as bitmaps; damaged ones load as nothing.
#include "dgl/bitmapResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"

namespace
{
// Gives each test its own resource manager over a scratch directory with copies of the sample
// images. The string table, console and frame allocator are shared by the whole test program and
// outlive the fixture.
class BitmapResources : public testing::Test
{
 protected:
   std::string dir;

   void SetUp() override
   {
      // These three are set up only if no earlier test has done so, and TearDown leaves them
      // alone.
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
      // A size of zero means not yet initialised; 3 << 20 is 3 MB.
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);
      dir = plxtest::makeScratchDir("bitmapResources");
      // The samples are copied so that tests can add files and folders without touching the
      // originals.
      for (const char* name : {"blue6x4.png", "red5x3.bmp", "green8x2.jpg", "white3x3.gif", "truncated.png"})
         std::filesystem::copy_file(plxtest::dataPath(std::string("dgl/draw/") + name), dir + "/" + name);
      // The order matters: the manager must exist before the readers are registered with it, and
      // the copies are in place before the path is added.
      ResManager::create();
      registerBitmapResources(ResourceManager);
      ResourceManager->addPath(dir.c_str());
   }
   void TearDown() override { ResManager::destroy(); }

   // The returned handle is what holds the bitmap. A raw pointer taken from it must not be used
   // after the last handle is gone.
   Resource<GBitmap> load(const char* name) { return ResourceManager->load((dir + "/" + name).c_str()); }
};
} // namespace

TEST_F(BitmapResources, EachExtensionLoadsThroughItsReader)
{
   struct Case
   {
      const char* name;
      U32 width, height;
      ColorI pixel;
   };
   const Case cases[] = {
       {"blue6x4.png", 6, 4, ColorI(0x33, 0x66, 0xcc)},
       {"red5x3.bmp", 5, 3, ColorI(255, 0, 0)},
       {"green8x2.jpg", 8, 2, ColorI(0, 255, 1)},
       {"white3x3.gif", 3, 3, ColorI(255, 255, 255)},
   };
   for (const Case& c : cases)
   {
      Resource<GBitmap> res = load(c.name);
      // res stays in scope for the whole loop body, which keeps bmp valid.
      GBitmap* bmp = res;
      ASSERT_NE(bmp, nullptr) << c.name;
      EXPECT_EQ(bmp->width, c.width) << c.name;
      EXPECT_EQ(bmp->height, c.height) << c.name;
      ColorI got;
      // The far corner is the last pixel stored, so missing rows or a wrong row length are likely
      // to show there.
      ASSERT_TRUE(bmp->readPixel(c.width - 1, c.height - 1, got)) << c.name;
      // The margin is for the JPEG sample, whose pixels are not exact; the other formats go
      // through the same check.
      EXPECT_NEAR(got.red, c.pixel.red, 2) << c.name;
      EXPECT_NEAR(got.green, c.pixel.green, 2) << c.name;
      EXPECT_NEAR(got.blue, c.pixel.blue, 2) << c.name;
      // While held, the manager shares the instance.
      EXPECT_EQ(load(c.name).getObject(), bmp) << c.name;
   }
}

TEST_F(BitmapResources, DamagedFileLoadsAsNothing)
{
   // The file is present and its extension has a reader, so the null result comes from the failed
   // decode.
   EXPECT_TRUE(load("truncated.png").isNull());
   EXPECT_FALSE(load("blue6x4.png").isNull()) << "the manager goes on after a bad file";
}

TEST_F(BitmapResources, LoadByNameTriesTheImageExtensionsThenOneFolderUp)
{
   std::filesystem::create_directories(dir + "/art/sub");
   std::filesystem::copy_file(dir + "/red5x3.bmp", dir + "/art/sub/red.bmp");
   std::filesystem::copy_file(dir + "/blue6x4.png", dir + "/art/blue.png");
   // SetUp added this path before the new files existed, so it is added again for the manager to
   // learn of them.
   ResourceManager->addPath(dir.c_str());
   struct Case
   {
      std::string path;
      U32 width; ///< 0: nothing loads
   };
   // The search can climb more than one level: sub/deeper/blue finds nothing in deeper or in sub,
   // and then matches art/blue.png. A path whose folders all lack the name ends in null.
   const Case cases[] = {
       {dir + "/art/sub/red.bmp", 5},                                                 // the path as given
       {dir + "/art/sub/red", 5},                                                     // with an extension appended
       {dir + "/art/sub/blue", 6},                                                    // one folder up: art/blue.png
       {dir + "/art/sub/deeper/blue", 6}, {dir + "/art/sub/nothing", 0}, {"blue", 0}, // no folder to leave
       {dir + "/truncated", 0},                                                       // known, but does not read
   };
   for (const Case& c : cases)
   {
      std::unique_ptr<GBitmap> bitmap(GBitmap::load(c.path.c_str()));
      // A null result counts as width 0, so cases that load and cases that do not share one check.
      EXPECT_EQ(bitmap ? bitmap->width : 0u, c.width) << c.path;
   }
   // A caller-owned copy: the resource manager keeps no hold on it.
   std::unique_ptr<GBitmap> a(GBitmap::load((dir + "/blue6x4").c_str()));
   std::unique_ptr<GBitmap> b(GBitmap::load((dir + "/blue6x4").c_str()));
   ASSERT_TRUE(a && b);
   // Both copies are alive here, so different addresses prove two separate bitmaps, unlike the
   // shared instance a Resource handle gives.
   EXPECT_NE(a.get(), b.get());
}
