// The frame set: frame layout with minimum extents, divider hit tests, drags
// and cursors, the dividers' look and the script interface.
#include "gui/containers/guiFrameSetCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiContainerSupport.h"
#include "platform/platform.h"
#include "platform/platformInput.h"

// Splits its area into a grid and gives each control child one cell, left to right and then down.
// The grid is two lists of offsets, the left edges of columns and the top edges of rows; a divider
// fills the border width just before each offset but the first. Drags, scripts and resizes change
// these lists, and computeSizes then turns them into child bounds. mFrameDetails runs parallel to
// the child list and holds the minimum sizes and the movable settings that limit a drag. Resizing
// a child may run script, so the layout watches for its own deletion.
IMPLEMENT_CONOBJECT(GuiFrameSetCtrl);

namespace
{
const EnumTable::Enums frameStateEnums[] = {
    {GuiFrameSetCtrl::FrameStateOn, "alwaysOn"},
    {GuiFrameSetCtrl::FrameStateOff, "alwaysOff"},
    {GuiFrameSetCtrl::FrameStateAuto, "dynamic"},
};
// The count must match the number of entries above, as frameStateFromName loops up to it.
const EnumTable gFrameStateTable(3, frameStateEnums);

// Where a child beyond the last row is parked, out of sight.
constexpr S32 kParkedSize = 64;
} // namespace

GuiFrameSetCtrl::GuiFrameSetCtrl()
    : mFramesetBorderWidth(4), mBorderColor(128, 128, 128, 255), mBorderEnable(FrameStateAuto),
      mBorderMovable(FrameStateAuto), mAutoBalance(false), mFudgeFactor(0), mCurHitRegion(NONE), mCurVerticalHit(-1),
      mCurHorizontalHit(-1), mLocOnDivider(0, 0)
{
   mIsContainer = true;
   // One column and one row at offset 0 make a single frame that fills the whole extent.
   mColumnOffsets.push_back(0);
   mRowOffsets.push_back(0);
}

GuiFrameSetCtrl::~GuiFrameSetCtrl() = default;

void GuiFrameSetCtrl::declareFields()
{
   Parent::declareFields();
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiFrameSetCtrl));
   addField("rows", TypeS32Vector, Offset(mRowOffsets, GuiFrameSetCtrl));
   addField("borderWidth", TypeS32, Offset(mFramesetBorderWidth, GuiFrameSetCtrl));
   addField("borderColor", TypeColorI, Offset(mBorderColor, GuiFrameSetCtrl));
   addField("borderEnable", TypeEnum, Offset(mBorderEnable, GuiFrameSetCtrl), 1, &gFrameStateTable);
   addField("borderMovable", TypeEnum, Offset(mBorderMovable, GuiFrameSetCtrl), 1, &gFrameStateTable);
   addField("autoBalance", TypeBool, Offset(mAutoBalance, GuiFrameSetCtrl));
   addField("fudgeFactor", TypeS32, Offset(mFudgeFactor, GuiFrameSetCtrl));
}

bool GuiFrameSetCtrl::frameStateFromName(const char* name, S32& state)
{
   // Letter case does not matter, so "DYNAMIC" gives FrameStateAuto. An unknown name returns false
   // and leaves state as it was.
   for (S32 i = 0; i < gFrameStateTable.size; i++)
      if (platformStricmp(gFrameStateTable.table[i].label, name) == 0)
      {
         state = gFrameStateTable.table[i].index;
         return true;
      }
   return false;
}

GuiFrameSetCtrl::FrameDetail* GuiFrameSetCtrl::frameDetail(S32 index)
{
   // The index counts all children, not just controls, because mFrameDetails has an entry for each
   // child.
   if (index < 0 || index >= S32(mFrameDetails.size()) || !dynamic_cast<GuiControl*>(at(U32(index))))
      return nullptr;
   return mFrameDetails[size_t(index)].get();
}

//------------------------------------------------------------------------------
// Children

void GuiFrameSetCtrl::addObject(SimObject* object)
{
   // Only a child that is new and was really accepted gets a detail. Adding a member again, or a
   // refusal by the parent class, would otherwise leave one entry too many and shift the pairing
   // of details with children.
   const bool wasMember = isMember(object);
   Parent::addObject(object);
   if (wasMember || !isMember(object))
      return;
   GuiControl* control = dynamic_cast<GuiControl*>(object);
   std::unique_ptr<FrameDetail> detail;
   if (control)
   {
      detail = std::make_unique<FrameDetail>();
      detail->mMinExtent = control->getMinExtent();
   }
   // A null entry is stored for an object that is not a control, to keep the indices in step.
   mFrameDetails.push_back(std::move(detail));
   // A sleeping frame set waits for onWake to lay out its children.
   if (mAwake)
      computeSizes(false);
}

