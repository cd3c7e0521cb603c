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
