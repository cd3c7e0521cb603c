// The tree view: the item table and its recycled ids, building the visible
// list, object trees of real groups (expansion kept on the objects, items that
// delete their objects), the selection lists and callbacks, clicks, keys, and
// drag and drop that moves objects between groups.
#include <gtest/gtest.h>

#include <string>

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "guiControlsSupport.h"
#include "harness/testEnvironment.h"
#include "platform/keyCodes.h"

using namespace canvastest;

namespace
{
// The fixture holds one tree inside a scroll control, with callbacks that append to $log. Tests
// build items or object groups by script, then compare three views of the result: the rows the
// tree lists, the members of the real groups, and the logged callbacks. Item ids and object ids
// are separate numbers, so the helpers take object names or item ids and look up positions afresh.
class Trees : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // The path and $treeGlyphs have to be set before the script below runs, because the profile
      // reads the variable as it is created.
      ResourceManager->addPath(plxtest::dataPath("gui/tree").c_str());
      Con::setVariable("$treeGlyphs", plxtest::dataPath("gui/tree/treeGlyphs.png").c_str());
      eval(R"(
         new GuiControlProfile(TreeProfile) { fontType = "DejaVu Sans"; fontSize = 14; bitmap = $treeGlyphs;
            canKeyFocus = true; fontColor = "0 0 0"; fillColorHL = "0 0 255"; };
         new GuiControl(Screen) { position = "0 0"; extent = "640 480";
            new GuiScrollCtrl(Scroll) { position = "0 0"; extent = "400 400";
               new GuiTreeViewCtrl(Tree) { profile = TreeProfile; position = "0 0"; extent = "100 100"; };
            };
         };
         Canvas.setContent(Screen);
         function Tree::onSelect(%this, %id) { $log = $log @ "sel " @ %id @ ";"; }
         function Tree::onInspect(%this, %id) { $log = $log @ "insp " @ %id @ ";"; }
         function Tree::onUnSelect(%this, %id) { $log = $log @ "unsel " @ %id @ ";"; }
         function Tree::onAddSelection(%this, %id) { $log = $log @ "add " @ %id @ ";"; }
         function Tree::onRemoveSelection(%this, %id) { $log = $log @ "rem " @ %id @ ";"; }
         function Tree::onClearSelection(%this) { $log = $log @ "clear;"; }
         function Tree::onDefineIcons(%this) { return true; }
         $log = "";
      )");
      ASSERT_NE(tree(), nullptr);
      ASSERT_TRUE(tree()->isAwake()) << "the profile's bitmap array must load";
   }
   void TearDown() override
   {
      // World is not a child of Screen, so it is deleted by name. The isObject test covers the
      // tests that never create it.
      eval("if (isObject(World)) World.delete();");
      CanvasFixture::TearDown();
   }
   GuiTreeViewCtrl* tree() { return dynamic_cast<GuiTreeViewCtrl*>(control("Tree")); }
   // Reading empties the log, so each check covers only the callbacks since the previous read.
   std::string log()
   {
      std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   /// The visible rows: each item's id or object name, indented by a '.' per level.
   std::string visible()
   {
      // This reads the list as it was last built and does not build one itself. A change the tree
      // has not yet picked up is therefore absent. An object without a name shows as "?", and a
      // script item shows its text.
      std::string rows;
      for (const GuiTreeViewCtrl::Item* item : tree()->mVisibleItems)
      {
         rows += std::string(item->mTabLevel, '.');
         if (SimObject* obj = item->object())
            rows += obj->getName() ? obj->getName() : "?";
         else
            rows += item->mText;
         rows += " ";
      }
      return rows;
   }
   /// Builds a world of groups and opens the tree on it.
   void openWorld(bool editable = true)
   {
      // World starts collapsed, so just its own row is listed at first. Tests expand each level
      // they need.
      eval(R"(
         new SimGroup(World) {
            new SimGroup(GroupA) { new ScriptObject(A1); new ScriptObject(A2); };
            new SimGroup(GroupB) { new ScriptObject(B1); };
            new ScriptObject(Loose);
         };
      )");
      eval(std::string("Tree.open(World, ") + (editable ? "true" : "false") + ");");
   }
   /// Expands the item of a named object and lists the tree again.
   void expand(const char* objectName)
   {
      // Expanding by itself is followed by a build here, so that the next helper finds the
      // children in the visible list. Expand a parent before its children, since the child's item
      // is looked up by its object.
      eval("Tree.expandItem(" + std::to_string(itemOf(objectName)) + "); Tree.buildVisibleTree(false);");
   }
   S32 itemOf(const char* objectName)
   {
      // The id is looked up on each call because records are recycled and an object may get
      // another item after the tree is opened again. The named object must exist, as the script
      // calls getId on it.
      return std::stoi(eval(std::string("return Tree.findItemByObjectId(") + objectName + ".getId());"));
   }
   std::string members(const char* group)
   {
      // The names come in the group's own order, not the order of the rows. Comparing both shows
      // whether a move changed the objects as well as the display. The script globals $t and $i
      // are overwritten.
      return eval(std::string("$t = \"\"; for ($i = 0; $i < ") + group + ".getCount(); $i++) $t = $t @ " + group +
                  ".getObject($i).getName() @ \" \"; return $t;");
   }
   /// A canvas point on an item's row: on its text, or at a height within the row.
   Point2I rowPoint(S32 itemId, S32 dy = -1)
   {
      // The row number is the item's position in the visible list, so an item under a collapsed
      // parent has none.
      GuiTreeViewCtrl* t = tree();
      S32 row = -1;
      for (size_t i = 0; i < t->mVisibleItems.size(); i++)
         if (t->mVisibleItems[i]->mId == itemId)
            row = S32(i);
      const GuiTreeViewCtrl::Item* item = t->getItem(itemId);
      if (row < 0 || !item)
      {
         ADD_FAILURE() << "item " << itemId << " is not shown";
         // ADD_FAILURE records the failure without stopping the test, so a point still has to be
         // returned. This one lies outside the canvas.
         return Point2I(-100, -100);
      }
      // Skips the indent and the 16 pixel glyph, then goes 6 pixels into the text. At level 2 with
      // a tab size of 16 that is 32 + 16 + 6 = 54.
      const S32 x = item->mTabLevel * t->mTabSize + 16 + 6;
      // A negative dy means the middle of the row. A dy of 0 or more is measured down from the
      // row's top edge, which lets a drop aim at the upper or lower part.
      return t->localToGlobalCoord(Point2I(x, row * t->mItemHeight + (dy < 0 ? t->mItemHeight / 2 : dy)));
   }
   void clickItem(S32 itemId, U8 modifier = 0)
   {
      const Point2I at = rowPoint(itemId);
      clickWith(at.x, at.y, modifier);
   }
   // Drags the current selection, so tests click the source item first. The height dy picks the
   // kind of drop: -1 lands on the middle of the target row, a small value near its top, and a
   // value just under the row height near its bottom.
   void drag(S32 fromItem, S32 toItem, S32 dy)
   {
      const Point2I from = rowPoint(fromItem);
      // Both points are taken before the button goes down, while the rows are still where the test
      // last saw them.
      const Point2I to = rowPoint(toItem, dy);
      press(from.x, from.y);
      // A short move within the source row comes first, so the drag starts on that item before the
      // pointer jumps to the target.
      moveTo(from.x, from.y + 3);
      moveTo(to.x, to.y);
      release();
   }
};