void GuiFrameSetCtrl::removeObject(SimObject* object)
{
   // The detail goes before the parent's call, since its index can only be found while the object
   // is still in the child list.
   for (U32 i = 0; i < size() && i < mFrameDetails.size(); i++)
      if (at(i) == object)
      {
         mFrameDetails.erase(mFrameDetails.begin() + long(i));
         break;
      }
   Parent::removeObject(object);
}

template <typename Visit> void GuiFrameSetCtrl::forEachFrame(Visit visit)
{
   // A child that is not a control takes no cell, but k still counts it so that the detail
   // matches. With two columns and the children A, a non-control, B and C, the visits are A at
   // column 0 row 0, B at column 1 row 0 and C at column 0 row 1.
   const S32 columns = columnCount(), rows = rowCount();
   if (columns <= 0 || rows <= 0)
      return;
   S32 column = 0, row = 0;
   for (U32 k = 0; k < size() && row < rows; k++)
   {
      GuiControl* child = dynamic_cast<GuiControl*>(at(k));
      if (!child)
         continue;
      visit(child, k < mFrameDetails.size() ? mFrameDetails[k].get() : nullptr, column, row);
      if (++column >= columns)
      {
         column = 0;
         row++;
      }
   }
}

//------------------------------------------------------------------------------
// Layout

void GuiFrameSetCtrl::computeSizes(bool balance)
{
   // Three steps: without balance, pull the dividers back for minimum sizes; with balance, replace
   // the offsets by even ones; in both cases, place the children. The offsets stay in the lists,
   // so a correction made here outlasts the call.
   const S32 W = mExtent.x, H = mExtent.y;
   const S32 C = columnCount(), R = rowCount();
   const S32 b = mFramesetBorderWidth;

   auto minExtentOf = [&](S32 index) -> Point2I
   {
      FrameDetail* detail = index < S32(mFrameDetails.size()) ? mFrameDetails[size_t(index)].get() : nullptr;
      return detail ? detail->mMinExtent : Point2I(0, 0);
   };

   // The minimum sizes are applied only when the children exactly fill the grid, so that a child
   // index can be worked out from its column and row.
   if (!balance && size_t(C * R) == mFrameDetails.size())
   {
      // Push dividers back so that the frames of the first row (and of the
      // first column) keep their minimum size inside the extent.
      if (C > 1)
      {
         S32 column = C - 1;
         // Goes from the last column to the left. With W 300, offsets 0, 100, 250 and minimums 50,
         // 130, 80, the last column is 30 over and its offset becomes 220. Column 1 then spans
         // 120, is 10 over and moves to 90. Column 0 spans 90, enough for 50, and the loop ends.
         // The offset of column 0 is not moved.
         S32 overshoot = minExtentOf(column).x + mColumnOffsets[column] - W;
         while (overshoot > 0 && column > 0)
         {
            mColumnOffsets[column] -= overshoot;
            column--;
            overshoot = minExtentOf(column).x - (mColumnOffsets[column + 1] - mColumnOffsets[column]);
         }
      }
      if (R > 1)
      {
         S32 row = R - 1;
         // row * C is the index of the first child in the row: with three columns, row 2 starts at
         // child 6.
         S32 overshoot = minExtentOf(row * C).y + mRowOffsets[row] - H;
         while (overshoot > 0 && row > 0)
         {
            mRowOffsets[row] -= overshoot;
            row--;
            overshoot = minExtentOf(row * C).y - (mRowOffsets[row + 1] - mRowOffsets[row]);
         }
      }
   }

   // The test for zero columns or rows also keeps the divisions below from dividing by zero.
   if (balance && C > 0 && R > 0)
   {
      // With W 300, three columns and a border of 4, each column is 97.33 wide and the offsets
      // become 0, 101 and 202. Each is cut down from its own exact product, so the rounding does
      // not add up; the last column takes the remainder and is 98 wide against 97.
      const F32 columnWidth = F32(W - b * (C - 1)) / F32(C);
      const F32 rowHeight = F32(H - b * (R - 1)) / F32(R);
      for (S32 i = 0; i < C; i++)
         mColumnOffsets[i] = S32(F32(i) * (columnWidth + F32(b)));
      for (S32 j = 0; j < R; j++)
         mRowOffsets[j] = S32(F32(j) * (rowHeight + F32(b)));
   }

   // Children row by row; those beyond the last frame are parked out of sight.
   // Script run by a child's resize may delete the frame set.
   SimObjectPtr<GuiFrameSetCtrl> self(this);
   S32 column = 0, row = 0;
   for (SimObjectPtr<GuiControl>& child : childControls())
   {
      // Script run by an earlier child's resize may have deleted this child or moved it to another
      // group; it then uses up no cell.
      if (child.isNull() || child->group != this)
         continue;
      // With no columns or no rows this fails for each child, and all of them are parked.
      if (C > 0 && row < R)
      {
         const S32 x = mColumnOffsets[column];
         const S32 y = mRowOffsets[row];
         // A frame ends one border before the next offset, and the last one runs to the edge.
         // Offsets 0 and 101 with a border of 4 and W 300 give frames from 0 to 97 and from 101 to
         // 300.
         const S32 right = column == C - 1 ? W : mColumnOffsets[column + 1] - b;
         const S32 bottom = row == R - 1 ? H : mRowOffsets[row + 1] - b;
         child->setBounds(Point2I(x, y), Point2I(right - x, bottom - y));
      }
      else
         child->setBounds(Point2I(W, H), Point2I(kParkedSize, kParkedSize));
      // A deleted frame set, or one whose grid the script changed (and laid
      // out again), is left alone.
      if (self.isNull() || columnCount() != C || rowCount() != R)
         return;
      if (C > 0 && ++column >= C)
      {
         column = 0;
         row++;
      }
   }
}

