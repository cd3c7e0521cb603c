#pragma once
// A control that captures the keyboard and mouse and reports raw input events
// to script, as key-binding dialogs need.
#include "gui/guiControl.h"

class GuiInputCtrl : public GuiControl
{
 public:
   typedef GuiControl Parent;

   bool onWake() override;
   void onSleep() override;
   bool onInputEvent(const InputEvent& event) override;

   DECLARE_CONOBJECT(GuiInputCtrl);
};
