// The text list: rows by id, measuring, sorting, drawing of the tab columns,
// keys and the script interface.
#include "gui/controls/guiTextListCtrl.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/guiDefaultControlRender.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"

// Shows a list of rows, each an id, an active flag and one text whose tabs split it into columns.
// Changes to the rows go through the entry methods, which resize the control afterwards; setSize
// works out the cell size from the font, the parent or the widest row. Selection is a row number
// in mSelectedCell, so code that reads it checks isRow first. Drawing and measuring walk the text
// and mColumnOffsets side by side, while sorting looks up a column by counting tabs. The script
// methods at the end are thin wrappers that convert arguments and copy returned row text.
IMPLEMENT_CONOBJECT(GuiTextListCtrl);

namespace
{
/// The start of column `column` of a tab-separated text, null when the text has fewer columns.
const char* columnStart(const char* text, U32 column)
{
   // Steps past one tab per column, so column 0 is the text itself. For "a\tb", column 1 gives "b"
   // and column 2 gives null.
   for (U32 i = 0; i < column; i++)
   {
      text = std::strchr(text, '\t');
      if (!text)
         return nullptr;
      text++;
   }
   return text;
}

/// The byte length of the column that starts at `start`.
U32 columnLength(const char* start)
{
   const char* tab = std::strchr(start, '\t');
   return tab ? U32(tab - start) : U32(std::strlen(start));
}

/// The sort key of a row: its text from the column on; a row with fewer columns sorts as empty.
const char* sortKey(const std::string& text, U32 column)
{
   // The key runs to the end of the row, not to the next tab, so later columns break ties in a
   // text sort. Column 1 of "a\tb\tc" gives "b\tc".
   const char* start = columnStart(text.c_str(), column);
   return start ? start : "";
}
} // namespace

GuiTextListCtrl::GuiTextListCtrl() : mEnumerate(false), mResizeCell(true), mFitParentWidth(true), mClipColumnText(false)
{
   mActive = true;
   // One column of cells and no rows. The tab columns are all drawn inside that single cell, and
   // the first one starts at offset 0.
   mSize.set(1, 0);
   mColumnOffsets.push_back(0);
}

GuiTextListCtrl::~GuiTextListCtrl() = default;

void GuiTextListCtrl::declareFields()
{
   Parent::declareFields();
   addField("enumerate", TypeBool, Offset(mEnumerate, GuiTextListCtrl));
   addField("resizeCell", TypeBool, Offset(mResizeCell, GuiTextListCtrl));
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiTextListCtrl));
   addField("fitParentWidth", TypeBool, Offset(mFitParentWidth, GuiTextListCtrl));
   addField("clipColumnText", TypeBool, Offset(mClipColumnText, GuiTextListCtrl));
}

void GuiTextListCtrl::onRemove()
{
   clear();
   Parent::onRemove();
}

bool GuiTextListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Without a font setSize cannot measure and keeps the old cell size, so the size is worked out
   // again once the parent has woken.
   setSize(mSize);
   return true;
}

//------------------------------------------------------------------------------
// Rows

S32 GuiTextListCtrl::findEntryById(S32 id) const
{
   // Ids are not checked for duplicates when rows are added, so the search settles on the first
   // match. It walks the list, so its cost grows with the number of rows.
   for (size_t i = 0; i < mList.size(); i++)
      if (mList[i].id == id)
         return S32(i);
   return -1;
}

S32 GuiTextListCtrl::findEntryByText(const char* text) const
{
   // Compares the whole row text, tabs and later columns included, without regard to case.
   for (size_t i = 0; i < mList.size(); i++)
      if (platformStricmp(mList[i].text.c_str(), text) == 0)
         return S32(i);
   return -1;
}

void GuiTextListCtrl::addEntry(S32 id, const char* text)
{
   mList.push_back(Entry{text ? text : "", id, true});
   resizeToRows();
}

void GuiTextListCtrl::insertEntry(S32 id, const char* text, S32 index)
{
   // A negative index names no place in the list.
   if (index < 0 && !mList.empty())
   {
      Con::printError("GuiTextListCtrl::insertEntry - index %d out of range!", index);
      return;
   }
   // An index past the end appends: with 5 rows, index 9 becomes 5. A negative index gets here
   // only when the list is empty, and becomes 0.
   index = getMin(index < 0 ? 0 : index, rowCount());
   mList.insert(mList.begin() + index, Entry{text ? text : "", id, true});
   resizeToRows();
}

