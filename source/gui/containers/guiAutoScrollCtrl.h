#pragma once
// Rolls its child upward at a constant speed, like end credits: after a start
// delay the child moves up until its bottom has passed the control's bottom
// border, then after a reset delay it jumps back and the cycle repeats.
#include "gui/core/guiTickCtrl.h"

class GuiAutoScrollCtrl : public GuiTickCtrl
{
 public:
   typedef GuiTickCtrl Parent;

   // Persistent fields.
   F32 mStartDelay;    ///< startDelay, seconds
   F32 mResetDelay;    ///< resetDelay, seconds
   S32 mChildBorder;   ///< childBorder, pixels
   F32 mScrollSpeed;   ///< scrollSpeed, pixels per second
   bool mTickCallback; ///< tickCallback

   // Run-time state.
   bool mIsScrolling;
   F32 mCurrentTime;
   F32 mCurrentPosition;

   GuiAutoScrollCtrl();

   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;

   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   /// Puts the child back at the top and starts the cycle again; false when
   /// script run by the child's resize deleted this control.
   bool resetChild(GuiControl* child);

   static void declareFields();
   DECLARE_CONOBJECT(GuiAutoScrollCtrl);
};
