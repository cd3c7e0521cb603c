// The rotate behaviour's script side: its fields, and the smoother that eases
// each run from the pivot's rotation by the behaviour's angle. The native
// tick turns the pivot towards the smoother's value.

new BeRotateTemplate(BeRotate)
{
   friendlyName = "Rotate";
   behaviorType = "Motion";
   description = "Turns a pivot object by an eased angle.";
};
BeRotate.addBehaviorField(angle, "Degrees of one run", float, 10);
BeRotate.addBehaviorField(time, "Seconds of one run", float, 2);
BeRotate.addBehaviorField(autoPlay, "Start when attached", bool, true);
BeRotate.addBehaviorField(symmetricAngle, "Swing as far either side of the start", bool, true);
BeRotate.addBehaviorField(loop, "Run back after each run", bool, true);
BeRotate.addBehaviorField(mode, "Curve of a run", string, "SMOOTH");
BeRotate.addBehaviorField(addParentAngularVelocity, "Turn the pivot on its mount", bool, false);

function BeRotate::onBehaviorAdd(%this)
{
   if (!isObject(%this.pivot))
      %this.pivot = %this.owner;
   %this.smoother = new Smoother();
   %this.baseRotation = %this.getPivotRotation();
   if (%this.autoPlay)
      %this.play();
}

function BeRotate::initSmoother(%this)
{
   %from = %this.getPivotRotation();
   %to = %from + %this.angle;
   if (%this.loop && %this.symmetricAngle)
   {
      %from = %this.baseRotation - %this.angle / 2;
      %to = %this.baseRotation + %this.angle / 2;
   }
   %this.smoother.init(%this.time, %from, %to, %this.mode);
   %this.targetReached = false;
   %this.maximumReached = false;
   %this.smootherReady = true;
}

function BeRotate::play(%this)
{
   if (!%this.smootherReady)
      %this.initSmoother();
   %this.isRotating = true;
   %this.smoother.start(false, 0, true);
   // Playing switches the rotation on: it resumes, and listens to world turns when it pauses in them.
   %this.switchOn();
}
