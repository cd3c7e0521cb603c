// The two grid containers' layouts.
#include "gui/containers/guiControlArrayCtrl.h"

#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "gui/containers/guiContainerSupport.h"

// Turns a child's place in the list into a column (remainder) and a row (quotient) and gives the
// child that cell's bounds. The fixed grid works out column offsets and widths first and numbers
// every child. The equal-cell grid derives its column count from its width, numbers only visible
// child controls and then sets its own height. Both lay out again when their bounds are set, and
// the equal-cell grid also when a child is added or resized. Resizing children can run script, so
// both stop as soon as the grid itself is gone.
IMPLEMENT_CONOBJECT(GuiControlArrayControl);
IMPLEMENT_CONOBJECT(GuiDynamicCtrlArrayControl);

//------------------------------------------------------------------------------
// Fixed columns

GuiControlArrayControl::GuiControlArrayControl() : mCols(0), mRowSize(30), mRowSpacing(2), mColSpacing(0)
{
   mIsContainer = true;
}

GuiControlArrayControl::~GuiControlArrayControl() = default;

void GuiControlArrayControl::declareFields()
{
   Parent::declareFields();
   addField("colCount", TypeS32, Offset(mCols, GuiControlArrayControl));
   addField("colSizes", TypeS32Vector, Offset(mColumnSizes, GuiControlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiControlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiControlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiControlArrayControl));
}

void GuiControlArrayControl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   // Script run by a child's resize may delete the array.
   SimObjectPtr<GuiControlArrayControl> self(this);
   Parent::setBounds(newPosition, newExtent);
   // A column count of 0, the default, means no layout; it would also divide by zero below.
   if (self.isNull() || mCols <= 0 || empty())
      return;

   // Columns after the one that takes the rest, and columns without a size,
   // sit at the right edge with no width.
   Vector<S32> offsets, widths;
   S32 sum = 0;
   bool restTaken = false;
   for (S32 i = 0; i < mCols; i++)
   {
      if (restTaken || i >= S32(mColumnSizes.size()))
      {
         // A column without a size entry starts at the running sum, unless an earlier column took
         // the rest.
         offsets.push_back(restTaken ? newExtent.x : sum);
         widths.push_back(0);
         continue;
      }
      offsets.push_back(sum);
      if (mColumnSizes[i] == -1)
      {
         // Width 200, spacing 5 and sizes 50, -1, 30 give offsets 0, 55, 200 and widths 50, 145,
         // 0: the third column gets nothing because the second used up the row.
         widths.push_back(newExtent.x - sum);
         restTaken = true;
         continue;
      }
      widths.push_back(mColumnSizes[i]);
      sum += mColumnSizes[i] + mColSpacing;
   }

   // Every child counts when numbering cells.
   for (U32 j = 0; j < size(); j++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(j));
      if (!child)
         continue;
      // With 3 columns and the default row size and spacing, child 4 goes to column 1, row 1, at y
      // = 1 * (30 + 2) = 32. A child that is not a control leaves its cell empty.
      const S32 column = S32(j) % mCols;
      const S32 row = S32(j) / mCols;
      child->setBounds(Point2I(offsets[column], row * (mRowSize + mRowSpacing)), Point2I(widths[column], mRowSize));
      if (self.isNull())
         return;
   }
}

void GuiControlArrayControl::postInspectApply()
{
   // Editing a field only stores its value, so the present bounds are applied again to lay out
   // with it.
   setBounds(mPosition, mExtent);
   Parent::postInspectApply();
}

//------------------------------------------------------------------------------
// Equal cells

GuiDynamicCtrlArrayControl::GuiDynamicCtrlArrayControl()
    : mCols(0), mColSize(64), mRowSize(64), mRowSpacing(0), mColSpacing(0), mResizing(false)
{
   mIsContainer = true;
}

GuiDynamicCtrlArrayControl::~GuiDynamicCtrlArrayControl() = default;

void GuiDynamicCtrlArrayControl::declareFields()
{
   Parent::declareFields();
   addField("colCount", TypeS32, Offset(mCols, GuiDynamicCtrlArrayControl));
   addField("colSize", TypeS32, Offset(mColSize, GuiDynamicCtrlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiDynamicCtrlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiDynamicCtrlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiDynamicCtrlArrayControl));
}

S32 GuiDynamicCtrlArrayControl::refresh()
{
   // Resizing a child below can come back here through childResized. Without this guard each child
   // placed would start another layout inside this one.
   if (mResizing)
      return 0;
   mResizing = true;
   // Script run by a child's resize may delete the array.
   SimObjectPtr<GuiDynamicCtrlArrayControl> self(this);
   // A cell width of 0 or less would divide by zero: one column then.
   mCols = mColSize > 0 ? getMax(1, mExtent.x / mColSize) : 1;
   S32 n = 0, highestRow = 0;
   for (SimObjectPtr<GuiControl>& child : childControls())
   {
      // Entries may have been deleted or moved away by script during this loop. Skipped ones do
      // not advance n, so hidden children leave no gap.
      if (child.isNull() || child->group != this || !child->isVisible())
         continue;
      const S32 column = n % mCols;
      const S32 row = n / mCols;
      highestRow = getMax(highestRow, row);
      child->setBounds(Point2I(column * (mColSize + mColSpacing), row * (mRowSize + mRowSpacing)),
                       Point2I(mColSize, mRowSize));
      if (self.isNull())
         return 0;
      n++;
   }
   // Width 200 with the default 64 x 64 cells gives 3 columns, so a fourth visible child opens row
   // 1 and the height becomes 64 * 2 = 128. With no visible child one row's height remains.
   mExtent.y = (mRowSize + mRowSpacing) * (highestRow + 1);
   mResizing = false;
   return mExtent.y;
}

void GuiDynamicCtrlArrayControl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   if (empty())
   {
      Parent::setBounds(newPosition, newExtent);
      return;
   }
   // The children are placed by refresh, so the usual sizing rules are bypassed. The requested
   // width decides the columns, while the height is replaced by that of the rows. On false the
   // grid no longer exists and must not be laid out.
   if (guiContainer::setOwnBounds(this, newPosition, newExtent))
      refresh();
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* object)
{
   Parent::addObject(object);
   // Runs after the parent's addObject, so that the new child already counts in the layout.
   refresh();
}

void GuiDynamicCtrlArrayControl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // A child that changes its own size is put back into its cell. During a layout this call
   // returns at once.
   refresh();
}

void GuiDynamicCtrlArrayControl::postInspectApply()
{
   setBounds(mPosition, mExtent);
   Parent::postInspectApply();
}

ConsoleMethod(GuiDynamicCtrlArrayControl, refresh, S32, 2, 2, "() Lays the children out; the new height.")
{
   // Script that calls this from within a running layout gets 0, not the height.
   return object->refresh();
}
