#pragma once
// The scrolling container: a view onto its first child with a vertical and a
// horizontal scroll bar drawn from the profile's bitmap array. It scrolls by
// moving all its children together; only the first child decides how far
// there is to scroll. Controls inside it reach it through their parent.
#include "dgl/gTexManager.h"
#include "gui/core/guiScrollParent.h"
#include "gui/guiControl.h"

class GuiScrollCtrl : public GuiControl, public GuiScrollParent
{
 public:
   typedef GuiControl Parent;

   enum ScrollBarBehavior : S32
   {
      ScrollBarAlwaysOn = 0,
      ScrollBarAlwaysOff = 1,
      ScrollBarDynamic = 2
   };

   enum ScrollRegion : S32
   {
      UpArrow = 0,
      DownArrow = 1,
      LeftArrow = 2,
      RightArrow = 3,
      UpPage = 4,
      DownPage = 5,
      LeftPage = 6,
      RightPage = 7,
      VertThumb = 8,
      HorizThumb = 9,
      None = 10
   };

   /// Sub-images the bars are drawn from; with fewer the bars are flat boxes.
   static constexpr S32 BarImageCount = 37;

   // Persistent fields.
   bool mWillFirstRespond;       ///< willFirstRespond
   S32 mForceHScrollBar;         ///< hScrollBar
   S32 mForceVScrollBar;         ///< vScrollBar
   bool mUseConstantHeightThumb; ///< constantThumbHeight
   Point2I mChildMargin;         ///< childMargin

   // Run-time state.
   const Vector<RectI>* mBitmapBounds; ///< the profile's sub-images while awake
   TextureRef mTextureHandle;
   S32 mScrollBarThickness;
   S32 mScrollBarArrowBtnLength;
   S32 mScrollBarDragTolerance;
   bool mHBarEnabled;
   bool mVBarEnabled;
   bool mHasHScrollBar;
   bool mHasVScrollBar;
   Point2I mContentPos;
   Point2I mContentExt;
   Point2I mChildPos;
   Point2I mChildExt;
   Point2I mScrollOffset;
   Point2I mDragAnchor;
   S32 mThumbMouseDelta;
   U32 mLastUpdated;
   S32 mHThumbSize;
   S32 mHThumbPos;
   S32 mVThumbSize;
   S32 mVThumbPos;
   S32 mMinThumbSize;
   RectI mUpArrowRect;
   RectI mDownArrowRect;
   RectI mLeftArrowRect;
   RectI mRightArrowRect;
   RectI mHTrackRect;
   RectI mVTrackRect;
   bool mDepressed;
   ScrollRegion mCurHitRegion;

   GuiScrollCtrl();
   ~GuiScrollCtrl() override;

   void addObject(SimObject* object) override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   // Added operations, in their slot order.
   /// Reads the first child's position and extent; false when there is no child.
   virtual bool calcChildExtents();
   virtual void calcScrollRects();
   virtual void drawVScrollBar(const Point2I& offset);
   virtual void drawHScrollBar(const Point2I& offset);
   virtual void drawScrollCorner(const Point2I& offset);

   void scrollTo(S32 x, S32 y);
   void scrollDelta(S32 dx, S32 dy) { scrollTo(mScrollOffset.x + dx, mScrollOffset.y + dy); }
   void scrollByRegion(ScrollRegion region);
   void scrollRectVisible(S32 x, S32 y, S32 w, S32 h);
   const Point2I& getScrollPosition() const { return mScrollOffset; }
   void computeSizes();
   ScrollRegion findHitRegion(const Point2I& localPoint);
   void calcThumbs();

   // GuiScrollParent.
   void scrollRectVisible(const RectI& rect) override
   {
      scrollRectVisible(rect.point.x, rect.point.y, rect.extent.x, rect.extent.y);
   }
   Point2I getContentExtent() override { return mContentExt; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiScrollCtrl);

 private:
   bool hasBarImages() const { return mBitmapBounds && S32(mBitmapBounds->size()) >= BarImageCount; }
   const RectI& barImage(S32 index) const { return (*mBitmapBounds)[U32(index)]; }
   S32 borderThickness() const;
   /// One bar along an axis; `vertical` picks the images and coordinates.
   void drawBar(const Point2I& offset, bool vertical);
   /// The look of a bar without images: boxes in the profile's colours.
   void drawFlatBar(const Point2I& offset, bool vertical);
   /// Moves the thumb of a drag to the pointer along one axis.
   void dragThumb(const Point2I& local, bool vertical);
   bool regionHeld(ScrollRegion region) const { return mCurHitRegion == region && mDepressed; }
   /// Gives every child the mouse move of a wheel step; false when script run
   /// by one of them deleted this control.
   bool moveOverChildren(const GuiInputEvent& event);
};
