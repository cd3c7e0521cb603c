// The small tool controls: the filter curve (its values, dragging and the
// counts of points that have no spacing), the graph's plots and their errors,
// the image list over real images, the separator's groove, and the debugger's
// source view (loading, markers, search, scrolling to a line, the watched
// variable and clicks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dgl/gFont.h"
#include "gui/editor/guiDebuggerCtrl.h"
#include "gui/editor/guiFilterCtrl.h"
#include "gui/editor/guiGraphCtrl.h"
#include "guiControlsSupport.h"
#include "harness/testEnvironment.h"
#include "platform/event.h"
#include "platform/platformGL.h"
#include "platformWin32/winWindow.h"
#include "sim/simBase.h"

using namespace canvastest;

namespace
{
// Puts one filter curve and one graph on a canvas; tests change them from script through eval and
// then read their members in C++. Mouse positions are canvas coordinates, so the filter's own
// origin is (10, 10).
class ToolWidgets : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      // The base set-up comes first because the script below already needs Canvas.
      CanvasFixture::SetUp();
      eval(R"(
         new GuiControl(Screen) { position = "0 0"; extent = "640 480";
            new GuiFilterCtrl(Filter) { position = "10 10"; extent = "104 100"; controlPoints = 3; };
            new GuiGraphCtrl(Graph) { position = "200 10"; extent = "200 100"; };
         };
         Canvas.setContent(Screen);
      )");
   }
   // Looks the control up by name on each call, so no pointer is held across a script that might
   // replace or delete it. The cast gives null for a control of another type.
   GuiFilterCtrl* filter() { return dynamic_cast<GuiFilterCtrl*>(control("Filter")); }
};

TEST_F(ToolWidgets, FilterValuesFollowTheirCountAndTheText)
{
   // Three points start as the identity, i / (count - 1): 0/2, 1/2, 2/2. A space follows each
   // value, the last one too, and is part of the comparison.
   EXPECT_EQ(eval("return Filter.getValue();"), "0.00000 0.50000 1.00000 ");
   // One string of three words gives three values, so the count stays 3.
   eval("Filter.setValue(\"0 1 0\");");
   EXPECT_EQ(eval("return Filter.controlPoints;"), "3");
   EXPECT_EQ(eval("return Filter.getValue();"), "0.00000 1.00000 0.00000 ");
   // Separate arguments work like the words of one string, and the count follows them from 3 to 4.
   eval("Filter.setValue(0.25, 0.5, 0.75, 1);");
   EXPECT_EQ(eval("return Filter.controlPoints;"), "4");
   // Four points lie 1/3 apart, so x = 1/3 falls on point 1, whose value is 0.5. The tolerance
   // allows for float rounding.
   EXPECT_NEAR(filter()->getValue(1.0f / 3.0f), 0.5f, 1e-5f) << "the curve passes through its points";
   // x = 1 is the last point. There is no point after it to blend with, yet it must give its own
   // value.
   EXPECT_NEAR(filter()->getValue(1.0f), 1.0f, 1e-5f);
   // The identity keeps the count of 4 and replaces the values with i / 3.
   eval("Filter.identity();");
   EXPECT_EQ(eval("return Filter.getValue();"), "0.00000 0.33333 0.66667 1.00000 ");
}

TEST_F(ToolWidgets, DraggingMovesTheNearestPointAndNeverOnePastTheEnd)
{
   // The command copies the values into $released, which shows that it has run by the time the
   // button is up.
   eval("Filter.Command = \"$released = Filter.getValue();\";");
   // Near the right edge of the control: the last point, at the top.
   press(10 + 103, 10 + 0);
   mouseButton(KEY_BUTTON0, SI_BREAK);
   // Knots count from 0, so 2 is the last of three. A press one pixel inside the right edge must
   // not round up to 3.
   EXPECT_EQ(filter()->mCurKnot, 2);
   // Point 2 was already 1 and the press is at the top, so the values stay the same while the
   // command still runs.
   EXPECT_EQ(eval("return $released;"), "0.00000 0.50000 1.00000 ");
   // 52 is half of the width of 104, so the nearest point is point 1.
   press(10 + 52, 10 + 75);
   moveTo(10 + 52, 10 + 500); // dragged below the control: clamped to the bottom
   mouseButton(KEY_BUTTON0, SI_BREAK);
   // Values grow upwards: the bottom edge is 0 and the top is 1. Only the middle point has moved.
   EXPECT_EQ(eval("return Filter.getValue();"), "0.00000 0.00000 1.00000 ");
}

