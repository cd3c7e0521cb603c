// Scene graphs and scene objects: leaving and joining scenes, copies and
// clones, the tick, timers, safe deletes, collisions, world limits, motion
// targets and scene files.
//
// Objects of class CbScene delete, in each callback, what the field of that
// callback names (object names or ids, "self" for the object itself). A
// callback that reaches an object already deleted counts as a ghost: no row
// may have one.
function cbSceneKill(%this, %what)
{
   if (!isObject(%this))
      $cb::ghosts = $cb::ghosts SPC %this;
   for (%i = 0; %i < getWordCount(%what); %i++)
   {
      %victim = getWord(%what, %i);
      if (%victim $= "self")
         %victim = %this;
      if (isObject(%victim))
         %victim.delete();
   }
}

function CbScene::onAdd(%this)
{
   // Counted by id: a clone copies the fields, not this count.
   $cb::adds[%this.getId()]++;
   if ($cb::adds[%this.getId()] >= %this.addKillsFrom)
      cbSceneKill(%this, %this.addKills);
}
function CbScene::onAddToScene(%this, %scene) { $cb::joins++; cbSceneKill(%this, %this.joinKills); }
function CbScene::onRemoveFromScene(%this, %scene) { $cb::leaves++; cbSceneKill(%this, %this.leaveKills); }
function CbScene::onUpdate(%this)
{
   $cb::fired = true;
   cbSceneKill(%this, %this.updateKills);
   cbWalkStep(%this, %this.getName());
}
function CbScene::onTimer(%this) { $cb::fired = true; cbSceneKill(%this, %this.timerKills); }
function CbScene::onWorldLimit(%this, %mode, %edge) { $cb::fired = true; cbSceneKill(%this, %this.limitKills); }
function CbScene::onPositionTarget(%this) { $cb::fired = true; cbSceneKill(%this, %this.targetKills); }
function CbScene::onRotationTarget(%this) { $cb::fired = true; cbSceneKill(%this, %this.targetKills); }
function CbScene::onCollision(%this, %other, %sender, %receiver, %time, %normal, %count, %contacts)
{
   $cb::fired = true;
   $cb::collisions++;
   cbSceneKill(%this, %this.collisionKills);
   cbWalkStep(%this, isObject(%other) ? %other.getName() : %other);
}
function CbScene::onCollisionReceive(%this, %other, %sender, %receiver, %time, %normal, %count, %contacts)
{
   $cb::fired = true;
   $cb::collisions++;
   cbSceneKill(%this, %this.collisionKills);
}

// Callbacks of the scene graphs the rows make (through their names' namespaces).
function cbSceneTick(%this)
{
   // Every tick calls it: only a row that asks for a kill counts it.
   if ($cb::tickKills $= "")
      return;
   $cb::fired = true;
   cbSceneKill(%this, $cb::tickKills);
}
function cbSceneSafeDelete(%this, %id)
{
   cbWalkStep(%this, %id.getName());
   $cb::safeDeletes++;
   for (%i = 0; %i < getWordCount($cb::safeDeleteQueues); %i++)
      getWord($cb::safeDeleteQueues, %i).safeDelete();
   $cb::safeDeleteQueues = "";
   // Saving takes every pending safe delete on the way, from inside this one.
   if ($cb::safeDeleteSaves)
      %this.saveScene("callbackDeletion/safeDelete.scn");
   cbSceneKill(%this, $cb::safeDeleteKills);
   $cb::safeDeleteKills = "";
}
function CbW::onUpdateSceneTick(%this)
{
   if ($cb::logOneTick && $cb::log !$= "")
      $cb::logging = false;
   cbSceneTick(%this);
}
function CbW2::onUpdateSceneTick(%this) { cbSceneTick(%this); }
function CbW::onSafeDelete(%this, %id) { cbSceneSafeDelete(%this, %id); }
function CbW2::onSafeDelete(%this, %id) { cbSceneSafeDelete(%this, %id); }

// A fresh world for each row: scene CbW in group CbWG (deleting the group
// takes the scene down at once, wherever its walks are), a second scene CbW2,
// and the row's globals cleared.
function cbWorld()
{
   $cb::ghosts = "";
   $cb::fired = false;
   $cb::joins = 0;
   $cb::leaves = 0;
   $cb::collisions = 0;
   $cb::safeDeletes = 0;
   $cb::tickKills = "";
   $cb::safeDeleteKills = "";
   $cb::safeDeleteQueues = "";
   $cb::safeDeleteSaves = false;
   $cb::result = "";
   $cb::log = "";
   $cb::logging = false;
   $cb::logOneTick = false;
   new SimGroup(CbWG) { new z2dSceneGraph(CbW); };
   new z2dSceneGraph(CbW2);
   $cb::doomed = "CbWG CbW2 CbS1 CbS2 CbS3 CbS4 CbSOG";
}