TEST_F(Trees, ItemIdsAreRecycledAndChildrenShowOnceTheParentIsExpanded)
{
   EXPECT_EQ(eval("return Tree.insertItem(0, \"a\");"), "1");
   EXPECT_EQ(eval("return Tree.insertItem(0, \"b\");"), "2");
   EXPECT_EQ(eval("return Tree.removeItem(1);"), "1");
   EXPECT_EQ(eval("return Tree.insertItem(0, \"c\");"), "1") << "the freed record comes back";
   // Three inserts and one removal leave two records, as the third insert took over the freed one.
   EXPECT_EQ(tree()->mItems.size(), 2u);
   // No freed record is left, so the table grows and the id is the next number.
   EXPECT_EQ(eval("return Tree.insertItem(0, \"d\");"), "3");
   // Row order follows insertion, not ids: c has id 1 but comes after b with id 2.
   EXPECT_EQ(visible(), "b c d ") << "a new root goes after the last";

   EXPECT_EQ(eval("return Tree.insertItem(2, \"child\", \"v\", \"\", 0, 0);"), "4");
   EXPECT_EQ(visible(), "b c d ") << "under a collapsed parent";
   // A forced build lists children without marking their parents as expanded, which is why the
   // unforced build that follows hides the child again.
   eval("Tree.buildVisibleTree(true);");
   EXPECT_EQ(visible(), "b .child c d ") << "a forced build lists everything";
   eval("Tree.buildVisibleTree(false);");
   EXPECT_EQ(visible(), "b c d ");
   EXPECT_EQ(eval("return Tree.expandItem(2);"), "1");
   eval("Tree.buildVisibleTree(false);");
   EXPECT_EQ(visible(), "b .child c d ");

   eval("$g = Tree.insertItem(4, \"grand\"); Tree.expandItem(4);");
   EXPECT_EQ(eval("return Tree.getTextToRoot(Tree.findItemByName(\"grand\"), \"/\");"), "b/child/grand");
   // The two answers are joined: value "v" of item 4, then the count 5 for b, c, d, child and
   // grand.
   EXPECT_EQ(eval("return Tree.getItemValue(4) @ Tree.getItemCount();"), "v5");
   EXPECT_EQ(eval("return Tree.findItemByName(\"CHILD\");"), "0") << "names match exactly";
   EXPECT_EQ(tree()->getItem(4)->mIcon, 29);
}