TEST_F(ToolWidgets, AFilterWithOneOrNoPointsStaysUsable)
{
   // The spacing of points is 1 / (count - 1), which does not exist for one point and makes no
   // sense for none.
   for (const char* count : {"1", "0"})
   {
      eval(std::string("Filter.controlPoints = ") + count + ";");
      // A frame before the click and another after it run the drawing with this count too.
      canvas->renderFrame(true, false);
      EXPECT_EQ(S32(filter()->mFilter.size()), platformAtoi(count));
      // With fewer than two points there is no curve to follow, and the value is 0.
      EXPECT_EQ(filter()->getValue(0.5f), 0.0f);
      click(60, 60); // no spacing to divide by
      canvas->renderFrame(false, false);
   }
   // The loop ends with no points, so one is put back. Its identity value is 0, not the 0 / 0 that
   // the usual formula would give.
   eval("Filter.controlPoints = 1; Filter.identity();");
   canvas->renderFrame(true, false);
   EXPECT_EQ(eval("return Filter.getValue();"), "0.00000 ");
   // Canvas y 60 is 50 down in a control 100 high, so the point gets 1 - 50/100 = 0.5.
   click(60, 60);
   EXPECT_EQ(eval("return Filter.getValue();"), "0.50000 ") << "the single point is the one dragged";
}

TEST_F(ToolWidgets, GraphPlotsScaleTogetherAndRefuseBadIds)
{
   eval("Graph.addDatum(2, 5);");
   // Sample 0 is the newest one.
   EXPECT_EQ(eval("return Graph.getDatum(2, 0);"), "5");
   auto* graph = dynamic_cast<GuiGraphCtrl*>(control("Graph"));
   EXPECT_EQ(graph->mPlots[2].max, 5.0f);
   // The plot holds a fixed 200 samples, so adding one does not make it longer.
   EXPECT_EQ(graph->mPlots[2].data.size(), 200u) << "the oldest sample is dropped";
   // Both plots take the larger maximum of the two. Plot 0 has had no data, so it takes the 5 of
   // plot 2.
   eval("Graph.matchScale(0, 2);");
   EXPECT_EQ(graph->mPlots[0].max, 5.0f);
   // "Pie" is not a graph type, so plot 3 is a Polyline after the call.
   eval("Graph.setGraphType(1, \"bar\"); Graph.setGraphType(3, \"Pie\");");
   EXPECT_EQ(graph->mPlots[1].graphType, GuiGraphCtrl::Bar);
   EXPECT_EQ(graph->mPlots[3].graphType, GuiGraphCtrl::Polyline);

   EXPECT_EQ(eval("return Graph.getDatum(6, 0);"), "-1");
   EXPECT_TRUE(sawLine("Invalid plotID."));
   // The 200 samples have indexes 0 to 199, so 200 is the first one refused.
   EXPECT_EQ(eval("return Graph.getDatum(0, 200);"), "-1");
   EXPECT_TRUE(sawLine("Invalid sample."));
   eval("Graph.matchScale(0, 9);");
   EXPECT_EQ(graph->mPlots[0].max, 5.0f) << "a bad id stops the match before any change";

   // Registering the variable sets it to 0 at once: the 3 is gone before any frame is drawn.
   eval("$plotted = 3; Graph.addAutoPlot(4, \"$plotted\", 0);");
   EXPECT_EQ(eval("return $plotted;"), "0");
   eval("$plotted = 2;");
   // Time moves on and a frame is drawn before the check. The sample taken is 2, and the variable
   // goes back to 0 so that a script can count afresh.
   Sim::advanceTimeBy(5);
   canvas->renderFrame(false, false);
   EXPECT_EQ(eval("return Graph.getDatum(4, 0);"), "2");
   EXPECT_EQ(eval("return $plotted;"), "0");
}

