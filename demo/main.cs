// Sample game entry script: says who it is, shows its arguments, runs a few
// frames through the scheduler and quits.
echo("Sample game: main.cs");
echo(getVersionString() @ " (version " @ getVersionNumber() @ ", " @ getBuildString() @ ")");

for ($i = 0; $i < $Game::argc; $i++)
   echo("   argument " @ $i @ ": " @ $Game::argv[$i]);

// The sample's scripts ship without a list of compiled-script digests.
setScriptHashing(false);
// The video layer calls this after every change of screen mode.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

// Saved settings: an object the engine wrote with save().
exec("Data/Settings.cs");
echo("Settings: " @ DemoSettings.playerName @ ", level " @ DemoSettings.startLevel @ ", music " @ DemoSettings.musicVolume);

// File names resolve whatever their letter case.
if (isFile("UI/DemoGui.cs"))
   exec("UI/DemoGui.cs");
// The playable level (it needs the window for its view and keys).
if (isObject(Canvas) && isFile("Game/Level.cs"))
   exec("Game/Level.cs");

// A scene with a ball rolling right at 50 units a second; the engine ticks it
// every 16 ms of game time.
new z2dSceneGraph(DemoScene);
new z2dSceneObject(DemoBall) { scenegraph = DemoScene; Size = "8 8"; LinearVelocity = "50 0"; };

$Demo::frames = 0;
// Without a window there is nothing to play: a few frames, then quit. The
// level runs until it is closed (or for its "-frames" count).
$Demo::lastFrame = 5;

function Demo::step()
{
   $Demo::frames++;
   echo("frame " @ $Demo::frames @ " at " @ getSimTime() @ " ms");
   if ($Demo::frames < $Demo::lastFrame)
      schedule(32, 0, "Demo::step");
   else
      quit();
}

function onExit()
{
   echo("Sample game: the ball rolled to " @ DemoBall.Position @ " in " @ DemoScene.getSceneTime() @ " s of scene time.");
   if (isObject(Player))
      echo("Sample game: the player ended at " @ Player.Position @ " in state " @ Player.getState() @ " after "
         @ $Level::ticks @ " game ticks.");
   // The window-less run counts its frames; the level counts its ticks above.
   if ($Demo::frames > 0)
      echo("Sample game: goodbye after " @ $Demo::frames @ " frames.");
   else
      echo("Sample game: goodbye.");
}

if (!isObject(Player))
   schedule(32, 0, "Demo::step");
