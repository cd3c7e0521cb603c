// Game behaviours as the game's scripts use them: template objects named
// like the behaviour, instances made from their fields, every native method
// reached from an instance, and a rotating platform driven by the scripts'
// tick events.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("bePattern: " @ %what);
}

function hasMethods(%object, %names)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
      check(%object.isMethod(getWord(%names, %i)), %object.getClassName() @ " has " @ getWord(%names, %i));
}

new z2dSceneGraph(World);
new ScriptGlobals(Globals);
new MirnCamera(Cam) { scenegraph = World; };
Globals.setCamera(Cam);

%behaviors = "BeRotate BeCounterRotate BeKeepOrientation BeLookAtRotate BeTranslate BeVanishingGridPart"
   SPC "BeZoomFader BeZoomScaling";
for (%i = 0; %i < getWordCount(%behaviors); %i++)
{
   %name = getWord(%behaviors, %i);
   %template = eval("return new " @ %name @ "Template(" @ %name @ ");");
   check(%template.getClassName() $= (%name @ "Template"), "template class " @ %name);
   check(BehaviorSet.isMember(%template), %name @ " joins BehaviorSet");
   check(%template.isMethod(createInstance), %name @ " makes instances");
   %instance = %template.createInstance();
   check(%instance.getClassName() $= (%name @ "Instance"), "instance class " @ %name);
   check(%instance.getTemplateName() $= %name, "template of " @ %name);
   // The class alone makes an instance of no template.
   check(isObject(eval("return new " @ %name @ "Instance();")), "bare instance " @ %name);
}

hasMethods(BeRotate.createInstance(), "onUpdateTick15 onUpdateTick32ms setPivotVelocityToAngle setPivotVelocity"
   SPC "getPivotRotation setPivotRotation resizeOwner pause resume onRotationStart onRotationFinish switchOn switchOff");
hasMethods(BeCounterRotate.createInstance(), "onRotationStart onRotationUpdate onRotationFinish");
hasMethods(BeKeepOrientation.createInstance(), "onUpdateTick10 onRotationUpdate onRotationFinish finishRotation");
hasMethods(BeLookAtRotate.createInstance(), "onUpdateTick30 onUpdateFrame collectObjectsInBehavior");
hasMethods(BeTranslate.createInstance(), "onUpdateTick32ms onUpdateTick15 pause resume onRotationStart"
   SPC "onRotationFinish updateVelocity");
hasMethods(BeVanishingGridPart.createInstance(), "onLevelLoadFinished onUpdateTick32ms");
hasMethods(BeZoomFader.createInstance(), "onUpdateFrame10");
hasMethods(BeZoomScaling.createInstance(), "onUpdateFrame10 getZoomFactor");

// Field defaults, and behaviour fields of the template reaching the instance.
%r = BeRotate.createInstance();
check(%r.angle == 10 && %r.time == 2 && %r.loop && !%r.loop4ever && %r.mode $= "SMOOTH" && %r.sincParams $= "3 1 1",
   "rotate defaults");
%t = BeTranslate.createInstance();
check(z2dVectorCompare(%t.distanceVector, "5 0") && %t.loop && !%t.isRotator, "translate defaults");
%z = BeZoomScaling.createInstance();
check(%z.targetZoomFactor == 0.5 && %z.outerZoomFactor == 1 && %z.nearRadius == 0.5 && %z.farRadius == 1,
   "zoom scaling defaults");
BeRotate.addBehaviorField(angle, "", float, 90);
BeRotate.addBehaviorField(sound, "", string, "creak");
%r = BeRotate.createInstance();
check(%r.angle == 90 && %r.sound $= "creak", "template fields reach the instance");

// A method called on the template itself is refused, not run on it.
BeRotate.switchOff();
check(BeRotate.isSwitchedOff $= "", "template not switched");

// A rotating platform as the level scripts make it: the script creates the
// smoother from the fields and starts the run; the tick events drive it.
setScriptTickDuration(0.032);
setLastTickTime(0);
function BeRotate::onBehaviorAdd(%this)
{
   %this.smoother = new Smoother();
   %this.smoother.init(%this.time, 0, %this.angle, "LIN");
   %this.isRotating = true;
   %this.resume();
}
new z2dSceneObject(Wheel) { scenegraph = World; };
new z2dSceneObject(Platform) { scenegraph = World; };
%r = BeRotate.createInstance();
%r.pivot = Wheel;
%r.time = 1;
Platform.addBehavior(%r);
check(onUpdateTick15.isMember(%r), "the run ticks");
setLastTickTime(0.5);
triggerEvent(onUpdateTick15);
check(mAbs(Wheel.getAngularVelocity() - 45 / 0.032) < 0.5, "wheel turns toward 45: " @ Wheel.getAngularVelocity());
%smoother = %r.smoother;
Platform.removeBehavior(%r);
check(!isObject(%smoother), "smoother removed with its behaviour");
quit();
