#pragma once
// What the containers ask of the GUI editor: whether one is awake, the control
// it adds new controls to, and making a control its selection. The editor
// installs these entries while it exists; without an editor nothing is awake.
class GuiControl;

namespace GuiEditorHooks
{
struct Editor
{
   /// True while a GUI editor is awake (there is one at a time).
   bool (*isAwake)() = nullptr;
   /// The control the awake editor adds new controls to; null when none.
   GuiControl* (*currentAddSet)() = nullptr;
   /// Makes the control the editor's selection.
   void (*setSelection)(GuiControl* control) = nullptr;
};

Editor& editor();

/// True when an editor is installed and awake.
bool editorAwake();
/// The awake editor's add set, null when there is no awake editor.
GuiControl* editorAddSet();
/// Selects the control in the awake editor; nothing without one.
void selectInEditor(GuiControl* control);
} // namespace GuiEditorHooks