TEST_F(ToolWidgets, TheImageListHandsOutIdsForRealImages)
{
   // The paths reach the script as variables, so none has to be escaped inside a script string.
   Con::setVariable("$blue", plxtest::dataPath("gui/canvas/blue64.png").c_str());
   Con::setVariable("$green", plxtest::dataPath("gui/canvas/green32x16.png").c_str());
   eval("new GuiImageList(Images);");
   EXPECT_EQ(eval("return Images.insert($blue);"), "1");
   EXPECT_EQ(eval("return Images.insert($green);"), "2");
   // An empty name and a missing file both give -1 and store nothing: the count further down is 1
   // after two good inserts and one removal.
   EXPECT_EQ(eval("return Images.insert(\"\");"), "-1");
   EXPECT_EQ(eval("return Images.insert($blue @ \".missing\");"), "-1");
   // Names are compared without regard to case.
   EXPECT_EQ(eval("return Images.getIndex(strupr($green));"), "2");
   EXPECT_EQ(eval("return Images.getIndex(\"never\");"), "-1");
   // The second removal of id 1 finds nothing and returns 0.
   EXPECT_EQ(eval("return Images.remove(1) SPC Images.remove(1) SPC Images.count();"), "1 0 1");
   // An id is not a position: id 2 still names the green image after id 1 is gone.
   EXPECT_EQ(eval("return Images.getImage(2) $= $green;"), "1");
   // Clearing also restarts the ids, so the next insert gets 1 and not 3.
   EXPECT_EQ(eval("return Images.clear() SPC Images.count() SPC Images.insert($green);"), "1 0 1");
}

//------------------------------------------------------------------------------
// The debugger's source view. The fixture file was written with printf: CR LF
// line ends, a tab, and a last line ending in a lone line feed.

class SourceView : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      Con::setVariable("$file", plxtest::dataPath("gui/canvas/dbgView.cs").c_str());
      // The callbacks append to $log as they arrive, so one string shows both which were raised
      // and in what order. DbgSetCursorWatch overwrites $watch, which therefore holds the latest
      // word.
      eval(R"(
         new GuiControl(Screen) { position = "0 0"; extent = "640 480";
            new DbgFileView(View) { position = "0 0"; extent = "600 100"; };
         };
         Canvas.setContent(Screen);
         function View::onSetBreakPoint(%this, %line) { $log = $log @ "set " @ %line @ ";"; }
         function View::onRemoveBreakPoint(%this, %line) { $log = $log @ "remove " @ %line @ ";"; }
         function View::onSetWatch(%this, %word) { $log = $log @ "watch " @ %word @ ";"; }
         function View::onSelect(%this) { }
         function DbgSetCursorWatch(%word) { $watch = %word; }
         $log = "";
      )");
      // A fatal failure here keeps the test body from running, so the tests can index the lines
      // without checking for a loaded file.
      ASSERT_EQ(eval("return View.open($file);"), "1");
   }
   DbgFileView* view() { return dynamic_cast<DbgFileView*>(control("View")); }
   Point2I charPoint(S32 line, const char* before)
   {
      const S32 x = DbgFileView::TextMargin + S32(view()->mFont->measureText(before)) + 2;
      return view()->localToGlobalCoord(Point2I(x, (line - 1) * view()->mCellSize.y + 3));
   }
};

TEST_F(SourceView, LinesLoseCarriageReturnsAndTabsBecomeThreeSpaces)
{
   ASSERT_EQ(view()->mFileView.size(), 8u) << "no empty line after the last line feed";
   EXPECT_EQ(view()->mFileView[0].text, "// a view fixture");
   EXPECT_EQ(view()->mFileView[3].text, "   $foo::bar = %a;");
   // The grid has one column, and one row for each line.
   EXPECT_EQ(view()->mSize, Point2I(1, 8));

   // The breakpoint is a tell-tale: reading the file again would make new lines without it.
   view()->addBreakPoint(2);
   EXPECT_EQ(eval("return View.open($file);"), "1");
   EXPECT_TRUE(view()->mFileView[1].breakpoint) << "the same file is not read again";
   EXPECT_EQ(eval("return View.open($file @ \".missing\");"), "0");
   EXPECT_TRUE(sawLine("DbgFileView: unable to open file"));
   EXPECT_EQ(view()->mFileView.size(), 8u) << "the old lines stay";
   EXPECT_EQ(eval("return View.open(\"\");"), "0");
}

