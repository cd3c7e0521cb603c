// The two grid containers: fixed columns with a rest column, and equal cells
// that fit the width and grow the height.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiControlArrayCtrl.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// Both grid classes are built by the same helper, and the tests compare the bounds of the children
// C0, C1 and so on with cells worked out by hand. Fields changed from script take effect at the
// next layout, which setExtent() or refresh() brings about.
class ControlArrays : public CanvasFixture
{
 protected:
   // The array is named Grid and sits in a plain Screen. `hidden` is the index of one child made
   // invisible, and the default -1 matches no index.
   void makeArray(const char* className, const std::string& fields, int children, int hidden = -1)
   {
      std::string gui = "new GuiControl(Screen) { new " + std::string(className) + "(Grid) { " + fields;
      for (int i = 0; i < children; i++)
         gui += " new GuiControl(C" + std::to_string(i) + ") {" + (i == hidden ? " Visible = false;" : "") + " };";
      gui += " }; }; Canvas.setContent(Screen);";
      eval(gui);
   }
};

TEST_F(ControlArrays, FixedColumnsWithOneTakingTheRest)
{
   makeArray("GuiControlArrayControl", "Extent = \"200 100\"; colCount = 3; colSizes = \"50 20 -1\"; colSpacing = 0;",
             5);
   eval("Grid.setExtent(200, 100);"); // the layout runs when the array is sized
   // The last column gets 200 - 50 - 20 = 130. Child 4 falls in column 1 of the second row, which
   // starts at 32: a row of 30 plus a spacing of 2.
   const char* expected[] = {"0 0 50 30", "50 0 20 30", "70 0 130 30", "0 32 50 30", "50 32 20 30"};
   for (int i = 0; i < 5; i++)
      EXPECT_EQ(boundsOf(("C" + std::to_string(i)).c_str()), expected[i]) << i;

   // Spacing, and columns the sizes do not cover: no width (MinExtent's 8 then).
   eval("Grid.colSizes = \"40\"; Grid.colSpacing = 5; Grid.rowSpacing = 0; Grid.colCount = 2; Grid.setExtent(200, "
        "100);");
   EXPECT_EQ(boundsOf("C0"), "0 0 40 30");
   // Column 1 starts at 40 + 5 = 45.
   EXPECT_EQ(boundsOf("C1"), "45 0 8 30");
   EXPECT_EQ(boundsOf("C2"), "0 30 40 30");
}

TEST_F(ControlArrays, TheFixedArrayCountsHiddenChildren)
{
   makeArray("GuiControlArrayControl", "Extent = \"200 100\"; colCount = 2; colSizes = \"100 100\";", 3, 0);
   eval("Grid.setExtent(200, 100);");
   EXPECT_EQ(boundsOf("C1"), "100 0 100 30") << "the hidden first child keeps cell 0";
   // Child 2 with two columns goes to column 0 of row 1, just as it would with every child
   // visible.
   EXPECT_EQ(boundsOf("C2"), "0 32 100 30");
}

TEST_F(ControlArrays, EqualCellsFitTheWidthAndTheHeightFollowsTheRows)
{
   makeArray("GuiDynamicCtrlArrayControl", "Extent = \"200 50\";", 7);
   EXPECT_EQ(eval("return Grid.colCount;"), "3");
   // Three cells of 64 fit into 200, so seven children need three rows, and 3 * 64 = 192 replaces
   // the height of 50.
   EXPECT_EQ(boundsOf("Grid"), "0 0 200 192");
   EXPECT_EQ(boundsOf("C4"), "64 64 64 64");
   EXPECT_EQ(boundsOf("C6"), "0 128 64 64");

   eval("C0.setVisible(false);");
   EXPECT_EQ(boundsOf("C1"), "0 0 64 64") << "a hidden child takes no cell";
   // Six visible children fill two rows, 2 * 64 = 128.
   EXPECT_EQ(boundsOf("Grid"), "0 0 200 128");

   eval("Grid.colSpacing = 4; Grid.rowSpacing = 2; Grid.setExtent(140, 10);");
   EXPECT_EQ(boundsOf("C2"), "68 0 64 64");
   EXPECT_EQ(boundsOf("C3"), "0 66 64 64");
   // Two columns of 64 + 4 fit into 140, so six visible children make three rows. The height is 3
   // * (64 + 2) = 198, with the spacing counted after the last row too.
   EXPECT_EQ(eval("return Grid.refresh();"), "198");

   eval("Grid.colSize = 0;"); // would divide by zero: one column
   EXPECT_EQ(eval("return Grid.refresh();"), std::to_string(6 * 66));
}

TEST_F(ControlArrays, AnEmptyDynamicArrayIsOneRowHigh)
{
   // With no children the height is still one cell of 64, not zero.
   makeArray("GuiDynamicCtrlArrayControl", "Extent = \"200 50\";", 0);
   EXPECT_EQ(eval("return Grid.refresh();"), "64");
}
} // namespace
