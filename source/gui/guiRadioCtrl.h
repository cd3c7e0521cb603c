#pragma once
// A check box that behaves as a radio button of its group.
#include "gui/guiCheckBoxCtrl.h"

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
 public:
   typedef GuiCheckBoxCtrl Parent;

   GuiRadioCtrl();

   DECLARE_CONOBJECT(GuiRadioCtrl);
};
