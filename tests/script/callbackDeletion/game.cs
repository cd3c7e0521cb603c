// The game: event sets, the camera's turn, the player's states, the timed
// modes' spawn-point displays and the stone spawner, each going on after the
// script it calls has deleted the object, its owner or what it is making.

// Named events: each subscriber is called in turn; a subscriber may delete
// itself, a later subscriber or the event's set.
function CbGameSub::onCbGameEvent(%this)
{
   $cbGame::calls = $cbGame::calls @ %this.tag;
   eval(%this.onEvent);
}

function cbGameSub(%tag, %onEvent)
{
   %sub = new ScriptObject("CbGameSub" @ %tag) { class = CbGameSub; tag = %tag; onEvent = %onEvent; };
   subscribeToEvent(%sub, onCbGameEvent);
   $cb::doomed = $cb::doomed SPC %sub;
}

cbRow("game", "event subscribers deleting themselves, a later subscriber or the event's set",
   "cbGameSub(a, \"%this.delete();\"); cbGameSub(b, \"CbGameSubc.delete();\"); cbGameSub(c);"
   @ "cbGameSub(d, \"onCbGameEvent.delete();\"); cbGameSub(e); $cbGame::calls = \"\"; triggerEvent(onCbGameEvent);",
   "$cbGame::calls $= \"abd\" && !isObject(CbGameSuba) && !isObject(CbGameSubc) && !isObject(onCbGameEvent)");

cbRow("game", "event subscribers unsubscribing themselves or the next one",
   "cbGameSub(a, \"unSubscribeFromEvent(%this, onCbGameEvent);\");"
   @ "cbGameSub(b, \"unSubscribeFromEvent(CbGameSubc, onCbGameEvent);\"); cbGameSub(c); cbGameSub(d);"
   @ "$cbGame::calls = \"\"; triggerEvent(onCbGameEvent); $cbGame::first = $cbGame::calls;"
   @ "$cbGame::calls = \"\"; triggerEvent(onCbGameEvent);",
   "$cbGame::first $= \"abd\" && $cbGame::calls $= \"bd\"");
cbRow("game", "event subscribers subscribing a newcomer or moving a later one to the front",
   "cbGameSub(a, \"if (!isObject(CbGameSubx)) cbGameSub(x);\");"
   @ "cbGameSub(b, \"onCbGameEvent.bringToFront(CbGameSubd);\"); cbGameSub(c); cbGameSub(d);"
   @ "$cbGame::calls = \"\"; triggerEvent(onCbGameEvent); $cbGame::first = $cbGame::calls;"
   @ "$cbGame::calls = \"\"; triggerEvent(onCbGameEvent);",
   // The newcomer is called in the same trigger, after the others; the one
   // moved to the front still once, at the end.
   "$cbGame::first $= \"abcxd\" && $cbGame::calls $= \"dabcx\"");

// The camera's turn: the first key, then each update of an eased turn.
function firstKeyPressed() { eval($cbGame::onFirstKey); }
function CbGameEar::onRotationStart(%this) { $cbGame::heard = $cbGame::heard @ "start "; }
function CbGameEar::onRotationUpdate(%this)
{
   $cbGame::heard = $cbGame::heard @ "update ";
   eval($cbGame::onUpdate);
}
function CbGameEar::onRotationFinish(%this) { $cbGame::heard = $cbGame::heard @ "finish "; }

function cbGameCamera(%n)
{
   %world = new z2dSceneGraph("CbGameWorld" @ %n);
   %smoother = new Smoother();
   %camera = new MirnCamera("CbGameCam" @ %n) { scenegraph = %world; smoother = %smoother; };
   CbGameGlobals.setCamera(%camera);
   $cb::doomed = $cb::doomed SPC %world SPC %smoother;
   return %camera;
}

/// One eased turn of a camera of its own, with the scripts given; what the
/// listener heard.
function cbGameTurn(%n, %onFirstKey, %onUpdate)
{
   %camera = cbGameCamera(%n);
   $cbGame::heard = "";
   $cbGame::onFirstKey = %onFirstKey;
   $cbGame::onUpdate = %onUpdate;
   %camera.rotateToAngle(90, true);
   triggerEvent(onUpdateFrame10);
   $cbGame::onFirstKey = "";
   $cbGame::onUpdate = "";
   return $cbGame::heard;
}

