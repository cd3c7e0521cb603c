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
   "!isObject(CbG1) && CbLeaver.getGroup() == RootGroup.getId() && CbLeaverFrom.getCount() == 0");
cbRow("membership", "a plain group taking a control that a set also holds and that deletes itself in onSleep",
   "cbLeaver(\"%this.delete();\"); new SimSet(CbS1); CbS1.add(CbLeaver); new SimGroup(CbG1); CbG1.add(CbLeaver);",
   "!isObject(CbLeaver) && CbS1.getCount() == 0 && CbG1.getCount() == 0");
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
// A clear whose onRemoveFromScene adds the object back: the object is wholly
// in the scene afterwards (counted, listed, picked, moving), the clear ends
// even when every removal adds it back, and deleting the scene afterwards
// takes the object with it.

function CbBack::onRemoveFromScene(%this, %scene)
{
   $cb::leaves++;
   if ($cb::backTimes < 0 || $cb::leaves <= $cb::backTimes)
      %scene.addToScene(%this);
   else if (isObject($cb::backTo))
      $cb::backTo.addToScene(%this);
}

// CbBackA, moving right, in CbBackW; its removals add it back %times times
// (-1: always); %to takes it after that.
function cbBackWorld(%times, %to)
{
   $cb::leaves = 0;
   $cb::backTimes = %times;
   $cb::backTo = %to;
   new z2dSceneGraph(CbBackW);
   new z2dSceneGraph(CbBackW2);
   new z2dSceneObject(CbBackA) { class = CbBack; scenegraph = CbBackW; LinearVelocity = "10 0"; };
   $cb::doomed = "CbBackW CbBackW2 CbBackA";
}

cbRow("membership", "an object adding itself back to its scene in onRemoveFromScene as the scene is cleared",
   "cbBackWorld(1, \"\"); CbBackW.clearScene(false); $cb::result = $cb::leaves;",
   "$cb::result == 1 && cbWhollyIn(CbBackA, CbBackW)", "getWord(CbBackA.Position, 0) > 1");
cbRow("membership", "an object always adding itself back in onRemoveFromScene as its scene is cleared",
   "cbBackWorld(-1, \"\"); CbBackW.clearScene(false); $cb::result = $cb::leaves;",
   "$cb::result == 1 && cbWhollyIn(CbBackA, CbBackW)", "getWord(CbBackA.Position, 0) > 1");
cbRow("membership", "a cleared scene deleted after its object added itself back",
   "cbBackWorld(-1, \"\"); CbBackW.clearScene(false); CbBackW.delete();",
   "!isObject(CbBackW) && !isObject(CbBackA)");
cbRow("membership", "an object added back in a deleting clear goes with the clear",
   "cbBackWorld(1, \"\"); CbBackW.clearScene(true);",
   "!isObject(CbBackA) && CbBackW.getSceneObjectCount() == 0", "!isObject(CbBackA)");
cbRow("membership", "an object moving to another scene in onRemoveFromScene as its scene is cleared",
   "cbBackWorld(0, CbBackW2); CbBackW.clearScene(false); CbBackW.delete();",
   "cbWhollyIn(CbBackA, CbBackW2)", "getWord(CbBackA.Position, 0) > 1");
