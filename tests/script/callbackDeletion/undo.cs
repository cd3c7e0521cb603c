// Undo histories: actions undone and redone, added and cleared.
function CbAction::undo(%this) { eval($cb::onUndo); }
function CbAction::onRemove(%this) { eval($cb::onActionRemove); }
// Managers take no class of their own: their callbacks are the class's.
function UndoManager::onAddUndo(%this) { eval($cb::onAddUndo); }
function UndoManager::onUndo(%this) { eval($cb::onHistoryUndo); }

cbRow("undo", "an action deleting its manager and itself as it is undone",
   "$cb::onUndo = \"CbUndo.delete(); %this.delete();\"; new UndoManager(CbUndo);"
   @ "$cb::act = new UndoScriptAction() { class = CbAction; }; $cb::act.addToManager(CbUndo);"
   @ "CbUndo.undo(); $cb::onUndo = \"\";",
   "!isObject(CbUndo) && !isObject($cb::act)");
cbRow("undo", "a manager deleting itself as an action is undone or added",
   "$cb::onHistoryUndo = \"%this.delete();\"; new UndoManager(CbUndo);"
   @ "$cb::act = new UndoScriptAction() { class = CbAction; }; $cb::act.addToManager(CbUndo);"
   @ "$cb::undone = false; $cb::onUndo = \"$cb::undone = true;\"; CbUndo.undo(); $cb::onHistoryUndo = \"\";"
   @ "$cb::onAddUndo = \"%this.delete();\"; new UndoManager(CbUndo2);"
   @ "$cb::act2 = new UndoScriptAction() { class = CbAction; }; $cb::act2.addToManager(CbUndo2);"
   @ "$cb::onAddUndo = \"\"; $cb::onUndo = \"\";",
   "!isObject(CbUndo) && !isObject($cb::act) && !$cb::undone && !isObject(CbUndo2) && !isObject($cb::act2)");
cbRow("undo", "an action deleting its manager as the manager clears it",
   "$cb::onActionRemove = \"if (isObject(CbUndo)) CbUndo.delete();\";"
   @ "new UndoManager(CbUndo);"
   @ "for (%i = 0; %i < 3; %i++) { %a = new UndoScriptAction() { class = CbAction; }; %a.addToManager(CbUndo); }"
   @ "CbUndo.clearAll(); $cb::onActionRemove = \"\";",
   "!isObject(CbUndo)");