void GuiFrameSetCtrl::setBounds(const Point2I& newPosition, const Point2I& newExtent)
{
   if (mAutoBalance)
   {
      // The scale needs the old mExtent, so it is taken before the parent's call. Going from 200
      // to 300 wide moves an offset of 80 to 120. An old extent of 0 has no ratio, and the offsets
      // are then kept.
      const F32 scaleX = mExtent.x != 0 ? F32(newExtent.x) / F32(mExtent.x) : 1.0f;
      const F32 scaleY = mExtent.y != 0 ? F32(newExtent.y) / F32(mExtent.y) : 1.0f;
      for (U32 i = 1; i < mColumnOffsets.size(); i++)
         mColumnOffsets[i] = S32(F32(mColumnOffsets[i]) * scaleX);
      for (U32 j = 1; j < mRowOffsets.size(); j++)
         mRowOffsets[j] = S32(F32(mRowOffsets[j]) * scaleY);
   }
   SimObjectPtr<GuiFrameSetCtrl> self(this);
   Parent::setBounds(newPosition, newExtent);
   // With mAutoBalance the scaled proportions are kept; without it each call spreads the columns
   // and rows evenly, replacing offsets set by a drag or a script.
   if (!self.isNull())
      computeSizes(!mAutoBalance);
}

bool GuiFrameSetCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Lays out children that were added during sleep. The offsets are kept, apart from any pull
   // back for minimum sizes.
   computeSizes(false);
   return true;
}

void GuiFrameSetCtrl::addColumn()
{
   // The 0 only makes room in the list: balancing writes all offsets anew, those of the rows as
   // well.
   mColumnOffsets.push_back(0);
   computeSizes(true);
}

void GuiFrameSetCtrl::addRow()
{
   mRowOffsets.push_back(0);
   computeSizes(true);
}

bool GuiFrameSetCtrl::removeColumn()
{
   if (mColumnOffsets.empty())
      return false;
   // Even the last column may go. The count is then 0, and computeSizes parks all children until a
   // column is added.
   mColumnOffsets.pop_back();
   computeSizes(true);
   return true;
}

bool GuiFrameSetCtrl::removeRow()
{
   if (mRowOffsets.empty())
      return false;
   mRowOffsets.pop_back();
   computeSizes(true);
   return true;
}

//------------------------------------------------------------------------------
// Dividers and the mouse

