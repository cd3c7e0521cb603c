// Chunked pictures: a 600 x 300 picture (tests/data/z2d/makePictures.sh) cut
// into 3 x 2 chunks, drawn whole, repeated and turned and probed pixel by
// pixel; the repeat rules, the datablock's refusal of a missing picture and
// the sprite's stream block.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/sprites/z2dChunkedSprite.h"
#include "Z2D/base/z2dStream.h"
#include "core/memStream.h"
#include "z2d/z2dPictureFixture.h"

using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
const ColorI Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), White(255, 255, 255), Black(0, 0, 0);

class Z2DChunkedSpriteTest : public z2dtest::Z2DPictureFixture
{
 protected:
   void SetUp() override
   {
      Z2DPictureFixture::SetUp();
      if (IsSkipped())
         return;
      eval("new z2dChunkedImageDatablock(Big) { imageName = \"z2dpictures/chunked.png\"; };");
   }
   z2dChunkedSprite* sprite(const char* name = "S") { return dynamic_cast<z2dChunkedSprite*>(Sim::lookupObject(name)); }
};

TEST_F(Z2DChunkedSpriteTest, ThePictureIsCutIntoChunksWithNarrowLastOnes)
{
   if (IsSkipped())
      return;
   z2dChunkedImageDatablock* big = dynamic_cast<z2dChunkedImageDatablock*>(Sim::lookupObject("Big"));
   ASSERT_NE(big, nullptr);
   EXPECT_TRUE(big->getIsValid());
   const ChunkedTextureRef& texture = big->getChunkedTexture();
   EXPECT_EQ(texture.getChunksAcross(), 3u);
   EXPECT_EQ(texture.getChunksDown(), 2u);
   EXPECT_EQ(texture.getChunk(2, 0).getEntry()->bitmapWidth, 88u);
   EXPECT_EQ(texture.getChunk(0, 1).getEntry()->bitmapHeight, 44u);
   // A picture that cannot be loaded keeps the datablock out.
   eval("new z2dChunkedImageDatablock(Missing) { imageName = \"z2dpictures/none.png\"; };");
   EXPECT_EQ(Sim::lookupObject("Missing"), nullptr);
   EXPECT_TRUE(sawLine("z2dChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!"));
}

TEST_F(Z2DChunkedSpriteTest, ChunksAreDrawnWholeRepeatedAndTurned)
{
   if (IsSkipped())
      return;
   // 300 x 150 at (160, 120): half size, x from 10 to 310 and y from 45 to 195.
   // The last column starts at x = 10 + 256 / 2, the last row at y = 45 + 128.
   eval("new z2dChunkedSprite(S) { scenegraph = World; Position = \"160 120\"; Size = \"300 150\"; };"
        "$ok = S.setChunkedImage(Big);");
   EXPECT_EQ(eval("return $ok;"), "1");
   runTicks(1);
   render();
   EXPECT_EQ(sprite()->getLastQuadCount(), 6u);
   EXPECT_EQ(pixel(50, 100), Green);
   EXPECT_EQ(pixel(290, 100), Red);
   EXPECT_EQ(pixel(50, 185), Blue);
   EXPECT_EQ(pixel(290, 185), White);
   EXPECT_EQ(pixel(5, 100), Black);
   EXPECT_EQ(pixel(290, 200), Black);

   // Two across, three down: 36 quads in tiles of 150 x 50.
   eval("S.setRepeat(2, 3);");
   render();
   EXPECT_EQ(sprite()->getLastQuadCount(), 36u);
   EXPECT_EQ(pixel(153, 60), Red) << "right edge of the first tile";
   EXPECT_EQ(pixel(170, 60), Green) << "left of the second";
   EXPECT_EQ(pixel(50, 92), Blue) << "bottom of the first row";

   // Turned half round: the white corner comes to the top left.
   eval("S.setRepeat(1, 1); S.Rotation = 180;");
   runTicks(1);
   render();
   EXPECT_EQ(pixel(25, 52), White);
   EXPECT_EQ(pixel(280, 180), Green);

   // A deleted datablock stops the drawing.
   eval("Big.delete();");
   render();
   EXPECT_EQ(pixel(280, 180), Black);
}

TEST_F(Z2DChunkedSpriteTest, RepeatsAndImagesRefuseBadValues)
{
   if (IsSkipped())
      return;
   eval("new z2dChunkedSprite(S) { scenegraph = World; };");
   const struct
   {
      const char* call;
      const char* repeats;
      bool warns;
   } cases[] = {{"S.setRepeat(0, 3);", "1 3", true},
                {"S.setRepeat(\"-2 2\");", "1 2", true},
                {"S.setRepeat(4, 5);", "4 5", false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.call);
      z2dtest::lines().clear();
      eval(c.call);
      EXPECT_EQ(std::to_string(sprite()->getRepeatX()) + " " + std::to_string(sprite()->getRepeatY()), c.repeats);
      EXPECT_EQ(sawLine("z2dChunkedSprite::setRepeat() - Repeats cannot be less than one!"), c.warns);
   }
   eval("S.setRepeat(1);");
   EXPECT_TRUE(sawLine("z2dChunkedSprite::setRepeat() - Invalid number of parameters!"));
   z2dtest::lines().clear();
   EXPECT_EQ(eval("return S.setChunkedImage(\"\");"), "0");
   EXPECT_TRUE(z2dtest::lines().empty());
   EXPECT_EQ(eval("return S.setChunkedImage(World);"), "0");
   EXPECT_TRUE(sawLine("z2dChunkedSprite::setChunkedImage() - z2dChunkedImageDatablock Datablock is invalid! (World)"));
}

TEST_F(Z2DChunkedSpriteTest, TheStreamBlockKeepsImageAndRepeats)
{
   if (IsSkipped())
      return;
   eval("new z2dChunkedSprite(S) { scenegraph = World; }; S.setChunkedImage(Big); S.setRepeat(3, 2);");
   char buffer[64] = {};
   MemStream out(sizeof(buffer), buffer);
   ASSERT_TRUE(z2dChunkedSprite::getStreamTable().saveBlock(sprite(), out, Z2DStream::newWriteKey(), 1));
   EXPECT_EQ(std::string(buffer, 4), "2DCS");
   EXPECT_EQ(out.getPosition(), 8u + 1u + 4u + 8u);
   eval("new z2dChunkedSprite(R) { scenegraph = World; };");
   MemStream in(out.getPosition(), buffer);
   ASSERT_TRUE(z2dChunkedSprite::getStreamTable().loadBlock(sprite("R"), in, scene, nullptr, false));
   EXPECT_EQ(sprite("R")->getChunkedImage(), sprite()->getChunkedImage());
   EXPECT_EQ(sprite("R")->getRepeatX(), 3u);
   EXPECT_EQ(sprite("R")->getRepeatY(), 2u);
   // A damaged file asking for billions of copies gets the largest count allowed.
   const U32 huge = 0xFFFFFFF0u;
   memcpy(buffer + out.getPosition() - 8, &huge, 4);
   MemStream damaged(out.getPosition(), buffer);
   ASSERT_TRUE(z2dChunkedSprite::getStreamTable().loadBlock(sprite("R"), damaged, scene, nullptr, false));
   EXPECT_EQ(sprite("R")->getRepeatX(), z2dChunkedSprite::MaxRepeat);
}
} // namespace