TEST_F(Trees, InvalidIdsAreReportedAndChangeNothing)
{
   // This one item has id 1, so 5 and 9 are beyond the table. Id 1 itself is valid, but as the
   // sole root it has no sibling to change places with, which gives the two move messages.
   eval("Tree.insertItem(0, \"a\");");
   struct Case
   {
      const char* script;
      const char* result;
      const char* message;
   } cases[] = {
       {"Tree.insertItem(5, \"x\")", "0", "GuiTreeViewCtrl::insertItem: invalid parent id!"},
       {"Tree.insertItem(-1, \"x\")", "0", "GuiTreeViewCtrl::insertItem: invalid parent id!"},
       {"Tree.getChild(9)", "0", "GuiTreeViewCtrl::getChild: invalid item id!"},
       {"Tree.getParent(9)", "0", "GuiTreeViewCtrl::getParent: invalid item id!"},
       {"Tree.getNextSibling(0)", "0", "GuiTreeViewCtrl::getNextSibling: invalid item id!"},
       {"Tree.getPrevSibling(9)", "0", "GuiTreeViewCtrl::getPrevSibling: invalid item id!"},
       {"Tree.getItemText(9)", "", "GuiTreeViewCtrl::getItemText: invalid item id!"},
       {"Tree.getItemValue(9)", "", "GuiTreeViewCtrl::getItemValue: invalid item id!"},
       {"Tree.editItem(9, \"t\", \"v\")", "0", "GuiTreeViewCtrl::editItem: invalid item id!"},
       {"Tree.expandItem(9)", "0", "GuiTreeViewCtrl::setItemExpanded: invalid item id!"},
       {"Tree.getTextToRoot(9, \"/\")", "", "GuiTreeViewCtrl::getTextToRoot: invalid start item id!"},
       {"Tree.moveItemUp(9)", "", "GuiTreeViewCtrl::moveItemUp: invalid item id!"},
       {"Tree.moveItemUp(1)", "", "GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!"},
       {"Tree.moveItemDown(1)", "", "GuiTreeViewCtrl::moveItemDown: no next sibling?"},
       {"Tree.removeItem(9)", "0", nullptr},
   };
   for (const Case& c : cases)
   {
      // Cleared for each case, because several cases expect the same message and an earlier line
      // would otherwise satisfy a later check.
      lines().clear();
      EXPECT_EQ(eval(std::string("return ") + c.script + ";"), c.result) << c.script;
      // A null message marks a call whose result alone is checked; removing an unknown item just
      // answers 0.
      if (c.message)
      {
         EXPECT_TRUE(sawLine(c.message)) << c.script;
      }
   }
   EXPECT_EQ(visible(), "a ");
   // Reading the buildVisibleTree argument is required.
   lines().clear();
   eval("Tree.buildVisibleTree();");
   EXPECT_TRUE(sawLine("buildVisibleTree")) << "a call without its argument is refused";
}

TEST_F(Trees, AnObjectTreeShowsGroupsAndKeepsExpansionOnTheObjects)
{
   // The world's objects exist before the tree is opened on them, and each item refers to its
   // object rather than holding a copy of its name.
   openWorld();
   EXPECT_EQ(visible(), "World ");
   const S32 world = itemOf("World");
   eval("Tree.expandItem(" + std::to_string(world) + "); Tree.buildVisibleTree(false);");
   EXPECT_EQ(visible(), "World .GroupA .GroupB .Loose ");
   expand("GroupB");
   EXPECT_EQ(visible(), "World .GroupA .GroupB ..B1 .Loose ");

   const std::string text = eval("return Tree.getItemText(" + std::to_string(world) + ");");
   EXPECT_EQ(text, "") << "an object item has no script text";
   const GuiTreeViewCtrl::Item* item = tree()->getItem(world);
   // The display text is made from the object: its id, its class and its name. The script getter
   // for the text stays empty for such an item, while the value getter answers with the object's
   // id.
   EXPECT_EQ(item->getDisplayText(), eval("return World.getId();") + ": SimGroup - World");
   EXPECT_EQ(eval("return Tree.getItemValue(" + std::to_string(world) + ");"), eval("return World.getId();"));

   // Opening again on the same objects shows them expanded as they were.
   eval("Tree.open(World);");
   EXPECT_EQ(visible(), "World .GroupA .GroupB ..B1 .Loose ");

   // An object created later appears on the periodic rebuild.
   eval("GroupB.add(new ScriptObject(B2));");
   // Adding to the group by script is not followed by a build here. The tree counts onPreRender
   // calls, and 31 of them are enough to reach the next rebuild.
   for (int i = 0; i < 31; i++)
      tree()->onPreRender();
   EXPECT_EQ(visible(), "World .GroupA .GroupB ..B1 ..B2 .Loose ");

   // destroyTree keeps the objects; removeItem deletes its object.
   eval("Tree.clear();");
   EXPECT_EQ(eval("return isObject(B1);"), "1");
   eval("Tree.open(World);");
   EXPECT_EQ(eval("return Tree.removeItem(" + std::to_string(itemOf("B1")) + ");"), "1");
   EXPECT_EQ(eval("return isObject(B1);"), "0");
   // GroupB is still shown open although the tree was cleared in between, because the expansion is
   // kept on the group object and not on its item.
   EXPECT_EQ(visible(), "World .GroupA .GroupB ..B2 .Loose ");
}