GuiFrameSetCtrl::Region GuiFrameSetCtrl::findHitRegion(const Point2I& point, S32& column, S32& row) const
{
   const S32 b = mFramesetBorderWidth;
   column = -1;
   row = -1;
   // Index 0 has no divider, so the search starts at 1. With an offset of 101 and a border of 4
   // the divider covers 97 to 100; 101 already belongs to the frame. The first match wins.
   if (point.y >= 0 && point.y < mExtent.y)
      for (S32 i = 1; i < columnCount() && column < 0; i++)
         if (point.x >= mColumnOffsets[i] - b && point.x < mColumnOffsets[i])
            column = i;
   if (point.x >= 0 && point.x < mExtent.x)
      for (S32 j = 1; j < rowCount() && row < 0; j++)
         if (point.y >= mRowOffsets[j] - b && point.y < mRowOffsets[j])
            row = j;
   if (column >= 0 && row >= 0)
      return DIVIDER_INTERSECTION;
   if (column >= 0)
      return VERTICAL_DIVIDER;
   if (row >= 0)
      return HORIZONTAL_DIVIDER;
   return NONE;
}

void GuiFrameSetCtrl::onMouseDown(const GuiInputEvent& event)
{
   // These are the settings of the whole frame set; those of single frames are looked at in
   // onMouseDragged.
   if (mBorderEnable == FrameStateOff || mBorderMovable == FrameStateOff)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   S32 column, row;
   const Region region = findHitRegion(local, column, row);
   if (region == NONE)
      return;
   mCurVerticalHit = column;
   mCurHorizontalHit = row;
   // Keeps where on the divider the press fell, so that it does not jump to the pointer. A press
   // at 98 on the divider of offset 101 stores -3, and a pointer at 148 later asks for offset 151.
   mLocOnDivider.set(column >= 0 ? local.x - mColumnOffsets[column] : 0, row >= 0 ? local.y - mRowOffsets[row] : 0);
   mCurHitRegion = region;
   mouseLock();
   setFirstResponder();
   setUpdate();
}

void GuiFrameSetCtrl::releaseDivider()
{
   // Once the region is NONE, onMouseDragged ignores further movement until a new press on a
   // divider.
   mCurVerticalHit = -1;
   mCurHorizontalHit = -1;
   mCurHitRegion = NONE;
   mouseUnlock();
   setUpdate();
}

void GuiFrameSetCtrl::dragDivider(S32 index, S32 pointer, bool vertical)
{
   Vector<S32>& offsets = vertical ? mColumnOffsets : mRowOffsets;
   const S32 count = S32(offsets.size());
   const S32 b = mFramesetBorderWidth;
   // The offset lies after the divider, so the lowest one leaves room for the border behind the
   // previous offset. For index 1 the previous offset is taken as 0.
   const S32 start = index == 1 ? b : offsets[index - 1] + b;
   const S32 end = index + 1 < count ? offsets[index + 1] - b : (vertical ? mExtent.x : mExtent.y);
   S32 lower = start, upper = end;
   // Every frame on either side keeps its minimum size.
   forEachFrame(
       [&](GuiControl*, FrameDetail* detail, S32 column, S32 row)
       {
          if (!detail)
             return;
          const S32 line = vertical ? column : row;
          const S32 minimum = vertical ? detail->mMinExtent.x : detail->mMinExtent.y;
          if (line == index - 1)
             lower = getMax(lower, start + minimum);
          else if (line == index)
             upper = getMin(upper, end - minimum);
       });
   // The upper limit is applied last, so it wins when the two minimums do not both fit.
   offsets[index] = getMin(getMax(pointer, lower), upper);
}

