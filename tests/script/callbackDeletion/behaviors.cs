// Behaviours: attaching and detaching them, their methods routed through the
// owner, and the game's native behaviours going on after the script methods
// they call (a mask as its level loads, a switch building its probes).

// The base: onBehaviorAdd and onBehaviorRemove delete the instance, its
// owner, its template or another behaviour of the owner.
new BehaviorTemplate(CbBeTemplate);
function CbBeTemplate::onBehaviorAdd(%this) { eval(%this.owner.cbOnAdd); }
function CbBeTemplate::onBehaviorRemove(%this) { eval(%this.owner.cbOnRemove); }
function CbBeTemplate::ping(%this) { $cbBe::pings = $cbBe::pings @ %this.tag; eval(%this.onPing); }

function cbBeOwner(%name, %onAdd, %onRemove)
{
   %owner = new BehaviorComponent(%name) { cbOnAdd = %onAdd; cbOnRemove = %onRemove; };
   $cb::doomed = $cb::doomed SPC %owner;
   return %owner;
}

function cbBeAttach(%owner, %tag)
{
   %instance = CbBeTemplate.createInstance();
   %instance.tag = %tag;
   $cb::doomed = $cb::doomed SPC %instance;
   $cbBe::attached = %owner.addBehavior(%instance);
   return %instance;
}

cbRow("behaviors", "onBehaviorAdd deleting the instance, its owner or its template",
   "$cbBe::i1 = cbBeAttach(cbBeOwner(CbBeO1, \"%this.delete();\"), 1);"
   @ "$cbBe::i2 = cbBeAttach(cbBeOwner(CbBeO2, \"%this.owner.delete();\"), 2);"
   @ "cbBeAttach(cbBeOwner(CbBeO3), 3); CbBeO3.cbOnAdd = \"%this.template.delete();\";"
   @ "$cbBe::i3 = cbBeAttach(CbBeO3, 4);",
   "!isObject($cbBe::i1) && CbBeO1.getBehaviorCount() == 0 && !isObject($cbBe::i2) && !isObject(CbBeO2)"
   @ " && isObject($cbBe::i3) && CbBeO3.getBehaviorCount() == 2 && !isObject(CbBeTemplate)"
   @ " && isObject(new BehaviorTemplate(CbBeTemplate))");
cbRow("behaviors", "onBehaviorRemove deleting the instance, its owner or a sibling",
   "cbBeOwner(CbBeO1, \"\", \"%this.delete();\"); $cbBe::i1 = cbBeAttach(CbBeO1, 1); CbBeO1.removeBehavior($cbBe::i1);"
   @ "cbBeOwner(CbBeO2, \"\", \"%this.owner.delete();\"); $cbBe::i2 = cbBeAttach(CbBeO2, 2);"
   @ "$cbBe::i3 = cbBeAttach(CbBeO2, 3); CbBeO2.removeBehavior($cbBe::i2);"
   @ "cbBeOwner(CbBeO3, \"\", \"if (isObject($cbBe::i5)) $cbBe::i5.delete();\"); $cbBe::i4 = cbBeAttach(CbBeO3, 4);"
   @ "$cbBe::i5 = cbBeAttach(CbBeO3, 5); $cbBe::i6 = cbBeAttach(CbBeO3, 6); CbBeO3.delete();",
   "!isObject($cbBe::i1) && !isObject(CbBeO2) && !isObject($cbBe::i2) && !isObject($cbBe::i3)"
   @ " && !isObject(CbBeO3) && !isObject($cbBe::i4) && !isObject($cbBe::i5) && !isObject($cbBe::i6)");
cbRow("behaviors", "a method routed through the owner deleting a later behaviour or the owner",
   "cbBeOwner(CbBeO1); $cbBe::i1 = cbBeAttach(CbBeO1, 1); $cbBe::i2 = cbBeAttach(CbBeO1, 2);"
   @ "$cbBe::i3 = cbBeAttach(CbBeO1, 3); $cbBe::i1.onPing = \"$cbBe::i2.delete();\";"
   @ "$cbBe::pings = \"\"; CbBeO1.ping(); $cbBe::first = $cbBe::pings;"
   @ "cbBeOwner(CbBeO2); $cbBe::i4 = cbBeAttach(CbBeO2, 4); $cbBe::i5 = cbBeAttach(CbBeO2, 5);"
   @ "$cbBe::i4.onPing = \"%this.owner.delete();\"; $cbBe::pings = \"\"; CbBeO2.ping();",
   "$cbBe::first $= \"13\" && $cbBe::pings $= \"4\" && !isObject(CbBeO2) && !isObject($cbBe::i5)");