TEST_F(Trees, AnObjectDeletedElsewhereLeavesTheTreeAndItsSetsMembersLive)
{
   // Kept belongs to World and is also a member of Watch. A SimSet only refers to its members,
   // while a SimGroup owns them, so deleting Watch must not delete Kept.
   eval(R"(
      new SimGroup(World) { new ScriptObject(Kept); };
      new SimSet(Watch);
      Watch.add(Kept);
      World.add(Watch);
   )");
   eval("Tree.open(World); Tree.buildVisibleTree(true);");
   // The same object has two items here, one under each parent.
   EXPECT_EQ(visible(), "World .Kept .Watch ..Kept ");
   eval("Watch.delete(); Tree.buildVisibleTree(true);");
   EXPECT_EQ(visible(), "World .Kept ");
   EXPECT_EQ(eval("return isObject(Kept);"), "1") << "the set's member is no item's to delete";
}

TEST_F(Trees, SelectionListsAndTheirCallbacks)
{
   openWorld();
   expand("World");
   expand("GroupA");
   // The callbacks report object ids for object items, so the expected log is built from these and
   // not from item ids.
   const std::string a1 = eval("return A1.getId();");
   const std::string groupA = eval("return GroupA.getId();");

   // Clicking an unselected item selects it alone; clicking it again changes nothing.
   clickItem(itemOf("A1"));
   // The order matters to scripts: the old selection is cleared, the item is added, then onSelect
   // and onInspect follow.
   EXPECT_EQ(log(), "clear;add " + a1 + ";sel " + a1 + ";insp " + a1 + ";");
   clickItem(itemOf("A1"));
   EXPECT_EQ(log(), "");
   EXPECT_EQ(eval("return Tree.getSelectedObject();"), a1);
   // Ctrl adds the group, announcing it twice; Ctrl again removes it, twice.
   clickItem(itemOf("GroupA"), SI_LCTRL);
   EXPECT_EQ(log(), "add " + groupA + ";add " + groupA + ";");
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount();"), "2");
   clickItem(itemOf("GroupA"), SI_LCTRL);
   EXPECT_EQ(log(), "rem " + groupA + ";rem " + groupA + ";");

   eval("Tree.clearSelection();");
   // Only A1 is still selected, so it is unselected first and a single onClearSelection ends the
   // call.
   EXPECT_EQ(log(), "unsel " + a1 + ";clear;");
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount() SPC Tree.getSelectedItemList();"), "0 ");

   // Ids come newest first.
   eval("Tree.addSelection(7); Tree.addSelection(3);");
   // Item 7 was added first and 3 after it, so 3 leads. The list ends with a space and holds item
   // ids.
   EXPECT_EQ(eval("return Tree.getSelectedItemList();"), "3 7 ");
   eval("Tree.clearSelection();");

   // An object no item shows is remembered and selected once an item shows it.
   eval("$o = new ScriptObject(Later); Tree.addSelection($o.getId()); GroupB.add($o);");
   // GroupB is collapsed and has no item for the new object yet, so the remembered id does not
   // count as a selected item.
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount();"), "0");
   // Expanding the group makes an item for Later, and the remembered id turns into a real
   // selection.
   expand("GroupB");
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount();"), "1");
   EXPECT_TRUE(tree()->getItem(itemOf("Later"))->mState & GuiTreeViewCtrl::Selected);
   log();

   // Without multiple selections an addition replaces the selection.
   eval("Tree.MultipleSelections = false; Tree.addSelection(" + std::to_string(itemOf("A2")) + ");");
   // Later was selected before this addition, so a count of 1 shows that it was replaced and not
   // joined.
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount();"), "1");
   EXPECT_EQ(eval("return Tree.getSelectedItemList();"), std::to_string(itemOf("A2")) + " ");
}

