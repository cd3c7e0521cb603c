// Drawing and input of an open drop-down menu's list and catchers.
#include "gui/utility/guiMenuList.h"

#include <cstring>

#include "dgl/dgl.h"
#include "gui/editor/guiMenuBar.h"
#include "gui/guiCanvas.h"
#include "platform/event.h"
#include "platform/keyCodes.h"

namespace
{
/// A right-pointing triangle with corners (x, y), (x + 8, y + 4), (x, y + 8).
void fillRightTriangle(S32 x, S32 y, const ColorI& color)
{
   // Nine one-pixel rows that widen to the middle and narrow again: row 0 is 1 pixel wide, row 4
   // is 9, row 8 is 1.
   for (S32 i = 0; i <= 8; i++)
   {
      const S32 width = 2 * (4 - (i < 4 ? 4 - i : i - 4));
      dgl::fillRect(RectI(x, y + i, width + 1, 1), color);
   }
}

/// A tick inside a box: a short stroke down to the right, then a long one up.
void drawCheck(const RectI& box, const ColorI& color)
{
   const Point2I centre(box.point.x + box.extent.x / 2, box.point.y + box.extent.y / 2);
   // Draws the same two strokes again one pixel lower, for a tick two pixels thick.
   for (S32 thick = 0; thick < 2; thick++)
   {
      dgl::strokeLine(centre.x - 4, centre.y + thick, centre.x - 1, centre.y + 3 + thick, color);
      dgl::strokeLine(centre.x - 1, centre.y + 3 + thick, centre.x + 4, centre.y - 3 + thick, color);
   }
}

/// A filled dot of the radio mark, 5 pixels across.
void drawDot(const RectI& box, const ColorI& color)
{
   const Point2I centre(box.point.x + box.extent.x / 2, box.point.y + box.extent.y / 2);
   // A 3x5 and a 5x3 rectangle overlap, which leaves out the four corners of the 5x5 square.
   dgl::fillRect(RectI(centre.x - 1, centre.y - 2, 3, 5), color);
   dgl::fillRect(RectI(centre.x - 2, centre.y - 1, 5, 3), color);
}
} // namespace

//------------------------------------------------------------------------------
// The list

bool GuiMenuTextListCtrl::isSeparatorRow(const char* text)
{
   // Skips the two code characters and the first tab; the length test keeps text + 3 inside the
   // string. The rest must be exactly "-\t", so a "-" row with an accelerator is no separator.
   return std::strlen(text) >= 3 && std::strcmp(text + 3, "-\t") == 0;
}

void GuiMenuTextListCtrl::onMouseUp(const GuiInputEvent& event)
{
   // A press on the bar dragged down to a row and released there chooses it.
   onMouseDown(event);
}

void GuiMenuTextListCtrl::onMouseDown(const GuiInputEvent& event)
{
   // Goes straight to GuiArrayCtrl, past the handling of GuiTextListCtrl. The menu closes only
   // after the press has been handled.
   GuiArrayCtrl::onMouseDown(event);
   if (mMenuBar)
      mMenuBar->closeMenu();
}

