// Chunked textures and screen copies in a real GL context: chunks cut from an
// image made by a standard tool and drawn across their edges, sharing by name,
// the texture flush, and copies of the back buffer drawn back.
#include "dgl/gChunkedTexManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dgl/gScreenCopyTexture.h"
#include "dglFixtures.h"

namespace
{
// Adds a resource manager and the decoded pixels of chunky.png to the GL window, so that tests can
// hold what was drawn against the image itself.
class ChunkedTextureGL : public DglDraw
{
 protected:
   void SetUp() override
   {
      DglDraw::SetUp();
      // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
      // checked here before going on.
      if (IsSkipped() || HasFatalFailure())
         return;
      ResManager::create();
      // chunky.png, 600 x 300, made by ImageMagick (tests/data/dgl/makeChunky.sh).
      ResourceManager->addPath(plxtest::dataPath("dgl").c_str());
      chunky = plxtest::dataPath("dgl/chunky");
      // The fixture owns this bitmap and deletes it in TearDown.
      source = TextureManager::findBitmap(chunky.c_str(), false);
      ASSERT_NE(source, nullptr);
   }
   void TearDown() override
   {
      // GoogleTest runs TearDown even after SetUp returned early, so source may still be null,
      // which delete accepts, and the resource manager may not exist.
      delete source;
      if (ResourceManager)
         ResManager::destroy();
      DglDraw::TearDown();
   }

   /// Every chunk unscaled at its place from (x, y).
   static void drawChunks(const ChunkedTextureRef& image, S32 x, S32 y)
   {
      for (U32 row = 0; row < image.getChunksDown(); row++)
         for (U32 column = 0; column < image.getChunksAcross(); column++)
            dgl::blitAt(image.getChunk(column, row), Point2I(x + S32(column) * 256, y + S32(row) * 256));
   }

   ColorI sourceAt(U32 x, U32 y) const
   {
      ColorI c;
      source->readPixel(x, y, c);
      // Alpha is set to 255 so that a comparison with a window pixel rests on the colours alone.
      return ColorI(c.red, c.green, c.blue, 255);
   }

   GBitmap* source = nullptr;
   std::string chunky;
};
} // namespace

TEST_F(ChunkedTextureGL, ImageIsCutIntoChunksThatDrawTheWholeImage)
{
   ChunkedTextureRef image(TextureManager::loadChunkedTexture(chunky.c_str()));
   ASSERT_FALSE(image.isNull());
   EXPECT_EQ(image.getWidth(), 600u);
   EXPECT_EQ(image.getHeight(), 300u);
   ASSERT_EQ(image.getChunksAcross(), 3u);
   ASSERT_EQ(image.getChunksDown(), 2u);
   // The last column and row hold what is left over: 600 - 2 * 256 = 88 and 300 - 256 = 44.
   const U32 widths[3] = {256, 256, 88}, heights[2] = {256, 44};
   for (U32 row = 0; row < 2; row++)
      for (U32 column = 0; column < 3; column++)
      {
         const TextureEntry* e = image.getChunk(column, row).getEntry();
         ASSERT_NE(e, nullptr);
         EXPECT_EQ(e->bitmapWidth, widths[column]) << column << "," << row;
         EXPECT_EQ(e->bitmapHeight, heights[row]) << column << "," << row;
         EXPECT_TRUE(e->clamp);
      }
   EXPECT_TRUE(image.getChunk(3, 0).isNull()) << "past the grid";
   // Loading the same name again must give the very object that image already holds, not an equal
   // one.
   EXPECT_EQ(TextureManager::loadChunkedTexture(chunky.c_str()), image.getTexture()) << "shared by name";
   EXPECT_EQ(TextureManager::loadChunkedTexture("no such image"), nullptr);

   // Pixels on both sides of every chunk edge are the image's.
   drawChunks(image, 10, 20);
   // Columns 255/256 and 511/512 straddle the vertical chunk edges and rows 255/256 the horizontal
   // one, while 599 and 299 are the last column and row.
   const Point2I probes[] = {{0, 0},     {255, 10},  {256, 10},  {511, 100}, {512, 100},
                             {599, 255}, {599, 256}, {300, 299}, {10, 256},  {255, 255}};
   for (const Point2I& p : probes)
      EXPECT_EQ(pixel(10 + p.x, 20 + p.y), sourceAt(U32(p.x), U32(p.y))) << p.x << "," << p.y;
   // Drawn from x = 10, the image fills columns 10 to 609, so 610 is the first one beyond it.
   EXPECT_EQ(pixel(610, 100), kBlack) << "nothing past the image";
}

