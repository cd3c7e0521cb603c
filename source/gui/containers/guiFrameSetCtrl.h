#pragma once
// A grid of frames separated by dividers: the children fill the frames row by
// row. The user drags the dividers within each frame's minimum extent;
// scripts add and remove columns and rows and set the divider offsets.
#include <memory>
#include <vector>

#include "gui/guiControl.h"

class GuiFrameSetCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum FrameState : S32
   {
      FrameStateOn = 0,
      FrameStateOff = 1,
      FrameStateAuto = 2
   };

   enum Region : S32
   {
      VERTICAL_DIVIDER = 0,
      HORIZONTAL_DIVIDER = 1,
      DIVIDER_INTERSECTION = 2,
      NONE = 3
   };

   /// Per-frame settings, one per child.
   struct FrameDetail
   {
      S32 mBorderWidth = 4;
      S32 mBorderEnable = FrameStateAuto;
      S32 mBorderMovable = FrameStateAuto;
      Point2I mMinExtent = Point2I(0, 0);
   };

   // Persistent fields.
   Vector<S32> mColumnOffsets; ///< columns
   Vector<S32> mRowOffsets;    ///< rows
   S32 mFramesetBorderWidth;   ///< borderWidth
   ColorI mBorderColor;        ///< borderColor
   S32 mBorderEnable;          ///< borderEnable
   S32 mBorderMovable;         ///< borderMovable
   bool mAutoBalance;          ///< autoBalance
   S32 mFudgeFactor;           ///< fudgeFactor

   // Run-time state.
   std::vector<std::unique_ptr<FrameDetail>> mFrameDetails; ///< one per child, null for a non-control
   Region mCurHitRegion;
   S32 mCurVerticalHit;
   S32 mCurHorizontalHit;
   Point2I mLocOnDivider;

   GuiFrameSetCtrl();
   ~GuiFrameSetCtrl() override;

   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiInputEvent& lastGuiEvent) override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;

   /// Lays the children out in the frames; with `balance` the offsets are
   /// first spread evenly.
   void computeSizes(bool balance = false);
   /// The divider under a local point: its region, column and row (-1 for none).
   Region findHitRegion(const Point2I& point, S32& column, S32& row) const;

   void addColumn();
   void addRow();
   bool removeColumn();
   bool removeRow();
   S32 columnCount() const { return S32(mColumnOffsets.size()); }
   S32 rowCount() const { return S32(mRowOffsets.size()); }
   /// The detail of the child at `index` when it is a control; null otherwise.
   FrameDetail* frameDetail(S32 index);
   static bool frameStateFromName(const char* name, S32& state);

   static void declareFields();
   DECLARE_CONOBJECT(GuiFrameSetCtrl);

 private:
   /// Calls `visit(child, detail, column, row)` for each control child in
   /// layout order, stopping before the first one beyond the last row.
   template <typename Visit> void forEachFrame(Visit visit);
   void releaseDivider();
   void dragDivider(S32 index, S32 pointer, bool vertical);
};
