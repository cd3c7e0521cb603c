// The sample level: a walled room the player runs and jumps in. The world
// turns in quarter turns (Q and E): the camera turns the view, and gravity and
// the player's "down" follow the camera's vertical axis. A crate is a movable
// physics object to land on; the spikes kill, and the player comes back at
// the spawn point. A speed-run mode shows the time.
//
// Keys (action map LevelMap): Left/Right or A/D run, Space or Up jumps,
// Q and E turn the world a quarter turn, Escape quits.
//
// Options: "-frames N" quits after N game ticks, "-record" and "-play" keep
// the run in the journal "level.jrn" or replay it, "-trace" prints the
// player's position and state at every game tick, "-autoturn" turns the world
// once after two seconds and prints where the marker should show, "-markturn"
// does the same after a turn by the keys (Q or E) instead;
// "-showcase" works the level's behaviours by itself (playground.cs). Every
// run with a window saves a picture of the level at tick 45
// ("screenshots/level.png").

$Level::gravity = 300;
$Level::jumpSpeed = 170;
$Level::spawn = "-60 40";
$Level::maxTicks = 0;
$Level::trace = false;
$Level::autoTurn = false;
$Level::markTurn = false;

for (%i = 1; %i < $Game::argc; %i++)
{
   %arg = $Game::argv[%i];
   if (%arg $= "-frames")
      $Level::maxTicks = $Game::argv[%i++];
   else if (%arg $= "-record")
      saveJournal("level.jrn");
   else if (%arg $= "-play")
      playJournal("level.jrn");
   else if (%arg $= "-trace")
      $Level::trace = true;
   else if (%arg $= "-autoturn")
   {
      $Level::autoTurn = true;
      $Level::markTurn = true;
   }
   else if (%arg $= "-markturn")
      $Level::markTurn = true;
}

//------------------------------------------------------------------------------
// Pictures and animations (drawn by ../art/makeArt.py)

function Level::imageMap(%name, %file)
{
   return new z2dImageMapDatablock(%name) { imageName = "./" @ %file; imageMode = FULL; filterMode = NONE; };
}

Level::imageMap(LevelPlankMap, "plank");
Level::imageMap(LevelCrateMap, "crate");
Level::imageMap(LevelSpikesMap, "spikes");
Level::imageMap(LevelMarkerMap, "marker");
Level::imageMap(LevelSkyMap, "sky");
Level::imageMap(LevelHillsMap, "hills");

// The tile sheet: stone, grassy floor, earth, dark stone, four torch flames.
new z2dImageMapDatablock(LevelTileSheet)
{
   imageName = "./tiles";
   imageMode = CELL;
   cellWidth = 16;
   cellHeight = 16;
   filterMode = NONE;
};
new z2dAnimationDatablock(LevelTorchAnimation)
{
   imageMap = LevelTileSheet;
   animationFrames = "4 5 6 7";
   animationTime = 0.6;
   animationCycle = true;
};

// The player's frames: stand 0-1, run 2-7, jump 8-9, fall 10-11, die 12-15.
new z2dImageMapDatablock(LevelPlayerMap)
{
   imageName = "./player";
   imageMode = CELL;
   cellWidth = 20;
   cellHeight = 28;
   filterMode = NONE;
};

// One animation per player state; the looping ones cycle, the others end.
function Level::animation(%name, %frames, %time, %cycle)
{
   new z2dAnimationDatablock(%name)
   {
      imageMap = LevelPlayerMap;
      animationFrames = %frames;
      animationTime = %time;
      animationCycle = %cycle;
   };
}
Level::animation(playerIdleAnimation, "0 0 0 1", 1.6, true);
Level::animation(playerStandRunAnimation, "2 3", 0.1, false);
Level::animation(playerRunAnimation, "2 3 4 5 6 7", 0.5, true);
Level::animation(playerRunStandAnimation, "7 0", 0.1, false);
Level::animation(playerStandJumpAnimation, "8 9", 0.15, false);
Level::animation(playerJumpStandAnimation, "10 0", 0.1, false);
Level::animation(playerSoftJumpStandAnimation, "0", 0.05, false);
Level::animation(playerJumpRunAnimation, "10 2", 0.1, false);
Level::animation(playerSoftJumpRunAnimation, "2", 0.05, false);
Level::animation(playerJumpAnimation, "9", 1, true);
Level::animation(playerJumpFallAnimation, "9 10", 0.15, false);
Level::animation(playerFallAnimation, "10 11", 0.3, true);
Level::animation(playerHighFallAnimation, "10 11", 0.2, true);
Level::animation(playerFallNewFallAnimation, "11 10", 0.1, false);
Level::animation(playerFuchtelFallAnimation, "10 11", 0.15, true);
Level::animation(playerLethalFallAnimation, "10 11", 0.1, true);
Level::animation(playerSlideAnimation, "3", 1, true);
Level::animation(playerIdleHairAnimation, "0 1 0 1", 0.8, false);
Level::animation(baloonPlayerLinkImageAnimation, "0 1 0 1", 0.8, false);
Level::animation(playerDieAnimation, "12 13 14 15", 0.6, false);

