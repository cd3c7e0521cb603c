// Objects, sets and groups: registration, removal and scheduled calls.
function CbSelfOnRemove::onRemove(%this) { %this.delete(); }
function CbOwnerOnRemove::onRemove(%this) { %this.owner.delete(); }
function CbSelfOnAdd::onAdd(%this) { %this.delete(); }

cbRow("sim", "an object deleting itself in onRemove",
   "new ScriptObject(CbA) { class = CbSelfOnRemove; }; CbA.delete();",
   "!isObject(CbA)");
cbRow("sim", "a child deleting its group in onRemove",
   "new SimGroup(CbG) { new ScriptObject(CbA) { class = CbOwnerOnRemove; owner = CbG; }; }; CbA.delete();",
   "!isObject(CbA) && !isObject(CbG)");
cbRow("sim", "an object deleting itself in onAdd",
   "$cb::made = new ScriptObject(CbA) { class = CbSelfOnAdd; };",
   "$cb::made == 0 && !isObject(CbA)");

// Components: the one added, or the owner it joins, deleted as it joins or leaves.
function CbPart::onComponentAdd(%this, %owner) { eval($cb::onJoin); }
function CbPart::onComponentRemove(%this, %owner) { eval($cb::onLeave); }
cbRow("sim", "a component deleting itself as it joins",
   "$cb::onJoin = \"%this.delete();\"; new SimComponent(CbP) { class = CbPart; };"
   @ "new SimComponent(CbO); $cb::added = CbO.addComponents(CbP); $cb::doomed = \"CbO\";",
   "!isObject(CbP) && isObject(CbO)");
cbRow("sim", "a component deleting the owner it joins",
   "$cb::onJoin = \"%owner.delete();\"; new SimComponent(CbP) { class = CbPart; };"
   @ "new SimComponent(CbO); CbO.addComponents(CbP); $cb::doomed = \"CbP\";",
   "!isObject(CbO) && isObject(CbP)");
cbRow("sim", "a component deleting its owner as it leaves",
   "$cb::onJoin = \"\"; $cb::onLeave = \"%owner.delete();\"; new SimComponent(CbP) { class = CbPart; };"
   @ "new SimComponent(CbO); CbO.addComponents(CbP); CbO.removeComponents(CbP); $cb::doomed = \"CbP\";",
   // The owner takes its components with it.
   "!isObject(CbO) && !isObject(CbP)");

// Behaviours: added, removed and called through their owner.
new BehaviorTemplate(CbBe);
function CbBe::onBehaviorAdd(%this) { eval($cb::onBeAdd); }
function CbBe::onBehaviorRemove(%this) { eval($cb::onBeRemove); }
function CbBe::poke(%this) { eval($cb::onPoke); }
cbRow("sim", "a behaviour deleting its owner as it is added",
   "$cb::onBeAdd = \"%this.owner.delete();\"; new BehaviorComponent(CbO);"
   @ "$cb::be = CbBe.createInstance(); CbO.addBehavior($cb::be); $cb::onBeAdd = \"\";",
   "!isObject(CbO) && !isObject($cb::be)");
cbRow("sim", "a behaviour deleting itself and its owner as it is removed",
   "$cb::onBeRemove = \"%o = %this.owner; %this.delete(); %o.delete();\"; new BehaviorComponent(CbO);"
   @ "$cb::be = CbBe.createInstance(); CbO.addBehavior($cb::be); CbO.removeBehavior($cb::be, false);"
   @ "$cb::onBeRemove = \"\";",
   "!isObject(CbO) && !isObject($cb::be)");
cbRow("sim", "behaviours deleting a sibling behaviour and their owner in a call",
   "$cb::onPoke = \"if (isObject($cb::be2)) $cb::be2.delete(); else %this.owner.delete();\";"
   @ "new BehaviorComponent(CbO); $cb::be1 = CbBe.createInstance(); $cb::be2 = CbBe.createInstance();"
   @ "CbO.addBehavior($cb::be1); CbO.addBehavior($cb::be2); CbO.poke(); CbO.poke();",
   "!isObject(CbO) && !isObject($cb::be1) && !isObject($cb::be2)");
cbRow("sim", "a behaviour owner deleted while its saved behaviours are restored",
   "function CbMissing::onBehaviorMissing(%this, %name) { %this.delete(); }"
   @ "$cb::made = new BehaviorComponent(CbO) { class = CbMissing; _behavior0 = \"CbNoSuchTemplate\";"
   @ "   _behavior1 = \"CbBe\"; };",
   "!isObject(CbO) && $cb::made == 0");

// A scheduled call deleting its own object and its group.
cbRow("sim", "a scheduled method deleting its object and its group",
   "function CbSched::go(%this) { %this.delete(); CbG.delete(); }"
   @ "new SimGroup(CbG) { new ScriptObject(CbA) { class = CbSched; }; }; CbA.schedule(1, go);",
   "!isObject(CbA) && !isObject(CbG)", "!isObject(CbG)");
