// The switch, trampoline, spawn, swing and spider-net behaviours as the
// game's scripts see them: template and instance classes, every native
// method reached from an instance, field defaults, and objects that the
// behaviours hold deleted before them.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("beLevelParts: " @ %what);
}

new z2dSceneGraph(World);
new ScriptGlobals(Globals);
new MirnCamera(Cam) { scenegraph = World; };
Globals.setCamera(Cam);

%behaviors = "BeSwitch BeTrampolineBranch BeSpawnPoint BeSpawnStones BeSwing BeSpidernet BeWeighter";
for (%i = 0; %i < getWordCount(%behaviors); %i++)
{
   %name = getWord(%behaviors, %i);
   %template = eval("return new " @ %name @ "Template(" @ %name @ ");");
   check(%template.getClassName() $= (%name @ "Template"), "template class " @ %name);
   check(BehaviorSet.isMember(%template), %name @ " joins BehaviorSet");
   %instance = %template.createInstance();
   check(%instance.getClassName() $= (%name @ "Instance"), "instance class " @ %name);
   check(%instance.getTemplateName() $= %name, "template of " @ %name);
   check(%instance.isMethod(createInstance), %name @ " createInstance");
}

function hasMethods(%object, %names)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      check(%object.isMethod(getWord(%names, %i)), %object.getClassName() @ " has " @ getWord(%names, %i));
}
hasMethods(BeSwitch.createInstance(), "onLevelLoadFinished1 onLevelLoadFinished onUpdateFirstTick10"
   SPC "onUpdateFirstTick30 switchOn switchOff");
hasMethods(BeTrampolineBranch.createInstance(), "onRotatorFinish onTargetReached onMaximumReached onRotationFinish");
hasMethods(BeSpawnPoint.createInstance(), "onUpdateTick10 showTime");
hasMethods(BeSwing.createInstance(), "onLevelLoadFinished40 onUpdateTick10");
hasMethods(BeSpidernet.createInstance(), "onUpdateTick32ms switchOn switchOff");
hasMethods(BeWeighter.createInstance(), "switchOn switchOff");

// Field defaults as the instances read them back.
%s = BeSwitch.createInstance();
check(%s.switchOffAtStart == 1 && %s.callPlay == 0 && %s.nearestZoomFactor == 1 && %s.toggleInnerObjects == 0,
   "switch defaults");
%s.excludeBehaviors = "A B";
check(%s.excludeBehaviors $= "", "list fields read as nothing");
%t = BeTrampolineBranch.createInstance();
check(%t.maxBendAngle == 38 && %t.bendDuration == 0.45 && %t.maxImpactSpeed == 1 && %t.distanceFactor == 0,
   "trampoline defaults");
%w = BeSwing.createInstance();
check(%w.rideOnDamping == 0.2 && %w.freeFallDamping == 0.5 && %w.numParts == 0, "swing defaults");
%n = BeSpidernet.createInstance();
check(%n.left == 1 && %n.level == 1, "net defaults");
%p = BeSpawnPoint.createInstance();
check(%p.number == 0 && %p.activated == 0 && %p.timeDisplaySet $= "", "spawn point defaults");

// Behaviour fields of the template reach the instance.
BeSwing.addBehaviorField(numParts, "Parts of a liana", int, 9);
check(BeSwing.createInstance().numParts == 9, "template field default");

// Methods of instances are not for the template object.
BeSwitch.switchOn();

// Objects held by the behaviours, deleted first.
new z2dSceneObject(Lever) { scenegraph = World; };
%lever = BeSwitch.createInstance();
%lever.ons = "Lever";
Lever.addBehavior(%lever);
%lever.onLevelLoadFinished();
%group = new SimSet(Load);
%weigher = BeWeighter.createInstance();
%weigher.currentGroup = Load;
check(%weigher.currentGroup $= "Load", "weighter group");
Load.delete();
check(%weigher.currentGroup $= "", "weighter group deleted first");
%t.branchGroup = new SimSet(Branches);
%t.pivotTrampBehavior = %t;
Branches.delete();
%t.onRotatorFinish();
%t.delete();
Lever.delete();
check(!isObject(%lever), "switch goes with its owner");

echo("beLevelParts: all checks passed");
quit();
