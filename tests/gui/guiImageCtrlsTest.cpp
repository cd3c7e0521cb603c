// The controls drawn from images, probed by pixel on a real window: bitmap
// buttons (suffixed files and one split image), icon placement, toolbox radio
// groups, the bitmap border with and without fill, the background that
// draws only its children, a slider drawn from pieces and the cell grid.
#include <gtest/gtest.h>

#include <string>

#include "core/resManager.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/core/guiArrayCtrl.h"
#include "guiCanvasSupport.h"
#include "harness/testEnvironment.h"
#include "platform/keyCodes.h"

using namespace canvastest;

namespace
{
// Probes controls by single pixels in a real window. SetUp leaves Screen off the canvas, so a test
// can look at a control that is still asleep before it calls setContent.
class ImageControls : public WindowCanvasFixture
{
 protected:
   void SetUp() override
   {
      WindowCanvasFixture::SetUp();
      // Returning from the base SetUp does not end this one, so a skipped test has to leave here
      // before it uses the canvas.
      if (IsSkipped())
         return;
      // Images load through the resource manager, which must see their folder.
      ResourceManager->addPath(plxtest::dataPath("gui/controls").c_str());
      // The path ends in a slash, so scripts can join a file name straight to $dir.
      Con::setVariable("$dir", (plxtest::dataPath("gui/controls") + "/").c_str());
      // The cursor is hidden because the tests probe pixels right under the pointer.
      eval(R"(new GuiControlProfile(GreyLook) { opaque = true; fillColor = "200 200 200"; };
              new GuiControlProfile(GreenLook) { opaque = true; fillColor = "0 255 0"; };
              new GuiControl(Screen) { Profile = GreyLook; Extent = "800 600"; };
              Canvas.hideCursor();)");
   }
   // Gives the pixel as "red green blue", the form used in the profiles. Alpha is left out.
   std::string rgb(S32 x, S32 y)
   {
      const ColorI c = pixelAt(x, y);
      return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
   }
};

TEST_F(ImageControls, BitmapButtonStatesFromSuffixedFiles)
{
   eval(R"(Screen.add(new GuiBitmapButtonCtrl(Btn) { Position = "10 10"; Extent = "40 20"; });
           Btn.setBitmap($dir @ "btn");)");
   auto* button = dynamic_cast<GuiBitmapButtonCtrl*>(control("Btn"));
   ASSERT_NE(button, nullptr);
   EXPECT_EQ(button->mTextureNormal.getEntry(), nullptr) << "asleep: only the name is kept";
   // The field keeps the name as given, without a state suffix.
   EXPECT_EQ(eval("return Btn.bitmap;"), eval("return $dir @ \"btn\";"));

   // Putting Screen on the canvas wakes the button, and only then are the images loaded from the
   // kept name.
   eval("Canvas.setContent(Screen);");
   // The pointer is moved well away first, or the hover image could show in place of the normal
   // one.
   moveTo(400, 400);
   EXPECT_EQ(rgb(20, 20), "255 0 0") << "normal from btn_n";
   moveTo(20, 20);
   EXPECT_EQ(rgb(20, 20), "0 255 0") << "hover from btn_h";
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_EQ(rgb(20, 20), "0 0 255") << "pressed wins over hover";
   mouseButton(KEY_BUTTON0, SI_BREAK);
   // The pointer leaves the button again, so the next probe does not depend on hover.
   moveTo(400, 400);
   eval("Btn.setActive(false);");
   EXPECT_EQ(rgb(20, 20), "255 0 0") << "no btn_i: the inactive state shows the normal image";

   // Old console lines are dropped, so the messages found below come from this call.
   lines().clear();
   eval("Btn.setBitmap($dir @ \"missing\");");
   EXPECT_TRUE(sawLine("GuiBitmapButtonCtrl::setBitmap: we have a button without a normal texture: "));
   // The message names the file that was tried, with the suffix of the normal state.
   EXPECT_TRUE(sawLine("missing_n"));
   EXPECT_EQ(rgb(20, 20), "255 0 0") << "the earlier images stay";
}

TEST_F(ImageControls, OneSplitImageServesAllFourStates)
{
   eval(
       R"(Screen.add(new GuiBitmapButtonTextCtrl(Strip) { Position = "10 10"; Extent = "40 20"; bitmap = $dir @ "strip4"; });
           Canvas.setContent(Screen);)");
   auto* button = dynamic_cast<GuiBitmapButtonCtrl*>(control("Strip"));
   ASSERT_NE(button, nullptr);
   // The one image is cut into four pieces, one for each state, and each has its own colour.
   EXPECT_EQ(button->mStateRects.size(), 4u);
   moveTo(400, 400);
   EXPECT_EQ(rgb(12, 12), "128 128 128");
   moveTo(20, 20);
   EXPECT_EQ(rgb(12, 12), "0 255 0");
   mouseButton(KEY_BUTTON0, SI_MAKE);
   EXPECT_EQ(rgb(12, 12), "0 0 255");
   mouseButton(KEY_BUTTON0, SI_BREAK);
   // The pointer is still over the button, so this also shows that inactive wins over hover.
   eval("Strip.setActive(false);");
   EXPECT_EQ(rgb(12, 12), "255 255 0");
}

TEST_F(ImageControls, IconsSitLeftRightOrStretchedInsideTheMargins)
{
   // The button covers (100..159, 10..39). Its image is set after it wakes, so it is loaded at
   // once.
   eval(R"(Screen.add(new GuiIconButtonCtrl(Icon) { Position = "100 10"; Extent = "60 30"; });
           Canvas.setContent(Screen);
           Icon.setBitmap($dir @ "icon16");)");
   const std::string magenta = "255 0 255";
   // A script to run, a point to probe and whether the icon should be there.
   struct Case
   {
      const char* setup;
      S32 x, y;
      bool isIcon;
   };
   // Left: (104..119, 14..29). Right: right and bottom edges 4 inside, (140..155, 20..35).
   const Case cases[] = {
       {"Icon.iconLocation = Left;", 106, 16, true},
       {"Icon.iconLocation = Left;", 150, 30, false},
       {"Icon.iconLocation = Right;", 150, 30, true},
       {"Icon.iconLocation = Right;", 106, 16, false},
       {"Icon.iconLocation = None;", 106, 16, false},
       {"Icon.sizeIconToButton = true; Icon.iconLocation = Left;", 150, 33, true},
       {"Icon.sizeIconToButton = true;", 158, 33, false},
   };
   // The cases share one button, and settings stay from one to the next: the last case still has
   // iconLocation Left from the one before. Stretched, the icon fills the button less 4 pixels on
   // each side, (104..155, 14..35), so x 150 is inside and x 158 is not.
   for (const Case& c : cases)
   {
      eval(c.setup);
      // Comparing two booleans lets one table check both hits and misses.
      EXPECT_EQ(rgb(c.x, c.y) == magenta, c.isIcon) << c.setup << " at " << c.x << " " << c.y;
   }
}

TEST_F(ImageControls, ToolboxButtonsOfOneParentActAsRadioButtons)
{
   eval(R"(Screen.add(new GuiToolboxButtonCtrl(ToolA) { Position = "200 10"; normalBitmap = $dir @ "icon16"; });
           Screen.add(new GuiToolboxButtonCtrl(ToolB) { Position = "260 10"; normalBitmap = $dir @ "icon16"; });
           Canvas.setContent(Screen);)");
   // Neither value was set by the script: a toolbox button is 48 x 48 and a radio button by
   // default.
   EXPECT_EQ(eval("return ToolA.getExtent() SPC ToolA.buttonType;"), "48 48 RadioButton");
   // The normal image is drawn centred at its own size.
   moveTo(400, 400);
   // The 16-pixel icon has (48 - 16) / 2 = 16 pixels on each side, so it covers (216..231,
   // 26..41). The next probe, (214, 24), is just outside.
   EXPECT_EQ(rgb(224, 34), "255 0 255");
   EXPECT_NE(rgb(214, 24), "255 0 255");
   click(224, 34);
   EXPECT_EQ(eval("return ToolA.getValue() SPC ToolB.getValue();"), "1 0");
   // Both buttons are children of Screen, so pressing B releases A.
   click(284, 34);
   EXPECT_EQ(eval("return ToolA.getValue() SPC ToolB.getValue();"), "0 1");
}

TEST_F(ImageControls, BitmapBorderNeedsEightPiecesAndAnOpaqueProfileCoversItsChildren)
{
   // Frame and Frame8Clear use the same eight pieces and differ only in the fill. The child fills
   // the whole frame, so a probe in the middle tells whether child or fill was drawn last.
   eval(R"(new GuiControlProfile(Frame8) { bitmap = $dir @ "border8"; opaque = true; fillColor = "0 0 255"; };
           new GuiControlProfile(Frame8Clear) { bitmap = $dir @ "border8"; };
           new GuiControlProfile(Frame7) { bitmap = $dir @ "border7"; };
           Screen.add(new GuiBitmapBorderCtrl(Frame) { Profile = Frame8; Position = "300 100"; Extent = "60 60";
              new GuiControl() { Profile = GreenLook; Position = "0 0"; Extent = "60 60"; };
           });
           Screen.add(new GuiBitmapBorderCtrl(Short) { Profile = Frame7; Position = "400 100"; Extent = "60 60"; });
           Screen.add(new GuiBackgroundCtrl(Back) { Profile = Frame8; Position = "500 100"; Extent = "60 60";
              new GuiControl() { Profile = GreenLook; Position = "10 10"; Extent = "10 10"; };
           });
           Canvas.setContent(Screen);)");
   EXPECT_EQ(eval("return Frame.isAwake();"), "1");
   // The other frame wakes as usual, so one bad border does not stop its neighbours.
   EXPECT_TRUE(sawLine("GuiControl::awaken: failed onWake for obj: Short")) << "seven pieces do not wake";
   EXPECT_EQ(control("Short"), nullptr) << "a control that fails to wake is deleted";
   // Each piece has its own colour, so a probe shows which one was drawn. The frame covers
   // 300..359 by 100..159, and 301 and 358 are one pixel in from its edges.
   EXPECT_EQ(rgb(301, 101), "1 1 1") << "top-left corner";
   EXPECT_EQ(rgb(358, 101), "2 2 2") << "top-right corner";
   EXPECT_EQ(rgb(301, 158), "3 3 3") << "bottom-left corner";
   EXPECT_EQ(rgb(358, 158), "4 4 4") << "bottom-right corner";
   EXPECT_EQ(rgb(330, 101), "0 255 0") << "top edge";
   EXPECT_EQ(rgb(301, 130), "0 0 255") << "left edge";
   EXPECT_EQ(rgb(330, 158), "255 255 0") << "bottom edge";
   EXPECT_EQ(rgb(330, 130), "0 0 255") << "the fill covers the child";
   // The profile is changed while the control is awake, and the next frame must use the new one.
   eval("Frame.setProfile(Frame8Clear);");
   EXPECT_EQ(rgb(330, 130), "0 255 0") << "without fill the child shows";

   // The background draws nothing of its own, only its children.
   EXPECT_EQ(rgb(505, 105), "200 200 200");
   // The child covers (510..519, 110..119).
   EXPECT_EQ(rgb(515, 115), "0 255 0");
}
TEST_F(ImageControls, ASliderDrawnFromFivePiecesShowsTheThumbUnderThePointer)
{
   // Value 0 puts the thumb at the left end. The slider covers (10..209, 200..229), and a quarter
   // of its height of 30 is 7 in whole pixels.
   eval(R"(new GuiControlProfile(SliderLook) { bitmap = $dir @ "slider5"; };
           Screen.add(new GuiSliderCtrl(Slide) { Profile = SliderLook; Position = "10 200"; Extent = "200 30";
              ticks = 0; value = 0; });
           Canvas.setContent(Screen);)");
   moveTo(400, 400);
   // The thumb's left edge is the track start less half its width: x 10. The
   // track runs a quarter down, y 207.
   EXPECT_EQ(rgb(12, 205), "0 0 255") << "thumb";
   EXPECT_EQ(rgb(100, 210), "128 128 128") << "track";
   // The cap is placed from the right edge, so it is found in the second-last column, 208.
   EXPECT_EQ(rgb(208, 210), "64 64 64") << "right cap at the right edge";
   moveTo(12, 205);
   EXPECT_EQ(rgb(12, 205), "0 255 0") << "thumb under the pointer";
}

TEST_F(ImageControls, CellGridColoursSelectionAndMouseOver)
{
   eval(R"(Screen.add(new GuiArrayCtrl(Grid) { Position = "300 300"; });
           Canvas.setContent(Screen);)");
   auto* grid = dynamic_cast<GuiArrayCtrl*>(control("Grid"));
   ASSERT_NE(grid, nullptr);
   // With cells of 80 x 30, two by two cells cover (300..459, 300..359).
   grid->setSize(Point2I(2, 2));
   // The selection is made by a direct call, so the pointer plays no part in it.
   grid->cellSelected(Point2I(1, 1));
   moveTo(600, 500);
   // Cells of 80 x 30: (column odd, row odd, column + row odd) as full channels; the selection red.
   EXPECT_EQ(rgb(310, 310), "0 0 0");
   // Cell (1, 0): the column is odd, the row is even and the sum is odd, which gives 255 0 255.
   EXPECT_EQ(rgb(390, 310), "255 0 255");
   EXPECT_EQ(rgb(310, 340), "0 255 255");
   // By the rule cell (1, 1) would be 255 255 0, but the selection colour replaces it.
   EXPECT_EQ(rgb(390, 340), "255 0 0");
   moveTo(310, 310);
   // Cell (0, 0) was black while the pointer was away.
   EXPECT_EQ(rgb(310, 310), "0 0 255") << "the cell under the mouse";
}
} // namespace
