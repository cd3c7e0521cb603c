// Triggers: boxes crossing a trigger, whose enter, stay and leave callbacks
// (and the boxes' own collision callbacks) delete the trigger, a box, the
// scene or the scene's group. The scene helpers come from scene.cs.
function CbTrigger::onEnter(%this, %id)
{
   $cb::enters++;
   cbTriggerEvent(%this, %this.enterKills);
   cbWalkStep(%this, %id);
}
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

// Walks: the enter events of one tick go to every box recorded in it, by id,
// whatever the callbacks do to the boxes; a box that arrives meanwhile enters
// on the next tick. CbS1, CbS2 and CbS3 enter CbT together; the trigger's
// first onEnter runs its "act". (The order is the trigger's set order.)
function cbTriggerWalkCase(%act)
{
   cbTriggerCase("");
   cbSceneObject(CbS3, CbW, "Position 0 0\tSize 2 2\tLinearVelocity 200 0\tCollisionActiveSend 1");
   CbT.act = %act;
   $cb::ids = CbS1.getId() SPC CbS2.getId() SPC CbS3.getId();
   cbWalkLog(true);
}

/// Whether the log names each of the words once, and nothing else.
function cbLogHoldsOnce(%words)
{
   for (%i = 0; %i < getWordCount(%words); %i++)
      if (cbCountWord($cb::log, getWord(%words, %i)) != 1)
         return false;
   return getWordCount($cb::log) == getWordCount(%words);
}

cbRow("triggers", "walk: onEnter taking a box out of the scene and deleting another",
   "cbTriggerWalkCase(\"CbW.removeFromScene(CbS2); CbS3.delete();\");",
   "cbLogHoldsOnce($cb::ids) && cbNoGhosts()", "!$cb::logging");
cbRow("triggers", "walk: onEnter adding a box inside the trigger",
   "cbTriggerWalkCase(\"cbSceneObject(CbS4, CbW, \\\"Position 22 0\\tSize 2 2\\tCollisionActiveSend 1\\\");\");",
   "cbLogHoldsOnce($cb::ids) && $cb::enters == 4 && cbNoGhosts()", "$cb::enters == 4");