// An object of class CbScene (or %class) in %scene with the given fields
// ("name value" pairs, tab separated).
function cbSceneObject(%name, %scene, %fields, %class)
{
   %object = new z2dSceneObject(%name) { class = %class $= "" ? CbScene : %class; };
   for (%i = 0; %i < getFieldCount(%fields); %i++)
   {
      %pair = getField(%fields, %i);
      %object.setFieldValue(firstWord(%pair), restWords(%pair));
   }
   if (%scene !$= "")
      %scene.addToScene(%object);
   return %object;
}

function cbNoGhosts() { return $cb::ghosts $= ""; }

// Walks over lists: while $cb::logging, each member's callback ends by
// appending a name to $cb::log and running, once, the script in the field
// "act" of the object whose callback it is. Rows with $cb::logOneTick log only the first tick of
// CbW that logs anything.
function cbWalkStep(%this, %name)
{
   if (!$cb::logging)
      return;
   $cb::fired = true;
   $cb::log = trim($cb::log SPC %name);
   %act = %this.act;
   %this.act = "";
   if (%act !$= "")
      eval(%act);
}

// Starts logging one walk.
function cbWalkLog(%oneTick)
{
   $cb::log = "";
   $cb::logging = true;
   $cb::logOneTick = %oneTick;
}

//------------------------------------------------------------------------------
// Leaving a scene: the scene deleted or cleared, or the object moved to another.

cbRow("scene", "an object deleting itself in onRemoveFromScene as its scene is deleted",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"leaveKills self\"); CbW.delete();",
   "!isObject(CbW) && !isObject(CbS1) && cbNoGhosts()");
cbRow("scene", "objects deleting each other in onRemoveFromScene as their scene's group is deleted",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"leaveKills CbS2\"); cbSceneObject(CbS2, CbW, \"leaveKills CbS1\");" @
   " CbWG.delete();",
   "!isObject(CbW) && !isObject(CbS1) && !isObject(CbS2) && cbNoGhosts()");
cbRow("scene", "objects deleting themselves and a partner in onRemoveFromScene as their scene is cleared",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"leaveKills self\"); cbSceneObject(CbS2, CbW, \"leaveKills CbS3\");" @
   " cbSceneObject(CbS3, CbW, \"\"); CbW.clearScene(); $cb::result = CbW.getSceneObjectCount();",
   "$cb::result == 0 && !isObject(CbS1) && !isObject(CbS2) && !isObject(CbS3) && cbNoGhosts()");
cbRow("scene", "an object deleting itself in onRemoveFromScene as it moves to another scene",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"leaveKills self\"); $cb::before = CbW2.getSceneObjectCount();" @
   " CbW2.addToScene(CbS1);",
   "!isObject(CbS1) && CbW2.getSceneObjectCount() == $cb::before && CbW2.getCount() == $cb::before" @
   " && $cb::joins == 1 && cbNoGhosts()");
// The scene goes, and the object stays alive in no scene, as it does when it
// joins that scene as a member.
cbRow("scene", "an object deleting the scene it joins in onRemoveFromScene",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"leaveKills CbW2\"); CbW2.addToScene(CbS1);",
   "!isObject(CbW2) && isObject(CbS1) && CbS1.getSceneGraph() == 0 && CbW.getSceneObjectCount() == 1"
   @ " && cbNoGhosts()");
cbRow("scene", "an object deleting the group of the scene it leaves in onRemoveFromScene",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"leaveKills CbWG\"); CbW2.addToScene(CbS1);",
   "!isObject(CbW) && isObject(CbS1) && CbS1.getSceneGraph() == CbW2.getId() && cbNoGhosts()");
function CbSceneMover::onRemoveFromScene(%this, %scene)
{
   if (%this.getSceneGraph() == 0)
      CbS4.addToScene(%this);
}
cbRow("scene", "an object moving itself to a third scene in onRemoveFromScene",
   "cbWorld(); new z2dSceneGraph(CbS4); cbSceneObject(CbS1, CbW, \"\", CbSceneMover); CbW2.addToScene(CbS1);",
   "CbS1.getSceneGraph() == CbS4.getId() && CbS4.getSceneObjectCount() == 2 && CbW2.getSceneObjectCount() == 1" @
   " && !CbW2.isMember(CbS1) && cbNoGhosts()");

//------------------------------------------------------------------------------
// Joining: groups of scene objects.

cbRow("scene", "a group member deleting its group and the other member in onAddToScene",
   "cbWorld(); new z2dSceneObjectGroup(CbSOG); CbSOG.add(cbSceneObject(CbS1, \"\", \"joinKills CbSOG CbS2\"));" @
   " CbSOG.add(cbSceneObject(CbS2, \"\", \"\")); CbW.addToScene(CbSOG);",
   "!isObject(CbSOG) && !isObject(CbS2) && cbNoGhosts()");
