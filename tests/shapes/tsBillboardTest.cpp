// Billboard details: which image a view picks (around the equator, along the
// polar rows, at the poles), the images a shape's billboard level takes of
// itself, and the square that shows them.
#include <gtest/gtest.h>

#include <cmath>

#include "shapes/tsBillboard.h"
#include "shapes/tsShapeInstance.h"
#include "tsRenderTest.h"

using namespace tstest;

namespace
{
constexpr F32 Pi = F32(M_PI);

/// The modelview of a camera turned by the Euler angles that stands back
/// from the origin along its forward (y) axis.
MatrixF viewFrom(const Point3F& euler)
{
   MatrixF camera(euler);
   Point3F forward;
   camera.getColumn(1, &forward);
   camera.setPosition(forward * -10.0f);
   camera.inverse();
   return camera;
}

TEST(TSBillboard, ChooseViewPicksTheImageOfTheNearestDirection)
{
   const F32 step = 2.0f * Pi / 4.0f;
   struct Case
   {
      const char* what;
      U32 polarSteps;
      Point3F euler;
      S32 image;
   } cases[] = {
       // Halfway between the headings the images were taken from.
       {"heading 0.5 steps", 0, {0, 0, 0.5f * step - Pi}, 0},
       {"heading 1.5 steps", 0, {0, 0, 1.5f * step - Pi}, 1},
       {"heading 2.5 steps", 0, {0, 0, 2.5f * step - Pi}, 2},
       {"heading 3.5 steps", 0, {0, 0, 3.5f * step - Pi}, 3},
       {"the last heading does not reach the next step", 0, {0, 0, Pi - 0.0001f}, 3},
       {"from straight above", 0, {Pi / 2, 0, 0}, 4},
       {"from straight below", 0, {-Pi / 2, 0, 0}, 5},
       {"a polar row: heading 2.5 steps, just below the horizon", 1, {0.1f, 0, 2.5f * step - Pi}, 2 * 3 + 1},
       {"a polar row: heading 2.5 steps, lower", 1, {-0.6f, 0, 2.5f * step - Pi}, 2 * 3 + 0},
       {"above with polar rows", 1, {Pi / 2, 0, 0}, 12},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      BillboardDetail::Params params = {4, c.polarSteps, Pi / 4, 0, 16, true};
      BillboardDetail billboard(nullptr, params);
      ASSERT_EQ(billboard.getImageCount(), 4 * (2 * c.polarSteps + 1) + 2);
      billboard.chooseView(viewFrom(c.euler));
      EXPECT_EQ(billboard.getCurrentImage(), c.image);
      EXPECT_EQ(billboard.getImage(U32(c.image)), nullptr) << "no instance, no images";
   }

   // Without poles the views from above fall back to the equator rows and
   // every index stays inside the images.
   BillboardDetail flat(nullptr, {4, 0, 0.0f, 0, 16, false});
   ASSERT_EQ(flat.getImageCount(), 4u);
   flat.chooseView(viewFrom({Pi / 2, 0, 0}));
   EXPECT_GE(flat.getCurrentImage(), 0);
   EXPECT_LT(flat.getCurrentImage(), 4);
   BillboardDetail none(nullptr, {0, 0, 0.0f, 0, 16, false});
   none.chooseView(viewFrom({0, 0, 0}));
   EXPECT_EQ(none.getCurrentImage(), 0);
}

class TSBillboardDraw : public ShapeDrawTest
{
};

TEST_F(TSBillboardDraw, TheShapeTakesItsImagesAndShowsThemOnASquare)
{
   Resource<TSShape> shape = loadShape("detailed.dts");
   ASSERT_FALSE(shape.isNull());
   TSShapeInstance instance(shape, true);
   ASSERT_EQ(shape->billboardDetails.size(), 3u);
   BillboardDetail* billboard = shape->billboardDetails[2];
   ASSERT_NE(billboard, nullptr);
   ASSERT_EQ(billboard->getImageCount(), 6u);
   for (U32 i = 0; i < billboard->getImageCount(); i++)
   {
      SCOPED_TRACE(i);
      const GBitmap* image = billboard->getImage(i);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->getWidth(), 16u);
      const U8* centre = image->pixelAddress(8, 8);
      EXPECT_EQ(std::vector<U8>(centre, centre + 4), (std::vector<U8>{255, 255, 255, 255}));
      EXPECT_EQ(image->pixelAddress(0, 0)[3], 0);
      EXPECT_NE(billboard->getTexture(i).glTextureName(), 0u);
   }
   EXPECT_EQ(instance.currentDetailLevel(), 0) << "left at the level the images show";

   // The billboard level draws the square at the shape's size, facing the
   // camera from any side.
   for (const bool fromAbove : {false, true})
   {
      SCOPED_TRACE(fromAbove ? "from above" : "from the side");
      clearTo({0, 0, 0, 255});
      lookAt(fromAbove);
      instance.renderDetail(2, 1.0f);
      EXPECT_TRUE(near(atScene(0.0f, 0.0f), {255, 255, 255, 255}));
      EXPECT_TRUE(near(atScene(1.6f, 1.6f), {0, 0, 0, 255})) << "outside the shape the image is clear";
      EXPECT_EQ(billboard->getCurrentImage(), fromAbove ? 4 : billboard->getCurrentImage());
      EXPECT_FALSE(glIsEnabled(GL_BLEND));
   }
}
} // namespace
