#pragma once
// A drop-down that lists the name of every GUI control class the program
// knows, for script to offer the creation of a control of the chosen class.
#include "gui/controls/guiPopUpCtrl.h"

class GuiControlListPopUp : public GuiPopUpMenuCtrl
{
 public:
   typedef GuiPopUpMenuCtrl Parent;

   bool onAdd() override;

   static void declareFields();
   DECLARE_CONOBJECT(GuiControlListPopUp);
};