bool GuiMenuTextListCtrl::onKeyDown(const GuiInputEvent& event)
{
   // Only bare keys count. Return closes with the selection as it stands; Escape first clears it
   // to (-1, -1), so the menu closes without a choice.
   if (event.modifier == 0 && mMenuBar)
   {
      if (event.keyCode == KEY_RETURN)
      {
         mMenuBar->closeMenu();
         return true;
      }
      if (event.keyCode == KEY_ESCAPE)
      {
         mSelectedCell.set(-1, -1);
         mMenuBar->closeMenu();
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

void GuiMenuTextListCtrl::onCellHighlighted(Point2I cell)
{
   Parent::onCellHighlighted(cell);
   // Rows of a submenu are not reported, nor is a negative row.
   if (!mIsSubmenu && mMenuBar && cell.y >= 0)
      mMenuBar->onMenuListHighlighted(cell.y);
}

void GuiMenuTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (!isRow(cell.y) || !mProfile)
      return;
   const Entry& row = mList[size_t(cell.y)];
   const char* text = row.text.c_str();
   if (isSeparatorRow(text))
   {
      // A grey line with a white one just below it. The return keeps the parent from drawing the
      // "-" as text.
      const S32 y = offset.y + mCellSize.y / 2;
      dgl::strokeLine(offset.x, y, offset.x + mCellSize.x, y, ColorI(128, 128, 128, 255));
      dgl::strokeLine(offset.x, y + 1, offset.x + mCellSize.x, y + 1, ColorI(255, 255, 255, 255));
      return;
   }
   Parent::onRenderCell(offset, cell, selected, mouseOver);
   // An empty row has no code characters, so text[1] below must not be read.
   if (text[0] == 0)
      return;

   const Point2I boxSize = mMenuBar ? mMenuBar->mBitmapSize : Point2I(0, 0);
   const RectI box(offset, Point2I(boxSize.x, mCellSize.y));
   const bool lit = selected || mouseOver;
   const ColorI& fontColor = lit          ? mProfile->fontColorHL()
                             : row.active ? mProfile->fontColor()
                                          : mProfile->fontColorNA();
   if (U8(text[0]) != 1)
   {
      // The profile holds three rectangles per bitmap: normal, lit, inactive. Code 4 is bitmap 2,
      // so its entries are 6, 7 and 8. Lit wins over inactive. Codes 0 and 1 are ruled out before
      // this, so the entry is never negative; one past the end of the array draws nothing.
      const S32 entry = 3 * (U8(text[0]) - 2) + (lit ? 1 : !row.active ? 2 : 0);
      if (entry < S32(mProfile->bitmapArrayRects.size()))
      {
         const RectI& source = mProfile->bitmapArrayRects[entry];
         const Point2I at(box.point.x + (boxSize.x - source.extent.x) / 2,
                          box.point.y + (mCellSize.y - source.extent.y) / 2);
         dgl::resetModulationColor();
         dgl::blitSubRectAt(mProfile->textureHandle, at, source);
      }
   }
   // The marks may be fewer than the rows; a row without one counts as NoMark.
   const U8 mark = size_t(cell.y) < mRowMarks.size() ? mRowMarks[size_t(cell.y)] : U8(NoMark);
   if (mark == CheckMark)
      drawCheck(box, fontColor);
   else if (mark == RadioMark)
      drawDot(box, fontColor);

   if (U8(text[1]) == 2)
      fillRightTriangle(offset.x + mCellSize.x - 12, offset.y + mCellSize.y / 2 - 4, fontColor);
}

//------------------------------------------------------------------------------
// The catchers

void GuiMenuBackgroundCtrl::onMouseDown(const GuiInputEvent&)
{
   // A click outside the menu closes it without a choice.
   if (mTextList)
      mTextList->setSelectedCell(Point2I(-1, -1));
   if (mMenuBar)
      mMenuBar->closeMenu();
}

void GuiMenuBackgroundCtrl::onMouseMove(const GuiInputEvent& event)
{
   if (mMenuBar)
      mMenuBar->onBackgroundMove(event);
}

// With a button held, motion arrives here instead of in onMouseMove(), and the bar treats both
// alike.
void GuiMenuBackgroundCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (mMenuBar)
      mMenuBar->onBackgroundMove(event);
}

void GuiSubmenuBackgroundCtrl::onMouseDown(const GuiInputEvent& event)
{
   // Both closing calls at the end go through this local, so no member of this control is read
   // once closing has begun.
   GuiMenuBar* bar = mMenuBar;
   if (!bar)
      return;
   // The canvas hands a press to the top layer even outside its frame: such
   // a press belongs to the menu beneath.
   if (!pointInControl(event.mousePoint) && bar->mBackground)
   {
      GuiMenuBackgroundCtrl* menu = bar->mBackground;
      // The lookup takes a point relative to the menu's catcher, while the control it finds gets
      // the event unchanged.
      GuiControl* hit = menu->findHitControl(event.mousePoint - menu->getPosition());
      hit->onMouseDown(event);
      return;
   }
   if (mTextList)
      mTextList->setSelectedCell(Point2I(-1, -1));
   // The submenu goes first, then the menu it hangs from.
   bar->closeSubmenu();
   bar->closeMenu();
}

// The catcher's own extent plays no part: a point counts only when a child control contains it,
// after conversion to this control's coordinates. Without such a child the answer is false.
bool GuiSubmenuBackgroundCtrl::pointInControl(const Point2I& parentCoordPoint)
{
   for (SimObject* child : *this)
   {
      auto* frame = dynamic_cast<GuiControl*>(child);
      if (frame && frame->pointInControl(parentCoordPoint - mPosition))
         return true;
   }
   return false;
}
