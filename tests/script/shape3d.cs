// The 3D shape object as script sees it: every method is there and takes the
// argument counts it was made for, the fields and methods read a shape of the
// test data (the folder given as the last argument), and the messages of a
// shape-less object return their failure values.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("shape3d: " @ %what);
}

addResPath($Game::argv[$Game::argc - 1] @ "/shapes");
$cube = $Game::argv[$Game::argc - 1] @ "/shapes/cube.dts";
$animated = $Game::argv[$Game::argc - 1] @ "/shapes/animated.dts";

/// "0, 0, ..." with %n zeros.
function zeros(%n)
{
   %list = "";
   for (%i = 0; %i < %n; %i++)
      %list = %list @ (%i ? ", 0" : "0");
   return %list;
}

// Name, fewest and most arguments (the object and the method name counted).
%methods =
   "setShape 3 3" TAB "setSkin 4 4" TAB "getTextureFileList 2 2" TAB "playAnimation 3 5" TAB
   "playAnimationSequence 3 5" TAB "setTimeScale 3 3" TAB "setShapeRotation 3 5" TAB
   "setShapeAngularVelocity 3 5" TAB "setShapeOffset 3 5" TAB "setShapeScale 3 5" TAB "setTriggerActive 3 3" TAB
   "setDetailLevel 3 4" TAB "getDetailLevelCount 2 2" TAB "getCurrentDetailLevel 2 2" TAB
   "getCurrentIntraDetailLevel 2 2" TAB "getShapeAngularVelocity 2 2" TAB "getShapeAngularRotation 2 2" TAB
   "getShapeRotation 2 2" TAB "getShapeOffset 2 2" TAB "getShapeScale 2 2";

new z2dSceneGraph(ShapeScene);
%shape = new z2dShape3D(Probe) { scenegraph = ShapeScene; Size = "10 10"; };
check(isObject(%shape), "the class is made by name");
check(%shape.isMemberOfClass("z2dSceneObject"), "it is a scene object");

for (%i = 0; %i < getFieldCount(%methods); %i++)
{
   %entry = getField(%methods, %i);
   %name = getWord(%entry, 0);
   check(%shape.isMethod(%name), "method " @ %name);
   // A call outside the counts runs nothing and returns nothing.
   if (getWord(%entry, 1) > 2)
      check(eval("return Probe." @ %name @ "(" @ zeros(getWord(%entry, 1) - 3) @ ");") $= "",
         %name @ " below its fewest arguments");
   check(eval("return Probe." @ %name @ "(" @ zeros(getWord(%entry, 2) - 1) @ ");") $= "",
      %name @ " above its most arguments");
}

// Without a shape: failure values.
check(Probe.playAnimation(spin) $= "0", "playAnimation without a shape");
check(Probe.getDetailLevelCount() $= "0", "getDetailLevelCount without a shape");
check(Probe.getTextureFileList() $= "", "getTextureFileList without a shape");
check(Probe.setShape("") $= "0", "setShape without a name");

// Defaults and the vector forms.
check(Probe.getShapeScale() $= "1.000000 1.000000 1.000000", "default scale " @ Probe.getShapeScale());
check(Probe.shapeScale $= "1 1 1", "scale field " @ Probe.shapeScale);
check(Probe.setShapeRotation(90, 0, 0) && Probe.getShapeRotation() $= "1.570796 0.000000 0.000000",
   "rotation in degrees");
%turn = Probe.getShapeAngularRotation();
check(getWordCount(%turn) == 4 && mAbs(getWord(%turn, 0)) == 1 && getWord(%turn, 3) $= "1.570796",
   "rotation as axis and angle: " @ %turn);
check(Probe.setShapeOffset("1 2 3") && Probe.shapeOffset $= "1 3 2", "offset field " @ Probe.shapeOffset);
check(!Probe.setShapeScale(1, 0, 1), "a zero scale is refused");

// With a shape.
check(Probe.setShape($cube), "the cube loads");
check(Probe.getDetailLevelCount() == 2, "two detail levels");
check(Probe.setDetailLevel(1, 0.5) && Probe.detailLevel == 1, "detail level 1");
check(!Probe.setDetailLevel(2), "detail level 2 refused");
check(!Probe.playAnimation(spin), "the cube has no animations");

Probe.shape = $animated;
check(Probe.shape $= $animated, "shape field " @ Probe.shape);
check(Probe.playAnimation(spin, 0.5) && Probe.animation $= "spin", "spin plays");
check(!Probe.playAnimation(nothing), "an unknown sequence");
check(Probe.playAnimationSequence(0, 0, 0.25), "a cross-fade into sequence 0");
check(!Probe.playAnimationSequence(1), "sequence 1 is not there");
check(Probe.setTimeScale(2) && Probe.setTriggerActive(true), "time scale and triggers");
check(strstr(Probe.getTextureFileList(), "anim.ifl") >= 0, "the IFL list is named: " @ Probe.getTextureFileList());

Probe.delete();
quit();
