#pragma once
// A captioned panel that shows its first child below a header and collapses
// to the header alone, at once or in a short animation run by the tick
// system. Inside a scroll control it keeps itself in view as it changes.
#include "gui/core/guiTickCtrl.h"

class GuiRolloutCtrl : public GuiTickCtrl
{
 public:
   typedef GuiTickCtrl Parent;

   /// Sub-images of a drawn rollout: the collapsed bar (0-2) and the frame (3-11).
   static constexpr S32 RequiredImages = 12;

   // Persistent fields.
   StringTableEntry mCaption; ///< Caption
   Point2I mMargin;           ///< Margin
   S32 mDefaultHeight;        ///< DefaultHeight
   bool mCanCollapse;         ///< ClickCollapse

   // Run-time state.
   RectI mHeader;
   RectI mExpanded;
   RectI mChildRect;
   bool mIsExpanded;
   bool mIsAnimating;
   bool mCollapsing;
   /// The running animation heads below the expanded height, so it ends
   /// collapsed; one toward the expanded height ends expanded even when it shrinks.
   bool mEndsCollapsed;
   S32 mAnimateDestHeight;
   S32 mAnimateStep;
   bool mHasTexture;
   const Vector<RectI>* mBitmapBounds;

   GuiRolloutCtrl();

   bool onAdd() override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;

   // Added operations, in their slot order.
   virtual void calculateHeights();
   virtual void sizeToContents();

   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   bool isExpanded() const { return mIsExpanded; }
   void collapse() { animateTo(mHeader.extent.y); }
   void expand() { animateTo(mExpanded.extent.y); }
   void animateTo(S32 height);
   void instantCollapse();
   void instantExpand();

   static void declareFields();
   DECLARE_CONOBJECT(GuiRolloutCtrl);

 private:
   /// Reads whether the profile's bitmap array can draw the rollout.
   void readTexture();
   static bool setCollapsedField(void* object, const char* data);
   static const char* getCollapsedField(void* object, const char* data);
};