cbRow("game", "the camera deleted, or its scene, as its turn starts or updates",
   "$cb::doomed = new ScriptGlobals(CbGameGlobals) SPC new ScriptObject(CbGameEar);"
   @ "subscribeToEvents(CbGameEar, \"onRotationStart onRotationUpdate onRotationFinish\");"
   @ "$cbGame::heard1 = cbGameTurn(1, \"CbGameCam1.delete();\", \"\");"
   @ "$cbGame::heard2 = cbGameTurn(2, \"\", \"CbGameCam2.delete();\");"
   @ "$cbGame::heard3 = cbGameTurn(3, \"\", \"CbGameWorld3.delete();\");"
   @ "$cbGame::heard4 = cbGameTurn(4, \"\", \"\");",
   "$cbGame::heard1 $= \"\" && $cbGame::heard2 $= \"start update \" && $cbGame::heard3 $= \"start update \""
   @ " && $cbGame::heard4 $= \"start update finish \" && !isObject(CbGameCam1) && !isObject(CbGameCam2)"
   @ " && !isObject(CbGameCam3) && CbGameCam4.getCurrentRotation() == 90");

// The player's states: entering a jump plays its sounds, raises the state
// change and then jumps.
new BehaviorTemplate(BeControlPlayerSounds);
function BeControlPlayerSounds::stopFootstepSound(%this)
{
   $cbGame::sounds = $cbGame::sounds @ "stop ";
   eval($cbGame::onSound);
}
function BeControlPlayerSounds::playJumpSound(%this) { $cbGame::sounds = $cbGame::sounds @ "jump "; }
function CbGamePlayer::doTheJump(%this) { $cbGame::jumps = $cbGame::jumps @ %this.tag; }
function CbGameEar::onPlayerStateChange(%this)
{
   $cbGame::states = $cbGame::states @ %this.tag;
   eval($cbGame::onState);
}

/// A player of the hub, ready to jump from a run, in a scene of its own.
function cbGamePlayer(%n)
{
   %world = new z2dSceneGraph("CbGameWorld" @ %n);
   %player = new MirnPlayer("CbGamePlayer" @ %n) { scenegraph = %world; class = CbGamePlayer; tag = %n;
      timeToFall = 100; isFalling = false; };
   %player.addBehavior(BeControlPlayerSounds.createInstance());
   CbGameGlobals.setPlayer(%player);
   %player.initStateMachine();
   %player.setState(2);
   %player.jump = true;
   $cb::doomed = $cb::doomed SPC %world;
   return %player;
}

function cbGameJump(%n, %onSound, %onState)
{
   %player = cbGamePlayer(%n);
   $cbGame::states = "";
   $cbGame::sounds = "";
   $cbGame::onSound = %onSound;
   $cbGame::onState = %onState;
   %player.updateStateMachine();
   $cbGame::onSound = "";
   $cbGame::onState = "";
}

cbRow("game", "the player, its scene, its sounds or the hub deleted as it jumps",
   "$cb::doomed = new ScriptGlobals(CbGameGlobals) SPC new ScriptObject(CbGameEar) { tag = \"s\"; };"
   @ "subscribeToEvent(CbGameEar, onPlayerStateChange); $cbGame::jumps = \"\";"
   @ "cbGameJump(1, \"\", \"CbGamePlayer1.delete();\"); $cbGame::states1 = $cbGame::states;"
   @ "cbGameJump(2, \"\", \"CbGameWorld2.delete();\");"
   @ "cbGameJump(3, \"%this.delete();\", \"\"); $cbGame::sounds3 = $cbGame::sounds;"
   @ "cbGameJump(4, \"CbGameGlobals.delete();\", \"\"); $cbGame::states4 = $cbGame::states;"
   @ "$cb::doomed = $cb::doomed SPC new ScriptGlobals(CbGameGlobals); cbGameJump(5, \"\", \"\");",
   "$cbGame::jumps $= \"345\" && $cbGame::states1 $= \"s\" && $cbGame::sounds3 $= \"stop \""
   @ " && $cbGame::states4 $= \"\" && !isObject(CbGamePlayer1) && !isObject(CbGamePlayer2)"
   @ " && CbGamePlayer3.getState() $= \"RUNJUMP\"");

