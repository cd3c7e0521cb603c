#pragma once
// A captioned container with a header bar, an optional menu bar at the left
// of the header and exactly one content child. The header can drag the form
// inside its parent; a caption that does not fit is shortened with "...".
#include <string>

#include "core/resManager.h"
#include "gui/guiControl.h"

class GFont;

class GuiFormCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   // Persistent fields.
   StringTableEntry mCaption;        ///< Caption
   StringTableEntry mContentLibrary; ///< ContentLibrary (stored only)
   StringTableEntry mContent;        ///< Content (stored only)
   bool mCanMove;                    ///< Movable
   bool mHasMenu;                    ///< HasMenu

   // Run-time state.
   Resource<GFont> mFont;
   bool mUseSmallCaption;
   StringTableEntry mSmallCaption;
   Point2I mThumbSize;
   SimObjectPtr<GuiControl> mMenuBar;
   bool mMouseMovingWin;
   Point2I mMouseDownPosition;
   RectI mOrigBounds;
   bool mMouseOver;
   bool mDepressed;

   GuiFormCtrl();
   ~GuiFormCtrl() override;

   bool onAdd() override;
   void addObject(SimObject* object) override;
   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   S32 getMenuID() const { return mMenuBar.isNull() ? 0 : S32(mMenuBar->getId()); }
   void setCaption(const char* caption) { mCaption = StringTable_insert(caption, true); }
   /// The caption as drawn: the shortened one while it is in use.
   const char* shownCaption() const { return mUseSmallCaption ? mSmallCaption : mCaption; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiFormCtrl);

 private:
   bool inHeader(const GuiInputEvent& event) const;
   void createMenuBar();
   void fitCaption();
};
