#pragma once
// A captioned, collapsible panel without animation: a header row with a
// toggle image, the caption and a bar, and below it the first child control.
#include "core/resManager.h"
#include "gui/guiControl.h"

class GFont;

class GuiPaneControl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   // Persistent fields.
   StringTableEntry mCaption;   ///< caption
   StringTableEntry mCaptionID; ///< captionID
   bool mCollapsable;           ///< collapsable
   bool mBarBehindText;         ///< barBehindText

   // Run-time state.
   Resource<GFont> mFont;
   bool mCollapsed;
   Point2I mExpandedExtent;
   Point2I mThumbSize; ///< the toggle image's size, also the header height
   bool mMouseOver;
   bool mDepressed;

   GuiPaneControl();
   ~GuiPaneControl() override;

   using Parent::setBounds;
   void setBounds(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   // Added operations, in their slot order.
   /// Reads the named script variable as a language-table id.
   virtual void setCaptionID(const char* name);
   virtual void setCaptionID(S32 id);

   void setCollapsed(bool collapse);
   bool isCollapsed() const { return mCollapsed; }

   static void declareFields();
   DECLARE_CONOBJECT(GuiPaneControl);

 private:
   bool inHeader(const GuiInputEvent& event) const;
};
