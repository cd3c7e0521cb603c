// The menu bar: naming menus and items by id or text and its errors, opening
// drop-downs with the mouse, choosing, hidden and disabled items, check
// groups, submenus, accelerators, placement at the canvas edges, bitmap
// indexes past the profile's array and the hover callback.
#include <gtest/gtest.h>

#include <string>

#include "gui/editor/guiMenuBar.h"
#include "gui/utility/guiMenuList.h"
#include "guiControlsSupport.h"
#include "platform/event.h"
#include "platform/keyCodes.h"

using namespace canvastest;

namespace
{
// Builds a bar with a File and a View menu in script, then drives it with mouse moves, clicks,
// keys and ticks sent through the canvas. Script callbacks append what they receive to $log, and
// the tests compare that text, so both the choice of callback and the order of calls are checked.
// The helpers turn a menu name or a list row into a canvas point to aim at, which needs a rendered
// frame first and, for rows, an open list. Where the log cannot show a result, the tests read the
// bar's own menus, items and lists.
class MenuBars : public PlayerInput<CanvasFixture>
{
 protected:
   void SetUp() override
   {
      CanvasFixture::SetUp();
      // Ids 10 to 12 belong to File, 20 to 22 to View, and 30 and 31 to the submenu of Zoom, so an
      // id in the log tells the level it came from. Zoom has to be made a submenu before In and
      // Out are added, because adding to a plain item is refused. Grid and Snap share check group
      // 1.
      eval(R"(
         // Found by the bar's class name; the lists take keys only with a focusable profile.
         new GuiControlProfile(GuiMenuBarProfile : GuiDefaultProfile) { canKeyFocus = true; };
         new GuiControl(Screen) { position = "0 0"; extent = "640 480";
            new GuiMenuBar(Bar) { position = "0 0"; extent = "640 20"; };
         };
         Bar.addMenu("File", 1);
         Bar.addMenuItem("File", "Open", 10, "ctrl o");
         Bar.addMenuItem("File", "-", 11);
         Bar.addMenuItem("File", "Quit", 12);
         Bar.addMenu("View", 2);
         Bar.addMenuItem("View", "Grid", 20, "", 1);
         Bar.addMenuItem("View", "Snap", 21, "", 1);
         Bar.addMenuItem("View", "Zoom", 22);
         Bar.setMenuItemSubmenuState("View", "Zoom", true);
         Bar.addSubmenuItem("View", "Zoom", "In", 30);
         Bar.addSubmenuItem("View", "Zoom", "Out", 31);
         function Bar::onMenuSelect(%this, %id, %text) { $log = $log @ "menu " @ %id @ ":" @ %text @ ";"; }
         function Bar::onMenuItemSelect(%this, %id, %text, %item, %itemText)
         { $log = $log @ "item " @ %id @ ":" @ %text @ " " @ %item @ ":" @ %itemText @ ";"; }
         function Bar::onSubmenuSelect(%this, %id, %text) { $log = $log @ "sub " @ %id @ ":" @ %text @ ";"; }
         function Bar::onMouseInMenu(%this, %in) { $log = $log @ "in " @ %in @ ";"; }
         Canvas.setContent(Screen);
         $log = "";
      )");
      // menuCentre reads the menus' bounds, so this frame has to come before the first click is
      // aimed.
      canvas->renderFrame(true, false); // lays the menus out
   }
   GuiMenuBar* bar() { return dynamic_cast<GuiMenuBar*>(control("Bar")); }
   // Returns what the callbacks wrote since the last call and empties $log, so an expectation
   // covers just the steps after the previous one.
   std::string log()
   {
      std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   // A menu's bounds are relative to the bar, so the middle is converted to canvas coordinates
   // before it is used for input. The name must belong to an existing menu, since the found
   // pointer is used unchecked.
   Point2I menuCentre(const char* name)
   {
      const RectI& r = bar()->findMenu(name)->bounds;
      return bar()->localToGlobalCoord(r.point + Point2I(r.extent.x / 2, r.extent.y / 2));
   }
   void openMenu(const char* name)
   {
      const Point2I at = menuCentre(name);
      click(at.x, at.y);
   }
   /// The canvas point in the middle of a row of an open list.
   Point2I rowPoint(GuiMenuTextListCtrl* list, S32 row)
   {
      // With rows 20 high, row 2 gives y = 2 * 20 + 10 = 50, the middle of the third row.
      const S32 h = list->getCellSize().y;
      return list->localToGlobalCoord(Point2I(10, row * h + h / 2));
   }
   // Makes the rows comparable as plain text: tabs become bars and the code bytes 1 and 2 become
   // the digits 1 and 2. A row that starts with two bytes of value 1, then a tab, "Open", a tab
   // and "ctrl o" comes out as "11|Open|ctrl o;". An inactive row gets "(off)" at its end.
   std::string rowTexts(GuiMenuTextListCtrl* list)
   {
      std::string texts;
      for (const auto& entry : list->mList)
      {
         // A copy is rewritten, so the list keeps its real tabs and code bytes.
         std::string text = entry.text;
         for (char& c : text)
            if (c == '\t')
               c = '|';
            else if (c == 1 || c == 2)
               c = char('0' + c);
         texts += text + (entry.active ? "" : "(off)") + ";";
      }
      return texts;
   }
};

// Text that starts with a digit is refused for menus and items because a leading digit in a name
// is looked up as an id: "5" finds the menu Tools below.
TEST_F(MenuBars, MenusAndItemsAreNamedByIdOrTextAndBadNamesAreRefused)
{
   eval("Bar.addMenu(\"5th\", 5);");
   EXPECT_TRUE(sawLine("Cannot add menu 5th (id = 5).  First character of a menu's text cannot be a digit."));
   eval("Bar.addMenu(\"Tools\", 5); Bar.addMenuItem(5, \"Run\", 50);");
   ASSERT_NE(bar()->findMenu("tools"), nullptr) << "texts compare without case";
   EXPECT_NE(bar()->findMenuItem(bar()->findMenu("5"), "run"), nullptr) << "a digit names the id";

   // Pairs a call with the exact console line it must print. Open is a plain item, so both submenu
   // calls on it fail, while Sideways is looked up in a submenu that does exist.
   const struct
   {
      const char* script;
      const char* error;
   } errors[] = {
       {"Bar.addMenuItem(\"File\", \"9 lives\", 1);",
        "Cannot add menu item 9 lives (id = 1).  First character of a menu item's text cannot be a digit."},
       {"Bar.addMenuItem(\"Nope\", \"X\", 1);", "Cannot find menu Nope for addMenuItem."},
       {"Bar.setMenuItemEnable(\"File\", \"Nope\", 0);", "Cannot find menu item Nope for setMenuItemEnable."},
       {"Bar.setMenuText(\"File\", \"1st\");",
        "Cannot name menu File to 1st.  First character of a menu's text cannot be a digit."},
       {"Bar.addSubmenuItem(\"File\", \"Open\", \"X\", 1);",
        "GuiMenuBar::addSubmenuItem: Attempting to add menuitem 'X' to an invalid submenu"},
       {"Bar.clearSubmenuItems(\"File\", \"Open\");",
        "GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu"},
       {"Bar.setSubmenuItemChecked(\"View\", \"Zoom\", \"Sideways\", 1);",
        "Cannot find submenu item Sideways for setSubmenuItemChecked."},
   };
   for (const auto& c : errors)
   {
      // Without this a message from an earlier case could satisfy the check.
      lines().clear();
      eval(c.script);
      EXPECT_TRUE(sawLine(c.error)) << c.script;
   }
   // The last case left its error in the captured lines, which would break the check for silence.
   lines().clear();
   eval("Bar.clearMenuItems(\"Nope\"); Bar.removeMenu(\"Nope\");");
   EXPECT_TRUE(lines().empty()) << "these two are silent";
}

TEST_F(MenuBars, AClickOpensTheMenuAndARowChoosesItsItem)
{
   openMenu("File");
   EXPECT_EQ(log(), "menu 1:File;");
   ASSERT_TRUE(bar()->isMenuOpen());
   GuiMenuTextListCtrl* list = bar()->mTextList;
   EXPECT_EQ(rowTexts(list), "11|Open|ctrl o;11|-|(off);11|Quit|;") << "a \"-\" item is a disabled separator";
   EXPECT_TRUE(GuiMenuTextListCtrl::isSeparatorRow(list->mList[1].text.c_str()));
   // The frame hangs under the menu's rectangle.
   const RectI& r = bar()->findMenu("File")->bounds;
   // The bar sits at 0 0, so the menu's bounds can be compared with canvas positions without
   // conversion.
   EXPECT_EQ(list->getParentControl()->getPosition(), Point2I(r.point.x, r.point.y + r.extent.y));

   // Row 1 is the separator: clicking it closes the menu like a choice would, but calls no item
   // callback.
   Point2I at = rowPoint(list, 1);
   click(at.x, at.y);
   EXPECT_FALSE(bar()->isMenuOpen());
   EXPECT_EQ(log(), "") << "the separator chooses nothing";

   openMenu("File");
   // The list is fetched from the bar again, as the pointer taken earlier belongs to the opening
   // that has been closed.
   at = rowPoint(bar()->mTextList, 2);
   click(at.x, at.y);
   EXPECT_EQ(log(), "menu 1:File;item 1:File 12:Quit;");
}

TEST_F(MenuBars, HiddenItemsAreSkippedAndAnEmptyMenuDoesNotOpen)
{
   eval("Bar.setMenuItemVisible(\"File\", \"-\", false);");
   openMenu("File");
   ASSERT_TRUE(bar()->isMenuOpen());
   // With the separator hidden the rows are Open and Quit, so row 1 must map to id 12 and not to
   // the item at index 1, which is the separator.
   const Point2I at = rowPoint(bar()->mTextList, 1);
   click(at.x, at.y);
   EXPECT_EQ(log(), "menu 1:File;item 1:File 12:Quit;") << "the second row is the third item";

   // No item is left to show. The click still raises onMenuSelect, but no list opens.
   eval("Bar.setMenuItemVisible(\"File\", \"Open\", false); Bar.setMenuItemVisible(\"File\", \"Quit\", false);");
   openMenu("File");
   EXPECT_FALSE(bar()->isMenuOpen());
   EXPECT_EQ(log(), "menu 1:File;");
}

TEST_F(MenuBars, KeysAndClicksOutsideCloseWithoutAChoice)
{
   openMenu("File");
   keys("esc");
   EXPECT_FALSE(bar()->isMenuOpen());
   openMenu("File");
   click(600, 400);
   EXPECT_FALSE(bar()->isMenuOpen());
   EXPECT_EQ(log(), "menu 1:File;menu 1:File;");

   openMenu("File");
   // Drops the "menu 1:File;" of the opening so that the next check sees the item alone.
   log();
   // Nothing is highlighted when the list opens, so a single down lands on the first row, Open.
   keys("down ret");
   EXPECT_EQ(log(), "item 1:File 10:Open;") << "arrows move, Return chooses";
}

TEST_F(MenuBars, MovingOverAnotherMenuSwitchesTheOpenOne)
{
   openMenu("File");
   const Point2I view = menuCentre("View");
   // A plain move with no button press is enough once a menu is open, and onMenuSelect runs for
   // the new menu as it does for a click.
   moveTo(view.x, view.y);
   ASSERT_TRUE(bar()->isMenuOpen());
   EXPECT_EQ(log(), "menu 1:File;menu 2:View;");
   // Grid, Snap and Zoom; the entries inside Zoom are not rows of this list.
   EXPECT_EQ(bar()->mTextList->rowCount(), 3);
}

// A bitmapIndex of 0 is the mark and -1 is none. Grid and Other are marked first; marking Snap
// then takes the mark from Grid, which shares group 1, and leaves Other in group 2 alone.
TEST_F(MenuBars, CheckingAGroupMemberUnchecksTheOthersThatShowTheMark)
{
   eval("Bar.addMenuItem(\"View\", \"Other\", 23, \"\", 2);"
        "Bar.setMenuItemChecked(\"View\", \"Grid\", true);"
        "Bar.setMenuItemChecked(\"View\", \"Other\", true);"
        "Bar.setMenuItemChecked(\"View\", \"Snap\", true);");
   GuiMenuBar::Menu* view = bar()->findMenu("View");
   EXPECT_EQ(bar()->findMenuItem(view, "Grid")->bitmapIndex, -1);
   EXPECT_EQ(bar()->findMenuItem(view, "Snap")->bitmapIndex, 0);
   EXPECT_EQ(bar()->findMenuItem(view, "Other")->bitmapIndex, 0) << "another group keeps its mark";
   eval("Bar.setMenuItemChecked(\"View\", \"Snap\", false);");
   EXPECT_EQ(bar()->findMenuItem(view, "Snap")->bitmapIndex, -1);
}

TEST_F(MenuBars, ABitmapIndexPastTheProfilesArrayDrawsNothing)
{
   // The profile carries no bitmaps: every index lies past its array.
   eval("Bar.setMenuItemBitmap(\"File\", \"Open\", 7); Bar.setMenuBitmapIndex(\"File\", 40, false, true);");
   canvas->renderFrame(true, false);
   openMenu("File");
   ASSERT_TRUE(bar()->isMenuOpen());
   // The first byte of a row is its bitmap code. It reads 1, the code for no bitmap, although the
   // item was given index 7.
   EXPECT_EQ(U8(bar()->mTextList->mList[0].text[0]), 1) << "row carries no bitmap";
   canvas->renderFrame(false, false); // draws the bar and the list without reading past the array
}

TEST_F(MenuBars, ASubmenuOpensBesideItsRowAndChoosesForTheMenu)
{
   openMenu("View");
   GuiMenuTextListCtrl* list = bar()->mTextList;
   EXPECT_EQ(U8(list->mList[2].text[1]), 2) << "the row of a submenu carries the kind code 2";
   const Point2I row = rowPoint(list, 2);
   // Resting on the row is enough to open the submenu; no click is sent.
   moveTo(row.x, row.y);
   EXPECT_EQ(log(), "menu 2:View;sub 22:Zoom;");
   ASSERT_NE(bar()->mSubmenuTextList, nullptr);
   const Point2I listAt = list->localToGlobalCoord(Point2I(0, 0));
   // The submenu starts at the right edge of the list and 6 pixels above the top of row 2. With
   // rows 20 high that is 2 * 20 - 6 = 34 below the list's top.
   EXPECT_EQ(bar()->mSubmenuTextList->getParentControl()->getPosition(),
             Point2I(listAt.x + list->getWidth(), listAt.y + 2 * list->getCellSize().y - 6));

   const Point2I sub = rowPoint(bar()->mSubmenuTextList, 1);
   moveTo(sub.x, sub.y);
   click(sub.x, sub.y);
   EXPECT_FALSE(bar()->isMenuOpen());
   // The callback names the menu View with the submenu's item 31; Zoom, whose row was passed on
   // the way, is not reported as an item.
   EXPECT_EQ(log(), "item 2:View 31:Out;") << "only the submenu item is chosen";
}

TEST_F(MenuBars, MenusNearTheEdgesOpenUpwardAndSubmenusToTheLeft)
{
   // The bar now covers y 470 to 480, the last rows of the canvas, so there is no room for a list
   // below it.
   eval("Bar.resize(0, 470, 640, 10); Bar.padding = 580;");
   eval("Bar.setMenuMargins(6, 1, 2);");
   // The new padding and margins have to reach the menus' bounds before openMenu aims at them,
   // hence a dirty layout and a frame first.
   bar()->markLayoutDirty();
   canvas->renderFrame(true, false);
   openMenu("View");
   ASSERT_TRUE(bar()->isMenuOpen());
   GuiControl* frame = bar()->mTextList->getParentControl();
   const RectI& r = bar()->findMenu("View")->bounds;
   const Point2I menuAt = bar()->localToGlobalCoord(r.point);
   EXPECT_EQ(frame->getTop() + frame->getHeight(), menuAt.y) << "the frame's bottom meets the menu's top";

   const Point2I row = rowPoint(bar()->mTextList, 2);
   moveTo(row.x, row.y);
   ASSERT_NE(bar()->mSubmenuTextList, nullptr);
   EXPECT_LT(bar()->mSubmenuTextList->getParentControl()->getLeft(), frame->getLeft())
       << "a submenu past the right edge opens on the left";
}

TEST_F(MenuBars, AnAcceleratorSelectsItsItem)
{
   // The shortcut "ctrl o" given to Open in SetUp must be known to the canvas by now, or the key
   // below would reach nothing.
   ASSERT_GT(canvas->getAcceleratorCount(), 0u);
   key(KEY_O, SI_MAKE, SI_LCTRL);
   EXPECT_EQ(log(), "menu 1:File;item 1:File 10:Open;");
   // Disabling the item stops its own callback, yet the shortcut still raises onMenuSelect for the
   // menu that holds it.
   eval("Bar.setMenuItemEnable(\"File\", \"Open\", false);");
   key(KEY_O, SI_MAKE, SI_LCTRL);
   EXPECT_EQ(log(), "menu 1:File;") << "a disabled item is not chosen";
}

TEST_F(MenuBars, RestingOverTheMenusIsReportedOnceAndLeavingAfterIt)
{
   const Point2I at = menuCentre("File");
   moveTo(at.x, at.y);
   // The loop includes the threshold itself, so it runs one tick more than its value: a threshold
   // of 30 would give 31 ticks.
   for (S32 i = 0; i <= GuiMenuBar::DefaultHoverThreshold; i++)
      bar()->processTick();
   EXPECT_EQ(log(), "in 1;");
   // The pointer has not moved, so further ticks must not repeat the report.
   for (S32 i = 0; i < 5; i++)
      bar()->processTick();
   EXPECT_EQ(log(), "");
   // y = 300 lies far below the bar, which is 20 high. Leaving is reported here because "in 1;"
   // came before it.
   moveTo(300, 300);
   EXPECT_EQ(log(), "in 0;");
}
} // namespace