//------------------------------------------------------------------------------
// The game's behaviours, as the game's scripts name their templates.
new BeMaskTemplate(BeMask);
new BeSwitchTemplate(BeSwitch);
function BeMask::initMaskLayer(%this) { eval(%this.onInit); }
function BeMask::enableMask(%this, %on) { $cbBe::masksEnabled = $cbBe::masksEnabled @ %this.getId() @ " "; }
function CbBeOwner::addDependentBehavior(%this, %name) { eval(%this.onDependent); return ""; }

/// Raises the events, each in a pass of its own, and tells whether the
/// expression holds afterwards.
function cbBeRaise(%events)
{
   for (%i = 0; %i < getWordCount(%events); %i++)
      triggerEvent(getWord(%events, %i));
   return true;
}

/// A mask on a wall of its own scene, subscribed to its level's loading.
function cbBeMask(%n, %onDependent, %onInit)
{
   %world = new z2dSceneGraph("CbBeWorld" @ %n);
   %wall = new z2dSceneObject("CbBeWall" @ %n) { scenegraph = %world; class = CbBeOwner; onDependent = %onDependent; };
   %mask = BeMask.createInstance();
   %mask.layer = "main";
   %mask.onInit = %onInit;
   %wall.addBehavior(%mask);
   subscribeToEvent(%mask, onLevelLoadFinished10);
   $cb::doomed = $cb::doomed SPC %world;
   return %mask;
}

cbRow("behaviors", "a mask deleting itself, its owner or its scene as its level loads",
   "$cb::doomed = new ScriptGlobals(CbBeGlobals); CbBeGlobals.updateLayerData(); $cbBe::masksEnabled = \"\";"
   @ "$cbBe::m1 = cbBeMask(1, \"\", \"%this.delete();\");"
   @ "$cbBe::m2 = cbBeMask(2, \"%this.delete();\", \"\");"
   @ "$cbBe::m3 = cbBeMask(3, \"\", \"CbBeWorld3.delete();\");"
   @ "$cbBe::m4 = cbBeMask(4, \"\", \"\");"
   @ "triggerEvent(onLevelLoadFinished10);",
   // A mask left subscribed after its delete would be called by these.
   "cbBeRaise(\"onShowParalaxLayers onHideParalaxLayers\")"
   @ " && !isObject($cbBe::m1) && !isObject(CbBeWall2) && !isObject($cbBe::m2) && !isObject(CbBeWorld3)"
   @ " && !isObject($cbBe::m3) && isObject($cbBe::m4) && $cbBe::masksEnabled $= ($cbBe::m4.getId() @ \" \")"
   @ " && onShowParalaxLayers.getCount() == 1");

// The switch: a probe per parallax layer, each placed by script and mounted
// to its layer's node.
function z2dSceneObject::initLayerPosition(%this, %layer)
{
   %script = $cbBe::onProbe;
   $cbBe::onProbe = "";
   eval(%script);
}

function cbBeSwitch(%n)
{
   %world = new z2dSceneGraph("CbBeWorldS" @ %n);
   new z2dSceneObject("CbBeArea" @ %n) { scenegraph = %world; Size = "10 10"; };
   %lever = new z2dSceneObject("CbBeLever" @ %n) { scenegraph = %world; };
   %switch = BeSwitch.createInstance();
   %switch.onContainer = "CbBeArea" @ %n;
   %lever.addBehavior(%switch);
   $cb::doomed = $cb::doomed SPC %world;
   return %switch;
}

function cbBeSwitchBuilt(%switch, %onProbe)
{
   $cbBe::onProbe = %onProbe;
   %switch.onLevelLoadFinished();
   $cbBe::onProbe = "";
}