void GuiTextListCtrl::removeEntry(S32 index)
{
   if (!isRow(index))
      return;
   mList.erase(mList.begin() + index);
   resizeToRows();
   // Later rows move up by one when a row goes, so a kept row number could point at a different
   // entry. Any removal therefore drops the selection, even if another row was chosen.
   mSelectedCell.set(-1, -1);
}

void GuiTextListCtrl::setEntry(S32 id, const char* text)
{
   const S32 index = findEntryById(id);
   if (index < 0)
      addEntry(id, text);
   else
   {
      // Only the text is replaced; the row keeps its place and its active flag. The new text may
      // be wider or narrower, hence the resize.
      mList[size_t(index)].text = text ? text : "";
      resizeToRows();
   }
   setUpdate();
}

void GuiTextListCtrl::setEntryActive(S32 id, bool active)
{
   const S32 index = findEntryById(id);
   if (index < 0 || mList[size_t(index)].active == active)
      return;
   mList[size_t(index)].active = active;
   // An inactive row cannot stay chosen.
   if (!active && mSelectedCell.y == index)
      mSelectedCell.set(-1, -1);
   setUpdate();
}

bool GuiTextListCtrl::isEntryActive(S32 id) const
{
   const S32 index = findEntryById(id);
   // An id that is not in the list counts as inactive.
   return index >= 0 && mList[size_t(index)].active;
}

void GuiTextListCtrl::clear()
{
   // The front row is the first one with its id, so every pass takes away the front row even when
   // ids repeat, and the loop ends.
   while (!mList.empty())
      removeEntryById(mList.front().id);
   // Removing rows resets only the selection, so the hovered cell has to be reset here.
   mMouseOverCell.set(-1, -1);
   mSelectedCell.set(-1, -1);
}

// A row may itself carry the id -1, so callers that use such ids cannot tell it from no selection.
S32 GuiTextListCtrl::getSelectedId() const { return isRow(mSelectedCell.y) ? mList[size_t(mSelectedCell.y)].id : -1; }

const char* GuiTextListCtrl::getScriptValue()
{
   // The pointer leads into the row's own string and holds only until that row is changed or
   // removed.
   return isRow(mSelectedCell.y) ? mList[size_t(mSelectedCell.y)].text.c_str() : "";
}

void GuiTextListCtrl::setScriptValue(const char* value)
{
   const S32 index = findEntryByText(value ? value : "");
   if (index < 0)
      mSelectedCell.set(-1, -1);
   else
      setSelectedCell(Point2I(0, index));
}

//------------------------------------------------------------------------------
// Sorting

namespace
{
/// Orders the rows by a key read once per row (not once per comparison), so
/// that long lists sort without a stall.
template <typename Key, typename Compare>
void sortByKey(std::vector<GuiTextListCtrl::Entry>& list, Key keyOf, Compare less)
{
   using KeyType = decltype(keyOf(list.front()));
   // Pairs each key with its old row number. Keys c, a, b sort to (a,1), (b,2), (c,0), and the
   // rows are then taken in the order 1, 2, 0.
   std::vector<std::pair<KeyType, U32>> keys;
   keys.reserve(list.size());
   for (size_t i = 0; i < list.size(); i++)
      keys.emplace_back(keyOf(list[i]), U32(i));
   // Compares keys alone and is not a stable sort, so rows with equal keys may end up in any order
   // among themselves.
   std::sort(keys.begin(), keys.end(), [&less](const auto& a, const auto& b) { return less(a.first, b.first); });
   std::vector<GuiTextListCtrl::Entry> sorted;
   sorted.reserve(list.size());
   // Every old row number occurs exactly once, so each entry can be moved out instead of copied.
   for (const auto& key : keys)
      sorted.push_back(std::move(list[key.second]));
   list.swap(sorted);
}
} // namespace

