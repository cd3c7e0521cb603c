// Where an object ends up when the callbacks of its own move delete or move
// it: a group or set takes nothing the callbacks deleted and nothing into a
// group they deleted, and an object they placed elsewhere stays where they
// put it, in exactly one group's list. A scene and its objects agree after a
// clear whose callbacks add objects back.

// Wholly in the scene: its graph, the set, the count, the list and a pick
// agree, and it moves.
function cbWhollyIn(%object, %scene)
{
   %list = %scene.getSceneObjectList();
   return %object.getSceneGraph() == %scene.getId() && %scene.isMember(%object)
      && %scene.getSceneObjectCount() == getWordCount(%list) && cbCountWord(%list, %object.getId()) == 1
      && cbCountWord(%scene.pickRect("-1000 -1000", "1000 1000"), %object.getId()) == 1
      && getWord(%object.Position, 0) > 1;
}

//------------------------------------------------------------------------------
// Groups and sets taking a control out of an awake parent, which runs its
// onSleep first.

function CbLeaver::onSleep(%this) { eval($cb::onSleep); }

// CbLeaver, awake in the canvas's content CbLeaverFrom.
function cbLeaver(%onSleep)
{
   cbCanvas();
   $cb::onSleep = %onSleep;
   new GuiControl(CbLeaverFrom) { new GuiControl(CbLeaver); };
   Canvas.setContent(CbLeaverFrom);
   $cb::doomed = "CbLeaver CbLeaverFrom CbG1 CbG3 CbS1";
}

cbRow("membership", "a plain group taking a control that deletes itself in onSleep",
   "cbLeaver(\"%this.delete();\"); new SimGroup(CbG1); CbG1.add(CbLeaver); $cb::count = CbG1.getCount();"
   @ " CbG1.listObjects();",
   "!isObject(CbLeaver) && $cb::count == 0 && CbG1.getCount() == 0 && CbLeaverFrom.getCount() == 0");
cbRow("membership", "a script group given a control by its parentGroup field that deletes itself in onSleep",
   "cbLeaver(\"%this.delete();\"); new ScriptGroup(CbG1); CbLeaver.parentGroup = CbG1;",
   "!isObject(CbLeaver) && CbG1.getCount() == 0 && CbLeaverFrom.getCount() == 0");
cbRow("membership", "GuiGroup taking a control that deletes itself in onSleep",
   "cbLeaver(\"%this.delete();\"); $cb::count = GuiGroup.getCount(); GuiGroup.add(CbLeaver);",
   "!isObject(CbLeaver) && GuiGroup.getCount() == $cb::count");
cbRow("membership", "a plain group taking a control that moves itself into a third group in onSleep",
   "cbLeaver(\"CbG3.add(%this);\"); new SimGroup(CbG1); new SimGroup(CbG3); CbG1.add(CbLeaver);",
   "CbLeaver.getGroup() == CbG3.getId() && CbG3.getCount() == 1 && CbG1.getCount() == 0"
   @ " && CbLeaverFrom.getCount() == 0");
cbRow("membership", "a plain group taking a control that deletes that group in onSleep",
   "cbLeaver(\"CbG1.delete();\"); new SimGroup(CbG1); CbG1.add(CbLeaver);",
   "!isObject(CbG1) && RootGroup.isMember(CbLeaver) && CbLeaverFrom.getCount() == 0");
cbRow("membership", "a plain group taking a control that a set also holds and that deletes itself in onSleep",
   "cbLeaver(\"%this.delete();\"); new SimSet(CbS1); CbS1.add(CbLeaver); new SimGroup(CbG1); CbG1.add(CbLeaver);",
   "!isObject(CbLeaver) && CbS1.getCount() == 0 && CbG1.getCount() == 0");
// A control whose onSleep deletes the parent it is leaving goes with that
// parent (the sanitizer build checks that nothing of it is left behind).
cbRow("membership", "a parent removing a control that deletes that parent in onSleep",
   "cbLeaver(\"CbLeaverFrom.delete();\"); CbLeaverFrom.remove(CbLeaver);",
   "!isObject(CbLeaver) && !isObject(CbLeaverFrom)");
cbRow("membership", "a plain group taking a control that deletes its old parent in onSleep",
   "cbLeaver(\"CbLeaverFrom.delete();\"); new SimGroup(CbG1); CbG1.add(CbLeaver);",
   "!isObject(CbLeaver) && !isObject(CbLeaverFrom) && CbG1.getCount() == 0");