/// After the deletes: the events the switches subscribed to, and a switch
/// built once the layer node its probes mount to is gone.
function cbBeSwitchesAfter()
{
   cbBeRaise("onUpdateFirstTick10 onUpdateFirstTick30");
   $cbBe::s5 = cbBeSwitch(5);
   cbBeSwitchBuilt($cbBe::s5, "");
   cbBeRaise("onUpdateFirstTick10 onUpdateFirstTick30");
   return true;
}

cbRow("behaviors", "a switch's probe deleting the switch, its owner, its scene or the layer node it mounts to",
   "$cb::doomed = new ScriptGlobals(CbBeGlobals); CbBeGlobals.updateLayerData();"
   @ "$cb::doomed = $cb::doomed SPC new z2dSceneObject(CbBeNode);"
   @ "$LAYER_NODEbackground_2 = CbBeNode; CbBeGlobals.storeLayerNodes();"
   @ "$cbBe::s1 = cbBeSwitch(1); cbBeSwitchBuilt($cbBe::s1, \"$cbBe::s1.delete();\");"
   @ "$cbBe::s2 = cbBeSwitch(2); cbBeSwitchBuilt($cbBe::s2, \"CbBeLever2.delete();\");"
   @ "$cbBe::s3 = cbBeSwitch(3); cbBeSwitchBuilt($cbBe::s3, \"CbBeWorldS3.delete();\");"
   @ "$cbBe::s4 = cbBeSwitch(4); cbBeSwitchBuilt($cbBe::s4, \"CbBeNode.delete();\");"
   @ "$LAYER_NODEbackground_2 = \"\";",
   "cbBeSwitchesAfter() && !isObject($cbBe::s1) && !isObject(CbBeLever2) && !isObject($cbBe::s2)"
   @ " && !isObject(CbBeWorldS3) && !isObject($cbBe::s3) && isObject($cbBe::s4) && !isObject(CbBeNode)"
   @ " && isObject($cbBe::s5)",
   // A deleted switch's main probe goes at its scene's next tick; then left in
   // each scene are its tile map, the area and the lever if it is still there.
   "CbBeWorldS1.getSceneObjectCount() == 3 && CbBeWorldS2.getSceneObjectCount() == 2");

// A reactive block asks whether what hit it is the player before it reacts;
// the answer's script deletes the behaviour, the block or the hitter.
new BeReactiveBreakingTemplate(BeReactiveBreaking);
function BeReactiveBreaking::behaviorQuarry(%this) { $cbBe::quarried = $cbBe::quarried @ %this.tag; }
function isPlayer(%id)
{
   %script = %id.onHit;
   %id.onHit = "";
   eval(%script);
   return false;
}

function cbBeBlock(%n, %onHit)
{
   %world = new z2dSceneGraph("CbBeWorldR" @ %n);
   %world.setConstantForce("0 100", true);
   %block = new z2dSceneObject("CbBeBlock" @ %n) { scenegraph = %world; Position = "0 20"; Size = "50 10";
      Immovable = true; CollisionActiveReceive = true; CollisionDetectionMode = POLYGON; };
   %block.setCollisionReceiveCallback(true);
   %reactive = BeReactiveBreaking.createInstance();
   %reactive.tag = %n;
   %reactive.wantsCollisionReceiveCallback = true;
   %block.addBehavior(%reactive);
   new z2dSceneObject("CbBeHitter" @ %n) { scenegraph = %world; Size = "10 10"; CollisionActiveSend = true;
      CollisionDetectionMode = POLYGON; CollisionResponseMode = CLAMP; onHit = %onHit; };
   $cb::doomed = $cb::doomed SPC %world;
   return %reactive;
}

cbRow("behaviors", "a reactive block's hit deleting the behaviour, the block or the hitter",
   "$cbBe::quarried = \"\"; $cbBe::r1 = cbBeBlock(1, \"$cbBe::r1.delete();\"); cbBeBlock(2, \"CbBeBlock2.delete();\");"
   @ "cbBeBlock(3, \"CbBeHitter3.delete();\"); cbBeBlock(4, \"\");",
   "strstr($cbBe::quarried, \"1\") < 0 && strstr($cbBe::quarried, \"2\") < 0 && strstr($cbBe::quarried, \"3\") < 0"
   @ " && !isObject($cbBe::r1) && !isObject(CbBeBlock2) && !isObject(CbBeHitter3)",
   "strstr($cbBe::quarried, \"4\") >= 0");
