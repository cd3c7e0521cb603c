// The trampoline branch's script side. Every branch listens for landings;
// the pivot's instance holds the trampoline. The level has no delayed jump
// of its own, so the scheduled and event calls only keep the player's jump.

new BeTrampolineBranchTemplate(BeTrampolineBranch)
{
   friendlyName = "Trampoline branch";
   behaviorType = "Physics";
   description = "A branch that bends under hard landings and throws the player.";
};
BeTrampolineBranch.addBehaviorField(isPivot, "The trampoline's root", bool, false);
BeTrampolineBranch.addBehaviorField(distanceFactor, "Share of the bend", float, 0);

function BeTrampolineBranch::onBehaviorAdd(%this)
{
   %this.setBehaviorCollisionReceiveCallback(1);
}

function BeTrampolineBranch::setDelayJump(%this, %flag)
{
}

function BeTrampolineBranch::onPlayerJump(%this)
{
   Player.jump = true;
}

function BeTrampolineBranch::onStartFalling(%this)
{
}

function MirnPlayer::onDelayedJump(%this)
{
   %this.doTheJump();
}

// A trampoline of branches growing from a root point: each branch hangs on a
// hinge at the root that its rotation turns. %branches is a list of
// "angle length share" records separated by tabs; the first branch is the
// trampoline's pivot (its rotation's progress times the snap back).
function Level::trampoline(%name, %root, %branches, %layer)
{
   %anchor = new z2dSceneObject(%name)
   {
      scenegraph = LevelWorld;
      Position = %root;
      Size = "2 2";
      Immovable = true;
      Layer = %layer;
   };
   %group = new SimSet(%name @ "Branches");
   for (%i = 0; %i < getFieldCount(%branches); %i++)
   {
      %record = getField(%branches, %i);
      %angle = getWord(%record, 0);
      %length = getWord(%record, 1);
      %hinge = new z2dSceneObject()
      {
         scenegraph = LevelWorld;
         Position = %root;
         Size = "2 2";
         Layer = %layer;
      };
      %hinge.mount(%anchor, "0 0", 0, true);
      %branch = new z2dStaticSprite()
      {
         scenegraph = LevelWorld;
         imageMap = LevelBranchMap;
         Size = %length SPC 3;
         Layer = %layer;
         CollisionActiveReceive = true;
         CollisionCallback = true;
         CollisionDetectionMode = POLYGON;
         lethalSpeed = 1000;
         normalLethalSpeed = 1000;
      };
      // The branch's centre lies half its length out from the hinge.
      %branch.mount(%hinge, -%length / 2 SPC 0, 0, true);
      %hinge.setMountRotation(%angle);
      %branch.origRotation = %angle;

      %share = BeTrampolineBranch.createInstance();
      %share.distanceFactor = getWord(%record, 2);
      if (%i == 0)
      {
         // The root end of the pivot branch is where every branch grows from.
         %branch.addLinkPoint("1 0");
         %pivot = %share;
         %pivot.isPivot = true;
         %pivot.state = 3;
         %pivot.maxImpactSpeed = 120;
         %pivot.maxBendAngle = 30;
         %pivot.bendDuration = 0.45;
         %pivot.branchGroup = %group;
      }
      %share.pivotTrampBehavior = %pivot;
      %branch.addBehavior(%share);
      %rotate = BeRotate.createInstance();
      %rotate.autoPlay = false;
      %rotate.loop = false;
      %rotate.addParentAngularVelocity = true;
      %rotate.pivot = %hinge;
      %rotate.callbackObject = %pivot;
      %branch.addBehavior(%rotate);
      %group.add(%branch);
   }
   return %pivot;
}
