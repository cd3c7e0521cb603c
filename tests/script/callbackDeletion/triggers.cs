// Triggers: boxes crossing a trigger, whose enter, stay and leave callbacks
// (and the boxes' own collision callbacks) delete the trigger, a box, the
// scene or the scene's group. The scene helpers come from scene.cs.
function CbTrigger::onEnter(%this, %id) { $cb::enters++; cbTriggerEvent(%this, %this.enterKills); }
function CbTrigger::onStay(%this, %id) { $cb::stays++; cbTriggerEvent(%this, %this.stayKills); }
function CbTrigger::onLeave(%this, %id) { $cb::leaves++; cbTriggerEvent(%this, %this.leaveKills); }

function cbTriggerEvent(%this, %victims)
{
   $cb::fired = true;
   cbSceneKill(%this, %victims);
}

// Trigger CbT in CbW with two boxes, CbS1 and CbS2, moving into it side by
// side (both enter in the same tick) and out again; %fields go to the trigger
// as in cbSceneObject, %boxFields to both boxes.
function cbTriggerCase(%fields, %boxFields)
{
   cbWorld();
   $cb::enters = 0;
   $cb::stays = 0;
   $cb::leaves = 0;
   %trigger = new z2dTrigger(CbT) { class = CbTrigger; Position = "20 0"; Size = "10 20";
      CollisionActiveReceive = true; };
   for (%i = 0; %i < getFieldCount(%fields); %i++)
      %trigger.setFieldValue(firstWord(getField(%fields, %i)), restWords(getField(%fields, %i)));
   CbW.addToScene(%trigger);
   %box = "Size 2 2\tLinearVelocity 200 0\tCollisionActiveSend 1" TAB %boxFields;
   cbSceneObject(CbS1, CbW, "Position 0 -4" TAB %box);
   cbSceneObject(CbS2, CbW, "Position 0 4" TAB %box);
   $cb::doomed = $cb::doomed SPC "CbT";
}

cbRow("triggers", "a trigger deleting itself in onEnter as two boxes enter together",
   "cbTriggerCase(\"enterKills self\");",
   "!isObject(CbT) && $cb::enters == 1 && isObject(CbS1) && isObject(CbS2) && cbNoGhosts()", "$cb::fired");
// A box deleted since the trigger recorded it is still reported, by its id.
cbRow("triggers", "a trigger deleting both boxes in onEnter",
   "cbTriggerCase(\"enterKills CbS1 CbS2\");",
   "isObject(CbT) && $cb::enters == 2 && !isObject(CbS1) && !isObject(CbS2) && cbNoGhosts()", "$cb::fired");
cbRow("triggers", "a trigger deleting the scene's group in onEnter",
   "cbTriggerCase(\"enterKills CbWG\");",
   "!isObject(CbT) && !isObject(CbW) && $cb::enters == 1 && cbNoGhosts()", "$cb::fired");
// The scene goes once its tick is done: the trigger hears both boxes first.
cbRow("triggers", "a trigger deleting the scene in onStay",
   "cbTriggerCase(\"stayCallback 1\tstayKills CbW\");",
   "!isObject(CbT) && !isObject(CbW) && $cb::stays == 2 && cbNoGhosts()", "$cb::stays > 0");
cbRow("triggers", "a trigger deleting itself in onLeave as two boxes leave together",
   "cbTriggerCase(\"leaveKills self\");",
   "!isObject(CbT) && $cb::leaves == 1 && cbNoGhosts()", "$cb::leaves > 0");
cbRow("triggers", "a box deleting the trigger in its onCollision",
   "cbTriggerCase(\"\", \"CollisionCallback 1\twantsCollisionCallback 1\tcollisionKills CbT\");",
   "!isObject(CbT) && $cb::enters == 0 && cbNoGhosts()", "!isObject(CbT)");
cbRow("triggers", "a box deleting the scene's group in its onCollision with the trigger",
   "cbTriggerCase(\"\", \"CollisionCallback 1\twantsCollisionCallback 1\tcollisionKills CbWG\");",
   "!isObject(CbT) && !isObject(CbW) && $cb::enters == 0 && cbNoGhosts()", "!isObject(CbW)");
