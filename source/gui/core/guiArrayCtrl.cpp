// The cell grid: selection, mouse-over tracking, key moves and the render
// pass over the cells inside the update rectangle.
#include "gui/core/guiArrayCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiScrollParent.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"

// Canvas points and key presses become cell coordinates here, and every selection by mouse or key
// goes through cellSelected, which stores the cell, scrolls it into view and then calls the
// virtual onCellSelected, where script runs. That script may delete the control, so code that
// touches members afterwards first checks a SimObjectPtr to itself. The hover path keeps its own
// cell, with (-1, -1) standing for none in both cases. setSize derives the control's extent from
// the grid, cell and header sizes, and onRender walks the same layout and hands the cells in view
// to onRenderCell.
IMPLEMENT_CONOBJECT(GuiArrayCtrl);

GuiArrayCtrl::GuiArrayCtrl()
    : mHeaderDim(0, 0), mSize(5, 30), mCellSize(80, 30), mSelectedCell(-1, -1), mMouseOverCell(-1, -1)
{
   mActive = true;
   mIsContainer = true;
}

bool GuiArrayCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The font is held from here until onSleep unlocks it; without a profile mFont stays as it was.
   if (mProfile)
      mFont = mProfile->font;
   return true;
}

void GuiArrayCtrl::onSleep()
{
   Parent::onSleep();
   mFont.unlock();
}

//------------------------------------------------------------------------------
// Cells and selection

bool GuiArrayCtrl::cellInGrid(const Point2I& cell) const
{
   return cell.x >= 0 && cell.x < mSize.x && cell.y >= 0 && cell.y < mSize.y;
}

Point2I GuiArrayCtrl::cellAt(const Point2I& canvasPoint) const
{
   // Subtracting the header puts the origin at the top left cell, so a point on a header comes out
   // negative.
   const Point2I local = globalToLocalCoord(canvasPoint) - mHeaderDim;
   // A grid whose cells have no size has no cell under any point (a division
   // by a zero cell size would end the program).
   if (mCellSize.x <= 0 || mCellSize.y <= 0)
      return Point2I(-1, -1);
   // The sign is tested before dividing because integer division truncates toward zero: -5 / 30 is
   // 0 and would pass for the first row. There is no upper limit, so callers check the result with
   // cellInGrid.
   return Point2I(local.x < 0 ? -1 : local.x / mCellSize.x, local.y < 0 ? -1 : local.y / mCellSize.y);
}

void GuiArrayCtrl::updateCell(const Point2I& cell)
{
   setUpdateRegion(Point2I(mHeaderDim.x + cell.x * mCellSize.x, mHeaderDim.y + cell.y * mCellSize.y), mCellSize);
}

bool GuiArrayCtrl::cellSelected(Point2I cell)
{
   if (!cellInGrid(cell))
   {
      // Clearing the selection this way runs no onCellSelected, so script is not told of it.
      mSelectedCell.set(-1, -1);
      return false;
   }
   // Stored before the callback, so a script run by onSelect already sees the new cell.
   mSelectedCell = cell;
   scrollSelectionVisible();
   // The selection's script may delete the control.
   SimObjectPtr<GuiArrayCtrl> self(this);
   onCellSelected(cell);
   if (self.isNull())
      return true;
   setUpdate();
   return true;
}

void GuiArrayCtrl::onCellSelected(Point2I cell)
{
   SimObjectPtr<GuiArrayCtrl> self(this);
   Con::executeMethodArgs(this, 3, "onSelect", Con::formatIntArg(cell.x), Con::formatIntArg(cell.y));
   // The console callback belongs to this control, so it runs only if onSelect left the control
   // alive.
   if (!self.isNull())
      execConsoleCallback();
}

void GuiArrayCtrl::onCellHighlighted(Point2I) {}

void GuiArrayCtrl::setSize(Point2I newSize)
{
   mSize = newSize;
   // With the constructor's 5 by 30 cells of 80 by 30 and no headers this gives 400 by 900.
   const Point2I extent(newSize.x * mCellSize.x + mHeaderDim.x, newSize.y * mCellSize.y + mHeaderDim.y);
   setBounds(mPosition, extent);
}