TEST_F(Trees, ClearingUnselectsUntilNoSelectedItemIsLeft)
{
   // An item that an onUnSelect selects is unselected too: nothing is left
   // carrying the selected flag once the lists are empty.
   eval("Tree.MultipleSelections = true; $r = Tree.insertItem(0, \"root\"); $a = Tree.insertItem($r, \"a\");"
        "$b = Tree.insertItem($r, \"b\"); Tree.expandItem($r); Tree.addSelection($a);"
        "function Tree::onUnSelect(%this, %id) { $log = $log @ \"unsel \" @ %id @ \";\";"
        "   if (%id == $a) Tree.addSelection($b); }");
   // Drops the entries from selecting $a, leaving the log to the clearing alone.
   log();
   eval("Tree.clearSelection();");
   const std::string a = eval("return $a;");
   const std::string b = eval("return $b;");
   // Unselecting a selects b from inside the callback, so b is unselected in turn. The closing
   // callback comes once, after both.
   EXPECT_EQ(log(), "unsel " + a + ";unsel " + b + ";clear;");
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount() SPC Tree.getSelectedItemList();"), "0 ");
   EXPECT_FALSE(tree()->getItem(std::stoi(b))->mState & GuiTreeViewCtrl::Selected);
}

// Deleting the selection: A's onUnSelect removes B, whose record (same id,
// same address) goes to a new item, and selects C. The new item was never
// selected, so it is neither unselected nor removed, and C leaves the
// emptied lists without the selected flag.
TEST_F(Trees, DeletingTheSelectionSparesARecycledRecordAndUnflagsLateSelections)
{
   // B is selected before A, so A is the newest and is handled first. The $done guard lets the
   // callback change the tree just once. The handler replaces the fixture's own onUnSelect, which
   // the next SetUp defines again.
   eval(R"(
      Tree.MultipleSelections = true;
      $r = Tree.insertItem(0, "root");
      $a = Tree.insertItem($r, "A");
      $b = Tree.insertItem($r, "B");
      $c = Tree.insertItem($r, "C");
      Tree.expandItem($r);
      Tree.selectItem($b);
      Tree.selectItem($a);
      $done = 0;
      function Tree::onUnSelect(%this, %id)
      {
         $log = $log @ "unsel " @ %this.getItemText(%id) @ ";";
         if (%id == $a && !$done)
         {
            $done = 1;
            %this.removeItem($b);
            $new = %this.insertItem($r, "new");
            %this.addSelection($c);
         }
      }
   )");
   log();
   eval("Tree.deleteSelection();");
   // The rest of the test depends on the recycled id. Without it, the new item could not be
   // mistaken for B, so the test stops here if the ids differ.
   ASSERT_EQ(eval("return $new == $b;"), "1") << "the new item takes B's record";
   EXPECT_EQ(log(), "unsel A;");
   // Of root, A, B and C, A is deleted with the selection and B by the callback. Adding the new
   // item makes three.
   EXPECT_EQ(eval("return Tree.getItemText($new) SPC Tree.getItemCount();"), "new 3");
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount() SPC Tree.getSelectedItemList();"), "0 ");
   ASSERT_NE(tree()->getItem(std::stoi(eval("return $c;"))), nullptr);
   EXPECT_FALSE(tree()->getItem(std::stoi(eval("return $c;")))->mState & GuiTreeViewCtrl::Selected);
}

TEST_F(Trees, ScriptItemsAnswerWithItemIdsAndDeleteSelectionDeletesRecordedObjects)
{
   eval("$r = Tree.insertItem(0, \"root\"); $c = Tree.insertItem($r, \"leaf\"); Tree.expandItem($r);");
   // Id 2 is the leaf, the second item inserted into an empty tree.
   eval("Tree.selectItem(2);");
   EXPECT_EQ(log(), "sel 2;insp 2;");
   // A script item has no object behind it, so the object getter answers -1 while the item getter
   // gives the id.
   EXPECT_EQ(eval("return Tree.getSelectedItem() SPC Tree.getSelectedObject();"), "2 -1");
   eval("Tree.deleteSelection();");
   EXPECT_EQ(eval("return Tree.getItemCount();"), "1") << "the leaf had a parent: removed";

   eval("Tree.clear(); new ScriptObject(Doomed); Tree.addSelection(Doomed.getId()); Tree.deleteSelection();");
   // Doomed has no item in the cleared tree, so its id is merely recorded. Deleting the selection
   // still deletes the object.
   EXPECT_EQ(eval("return isObject(Doomed);"), "0");
}