cbRow("membership", "a control taking a control that deletes its old parent's parent in onSleep",
   "cbLeaver(\"\"); new GuiControl(CbLeaverTop); CbLeaverTop.add(CbLeaverFrom); Canvas.setContent(CbLeaverTop);"
   @ " $cb::onSleep = \"CbLeaverTop.delete();\"; new GuiControl(CbG3); CbG3.add(CbLeaver);"
   @ " $cb::doomed = $cb::doomed SPC \"CbLeaverTop\";",
   "!isObject(CbLeaver) && !isObject(CbLeaverFrom) && !isObject(CbLeaverTop) && CbG3.getCount() == 0");
// The same through a clear: a control whose onSleep deletes its parent, or
// the parent's parent, goes with it, and the other child too; a child the
// clear took out before that leaves in the root group.
cbRow("membership", "a parent cleared while its last control deletes that parent in onSleep",
   "cbLeaver(\"CbLeaverFrom.delete();\"); new GuiControl(CbLeaverA); CbLeaverFrom.add(CbLeaverA);"
   @ " CbLeaverFrom.bringToFront(CbLeaverA); CbLeaverFrom.clear(); $cb::doomed = $cb::doomed SPC \"CbLeaverA\";",
   "!isObject(CbLeaver) && !isObject(CbLeaverFrom) && !isObject(CbLeaverA)");
cbRow("membership", "a parent cleared while its last control deletes that parent's parent in onSleep",
   "cbLeaver(\"\"); new GuiControl(CbLeaverTop); CbLeaverTop.add(CbLeaverFrom); Canvas.setContent(CbLeaverTop);"
   @ " new GuiControl(CbLeaverA); CbLeaverFrom.add(CbLeaverA); CbLeaverFrom.bringToFront(CbLeaverA);"
   @ " $cb::onSleep = \"CbLeaverTop.delete();\"; CbLeaverFrom.clear();"
   @ " $cb::doomed = $cb::doomed SPC \"CbLeaverTop CbLeaverA\";",
   "!isObject(CbLeaver) && !isObject(CbLeaverFrom) && !isObject(CbLeaverTop) && !isObject(CbLeaverA)");
cbRow("membership", "a parent cleared while its first control deletes that parent in onSleep",
   "cbLeaver(\"CbLeaverFrom.delete();\"); new GuiControl(CbLeaverA); CbLeaverFrom.add(CbLeaverA);"
   @ " CbLeaverFrom.clear(); $cb::doomed = $cb::doomed SPC \"CbLeaverA\";",
   "!isObject(CbLeaver) && !isObject(CbLeaverFrom) && RootGroup.isMember(CbLeaverA)");
// The control moves into the group it is asked into, through a second move
// that its onSleep makes: it lands once.
cbRow("membership", "a plain group taking a control that adds itself to that group in onSleep",
   "cbLeaver(\"CbG1.add(%this);\"); new SimGroup(CbG1); CbG1.add(CbLeaver);",
   "CbLeaver.getGroup() == CbG1.getId() && CbG1.getCount() == 1 && CbLeaverFrom.getCount() == 0");

//------------------------------------------------------------------------------
// Scene object groups and sets: joining a group in another scene takes the
// object out of its scene, which runs its onRemoveFromScene first.

function CbMember::onRemoveFromScene(%this, %scene) { eval($cb::onLeave); }

// CbM1 in scene CbMW1; an object group CbMG in scene CbMW2; a set CbMS
// holding CbM1.
function cbMemberWorld(%onLeave)
{
   $cb::onLeave = "";
   new z2dSceneGraph(CbMW1);
   new z2dSceneGraph(CbMW2);
   new z2dSceneObject(CbM1) { class = CbMember; LinearVelocity = "10 0"; };
   CbMW1.addToScene(CbM1);
   new z2dSceneObjectGroup(CbMG);
   CbMW2.addToScene(CbMG);
   new z2dSceneObjectSet(CbMS);
   CbMS.add(CbM1);
   $cb::onLeave = %onLeave;
   $cb::count = CbMW2.getSceneObjectCount();
   $cb::doomed = "CbMW1 CbMW2 CbM1 CbMG CbMS";
}

