// The scroller: its setters and their refusals, the tick that scrolls and
// wraps without a backward jump, pixel probes of the repeated and scrolled
// picture (tests/data/z2d/makePictures.sh), the camera transform it leaves
// alone, and its stream block.
#include <gtest/gtest.h>

#include <string>

#include "Z2D/sprites/z2dImageMapDatablock.h"
#include "Z2D/sprites/z2dScroller.h"
#include "Z2D/base/z2dStream.h"
#include "core/memStream.h"
#include "z2d/z2dPictureFixture.h"

using z2dtest::eval;
using z2dtest::sawLine;

namespace
{
const ColorI Red(255, 0, 0), Blue(0, 0, 255);

class Z2DScrollerTest : public z2dtest::Z2DPictureFixture
{
 protected:
   void SetUp() override
   {
      Z2DPictureFixture::SetUp();
      if (IsSkipped())
         return;
      eval("new z2dImageMapDatablock(Strip) { imageName = \"z2dpictures/scroll.png\"; imageMode = FULL;"
           " filterMode = NONE; filterPad = false; };"
           "new z2dImageMapDatablock(Cells) { imageName = \"z2dpictures/scroll.png\"; imageMode = CELL;"
           " cellWidth = 32; cellHeight = 32; filterPad = false; };");
   }