TEST_F(Trees, HitZonesAlongARow)
{
   // The root sits on row 0 at level 0 and the leaf on row 1 at level 1. The leaf gets no image
   // numbers, while the root gets 3 for both.
   eval("$r = Tree.insertItem(0, \"root\", \"\", \"\", 3, 3); Tree.insertItem($r, \"leaf\"); Tree.expandItem($r);");
   eval("Tree.buildVisibleTree(false);");
   GuiTreeViewCtrl* t = tree();
   const S32 glyph = 16;
   const S32 textWidth = S32(t->mProfile->getFont()->measureText("leaf"));
   // The zones of the leaf's row from left to right: the indent covers x 0 to 15, the glyph 16 to
   // 31, and the text starts at 32. The last case lies beyond the measured text, where just the
   // row is hit.
   struct Case
   {
      S32 x;
      U32 flags;
   } cases[] = {
       {2, GuiTreeViewCtrl::OnRow | GuiTreeViewCtrl::OnIndent},
       // A script item's image number 0 is glyph 0 for the zone.
       {16 + 2, GuiTreeViewCtrl::OnRow | GuiTreeViewCtrl::OnImage},
       {16 + glyph + 2, GuiTreeViewCtrl::OnRow | GuiTreeViewCtrl::OnText},
       {16 + glyph + 2 + textWidth + 4, GuiTreeViewCtrl::OnRow},
   };
   for (const Case& c : cases)
   {
      // Both are left unset on purpose of the call: hitTest fills them, so they may be read only
      // after the assertion has passed.
      GuiTreeViewCtrl::Item* item;
      U32 flags;
      ASSERT_TRUE(t->hitTest(t->localToGlobalCoord(Point2I(c.x, t->mItemHeight + 5)), item, flags)) << c.x;
      EXPECT_EQ(flags, c.flags) << c.x;
      EXPECT_EQ(item->mId, 2);
   }
   // A script item's glyph zone comes from its image number.
   GuiTreeViewCtrl::Item* item;
   U32 flags;
   ASSERT_TRUE(t->hitTest(t->localToGlobalCoord(Point2I(5, 5)), item, flags));
   EXPECT_EQ(flags, GuiTreeViewCtrl::OnRow | GuiTreeViewCtrl::OnImage);
   // Two rows are shown, so a point three row heights down is below the last one and hits no item.
   EXPECT_FALSE(t->hitTest(t->localToGlobalCoord(Point2I(5, 3 * t->mItemHeight)), item, flags));
}

TEST_F(Trees, DragAndDropMovesObjectsBetweenGroups)
{
   openWorld();
   expand("World");
   expand("GroupA");
   expand("GroupB");
   // Every later expectation builds on the result of the step before, so a wrong start ends the
   // test at once.
   ASSERT_EQ(visible(), "World .GroupA ..A1 ..A2 .GroupB ..B1 .Loose ");

   // Onto a group: the item becomes its first child and the object joins it.
   clickItem(itemOf("A1"));
   // The drop is on the middle of GroupB's row. The new member goes before B1, in the group as
   // well as in the rows.
   drag(itemOf("A1"), itemOf("GroupB"), -1);
   EXPECT_EQ(visible(), "World .GroupA ..A2 .GroupB ..A1 ..B1 .Loose ");
   EXPECT_EQ(members("GroupA"), "A2 ");
   EXPECT_EQ(members("GroupB"), "A1 B1 ");

   // The upper part of a row inserts above it.
   clickItem(itemOf("Loose"));
   // Two pixels below the top of B1's row means insertion above B1. Loose leaves World and takes
   // its place between A1 and B1.
   drag(itemOf("Loose"), itemOf("B1"), 2);
   EXPECT_EQ(visible(), "World .GroupA ..A2 .GroupB ..A1 ..Loose ..B1 ");
   EXPECT_EQ(members("GroupB"), "A1 Loose B1 ");
   EXPECT_EQ(members("World"), "GroupA GroupB ");

   // Below the last child of a subtree: after that subtree's parent.
   clickItem(itemOf("A1"));
   // B1 is the last child of GroupB, so dropping near the bottom of its row places A1 after
   // GroupB, as a member of World.
   drag(itemOf("A1"), itemOf("B1"), tree()->mItemHeight - 2);
   EXPECT_EQ(visible(), "World .GroupA ..A2 .GroupB ..Loose ..B1 .A1 ");
   EXPECT_EQ(members("World"), "GroupA GroupB A1 ");

   // A group dragged onto its own child is refused.
   clickItem(itemOf("GroupB"));
   // Accepting this drop would make GroupB a descendant of itself, so both the rows and the
   // members must stay as they were.
   drag(itemOf("GroupB"), itemOf("B1"), -1);
   EXPECT_EQ(visible(), "World .GroupA ..A2 .GroupB ..Loose ..B1 .A1 ");
   EXPECT_EQ(members("GroupB"), "Loose B1 ");

   // Two items: onto an object that is no set, refused; onto a group, both
   // move; back into the group they emptied, both move again.
   clickItem(itemOf("Loose"));
   // Ctrl adds B1 to the selection. The drags that follow press on B1, an item already selected,
   // and so they carry Loose along.
   clickItem(itemOf("B1"), SI_LCTRL);
   drag(itemOf("B1"), itemOf("A2"), -1);
   EXPECT_EQ(members("GroupB"), "Loose B1 ");
   EXPECT_EQ(members("GroupA"), "A2 ");
   drag(itemOf("B1"), itemOf("GroupA"), -1);
   // The moved pair keeps its order, Loose before B1, and goes in front of the member already
   // there.
   EXPECT_EQ(members("GroupA"), "Loose B1 A2 ");
   EXPECT_EQ(members("GroupB"), "");
   drag(itemOf("B1"), itemOf("GroupB"), -1);
   EXPECT_EQ(members("GroupB"), "Loose B1 ");
   EXPECT_EQ(members("GroupA"), "A2 ");
   // After the round trip the rows match those before it, so neither the refused drop nor the two
   // moves left a stray item.
   EXPECT_EQ(visible(), "World .GroupA ..A2 .GroupB ..Loose ..B1 .A1 ");
}