void GuiArrayCtrl::scrollCellVisible(Point2I cell)
{
   GuiScrollParent* scroll = GuiScrollParent::of(this);
   // A cleared selection has negative coordinates and scrolls nothing.
   if (!scroll || cell.x < 0 || cell.y < 0)
      return;
   scroll->scrollRectVisible(RectI(cell.x * mCellSize.x, cell.y * mCellSize.y, mCellSize.x, mCellSize.y));
}

//------------------------------------------------------------------------------
// Mouse

void GuiArrayCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   Parent::onMouseDown(event);

   const Point2I cell = cellAt(event.mousePoint);
   if (cell.x < 0 || !cellInGrid(cell))
      return;
   // Kept because cellSelected overwrites mSelectedCell; the double click command needs the cell
   // that was selected before this press.
   const Point2I previous = mSelectedCell;
   SimObjectPtr<GuiArrayCtrl> self(this);
   cellSelected(cell);
   // The selection's script may have deleted the control.
   if (self.isNull())
      return;
   if (event.mouseClickCount > 1 && cell == previous && mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
}

void GuiArrayCtrl::mouseOverTrack(const GuiInputEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (cell != mMouseOverCell)
   {
      // The old cell is marked for redraw before it is replaced, or its highlight would stay on
      // screen.
      if (mMouseOverCell.x != -1)
         updateCell(mMouseOverCell);
      if (!cellInGrid(cell))
         mMouseOverCell.set(-1, -1);
      else
      {
         updateCell(cell);
         mMouseOverCell = cell;
      }
   }
   // Runs on each tracked event, even when the cell has not changed, so overrides must cope with
   // repeats.
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseMove(const GuiInputEvent& event) { mouseOverTrack(event); }

void GuiArrayCtrl::onMouseDragged(const GuiInputEvent& event) { mouseOverTrack(event); }

void GuiArrayCtrl::onMouseEnter(const GuiInputEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (!cellInGrid(cell))
      return;
   mMouseOverCell = cell;
   updateCell(cell);
   onCellHighlighted(cell);
}

void GuiArrayCtrl::onMouseLeave(const GuiInputEvent&)
{
   updateCell(mMouseOverCell);
   mMouseOverCell.set(-1, -1);
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (!cellInGrid(cell))
      return;
   // Two 32-bit numbers of at most 11 characters, a space and the terminator need 24 bytes.
   char point[32];
   platformSprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   Con::executeMethodArgs(this, 4, "onRightMouseDown", Con::formatIntArg(cell.x), Con::formatIntArg(cell.y), point);
}

//------------------------------------------------------------------------------
// Keys

bool GuiArrayCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;

   S32 pageSize = 1;
   if (GuiControl* parent = getParentControl())
      if (mCellSize.y >= 1)
         pageSize = getMax(1, parent->getHeight() / mCellSize.y - 1);

   Point2I move(0, 0);
   switch (event.keyCode)
   {
   case KEY_PAGE_DOWN:
      move.y = pageSize;
      break;
   case KEY_PAGE_UP:
      move.y = -pageSize;
      break;
   case KEY_END:
      // In an empty grid this asks for row -1, which cellSelected rejects, clearing the selection.
      cellSelected(Point2I(0, mSize.y - 1));
      return true;
   case KEY_HOME:
      cellSelected(Point2I(0, 0));
      return true;
   case KEY_LEFT:
      move.x = -1;
      break;
   case KEY_UP:
      move.y = -1;
      break;
   case KEY_RIGHT:
      move.x = 1;
      break;
   case KEY_DOWN:
      move.y = 1;
      break;
   default:
      return Parent::onKeyDown(event);
   }

   if (mSize.x < 1 || mSize.y < 1)
      return true;
   // With nothing selected, any move key picks the first cell, whatever its direction.
   Point2I target(0, 0);
   if (mSelectedCell.x >= 0 && mSelectedCell.y >= 0)
   {
      target.x = getMax(0, getMin(mSelectedCell.x + move.x, mSize.x - 1));
      // Clamped to the grid: from row 28 of 30, a page of 9 asks for 37 and gets 29.
      target.y = getMax(0, getMin(mSelectedCell.y + move.y, mSize.y - 1));
   }
   // At an edge the target equals the current cell, yet the selection callbacks still run.
   cellSelected(target);
   return true;
}