void GuiFrameSetCtrl::onMouseDragged(const GuiInputEvent& event)
{
   if (mCurHitRegion == NONE)
      return;

   // A frame that may not move pins the dividers on both of its sides.
   bool blocked = false;
   // The divider at index n lies between lines n - 1 and n, so a pinned frame in either one
   // counts.
   forEachFrame(
       [&](GuiControl*, FrameDetail* detail, S32 column, S32 row)
       {
          if (blocked || !detail || detail->mBorderMovable != FrameStateOff)
             return;
          const bool inColumns = mCurVerticalHit >= 0 && (column == mCurVerticalHit - 1 || column == mCurVerticalHit);
          const bool inRows = mCurHorizontalHit >= 0 && (row == mCurHorizontalHit - 1 || row == mCurHorizontalHit);
          switch (mCurHitRegion)
          {
          case VERTICAL_DIVIDER:
             blocked = inColumns;
             break;
          case HORIZONTAL_DIVIDER:
             blocked = inRows;
             break;
          case DIVIDER_INTERSECTION:
             // A pinned frame that touches both dividers stops the drag; one that touches a single
             // divider leaves the other free for the rest of the press. After a press where column
             // 1 and row 1 cross, a pinned frame at column 0, row 2 touches only the vertical
             // divider, so just the horizontal one moves. Later frames are tested against the
             // reduced region, so a second pinned frame can still stop the drag.
             if (inColumns && inRows)
                blocked = true;
             else if (inColumns)
                mCurHitRegion = HORIZONTAL_DIVIDER;
             else if (inRows)
                mCurHitRegion = VERTICAL_DIVIDER;
             break;
          default:
             break;
          }
       });
   if (blocked)
   {
      releaseDivider();
      return;
   }

   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mCurHitRegion == VERTICAL_DIVIDER || mCurHitRegion == DIVIDER_INTERSECTION)
      dragDivider(mCurVerticalHit, local.x - mLocOnDivider.x, true);
   if (mCurHitRegion == HORIZONTAL_DIVIDER || mCurHitRegion == DIVIDER_INTERSECTION)
      dragDivider(mCurHorizontalHit, local.y - mLocOnDivider.y, false);
   // No balancing here, as that would undo the drag. It is the last step because a child's resize
   // may run script that deletes the frame set.
   computeSizes(false);
}

void GuiFrameSetCtrl::onMouseUp(const GuiInputEvent&)
{
   if (mCurHitRegion != NONE)
      releaseDivider();
}

void GuiFrameSetCtrl::getCursor(GuiCursor*&, bool&, const GuiInputEvent& lastGuiEvent)
{
   S32 column, row;
   // The reference parameters are left as they came; the shape is set through showCursorShape,
   // with -1 when the pointer is on no divider.
   switch (findHitRegion(globalToLocalCoord(lastGuiEvent.mousePoint), column, row))
   {
   case VERTICAL_DIVIDER:
      guiContainer::showCursorShape(CursorResizeVert); // west-east arrows
      break;
   case HORIZONTAL_DIVIDER:
      guiContainer::showCursorShape(CursorResizeHorz); // north-south arrows
      break;
   case DIVIDER_INTERSECTION:
      guiContainer::showCursorShape(CursorResizeAll);
      break;
   default:
      guiContainer::showCursorShape(-1);
      break;
   }
}

//------------------------------------------------------------------------------
// Rendering

void GuiFrameSetCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mExtent);
   if (mProfile && mProfile->opaque)
      dgl::fillRect(bounds, mProfile->fillColor);
   if (mBorderEnable != FrameStateOff)
   {
      const S32 b = mFramesetBorderWidth;
      // Fills the same strip that findHitRegion tests, so what is drawn is what can be grabbed,
      // except that mFudgeFactor trims both ends. A height of 200 with a factor of 5 gives a strip
      // 190 long that starts 5 down.
      for (S32 i = 1; i < columnCount(); i++)
         dgl::fillRect(
             RectI(offset.x + mColumnOffsets[i] - b, offset.y + mFudgeFactor, b, mExtent.y - 2 * mFudgeFactor),
             mBorderColor);
      for (S32 j = 1; j < rowCount(); j++)
         dgl::fillRect(RectI(offset.x + mFudgeFactor, offset.y + mRowOffsets[j] - b, mExtent.x - 2 * mFudgeFactor, b),
                       mBorderColor);
   }
   if (mProfile && mProfile->border != 0)
      dgl::strokeRect(bounds, mProfile->borderColor);
   renderChildControls(offset, updateRect);
}

//------------------------------------------------------------------------------
// Script methods

namespace
{
/// Sets one frame's state by name ("dynamic" when no name is given); a name
/// that is not a state changes nothing.
void setFrameState(GuiFrameSetCtrl* object, S32 argc, const char** argv, S32 GuiFrameSetCtrl::FrameDetail::*state)
{
   // argv[2] is the frame's index and argv[3] the optional state name, so argc is 4 only when a
   // state is given. The member pointer lets frameBorder and frameMovable share this code.
   GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(platformAtoi(argv[2]));
   if (!detail)
      return;
   S32 value = GuiFrameSetCtrl::FrameStateAuto;
   if (argc == 4 && !GuiFrameSetCtrl::frameStateFromName(argv[3], value))
      return;
   detail->*state = value;
}
} // namespace