//------------------------------------------------------------------------------
// The world

new ScriptGlobals(Globals);
new SimSet(gameGarbageCollector);
new z2dSceneGraph(LevelWorld);
LevelWorld.setConstantForce("0" SPC $Level::gravity, true);
Globals.scenegraph = LevelWorld;

function Level::block(%name, %map, %position, %size)
{
   return new z2dStaticSprite(%name)
   {
      scenegraph = LevelWorld;
      imageMap = %map;
      Position = %position;
      Size = %size;
      Immovable = true;
      CollisionActiveReceive = true;
      CollisionDetectionMode = POLYGON;
   };
}

// The room: floor, ceiling and two walls of 10-unit tiles from the tile sheet,
// so that every quarter turn has a floor, with earth below the floor. Only the
// room's border collides.
function Level::wallTile(%x, %y, %frame)
{
   LevelRoom.setStaticTile(%x, %y, LevelTileSheet, %frame);
   LevelRoom.setTileCollisionActive(%x, %y, true);
}

%room = LevelWorld.getGlobalTileMap().createTileLayer("20 20 10 10");
%room.setName("LevelRoom");
%room.Position = "0 25";
%room.Size = "200 200";
%room.CollisionActiveReceive = true;
for (%x = 0; %x < 20; %x++)
{
   Level::wallTile(%x, 0, 3);
   Level::wallTile(%x, 14, 1);
   for (%y = 15; %y < 20; %y++)
      %room.setStaticTile(%x, %y, LevelTileSheet, 2);
}
for (%y = 1; %y < 14; %y++)
{
   Level::wallTile(0, %y, 0);
   Level::wallTile(19, %y, 0);
}

// Torches on the walls: animated tiles on a layer of the same grid behind
// everything that moves.
%torches = LevelWorld.getGlobalTileMap().createTileLayer("20 20 10 10");
%torches.setName("LevelTorches");
%torches.Position = "0 25";
%torches.Size = "200 200";
%torches.Layer = 20;
%torches.setAnimatedTile(1, 11, LevelTorchAnimation);
%torches.setAnimatedTile(18, 11, LevelTorchAnimation);
%torches.setAnimatedTile(6, 1, LevelTorchAnimation);
%torches.setAnimatedTile(13, 1, LevelTorchAnimation);

// Far behind: the night sky drifting slowly, and hills below it. Like every
// picture that stays put, they are immovable: the world's gravity pulls the rest.
new z2dScroller(LevelSky)
{
   scenegraph = LevelWorld;
   imageMap = LevelSkyMap;
   Size = "640 640";
   repeatX = 10;
   repeatY = 10;
   scrollX = 1.5;
   Layer = 31;
   Immovable = true;
};
new z2dScroller(LevelHills)
{
   scenegraph = LevelWorld;
   imageMap = LevelHillsMap;
   Position = "0 45";
   Size = "640 40";
   repeatX = 8;
   repeatY = 1;
   Layer = 30;
   Immovable = true;
};

// A sign on the back of the room: a text object.
new z2dTextObject(LevelSign)
{
   scenegraph = LevelWorld;
   Position = "-45 -52";
   font = "DejaVu Sans";
   fontSizes = 32;
   lineHeight = 6;
   textColor = "1 0.85 0.5 1";
   Layer = 20;
   Immovable = true;
};
LevelSign.text = "Q and E turn the world";

Level::block(LevelLedge, LevelPlankMap, "40 35", "40 6");

// Touching the spikes kills at any speed.
Level::block(LevelSpikes, LevelSpikesMap, "80 62", "20 6");
LevelSpikes.lethalSpeed = 0;

// A crate to land on: it moves and falls like any body.
new z2dStaticSprite(LevelCrate)
{
   scenegraph = LevelWorld;
   imageMap = LevelCrateMap;
   Position = "-20 50";
   Size = "16 16";
   CollisionActiveSend = true;
   CollisionActiveReceive = true;
   CollisionDetectionMode = POLYGON;
   CollisionResponseMode = RIGID;
   Restitution = 0;
   Friction = 0.8;
   Mass = 5;
};

// The marker the camera test looks for after a turn: shown only once placed.
new z2dStaticSprite(LevelMarker)
{
   scenegraph = LevelWorld;
   imageMap = LevelMarkerMap;
   Position = "-60 -40";
   Size = "12 12";
   Immovable = true;
   Visible = false;
};

