// The list box: items and their errors, single and multiple selection by
// clicks with Ctrl and Shift, the script interface and the sizing rule.
#include <gtest/gtest.h>

#include <string>

#include "dgl/gFont.h"
#include "gui/controls/guiListBoxCtrl.h"
#include "gui/core/guiScrollParent.h"
#include "guiControlsSupport.h"

using namespace canvastest;

/// Stands in for a scroll control: a parent that reports its content size.
class GuiTestScrollParent : public GuiControl, public GuiScrollParent
{
 public:
   typedef GuiControl Parent;
   RectI lastScrolled;
   void scrollRectVisible(const RectI& rect) override { lastScrolled = rect; }
   // Smaller than the control itself, so a test can tell a list sized to the content from one
   // sized to the whole parent.
   Point2I getContentExtent() override { return mExtent - Point2I(20, 4); }
   DECLARE_CONOBJECT(GuiTestScrollParent);
};
// Registers the class with the console, so a script can create it with new.
IMPLEMENT_CONOBJECT(GuiTestScrollParent);

namespace
{
// Gives each test a list of eight items, item0 to item7, and callbacks that write short marks to
// $log: + and the index for selected, - with index and text for unselected, d for a double click.
class ListBoxes : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      eval(R"(
         new GuiControl(Screen) {
            new GuiListBoxCtrl(List) { Position = "0 0"; FitParentWidth = false; };
         };
         Canvas.setContent(Screen);
         for ($i = 0; $i < 8; $i++) List.addItem("item" @ $i);
         function List::onSelect(%this, %index, %text) { $log = $log @ "+" @ %index; }
         function List::onUnSelect(%this, %index, %text) { $log = $log @ "-" @ %index @ ":" @ %text; }
         function List::onDoubleClick(%this) { $log = $log @ "d"; }
         $log = "";
      )");
      ASSERT_NE(list(), nullptr);
      // The row height depends on the font, so it is read from the list once it is on the canvas,
      // and clicks are worked out from it.
      row = list()->mItemHeight;
      ASSERT_GT(row, 2);
   }
   GuiListBoxCtrl* list() { return dynamic_cast<GuiListBoxCtrl*>(control("List")); }
   /// Clicks the middle of a row.
   void clickRow(S32 index, U8 modifier = 0) { clickWith(20, index * row + row / 2, modifier); }
   // Returns the marks since the last call and empties the log. Tests also call it just to throw
   // away marks they do not check.
   std::string log()
   {
      std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   S32 row = 0;
};

TEST_F(ListBoxes, ShiftClickSelectsARangeAndCtrlClickTogglesOneItem)
{
   clickRow(2);
   // The range runs from the item clicked last, 2, to this one, 5, with both ends included.
   clickRow(5, SI_LSHIFT);
   EXPECT_EQ(log(), "+2+3+4+5") << "item 2 was already selected";
   // With several items selected a space follows each index. A single one is plain, as in "4", and
   // none gives "-1".
   EXPECT_EQ(eval("return List.getSelectedItems();"), "2 3 4 5 ");
   clickRow(3, SI_LCTRL);
   EXPECT_EQ(log(), "-3:item3");
   EXPECT_EQ(eval("return List.getSelCount();"), "3");
   // Ctrl adds to the selection and leaves the other items as they were.
   clickRow(7, SI_LCTRL);
   EXPECT_EQ(log(), "+7");
   EXPECT_EQ(eval("return List.getSelectedItems();"), "2 4 5 7 ");
}

TEST_F(ListBoxes, APlainClickKeepsTheSelectionOnlyOnItsLowestItem)
{
   clickRow(1);
   clickRow(4, SI_LCTRL);
   log();
   clickRow(1);
   EXPECT_EQ(eval("return List.getSelectedItems();"), "1 4 ") << "the lowest selected item: nothing changes";
   EXPECT_EQ(log(), "");
   // Item 4 is selected but is not the lowest, so the selection is cleared and made again with
   // item 4 alone.
   clickRow(4);
   EXPECT_EQ(eval("return List.getSelectedItems();"), "4");
   EXPECT_EQ(log(), "+4") << "clearing raises no callbacks; the clicked item is selected again";
}

