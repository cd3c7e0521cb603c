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
// A group cleared from a member's onRemove while the group is being deleted:
// the members still registered leave for the root group, and what the group
// has already unregistered (the member running the callback too) goes with
// it (the sanitizer build checks that none of it is left behind).
function CbClearsOnRemove::onRemove(%this) { eval($cb::onRemove); }
function cbClearingGroup(%clearer)
{
   $cb::onRemove = "CbG.clear();";
   new SimGroup(CbG);
   for (%i = 0; %i < 3; %i++)
   {
      %name = getWord("CbA CbB CbC", %i);
      CbG.add(new ScriptObject(%name) { class = %name $= %clearer ? "CbClearsOnRemove" : "CbPlain"; });
   }
   $cb::doomed = "CbA CbB CbC";
   CbG.delete();
}
cbRow("sim", "a group being deleted cleared by its middle member in onRemove",
   "cbClearingGroup(CbB);", "!isObject(CbG) && !isObject(CbB) && !isObject(CbC) && RootGroup.isMember(CbA)");
cbRow("sim", "a group being deleted cleared by its first member, the last removed, in onRemove",
   "cbClearingGroup(CbA);", "!isObject(CbG) && !isObject(CbA) && !isObject(CbB) && !isObject(CbC)");
cbRow("sim", "a group being deleted cleared by a member of a group it holds in onRemove",
   "$cb::onRemove = \"CbG.clear();\"; new SimGroup(CbG); new SimGroup(CbH); CbH.add(new ScriptObject(CbA));"
   @ " CbH.add(new ScriptObject(CbB) { class = CbClearsOnRemove; }); CbG.add(CbH); CbG.add(new ScriptObject(CbC));"
   @ " CbG.delete();",
   "!isObject(CbG) && !isObject(CbH) && !isObject(CbA) && !isObject(CbB) && !isObject(CbC)");
cbRow("sim", "an awake control being deleted cleared by its child in onRemove",
   "cbCanvas(); $cb::onRemove = \"CbP.clear();\"; new GuiControl(CbP) { new GuiControl(CbA);"
   @ " new GuiControl(CbB) { class = CbClearsOnRemove; }; new GuiControl(CbC); }; Canvas.setContent(CbP);"
   @ " $cb::doomed = \"CbA CbB CbC\"; CbP.delete();",
   "!isObject(CbP) && !isObject(CbB) && !isObject(CbC) && RootGroup.isMember(CbA)");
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

//------------------------------------------------------------------------------
// Walks over lists: each member there at the start and still there at its
// turn is offered once, in order; one added meanwhile waits; the walk ends
// with its owner. Members a, b and c note their tag in $cb::log and then do
// what $cb::act[tag] says: "self" (leave the list), "next" (take the next
// member out), "add" (add a member d) or "owner" (delete the list's owner).

function cbWalkNote(%word) { $cb::log = trim($cb::log SPC %word); }

function cbWalkStart(%actA, %actB, %actC)
{
   $cb::log = "";
   $cb::act[a] = %actA;
   $cb::act[b] = %actB;
   $cb::act[c] = %actC;
   $cb::act[d] = "";
   $cb::walking = "";
   $cb::added = "";
}

// Behaviours called through their owner, and cleared by it.
new BehaviorTemplate(CbWalkBe);
function CbWalkBe::walk(%this) { cbWalkNote(%this.tag); cbWalkBeAct(%this, $cb::act[%this.tag]); }
function CbWalkBe::onBehaviorRemove(%this)
{
   if ($cb::clearing)
   {
      cbWalkNote("-" @ %this.tag);
      cbWalkBeAct(%this, $cb::act[%this.tag]);
   }
}
function cbWalkBeAct(%this, %act)
{
   %owner = CbWalkO;
   if (%act $= "self")
      %owner.removeBehavior(%this);
   else if (%act $= "next" && isObject(%this.nextBe))
      %owner.removeBehavior(%this.nextBe);
   else if (%act $= "add")
   {
      %new = CbWalkBe.createInstance();
      %new.tag = d;
      %owner.addBehavior(%new);
   }
   else if (%act $= "owner")
      %owner.delete();
   else if (%act $= "front")
      %owner.reOrder(%this.nextBe.nextBe);
}
function cbWalkBehaviors(%actA, %actB, %actC)
{
   cbWalkStart(%actA, %actB, %actC);
   $cb::clearing = false;
   new BehaviorComponent(CbWalkO);
   for (%i = 0; %i < 3; %i++)
   {
      %be = CbWalkBe.createInstance();
      %be.tag = getWord("a b c", %i);
      CbWalkO.addBehavior(%be);
      if (%i > 0)
         %last.nextBe = %be;
      %last = %be;
   }
   $cb::doomed = "CbWalkO";
}
cbRow("sim", "behaviours called through their owner: the first removes itself",
   "cbWalkBehaviors(self, \"\", \"\"); CbWalkO.walk();",
   "$cb::log $= \"a b c\" && CbWalkO.getBehaviorCount() == 2");
