#pragma once
// The base of the controls that show a grid of equal cells inside a scroll
// control: the grid and cell sizes, optional row and column headers, the
// selected cell and the cell under the mouse. It maps points to cells, moves
// the selection by keys, keeps it in view and renders only the cells inside
// the update rectangle; derived classes draw the cells.
#include "core/resManager.h"
#include "gui/guiControl.h"

class GFont;

class GuiArrayCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   Point2I mHeaderDim;
   Point2I mSize;
   Point2I mCellSize;
   Point2I mSelectedCell;
   Point2I mMouseOverCell;
   Resource<GFont> mFont;

   GuiArrayCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   // Added operations, in their slot order.
   virtual void onCellSelected(Point2I cell);
   virtual void onCellHighlighted(Point2I cell);
   virtual void setSize(Point2I newSize);
   virtual void onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim);
   virtual void onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell);
   virtual void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   /// Selects a cell inside the grid; anything else clears the selection and gives false.
   bool cellSelected(Point2I cell);
   void setSelectedCell(Point2I cell) { cellSelected(cell); }
   Point2I getSelectedCell() const { return mSelectedCell; }
   void scrollCellVisible(Point2I cell);
   void scrollSelectionVisible() { scrollCellVisible(mSelectedCell); }

   /// The cell under a canvas point; -1 in a coordinate left of or above the cells.
   Point2I cellAt(const Point2I& canvasPoint) const;
   bool cellInGrid(const Point2I& cell) const;

   DECLARE_CONOBJECT(GuiArrayCtrl);

 private:
   /// Adds the cell's rectangle to the canvas's update region.
   void updateCell(const Point2I& cell);
   void mouseOverTrack(const GuiInputEvent& event);
};
