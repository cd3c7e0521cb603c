// The GUI editor's entries, empty until an editor installs them.
#include "gui/core/guiEditorHooks.h"

namespace GuiEditorHooks
{
Editor& editor()
{
   static Editor entries;
   return entries;
}

bool editorAwake() { return editor().isAwake && editor().isAwake(); }

GuiControl* editorAddSet() { return editorAwake() && editor().currentAddSet ? editor().currentAddSet() : nullptr; }

void selectInEditor(GuiControl* control)
{
   if (editorAwake() && editor().setSelection)
      editor().setSelection(control);
}
} // namespace GuiEditorHooks