// Descending order swaps the operands rather than negating the result; a negated compare would
// call equal keys less than each other, which std::sort does not allow. A negative column from
// script becomes a huge unsigned number, so no row has it and all keys are equal.
void GuiTextListCtrl::sort(U32 column, bool ascending)
{
   if (mList.size() < 2)
      return;
   // Keys are lowered once, so that comparing them is a plain byte compare
   // with the same order as comparing without regard to case.
   sortByKey(
       mList,
       [column](const Entry& entry)
       {
          std::string key = sortKey(entry.text, column);
          // The cast matters: tolower is undefined for negative values, which bytes of UTF-8 text
          // above 127 have where char is signed.
          for (char& c : key)
             c = char(std::tolower((unsigned char)c));
          return key;
       },
       [ascending](const std::string& a, const std::string& b) { return ascending ? a < b : b < a; });
}

// The number is read from the start of the column and reading stops at the first character that
// does not fit, so "12 ms" sorts as 12 and a word as 0. Keys are 32-bit floats, so large integers
// such as 16777216 and 16777217 compare equal.
void GuiTextListCtrl::sortNumerical(U32 column, bool ascending)
{
   if (mList.size() < 2)
      return;
   sortByKey(
       mList, [column](const Entry& entry) { return F32(std::atof(sortKey(entry.text, column))); },
       [ascending](F32 a, F32 b) { return ascending ? a - b < 0.0f : a - b > 0.0f; });
}

//------------------------------------------------------------------------------
// Measuring

S32 GuiTextListCtrl::getRowWidth(const Entry& entry)
{
   // Finds the rightmost text edge, not the sum of the columns. With offsets 0 and 100 and text
   // widths 40 and 30, the result is max(40, 130) = 130.
   S32 width = 1;
   const char* text = entry.text.c_str();
   for (U32 i = 0; i < mColumnOffsets.size() && text; i++)
   {
      const U32 length = columnLength(text);
      // A negative offset hides a column: it adds no width here and is not drawn, but its text is
      // still stepped over so that later columns keep their offsets.
      if (mColumnOffsets[i] >= 0 && !mFont.isNull())
         width = getMax(width, mColumnOffsets[i] + S32(mFont->measureUTF8(text, length)));
      text = text[length] == '\t' ? text + length + 1 : nullptr;
   }
   return width;
}

void GuiTextListCtrl::setSize(Point2I newSize)
{
   mSize = newSize;
   if (!mFont.isNull())
   {
      // A single-column list that fits its parent takes the content width of the scroll control
      // around it. Under any other parent the cell width stays as it was.
      if (mSize.x == 1 && mFitParentWidth)
      {
         if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl()))
            mCellSize.x = scroll->mContentExt.x;
      }
      else
      {
         S32 widest = 1;
         for (const Entry& entry : mList)
            widest = getMax(widest, getRowWidth(entry));
         // Text is drawn 4 pixels into the cell, so 8 extra pixels leave 4 on either side; a
         // widest row of 130 gives a cell of 138.
         mCellSize.x = widest + 8;
      }
      mCellSize.y = S32(mFont->getHeight()) + 2;
   }
   // With a row height of 16, ten rows make the control 160 high plus the header.
   setBounds(mPosition, Point2I(mSize.x * mCellSize.x + mHeaderDim.x, mSize.y * mCellSize.y + mHeaderDim.y));
}

//------------------------------------------------------------------------------
// Selection and keys

void GuiTextListCtrl::onCellSelected(Point2I cell)
{
   if (!isRow(cell.y))
      return;
   const Entry& entry = mList[size_t(cell.y)];
   // The text is copied because the script may change or delete the list while it still uses the
   // argument.
   const std::string text = entry.text;
   // Closing the dialog from "onSelect" deletes the list.
   SimObjectPtr<GuiTextListCtrl> self(this);
   // The count covers the method name as well as the id and the text.
   Con::executeMethodArgs(this, 3, "onSelect", Con::formatIntArg(entry.id), text.c_str());
   if (!self.isNull() && mConsoleCommand && mConsoleCommand[0])
      Con::evaluate(mConsoleCommand, false);
}

