// The level's moving parts, made of behaviours: a lever plate on the floor
// whose switch starts a rotating platform and lights a lamp, a trampoline of
// two branches on the right wall, and a block that breaks when a stone drops
// on it. They sit on a layer behind the player and the marker.
//
// Option "-showcase" works them by itself: the lever flips, the player drops
// onto the trampoline, the stone falls onto the block, and a picture of the
// whole room is taken ("screenshots/behaviours.png").

$Playground::layer = 5;
$Playground::showcase = false;
for (%i = 1; %i < $Game::argc; %i++)
   if ($Game::argv[%i] $= "-showcase")
      $Playground::showcase = true;
// The showcase plays by game time alone: each frame advances the game by one
// scene tick, so that its scheduled calls and its ticks interleave, and its
// picture comes out, the same on a slow or busy machine as on a fast one.
if ($Playground::showcase)
   $timeAdvance = 16;

exec("./behaviors/common.cs");
exec("./behaviors/rotate.cs");
exec("./behaviors/switch.cs");
exec("./behaviors/trampoline.cs");
exec("./behaviors/breaking.cs");
exec("./shape3d.cs");

Level::imageMap(LevelLampMap, "lamp");
Level::imageMap(LevelBranchMap, "branch");
Level::imageMap(LevelPlateMap, "plate");
Level::imageMap(LevelBlockMap, "block");
Level::imageMap(LevelStoneMap, "stone");

// The rotating platform turns 50 degrees back and forth on its anchor once
// the lever is pressed.
new z2dSceneObject(LevelSpinnerAnchor)
{
   scenegraph = LevelWorld;
   Position = "35 -30";
   Size = "2 2";
   Immovable = true;
   Layer = $Playground::layer;
};
new z2dStaticSprite(LevelSpinner)
{
   scenegraph = LevelWorld;
   imageMap = LevelPlankMap;
   Size = "36 4";
   Layer = $Playground::layer;
   CollisionActiveReceive = true;
   CollisionDetectionMode = POLYGON;
};
// The rotation turns a hinge on the anchor, and the platform rides the hinge.
new z2dSceneObject(LevelSpinnerHinge)
{
   scenegraph = LevelWorld;
   Size = "2 2";
   Layer = $Playground::layer;
};
LevelSpinnerHinge.mount(LevelSpinnerAnchor, "0 0", 0, true);
LevelSpinner.mount(LevelSpinnerHinge, "0 0", 0, true);
%spin = BeRotate.createInstance();
%spin.angle = 50;
%spin.time = 1.5;
%spin.autoPlay = false;
%spin.addParentAngularVelocity = true;
%spin.pivot = LevelSpinnerHinge;
LevelSpinner.addBehavior(%spin);

// The lamp follows the lever: blue when off, green when on.
new z2dStaticSprite(LevelLamp)
{
   scenegraph = LevelWorld;
   imageMap = LevelLampMap;
   Position = "75 -50";
   Size = "10 10";
   Immovable = true;
   Layer = $Playground::layer;
   BlendColor = "0.2 0.2 0.8 1";
};

function LevelLamp::ownerSwitchOn(%this)
{
   %this.setBlendColor(0.1, 0.9, 0.1);
   echo("lamp on");
}

function LevelLamp::ownerSwitchOff(%this)
{
   %this.setBlendColor(0.2, 0.2, 0.8);
}

// The lever: a plate on the floor the player walks over.
new z2dStaticSprite(LevelLever)
{
   scenegraph = LevelWorld;
   imageMap = LevelPlateMap;
   Position = "-45 64";
   Size = "10 2";
   Immovable = true;
   Layer = $Playground::layer;
};
%lever = BeSwitch.createInstance();
%lever.ons = "LevelSpinner";
%lever.toggles = "LevelLamp";
%lever.callPlay = true;
LevelLever.addBehavior(%lever);

// The trampoline: a long branch and a shorter, raised one.
Level::trampoline(LevelTrampoline, "88 0", "0 40 1" TAB "15 28 0.7", $Playground::layer);

// The breaking block and the stone held above it.
new z2dStaticSprite(LevelBlock)
{
   scenegraph = LevelWorld;
   imageMap = LevelBlockMap;
   Position = "0 -10";
   Size = "16 8";
   Immovable = true;
   Layer = $Playground::layer;
   CollisionActiveReceive = true;
   CollisionCallback = true;
   CollisionDetectionMode = POLYGON;
};
LevelBlock.addBehavior(BeReactiveBreaking.createInstance());
new z2dStaticSprite(LevelStone)
{
   scenegraph = LevelWorld;
   imageMap = LevelStoneMap;
   Position = "0 -55";
   Size = "6 6";
   Immovable = true;
   Layer = $Playground::layer;
   CollisionActiveSend = true;
   CollisionActiveReceive = true;
   CollisionCallback = true;
   CollisionDetectionMode = POLYGON;
   CollisionResponseMode = RIGID;
   Mass = 50;
   Restitution = 0.2;
};

function Playground::dropStone()
{
   LevelStone.Immovable = false;
   LevelStone.Mass = 50;
}

// Each game tick: the behaviours' periodic events, the lever, the showcase.
$Playground::onLever = false;
function Playground::tick(%tick)
{
   if (%tick == 1)
   {
      triggerEvent(onUpdateFirstTick10);
      triggerEvent(onUpdateFirstTick30);
   }
   triggerEvent(onUpdateTick15);
   triggerEvent(onUpdateTick32ms);
   Shape3D::tick(%tick);

   // Stepping onto the plate flips the lever once per visit.
   %on = !Player.isDead && mAbs(getWord(Player.Position, 0) - getWord(LevelLever.Position, 0)) < 6
      && mAbs(getWord(Player.Position, 1) - getWord(LevelLever.Position, 1)) < 12;
   if (%on && !$Playground::onLever)
      LevelLever.getBehavior(BeSwitch).flip();
   $Playground::onLever = %on;

   if (!$Playground::showcase)
      return;
   if (%tick == 2)
      LevelLever.getBehavior(BeSwitch).flip();
   if (%tick == 20)
      Playground::dropStone();
   if (%tick == 24)
   {
      Player.Position = "62 -45";
      Player.LinearVelocity = "0 0";
   }
   // The whole room in view for the picture, while the platform is tilted and the branches bent.
   if (%tick == 40)
   {
      LevelView.dismount();
      LevelView.setCurrentCameraPosition("0 0 200 150");
   }
   if (%tick == 44)
   {
      screenShot("screenshots/behaviours.png", "PNG");
      echo("behaviours screenshot written");
   }
}

triggerEvent(onLevelLoadFinished);