cbRow("scene", "a group member deleting the scene in onAddToScene",
   "cbWorld(); new z2dSceneObjectGroup(CbSOG); CbSOG.add(cbSceneObject(CbS1, \"\", \"joinKills CbWG\"));" @
   " CbSOG.add(cbSceneObject(CbS2, \"\", \"\")); CbW.addToScene(CbSOG);",
   "!isObject(CbW) && cbNoGhosts()");

//------------------------------------------------------------------------------
// Copies: the target joins the source's scene first, then takes its state.

// Copies CbS1 (in CbW) into a new CbS2 whose callback %callback deletes %victims.
function cbCopyCase(%callback, %victims)
{
   cbWorld();
   cbSceneObject(CbS1, CbW, "");
   cbSceneObject(CbS2, "", %callback SPC %victims);
   if (%callback $= "updateKills")
      CbS2.enableUpdateCallback();
   $cb::result = CbS2.copy(CbS1);
}

cbRow("scene", "a copy deleting itself in its onAddToScene",
   "cbCopyCase(joinKills, self);", "$cb::result == 0 && !isObject(CbS2) && isObject(CbS1) && cbNoGhosts()");
cbRow("scene", "a copy deleting its source in its onAddToScene",
   "cbCopyCase(joinKills, CbS1);", "$cb::result == 0 && !isObject(CbS1) && isObject(CbS2) && cbNoGhosts()");
cbRow("scene", "a copy deleting the scene in its onAddToScene",
   "cbCopyCase(joinKills, CbW);", "$cb::result == 0 && !isObject(CbW) && cbNoGhosts()");
cbRow("scene", "a copy deleting the scene's group in its onAddToScene",
   "cbCopyCase(joinKills, CbWG);", "$cb::result == 0 && !isObject(CbW) && cbNoGhosts()");
cbRow("scene", "a copy deleting itself in its first onUpdate",
   "cbCopyCase(updateKills, self);", "$cb::result == 0 && !isObject(CbS2) && isObject(CbS1) && cbNoGhosts()");
cbRow("scene", "a copy deleting its source in its first onUpdate",
   "cbCopyCase(updateKills, CbS1);", "$cb::result == 0 && !isObject(CbS1) && cbNoGhosts()");
cbRow("scene", "a copy deleting the scene's group in its first onUpdate",
   "cbCopyCase(updateKills, CbWG);", "$cb::result == 0 && !isObject(CbW) && cbNoGhosts()");

// Clones of CbS1 (in CbW) whose onAdd deletes %victims from their %from-th onAdd on.
function cbCloneCase(%victims, %withBehaviors, %from)
{
   cbWorld();
   cbSceneObject(CbS1, CbW, "");
   CbS1.addKillsFrom = %from;
   CbS1.addKills = %victims;
   $cb::result = %withBehaviors ? CbS1.cloneWithBehaviors() : CbS1.clone(true);
   CbS1.addKills = "";
   $cb::doomed = $cb::doomed SPC $cb::result;
}

cbRow("scene", "a clone deleting its source in onAdd",
   "cbCloneCase(CbS1, false, 1);", "isObject($cb::result) && !isObject(CbS1) && cbNoGhosts()");
cbRow("scene", "a clone deleting itself in onAdd",
   "cbCloneCase(self, false, 1);", "$cb::result == 0 && isObject(CbS1) && cbNoGhosts()");
cbRow("scene", "a clone deleting the scene's group in onAdd",
   "cbCloneCase(CbWG, false, 1);", "$cb::result == 0 && !isObject(CbW) && cbNoGhosts()");
// The clone takes its scene with its fields and joins at registration, once.
cbRow("scene", "a clone with behaviours deleting itself in the onAdd after its state is copied",
   "cbCloneCase(self, true, 2);", "$cb::result == 0 && isObject(CbS1) && $cb::joins == 2 && cbNoGhosts()");
cbRow("scene", "a clone with behaviours deleting its source in onAdd",
   "cbCloneCase(CbS1, true, 1);", "isObject($cb::result) && !isObject(CbS1) && cbNoGhosts()");
cbRow("scene", "a clone with behaviours deleting the scene's group in the onAdd after its state is copied",
   "cbCloneCase(CbWG, true, 2);", "!isObject(CbW) && cbNoGhosts()");

//------------------------------------------------------------------------------
// The tick.

cbRow("scene", "onUpdate deleting itself and the object after it",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"updateKills self CbS2\").enableUpdateCallback();" @
   " cbSceneObject(CbS2, CbW, \"\").enableUpdateCallback();",
   "!isObject(CbS1) && !isObject(CbS2) && CbW.getSceneObjectCount() == 1 && cbNoGhosts()", "$cb::fired");