cbRow("membership", "an object group taking an object that deletes itself as it leaves its scene",
   "cbMemberWorld(\"%this.delete();\"); CbMG.add(CbM1);",
   "!isObject(CbM1) && CbMG.getCount() == 0 && CbMS.getCount() == 0 && CbMW2.getSceneObjectCount() == $cb::count");
cbRow("membership", "an object group taking an object that deletes the group as it leaves its scene",
   "cbMemberWorld(\"CbMG.delete();\"); CbMG.add(CbM1);",
   "!isObject(CbMG) && isObject(CbM1) && CbMS.getCount() == 1 && CbMW2.getSceneObjectCount() == $cb::count");
cbRow("membership", "an object group taking an object that joins its own scene again as it leaves it",
   "cbMemberWorld(\"CbMW1.addToScene(%this);\"); CbMG.add(CbM1);",
   "cbWhollyIn(CbM1, CbMW1) && CbMG.getCount() == 0 && CbMW2.getSceneObjectCount() == $cb::count",
   "getWord(CbM1.Position, 0) > 1");

// A group that moves to another scene takes its members along, each one still
// in it at its turn.
cbRow("membership", "a group's member taking the next member out of the group as the group changes scene",
   "cbMemberWorld(\"\"); CbMS.remove(CbM1); CbMG.delete(); new z2dSceneObjectGroup(CbMG);"
   @ " CbMW1.addToScene(CbMG); CbMG.add(CbM1); new z2dSceneObject(CbM2) { class = CbMember; }; CbMG.add(CbM2);"
   @ " $cb::doomed = $cb::doomed SPC \"CbM2\"; $cb::onLeave = \"if (%this == CbM1.getId()) CbMG.remove(CbM2);\";"
   @ " CbMW2.addToScene(CbMG);",
   "CbM1.getSceneGraph() == CbMW2.getId() && CbM2.getSceneGraph() == CbMW1.getId() && CbMG.getCount() == 1");

//------------------------------------------------------------------------------
// A clear takes the last object out until the scene is empty: one that its
// onRemoveFromScene adds back leaves again, one that a callback adds anew
// leaves too, and each ends wholly out of the scene.

// Wholly out: no graph, not in the set, not counted, listed or picked.
function cbWhollyOut(%object, %scene)
{
   return %object.getSceneGraph() == 0 && !%scene.isMember(%object) && %scene.getSceneObjectCount() == 0
      && %scene.getSceneObjectList() $= "" && %scene.pickRect("-1000 -1000", "1000 1000") $= "";
}

function CbBack::onRemoveFromScene(%this, %scene)
{
   $cb::leaves++;
   if ($cb::leaves <= $cb::backTimes)
      %scene.addToScene(%this);
   else if ($cb::leaves <= $cb::backTimes + $cb::newTimes)
      $cb::new[$cb::leaves] = new z2dSceneObject() { class = CbBack; scenegraph = %scene; };
   else if (isObject($cb::backTo))
      $cb::backTo.addToScene(%this);
}

// CbBackA, moving right, in CbBackW; its removals add it back %times times,
// then add a new object %new times; %to takes it after that.
function cbBackWorld(%times, %new, %to)
{
   $cb::leaves = 0;
   $cb::backTimes = %times;
   $cb::newTimes = %new;
   $cb::backTo = %to;
   new z2dSceneGraph(CbBackW);
   new z2dSceneGraph(CbBackW2);
   new z2dSceneObject(CbBackA) { class = CbBack; scenegraph = CbBackW; LinearVelocity = "10 0"; };
   $cb::doomed = "CbBackW CbBackW2 CbBackA";
}

cbRow("membership", "an object adding itself back to its scene in onRemoveFromScene as the scene is cleared",
   "cbBackWorld(3, 0, \"\"); CbBackW.clearScene(false); $cb::result = $cb::leaves;",
   "$cb::result == 4 && isObject(CbBackA) && cbWhollyOut(CbBackA, CbBackW)");
cbRow("membership", "an object adding new objects to its scene in onRemoveFromScene as the scene is cleared",
   "cbBackWorld(0, 2, \"\"); CbBackW.clearScene(false); $cb::result = $cb::leaves;"
   @ " $cb::doomed = $cb::doomed SPC $cb::new1 SPC $cb::new2;",
   "$cb::result == 3 && isObject($cb::new1) && isObject($cb::new2) && cbWhollyOut(CbBackA, CbBackW)"
   @ " && $cb::new1.getSceneGraph() == 0 && $cb::new2.getSceneGraph() == 0");