ConsoleMethod(GuiFrameSetCtrl, frameBorder, void, 3, 4, "(index, [state]) The border setting of one frame.")
{
   setFrameState(object, argc, argv, &GuiFrameSetCtrl::FrameDetail::mBorderEnable);
}

ConsoleMethod(GuiFrameSetCtrl, frameMovable, void, 3, 4, "(index, [state]) Whether one frame's dividers move.")
{
   setFrameState(object, argc, argv, &GuiFrameSetCtrl::FrameDetail::mBorderMovable);
}

ConsoleMethod(GuiFrameSetCtrl, frameMinExtent, void, 5, 5, "(index, width, height) One frame's smallest size.")
{
   GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(platformAtoi(argv[2]));
   if (!detail)
      return;
   // Negative sizes become 0. Nothing is laid out here; the new minimum counts from the next drag
   // or the next layout without balancing.
   detail->mMinExtent.set(getMax(0, platformAtoi(argv[3])), getMax(0, platformAtoi(argv[4])));
}

ConsoleMethod(GuiFrameSetCtrl, addColumn, void, 2, 2, "() Adds a column and spreads the columns evenly.")
{
   object->addColumn();
}

ConsoleMethod(GuiFrameSetCtrl, addRow, void, 2, 2, "() Adds a row and spreads the rows evenly.") { object->addRow(); }

ConsoleMethod(GuiFrameSetCtrl, removeColumn, void, 2, 2, "() Removes the last column.")
{
   if (!object->removeColumn())
      Con::printError("No columns exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, removeRow, void, 2, 2, "() Removes the last row.")
{
   if (!object->removeRow())
      Con::printError("No rows exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, getColumnCount, S32, 2, 2, "() The number of columns.") { return object->columnCount(); }

ConsoleMethod(GuiFrameSetCtrl, getRowCount, S32, 2, 2, "() The number of rows.") { return object->rowCount(); }

ConsoleMethod(GuiFrameSetCtrl, getColumnOffset, S32, 3, 3, "(index) The left edge of a column.")
{
   const S32 index = platformAtoi(argv[2]);
   if (index < 0 || index >= object->columnCount())
   {
      Con::printError("Column index out of range");
      // 0 is also a valid offset, so only the console message tells a script that the index was
      // wrong.
      return 0;
   }
   return object->mColumnOffsets[index];
}

ConsoleMethod(GuiFrameSetCtrl, getRowOffset, S32, 3, 3, "(index) The top edge of a row.")
{
   const S32 index = platformAtoi(argv[2]);
   if (index < 0 || index >= object->rowCount())
   {
      Con::printError("Row index out of range");
      return 0;
   }
   return object->mRowOffsets[index];
}

namespace
{
/// Stores an offset between its neighbours; the messages name the kind of line.
void setOffset(GuiFrameSetCtrl* object, Vector<S32>& offsets, const char* indexText, const char* offsetText,
               const char* rangeMessage, const char* invalidMessage)
{
   const S32 index = platformAtoi(indexText);
   const S32 count = S32(offsets.size());
   if (index < 0 || index >= count)
   {
      Con::printError("%s", rangeMessage);
      return;
   }
   const S32 offset = platformAtoi(offsetText);
   // A line may meet its neighbours but not pass them: with offsets 0, 100, 200, index 1 takes 0
   // to 200. The first and last lines have one neighbour and are tested against that alone.
   // Borders and minimum sizes play no part in this test.
   if ((index > 0 && offset < offsets[index - 1]) || (index + 1 < count && offset > offsets[index + 1]))
   {
      Con::printError("%s", invalidMessage);
      return;
   }
   offsets[index] = offset;
   // Runs after the store because it reads the same list, and it may pull the new offset back to
   // keep minimum sizes.
   object->computeSizes(false);
}
} // namespace

ConsoleMethod(GuiFrameSetCtrl, setColumnOffset, void, 4, 4, "(index, offset) Moves a column's left edge.")
{
   setOffset(object, object->mColumnOffsets, argv[2], argv[3], "Column index out of range", "Invalid column offset");
}

ConsoleMethod(GuiFrameSetCtrl, setRowOffset, void, 4, 4, "(index, offset) Moves a row's top edge.")
{
   setOffset(object, object->mRowOffsets, argv[2], argv[3], "Row index out of range", "Invalid row offset");
}