cbRow("scene", "onUpdate deleting the scene",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"\").enableUpdateCallback(); CbS1.updateKills = CbW;" @
   " cbSceneObject(CbS2, CbW, \"\").enableUpdateCallback();",
   "!isObject(CbW) && !isObject(CbS1) && !isObject(CbS2) && cbNoGhosts()", "$cb::fired");
cbRow("scene", "onUpdate deleting the scene's group",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"\").enableUpdateCallback(); CbS1.updateKills = CbWG;" @
   " cbSceneObject(CbS2, CbW, \"\").enableUpdateCallback();",
   "!isObject(CbW) && !isObject(CbS1) && !isObject(CbS2) && cbNoGhosts()", "$cb::fired");
cbRow("scene", "onUpdateSceneTick deleting the scene's group",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"\"); $cb::tickKills = CbWG;",
   "!isObject(CbW) && !isObject(CbS1)", "$cb::fired");
cbRow("scene", "onTimer deleting itself, then another's deleting the scene's group",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"timerKills self\").setTimerOn(1);" @
   " cbSceneObject(CbS2, CbW, \"timerKills CbWG\").setTimerOn(20);",
   "!isObject(CbS1) && !isObject(CbW) && !isObject(CbS2) && cbNoGhosts()", "!isObject(CbW)");

//------------------------------------------------------------------------------
// Safe deletes at the start of a tick.

cbRow("scene", "onSafeDelete saving the scene, which takes the safe deletes it queues on the way",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"\"); cbSceneObject(CbS2, CbW, \"\"); cbSceneObject(CbS3, CbW, \"\");" @
   " cbSceneObject(CbS4, CbW, \"\"); $cb::safeDeleteQueues = \"CbS2 CbS3 CbS4\"; $cb::safeDeleteSaves = true;" @
   " CbS1.safeDelete();",
   "!isObject(CbS1) && !isObject(CbS2) && !isObject(CbS3) && !isObject(CbS4) && $cb::safeDeletes == 4" @
   " && CbW.getPendingSafeDeleteCount() == 0",
   "$cb::safeDeletes >= 4");
cbRow("scene", "onSafeDelete deleting the scene's group",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"\"); cbSceneObject(CbS2, CbW, \"\"); $cb::safeDeleteKills = CbWG;" @
   " CbS1.safeDelete(); CbS2.safeDelete();",
   "!isObject(CbW) && !isObject(CbS1) && !isObject(CbS2)", "!isObject(CbW)");

//------------------------------------------------------------------------------
// Collisions: a box moving into a still one, both calling script.

// CbS1 at the origin moving right into CbS2; the named callbacks delete the victims.
function cbCollisionCase(%senderKills, %receiverKills)
{
   cbWorld();
   cbSceneObject(CbS1, CbW, "Size 4 4\tLinearVelocity 200 0\tCollisionActiveSend 1\tCollisionCallback 1\twantsCollisionCallback 1" TAB
      "collisionKills" SPC %senderKills);
   cbSceneObject(CbS2, CbW, "Position 10 0\tSize 4 4\tCollisionActiveReceive 1\tCollisionCallback 1" TAB
      "wantsCollisionReceiveCallback 1" TAB
      "collisionKills" SPC %receiverKills);
}

cbRow("scene", "a sender deleting itself and the receiver in onCollision",
   "cbCollisionCase(\"self CbS2\", \"\");", "!isObject(CbS1) && !isObject(CbS2) && $cb::collisions == 1 && cbNoGhosts()",
   "$cb::fired");
cbRow("scene", "a sender deleting itself in onCollision, heard by the receiver",
   "cbCollisionCase(self, \"\");", "!isObject(CbS1) && isObject(CbS2) && $cb::collisions == 1 && cbNoGhosts()",
   "$cb::fired");
cbRow("scene", "a receiver deleting the sender in onCollision",
   "cbCollisionCase(\"\", CbS1);", "!isObject(CbS1) && isObject(CbS2) && cbNoGhosts()", "!isObject(CbS1)");
cbRow("scene", "a receiver deleting itself in onCollision",
   "cbCollisionCase(\"\", self);", "isObject(CbS1) && !isObject(CbS2) && cbNoGhosts()", "!isObject(CbS2)");
// Of two boxes met at the same moment, the one hit deletes itself: the
// sender stops at the other instead of passing through it.
cbRow("scene", "a receiver met with another at once deleting itself in onCollision",
   "cbCollisionCase(\"\", self); CbS2.Position = \"10 -2\"; cbSceneObject(CbS3, CbW, \"Position 10 2\tSize 4 4\" TAB"
   @ " \"CollisionActiveReceive 1\");",
   "isObject(CbS1) && !isObject(CbS2) && isObject(CbS3) && getWord(CbS1.Position, 0) < 6.01 && cbNoGhosts()",
   "!isObject(CbS2)");
