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
// Cleared until the stacks are empty: an action added as another goes goes too.
cbRow("undo", "a history cleared: the first action adds one as it goes",
   "cbWalkHistory(add, \"\", \"\");",
   "$cb::log $= \"a b c d clear\" && CbWalkUndo.getUndoCount() == 0 && CbWalkUndo.getRedoCount() == 0"
   @ " && !isObject($cb::added)");
cbRow("undo", "a history cleared: the second action deletes the history as it goes",
   "cbWalkHistory(\"\", owner, \"\");", "$cb::log $= \"a b c\" && !isObject(CbWalkUndo)");

// An action whose leaving callback places it in a history as it moves to
// another or is deleted: only the history it names holds it, and deleting it
// leaves it on no stack.
function UndoManager::onRemoveUndo(%this) { eval($cb::onRemoveUndo); }
function cbPlacedAction(%to, %move)
{
   new UndoManager(CbUndo1);
   new UndoManager(CbUndo2);
   new UndoManager(CbUndo3);
   $cb::act = new UndoScriptAction() { class = CbAction; };
   $cb::act.addToManager(CbUndo1);
   $cb::to = %to;
   $cb::placed = false;
   $cb::onRemoveUndo = "if (%this == CbUndo1.getId() && !$cb::placed) { $cb::placed = true;"
      @ " $cb::act.addToManager($cb::to); }";
   if (%move)
      $cb::act.addToManager(CbUndo2);
   %held = CbUndo1.getUndoCount() SPC CbUndo2.getUndoCount() SPC CbUndo3.getUndoCount();
   $cb::act.delete();
   $cb::onRemoveUndo = "";
   %left = CbUndo1.getUndoCount() SPC CbUndo2.getUndoCount() SPC CbUndo3.getUndoCount();
   // Nothing freed is left to undo.
   CbUndo1.undo();
   CbUndo2.undo();
   CbUndo3.undo();
   CbUndo1.delete();
   CbUndo2.delete();
   CbUndo3.delete();
   return %held @ "|" @ %left;
}
cbRow("undo", "an action placed in a history by the callbacks of its move or its deletion",
   "$cb::back = cbPlacedAction(CbUndo1, true); $cb::away = cbPlacedAction(CbUndo3, true);"
   @ " $cb::again = cbPlacedAction(CbUndo1, false);",
   "$cb::back $= \"1 0 0|0 0 0\" && $cb::away $= \"0 0 1|0 0 0\" && $cb::again $= \"1 0 0|0 0 0\"");