bool GuiTextListCtrl::onKeyDown(const GuiInputEvent& event)
{
   // A hidden, inactive or sleeping list reports the key as handled, so it goes no further.
   if (!mVisible || !mActive || !mAwake)
      return true;

   const S32 rows = rowCount();
   const S32 index = mSelectedCell.y;
   S32 scroll = 0;
   // The commands and "onDeleteKey" may delete the list.
   SimObjectPtr<GuiTextListCtrl> self(this);
   switch (event.keyCode)
   {
   case KEY_RETURN:
      if (mAltConsoleCommand && mAltConsoleCommand[0])
         Con::evaluate(mAltConsoleCommand, false);
      break;
   case KEY_END:
      if (rows > 0)
         mSelectedCell.set(0, rows - 1);
      // One pixel more than all rows together, so the distance reaches the end from any scroll
      // position. Home uses the same distance upwards.
      scroll = rows * mCellSize.y + 1;
      break;
   case KEY_HOME:
      if (rows > 0)
         mSelectedCell.set(0, 0);
      scroll = -(rows * mCellSize.y) - 1;
      break;
   case KEY_LEFT:
   case KEY_UP:
      if (index > 0)
         mSelectedCell.set(0, index - 1);
      // The view scrolls by a row even when the selection is already at the first row and cannot
      // move.
      scroll = -mCellSize.y;
      break;
   case KEY_RIGHT:
   case KEY_DOWN:
      // With nothing selected, index is -1 and Down picks row 0. An empty list fails the test,
      // since -1 < -1 is false, so no row is invented.
      if (index < rows - 1)
         mSelectedCell.set(0, index < 0 ? 0 : index + 1);
      scroll = mCellSize.y;
      break;
   case KEY_DELETE:
      if (isRow(index))
         Con::executeMethodArgs(this, 2, "onDeleteKey", Con::formatIntArg(mList[size_t(index)].id));
      break;
   default:
      return Parent::onKeyDown(event);
   }
   // Stands after the switch so that it covers both the Return command and "onDeleteKey"; the
   // lines below use members.
   if (self.isNull())
      return true;
   if (GuiScrollCtrl* scrollCtrl = dynamic_cast<GuiScrollCtrl*>(getParentControl()))
      scrollCtrl->scrollDelta(0, scroll);
   setUpdate();
   return true;
}

//------------------------------------------------------------------------------
// Drawing

void GuiTextListCtrl::renderColumns(const Point2I& offset, const char* text)
{
   const U32 count = mColumnOffsets.size();
   for (U32 i = 0; i < count && text; i++)
   {
      const U32 length = columnLength(text);
      const S32 columnX = mColumnOffsets[i];
      if (columnX >= 0)
      {
         const Point2I at(offset.x + columnX + 4, offset.y);
         const RectI previous = dgl::currentClipRect();
         // The clip ends where the next column begins: offsets 0 and 100 give a width of 100 - 0 -
         // 4 = 96. The last column has no neighbour, so its width of 0 is never applied.
         RectI clip(at, Point2I(i + 1 < count ? mColumnOffsets[i + 1] - columnX - 4 : 0, mCellSize.y));
         // The intersection keeps a column from drawing outside the area already set for the list.
         // It changes clip, and runs only when clipping is on and a next column exists.
         const bool clipped = mClipColumnText && i + 1 < count && clip.intersectWith(previous);
         if (clipped)
            dgl::applyClipRect(clip);
         dgl::drawTextUTF8(mFont, at, text, length, mProfile->fontColors, 9);
         // Put back before the next column, which takes its own limits from the current clip
         // rectangle.
         if (clipped)
            dgl::applyClipRect(previous);
      }
      text = text[length] == '\t' ? text + length + 1 : nullptr;
   }
}

void GuiTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (!isRow(cell.y) || !mProfile || mFont.isNull())
      return;
   const Entry& entry = mList[size_t(cell.y)];
   ColorI color;
   // Tested first, so an inactive row gets neither the highlight box nor the hover colour.
   if (!entry.active)
      color = mProfile->fontColorNA();
   else if (selected || (mouseOver && mProfile->mouseOverSelected))
   {
      // The box reaches one pixel above and below the cell, overlapping the neighbouring rows.
      drawFilledBorder(RectI(offset.x, offset.y - 1, mCellSize.x, mCellSize.y + 2), mProfile->borderColorHL,
                       mProfile->fillColorHL);
      color = mProfile->fontColorHL();
   }
   else
      color = mouseOver ? mProfile->fontColorHL() : mProfile->fontColor();
   dgl::setModulationColor(color);
   renderColumns(offset, entry.text.c_str());
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiTextListCtrl, getSelectedId, S32, 2, 2, "() The id of the selected row, -1 when none.")
{
   return object->getSelectedId();
}