cbRow("sim", "behaviours called through their owner: the first removes the next",
   "cbWalkBehaviors(next, \"\", \"\"); CbWalkO.walk();",
   "$cb::log $= \"a c\" && CbWalkO.getBehaviorCount() == 2");
// The count is read at every step: a behaviour added during the call runs in it.
cbRow("sim", "behaviours called through their owner: the first adds one",
   "cbWalkBehaviors(add, \"\", \"\"); CbWalkO.walk();",
   "$cb::log $= \"a b c d\" && CbWalkO.getBehaviorCount() == 4");
cbRow("sim", "behaviours called through their owner: the first moves the third to the front",
   "cbWalkBehaviors(front, \"\", \"\"); CbWalkO.walk();",
   "$cb::log $= \"a c b\" && CbWalkO.getBehaviorCount() == 3");
cbRow("sim", "behaviours called through their owner: the second deletes the owner",
   "cbWalkBehaviors(\"\", owner, \"\"); CbWalkO.walk();",
   "$cb::log $= \"a b\" && !isObject(CbWalkO)");
// Cleared while the set is not empty: one added as another goes goes too.
cbRow("sim", "behaviours cleared: the first adds one as it is removed",
   "cbWalkBehaviors(add, \"\", \"\"); $cb::clearing = true; CbWalkO.clearBehaviors(); $cb::clearing = false;",
   "$cb::log $= \"-a -b -c -d\" && CbWalkO.getBehaviorCount() == 0");
cbRow("sim", "behaviours cleared: the second deletes the owner as it is removed",
   "cbWalkBehaviors(\"\", owner, \"\"); $cb::clearing = true; CbWalkO.clearBehaviors(); $cb::clearing = false;",
   "$cb::log $= \"-a -b -c\" && !isObject(CbWalkO)");

// Components called through their owner, the last added first.
function CbWalkPart::walk(%this)
{
   cbWalkNote(%this.tag);
   %act = $cb::act[%this.tag];
   if (%act $= "self")
      CbWalkC.removeComponents(%this);
   else if (%act $= "next")
      CbWalkC.removeComponents(%this.nextPart);
   else if (%act $= "add")
      CbWalkC.addComponents(new SimComponent() { class = CbWalkPart; tag = d; });
   else if (%act $= "owner")
      CbWalkC.delete();
}
function cbWalkComponents(%actA, %actB, %actC)
{
   cbWalkStart(%actA, %actB, %actC);
   new DynamicConsoleMethodComponent(CbWalkC);
   $cb::doomed = "CbWalkC";
   // Added c, b, a and so called a, b, c: each one's next is the one called after it.
   for (%i = 0; %i < 3; %i++)
   {
      %part = new SimComponent() { class = CbWalkPart; tag = getWord("c b a", %i); };
      %part.nextPart = %last;
      CbWalkC.addComponents(%part);
      %last = %part;
      $cb::doomed = $cb::doomed SPC %part;
   }
}
cbRow("sim", "components called through their owner: the first removes itself",
   "cbWalkComponents(self, \"\", \"\"); CbWalkC.walk();",
   "$cb::log $= \"a b c\" && CbWalkC.getComponentCount() == 2");
cbRow("sim", "components called through their owner: the first removes the next",
   "cbWalkComponents(next, \"\", \"\"); CbWalkC.walk();",
   "$cb::log $= \"a c\" && CbWalkC.getComponentCount() == 2");
cbRow("sim", "components called through their owner: the first adds one",
   "cbWalkComponents(add, \"\", \"\"); CbWalkC.walk();",
   "$cb::log $= \"a b c\" && CbWalkC.getComponentCount() == 4");
cbRow("sim", "components called through their owner: the second deletes the owner",
   "cbWalkComponents(\"\", owner, \"\"); CbWalkC.walk();",
   "$cb::log $= \"a b\" && !isObject(CbWalkC)");
