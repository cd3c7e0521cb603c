// Filling the control class list.
#include "gui/editor/guiControlListPopup.h"

#include "console/consoleRegistration.h"
#include "gui/guiCanvas.h"
#include "gui/utility/guiInputCtrl.h"

IMPLEMENT_CONOBJECT(GuiControlListPopUp);

void GuiControlListPopUp::declareFields() { Parent::declareFields(); }

bool GuiControlListPopUp::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clear();
   AbstractClassRep* control = GuiControl::getStaticClassRep();
   AbstractClassRep* canvas = GuiCanvas::getStaticClassRep();
   AbstractClassRep* input = GuiInputCtrl::getStaticClassRep();
   // Canvases and input catchers are not controls a GUI is edited with.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (rep->isClass(control) && !rep->isClass(canvas) && !rep->isClass(input))
         addEntry(rep->getClassName(), 0, 0);
   sort();
   return true;
}
