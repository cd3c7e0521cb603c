// The bitmap control: loading and releasing its texture with the wake cycle,
// the tiling start point, and taking the image size after inspection.
#include <gtest/gtest.h>

#include "gui/guiBitmapCtrl.h"
#include "guiCanvasSupport.h"
#include "harness/testEnvironment.h"

using namespace canvastest;

namespace
{
// The path of the test image is put into $image before each test, so the scripts can use it
// without quoting a path. Each test creates its own control named Picture, and until then bitmap()
// has nothing to find.
class Bitmaps : public CanvasFixture
{
 protected:
   GuiBitmapCtrl* bitmap() { return dynamic_cast<GuiBitmapCtrl*>(control("Picture")); }
   void SetUp() override
   {
      CanvasFixture::SetUp();
      Con::setVariable("$image", plxtest::dataPath("gui/canvas/blue64").c_str());
   }
};

TEST_F(Bitmaps, TheTextureIsHeldWhileAwakeAndTheStartPointWrapsInto0To255)
{
   eval("new GuiControl(Screen) { new GuiBitmapCtrl(Picture) { bitmap = $image; }; };");
   GuiBitmapCtrl* b = bitmap();
   ASSERT_NE(b, nullptr);
   ASSERT_NE(b->mTextureHandle.getEntry(), nullptr) << "set through the field while asleep";
   EXPECT_EQ(b->mTextureHandle.getEntry()->bitmapWidth, 64u);

   eval("Canvas.setContent(Screen);");
   EXPECT_TRUE(b->isActive());
   TextureEntry* entry = b->mTextureHandle.getEntry();
   ASSERT_NE(entry, nullptr);
   // This is the count while the control is awake and holds the texture, the baseline for the
   // release below.
   const S32 refs = entry->refCount;

   struct Case
   {
      S32 x, y;
      Point2I start;
   };
   // Half the 64 pixel image is added and the sum wraps at 256: -42 + 32 = -10 gives 246, and 300
   // + 32 = 332 gives 76.
   const Case cases[] = {{0, 0, {32, 32}}, {-42, -42, {246, 246}}, {300, 1, {76, 33}}};
   for (const Case& c : cases)
   {
      eval("Picture.setValue(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ");");
      EXPECT_EQ(b->getStartPoint(), c.start) << c.x << " " << c.y;
   }

   eval("Picture.setBitmap(\"\");");
   EXPECT_EQ(b->mTextureHandle.getEntry(), nullptr);
   EXPECT_EQ(entry->refCount, refs - 1) << "the texture was released";
   // Only the wrap is left: -10 + 256 = 246, and 5 stays 5.
   eval("Picture.setValue(-10, 5);");
   EXPECT_EQ(b->getStartPoint(), Point2I(246, 5)) << "no texture: no half-size shift";

   eval("Picture.setBitmap($image);");
   canvas->setContent(nullptr); // nothing
   // Showing another screen puts Picture to sleep.
   eval("new GuiControl(Other); Canvas.setContent(Other);");
   EXPECT_FALSE(b->isAwake());
   EXPECT_EQ(b->mTextureHandle.getEntry(), nullptr) << "released on sleep";
   // The file name outlives the texture, so the field still reads the full path.
   EXPECT_EQ(eval("return Picture.bitmap;"), plxtest::dataPath("gui/canvas/blue64"));
}

TEST_F(Bitmaps, AMissingImageIsReportedAndLeavesNoTexture)
{
   eval("new GuiControl(Screen) { new GuiBitmapCtrl(Picture) { bitmap = \"noSuchImage\"; }; };"
        "Canvas.setContent(Screen);");
   EXPECT_EQ(bitmap()->mTextureHandle.getEntry(), nullptr);
   EXPECT_TRUE(sawLine("Could not locate texture: noSuchImage"));
}

TEST_F(Bitmaps, InspectionTakesTheImageSizeOnlyForAnEmptyUnwrappedControl)
{
   eval("new GuiControl(Screen) { new GuiBitmapCtrl(Picture) { bitmap = $image; };"
        " new GuiBitmapCtrl(Tiled) { bitmap = $image; wrap = true; }; }; Canvas.setContent(Screen);");
   for (const char* name : {"Picture", "Tiled"})
   {
      GuiControl* c = control(name);
      // The extent is written straight to the member so that both controls are exactly empty when
      // the apply pair runs.
      c->mExtent.set(0, 0);
      c->preInspectApply();
      c->postInspectApply();
   }
   // Picture grows to the 64 by 64 image, while Tiled stays empty because wrap is set.
   EXPECT_EQ(control("Picture")->getExtent(), Point2I(64, 64));
   EXPECT_EQ(control("Tiled")->getExtent(), Point2I(0, 0));
}
} // namespace