   z2dScroller* scroller(const char* name = "S") { return dynamic_cast<z2dScroller*>(Sim::lookupObject(name)); }
};

struct SetterCase
{
   const char* script;
   const char* read;
   const char* expected;
   const char* warning;
};

TEST_F(Z2DScrollerTest, SettersStoreOrRefuseTheirValues)
{
   const SetterCase cases[] = {
       {"S.setRepeat(0, 2);", "S.getRepeatX() SPC S.getRepeatY()", "0.0001 2",
        "z2dScroller::setRepeat() - Repeats must be greater than zero!"},
       {"S.setRepeat(\"2 -1\");", "S.getRepeatX() SPC S.getRepeatY()", "2 0.0001",
        "z2dScroller::setRepeat() - Repeats must be greater than zero!"},
       {"S.setRepeat(\"1\");", "", "", "z2dScroller::setRepeat() - Invalid number of parameters!"},
       {"S.setScroll(5);", "", "", "z2dScroller::setScroll() - Invalid number of parameters!"},
       {"S.setScrollPosition(\"1 2 3\");", "", "", "z2dScroller::setScrollPosition() - Invalid number of parameters!"},
       {"S.setScrollPolar(90, 10);", "mRound(S.getScrollX() * 1000) SPC mRound(S.getScrollY() * 1000)", "10000 0", ""},
       {"S.setScrollPolar(450, 10);", "mRound(S.getScrollX() * 1000) SPC mRound(S.getScrollY() * 1000)", "10000 0", ""},
       {"S.setScrollPolar(0, 10);", "S.getScrollX() SPC S.getScrollY()", "0 -10", ""},
       // World units along the size, stored in repetitions modulo one.
       {"S.setRepeatX(4); S.setScrollPosition(50, 0);", "S.getScrollPositionX()", "0", ""},
       {"S.setRepeatX(3); S.setScrollPositionX(50);", "S.getScrollPositionX()", "0.5", ""},
       {"S.setRepeatX(3); S.setScrollPositionX(-50);", "S.getScrollPositionX()", "-0.5", ""},
       {"S.setImageMap(Cells);", "S.getImageMap()", "",
        "z2dScroller::setImageMap() - z2dImageMapDatablock datablock *must* be in FULL mode! (Cells)"},
       // A name no other test uses: the name table keeps the case it meets first.
       {"S.setImageMap(NoScrollerMap);", "S.getImageMap()", "",
        "z2dScroller::setImageMap() - Invalid z2dImageMapDatablock datablock (NoScrollerMap)"},
       {"S.imageMap = Strip;", "S.getImageMap() SPC S.imageMap", "Strip Strip", ""},
   };
   if (IsSkipped())
      return;
   for (const SetterCase& c : cases)
   {
      SCOPED_TRACE(c.script);
      z2dtest::lines().clear();
      eval("new z2dScroller(S) { scenegraph = World; Size = \"100 50\"; };");
      eval(c.script);
      if (*c.read)
      {
         EXPECT_EQ(eval(std::string("return ") + c.read + ";"), c.expected);
      }
      if (*c.warning)
      {
         EXPECT_EQ(z2dtest::countLines(c.warning), 1);
      }
      eval("S.delete();");
   }
}

TEST_F(Z2DScrollerTest, TheTickScrollsAndWrapsWithoutJumpingBack)
{
   if (IsSkipped())
      return;
   // 100 wide, 4 repetitions, 62.5 units a second: 0.04 of a repetition a tick.
   eval("new z2dScroller(S) { scenegraph = World; Size = \"100 50\"; imageMap = Strip; repeatX = 4; scrollX = 62.5; };"
        "S.setScrollPositionX(24.5);");
   z2dScroller* s = scroller();
   EXPECT_NEAR(s->getScrollPositionX(), 0.98f, 1e-5f);
   runTicks(1);
   // The step crossed a whole number: this tick keeps 0.98 -> 1.02.
   EXPECT_NEAR(s->getOffsetPrevious().x, 0.98f, 1e-5f);
   EXPECT_NEAR(s->getOffsetCurrent().x, 1.02f, 1e-5f);
   runTicks(1);
   EXPECT_NEAR(s->getOffsetPrevious().x, 0.02f, 1e-5f);
   EXPECT_NEAR(s->getOffsetCurrent().x, 0.06f, 1e-5f);
   EXPECT_NEAR(s->getScrollPositionX(), 0.06f, 1e-5f);
   // Between ticks the drawn offset runs from previous to current.
   s->interpolateObject(0.5f);
   EXPECT_NEAR(s->getOffsetRender().x, 0.04f, 1e-5f);
   // Backwards scrolling wraps into (-1, 0].
   eval("S.setScrollX(-62.5); S.setScrollPositionX(0);");
   runTicks(2);
   EXPECT_NEAR(s->getScrollPositionX(), -0.08f, 1e-5f);
   // Without an image map nothing scrolls.
   eval("new z2dScroller(Plain) { scenegraph = World; Size = \"100 50\"; scrollX = 50; };");
   runTicks(3);
   EXPECT_EQ(eval("return Plain.getScrollPositionX();"), "0");
}

TEST_F(Z2DScrollerTest, ThePictureRepeatsAndScrollsAcrossOneQuad)
{
   if (IsSkipped())
      return;
   // 200 x 100 at (160, 120): x from 60 to 260, two copies of red | blue.
   eval("new z2dScroller(S) { scenegraph = World; Position = \"160 120\"; Size = \"200 100\"; imageMap = Strip;"
        " repeatX = 2; };");
   runTicks(1);
   render();
   EXPECT_EQ(pixel(85, 120), Red);
   EXPECT_EQ(pixel(135, 120), Blue);
   EXPECT_EQ(pixel(185, 120), Red);
   EXPECT_EQ(pixel(235, 120), Blue);
   EXPECT_EQ(pixel(40, 120), ColorI(0, 0, 0)) << "nothing outside the rectangle";
   // A quarter of a repetition to the left: u starts at 0.25.
   eval("S.setScrollPositionX(25);");
   render();
   EXPECT_EQ(pixel(70, 120), Red);
   EXPECT_EQ(pixel(100, 120), Blue);
   EXPECT_EQ(pixel(140, 120), Red);

   // The scene window's camera transform stays on the modelview matrix for
   // the objects drawn after the scroller.
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glTranslatef(7.0f, 3.0f, 0.0f);
   render();
   F32 matrix[16] = {};
   glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
   EXPECT_EQ(matrix[12], 7.0f);
   EXPECT_EQ(matrix[13], 3.0f);
   glLoadIdentity();

   // A deleted map stops the drawing.
   eval("Strip.delete();");
   render();
   EXPECT_EQ(pixel(85, 120), ColorI(0, 0, 0));
   EXPECT_EQ(eval("return S.getImageMap();"), "");
}

TEST_F(Z2DScrollerTest, TheStreamBlockKeepsRepeatScrollAndMap)
{
   if (IsSkipped())
      return;
   eval("new z2dScroller(S) { scenegraph = World; Size = \"100 50\"; imageMap = Strip; repeatX = 3; repeatY = 2;"
        " scrollX = 5; scrollY = -7; scrollPositionX = 30; };");
   char buffer[256] = {};
   MemStream out(sizeof(buffer), buffer);
   ASSERT_TRUE(z2dScroller::getStreamTable().saveBlock(scroller(), out, Z2DStream::newWriteKey(), 1));
   EXPECT_EQ(std::string(buffer, 4), "2DSC");
   EXPECT_EQ(U8(buffer[4]), 4);
   EXPECT_EQ(out.getPosition(), 8u + 16u + 1u + 1u + 5u);

   eval("new z2dScroller(R) { scenegraph = World; Size = \"100 50\"; };");
   MemStream in(out.getPosition(), buffer);
   ASSERT_TRUE(z2dScroller::getStreamTable().loadBlock(scroller("R"), in, scene, nullptr, false));
   EXPECT_EQ(eval("return R.getImageMap() SPC R.getRepeatX() SPC R.getRepeatY() SPC R.getScrollX() SPC "
                  "R.getScrollY() SPC R.getScrollPositionX();"),
             "Strip 3 2 5 -7 0");
   // A cut block leaves the scroller as it was.
   eval("new z2dScroller(C) { scenegraph = World; Size = \"100 50\"; };");
   MemStream cut(14, buffer);
   EXPECT_FALSE(z2dScroller::getStreamTable().loadBlock(scroller("C"), cut, scene, nullptr, false));
   EXPECT_EQ(eval("return C.getRepeatX() SPC C.getImageMap();"), "1 ");
}
} // namespace