ConsoleMethod(GuiTextListCtrl, setSelectedById, void, 3, 3, "(id) Selects the first row with the id.")
{
   const S32 index = object->findEntryById(platformAtoi(argv[2]));
   // An unknown id leaves the current selection as it is.
   if (index >= 0)
      object->setSelectedCell(Point2I(0, index));
}

ConsoleMethod(GuiTextListCtrl, setSelectedRow, void, 3, 3, "(row) Selects a row.")
{
   object->setSelectedCell(Point2I(0, platformAtoi(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, getSelectedRow, S32, 2, 2, "() The selected row, -1 when none.")
{
   return object->getSelectedCell().y;
}

ConsoleMethod(GuiTextListCtrl, clearSelection, void, 2, 2, "() Selects no row.")
{
   object->setSelectedCell(Point2I(-1, -1));
}

ConsoleMethod(GuiTextListCtrl, addRow, S32, 4, 5, "(id, text, [index]) Adds or inserts a row; the row count before.")
{
   // For an appended row the old count is also its index. A refused insert returns the same count,
   // so the result does not show failure.
   const S32 before = object->rowCount();
   if (argc == 4)
      object->addEntry(platformAtoi(argv[2]), argv[3]);
   else
      object->insertEntry(platformAtoi(argv[2]), argv[3], platformAtoi(argv[4]));
   return before;
}

ConsoleMethod(GuiTextListCtrl, setRowById, void, 4, 4,
              "(id, text) Replaces the text of the row with the id, or adds it.")
{
   object->setEntry(platformAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiTextListCtrl, sort, void, 3, 4, "(column, [ascending=true]) Sorts the rows by a column's text.")
{
   // Arguments start at argv[2], so argc below 4 means the order was left out and ascending is
   // used.
   object->sort(U32(platformAtoi(argv[2])), argc < 4 || platformAtob(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, sortNumerical, void, 3, 4,
              "(column, [ascending=true]) Sorts the rows by a column's number.")
{
   object->sortNumerical(U32(platformAtoi(argv[2])), argc < 4 || platformAtob(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, clear, void, 2, 2, "() Removes every row.") { object->clear(); }

ConsoleMethod(GuiTextListCtrl, rowCount, S32, 2, 2, "() The number of rows.") { return object->rowCount(); }

ConsoleMethod(GuiTextListCtrl, getRowId, S32, 3, 3, "(index) The id of a row, -1 when the index is no row.")
{
   const S32 index = platformAtoi(argv[2]);
   return object->isRow(index) ? object->mList[size_t(index)].id : -1;
}

ConsoleMethod(GuiTextListCtrl, getRowTextById, const char*, 3, 3, "(id) The text of the first row with the id.")
{
   const S32 index = object->findEntryById(platformAtoi(argv[2]));
   // Returns a copy, so the script's string does not depend on the row staying in the list.
   return index < 0 ? "" : Con::copyToReturnBuffer(object->mList[size_t(index)].text.c_str());
}

ConsoleMethod(GuiTextListCtrl, getRowNumById, S32, 3, 3, "(id) The index of the first row with the id, -1 when none.")
{
   return object->findEntryById(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, getRowText, const char*, 3, 3, "(index) The text of a row.")
{
   const S32 index = platformAtoi(argv[2]);
   return object->isRow(index) ? Con::copyToReturnBuffer(object->mList[size_t(index)].text.c_str()) : "";
}

ConsoleMethod(GuiTextListCtrl, removeRowById, void, 3, 3, "(id) Removes the first row with the id.")
{
   object->removeEntryById(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, removeRow, void, 3, 3, "(index) Removes a row.")
{
   // An index that is no row is ignored and leaves the selection alone; a real removal clears it.
   object->removeEntry(platformAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, scrollVisible, void, 3, 3, "(row) Scrolls a row into view.")
{
   object->scrollCellVisible(Point2I(0, platformAtoi(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, findTextIndex, S32, 3, 3, "(text) The first row with this text, any case; -1 when none.")
{
   return object->findEntryByText(argv[2]);
}

ConsoleMethod(GuiTextListCtrl, setRowActive, void, 4, 4, "(id, bool) Makes a row active or inactive.")
{
   object->setEntryActive(platformAtoi(argv[2]), platformAtob(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, isRowActive, bool, 3, 3, "(id) Whether the row is active.")
{
   return object->isEntryActive(platformAtoi(argv[2]));
}
