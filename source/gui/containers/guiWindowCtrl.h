#pragma once
// A movable, resizable window with a title bar and close, minimize and
// maximize buttons, drawn from the profile's bitmap array. Its text is the
// title. A click brings it to the front of its siblings; Ctrl+Tab cycles
// through sibling windows; minimized windows tile along the parent's bottom.
#include "dgl/gTexManager.h"
#include "gui/guiTextCtrl.h"

class GuiWindowCtrl : public GuiTextCtrl
{
 public:
   typedef GuiTextCtrl Parent;

   /// Sub-images the window needs; with fewer it does not wake.
   static constexpr S32 RequiredImages = 23;

   // Persistent fields.
   bool mResizeWidth;              ///< resizeWidth
   bool mResizeHeight;             ///< resizeHeight
   bool mCanMove;                  ///< canMove
   bool mCanClose;                 ///< canClose
   bool mCanMinimize;              ///< canMinimize
   bool mCanMaximize;              ///< canMaximize
   Point2I mMinSize;               ///< minSize (stored only: MinExtent limits resizing)
   StringTableEntry mCloseCommand; ///< closeCommand

   // Run-time state.
   bool mCloseButtonPressed;
   bool mMinimizeButtonPressed;
   bool mMaximizeButtonPressed;
   S32 mTitleHeight;
   S32 mResizeRightWidth;
   S32 mResizeBottomHeight;
   bool mMouseMovingWin;
   bool mMouseResizeWidth;
   bool mMouseResizeHeight;
   bool mMinimized;
   bool mMaximized;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
   RectI mStandardBounds;
   RectI mCloseButton;
   RectI mMinimizeButton;
   RectI mMaximizeButton;
   S32 mMinimizeIndex;
   S32 mTabIndex;
   const Vector<RectI>* mBitmapBounds;
   TextureRef mTextureHandle;

   GuiWindowCtrl();
   ~GuiWindowCtrl() override;

   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiInputEvent& lastGuiEvent) override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   /// Brings the window to the front of its siblings and gives its remembered
   /// child the keyboard focus.
   void selectWindow();
   /// True when minimized and visible; `index` gets the slot among the minimized.
   bool isMinimized(S32& index) const;
   void positionButtons();

   static void declareFields();
   DECLARE_CONOBJECT(GuiWindowCtrl);

 private:
   const RectI& image(S32 index) const { return (*mBitmapBounds)[U32(index)]; }
   bool hasImages() const { return mBitmapBounds && S32(mBitmapBounds->size()) >= RequiredImages; }
   /// Back to the standard bounds, kept inside a parent of `parentExtent`.
   void restoreStandardBounds(const Point2I& parentExtent);
   void minimizeInto(GuiControl* parent);
};
