// The list box: items, selection, sizing, drawing, clicks and the script interface.
#include "gui/controls/guiListBoxCtrl.h"

#include <new>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/consoleFunctions.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiScrollParent.h"
#include "platform/event.h"
#include "platform/platform.h"

// Keeps a vertical list of items it owns, draws them as rows of equal height and turns clicks and
// script calls into selections. Inserting an item ends in updateSize, which sets the row height
// that drawing and hit testing share. Selection is stored twice, as a flag on the item and as a
// pointer in mSelectedItems, and both have to change together. Selecting or unselecting an item
// calls back into script, which may delete items or the list itself, so nothing held before such a
// call can be taken for granted after it.
IMPLEMENT_CONOBJECT(GuiListBoxCtrl);

namespace
{
// Counting the units and fetching them must use the same set, or the indices would not line up.
const char* const ColorSeparators = " \t\n";
} // namespace

// The width of 10 and row height of 20 hold only until updateSize first finds a profile with a
// font.
GuiListBoxCtrl::GuiListBoxCtrl()
    : mMultipleSelections(true), mItemWidth(10), mItemHeight(20), mFitParentWidth(true), mLastClickItem(nullptr),
      mNextItemSerial(0)
{
}

GuiListBoxCtrl::~GuiListBoxCtrl() { clearItems(); }

void GuiListBoxCtrl::declareFields()
{
   Parent::declareFields();
   // The fields write straight to the members. A changed FitParentWidth shows at the next
   // updateSize, and turning multiple selection off leaves the present selection alone until the
   // next item is selected.
   addField("AllowMultipleSelections", TypeBool, Offset(mMultipleSelections, GuiListBoxCtrl));
   addField("FitParentWidth", TypeBool, Offset(mFitParentWidth, GuiListBoxCtrl));
}

bool GuiListBoxCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Items inserted while there was no profile or font were not measured, so the size is worked
   // out again here.
   updateSize();
   return true;
}

void GuiListBoxCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::parentResized(oldParentExtent, newParentExtent);
   updateSize();
}

// Compares addresses and never looks inside the item, so it can be asked about a pointer whose
// item may already be deleted. The search is linear.
S32 GuiListBoxCtrl::indexOf(const LBItem* item) const
{
   for (U32 i = 0; i < mItems.size(); i++)
      if (mItems[i] == item)
         return S32(i);
   return -1;
}

//------------------------------------------------------------------------------
// Items

S32 GuiListBoxCtrl::insertNewItem(S32 index, const char* text, S32 data, const ColorF* color)
{
   // A negative index is no place in the list.
   if (index < 0)
   {
      Con::printError("GuiListBoxCtrl::insertItem - index out of range!");
      return -1;
   }
   // An index past the end appends: 10 in a list of three becomes 3, and 3 is what the caller gets
   // back.
   index = getMin(index, S32(mItems.size()));
   LBItem* item = new (std::nothrow) LBItem;
   if (!item)
   {
      Con::printError("GuiListBoxCtrl::insertItem - error allocating item memory!");
      return -1;
   }
   item->itemText = StringTable_insert(text, true);
   item->isSelected = false;
   item->itemData = data;
   item->color = color ? *color : ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   // The flag decides whether a swatch is drawn, so the black stored for an item without a colour
   // is never mistaken for a chosen one.
   item->hasColor = color != nullptr;
   item->serial = mNextItemSerial++;
   mItems.insert(U32(index), item);
   // Runs for every insertion. When the width follows the text this measures all the items again,
   // so filling a long list costs more with each item.
   updateSize();
   return index;
}

