#pragma once
// Lines up its visible child controls one after another, vertically or
// horizontally, with a fixed gap, stretches each across the stack and grows
// the stack to fit them.
#include "gui/guiControl.h"

class GuiStackControl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   enum StackingType : S32
   {
      stackingTypeVert = 4,
      stackingTypeHoriz = 5,
      stackingTypeDyn = 6
   };
   enum HorizStacking : S32
   {
      horizStackLeft = 0, ///< "Left to Right"
      horizStackRight = 1 ///< "Right to Left"
   };
   enum VertStacking : S32
   {
      vertStackTop = 2,   ///< "Top to Bottom"
      vertStackBottom = 3 ///< "Bottom to Top"
   };

   // Persistent fields.
   S32 mStackingType;     ///< StackingType
   S32 mStackHorizSizing; ///< HorizStacking
   S32 mStackVertSizing;  ///< VertStacking
   S32 mPadding;          ///< Padding

   /// Set while a layout runs: a layout asked for meanwhile does nothing.
   bool mResizing;

   GuiStackControl();
   ~GuiStackControl() override;

   bool reOrder(SimObject* object, SimObject* target = nullptr) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   bool onWake() override;

   void updateStack();
   void setResizing(bool resizing) { mResizing = resizing; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiStackControl);

 private:
   /// Stacks the visible control children along one axis from the start;
   /// the total, padding after the last child included.
   S32 stackForward(bool vertical);
   /// Stacks them from the far end of the axis (first child at the end).
   void stackBackward(bool vertical);
};
