// The tick control and its script switch.
#include "gui/core/guiTickCtrl.h"

#include "console/consoleRegistration.h"
#include "platform/platform.h"

// Supplies empty tick operations, so a derived control overrides only those it needs.
IMPLEMENT_CONOBJECT(GuiTickCtrl);

void GuiTickCtrl::interpolateTick(F32) {}
void GuiTickCtrl::processTick() {}
void GuiTickCtrl::advanceTime(F32) {}

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3, "([bool tick=true]) Switches the control's ticking on or off.")
{
   // The count includes two leading entries, so 2 means no argument: ticking goes on.
   object->setProcessTicks(argc < 3 || platformAtob(argv[2]));
}
