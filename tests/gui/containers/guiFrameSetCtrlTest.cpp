// The frame set: frames after balancing and resizes, divider drags within the
// frames' minimum extents, pinned frames, the script interface with its
// errors, the divider cursors and the dividers drawn on a real window.
#include <gtest/gtest.h>

#include "containerTestSupport.h"
#include "gui/containers/guiFrameSetCtrl.h"
#include "platform/platformInput.h"

using namespace canvastest;
using namespace containertest;

namespace
{
// The tests build a frame set from script, with children that fill its frames row by row, then
// change it by resizing, by script calls or by dragging dividers with the simulated mouse. Results
// are read back as offset lists and child bounds. The numbers rest on a divider of 4 pixels, which
// lies just before the offset of the column or row it belongs to.
class FrameSet : public CanvasFixture
{
 protected:
   // Null if the set is missing or of another class.
   GuiFrameSetCtrl* frames() { return dynamic_cast<GuiFrameSetCtrl*>(control("Frames")); }

   /// A frame set at (0, 0) with `children` plain controls named F0, F1, ...
   GuiFrameSetCtrl* makeFrames(const std::string& fields, int children)
   {
      // `fields` comes before the children, so the columns and rows it names are in place when the
      // first child is added.
      std::string gui = "new GuiControl(Screen) { new GuiFrameSetCtrl(Frames) { " + fields;
      for (int i = 0; i < children; i++)
         gui += " new GuiControl(F" + std::to_string(i) + ") {};";
      gui += " }; }; Canvas.setContent(Screen);";
      eval(gui);
      return frames();
   }
   void drag(Point2I from, Point2I to)
   {
      moveTo(from.x, from.y);
      mouseButton(KEY_BUTTON0, SI_MAKE);
      moveTo(to.x, to.y);
      mouseButton(KEY_BUTTON0, SI_BREAK);
   }
};

TEST_F(FrameSet, BalancedColumnsAndRowsFillTheFramesRowByRow)
{
   makeFrames("Extent = \"200 100\";", 2);
   // Child F1 has no frame, so it sits at (200, 100), the set's own extent and thus just outside
   // it, with its size unchanged.
   EXPECT_EQ(boundsOf("F0"), "0 0 200 100") << "one frame to begin with";
   EXPECT_EQ(boundsOf("F1"), "200 100 64 64") << "a child beyond the frames is parked out of sight";

   eval("Frames.addColumn();");
   // Each column gets (200 - 4) / 2 = 98, and the second starts after the divider at 98 + 4 = 102.
   EXPECT_EQ(eval("return Frames.columns;"), "0 102");
   EXPECT_EQ(boundsOf("F0"), "0 0 98 100");
   EXPECT_EQ(boundsOf("F1"), "102 0 98 100");

   // The rows come out as (100 - 4) / 2 = 48 with an offset of 52. The third child takes frame 2,
   // which is column 0 of row 1.
   eval("Frames.addRow(); Frames.addGuiControl(new GuiControl(F2));");
   EXPECT_EQ(eval("return Frames.rows;"), "0 52");
   const char* expected[] = {"0 0 98 48", "102 0 98 48", "0 52 98 48"};
   for (int i = 0; i < 3; i++)
      EXPECT_EQ(boundsOf(("F" + std::to_string(i)).c_str()), expected[i]) << i;
}

TEST_F(FrameSet, ResizingSpreadsTheOffsetsEvenlyOrScalesThemWithAutoBalance)
{
   GuiFrameSetCtrl* f = makeFrames("Extent = \"200 100\"; columns = \"0 50 120\";", 3);
   f->setExtent(Point2I(400, 100));
   // Each offset adds a frame and a divider, 130.67 + 4 = 134.67, and twice that is 269.33.
   // Fractions are dropped after the sum, or the last offset would be 268.
   EXPECT_EQ(eval("return Frames.columns;"), "0 134 269") << "spread evenly: (400 - 8) / 3 = 130.67";
   // The columns are given again after the set is back at 200, because the resize before had
   // replaced them.
   eval("Frames.autoBalance = true; Frames.setExtent(200, 100); Frames.columns = \"0 50 120\";");
   f->setExtent(Point2I(400, 100));
   EXPECT_EQ(eval("return Frames.columns;"), "0 100 240") << "every offset but the first doubles";
   // The frame runs from 100 to the next offset 240, less the divider of 4.
   EXPECT_EQ(boundsOf("F1"), "100 0 136 100");
}

TEST_F(FrameSet, DividerDragsStopAtTheFramesMinimumExtents)
{
   makeFrames("Extent = \"200 100\"; columns = \"0 100\";", 2);
   // The arguments are the frame index, the least width and the least height.
   eval("Frames.frameMinExtent(0, 60, 0); Frames.frameMinExtent(1, 50, 0);");
   // Column 1's divider is x 96..99; grab it at 98 (2 into it).
   drag(Point2I(98, 50), Point2I(20, 50));
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "64") << "the first frame's 60 plus the divider";
   EXPECT_EQ(boundsOf("F0"), "0 0 60 100");
   // The divider now covers x 60 to 63. Its offset can go no further than 200 - 50 = 150.
   drag(Point2I(62, 50), Point2I(190, 50));
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "150") << "the second frame keeps 50";
   drag(Point2I(148, 50), Point2I(120, 50));
   // The pointer keeps its place in the divider, 2 pixels before the offset, so letting go at 120
   // gives 122.
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "122") << "free in between";
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(FrameSet, APinnedFrameKeepsBothOfItsDividers)
{
   // autoBalance keeps the offsets given here when the frame set is sized.
   makeFrames("Extent = \"300 100\"; columns = \"0 100 200\"; autoBalance = true;", 3);
   // Frame 1 is the middle one, so its left and right dividers are both held. The capitals show
   // that the state's name is matched without regard to case.
   eval("Frames.frameMovable(1, \"ALWAYSOFF\");");
   drag(Point2I(98, 50), Point2I(60, 50));
   drag(Point2I(198, 50), Point2I(250, 50));
   EXPECT_EQ(eval("return Frames.columns;"), "0 100 200");
   eval("Frames.frameMovable(1);"); // back to "dynamic"
   drag(Point2I(98, 50), Point2I(60, 50));
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "62");
   eval("Frames.frameMovable(1, \"sideways\");"); // no such state: unchanged
   EXPECT_EQ(frames()->frameDetail(1)->mBorderMovable, GuiFrameSetCtrl::FrameStateAuto);

   // The setting of the whole set wins over the frame's own "dynamic".
   eval("Frames.borderMovable = alwaysOff;");
   drag(Point2I(60, 50), Point2I(30, 50));
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "62") << "a set that may not move takes no drags";
}