// Sparks rising from the floor: a particle effect.
exec("Data/effects/sparks.cs");
// Behind the floor, so that only those above it show.
%sparks = createDemoSparks(LevelWorld, "0 63");
%sparks.Layer = 1;

//------------------------------------------------------------------------------
// Player

new MirnPlayer(Player)
{
   scenegraph = LevelWorld;
   Position = $Level::spawn;
   Size = "10 14";
   CollisionActiveSend = true;
   CollisionActiveReceive = true;
   CollisionCallback = true;
   CollisionDetectionMode = POLYGON;
   upAngle = 90;
   maxSlope = 30;
   slideSlope = 50;
   slideAnimSlope = 45;
   moveSpeed = 70;
   groundAccel = 500;
   groundBreak = 600;
   airAccel = 250;
   timeToFall = 0.1;
   lethalSpeed = 420;
   softLandSpeed = 120;
   startFuchtelSpeed = 260;
   startLethalFuchtelSpeed = 380;
   landingSlideFactor = 0.5;
};
Globals.setPlayer(Player);

function MirnPlayer::doTheJump(%this)
{
   %this.jump = false;
   %this.lastJumpTime = $Level::tickTime;
   %this.isFalling = true;
   %this.setVerticalVelocity(-$Level::jumpSpeed);
}

function MirnPlayer::dieFragged(%this)
{
   Level::die(%this, "fragged");
}

function MirnPlayer::dieSquashed(%this)
{
   Level::die(%this, "squashed");
}

function Level::die(%player, %how)
{
   if (%player.isDead)
      return;
   %player.isDead = true;
   echo("player died (" @ %how @ ")");
   %player.LinearVelocity = "0 0";
   %player.playAnimation(playerDieAnimation);
   $Level::respawnTick = $Level::ticks + 30;
}

function Level::respawn()
{
   Player.Position = $Level::spawn;
   Player.LinearVelocity = "0 0";
   Player.isDead = false;
   Player.isFalling = true;
   Player.setState(12);
   echo("player respawned at " @ Player.Position);
}

//------------------------------------------------------------------------------
// Camera

new z2dSceneObject(LevelViewWindow) { scenegraph = LevelWorld; Size = "200 150"; };
new MirnCamera(Cam)
{
   scenegraph = LevelWorld;
   viewWindow = LevelViewWindow;
   viewWindowSize = "200 150";
   timeToRotate = 0.5;
};
Cam.smoother = new Smoother();
Cam.zoomSmoother = new Smoother();
Globals.setCamera(Cam);

function firstKeyPressed()
{
}

// A turn changes which way is down: gravity follows the camera's vertical axis.
function Cam::onRotationFinish(%this)
{
   LevelWorld.setConstantForce(z2dVectorScale(%this.verticalVector, $Level::gravity), true);
   echo("world turned to " @ mFloor(%this.getCurrentRotation() + 0.5));
   if ($Level::markTurn)
      $Level::shotTick = $Level::ticks + 15;
}
subscribeToEvent(Cam, onRotationFinish);

function Level::turn(%direction)
{
   if (Cam.getIsRotating() || Player.isDead)
      return;
   Cam.rotateToAngle(Cam.getCurrentRotation() + 90 * %direction, false);
}

//------------------------------------------------------------------------------
// Statistics and the mode that shows the time

new Statistics(Stats);
Globals.setStatistics(Stats);
new SpeedRunMode(Mode) { noOldSpawnPointTimes = true; };

if (isObject(Canvas))
{
   if (isObject(DemoDialog))
      Canvas.popDialog(DemoDialog);
   new GuiControlProfile(LevelTimeProfile)
   {
      fontType = "DejaVu Sans";
      fontSize = 18;
      fontColor = "255 255 255";
      modal = false;
   };
   new z2dSceneWindow(LevelView)
   {
      Position = "0 0";
      Extent = "800 600";
      HorizSizing = "width";
      VertSizing = "height";
   };
   DemoScreen.add(LevelView);
   LevelView.setSceneGraph(LevelWorld);
   LevelView.setCurrentCameraPosition("0 0 200 150");
   new GuiTextCtrl(lbl_current_time)
   {
      Profile = LevelTimeProfile;
      Position = "10 8";
      Extent = "200 24";
   };
   DemoScreen.add(lbl_current_time);
   Cam.sceneWindow = LevelView;
}

//------------------------------------------------------------------------------
// Keyboard