// The timed modes show each spawn point's time through the spawn point's
// behaviour; its script may rewrite the mode's list or delete the mode.
new BehaviorTemplate(BeSpawnPoint);
function BeSpawnPoint::showTime(%this, %text, %good)
{
   $cbGame::shown = $cbGame::shown @ %this.number;
   %script = %this.onShow;
   %this.onShow = "";
   eval(%script);
}

function cbGameSpawnPoint(%n, %onShow)
{
   %point = new z2dSceneObject("CbGamePoint" @ %n);
   %behavior = BeSpawnPoint.createInstance();
   %behavior.number = %n;
   %behavior.onShow = %onShow;
   %point.addBehavior(%behavior);
   $cb::doomed = $cb::doomed SPC %point;
}

/// The points of the digits of %digits, as a mode's list names them.
function cbGamePoints(%digits)
{
   for (%i = 0; %i < strlen(%digits); %i++)
      %list = %list SPC "CbGamePoint" @ getSubStr(%digits, %i, 1);
   return trim(%list);
}

/// The numbers a mode's update shows from its list of points; point 2's
/// display runs the script given, once.
function cbGameShows(%mode, %digits, %onShow)
{
   CbGamePoint2.getBehavior(BeSpawnPoint).onShow = %onShow;
   %mode.spawnPoints = cbGamePoints(%digits);
   $cbGame::shown = "";
   %mode.onUpdateTick20();
   return $cbGame::shown;
}

cbRow("game", "a spawn point's display taking itself or the next point out of its mode's list, adding, reordering,"
   @ " or deleting the mode or the next point",
   "$cb::doomed = new ScriptGlobals(CbGameGlobals) SPC new Statistics(CbGameStats);"
   @ "CbGameGlobals.setStatistics(CbGameStats); for (%i = 2; %i <= 5; %i++) cbGameSpawnPoint(%i);"
   @ "$cb::doomed = $cb::doomed SPC new RallyMode(CbGameRally) { checkPoints = \"10 20 30 40 50\"; }"
   @ " SPC new SpeedRunMode(CbGameRun) { oldSpawnPointTimes = \"1 2 3 4 5\"; };"
   @ "$cbGame::self = cbGameShows(CbGameRally, 23, \"CbGameRally.spawnPoints = cbGamePoints(34);\");"
   @ "$cbGame::next = cbGameShows(CbGameRun, 234, \"CbGameRun.spawnPoints = cbGamePoints(24);\");"
   @ "$cbGame::moved = cbGameShows(CbGameRun, 234, \"CbGameRun.spawnPoints = cbGamePoints(5432);\");"
   @ "$cbGame::gone = cbGameShows(CbGameRally, 23, \"CbGameRally.delete();\");"
   @ "$cbGame::pointGone = cbGameShows(CbGameRun, 234, \"CbGamePoint3.delete();\");",
   "$cbGame::self $= \"23\" && $cbGame::next $= \"24\" && $cbGame::moved $= \"234\" && $cbGame::gone $= \"2\""
   @ " && $cbGame::pointGone $= \"24\" && !isObject(CbGameRally) && !isObject(CbGamePoint3)");

// The stone spawner copies a prototype stone with its behaviours into the
// scene; the copy's behaviour, as it is added, deletes the copy, the spawner,
// the prototype or the scene.
new BeBreakIntoPiecesTemplate(BeBreakIntoPieces);
new BehaviorTemplate(CbGameStoneBe);
function CbGameStoneBe::onBehaviorAdd(%this) { eval(%this.owner.onCopied); }
function safeSchedule(%ms, %id, %method)
{
   $cbGame::scheduled = $cbGame::scheduled @ (isObject(%id) ? %id.tag : "x");
   return 0;
}

function cbGameSpawn(%n, %onCopied)
{
   %world = new z2dSceneGraph("CbGameWorld" @ %n);
   %stone = new z2dSceneObject("CbGameStone" @ %n) { scenegraph = %world; Position = "500 500"; };
   %stone.addBehavior(CbGameStoneBe.createInstance());
   %stone.onCopied = %onCopied;
   new z2dSceneObject() { scenegraph = %world; Size = "100 100"; GraphGroup = 21; };
   %spawn = new SpawnPosition("CbGameSpawn" @ %n) { scenegraph = %world; Size = "10 10"; tag = %n;
      stoneList = %stone.getName(); };
   $cb::doomed = $cb::doomed SPC %world;
   %spawn.spawnStone();
   return %world;
}