cbRow("membership", "a cleared scene deleted after its object added itself back",
   "cbBackWorld(1, 0, \"\"); CbBackW.clearScene(false); CbBackW.delete();",
   "!isObject(CbBackW) && isObject(CbBackA) && CbBackA.getSceneGraph() == 0");
cbRow("membership", "objects added back and anew in a deleting clear go with the clear",
   "cbBackWorld(1, 1, \"\"); CbBackW.clearScene(true);",
   "!isObject(CbBackA) && !isObject($cb::new2) && CbBackW.getSceneObjectCount() == 0", "!isObject(CbBackA)");
cbRow("membership", "an object moving to another scene in onRemoveFromScene as its scene is cleared",
   "cbBackWorld(0, 0, CbBackW2); CbBackW.clearScene(false); CbBackW.delete();",
   "cbWhollyIn(CbBackA, CbBackW2)", "getWord(CbBackA.Position, 0) > 1");

// A group moving into a scene whose deletion its members' leaving callbacks
// ask for stays alive in no scene, as a single object does (scene.cs).
cbRow("membership", "a group moving into a scene that its member's onRemoveFromScene deletes",
   "cbMemberWorld(\"\"); CbMS.remove(CbM1); CbMG.delete(); new z2dSceneObjectGroup(CbMG);"
   @ " CbMW1.addToScene(CbMG); CbMG.add(CbM1); $cb::onLeave = \"CbMW2.delete();\"; CbMW2.addToScene(CbMG);",
   "!isObject(CbMW2) && isObject(CbMG) && isObject(CbM1) && CbM1.getSceneGraph() == 0"
   @ " && !CbMW1.isMember(CbMG) && CbMG.getCount() == 1");

// A group leaving its scene whose first member's onRemoveFromScene deletes
// the scene, or puts the group back into it: the walk ends there.

// Group CbMG in CbMW1 holding CbM1 and CbM2, both moving right, and CbM3
// directly in CbMW1.
function cbGroupLeaving(%onLeave)
{
   cbMemberWorld("");
   CbMS.remove(CbM1);
   CbMW1.addToScene(CbMG);
   CbMG.add(CbM1);
   CbMG.add(new z2dSceneObject(CbM2) { class = CbMember; LinearVelocity = "10 0"; });
   CbMW1.addToScene(new z2dSceneObject(CbM3) { class = CbMember; });
   $cb::doomed = $cb::doomed SPC "CbM2 CbM3";
   $cb::onLeave = %onLeave;
   CbMW1.removeFromScene(CbMG);
   $cb::onLeave = "";
}

// In the scene through %group: not in the scene's set itself, but in the
// group, which the set holds; listed once, and it moves.
function cbWhollyInThrough(%object, %group, %scene)
{
   %list = %scene.getSceneObjectList();
   return %object.getSceneGraph() == %scene.getId() && !%scene.isMember(%object) && %group.isMember(%object)
      && %scene.isMember(%group) && %scene.getSceneObjectCount() == getWordCount(%list)
      && cbCountWord(%list, %object.getId()) == 1 && getWord(%object.Position, 0) > 1;
}

// The member still in the scene goes with it, as the scene's own object does.
cbRow("membership", "a group leaving a scene that its first member's onRemoveFromScene deletes",
   "cbGroupLeaving(\"if (%this == CbM1.getId()) CbMW1.delete();\");",
   "!isObject(CbMW1) && isObject(CbM1) && CbM1.getSceneGraph() == 0 && !isObject(CbM2) && !isObject(CbM3)"
   @ " && isObject(CbMG) && CbMG.getCount() == 1");
// The group's return brings its members back; the second, still in the scene
// then, moves out of the group into the scene's set.
cbRow("membership", "a group leaving a scene that its first member's onRemoveFromScene puts it back into",
   "cbGroupLeaving(\"if (%this == CbM1.getId()) CbMW1.addToScene(CbMG);\");",
   "cbWhollyInThrough(CbM1, CbMG, CbMW1) && cbWhollyIn(CbM2, CbMW1) && !CbMG.isMember(CbM2)"
   @ " && CbMG.getCount() == 1 && CbMW1.getSceneObjectCount() == 4",
   "getWord(CbM1.Position, 0) > 1 && getWord(CbM2.Position, 0) > 1");
