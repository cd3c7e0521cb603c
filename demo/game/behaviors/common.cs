// What every behaviour of the level calls into: sounds (the level has no
// audio, so each is printed), delayed calls that are dropped when their object
// is gone, dependent behaviours, and the collision switches of instances.

function safeSchedule(%ms, %id, %method, %arg)
{
   if (!isObject(%id))
      return 0;
   return %id.schedule(%ms, %method, %arg);
}

function playEventSound(%name, %parameter)
{
   echo("sound " @ %name);
}

function playGameEventSound(%id, %name)
{
   echo("sound " @ %name);
}

function playDistanceEventSound(%id, %name, %parameter)
{
   echo("sound " @ %name);
}

function playDistanceHandleEventSound(%id, %handle, %name, %parameter)
{
}

function isPlayer(%id)
{
   return isObject(Player) && %id == Player.getId();
}

// Behaviour instances run in their template's namespace, whose parent is
// the template class's and then BehaviorTemplate's: these reach them all.
function BehaviorTemplate::setBehaviorCollisionCallback(%this, %flag)
{
   %this.wantsCollisionCallback = %flag;
}

function BehaviorTemplate::setBehaviorCollisionReceiveCallback(%this, %flag)
{
   %this.wantsCollisionReceiveCallback = %flag;
}

function z2dSceneObject::addDependentBehavior(%this, %name)
{
   %behavior = %name.createInstance();
   if (!%behavior || !%this.addBehavior(%behavior))
      return "";
   return %behavior;
}
