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

// A history cleared: its actions a, b and c go oldest first (cbWalkStart and
// cbWalkNote are in sim.cs); each notes its tag, then does its $cb::act.
function CbWalkAction::onRemove(%this)
{
   if ($cb::walking !$= "undo")
      return;
   cbWalkNote(%this.tag);
   %act = $cb::act[%this.tag];
   if (%act $= "add")
   {
      $cb::added = new UndoScriptAction() { class = CbWalkAction; tag = d; };
      $cb::added.addToManager(CbWalkUndo);
   }
   else if (%act $= "owner")
      CbWalkUndo.delete();
}
function UndoManager::onClear(%this) { if ($cb::walking $= "undo") cbWalkNote(clear); }
function cbWalkHistory(%actA, %actB, %actC)
{
   cbWalkStart(%actA, %actB, %actC);
   new UndoManager(CbWalkUndo);
   $cb::doomed = "CbWalkUndo";
   for (%i = 0; %i < 3; %i++)
   {
      %action = new UndoScriptAction() { class = CbWalkAction; tag = getWord("a b c", %i); };
      %action.addToManager(CbWalkUndo);
   }
   $cb::walking = undo;
   CbWalkUndo.clearAll();
   $cb::walking = "";
}
cbRow("undo", "a history cleared: the first action adds one as it goes",
   "cbWalkHistory(add, \"\", \"\");",
   "$cb::log $= \"a b c clear\" && CbWalkUndo.getUndoCount() == 1 && CbWalkUndo.getRedoCount() == 0");
cbRow("undo", "a history cleared: the second action deletes the history as it goes",
   "cbWalkHistory(\"\", owner, \"\");", "$cb::log $= \"a b c\" && !isObject(CbWalkUndo)");
