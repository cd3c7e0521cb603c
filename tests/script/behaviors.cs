// Behaviours seen from script: templates attached to several objects, the
// order in which a method call reaches an object's parts, saving and loading
// behaviours, and objects deleted while others still refer to them.
setScriptHashing(false);
setCompanyAndProduct("", "PLX Script Test");

function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("behaviors: " @ %what);
}

//------------------------------------------------------------------------------
// One template, several owners

new BehaviorTemplate(Spinner)
{
   friendlyName = "Spinner";
   behaviorType = "Motion";
   description = "Turns its owner.";
};
Spinner.addBehaviorField(speed, "Turns per tick", float, 1);
Spinner.addBehaviorField(label, "A name", string, "none", "shown in editors");

function Spinner::onBehaviorAdd(%this) { $added++; }
function Spinner::onBehaviorRemove(%this) { $removed++; }
function Spinner::tick(%this, %n)
{
   %this.turns += %this.speed * %n;
   $ticked = $ticked @ %this.owner.getName() @ " ";
}

check(Spinner.description $= "Turns its owner." && Spinner.getBehaviorFieldCount() == 2, "template fields");
check(BehaviorSet.isMember(Spinner), "template joins BehaviorSet");
check(Spinner.getBehaviorFieldUserData(1) $= "shown in editors", "field user data");

$added = 0;
$removed = 0;
for (%i = 1; %i <= 3; %i++)
{
   %rock = new BehaviorComponent("Rock" @ %i);
   %spin = Spinner.createInstance();
   %spin.speed = %i;
   check(%rock.addBehavior(%spin), "attach to rock " @ %i);
}
check($added == 3, "onBehaviorAdd once per attachment");
check(Rock2.getBehavior(spinner).getTemplateName() $= "Spinner", "getBehavior ignores case");
check(Rock2.getBehaviorByIndex(0).owner $= "Rock2", "owner field");

$ticked = "";
Rock1.tick(2);
Rock3.tick(2);
check($ticked $= "Rock1 Rock3 ", "each owner calls its own behaviour");
check(Rock1.getBehavior(Spinner).turns == 2 && Rock3.getBehavior(Spinner).turns == 6, "fields per instance");
check(!Rock1.addBehavior(Rock2), "only instances attach");

//------------------------------------------------------------------------------
// Call order: behaviours in the order added, enabled children last added
// first, then the object's own method

new BehaviorTemplate(First);
new BehaviorTemplate(Second);
function order(%what) { $order = $order @ %what @ " "; return ""; }
function First::ping(%this, %x) { order("first" @ %x); }
function Second::ping(%this, %x) { order("second" @ %x); }
function PartA::ping(%this, %x) { order("partA" @ %x); }
function PartB::ping(%this, %x) { order("partB" @ %x); }
function Owner::ping(%this, %x) { order("own" @ %x); return "done"; }

// While a behaviour runs, a call on its owner reaches the owner alone, once.
function Second::relay(%this) { order("second"); %this.owner.relay(); %this.owner.call(back); }
function Owner::relay(%this) { order("own"); }
function Owner::back(%this) { order("back"); }

new BehaviorComponent(PartA);
new BehaviorComponent(PartB);
new BehaviorComponent(Owner, PartA, PartB);
Owner.addBehavior(First.createInstance());
Owner.addBehavior(Second.createInstance());

$cases = 0;
function orderCase(%script, %expected, %result)
{
   $order = "";
   %got = eval(%script);
   check($order $= %expected, "call order of '" @ %script @ "': got '" @ $order @ "'");
   check(%got $= %result, "result of '" @ %script @ "': got '" @ %got @ "'");
   $cases++;
}

orderCase("return Owner.ping(1);", "first1 second1 partB1 partA1 own1 ", "done");
orderCase("return Owner.call(ping, 2);", "first2 second2 partB2 partA2 own2 ", "done");
orderCase("Owner.callMethod(ping, 3);", "first3 second3 partB3 partA3 own3 ", "");
orderCase("PartB.setEnabled(false); $r = Owner.ping(4); PartB.setEnabled(true); return $r;",
          "first4 second4 partA4 own4 ", "done");
orderCase("Owner.reOrder(Owner.getBehavior(Second)); return Owner.ping(5);", "second5 first5 partB5 partA5 own5 ",
          "done");