// A ball meeting a crate whose callbacks replace it with a new crate every
// time: the new crate answers the contact the script has just been told of,
// so the ball bounces back in its first tick, each side told once at most.
function CbCrate::onCollisionReceive(%this, %other)
{
   $cb::collisions++;
   $cb::crateCalls++;
   if ($cb::crateSide $= "crate")
      cbReplaceCrate(%this);
}
function CbBall::onCollision(%this, %other)
{
   $cb::collisions++;
   $cb::ballCalls++;
   if ($cb::crateSide $= "ball" && isObject(%other))
      cbReplaceCrate(%other);
}
function cbReplaceCrate(%crate)
{
   %x = getWord(%crate.Position, 0);
   if ($cb::crateAct $= "safe")
      %crate.safeDelete();
   else
      %crate.delete();
   cbCrate($cb::crateAct $= "ahead" ? %x - 1 : %x);
}
function cbCrate(%x)
{
   %crate = cbSceneObject("", CbW, "Position" SPC %x SPC 0 TAB "Size 2 2\tImmovable 1\tCollisionActiveReceive 1" TAB
      "CollisionCallback 1\twantsCollisionReceiveCallback 1", CbCrate);
   $cb::doomed = $cb::doomed SPC %crate.getId();
}
function cbCrateCase(%side, %act)
{
   cbWorld();
   $cb::ballCalls = 0;
   $cb::crateCalls = 0;
   $cb::crateSide = %side;
   $cb::crateAct = %act;
   cbCrate(0);
   cbSceneObject(CbS1, CbW, "Position -9 0\tSize 1 1\tLinearVelocity 600 0\tCollisionActiveSend 1" TAB
      "CollisionPhysicsSend 1\tCollisionResponseMode BOUNCE\tCollisionCallback 1\twantsCollisionCallback 1", CbBall);
}
// Out of the crate's way after meeting it.
function cbCrateOut() { return $cb::collisions > 0 && mAbs(getWord(CbS1.Position, 0)) > 6; }
function cbCrateBack(%ballCalls, %crateCalls)
{
   return $cb::ballCalls == %ballCalls && $cb::crateCalls == %crateCalls && getWord(CbS1.Position, 0) < -6 && getWord(CbS1.getLinearVelocity(), 0) == -600;
}

cbRow("scene", "a crate replacing itself with a new one in every onCollisionReceive",
   "cbCrateCase(crate, replace);", "cbCrateBack(1, 1)", "cbCrateOut()");
cbRow("scene", "a crate safe-deleting itself and making a new one in every onCollisionReceive",
   "cbCrateCase(crate, safe);", "cbCrateBack(1, 1)", "cbCrateOut()");
cbRow("scene", "a crate replacing itself with a new one just ahead in every onCollisionReceive",
   "cbCrateCase(crate, ahead);", "cbCrateBack(1, 1)", "cbCrateOut()");
cbRow("scene", "a ball replacing the crate it meets in every onCollision",
   "cbCrateCase(ball, replace);", "cbCrateBack(1, 0)", "cbCrateOut()");
cbRow("scene", "a sender deleting the scene in onCollision",
   "cbCollisionCase(CbW, \"\");", "!isObject(CbW) && !isObject(CbS1) && !isObject(CbS2) && cbNoGhosts()",
   "$cb::fired");
cbRow("scene", "a sender deleting the scene's group in onCollision",
   "cbCollisionCase(CbWG, \"\");", "!isObject(CbW) && !isObject(CbS1) && !isObject(CbS2) && cbNoGhosts()",
   "$cb::fired");
cbRow("scene", "a receiver deleting the scene's group in onCollision",
   "cbCollisionCase(\"\", CbWG);", "!isObject(CbW) && !isObject(CbS1) && !isObject(CbS2) && cbNoGhosts()",
   "$cb::fired");

//------------------------------------------------------------------------------
// World limits and motion targets.

cbRow("scene", "onWorldLimit deleting itself",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"Size 4 4\tLinearVelocity 200 0\tlimitKills self\")" @
   ".setWorldLimit(CLAMP, \"-10 -10 10 10\", true);",
   "!isObject(CbS1) && cbNoGhosts()", "$cb::fired");
cbRow("scene", "onWorldLimit deleting the scene's group",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"Size 4 4\tLinearVelocity 200 0\tlimitKills CbWG\")" @
   ".setWorldLimit(BOUNCE, \"-10 -10 10 10\", true);",
   "!isObject(CbS1) && !isObject(CbW) && cbNoGhosts()", "$cb::fired");
