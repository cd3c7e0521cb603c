#pragma once
// A one-column list of text rows that scripts fill by id. A row's text may
// hold several columns separated by tabs, drawn at the offsets of `columns`.
// It is a cell grid of one column and one cell row per list row, normally
// inside a scroll control that keeps the selection in view.
#include <string>
#include <vector>

#include "gui/core/guiArrayCtrl.h"

class GuiTextListCtrl : public GuiArrayCtrl
{
 public:
   typedef GuiArrayCtrl Parent;

   struct Entry
   {
      std::string text;
      S32 id;
      bool active;
   };

   std::vector<Entry> mList;
   bool mEnumerate;            ///< enumerate (kept and saved only)
   bool mResizeCell;           ///< resizeCell (kept and saved only)
   Vector<S32> mColumnOffsets; ///< columns
   bool mFitParentWidth;       ///< fitParentWidth
   bool mClipColumnText;       ///< clipColumnText

   GuiTextListCtrl();
   ~GuiTextListCtrl() override;

   void onRemove() override;
   bool onWake() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   void onCellSelected(Point2I cell) override;
   void setSize(Point2I newSize) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   // Added operations, in their slot order.
   virtual void setCellSize(const Point2I& size) { mCellSize = size; }
   virtual Point2I getCellSize() const { return mCellSize; }
   virtual void addEntry(S32 id, const char* text);
   virtual void insertEntry(S32 id, const char* text, S32 index);
   virtual void removeEntry(S32 index);
   virtual void sort(U32 column, bool ascending);
   virtual void sortNumerical(U32 column, bool ascending);

   S32 findEntryById(S32 id) const;
   S32 findEntryByText(const char* text) const;
   void setEntry(S32 id, const char* text);
   void setEntryActive(S32 id, bool active);
   bool isEntryActive(S32 id) const;
   void removeEntryById(S32 id) { removeEntry(findEntryById(id)); }
   void clear();
   S32 getSelectedId() const;
   S32 getRowWidth(const Entry& entry);
   S32 rowCount() const { return S32(mList.size()); }
   bool isRow(S32 index) const { return index >= 0 && index < rowCount(); }

   static void declareFields();
   DECLARE_CONOBJECT(GuiTextListCtrl);

 protected:
   /// Sets the size to one column of the rows.
   void resizeToRows() { setSize(Point2I(1, rowCount())); }
   /// Draws the tab-separated columns of a row's text at the column offsets.
   void renderColumns(const Point2I& offset, const char* text);
};