TEST_F(SourceView, LineMethodsActOnlyOnLinesOfTheFile)
{
   // Lines count from 1, so 0 and 9 are the nearest numbers outside a file of eight lines.
   eval("View.setBreakPosition(0); View.setBreakPosition(9); View.setBreak(-1);");
   for (const auto& line : view()->mFileView)
      EXPECT_FALSE(line.breakPosition || line.breakpoint);
   eval("View.setBreakPosition(4); View.setBreak(4);");
   EXPECT_TRUE(view()->mFileView[3].breakPosition && view()->mFileView[3].breakpoint);
   eval("View.removeBreak(4);");
   EXPECT_FALSE(view()->mFileView[3].breakpoint);
   eval("View.clearBreakPositions();");
   EXPECT_FALSE(view()->mFileView[3].breakPosition);

   // The result is the file, a tab and the line. Before a line is set the file is empty and the
   // line is -1.
   EXPECT_EQ(eval("return View.getCurrentLine();"), "\t-1");
   eval("View.setCurrentLine(3, true);");
   EXPECT_EQ(eval("return View.getCurrentLine();"), std::string(Con::getVariable("$file")) + "\t3");
   EXPECT_EQ(view()->getPosition().y, 0) << "a line in view does not scroll";
   EXPECT_EQ(view()->getSelectedCell(), Point2I(0, 2));
}

TEST_F(SourceView, SearchFindsEachOccurrenceThenStartsAgain)
{
   // The search ignores case and goes on from the last match: row 6 at character 0, row 6 at
   // character 9, then row 7.
   EXPECT_EQ(eval("return View.findString(\"FIND\");"), "1");
   EXPECT_EQ(view()->mBlockStart, 0);
   EXPECT_EQ(eval("return View.findString(\"find\");"), "1");
   EXPECT_EQ(view()->mSelectedCell.y, 6);
   EXPECT_EQ(view()->mBlockStart, 9) << "the second match in the same line";
   EXPECT_EQ(eval("return View.findString(\"find\");"), "1");
   EXPECT_EQ(view()->mSelectedCell.y, 7);
   // Running out of matches clears the selection, and with row and block both at -1 the next
   // search begins at the top.
   EXPECT_EQ(eval("return View.findString(\"find\");"), "0");
   EXPECT_EQ(view()->mBlockStart, -1);
   EXPECT_EQ(view()->mSelectedCell.y, -1);
   EXPECT_EQ(eval("return View.findString(\"find\");"), "1");
   EXPECT_EQ(view()->mSelectedCell.y, 6) << "from the top again";
   EXPECT_EQ(eval("return View.findString(\"\");"), "0");
}

TEST_F(SourceView, TheWordUnderTheCursorIsAVariableOnlyWithItsSign)
{
   eval("View.setCurrentLine(4, true);");
   // On the last letter of $foo::bar.
   Point2I at = charPoint(4, "   $foo::ba");
   moveTo(at.x, at.y);
   canvas->renderFrame(true, false);
   // The word runs both ways from the cursor and takes in the sign and the colons.
   EXPECT_EQ(eval("return $watch;"), "$foo::bar");
   // The point lies on the last letter of foo. $watch still holds $foo::bar, so an empty value
   // shows that the view reported the change.
   at = charPoint(5, "   return $foo::bar + fo");
   moveTo(at.x, at.y);
   canvas->renderFrame(true, false);
   EXPECT_EQ(eval("return $watch;"), "") << "foo has no sign";

   // A second click on the selected line watches the word under the cursor.
   at = charPoint(4, "   $fo");
   doubleClick(at.x, at.y);
   canvas->renderFrame(true, false);
   doubleClick(at.x, at.y);
   // The two double clicks together leave a single entry in the log.
   EXPECT_EQ(eval("return $log;"), "watch $foo::bar;");
   // Three spaces come before the word, which is nine characters long, so the block is 3 to 12
   // with the end not included.
   EXPECT_EQ(view()->mBlockStart, 3);
   EXPECT_EQ(view()->mBlockEnd, 12);
}