TEST_F(FrameSet, AnIntersectionMovesBothDividers)
{
   makeFrames("Extent = \"200 200\"; columns = \"0 100\"; rows = \"0 100\"; autoBalance = true;", 4);
   // The point lies on the column's divider and the row's at once. Each axis follows the pointer
   // for itself, to 60 + 2 and 140 + 2.
   drag(Point2I(98, 98), Point2I(60, 140));
   EXPECT_EQ(eval("return Frames.columns SPC Frames.rows;"), "0 62 0 142");
   // Pinning frame 0 (column 0, row 0) pins the whole intersection.
   eval("Frames.frameMovable(0, alwaysOff);");
   // The press is on the intersection at its new place, so it is the pinned frame that keeps the
   // offsets as they were.
   drag(Point2I(60, 140), Point2I(100, 100));
   EXPECT_EQ(eval("return Frames.columns SPC Frames.rows;"), "0 62 0 142");
}

TEST_F(FrameSet, ScriptMethodsAndTheirErrors)
{
   makeFrames("Extent = \"200 100\";", 1);
   EXPECT_EQ(eval("return Frames.getColumnCount() SPC Frames.getRowCount();"), "1 1");
   // Even the last column can be removed, which leaves a set with no frames. It is the next call
   // that reports an error.
   eval("Frames.removeColumn();");
   EXPECT_EQ(eval("return Frames.getColumnCount();"), "0");
   eval("Frames.removeColumn();");
   EXPECT_TRUE(sawLine("No columns exist to remove"));
   eval("Frames.removeRow(); Frames.removeRow();");
   EXPECT_TRUE(sawLine("No rows exist to remove"));
   EXPECT_EQ(boundsOf("F0"), "200 100 64 64") << "no frames: the child is parked";

   // The set now has two columns and one row, which the index checks below depend on.
   eval("Frames.addColumn(); Frames.addColumn(); Frames.addRow();");
   EXPECT_EQ(eval("return Frames.getColumnOffset(5);"), "0");
   EXPECT_TRUE(sawLine("Column index out of range"));
   EXPECT_EQ(eval("return Frames.getRowOffset(-1);"), "0");
   EXPECT_TRUE(sawLine("Row index out of range"));
   eval("Frames.setColumnOffset(1, 10);");
   EXPECT_EQ(eval("return Frames.getColumnOffset(1);"), "10");
   // Index 0 exists, but the first column has to start at 0, so the offset is refused and not the
   // index.
   eval("Frames.setColumnOffset(0, 20);");
   EXPECT_TRUE(sawLine("Invalid column offset"));
   eval("Frames.setRowOffset(1, 5);");
   EXPECT_TRUE(sawLine("Row index out of range"));
   eval("Frames.frameMinExtent(7, 10, 10); Frames.frameBorder(-1, alwaysOn);"); // no such frames: nothing
   eval("Frames.frameMinExtent(0, -5, 30);");
   // The negative width is raised to 0 while the height is taken as given.
   EXPECT_EQ(frames()->frameDetail(0)->mMinExtent, Point2I(0, 30));
}

