// Groups nested far deeper than the stack could follow by recursion: walks,
// paths, writes and deletion all finish, and every object goes.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("deepGroups: " @ %what);
}

function nest(%class, %depth, %prefix)
{
   %top = new (%class)(%prefix @ "0");
   %parent = %top;
   for (%i = 1; %i < %depth; %i++)
   {
      // Only the first levels are named: names are for the path below.
      %child = new (%class)(%i < 2000 ? %prefix @ %i : "");
      %parent.add(%child);
      %parent = %child;
   }
   %parent.setInternalName("deepest");
   $deepest = %parent;
   return %top;
}

setScriptHashing(false);
%before = getSimObjectCnt();

// Deep enough to overflow the stack of an optimised build by recursion.
%top = nest(SimGroup, 100000, "deep");
check(%top.findObjectByInternalName("deepest", true) == $deepest, "search below every level");
check(%top.findObjectByInternalName("deepest") == 0, "a shallow search stays at the top");
%path = "/deep0";
for (%i = 1; %i < 2000; %i++)
   %path = %path @ "/deep" @ %i;
// The top joined the root group when it was made.
check(nameToID(%path) == nameToID("deep1999"), "a path through named levels");
check(nameToID(%path @ "/nothing") == -1, "a path past them");
check(!saveObject(%top, "deep.bin"), "a stream too deep to read back is not written");
%top.save("deep.cs");
%top.delete();
check(getSimObjectCnt() == %before, "every object of the deep tree went");

// Scripted groups below the recursion limit and beyond it: each is told once.
$removed = 0;
function ScriptGroup::onRemove(%this)
{
   $removed++;
}
%scripted = nest(ScriptGroup, 300, "scripted");
%scripted.delete();
check($removed == 300, "every scripted group told of its removal: " @ $removed);
check(getSimObjectCnt() == %before, "every scripted group went");
quit();