orderCase("PartA.ping(6);", "partA6 ", "");
orderCase("return Owner.relay();", "second own back own ", "");
// Methods every object has are the owner's alone.
orderCase("Owner.setName(Owner); return Owner.getBehavior(First).getName();", "", "");
check($cases == 8, "every call-order case ran");

// "delete" is never routed to behaviours.
function First::delete(%this) { order("routed"); }
$order = "";
%firstId = Owner.getBehavior(First);
Owner.delete();
check($order $= "" && !isObject(%firstId) && !isObject(PartA), "delete reaches the owner alone");

//------------------------------------------------------------------------------
// Saved behaviours run back into the same behaviours and values

new BehaviorComponent(Saved);
%tricky = Spinner.createInstance();
%tricky.label = "say \"hi\"\tand\tgo";
%tricky.speed = "";
Saved.addBehavior(%tricky);
%plain = Spinner.createInstance();
%plain.speed = 5;
Saved.addBehavior(%plain);
check(Saved.save("behaviorTest/saved.cs"), "save");
Saved.delete();
check(!isObject(Saved) && !isObject(%tricky), "deleted with its behaviours");

exec("behaviorTest/saved.cs");
check(isObject(Saved) && Saved.getBehaviorCount() == 2, "loaded back: " @ Saved.getBehaviorCount());
%back = Saved.getBehaviorByIndex(0);
check(%back.label $= "say \"hi\"\tand\tgo", "quotes and tabs read back: " @ %back.label);
check(%back.speed $= "", "an empty value reads back empty: '" @ %back.speed @ "'");
check(Saved.getBehaviorByIndex(1).speed $= "5" && Saved.getBehaviorByIndex(1).label $= "none", "defaults");
check(Saved._behavior0 $= "" && Saved._behavior1 $= "", "fields consumed");
check(Saved.getRealBehaviorList() $= "Spinner Spinner ", "name list");

//------------------------------------------------------------------------------
// Objects deleted while others still refer to them

// A template before its instances.
new BehaviorTemplate(Brief);
Brief.addBehaviorField(x, "", int, 0);
%orphan = Brief.createInstance();
Rock1.addBehavior(%orphan);
Brief.delete();
$ticked = "";
Rock1.tick(1);
check($ticked $= "Rock1 ", "a call still reaches the other behaviours");
check(Rock1.save("behaviorTest/orphan.cs"), "save with an orphan");
Rock1.delete();
check(!isObject(%orphan), "the orphan goes with its owner");

// An owner deleted by its own behaviour, on both roads.
function Doomed::boom(%this) { %this.owner.delete(); }
new BehaviorTemplate(Doomed);
new BehaviorComponent(Victim1);
Victim1.addBehavior(Doomed.createInstance());
Victim1.boom();
check(!isObject(Victim1), "deleted during a script call");
new BehaviorComponent(Victim2);
Victim2.addBehavior(Doomed.createInstance());
Victim2.addBehavior(Spinner.createInstance());
Victim2.call(boom);
check(!isObject(Victim2), "deleted during a call by name");

// A subscriber, and a listener, deleted while still registered.
new EventManager(Bus) { queue = "BusQueue"; };
Bus.registerEvent(Ping);
new ScriptObject(Subscriber);
new ScriptObject(Other);
function Other::onPing(%this, %data) { $pinged = %data; return true; }
Bus.subscribe(Subscriber, Ping);
Bus.subscribe(Other, Ping);
Subscriber.delete();
check(Bus.postEvent(Ping, "still here") && $pinged $= "still here", "post after a subscriber went");

new ScriptMsgListener(Ear);
new ScriptMsgListener(Killer);
function Killer::onMessageReceived(%this, %queue, %event, %data) { Ear.delete(); return true; }
function Ear::onMessageReceived(%this, %queue, %event, %data) { $heardByEar = true; return true; }
registerMessageListener(Street, Ear);
registerMessageListener(Street, Killer);
$heardByEar = false;
check(dispatchMessage(Street, "shout"), "dispatch while a listener deletes another");
check(!$heardByEar && !isObject(Ear), "a deleted listener is not called");
Killer.delete();
check(dispatchMessage(Street, "again"), "dispatch to a queue whose listeners went");
unregisterMessageQueue(Street);

Spinner.delete();
Rock2.delete();
check($removed >= 2, "onBehaviorRemove on removal");
quit();