TEST_F(SourceView, MarginClicksAskForBreakpointsOnBreakableLines)
{
   eval("View.setBreakPosition(2); View.setBreakPosition(3); View.setBreak(3);");
   const S32 h = view()->mCellSize.y;
   click(5, h * 1 + 2);
   click(5, h * 2 + 2);
   click(5, h * 0 + 2);
   EXPECT_EQ(eval("return $log;"), "set 2;remove 3;") << "line 1 cannot break";

   // Dragging over a line's text highlights the characters passed.
   const Point2I from = charPoint(2, "fun");
   const Point2I to = charPoint(2, "function");
   press(from.x, from.y);
   moveTo(to.x, to.y);
   mouseButton(KEY_BUTTON0, SI_BREAK);
   // The press is on character 3 and the release on character 8. The end is one past the last
   // character, so it is 9.
   EXPECT_EQ(view()->mBlockStart, 3);
   EXPECT_EQ(view()->mBlockEnd, 9);
}

TEST_F(SourceView, ALineSelectionMayCloseTheView)
{
   // Closing the debugger from the selection's script is an ordinary use.
   eval("function View::onSelect(%this) { %this.delete(); }");
   // onSelect deletes the view while the view is still handling this click, so the handler must
   // not touch its own members after the call.
   click(100, view()->mCellSize.y + 2);
   EXPECT_EQ(eval("return isObject(View);"), "0");
}

TEST_F(SourceView, ALineBelowTheFirstScreenShowsAsTheFifthRowOfAScrollControl)
{
   // A 60-line file (made by seq) in rows of 17 pixels: 1,020 pixels in a
   // 200-pixel scroll control.
   Con::setVariable("$file", plxtest::dataPath("gui/canvas/sixtyLines.txt").c_str());
   // Adding the view to the scroll control takes it out of Screen.
   eval(R"(
      new GuiScrollCtrl(Scroller) { position = "0 0"; extent = "300 200"; hScrollBar = "alwaysOff"; };
      Screen.add(Scroller);
      Scroller.add(View);
      View.open($file);
   )");
   // A fixed row height makes the pixel numbers below independent of the font. It must be set
   // before setSize, which works out the height from it: 60 x 17 = 1020.
   view()->mCellSize.y = 17;
   view()->setSize(Point2I(1, 60));
   ASSERT_EQ(view()->getHeight(), 1020);

   // Each move leaves the line as the fifth row: -(17 x (line - 5)).
   eval("View.setCurrentLine(40, true);");
   // 17 x (40 - 5) = 595.
   EXPECT_EQ(view()->getPosition().y, -595);
   EXPECT_EQ(view()->getSelectedCell(), Point2I(0, 39));
   // A search scrolls by the same rule: 17 x (50 - 5) = 765.
   EXPECT_EQ(eval("return View.findString(\"line 50\");"), "1");
   EXPECT_EQ(view()->getPosition().y, -765);
   EXPECT_EQ(view()->getSelectedCell(), Point2I(0, 49));
   // Back near the top it returns to 0.
   eval("View.setCurrentLine(3, true);");
   EXPECT_EQ(view()->getPosition().y, 0);
}

//------------------------------------------------------------------------------
// Drawing, in a real window.