cbRow("game", "a spawned stone deleting itself, its spawner, its prototype or the scene as it is made",
   "$cbGame::scheduled = \"\";"
   @ "$cbGame::w1 = cbGameSpawn(1, \"%this.owner.delete();\"); $cbGame::w2 = cbGameSpawn(2, \"CbGameSpawn2.delete();\");"
   @ "$cbGame::w3 = cbGameSpawn(3, \"CbGameStone3.delete();\"); $cbGame::w4 = cbGameSpawn(4, \"CbGameWorld4.delete();\");"
   @ "$cbGame::w5 = cbGameSpawn(5, \"\");",
   // Each scene also holds its tile map.
   "$cbGame::scheduled $= \"135\" && $cbGame::w1.getSceneObjectCount() == 4 && !isObject(CbGameSpawn2)"
   @ " && $cbGame::w2.getSceneObjectCount() == 4 && $cbGame::w3.getSceneObjectCount() == 4"
   @ " && !isObject(CbGameWorld4) && $cbGame::w5.getSceneObjectCount() == 5");

// A player falling too fast onto a floor dies as it lands; its death deletes
// the player, the floor or the scene. Nothing more is done for a deleted
// player or floor: no landing is raised and the floor hears of no collision.
// (A scene deleted during its own step goes when the step ends.)
function CbGamePlayer::dieFragged(%this)
{
   $cbGame::died = $cbGame::died @ %this.tag;
   $cbGame::dying = %this.tag;
   eval(%this.onDie);
}
function CbGameFloor::onPlayerCollision(%this) { $cbGame::hits = $cbGame::hits @ %this.tag; }
function CbGameEar::onNewGroundCollision(%this) { $cbGame::landed = $cbGame::landed @ $cbGame::dying; }

function cbGameFall(%n, %onDie)
{
   %world = new z2dSceneGraph("CbGameWorld" @ %n);
   %world.setConstantForce("0 100", true);
   new z2dSceneObject("CbGameFloor" @ %n) { scenegraph = %world; class = CbGameFloor; tag = %n; Position = "0 20";
      Size = "200 10"; Immovable = true; CollisionActiveReceive = true; CollisionDetectionMode = POLYGON;
      forwardPlayerCollisionCallback = true; };
   new MirnPlayer("CbGamePlayer" @ %n) { scenegraph = %world; class = CbGamePlayer; tag = %n; onDie = %onDie;
      Size = "10 10"; upAngle = 90; lethalSpeed = 1; CollisionActiveSend = true; CollisionCallback = true;
      CollisionDetectionMode = POLYGON; };
   $cb::doomed = $cb::doomed SPC %world;
}

cbRow("game", "a player's death on landing deleting the player, the floor or the scene",
   "$cb::doomed = new ScriptGlobals(CbGameGlobals) SPC new ScriptObject(CbGameEar);"
   @ "subscribeToEvent(CbGameEar, onNewGroundCollision); $cbGame::died = \"\"; $cbGame::hits = \"\";"
   @ "$cbGame::landed = \"\"; cbGameFall(1, \"%this.delete();\"); cbGameFall(2, \"CbGameFloor2.delete();\");"
   @ "cbGameFall(3, \"CbGameWorld3.delete();\");",
   "strstr($cbGame::hits, \"1\") < 0 && strstr($cbGame::hits, \"2\") < 0 && strstr($cbGame::landed, \"1\") < 0"
   @ " && strstr($cbGame::landed, \"2\") < 0 && !isObject(CbGamePlayer1) && !isObject(CbGameFloor2)"
   @ " && !isObject(CbGameWorld3)",
   "strlen($cbGame::died) >= 3");

// A self-discovering layer group mounts each member to its layer node through
// the member's script; that script may take members out of the group, add
// one or delete the group.
function CbGameSdMember::addDependentBehavior(%this, %template)
{
   $cbGame::mounted = $cbGame::mounted @ %this.tag;
   eval(%this.onMount);
   return "";
}

function cbGameSd(%name, %tags)
{
   %group = new SelfDiscovery(%name) { layerNode = "CbGameNode"; };
   $cb::doomed = $cb::doomed SPC %group;
   for (%i = 0; %i < strlen(%tags); %i++)
   {
      %tag = getSubStr(%tags, %i, 1);
      %member = new z2dSceneObject(%name @ %tag) { class = CbGameSdMember; tag = %tag; };
      %group.add(%member);
      $cb::doomed = $cb::doomed SPC %member;
   }
   return %group;
}