TEST_F(Trees, ArrowKeysWalkTheTreeAndAltArrowsMoveObjects)
{
   openWorld();
   expand("World");
   // The tree needs the keyboard focus for the key presses below to reach it.
   eval("Tree.makeFirstResponder(true);");
   clickItem(itemOf("World"));
   // Names the object of the selected item, so it needs an object item to be selected.
   auto current = [&]()
   {
      const std::string name = eval("return Tree.getSelectedObject().getName();");
      return name;
   };
   keys("down");
   EXPECT_EQ(current(), "GroupA");
   keys("right");
   EXPECT_EQ(visible(), "World .GroupA ..A1 ..A2 .GroupB .Loose ") << "Right expands";
   // GroupA is open by now, so Right goes to its first child A1 and Down on to A2.
   keys("right down");
   EXPECT_EQ(current(), "A2");
   keys("down");
   EXPECT_EQ(current(), "GroupB") << "from the last child to its parent's next sibling";
   // Up goes from GroupB to A2, the last child of the open group above it, then to A1. Left from a
   // leaf goes to its parent.
   keys("up up left");
   EXPECT_EQ(current(), "GroupA");
   // On an open group Left closes it and does not move to the parent.
   keys("left");
   EXPECT_EQ(visible(), "World .GroupA .GroupB .Loose ") << "Left collapses";

   // Alt+Right puts Loose into the group before it; Alt+Left takes it out again.
   clickItem(itemOf("Loose"));
   key(KEY_RIGHT, SI_MAKE, SI_LALT);
   // Alt+Right appends Loose behind B1, unlike a drop onto the group, which puts the item first.
   EXPECT_EQ(members("GroupB"), "B1 Loose ");
   EXPECT_EQ(members("World"), "GroupA GroupB ");
   key(KEY_LEFT, SI_MAKE, SI_LALT);
   // Alt+Left places Loose right after the group it came out of, which is the end of World.
   EXPECT_EQ(members("World"), "GroupA GroupB Loose ");
   EXPECT_EQ(members("GroupB"), "B1 ");

   // Two items selected: the arrows do nothing.
   clickItem(itemOf("GroupA"), SI_LCTRL);
   const std::string before = visible();
   // Loose is still selected from the moves above, so Ctrl on GroupA made two selected items. With
   // two, neither the rows nor the selection may change.
   keys("down up left");
   EXPECT_EQ(visible(), before);
   EXPECT_EQ(eval("return Tree.getSelectedItemsCount();"), "2");
}

TEST_F(Trees, TheScriptInterfaceIsComplete)
{
   // Scripts call these by name, so the list is checked against the tree's registered methods. It
   // tells that a method exists, not what it does.
   const char* methods[] = {"findItemByName",
                            "insertItem",
                            "lockSelection",
                            "clearSelection",
                            "deleteSelection",
                            "addSelection",
                            "addChildSelectionByValue",
                            "removeSelection",
                            "removeChildSelectionByValue",
                            "selectItem",
                            "expandItem",
                            "scrollVisible",
                            "buildIconTable",
                            "open",
                            "getItemText",
                            "getItemValue",
                            "editItem",
                            "removeItem",
                            "removeAllChildren",
                            "clear",
                            "getFirstRootItem",
                            "getChild",
                            "buildVisibleTree",
                            "getParent",
                            "getNextSibling",
                            "getPrevSibling",
                            "getItemCount",
                            "getSelectedItem",
                            "getSelectedObject",
                            "moveItemUp",
                            "getSelectedItemsCount",
                            "moveItemDown",
                            "getTextToRoot",
                            "getSelectedItemList",
                            "findItemByObjectId",
                            "scrollVisibleByObjectId"};
   for (const char* method : methods)
      EXPECT_EQ(eval(std::string("return Tree.isMethod(\"") + method + "\");"), "1") << method;

   eval("Tree.open(NoSuchThing);");
   // The first item of an opened tree has id 1, and its object shows which set the tree was opened
   // on.
   EXPECT_EQ(tree()->getItem(1)->object(), Sim::getRootGroup()) << "a name that is no set opens the root group";
   eval("Tree.clear(); $r = Tree.insertItem(0, \"r\"); Tree.insertItem($r, \"x\", \"Apple\");");
   eval("Tree.addChildSelectionByValue($r, \"apple\");");
   // The child is found by its value, ignoring case: "apple" matches "Apple", which is item 2.
   EXPECT_EQ(eval("return Tree.getSelectedItemList();"), "2 ");
   eval("Tree.removeChildSelectionByValue($r, \"APPLE\");");
   EXPECT_EQ(eval("return Tree.getSelectedItemList();"), "");
   // The answer 1 for success is joined with the new text "y", giving "1y".
   EXPECT_EQ(eval("return Tree.editItem(2, \"y\", \"Pear\") @ Tree.getItemText(2);"), "1y");
   EXPECT_EQ(eval("return Tree.getFirstRootItem() SPC Tree.getChild(1) SPC Tree.getParent(2);"), "1 2 1");
}
} // namespace

