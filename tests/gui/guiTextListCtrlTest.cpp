// The text list: rows by id and index, the selection rules, sorting by
// column, measuring the cells, the script value and the keys.
#include <gtest/gtest.h>

#include <string>

#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiTextListCtrl.h"
#include "guiControlsSupport.h"

using namespace canvastest;

namespace
{
// The fixture puts two lists on one canvas: List inside a scroll control and Loose inside a plain
// control, so that sizing by the scroll view and sizing by the font can both be checked. Script
// callbacks and commands append to $log, and each check compares what was appended since the log
// was last read.
class TextLists : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // The callbacks and commands belong to List, so nothing done to Loose shows up in $log.
      eval(R"(
         new GuiControlProfile(ListProfile : GuiDefaultProfile) { canKeyFocus = true; };
         new GuiControl(Screen) {
            new GuiScrollCtrl(Scroll) { position = "0 0"; extent = "200 100"; hScrollBar = "alwaysOff";
               new GuiTextListCtrl(List) { profile = ListProfile; position = "0 0"; extent = "10 10"; };
            };
            new GuiControl(Box) { position = "300 0"; extent = "200 200";
               new GuiTextListCtrl(Loose) { position = "0 0"; extent = "10 10"; fitParentWidth = false; };
            };
         };
         Canvas.setContent(Screen);
         function List::onSelect(%this, %id, %text) { $log = $log @ "sel " @ %id @ ":" @ %text @ ";"; }
         function List::onDeleteKey(%this, %id) { $log = $log @ "del " @ %id @ ";"; }
         List.Command = "$log = $log @ \"cmd;\";";
         List.AltCommand = "$log = $log @ \"alt;\";";
         $log = "";
      )");
      ASSERT_NE(list(), nullptr);
   }
   GuiTextListCtrl* list() { return dynamic_cast<GuiTextListCtrl*>(control("List")); }
   // Reading also empties the log. Some tests call it and ignore the result, to drop the entries
   // made by their own preparation.
   std::string log()
   {
      std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   /// The row texts in order, joined by '|'.
   std::string rows(const char* name = "List")
   {
      // Each row text is followed by a bar, so two rows give "a|b|" and an empty list gives an
      // empty string. The loop uses the script globals $t and $i, which a test must not rely on
      // across this call.
      return eval(std::string("$t = \"\"; for ($i = 0; $i < ") + name + ".rowCount(); $i++) $t = $t @ " + name +
                  ".getRowText($i) @ \"|\"; return $t;");
   }
   // The row at index i gets the id i + 1. The text is pasted into a quoted script string, so a
   // tab is passed as a backslash and a t, which the script turns into a real tab.
   void fill(const char* name, const std::vector<std::string>& texts)
   {
      for (size_t i = 0; i < texts.size(); i++)
         eval(std::string(name) + ".addRow(" + std::to_string(i + 1) + ", \"" + texts[i] + "\");");
   }
};

