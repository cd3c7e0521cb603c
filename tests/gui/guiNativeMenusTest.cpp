// Script pop-up menus shown to a user are drawn by the canvas: the rows carry
// the items' separators, greyed items, check and radio marks and sub-menus
// (deeper ones listed inline), the menu opens at its point and stays on the
// canvas, and a click or Escape answers through the menu's "onSelectItem".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/utility/guiMenuList.h"
#include "guiControlsSupport.h"
#include "platformWin32/winapi/messageBox.h"
#include "platformWin32/winapi/window.h"

using namespace canvastest;

namespace
{
class NativePopups : public PlayerInput<CanvasFixture>
{
 protected:
   std::string oldHeadless;
   bool hadHeadless = false;

   void SetUp() override
   {
      // A user must be there to be asked: a display, and not the headless setting.
      if (!winapi::haveDisplay())
         GTEST_SKIP() << "no display: menus take their answers from the queue";
      if (const char* headless = std::getenv("PLX_HEADLESS"))
      {
         hadHeadless = true;
         oldHeadless = headless;
      }
      setenv("PLX_HEADLESS", "0", 1);
      CanvasFixture::SetUp();
      eval(R"(
         new GuiControlProfile(GuiMenuBarProfile : GuiDefaultProfile) { canKeyFocus = true; };
         new GuiControl(Screen) { position = "0 0"; extent = "640 480"; };
         Canvas.setContent(Screen);
         new PopupMenu(Deep) { isPopup = true; };
         Deep.insertItem(0, "Bottom");
         new PopupMenu(Sub) { isPopup = true; };
         Sub.insertItem(0, "Inner");
         Sub.insertSubMenu(1, "Deeper", Deep);
         new PopupMenu(Context) { isPopup = true; };
         Context.insertItem(0, "Cut", "Ctrl X");
         Context.insertItem(1);
         Context.insertItem(2, "Grey");
         Context.enableItem(2, false);
         Context.insertItem(3, "Checked");
         Context.checkItem(3, true);
         Context.insertItem(4, "Radio");
         Context.insertItem(5, "Other");
         Context.checkRadioItem(4, 5, 4);
         Context.insertSubMenu(6, "More", Sub);
         function Context::onSelectItem(%this, %pos, %text) { $log = $log @ %pos @ ":" @ getField(%text, 0) @ ";"; return true; }
         function Sub::onSelectItem(%this, %pos, %text) { $log = $log @ "sub " @ %pos @ ":" @ getField(%text, 0) @ ";"; return true; }
         $log = "";
      )");
   }
   void TearDown() override
   {
      if (hadHeadless)
         setenv("PLX_HEADLESS", oldHeadless.c_str(), 1);
      else
         unsetenv("PLX_HEADLESS");
      if (canvas)
         CanvasFixture::TearDown();
   }
   /// The open menu's list: the top dialog of the canvas is its catcher.
   GuiMenuTextListCtrl* openList()
   {
      auto* background = dynamic_cast<GuiMenuBackgroundCtrl*>(canvas->last());
      return background ? background->mTextList : nullptr;
   }
   Point2I rowPoint(GuiMenuTextListCtrl* list, S32 row)
   {
      const S32 h = list->getCellSize().y;
      return list->localToGlobalCoord(Point2I(20, row * h + h / 2));
   }
};

TEST_F(NativePopups, RowsShowSeparatorsGreyedItemsMarksAndSubMenus)
{
   eval("Context.showPopup(100, 50);");
   GuiMenuTextListCtrl* list = openList();
   ASSERT_NE(list, nullptr);
   EXPECT_EQ(list->getParentControl()->getPosition(), Point2I(100, 50)) << "the frame opens at the point";
   ASSERT_EQ(list->rowCount(), 7);
   EXPECT_NE(list->mList[0].text.find("\tCut\tCtrl X"), std::string::npos);
   EXPECT_TRUE(GuiMenuTextListCtrl::isSeparatorRow(list->mList[1].text.c_str()));
   EXPECT_FALSE(list->mList[2].active) << "greyed";
   EXPECT_EQ(list->mRowMarks[3], GuiMenuTextListCtrl::CheckMark);
   EXPECT_EQ(list->mRowMarks[4], GuiMenuTextListCtrl::RadioMark);
   EXPECT_EQ(list->mRowMarks[5], GuiMenuTextListCtrl::NoMark);
   EXPECT_EQ(U8(list->mList[6].text[1]), 2) << "a sub-menu row";

   // Hovering the sub-menu opens it beside the row; a menu two levels down is listed inline.
   const Point2I more = rowPoint(list, 6);
   moveTo(more.x, more.y);
   GuiMenuTextListCtrl* sub = openList();
   ASSERT_NE(sub, list);
   ASSERT_EQ(sub->rowCount(), 2);
   EXPECT_NE(sub->mList[1].text.find("Deeper > Bottom"), std::string::npos);
   const Point2I inner = rowPoint(sub, 0);
   moveTo(inner.x, inner.y);
   click(inner.x, inner.y);
   EXPECT_EQ(eval("return $log;"), "sub 0:Inner;") << "the sub-menu's item goes to the sub-menu";
   EXPECT_EQ(openList(), nullptr);
}

TEST_F(NativePopups, AChoiceOrACancelAnswersOnceAndGreyedItemsAreNotChosen)
{
   eval("Context.showPopup(100, 50);");
   Point2I at = rowPoint(openList(), 2);
   click(at.x, at.y);
   EXPECT_EQ(eval("return $log;"), "") << "a greyed item";
   EXPECT_EQ(openList(), nullptr);

   eval("Context.showPopup(100, 50);");
   keys("esc");
   EXPECT_EQ(openList(), nullptr);
   eval("Context.showPopup(100, 50);");
   click(600, 400);
   EXPECT_EQ(openList(), nullptr);
   EXPECT_EQ(eval("return $log;"), "") << "cancelled menus call nothing";

   // Near the corner the menu stays on the canvas.
   eval("Context.showPopup(630, 470);");
   GuiControl* frame = openList()->getParentControl();
   EXPECT_LE(frame->getLeft() + frame->getWidth(), 640);
   EXPECT_LE(frame->getTop() + frame->getHeight(), 480);
   keys("down ret");
   EXPECT_EQ(eval("return $log;"), "0:Cut;");

   // A menu deleted while it is shown closes without an answer.
   eval("Context.showPopup(100, 50);");
   eval("Context.delete();");
   EXPECT_EQ(openList(), nullptr);
}
} // namespace