//------------------------------------------------------------------------------
// Drawing

void GuiArrayCtrl::onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim)
{
   if (mProfile && mProfile->border != 0)
      dgl::fillRect(RectI(offset.x + headerDim.x, parentOffset.y, mExtent.x - headerDim.x, headerDim.y),
                    mProfile->borderColor);
}

void GuiArrayCtrl::onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell)
{
   const ColorI color = (cell.x % 2) ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255);
   dgl::fillRect(RectI(parentOffset.x, offset.y, headerDim.x, mCellSize.y), color);
}

void GuiArrayCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   ColorI color;
   if (selected)
      color.set(255, 0, 0, 255);
   else if (mouseOver)
      color.set(0, 0, 255, 255);
   else
      color.set((cell.x % 2) ? 255 : 0, (cell.y % 2) ? 255 : 0, ((cell.x + cell.y) % 2) ? 255 : 0, 255);
   dgl::fillRect(RectI(offset, mCellSize), color);
}

void GuiArrayCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControl* parent = getParentControl();
   if (!parent)
      return;

   // Headers are placed from the parent's corner, which does not scroll with the cells as offset
   // does.
   const Point2I parentOffset = parent->localToGlobalCoord(Point2I(0, 0));
   RectI clip = updateRect;

   if (mHeaderDim.y > 0)
   {
      RectI header(parentOffset.x + mHeaderDim.x, parentOffset.y, clip.extent.x, mHeaderDim.y);
      if (header.intersectWith(clip))
      {
         dgl::applyClipRect(header);
         onRenderColumnHeaders(offset, parentOffset, mHeaderDim);
         // The headers stay pinned to the top of the view: cells go below them.
         const S32 newTop = header.point.y + header.extent.y - 1;
         // The height shrinks before the top moves, since the difference is taken from the old
         // top.
         clip.extent.y -= newTop - clip.point.y;
         clip.point.y = newTop;
      }
      // Applies even when the header lies outside the clip, because the layout always reserves its
      // space.
      offset.y += mHeaderDim.y;
   }
   if (mHeaderDim.x > 0)
   {
      const S32 left = parentOffset.x + mHeaderDim.x;
      if (clip.point.x < left)
      {
         clip.extent.x -= left - clip.point.x;
         clip.point.x = left;
      }
      offset.x += mHeaderDim.x;
   }

   const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
   const S32 updateRight = updateRect.point.x + updateRect.extent.x;
   for (S32 r = 0; r < mSize.y; r++)
   {
      const S32 y = offset.y + r * mCellSize.y;
      // Rows wholly above the update rectangle are skipped: with offset.y -100, rows of 30 and a
      // top of 0, row 2 ends at -10 and row 3 is the first drawn.
      if (offset.y + (r + 1) * mCellSize.y < updateRect.point.y)
         continue;
      if (y >= updateBottom)
         break;

      if (mHeaderDim.x > 0)
      {
         RectI rowHeader(parentOffset.x, y, mHeaderDim.x, mCellSize.y);
         if (rowHeader.intersectWith(clip))
         {
            dgl::applyClipRect(rowHeader);
            onRenderRowHeader(Point2I(0, y), parentOffset, mHeaderDim, Point2I(0, r));
         }
      }

      for (S32 c = 0; c < mSize.x; c++)
      {
         const S32 x = offset.x + c * mCellSize.x;
         if (offset.x + (c + 1) * mCellSize.x < updateRect.point.x)
            continue;
         if (x >= updateRight)
            break;
         RectI cellRect(x, y, mCellSize.x, mCellSize.y);
         if (!cellRect.intersectWith(clip))
            continue;
         dgl::applyClipRect(cellRect);
         const Point2I cell(c, r);
         // The cell gets its full corner, not the clipped one, so a partly hidden cell still draws
         // its content in the right place.
         onRenderCell(Point2I(x, y), cell, cell == mSelectedCell, cell == mMouseOverCell);
      }
   }
}
