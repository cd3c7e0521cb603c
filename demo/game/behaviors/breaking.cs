// The reactive breaking behaviour's script side: a block that shakes under
// medium hits and is quarried out by a hard one. The shaker eases the block
// around its place.

new BeReactiveBreakingTemplate(BeReactiveBreaking)
{
   friendlyName = "Reactive breaking";
   behaviorType = "Physics";
   description = "Shakes when hit and breaks when hit hard.";
};
BeReactiveBreaking.addBehaviorField(criticalMix, "Hit strength that breaks the object", float, 100);

function BeReactiveBreaking::onBehaviorAdd(%this)
{
   %this.shaker = new ScriptObject() { class = LevelShaker; isShaking = false; };
   %this.setBehaviorCollisionReceiveCallback(1);
}

function BeReactiveBreaking::behaviorQuarry(%this)
{
   %block = %this.owner;
   %block.quarriedOut = true;
   %block.Visible = false;
   %block.setCollisionActive(false, false);
   echo("block broke");
   %block.safeDelete();
}

function BeReactiveBreaking::checkPlayerDeath(%this, %normal)
{
}

function LevelShaker::init(%this, %object, %time, %offset, %mode)
{
   %this.object = %object;
   echo("block shakes");
}

function LevelShaker::start(%this)
{
}

function LevelShaker::stop(%this)
{
   %this.isShaking = false;
}

function callNextFrame(%id, %command)
{
}
