// Namespace links that would close a cycle are refused and every call still
// ends (before, any method call after such a link never returned).
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("namespaceLinks: " @ %what);
}

function ScriptObject::greet(%this) { return "hello " @ %this.getName(); }

// An object named after its own class.
new SimObject(SimObject);
check(SimObject.getClassName() $= "SimObject", "a method call on the object ends");
check(SimObject.isMethod("delete"), "the class methods are still found");

// A superclass that already lies above the class.
%a = new ScriptObject(CycleA) { superclass = "SimObject"; };
check(%a.superclass $= "", "the refused superclass is emptied");
check(%a.greet() $= "hello CycleA", "the object's methods are found");

// A class field naming the object's own class.
%b = new ScriptObject(CycleB) { class = "ScriptObject"; };
check(%b.class $= "" && %b.greet() $= "hello CycleB", "a class link onto itself is refused");

SimObject.delete();
%a.delete();
%b.delete();

// The links still work for objects made afterwards.
%c = new ScriptObject(CycleC) { class = "CycleClass"; };
function CycleClass::kind(%this) { return "cycle class"; }
check(%c.kind() $= "cycle class" && %c.greet() $= "hello CycleC", "later links");
%c.delete();
quit();