cbRow("scene", "onPositionTarget deleting itself",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"targetKills self\").moveTo(\"5 0\", 200, true, true);",
   "!isObject(CbS1) && cbNoGhosts()", "$cb::fired");
cbRow("scene", "onRotationTarget deleting the scene's group",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"targetKills CbWG\").rotateTo(90, 3600, true, true);",
   "!isObject(CbS1) && !isObject(CbW) && cbNoGhosts()", "$cb::fired");

//------------------------------------------------------------------------------
// Mounts: a parent and its child leaving together.

cbRow("scene", "a mounted child and its parent deleting each other in onRemoveFromScene as their scene is deleted",
   "cbWorld(); cbSceneObject(CbS1, CbW, \"leaveKills CbS2\"); cbSceneObject(CbS2, CbW, \"leaveKills CbS1\");" @
   " cbSceneObject(CbS3, CbW, \"leaveKills CbS4\"); cbSceneObject(CbS4, CbW, \"leaveKills CbS3\");" @
   " CbS2.mount(CbS1, \"0 0\", 0, true, true, true); CbS3.mount(CbS4, \"0 0\", 0, true, true, false); CbW.delete();",
   "!isObject(CbW) && !isObject(CbS1) && !isObject(CbS2) && !isObject(CbS3) && !isObject(CbS4) && cbNoGhosts()");

//------------------------------------------------------------------------------
// Scene files: the loaded objects join the scene before they read their state.

// Loaded shapes call script only while a row loads.
function z2dShapeVector::onAddToScene(%this, %scene)
{
   if (!$cb::loading)
      return;
   $cb::loadJoins = trim($cb::loadJoins SPC %this.getId());
   if (getWordCount($cb::loadJoins) == $cb::loadKillAt)
      cbSceneKill(%this, strreplace($cb::loadKills, "first", getWord($cb::loadJoins, 0)));
}

// A scene file of two shapes, the second mounted on the first; loaded back
// into CbW with the %at-th loaded shape deleting %victims ("first": the first
// loaded shape).
function cbLoadCase(%at, %victims)
{
   cbWorld();
   %parent = new z2dShapeVector() { scenegraph = CbW; Size = "4 4"; };
   %child = new z2dShapeVector() { scenegraph = CbW; Position = "10 0"; Size = "2 2"; };
   %child.mount(%parent, "1 0", 0, true, true, false);
   CbW.saveScene("callbackDeletion/load.scn");
   $cb::loadJoins = "";
   $cb::loadKillAt = %at;
   $cb::loadKills = %victims;
   $cb::loading = true;
   $cb::result = CbW.loadScene("callbackDeletion/load.scn");
   $cb::loading = false;
   if (%victims $= "first")
      $cb::firstGone = !isObject(getWord($cb::loadJoins, 0));
}

cbRow("scene", "a loaded shape deleting itself as it joins",
   "cbLoadCase(1, self);", "$cb::result == 0 && cbNoGhosts()");
cbRow("scene", "a loaded shape deleting the scene's group as it joins",
   "cbLoadCase(1, CbWG);", "$cb::result == 0 && !isObject(CbW) && cbNoGhosts()");
cbRow("scene", "a loaded shape deleting the scene as it joins",
   "cbLoadCase(2, CbW);", "$cb::result == 0 && !isObject(CbW) && cbNoGhosts()");
cbRow("scene", "a loaded shape deleting the shape it is mounted on as it joins",
   "cbLoadCase(2, first);", "$cb::result == 1 && $cb::firstGone && CbW.getSceneObjectCount() == 2 && cbNoGhosts()");

function CbScene::onLevelLoaded(%this)
{
   $cb::levelLoads++;
   cbSceneKill(%this, %this.levelKills);
   cbWalkStep(%this, %this.getName());
}
cbRow("scene", "onLevelLoaded deleting the next object and the scene's group",
   "cbWorld(); $cb::levelLoads = 0; cbSceneObject(CbS1, CbW, \"levelKills CbS2 CbWG\"); cbSceneObject(CbS2, CbW, \"\");" @
   " CbW.performPostInit();",
   "$cb::levelLoads == 1 && !isObject(CbW) && !isObject(CbS2) && cbNoGhosts()");

//------------------------------------------------------------------------------
// Walks over lists whose callbacks change them: each member present when the
// walk begins and still present at its turn hears the callback once, in list
// order; members that join meanwhile wait for the next walk; the walk ends
// with its owner.

// A fresh world with CbS1 to CbS<count> in CbW.
function cbWalkWorld(%count)
{
   cbWorld();
   for (%i = 1; %i <= %count; %i++)
      cbSceneObject("CbS" @ %i, CbW, "");
}