S32 GuiListBoxCtrl::insertItem(S32 index, const char* text, S32 data)
{
   if (!text)
   {
      Con::printError("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   return insertNewItem(index, text, data, nullptr);
}

S32 GuiListBoxCtrl::insertItemWithColor(S32 index, const char* text, const ColorF& color, S32 data)
{
   if (!text)
   {
      Con::printError("GuiListBoxCtrl::insertItem - cannot add NULL string");
      return -1;
   }
   // This one value is reserved to mean no colour and is compared exactly. The script text "-1 -1
   // -1" becomes just this once readColorUnits adds its alpha of 1, so addItem refuses it and
   // returns -1.
   if (color == ColorF(-1.0f, -1.0f, -1.0f, 1.0f))
   {
      Con::printError("GuiListBoxCtrl::insertItem - cannot add NULL color");
      return -1;
   }
   return insertNewItem(index, text, data, &color);
}

void GuiListBoxCtrl::deleteItem(S32 index)
{
   if (!validIndex(index))
   {
      Con::printError("GuiListBoxCtrl::deleteItem - index out of range!");
      return;
   }
   LBItem* item = mItems[U32(index)];
   if (!item)
   {
      Con::printError("GuiListBoxCtrl::deleteItem - Bad Item Data!");
      return;
   }
   // mSelectedItems holds bare pointers, so the item has to leave it before being freed. The
   // script gets no onUnSelect for a deleted item.
   if (item->isSelected)
   {
      const S32 selected = mSelectedItems.indexOf(item);
      if (selected >= 0)
         mSelectedItems.erase_fast(U32(selected));
   }
   // A later shift-click or double click must not find a freed item.
   if (mLastClickItem == item)
      mLastClickItem = nullptr;
   mItems.erase(U32(index));
   delete item;
}

void GuiListBoxCtrl::clearItems()
{
   // Going through deleteItem frees each item and also resets mLastClickItem. No script callback
   // runs on this path, which the destructor uses too.
   while (!mItems.empty())
      deleteItem(0);
   mSelectedItems.clear();
}

const char* GuiListBoxCtrl::getItemText(S32 index)
{
   if (!validIndex(index))
   {
      Con::printError("GuiListBoxCtrl::getItemText - index out of range!");
      return "";
   }
   return mItems[U32(index)]->itemText;
}

void GuiListBoxCtrl::setItemText(S32 index, const char* text)
{
   if (!text)
   {
      Con::printError("GuiListBoxCtrl::setItemText - Invalid Text Specified!");
      return;
   }
   if (!validIndex(index))
   {
      Con::printError("GuiListBoxCtrl::setItemText - index out of range!");
      return;
   }
   mItems[U32(index)]->itemText = StringTable_insert(text, true);
}

void GuiListBoxCtrl::setItemColor(S32 index, const ColorF& color)
{
   if (!validIndex(index))
   {
      Con::printError("GuiListBoxCtrl::setItemColor - invalid index");
      return;
   }
   mItems[U32(index)]->color = color;
   mItems[U32(index)]->hasColor = true;
}

void GuiListBoxCtrl::clearItemColor(S32 index)
{
   if (!validIndex(index))
   {
      Con::printError("GuiListBoxCtrl::clearItemColor - invalid index");
      return;
   }
   // Only the flag is cleared; the old colour stays in the item but is no longer drawn.
   mItems[U32(index)]->hasColor = false;
}

S32 GuiListBoxCtrl::findItemText(const char* text, bool caseSensitive)
{
   if (!text || !text[0])
   {
      Con::printError("GuiListBoxCtrl::findItemText - No Text Specified!");
      return -1;
   }
   // The whole text has to match, not just its beginning, and the lowest index wins among
   // duplicates.
   for (U32 i = 0; i < mItems.size(); i++)
   {
      const char* itemText = mItems[i]->itemText;
      if (caseSensitive ? platformStrcmp(itemText, text) == 0 : platformStricmp(itemText, text) == 0)
         return S32(i);
   }
   return -1;
}

//------------------------------------------------------------------------------
// Selection

void GuiListBoxCtrl::addSelection(LBItem* item, S32 index)
{
   if (mMultipleSelections)
   {
      if (item->isSelected)
         return;
   }
   else
   {
      // The size is tested as well because several items can still be selected from before
      // multiple selection was turned off; choosing one of them must then drop the rest. Selecting
      // the sole selected item again returns here, without a second onSelect.
      if (mSelectedItems.size() == 1 && mSelectedItems[0] == item)
         return;
      // Items dropped this way get no onUnSelect; the script only hears of the new selection.
      clearSelection();
   }
   item->isSelected = true;
   mSelectedItems.push_front(item);
   // Has to stay the last step, as the script may delete the item or this list.
   Con::executeMethodArgs(this, 3, "onSelect", Con::formatIntArg(index), item->itemText);
}

void GuiListBoxCtrl::addSelection(S32 index)
{
   if (!validIndex(index))
   {
      Con::printError("GuiListBoxCtrl::addSelection- index out of range!");
      return;
   }
   addSelection(mItems[U32(index)], index);
}

void GuiListBoxCtrl::removeSelection(LBItem* item, S32 index)
{
   // Membership is decided by mSelectedItems, so an item that is not selected causes no callback.
   const S32 selected = mSelectedItems.indexOf(item);
   if (selected < 0)
      return;
   mSelectedItems.erase(U32(selected));
   item->isSelected = false;
   Con::executeMethodArgs(this, 3, "onUnSelect", Con::formatIntArg(index), item->itemText);
}

void GuiListBoxCtrl::removeSelection(S32 index)
{
   if (!validIndex(index))
   {
      Con::printError("GuiListBoxCtrl::removeSelection - index out of range!");
      return;
   }
   removeSelection(mItems[U32(index)], index);
}

void GuiListBoxCtrl::clearSelection()
{
   for (LBItem* item : mSelectedItems)
      item->isSelected = false;
   mSelectedItems.clear();
}

void GuiListBoxCtrl::setCurSel(S32 index)
{
   // -1 is the one index outside the list that is accepted, and it clears without any callback.
   // With multiple selection on, a valid index is added to the selection and does not replace it.
   if (index == -1)
   {
      clearSelection();
      return;
   }
   if (!validIndex(index))
   {
      Con::printError("GuiListBoxCtrl::setCurSel - index out of range!");
      return;
   }
   addSelection(mItems[U32(index)], index);
}

void GuiListBoxCtrl::setCurSelRange(S32 start, S32 stop)
{
   if (mItems.empty())
      return;
   const S32 last = S32(mItems.size()) - 1;
   // Clamping lets a caller pass a huge stop for "to the end": in a list of five, 3 and 999999
   // select 3 and 4. The ends may come in either order, and items are selected from the lower
   // index up. With single selection each item replaces the one before, so the highest remains.
   start = getMax(0, getMin(start, last));
   stop = getMax(0, getMin(stop, last));
   // A selection callback may change the list or delete it (a dialog closed
   // from "onSelect"): each item of the range as it is now, at its index of
   // the moment, while it stays in the list. An item deleted meanwhile may
   // leave its address to a new one, which the serial tells apart.
   SimObjectPtr<GuiListBoxCtrl> self(this);
   std::vector<std::pair<LBItem*, U32>> range;
   for (S32 i = getMin(start, stop); i <= getMax(start, stop); i++)
      range.emplace_back(mItems[U32(i)], mItems[U32(i)]->serial);
   for (const auto& [item, serial] : range)
   {
      if (self.isNull())
         break;
      // The index is looked up afresh: if the callback for B in A, B, C deletes A, then C is
      // reported at 1 and not at 2. The serial may be read only after the pointer was found in the
      // list, since a deleted item must not be touched.
      const S32 index = indexOf(item);
      if (index >= 0 && item->serial == serial)
         addSelection(item, index);
   }
}

S32 GuiListBoxCtrl::getSelectedItem() const
{
   // Walks the items and not mSelectedItems, whose order is that of selecting, so the result is
   // the topmost selected row.
   for (U32 i = 0; i < mItems.size(); i++)
      if (mItems[i]->isSelected)
         return S32(i);
   return -1;
}

Vector<S32> GuiListBoxCtrl::getSelectedItems() const
{
   Vector<S32> selected;
   for (U32 i = 0; i < mItems.size(); i++)
      if (mItems[i]->isSelected)
         selected.push_back(S32(i));
   return selected;
}

//------------------------------------------------------------------------------
// Size and drawing

void GuiListBoxCtrl::updateSize()
{
   if (!mProfile)
      return;
   GFont* font = mProfile->getFont();
   if (!font)
      return;

   // With FitParentWidth on and a scroll parent found, the texts are not measured. Otherwise the
   // width is the widest text plus 6: three items, the widest 80, in a font 16 high give rows of
   // 18 and a control of 86 by 54. An empty list comes out 7 wide and 0 high.
   GuiScrollParent* scroll = GuiScrollParent::of(this);
   if (mFitParentWidth && scroll)
      mItemWidth = scroll->getContentExtent().x;
   else
   {
      S32 widest = 1;
      for (LBItem* item : mItems)
         widest = getMax(widest, S32(font->measureText(item->itemText)));
      mItemWidth = widest + 6;
   }
   mItemHeight = S32(font->getHeight()) + 2;
   setBounds(mPosition, Point2I(mItemWidth, S32(mItems.size()) * mItemHeight));
}

// Draws one row and can be overridden to change its look. It relies on onRender having checked
// mProfile. The highlight covers the rectangle it is given, and the text starts 2 pixels inside
// it.
void GuiListBoxCtrl::onRenderItem(RectI itemRect, LBItem* item)
{
   if (item->isSelected)
      dgl::fillRect(itemRect, mProfile->fillColor);
   dgl::setModulationColor(mProfile->fontColor());
   renderJustifiedText(itemRect.point + Point2I(2, 0), itemRect.extent, item->itemText);
}

void GuiListBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mProfile)
      return;
   const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
   for (U32 i = 0; i < mItems.size(); i++)
   {
      // Only rows touching the update rectangle are drawn. With rows of 18, an offset of -100 and
      // an update area from 0 to 90, row 4 ends at -10 and is skipped, rows 5 to 10 are drawn, and
      // row 11 at 98 ends the loop.
      const S32 y = offset.y + S32(i) * mItemHeight;
      if (y + mItemHeight < updateRect.point.y)
         continue;
      if (y >= updateBottom)
         break;

      LBItem* item = mItems[i];
      S32 textX = offset.x + mProfile->textOffset.x;
      if (item->hasColor)
      {
         // A 7x7 swatch centred beside the text: a black outline around the colour.
         const Point2I centre(offset.x + mProfile->textOffset.x + 3, y + 8);
         const RectI swatch(centre.x - 3, centre.y - 3, 7, 7);
         dgl::fillRect(RectI(swatch.point + Point2I(1, 1), Point2I(5, 5)), item->color.toColorI());
         dgl::strokeRect(swatch, ColorI(0, 0, 0, 255));
         textX += 6;
      }
      onRenderItem(RectI(textX, y, mItemWidth, mItemHeight), item);
   }
   dgl::applyClipRect(updateRect);
}