// The action map calls global functions by name.
new ActionMap(LevelMap);
function levelLeft(%down) { $Level::left = %down; Level::updateMove(); }
function levelRight(%down) { $Level::right = %down; Level::updateMove(); }
function Level::updateMove() { Player.move = ($Level::right ? 1 : 0) - ($Level::left ? 1 : 0); }
function levelJump(%down) { if (%down) Player.jump = true; }
function levelTurnLeft(%down) { if (%down) Level::turn(-1); }
function levelTurnRight(%down) { if (%down) Level::turn(1); }
function levelQuit(%down) { if (%down) Level::quit(); }
LevelMap.bind(keyboard, "left", "levelLeft");
LevelMap.bind(keyboard, "a", "levelLeft");
LevelMap.bind(keyboard, "right", "levelRight");
LevelMap.bind(keyboard, "d", "levelRight");
LevelMap.bind(keyboard, "space", "levelJump");
LevelMap.bind(keyboard, "up", "levelJump");
LevelMap.bind(keyboard, "q", "levelTurnLeft");
LevelMap.bind(keyboard, "e", "levelTurnRight");
LevelMap.bind(keyboard, "escape", "levelQuit");
LevelMap.push();

//------------------------------------------------------------------------------
// The clock: every scene tick (16 ms) is a frame; every second one a game tick.

new ScriptObject(LevelStateWatch) { class = Level; };
function Level::onPlayerStateChange(%this) { echo("state " @ Player.getState()); }
function Level::onPlayerLanded(%this) { echo("landed at " @ Player.Position); }
subscribeToEvents(LevelStateWatch, "onPlayerStateChange onPlayerLanded");

$Level::ticks = 0;
$Level::frames = 0;

// The quit takes effect after the frame, whose further scene ticks the level
// neither counts nor runs.
$Level::quitting = false;
function Level::quit()
{
   $Level::quitting = true;
   quit();
}

function LevelWorld::onUpdateSceneTick(%this)
{
   if ($Level::quitting)
      return;
   %now = %this.getSceneTime();
   $Level::frames++;
   setLastFrameTime(%now);
   triggerEvent(onUpdateFrame);
   triggerEvent(onUpdateFrame10);
   triggerEvent(onUpdateFrame20);
   triggerEvent(onUpdateFrame30);
   if ($Level::frames % 2)
      return;

   $Level::ticks++;
   $Level::tickTime = %now;
   setLastTickTime(%now);
   triggerEvent(onUpdateTick10);
   Playground::tick($Level::ticks);
   if (Player.isDead)
   {
      if ($Level::ticks >= $Level::respawnTick)
         Level::respawn();
   }
   else
   {
      Player.updateMovement();
      Player.updateStateMachine();
   }
   Mode.onUpdateTick20();
   if ($Level::trace)
      echo("tick " @ $Level::ticks @ " " @ Player.Position @ " " @ Player.getState());
   if ($Level::ticks == 45 && isObject(LevelView))
   {
      screenShot("screenshots/level.png", "PNG");
      echo("level screenshot written");
   }
   if ($Level::autoTurn && $Level::ticks == 60)
      Level::turn(1);
   if ($Level::shotTick && $Level::ticks == $Level::shotTick)
      Level::placeMarker();
   if ($Level::markerShotTick && $Level::ticks == $Level::markerShotTick)
      Level::markerShot();
   if ($Level::maxTicks > 0 && $Level::ticks >= $Level::maxTicks)
      Level::quit();
}

// After a turn the camera stops following and the marker is put 20 units
// along the camera's horizontal axis and 10 along its vertical one from the
// view's centre: on screen that is right of and below the centre. A few ticks
// later (once drawn) a picture is taken.
function Level::placeMarker()
{
   $Level::shotTick = 0;
   if (!isObject(LevelView))
      return;
   LevelView.dismount();
   %centre = LevelView.getCurrentCameraPosition();
   %offset = z2dVectorAdd(z2dVectorScale(Cam.horizontalVector, 20), z2dVectorScale(Cam.verticalVector, 10));
   LevelMarker.Position = z2dVectorAdd(%centre, %offset);
   LevelMarker.Visible = true;
   $Level::markerShotTick = $Level::ticks + 3;
}

function Level::markerShot()
{
   $Level::markerShotTick = 0;
   echo("marker placed at " @ LevelMarker.Position @ ", camera turned " @ LevelView.getCameraRotation());
   screenShot("screenshots/turned.png", "PNG");
   echo("turned screenshot written");
   LevelView.mount(Player, "0 0", 0, true);
}

// The moving parts made of behaviours (rotating platform, lever, trampoline, breaking block).
exec("./playground.cs");

setScriptTickDuration(0.032);
Player.initStateMachine();
Stats.levelStarted = true;
Stats.startedWithOffest = LevelWorld.getSceneTime();
LevelView.mount(Player, "0 0", 0, true);
echo("level ready");