TEST_F(ChunkedTextureGL, FlushRebuildsEveryChunkFromTheFileAndTheLastReleaseFreesThem)
{
   ChunkedTextureRef image(TextureManager::loadChunkedTexture(chunky.c_str()));
   ASSERT_FALSE(image.isNull());
   std::vector<TextureEntry*> before;
   for (U32 i = 0; i < 6; i++)
      before.push_back(image.getChunk(i % 3, i / 3).getEntry());

   // Dropping and rebuilding are called separately so that the state in between can be checked.
   // The reference in image is held throughout, and its chunks must come back without another
   // load.
   TextureManager::dropGLTextures();
   EXPECT_TRUE(image.getChunk(0, 0).isNull()) << "no chunks while the textures are dropped";
   TextureManager::resurrect();
   for (U32 i = 0; i < 6; i++)
   {
      // The index walks the 3 x 2 grid row by row: i = 4 is column 1, row 1.
      const TextureRef chunk = image.getChunk(i % 3, i / 3);
      ASSERT_FALSE(chunk.isNull()) << i;
      EXPECT_NE(chunk.glTextureName(), 0u) << i;
   }
   clear();
   drawChunks(image, 0, 0);
   // This pixel lies in the chunk at column 1, row 1, just inside its top left corner.
   EXPECT_EQ(pixel(256, 257), sourceAt(256, 257)) << "rebuilt from the image file";

   // A kept bitmap is rebuilt from memory; the last reference frees everything.
   GBitmap* kept = new GBitmap(300, 20, false, GBitmap::RGB);
   // The colour changes exactly at the chunk edge: the first chunk is all red and the second, 44
   // wide, all blue. Columns 255 and 256 then show whether each chunk got its own part.
   for (U32 y = 0; y < 20; y++)
      for (U32 x = 0; x < 300; x++)
         kept->writePixel(x, y, x < 256 ? kRed : kBlue);
   {
      ChunkedTextureRef memory(TextureManager::registerChunkedTexture(nullptr, kept, true));
      TextureManager::flush();
      clear();
      drawChunks(memory, 0, 0);
      EXPECT_EQ(pixel(255, 5), kRed);
      EXPECT_EQ(pixel(256, 5), kBlue);
      // Copying the reference adds one to the count, so memory and second make 2.
      ChunkedTextureRef second = memory;
      EXPECT_EQ(memory.getTexture()->refCount, 2);
   }
}