class ToolWidgetPixels : public WindowCanvasFixture
{
 protected:
   /// How many pixels of a canvas rectangle have the colour, from one rendered frame.
   S32 countColour(const RectI& rect, const ColorI& colour)
   {
      // A fresh frame is drawn for each count, and glFinish waits until it is complete before the
      // pixels are read.
      canvas->renderFrame(false, false);
      glFinish();
      std::vector<U8> rgba(size_t(rect.extent.x * rect.extent.y * 4));
      glReadBuffer(GL_BACK);
      // Rows are packed without padding, which is what the buffer size of width x height x 4
      // assumes.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      // OpenGL counts rows from the bottom of the window and the canvas from the top. In a window
      // 600 high, a 17-pixel rectangle at y 0 is read from row 583.
      glReadPixels(rect.point.x, Platform::windowExtent().height - rect.point.y - rect.extent.y, rect.extent.x,
                   rect.extent.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      S32 count = 0;
      // Steps over four bytes for each pixel. Alpha is not compared.
      for (size_t i = 0; i < rgba.size(); i += 4)
         count += rgba[i] == colour.red && rgba[i + 1] == colour.green && rgba[i + 2] == colour.blue;
      return count;
   }
};

TEST_F(ToolWidgetPixels, AVerticalSeparatorDrawsItsGrooveDownTheMiddle)
{
   eval(R"(
      new GuiControlProfile(SepProfile) { bevelColorLL = "0 0 255"; bevelColorHL = "0 255 0"; };
      new GuiControl(Screen) { position = "0 0"; extent = "800 600";
         new GuiSeparatorCtrl(Sep) { profile = SepProfile; position = "100 100"; BorderMargin = 2; };
      };
      Canvas.setContent(Screen);
   )");
   // No extent was given, so this is the separator's default size.
   EXPECT_EQ(eval("return Sep.extent;"), "12 35");
   // Half of the width of 12 is 6, and BorderMargin moves the top down by 2.
   EXPECT_EQ(pixelAt(106, 102), ColorI(0, 0, 255, 255)) << "the groove starts at x 6, y 2";
   // The margin is taken off both ends, 35 - 2 x 2 = 31, so the rows run from 102 to 132. The
   // highlight colour fills the column to the right.
   EXPECT_EQ(pixelAt(107, 132), ColorI(0, 255, 0, 255)) << "31 pixels long";
   // Rows 133 and 101 are the first ones past each end.
   EXPECT_NE(pixelAt(106, 133), ColorI(0, 0, 255, 255));
   EXPECT_NE(pixelAt(106, 101), ColorI(0, 0, 255, 255));
}

TEST_F(ToolWidgetPixels, TheFilterDrawsItsPointsInRed)
{
   eval(R"(
      new GuiControl(Screen) { position = "0 0"; extent = "800 600";
         new GuiFilterCtrl(Filter) { position = "100 100"; extent = "104 104"; controlPoints = 3; };
      };
      Canvas.setContent(Screen);
   )");
   EXPECT_EQ(pixelAt(102, 202), ColorI(255, 0, 0, 255)) << "point 0 at the bottom left";
   EXPECT_EQ(pixelAt(100 + 50 + 2, 100 + 50 + 2), ColorI(255, 0, 0, 255)) << "point 1 in the middle";
   // At x 30 the identity line is still low in the control, so a probe near the top meets only the
   // background.
   EXPECT_EQ(pixelAt(130, 110), ColorI(255, 255, 255, 255)) << "a white face";
}
TEST_F(ToolWidgetPixels, TheSourceViewMarksBreakpointsAndTheStoppedLine)
{
   Con::setVariable("$file", plxtest::dataPath("gui/canvas/dbgView.cs").c_str());
   // Black text, a red highlight and a white fill are easy to tell apart, so exact colours can be
   // counted.
   eval(R"(
      new GuiControlProfile(ViewProfile : GuiDefaultProfile)
         { opaque = true; fillColor = "255 255 255"; fontColor = "0 0 0"; fontColorHL = "255 0 0"; };
      new GuiControl(Screen) { profile = ViewProfile; position = "0 0"; extent = "800 600";
         new DbgFileView(View) { profile = ViewProfile; position = "0 0"; extent = "600 200"; };
      };
      Canvas.setContent(Screen);
      View.open($file);
      View.setBreakPosition(2);
      View.setBreakPosition(4);
      View.setBreak(4);
      View.setCurrentLine(4, true);
   )");
   auto* view = dynamic_cast<DbgFileView*>(control("View"));
   const S32 h = view->mCellSize.y;
   const ColorI red(255, 0, 0, 255), black(0, 0, 0, 255);
   // The two rectangles cover separate columns of one row, so a breakpoint mark is not counted as
   // the stopped-line pointer.
   auto margin = [&](S32 line) { return RectI(2, (line - 1) * h, 9, h); };
   auto pointer = [&](S32 line) { return RectI(12, (line - 1) * h, 28, h); };
   EXPECT_GT(countColour(margin(2), black), 0) << "a breakable line shows -";
   EXPECT_EQ(countColour(margin(2), red), 0);
   EXPECT_GT(countColour(margin(4), red), 0) << "a breakpoint shows # in the highlight colour";
   EXPECT_GT(countColour(pointer(4), red), 0) << "the stopped line shows =>";
   EXPECT_EQ(countColour(pointer(2), red), 0);
   // The sum is 0 only if neither colour appears.
   EXPECT_EQ(countColour(margin(1), black) + countColour(margin(1), red), 0) << "line 1 cannot break";
}
} // namespace