function cbGameMount(%group)
{
   $cbGame::mounted = "";
   %group.mountToLayerNode();
   return $cbGame::mounted;
}

cbRow("game", "a layer group's member taking itself or the next out, adding one, or deleting the group as it mounts",
   "cbGameSd(CbGameSd, abcd); CbGameSda.onMount = \"CbGameSd.remove(%this);\";"
   @ "CbGameSdb.onMount = \"CbGameSd.remove(CbGameSdc);\";"
   @ "CbGameSdd.onMount = \"if (!isObject(CbGameSde)) $cb::doomed = $cb::doomed SPC new z2dSceneObject(CbGameSde)"
   @ " { class = CbGameSdMember; tag = e; }; CbGameSd.add(CbGameSde);\";"
   @ "$cbGame::first = cbGameMount(CbGameSd); $cbGame::again = cbGameMount(CbGameSd);"
   @ "cbGameSd(CbGameSdGone, ab); CbGameSdGonea.onMount = \"CbGameSdGone.delete();\";"
   @ "$cbGame::gone = cbGameMount(CbGameSdGone);",
   "$cbGame::first $= \"abd\" && $cbGame::again $= \"bde\" && $cbGame::gone $= \"a\" && !isObject(CbGameSdGone)");

// A spawned stone copies its prototype's behaviours one by one; a copy, as
// it is added, takes its original or the next one off the prototype, adds one
// to it, or deletes it.
new BehaviorTemplate(CbGameCopyBe);
function CbGameCopyBe::onBehaviorAdd(%this)
{
   // Only the copies: not the prototype's own behaviours as they are added.
   if (!$cbGame::copying || strstr(%this.owner.getName(), "CbGameProto") == 0)
      return;
   $cbGame::copied = $cbGame::copied @ %this.tag;
   eval(%this.onCopied);
}

/// A prototype stone of three behaviours in a scene with a spawner; the first
/// behaviour's copy runs the script given. What the spawner copied.
function cbGameCopies(%n, %onCopied)
{
   %world = new z2dSceneGraph("CbGameWorldC" @ %n);
   $cb::doomed = $cb::doomed SPC %world;
   %stone = new z2dSceneObject("CbGameProto" @ %n) { scenegraph = %world; Position = "500 500"; };
   for (%i = 1; %i <= 3; %i++)
   {
      $cbGame::be[%n, %i] = CbGameCopyBe.createInstance();
      $cbGame::be[%n, %i].tag = %i;
      $cb::doomed = $cb::doomed SPC $cbGame::be[%n, %i];
      %stone.addBehavior($cbGame::be[%n, %i]);
   }
   $cbGame::be[%n, 1].onCopied = %onCopied;
   new z2dSceneObject() { scenegraph = %world; Size = "100 100"; GraphGroup = 21; };
   %spawn = new SpawnPosition() { scenegraph = %world; Size = "10 10"; stoneList = %stone.getName(); };
   $cbGame::copied = "";
   $cbGame::copying = true;
   %spawn.spawnStone();
   $cbGame::copying = false;
   return $cbGame::copied;
}

cbRow("game", "a stone's copied behaviour taking its original or the next off the prototype, adding one, or deleting it",
   "$cbGame::self = cbGameCopies(1, \"CbGameProto1.removeBehavior($cbGame::be1_1, false);\");"
   @ "$cbGame::next = cbGameCopies(2, \"CbGameProto2.removeBehavior($cbGame::be2_2, false);\");"
   @ "$cbGame::added = cbGameCopies(3, \"$cbGame::be3_4 = CbGameCopyBe.createInstance(); $cbGame::be3_4.tag = 4;"
   @ " $cb::doomed = $cb::doomed SPC $cbGame::be3_4; CbGameProto3.addBehavior($cbGame::be3_4);\");"
   @ "$cbGame::gone = cbGameCopies(4, \"CbGameProto4.delete();\");",
   "$cbGame::self $= \"123\" && $cbGame::next $= \"13\" && $cbGame::added $= \"123\" && $cbGame::gone $= \"1\""
   @ " && !isObject(CbGameProto4) && CbGameProto3.getBehaviorCount() == 4");