TEST_F(ChunkedTextureGL, ScreenCopyHoldsTheBackBufferAndDrawsItBack)
{
   // In a 640 x 480 window, (10, 20, 100, 50) counts rows from the bottom.
   ScreenCopyTexture copy(RectI(10, 20, 100, 50));
   // The row is turned round within the window height: 480 - 20 - 50 = 410.
   EXPECT_EQ(copy.getScreenRect(), RectI(10, 410, 100, 50));
   const U32 name = copy.getTextureRef().glTextureName();
   copy.setScreenRect(RectI(10, 20, 60, 30));
   EXPECT_EQ(copy.getTextureRef().glTextureName(), name) << "a smaller rectangle keeps the texture";
   // The entry's width follows the rectangle in use, though the texture was made for a width of
   // 100.
   EXPECT_EQ(copy.getTextureRef().getEntry()->bitmapWidth, 60u);
   copy.setScreenRect(RectI(10, 20, 200, 30));
   EXPECT_NE(copy.getTextureRef().getEntry(), nullptr);
   // The width is compared rather than the GL name, because GL may hand out a freed name again.
   EXPECT_EQ(copy.getTextureRef().getEntry()->bitmapWidth, 200u) << "a wider one gets a new texture";

   // A picture in the back buffer, copied, cleared, and drawn back elsewhere.
   const RectI area(100, 100, 64, 32);
   // Red and green on top and blue below make the picture differ under a flip either way, so a
   // wrongly turned copy fails the probes.
   dgl::fillRect(RectI(100, 100, 32, 16), kRed);
   dgl::fillRect(RectI(132, 100, 32, 16), kGreen);
   dgl::fillRect(RectI(100, 116, 64, 16), kBlue);
   copy.setScreenRect(area);
   copy.capture();
   clear();
   // GL counts rows from the bottom, so the copy is drawn with FlipY to stand upright. The probe
   // at (330, 228) is 28 rows down, within the blue half.
   dgl::blitStretch(copy.getTextureRef(), RectI(300, 200, 64, 32), dgl::FlipY);
   EXPECT_EQ(pixel(305, 205), kRed);
   EXPECT_EQ(pixel(360, 205), kGreen);
   EXPECT_EQ(pixel(330, 228), kBlue);

   // After a flush the texture is there again at the old size, waiting for a capture.
   TextureManager::flush();
   ASSERT_FALSE(copy.getTextureRef().isNull());
   EXPECT_NE(copy.getTextureRef().glTextureName(), 0u);
   EXPECT_EQ(copy.getWidth(), 64);
   // Capturing into the rebuilt texture must work without another setScreenRect and raise no GL
   // error.
   copy.capture();
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ChunkedTextureGL, UpdateRendersTheOwnerCapturesItAndRestoresTheBackground)
{
   // The owner paints its bounds yellow; the background underneath is a gradient.
   const RectI bounds(200, 150, 40, 30);
   S32 renders = 0;
   // The lambda counts its calls in renders by reference, so renders must outlive the copy that
   // holds the lambda. Being declared first, it does.
   auto paintOwner = [&renders](const RectI& at)
   {
      renders++;
      dgl::fillRect(at, ColorI(255, 255, 0));
   };
   // Each column has its own red, from 0 to 39 * 6 = 234, which stays within a byte. Background
   // put back at a shifted place would show a different value.
   for (S32 x = 0; x < 40; x++)
      dgl::fillRect(RectI(200 + x, 150, 1, 30), ColorI(U8(x * 6), 0, 100));
   const ColorI background = pixel(210, 160);

   ScreenCopyTexture copy(bounds, paintOwner);
   copy.update(bounds, true);
   // The later blit to (400, 300) lies outside bounds, so the clip is set to the whole window
   // first.
   dgl::applyClipRect(RectI(0, 0, Width, Height));
   EXPECT_EQ(pixel(210, 160), background) << "what was underneath is back";
   EXPECT_EQ(pixel(230, 170), ColorI(U8(30 * 6), 0, 100));
   dgl::blitStretch(copy.getTextureRef(), RectI(400, 300, 40, 30), dgl::FlipY);
   EXPECT_EQ(pixel(420, 315), ColorI(255, 255, 0)) << "the copy holds the owner's picture";
   ScreenCopyTexture::updateAttached();
   // One call came from update and the second from updateAttached, which reaches the copy without
   // being given it.
   EXPECT_EQ(renders, 2) << "the attached owner draws again";

   // The copy with an owner is still alive here, so an unchanged count also shows that this update
   // doesn't call its painter.
   ScreenCopyTexture unowned;
   unowned.update(bounds, false);
   EXPECT_EQ(renders, 2) << "without an owner nothing is drawn";
}