// The tick's update walk over CbS1 to CbS<count>, one tick logged; CbS1 and
// CbS2 act as named.
function cbTickWalkCase(%count, %act1, %act2)
{
   cbWalkWorld(%count);
   for (%i = 1; %i <= %count; %i++)
   {
      %object = "CbS" @ %i;
      %object.enableUpdateCallback();
   }
   CbS1.act = %act1;
   CbS2.act = %act2;
   cbWalkLog(true);
}

cbRow("scene", "walk: onUpdate taking itself and the next object out of the scene",
   "cbTickWalkCase(3, \"CbW.removeFromScene(%this); CbW.removeFromScene(CbS2);\");",
   "$cb::log $= \"CbS1 CbS3\" && CbW.getSceneObjectCount() == 2 && cbNoGhosts()", "!$cb::logging");
cbRow("scene", "walk: onUpdate adding an object to the scene",
   "cbTickWalkCase(3, \"cbSceneObject(CbS4, CbW, \\\"\\\").enableUpdateCallback();\");",
   "$cb::log $= \"CbS1 CbS2 CbS3\" && CbW.getSceneObjectCount() == 5 && cbNoGhosts()", "!$cb::logging");
// Mounting moves the child behind its parent: CbS3 before the walk's place,
// CbS2 (reached already) to the end.
cbRow("scene", "walk: onUpdate mounting objects, which moves them in the list",
   "cbTickWalkCase(4, \"CbS3.mount(CbS1, \\\"0 0\\\", 0, false, false, false);\","
   @ " \"CbS2.mount(CbS4, \\\"0 0\\\", 0, false, false, false);\");",
   "$cb::log $= \"CbS1 CbS3 CbS2 CbS4\" && cbNoGhosts()", "!$cb::logging");
cbRow("scene", "walk: onUpdate deleting the scene",
   "cbTickWalkCase(3, \"\", \"CbW.delete();\");",
   "$cb::log $= \"CbS1 CbS2\" && !isObject(CbW) && !isObject(CbS3) && cbNoGhosts()", "!isObject(CbW)");

// Behaviours A, B and C of CbS1 hear its collision with CbS2 in turn; CbS1's
// own callback, after theirs, ends the log.
new BehaviorTemplate(CbWalkBe);
function CbWalkBe::onCollision(%this, %other) { cbWalkStep(%this, %this.tag); }
function CbWalkOwner::onCollision(%this, %other) { $cb::logging = false; }

function cbWalkBehavior(%owner, %tag, %act)
{
   %instance = CbWalkBe.createInstance();
   %instance.tag = %tag;
   %instance.act = %act;
   %instance.wantsCollisionCallback = true;
   $cb::doomed = $cb::doomed SPC %instance;
   $cb::be[%tag] = %instance;
   %owner.addBehavior(%instance);
}

function cbBehaviorWalkCase(%actA, %actB)
{
   cbWorld();
   cbSceneObject(CbS1, CbW, "Size 4 4\tLinearVelocity 200 0\tCollisionActiveSend 1\tCollisionCallback 1" TAB
      "wantsCollisionCallback 1", CbWalkOwner);
   cbSceneObject(CbS2, CbW, "Position 10 0\tSize 4 4\tCollisionActiveReceive 1");
   cbWalkBehavior(CbS1, A, %actA);
   cbWalkBehavior(CbS1, B, %actB);
   cbWalkBehavior(CbS1, C, "");
   cbWalkLog(false);
}

// A one-shot pickup: the next behaviour still hears the hit that removed it.
cbRow("scene", "walk: onCollision behaviours removing themselves",
   "cbBehaviorWalkCase(\"CbS1.removeBehavior(%this, false);\", \"CbS1.removeBehavior(%this, false);\");",
   "$cb::log $= \"A B C\" && CbS1.getBehaviorCount() == 1", "$cb::fired && !$cb::logging");
cbRow("scene", "walk: an onCollision behaviour removing the next one",
   "cbBehaviorWalkCase(\"\", \"CbS1.removeBehavior($cb::beC, false);\");",
   "$cb::log $= \"A B\" && CbS1.getBehaviorCount() == 2", "$cb::fired && !$cb::logging");
cbRow("scene", "walk: an onCollision behaviour adding one",
   "cbBehaviorWalkCase(\"cbWalkBehavior(CbS1, D, \\\"\\\");\");",
   "$cb::log $= \"A B C\" && CbS1.getBehaviorCount() == 4", "$cb::fired && !$cb::logging");
cbRow("scene", "walk: an onCollision behaviour deleting its object",
   "cbBehaviorWalkCase(\"\", \"CbS1.delete();\");",
   "$cb::log $= \"A B\" && !isObject(CbS1) && cbNoGhosts()", "!isObject(CbS1)");