TEST_F(FrameSet, DividersSetTheResizeCursors)
{
   GuiFrameSetCtrl* f = makeFrames("Extent = \"200 200\"; columns = \"0 100\"; rows = \"0 100\";", 4);
   // The cursor stack may already hold entries, so the checks count from the depth found here.
   const U32 baseDepth = Input::cursorStackDepth();
   // A vertical divider asks for CursorResizeVert although it moves sideways. The -1 stands for a
   // point inside a frame, where no resize cursor is wanted.
   const std::pair<Point2I, S32> cases[] = {
       {Point2I(98, 20), CursorResizeVert},
       {Point2I(20, 98), CursorResizeHorz},
       {Point2I(98, 98), CursorResizeAll},
       {Point2I(20, 20), -1},
   };
   for (const auto& [at, shape] : cases)
   {
      GuiCursor* cursor = nullptr;
      bool show = true;
      GuiInputEvent event;
      event.mousePoint = at;
      // The event is passed in directly, without moving the pointer or going through the canvas.
      f->getCursor(cursor, show, event);
      EXPECT_EQ(GuiControl::smCursorChanged, shape) << at.x << "," << at.y;
      // The depth stays at one above the base from case to case, so a new shape replaces the last
      // one instead of piling up. The final case, inside a frame, must take it off again.
      EXPECT_EQ(Input::cursorStackDepth(), baseDepth + (shape >= 0 ? 1 : 0));
      if (shape >= 0)
      {
         EXPECT_EQ(Input::cursorStackTop(), shape);
      }
   }
}

//------------------------------------------------------------------------------

class FrameSetRender : public RenderFixture
{
};

TEST_F(FrameSetRender, DividersInTheBorderColourInsetByTheFudgeFactor)
{
   // The set's black fill shows wherever neither a white child nor a divider is drawn. The blue of
   // the dividers can therefore be told from the gap they lie in.
   eval(R"(
      new GuiControlProfile(FrameProfile) { opaque = true; fillColor = "0 0 0"; };
      new GuiControlProfile(WhiteProfile) { opaque = true; fillColor = "255 255 255"; };
      new GuiControl(Screen) {
         new GuiFrameSetCtrl(Frames) { Profile = FrameProfile; Position = "100 100"; Extent = "200 200";
            columns = "0 100"; rows = "0 100"; autoBalance = true; borderColor = "0 0 255"; fudgeFactor = 10;
            new GuiControl() { Profile = WhiteProfile; }; new GuiControl() { Profile = WhiteProfile; };
            new GuiControl() { Profile = WhiteProfile; }; new GuiControl() { Profile = WhiteProfile; };
         };
      };
      Canvas.setContent(Screen);
   )");
   // With the set at x 100, the divider before offset 100 covers x 196 to 199. A y of 105 is 5
   // pixels below the set's top, within the inset of 10.
   expectPixels({
       {197, 150, 0, 0, 255, "vertical divider"},
       {197, 105, 0, 0, 0, "the vertical divider stops short of the top by the fudge factor"},
       {150, 197, 0, 0, 255, "horizontal divider"},
       {150, 150, 255, 255, 255, "first frame"},
       {250, 250, 255, 255, 255, "last frame"},
   });
   // Hiding the dividers leaves the gap between the frames, so the same pixel now shows the set's
   // fill.
   eval("Frames.borderEnable = alwaysOff;");
   expectPixels({{197, 150, 0, 0, 0, "hidden dividers"}});
}
} // namespace