//------------------------------------------------------------------------------
// Mouse

void GuiListBoxCtrl::onMouseDown(const GuiInputEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Division rounds towards zero, so without the first test a point just above the list, such as
   // -5, would count as row 0. The second keeps the division below from dividing by zero.
   if (local.y < 0 || mItemHeight <= 0)
      return;
   const S32 row = local.y / mItemHeight;
   if (row >= S32(mItems.size()) || !mItems[U32(row)])
      return;
   LBItem* item = mItems[U32(row)];
   SimObjectPtr<GuiListBoxCtrl> self(this);

   if (mMultipleSelections)
   {
      // Ctrl is tested before Shift and so wins when both are held. It toggles the one row and
      // leaves the others selected.
      if (event.modifier & SI_CTRL)
      {
         if (item->isSelected)
         {
            // Returning here keeps mLastClickItem, so a later Shift click still starts from the
            // earlier row.
            removeSelection(item, row);
            return;
         }
         addSelection(item, row);
      }
      else if (event.modifier & SI_SHIFT)
      {
         // deleteItem resets mLastClickItem, so a pointer that is set belongs to an item still in
         // the list and indexOf finds it. The range is added to what is already selected.
         if (mLastClickItem)
            setCurSelRange(indexOf(mLastClickItem), row);
         else
            addSelection(item, row);
      }
      else
      {
         if (!mSelectedItems.empty())
         {
            // On the second press of a double click the row is already the lowest selected one, so
            // nothing is cleared and addSelection returns without another onSelect.
            const S32 lowest = getSelectedItem();
            if (lowest >= 0 && mItems[U32(lowest)] != item)
               clearSelection();
         }
         addSelection(item, row);
      }
      // The onSelect callback may have removed the clicked item or the whole list. The list is
      // tested first because indexOf reads its members.
      if (self.isNull() || indexOf(item) < 0)
         return;
      // Two quick presses on different rows also count as 2, so the item has to be the one clicked
      // before.
      if (item == mLastClickItem && event.mouseClickCount == 2)
      {
         if (isMethod("onDoubleClick"))
            Con::executeMethodArgs(this, 1, "onDoubleClick");
         if (self.isNull())
            return;
      }
      mLastClickItem = item;
      return;
   }

   // Read before the selection changes, because a double click counts only on a row that was
   // already selected. With row 1 selected, the first press on row 3 finds 1 and just selects; the
   // second finds 3 and runs onDoubleClick, then the alternative command.
   const S32 previous = getSelectedItem();
   if (row != previous && previous != -1)
      clearSelection();
   setCurSel(row);
   if (self.isNull() || indexOf(item) < 0)
      return;
   if (row == previous && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
   {
      Con::executeMethodArgs(this, 1, "onDoubleClick");
      if (self.isNull() || indexOf(item) < 0)
         return;
   }
   mLastClickItem = item;
   // Any press after the first runs the command, so a third quick press runs it again although
   // onDoubleClick wants exactly 2.
   if (row == previous && event.mouseClickCount > 1 && mAltConsoleCommand && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
}

void GuiListBoxCtrl::onMouseDragged(const GuiInputEvent& event)
{
   Parent::onMouseDragged(event);
   if (isMethod("onMouseDragged"))
      Con::executeMethodArgs(this, 1, "onMouseDragged");
}

//------------------------------------------------------------------------------
// Script methods

namespace
{
/// Reads "r g b" into an opaque colour; false unless the text holds exactly three units.
bool readColorUnits(const char* text, ColorF& color)
{
   // Checked before color is written, so a failure leaves the caller's value alone. Four units
   // such as "1 0 0 1" fail too, as the alpha is fixed at 1.
   if (getStringUnitCount(text, ColorSeparators) != 3)
      return false;
   F32 channels[3];
   for (S32 i = 0; i < 3; i++)
      channels[i] = F32(platformAtof(getStringUnit(text, i, ColorSeparators)));
   color.set(channels[0], channels[1], channels[2], 1.0f);
   return true;
}
} // namespace

ConsoleMethod(GuiListBoxCtrl, setMultipleSelection, void, 3, 3, "(bool) Allows several selected items.")
{
   object->setMultipleSelection(platformAtob(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, clearItems, void, 2, 2, "() Deletes every item.") { object->clearItems(); }

ConsoleMethod(GuiListBoxCtrl, clearSelection, void, 2, 2, "() Selects nothing.") { object->clearSelection(); }

ConsoleMethod(GuiListBoxCtrl, setSelected, void, 3, 4, "(index, [bool select=true]) Selects or deselects an item.")
{
   // The first two arguments are the method name and the object, so the script's own start at
   // argv[2] and argc is 4 when select is given.
   const S32 index = platformAtoi(argv[2]);
   if (argc < 4 || platformAtob(argv[3]))
      object->addSelection(index);
   else
      object->removeSelection(index);
}

ConsoleMethod(GuiListBoxCtrl, getItemCount, S32, 2, 2, "() The number of items.") { return object->getItemCount(); }

ConsoleMethod(GuiListBoxCtrl, getSelCount, S32, 2, 2, "() The number of selected items.")
{
   return object->getSelCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItem, S32, 2, 2, "() The lowest selected index, -1 when none.")
{
   return object->getSelectedItem();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItems, const char*, 2, 2, "() The selected indices in list order.")
{
   const Vector<S32> selected = object->getSelectedItems();
   if (selected.empty())
      return "-1";
   if (selected.size() == 1)
      return Con::formatToReturnBuffer("%d", selected[0]);
   // Several indices come back separated by spaces with one more at the end, as in "1 3 4 ". The
   // text is local, so it has to be copied to the return buffer before it goes out of scope.
   std::string text;
   for (S32 index : selected)
      text += std::to_string(index) + " ";
   return Con::copyToReturnBuffer(text.c_str());
}

ConsoleMethod(GuiListBoxCtrl, findItemText, S32, 3, 4, "(text, [bool caseSensitive=false]) The first matching index.")
{
   return object->findItemText(argv[2], argc > 3 && platformAtob(argv[3]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSel, void, 3, 3, "(index) Selects an item; -1 selects nothing.")
{
   object->setCurSel(platformAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSelRange, void, 3, 4, "(start, [stop]) Selects a range of items.")
{
   // The large default stands for the last item, since setCurSelRange clamps it.
   object->setCurSelRange(platformAtoi(argv[2]), argc > 3 ? platformAtoi(argv[3]) : 999999);
}

ConsoleMethod(GuiListBoxCtrl, addItem, S32, 3, 4, "(text, [\"r g b\"]) Adds an item; its index.")
{
   if (argc == 3)
      return object->addItem(argv[2]);
   ColorF color;
   if (!readColorUnits(argv[3], color))
   {
      Con::printError("GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!");
      return -1;
   }
   return object->addItemWithColor(argv[2], color);
}

ConsoleMethod(GuiListBoxCtrl, setItemColor, void, 4, 4, "(index, \"r g b\") Gives an item a colour swatch.")
{
   ColorF color;
   if (!readColorUnits(argv[3], color))
   {
      Con::printError("GuiListBoxCtrl::setItemColor() - Invalid number of parameters for the color!");
      return;
   }
   object->setItemColor(platformAtoi(argv[2]), color);
}

ConsoleMethod(GuiListBoxCtrl, clearItemColor, void, 3, 3, "(index) Removes an item's colour swatch.")
{
   object->clearItemColor(platformAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, insertItem, S32, 4, 4, "(text, index) Inserts an item; its index.")
{
   // The script gives the text first and the index second, the reverse of the C++ method.
   return object->insertItem(platformAtoi(argv[3]), argv[2]);
}

ConsoleMethod(GuiListBoxCtrl, deleteItem, void, 3, 3, "(index) Deletes an item.")
{
   object->deleteItem(platformAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemText, const char*, 3, 3, "(index) An item's text.")
{
   return object->getItemText(platformAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setItemText, void, 4, 4, "(index, text) Replaces an item's text.")
{
   object->setItemText(platformAtoi(argv[2]), argv[3]);
}