TEST_F(ListBoxes, SingleSelectionDoubleClickRunsAltCommand)
{
   eval("$alt = 0; List.setMultipleSelection(false); List.AltCommand = \"$alt++;\";");
   clickRow(2);
   clickRow(3, SI_LCTRL);
   EXPECT_EQ(eval("return List.getSelectedItems();"), "3") << "without multiple selection modifiers do nothing special";
   log();
   // Item 3 is already selected, so there is no + mark, only the double click.
   doubleClick(20, 3 * row + row / 2);
   EXPECT_EQ(log(), "d");
   EXPECT_EQ(eval("return $alt;"), "1");
}

TEST_F(ListBoxes, MultipleSelectionDoubleClickNeedsTheSameItemTwice)
{
   // The first click selects item 2 and logs +2; the second finds the same item and counts as the
   // double click.
   doubleClick(20, 2 * row + row / 2);
   EXPECT_EQ(log(), "+2d");
   clickRow(20); // below the last item: nothing
   EXPECT_EQ(log(), "");
}

TEST_F(ListBoxes, ItemOperationsAndTheirErrors)
{
   // One script call with the string it returns, which is empty for a method that returns nothing.
   struct Call
   {
      const char* script;
      const char* result;
      const char* message; ///< console error expected, or null
   };
   // The calls run in order on one list. Index 99 is past the end, so the item goes in at 8; the
   // bad colour adds nothing, so the next item gets 9. That makes ten items, and 10 is the first
   // index out of range. findItemText ignores case unless its second argument is true.
   const Call calls[] = {
       {"return List.getItemText(8);", "", "GuiListBoxCtrl::getItemText - index out of range!"},
       {"List.deleteItem(-1);", "", "GuiListBoxCtrl::deleteItem - index out of range!"},
       {"return List.insertItem(\"x\", -2);", "-1", "GuiListBoxCtrl::insertItem - index out of range!"},
       {"return List.insertItem(\"new\", 99);", "8", nullptr},
       {"return List.getItemText(8);", "new", nullptr},
       {"return List.addItem(\"red\", \"1 0\");", "-1",
        "GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!"},
       {"return List.addItem(\"red\", \"1 0 0\");", "9", nullptr},
       {"List.setItemColor(42, \"1 1 1\");", "", "GuiListBoxCtrl::setItemColor - invalid index"},
       {"List.clearItemColor(42);", "", "GuiListBoxCtrl::clearItemColor - invalid index"},
       {"return List.findItemText(\"ITEM3\");", "3", nullptr},
       {"return List.findItemText(\"ITEM3\", true);", "-1", nullptr},
       {"return List.findItemText(\"\");", "-1", "GuiListBoxCtrl::findItemText - No Text Specified!"},
       {"List.setCurSel(10);", "", "GuiListBoxCtrl::setCurSel - index out of range!"},
       {"List.setSelected(10);", "", "GuiListBoxCtrl::addSelection- index out of range!"},
       {"List.setSelected(10, false);", "", "GuiListBoxCtrl::removeSelection - index out of range!"},
       {"List.setItemText(1, \"one\"); return List.getItemText(1);", "one", nullptr},
       {"return List.getItemCount();", "10", nullptr},
   };
   for (const Call& c : calls)
   {
      // Cleared for each call, so a message from an earlier one cannot satisfy the check.
      lines().clear();
      EXPECT_EQ(eval(c.script), c.result) << c.script;
      if (c.message)
      {
         EXPECT_TRUE(sawLine(c.message)) << c.script;
      }
   }
   GuiListBoxCtrl::LBItem* red = list()->mItems[9];
   EXPECT_TRUE(red->hasColor);
   // The colour was given as three numbers, and alpha becomes 1.
   EXPECT_EQ(red->color, ColorF(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(ListBoxes, SelectionRangesCurSelAndDeletion)
{
   eval("List.setCurSelRange(6);");
   EXPECT_EQ(log(), "+6+7") << "stop defaults to the end";
   // -1 clears the selection and raises no error, unlike an index past the end.
   eval("List.setCurSel(-1);");
   EXPECT_EQ(eval("return List.getSelectedItems();"), "-1");
   // The selection is kept both in a list and as a flag on each item, so the flags are checked as
   // well.
   for (const GuiListBoxCtrl::LBItem* item : list()->mItems)
      EXPECT_FALSE(item->isSelected) << "no highlight is left";

   eval("List.setSelected(7); List.setSelected(3);");
   EXPECT_EQ(eval("return List.getSelectedItems();"), "3 7 ") << "list order, whatever the order of selection";
   // The lowest selected index, although 7 was selected first.
   EXPECT_EQ(eval("return List.getSelectedItem();"), "3");
   log();
   eval("List.deleteItem(3);");
   EXPECT_EQ(log(), "") << "deleting a selected item raises no onUnSelect";
   // The item that was at 7 moves down to 6 and stays selected.
   EXPECT_EQ(eval("return List.getSelectedItems();"), "6");

   // Once the last clicked item is deleted, a shift-click has no range start
   // and selects just its own item.
   clickRow(2);
   // The list must forget the deleted item as its last clicked one, or the shift-click below would
   // start from an item that is gone.
   eval("List.deleteItem(2); List.clearSelection();");
   log();
   clickRow(1, SI_LSHIFT);
   EXPECT_EQ(log(), "+1");
   eval("List.clearItems();");
   EXPECT_EQ(eval("return List.getSelCount();"), "0");
   // Neither end of the range exists, so it must be cut down to nothing.
   eval("List.setCurSelRange(0, 5);");
   EXPECT_EQ(log(), "") << "nothing to select in an empty list";
}

// A range selects the items it held when it began: an item that an onSelect
// adds in place of one it deleted (the allocator may give it the same
// address) is not one of them.
TEST_F(ListBoxes, ARangeSkipsAnItemMadeInPlaceOfOneItHeld)
{
   // While b is handled, item 3 (d) is deleted, e moves from 4 to 3 and NEW is added at 4. The
   // range goes on with c and e: it skips d, which is gone, and NEW, which it did not hold at the
   // start.
   eval(R"(
      List.clearItems();
      for ($i = 0; $i < 5; $i++) List.addItem(getWord("a b c d e", $i));
      function List::onSelect(%this, %index, %text)
      {
         $log = $log SPC %text @ "@" @ %index;
         if (%text $= "b") { %this.deleteItem(3); %this.addItem("NEW"); }
      }
      List.setCurSelRange(0, 4);
   )");
   // The index logged is the one at the time of the call, so e reports 3.
   EXPECT_EQ(log(), " a@0 b@1 c@2 e@3");
   EXPECT_EQ(eval("return List.getSelectedItems();"), "0 1 2 3 ");
   EXPECT_EQ(eval("return List.getItemText(4);"), "NEW");
}

TEST_F(ListBoxes, TheListSizesToItsWidestTextOrItsScrollParent)
{
   GFont* font = list()->mProfile->getFont();
   ASSERT_NE(font, nullptr);
   // Two pixels are added to the height of the font.
   EXPECT_EQ(list()->mItemHeight, S32(font->getHeight()) + 2);
   eval("List.addItem(\"a much longer item text\");");
   // The width is that of the widest text plus 6, and the height is nine rows: the eight from
   // SetUp and the new one.
   EXPECT_EQ(list()->getExtent(),
             Point2I(S32(font->measureText("a much longer item text")) + 6, 9 * list()->mItemHeight));

   // FitParentWidth takes the width from the scroll parent's content, 300 - 20 = 280, however
   // short the texts are. The height still follows the two rows.
   eval("Screen.add(new GuiTestScrollParent(Scroll) { Extent = \"300 200\";"
        "  new GuiListBoxCtrl(Fitted) { FitParentWidth = true; }; });"
        "Fitted.addItem(\"x\"); Fitted.addItem(\"y\");");
   GuiListBoxCtrl* fitted = dynamic_cast<GuiListBoxCtrl*>(control("Fitted"));
   EXPECT_EQ(fitted->getExtent(), Point2I(280, 2 * fitted->mItemHeight)) << "the scroll control's content width";
}
} // namespace