namespace
{
/// The glyphs a tree draws, read back from a real window: the fixture's
/// glyph n is the colour rgb(0, 10 n, 200).
class TreeGlyphs : public WindowCanvasFixture
{
 protected:
   void SetUp() override
   {
      WindowCanvasFixture::SetUp();
      // Without a started window nothing can be drawn, so the script that builds the tree is
      // skipped as well.
      if (!started)
         return;
      ResourceManager->addPath(plxtest::dataPath("gui/tree").c_str());
      Con::setVariable("$treeGlyphs", plxtest::dataPath("gui/tree/treeGlyphs.png").c_str());
      // The rows become root, first, inner and last, numbered 0 to 3. The expansions are followed
      // by a build, which puts the nested items on those rows.
      eval(R"(
         new GuiControlProfile(TreeProfile) { fontType = "DejaVu Sans"; fontSize = 14; bitmap = $treeGlyphs; };
         new GuiControl(Screen) { position = "0 0"; extent = "800 600";
            new GuiScrollCtrl(Scroll) { position = "0 0"; extent = "400 400";
               new GuiTreeViewCtrl(Tree) { profile = TreeProfile; };
            };
         };
         Canvas.setContent(Screen);
         $root = Tree.insertItem(0, "root");
         $first = Tree.insertItem($root, "first");
         $last = Tree.insertItem($root, "last");
         Tree.insertItem($first, "inner");
         Tree.expandItem($root);
         Tree.expandItem($first);
         Tree.buildVisibleTree(false);
      )");
   }
   /// The glyph drawn at a row and level, from the probe's green channel.
   int glyphAt(S32 row, S32 level)
   {
      GuiControl* tree = control("Tree");
      // Aims at the centre of a cell 16 pixels wide and 20 high. Row 2 at level 1 gives x 24 and y
      // 50.
      const Point2I at = tree->localToGlobalCoord(Point2I(level * 16 + 8, row * 20 + 10));
      const ColorI c = pixelAt(at.x, at.y);
      // Glyph colours have red 0 and blue 200, so a pixel more than 2 away from these is something
      // else, such as background or text.
      if (c.red > 2 || c.blue < 198)
         return -1;
      // Rounds to the nearest glyph number, so a slightly shifted green still counts: 58 and 62
      // both give 6.
      return (c.green + 5) / 10;
   }
};

TEST_F(TreeGlyphs, EachRowDrawsTheGlyphOfItsPlace)
{
   // root (expanded, alone), first (expanded, a sibling follows), inner (last leaf), last (last leaf)
   EXPECT_EQ(glyphAt(0, 0), 3);
   // Row 1 is first, at level 1. It is open and last follows it, which sets its glyph apart from
   // the root's.
   EXPECT_EQ(glyphAt(1, 1), 6);
   EXPECT_EQ(glyphAt(2, 2), 1);
   EXPECT_EQ(glyphAt(2, 1), 11) << "the continuation line of a level whose item has a following sibling";
   // The same glyph as for inner: both are leaves with no sibling after them, and the level makes
   // no difference.
   EXPECT_EQ(glyphAt(3, 1), 1);
   // The new root changes the glyph of the existing one, because the first root now has a sibling
   // after it.
   eval("Tree.insertItem(0, \"second root\");");
   EXPECT_EQ(glyphAt(0, 0), 4) << "a first root with a following root";
   // Passing false closes the item. It still has a child, so its glyph is a different one from
   // that of a leaf.
   eval("Tree.expandItem($first, false); Tree.buildVisibleTree(false);");
   EXPECT_EQ(glyphAt(1, 1), 10) << "collapsed, a sibling follows";
}
} // namespace
