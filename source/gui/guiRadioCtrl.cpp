// The radio button.
#include "gui/guiRadioCtrl.h"

IMPLEMENT_CONOBJECT(GuiRadioCtrl);

GuiRadioCtrl::GuiRadioCtrl() { mButtonType = ButtonTypeRadio; }
