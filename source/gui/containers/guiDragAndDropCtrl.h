#pragma once
// Carries a payload (its first child) under the pointer and tells the controls
// under it, through their script methods, when the payload enters, moves
// over, leaves or is dropped on them.
#include "gui/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   bool mDeleteOnMouseUp; ///< deleteOnMouseUp

   Point2I mOffset;                      ///< pointer minus position when dragging began
   SimObjectPtr<GuiControl> mLastTarget; ///< the control that last got "onControlDragEnter"

   GuiDragAndDropControl();

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;

   /// Takes the mouse from whoever holds it and starts carrying the payload.
   void startDragging(Point2I offset = Point2I(0, 0));
   /// The control under `point` (canvas coordinates), or the nearest of its
   /// ancestors, that defines the script method; null without a payload.
   GuiControl* findDragTarget(const Point2I& point, const char* method);

   static void declareFields();
   DECLARE_CONOBJECT(GuiDragAndDropControl);

 private:
   void sendDragEvent(GuiControl* target, const char* method);
};
