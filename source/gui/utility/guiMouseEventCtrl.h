#pragma once
// A control that reports every mouse event to script with its modifier keys,
// position and click count, and can hold the mouse while a button is down.
#include "gui/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   bool mLockMouse; ///< lockMouse

   GuiMouseEventCtrl();

   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;

   static void declareFields();
   DECLARE_CONOBJECT(GuiMouseEventCtrl);

 private:
   void sendEvent(const char* method, const GuiInputEvent& event);
};
