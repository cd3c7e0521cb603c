#pragma once
// A vertical list of text items with single or multiple selection (Ctrl and
// Shift clicks), an optional colour swatch and an integer of data per item.
// It sizes itself to its items: one row each, as wide as the widest text or
// as the content of the scroll control it sits in.
#include "gui/guiControl.h"
#include "math/mColor.h"

class GuiListBoxCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   struct LBItem
   {
      StringTableEntry itemText;
      bool isSelected;
      S32 itemData;
      ColorF color;
      bool hasColor;
      /// Tells an item from one made later at the same address.
      U32 serial;
   };

   Vector<LBItem*> mItems;
   /// The selected items, the most recently added first.
   Vector<LBItem*> mSelectedItems;
   bool mMultipleSelections; ///< AllowMultipleSelections
   S32 mItemWidth;
   S32 mItemHeight;
   bool mFitParentWidth; ///< FitParentWidth
   LBItem* mLastClickItem;
   /// The serial the next item gets.
   U32 mNextItemSerial;

   GuiListBoxCtrl();
   ~GuiListBoxCtrl() override;

   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;

   // Added operation.
   virtual void onRenderItem(RectI itemRect, LBItem* item);

   // Items.
   S32 insertItem(S32 index, const char* text, S32 data = 0);
   S32 insertItemWithColor(S32 index, const char* text, const ColorF& color, S32 data = 0);
   S32 addItem(const char* text, S32 data = 0) { return insertItem(S32(mItems.size()), text, data); }
   S32 addItemWithColor(const char* text, const ColorF& color, S32 data = 0)
   {
      return insertItemWithColor(S32(mItems.size()), text, color, data);
   }
   void deleteItem(S32 index);
   void clearItems();
   S32 getItemCount() const { return S32(mItems.size()); }
   const char* getItemText(S32 index);
   void setItemText(S32 index, const char* text);
   void setItemColor(S32 index, const ColorF& color);
   void clearItemColor(S32 index);
   S32 findItemText(const char* text, bool caseSensitive = false);

   // Selection.
   void addSelection(LBItem* item, S32 index);
   void addSelection(S32 index);
   void removeSelection(LBItem* item, S32 index);
   void removeSelection(S32 index);
   void clearSelection();
   void setCurSel(S32 index);
   void setCurSelRange(S32 start, S32 stop);
   S32 getSelCount() const { return S32(mSelectedItems.size()); }
   S32 getSelectedItem() const;
   /// The indices of the selected items, in list order.
   Vector<S32> getSelectedItems() const;
   void setMultipleSelection(bool allow) { mMultipleSelections = allow; }

   void updateSize();

   static void declareFields();
   DECLARE_CONOBJECT(GuiListBoxCtrl);

 private:
   S32 indexOf(const LBItem* item) const;
   bool validIndex(S32 index) const { return index >= 0 && index < S32(mItems.size()); }
   S32 insertNewItem(S32 index, const char* text, S32 data, const ColorF* color);
};