TEST_F(TextLists, AddRowInsertsOrAppendsAndAnswersTheCountBefore)
{
   fill("List", {"a", "b", "c"});
   EXPECT_EQ(eval("return List.addRow(7, \"x\", 1);"), "3");
   // Index 10 lies beyond the four rows, so y is appended and lands at index 4.
   EXPECT_EQ(eval("return List.addRow(8, \"y\", 10);"), "4");
   EXPECT_EQ(rows(), "a|x|b|c|y|");
   // A negative index names no place: refused, the list unchanged.
   EXPECT_EQ(eval("return List.addRow(9, \"z\", -1);"), "5");
   EXPECT_EQ(eval("return List.rowCount();"), "5");

   // A missing row answers with an empty text but with -1 as id or index. Inserting x at index 1
   // is why that index holds id 7. The text search ignores case, as "X" finds "x".
   struct Case
   {
      const char* script;
      const char* expected;
   } cases[] = {
       {"List.getRowText(-1)", ""},        {"List.getRowText(5)", ""},          {"List.getRowId(-1)", "-1"},
       {"List.getRowId(5)", "-1"},         {"List.getRowId(1)", "7"},           {"List.getRowTextById(8)", "y"},
       {"List.getRowTextById(99)", ""},    {"List.getRowNumById(8)", "4"},      {"List.getRowNumById(99)", "-1"},
       {"List.findTextIndex(\"X\")", "1"}, {"List.findTextIndex(\"q\")", "-1"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(std::string("return ") + c.script + ";"), c.expected) << c.script;
}

TEST_F(TextLists, RemovingAnyRowOrDeactivatingTheSelectedOneClearsTheSelection)
{
   fill("List", {"a", "b", "c", "d"});
   // This call takes a row index, so 2 selects "c", whose id is 3. The callback receives the id
   // and the text.
   eval("List.setSelectedRow(2);");
   EXPECT_EQ(log(), "sel 3:c;cmd;");
   eval("List.removeRow(0);");
   EXPECT_EQ(eval("return List.getSelectedRow();"), "-1") << "another row went, still the selection is cleared";

   eval("List.setSelectedById(4);");
   // Here the first argument is an id: 2 is row "b", while the selected row is "d" with id 4.
   eval("List.setRowActive(2, 0);");
   EXPECT_EQ(eval("return List.getSelectedId();"), "4") << "another row was deactivated";
   EXPECT_EQ(eval("return List.isRowActive(2);"), "0");
   eval("List.setRowActive(4, 0);");
   EXPECT_EQ(eval("return List.getSelectedRow();"), "-1");

   // The known id 3 has its text replaced in place; the unknown id 50 gets a new row at the end.
   eval("List.setRowById(3, \"C\"); List.setRowById(50, \"new\");");
   EXPECT_EQ(rows(), "b|C|d|new|");
   eval("List.removeRowById(50); List.clear();");
   EXPECT_EQ(eval("return List.rowCount();"), "0");
}

TEST_F(TextLists, SortingByAColumn)
{
   // The inputs carry an escaped tab for the script to expand, while the expected texts hold the
   // tab itself.
   struct Case
   {
      std::vector<std::string> texts;
      const char* sort;
      const char* expected;
   } cases[] = {
       {{"b\\tx", "a"}, "List.sort(1);", "a|b\tx|"},
       {{"b\\tx", "a"}, "List.sort(1, false);", "b\tx|a|"},
       {{"B", "a", "c"}, "List.sort(0);", "a|B|c|"},
       // Equal columns are ordered by what follows them.
       {{"a\\tz", "a\\ty", "a"}, "List.sort(0);", "a|a\ty|a\tz|"},
       {{"10", "9", "abc"}, "List.sortNumerical(0);", "abc|9|10|"},
       {{"10", "9", "abc"}, "List.sortNumerical(0, false);", "10|9|abc|"},
       {{"x\\t2.5", "y\\t-1", "z\\t2"}, "List.sortNumerical(1);", "y\t-1|z\t2|x\t2.5|"},
   };
   for (const Case& c : cases)
   {
      eval("List.clear();");
      fill("List", c.texts);
      eval("List.setSelectedRow(0);");
      // Drops the entries made by selecting row 0, so that the check after the sort sees only what
      // the sort raised.
      log();
      eval(c.sort);
      EXPECT_EQ(rows(), c.expected) << c.sort;
      EXPECT_EQ(eval("return List.getSelectedRow();"), "0") << "the selection keeps its row index";
      EXPECT_EQ(log(), "") << "sorting raises no callback";
   }
}

TEST_F(TextLists, CellsAreMeasuredFromTheFontOrTheScrollView)
{
   GuiTextListCtrl* loose = dynamic_cast<GuiTextListCtrl*>(control("Loose"));
   ASSERT_NE(loose, nullptr);
   GFont* font = loose->mFont;
   ASSERT_NE(font, nullptr);
   const S32 rowHeight = S32(font->getHeight()) + 2;
   EXPECT_EQ(loose->getCellSize().x, 9) << "an empty list is 8 plus a width of at least 1";
   EXPECT_EQ(loose->getCellSize().y, rowHeight);

   eval("Loose.columns = \"0 100 -1\"; Loose.addRow(1, \"ab\\tcd\\thidden column\");");
   // The third column has offset -1 and adds nothing to the width. What counts is 8, plus the
   // offset 100 of the last shown column, plus the width of its text "cd".
   EXPECT_EQ(loose->getCellSize().x, 8 + 100 + S32(font->measureText("cd")));
   EXPECT_EQ(eval("return Loose.getExtent();"),
             std::to_string(loose->getCellSize().x) + " " + std::to_string(rowHeight));

   // With fitParentWidth and a parent that is not a scroll control, the width stays.
   eval("Loose.fitParentWidth = true; Loose.clear(); Loose.columns = \"0\";");
   // The row is gone and the columns have changed, yet the old width is expected, which shows that
   // it was not measured again.
   EXPECT_EQ(loose->getCellSize().x, 8 + 100 + S32(font->measureText("cd")));
}

TEST_F(TextLists, TheScriptValueIsTheSelectedRowsText)
{
   fill("List", {"Alpha", "Beta"});
   // The match ignores case, and the callback and the command run just as they do for
   // setSelectedRow.
   eval("List.setValue(\"beta\");");
   EXPECT_EQ(eval("return List.getSelectedId();"), "2");
   EXPECT_EQ(log(), "sel 2:Beta;cmd;");
   EXPECT_EQ(eval("return List.getValue();"), "Beta");
   eval("List.setValue(\"gamma\");");
   EXPECT_EQ(eval("return List.getSelectedRow();"), "-1");
   EXPECT_EQ(log(), "") << "no match clears without a callback";
   EXPECT_EQ(eval("return List.getValue();"), "");
}

TEST_F(TextLists, KeysMoveTheRowWithoutCallbacksAndScrollTheView)
{
   GuiTextListCtrl* l = list();
   // The row at index i has the id 100 + i. Thirty rows are more than the 100 pixel high view can
   // show, which the scrolling checks need.
   for (int i = 0; i < 30; i++)
      eval("List.addRow(" + std::to_string(100 + i) + ", \"row " + std::to_string(i) + "\");");
   eval("List.makeFirstResponder(true);");
   EXPECT_EQ(eval("return Scroll.getScrollPositionY();"), "0");
   keys("up");
   EXPECT_EQ(l->getSelectedCell().y, -1) << "Up from no selection does nothing";
   keys("down");
   EXPECT_EQ(l->getSelectedCell().y, 0);
   keys("end");
   EXPECT_EQ(l->getSelectedCell().y, 29);
   EXPECT_NE(eval("return Scroll.getScrollPositionY();"), "0") << "End scrolls to the bottom";
   keys("home");
   EXPECT_EQ(l->getSelectedCell().y, 0);
   EXPECT_EQ(eval("return Scroll.getScrollPositionY();"), "0");
   // Right moves like Down, so three keys lead from row 0 to row 3; Left then moves like Up.
   keys("down down right");
   EXPECT_EQ(l->getSelectedCell().y, 3);
   keys("left");
   EXPECT_EQ(l->getSelectedCell().y, 2);
   EXPECT_EQ(log(), "") << "keys change the row without onSelect or Command";
   // Row 2 is current, hence id 102 in the delete callback. Return runs AltCommand, not Command.
   keys("del ret");
   EXPECT_EQ(log(), "del 102;alt;");
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(control("Scroll"));
   ASSERT_NE(scroll, nullptr);
   EXPECT_EQ(l->getCellSize().x, scroll->mContentExt.x) << "the cells fill the scroll view";
}
} // namespace
