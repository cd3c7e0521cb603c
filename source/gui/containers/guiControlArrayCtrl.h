#pragma once
// Two grid containers that place their children in cells, row by row: one
// with a fixed number of columns of their own widths (one may take the rest),
// one with equal cells that fits as many columns as the width allows and
// grows its height to the rows used.
#include "gui/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   S32 mCols;                ///< colCount
   Vector<S32> mColumnSizes; ///< colSizes (-1: the rest of the width)
   S32 mRowSize;             ///< rowSize
   S32 mRowSpacing;          ///< rowSpacing
   S32 mColSpacing;          ///< colSpacing

   GuiControlArrayControl();
   ~GuiControlArrayControl() override;

   void postInspectApply() override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;

   static void declareFields();
   DECLARE_CONOBJECT(GuiControlArrayControl);
};

class GuiDynamicCtrlArrayControl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   S32 mCols;       ///< colCount, recomputed by every layout
   S32 mColSize;    ///< colSize
   S32 mRowSize;    ///< rowSize
   S32 mRowSpacing; ///< rowSpacing
   S32 mColSpacing; ///< colSpacing
   /// Set while a layout runs.
   bool mResizing;

   GuiDynamicCtrlArrayControl();
   ~GuiDynamicCtrlArrayControl() override;

   void postInspectApply() override;
   void addObject(SimObject* object) override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;

   /// Lays the visible children out in cells; the new height (0 while a layout runs).
   S32 refresh();

   static void declareFields();
   DECLARE_CONOBJECT(GuiDynamicCtrlArrayControl);
};