// A sender without a physical response passes through CbS2, CbS3 and CbS4 in
// one tick and hears each hit, earliest first.
function cbHitsWalkCase(%act)
{
   cbWorld();
   cbSceneObject(CbS1, CbW, "Size 1 1\tLinearVelocity 600 0\tCollisionActiveSend 1\tCollisionPhysicsSend 0" TAB
      "CollisionCallback 1\twantsCollisionCallback 1\tact" SPC %act);
   for (%i = 2; %i <= 4; %i++)
      cbSceneObject("CbS" @ %i, CbW, "Position" SPC (%i * 2) SPC "0\tSize 1 1\tCollisionActiveReceive 1");
   cbWalkLog(true);
}

cbRow("scene", "walk: a passing sender's onCollision taking the next object hit out of the scene",
   "cbHitsWalkCase(\"CbW.removeFromScene(CbS3);\");",
   "$cb::log $= \"CbS2 CbS4\" && cbNoGhosts()", "!$cb::logging");
cbRow("scene", "walk: a passing sender deleting itself in onCollision",
   "cbHitsWalkCase(\"%this.delete();\");",
   "$cb::log $= \"CbS2\" && !isObject(CbS1) && cbNoGhosts()", "!$cb::logging");

// Safe deletes of CbS1 and CbS2 at the start of a tick; the scene acts.
function cbSafeDeleteWalkCase(%act)
{
   cbWalkWorld(3);
   CbW.act = %act;
   CbS1.safeDelete();
   CbS2.safeDelete();
   cbWalkLog(true);
}

cbRow("scene", "walk: onSafeDelete queueing another safe delete, which waits for the next tick",
   "cbSafeDeleteWalkCase(\"CbS3.safeDelete();\");",
   "$cb::log $= \"CbS1 CbS2\" && !isObject(CbS3) && $cb::safeDeletes == 3", "!isObject(CbS3)");
cbRow("scene", "walk: onSafeDelete deleting the next object",
   "cbSafeDeleteWalkCase(\"CbS2.delete();\");",
   "$cb::log $= \"CbS1\" && !isObject(CbS2) && isObject(CbS3)", "!$cb::logging");
// The objects still waiting go with the scene, untold.
cbRow("scene", "walk: onSafeDelete deleting the scene",
   "cbSafeDeleteWalkCase(\"CbW.delete();\");",
   "$cb::log $= \"CbS1\" && !isObject(CbW) && !isObject(CbS2) && !isObject(CbS3)", "!isObject(CbW)");

// onLevelLoaded over CbS1, CbS2 and CbS3; CbS1 acts.
function cbLevelWalkCase(%act)
{
   cbWalkWorld(3);
   CbS1.act = %act;
   cbWalkLog(false);
   CbW.performPostInit();
   $cb::logging = false;
}

cbRow("scene", "walk: onLevelLoaded taking the next object out of the scene",
   "cbLevelWalkCase(\"CbW.removeFromScene(CbS2);\");", "$cb::log $= \"CbS1 CbS3\"");
cbRow("scene", "walk: onLevelLoaded adding an object",
   "cbLevelWalkCase(\"cbSceneObject(CbS4, CbW, \\\"\\\");\");", "$cb::log $= \"CbS1 CbS2 CbS3\"");
cbRow("scene", "walk: onLevelLoaded deleting the scene",
   "cbLevelWalkCase(\"CbW.delete();\");", "$cb::log $= \"CbS1\" && !isObject(CbW)");

// onSafeReset down the mount tree of CbS1, whose children are CbS2 and CbS3
// (the children first, then CbS1); CbS2 acts.
function CbScene::onSafeReset(%this) { cbWalkStep(%this, %this.getName()); }
function cbResetWalkCase(%act)
{
   cbWalkWorld(3);
   CbS2.mount(CbS1, "0 0", 0, false, false, false);
   CbS3.mount(CbS1, "0 0", 0, false, false, false);
   CbS2.act = %act;
   cbWalkLog(false);
   CbS1.viewSafeReset(1, true);
   $cb::logging = false;
}

cbRow("scene", "walk: onSafeReset dismounting the next child",
   "cbResetWalkCase(\"CbS3.dismount();\");", "$cb::log $= \"CbS2 CbS1\"");
cbRow("scene", "walk: onSafeReset mounting a child",
   "cbResetWalkCase(\"cbSceneObject(CbS4, CbW, \\\"\\\").mount(CbS1, \\\"0 0\\\", 0, false, false, false);\");",
   "$cb::log $= \"CbS2 CbS3 CbS1\"");
cbRow("scene", "walk: onSafeReset deleting the parent",
   "cbResetWalkCase(\"CbS1.delete();\");", "$cb::log $= \"CbS2\" && !isObject(CbS1)");
