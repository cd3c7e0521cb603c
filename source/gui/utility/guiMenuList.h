#pragma once
// The controls of an open drop-down menu: a catcher over the canvas that
// closes the menu on a click outside it, and a text list whose rows are the
// menu's items. A row's text is "<bitmap code><kind code>\t<text>\t<accelerator>":
// bitmap code 1 means none, else the bitmap index + 2; kind code 2 marks an
// item that opens a submenu. A row "-" is a separator. Every menu on screen
// (menu bars, the window's menu bar and pop-up menus) is drawn by these.
#include <vector>

#include "gui/controls/guiTextListCtrl.h"

class GuiMenuBar;

class GuiMenuTextListCtrl : public GuiTextListCtrl
{
 public:
   typedef GuiTextListCtrl Parent;

   enum Mark : U8
   {
      NoMark = 0,
      CheckMark = 1,
      RadioMark = 2
   };

   GuiMenuBar* mMenuBar;
   bool mIsSubmenu;
   /// Drawn marks per row, for menus without profile bitmaps.
   std::vector<U8> mRowMarks;

   GuiMenuTextListCtrl(GuiMenuBar* bar, bool isSubmenu) : mMenuBar(bar), mIsSubmenu(isSubmenu) {}

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;
   void onCellHighlighted(Point2I cell) override;
   /// The menu sets the cell size itself; only the row count changes the size.
   void setSize(Point2I newSize) override { GuiArrayCtrl::setSize(newSize); }
   /// Choosing is the bar's, on a click or a key; a selection calls nothing.
   void onCellSelected(Point2I) override {}
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   /// Whether a row text is a separator line.
   static bool isSeparatorRow(const char* text);
};

class GuiMenuBackgroundCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   GuiMenuBar* mMenuBar;
   GuiMenuTextListCtrl* mTextList;

   GuiMenuBackgroundCtrl(GuiMenuBar* bar, GuiMenuTextListCtrl* list) : mMenuBar(bar), mTextList(list) {}

   /// The catcher itself is invisible: only the frame and list are drawn.
   void onRender(Point2I offset, const RectI& updateRect) override { renderChildControls(offset, updateRect); }
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
};

/// A submenu's catcher claims only the points over its frame, so the rest of
/// the canvas still reaches the menu's catcher beneath.
class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
 public:
   typedef GuiMenuBackgroundCtrl Parent;

   using GuiMenuBackgroundCtrl::GuiMenuBackgroundCtrl;

   void onMouseDown(const GuiInputEvent& event) override;
   bool pointInControl(const Point2I& parentCoordPoint) override;
};
