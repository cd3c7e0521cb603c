// Sample game entry script: says who it is, shows its arguments, runs a few
// frames through the scheduler and quits.
echo("Sample game: main.cs");
echo(getVersionString() @ " (version " @ getVersionNumber() @ ", " @ getBuildString() @ ")");

for ($i = 0; $i < $Game::argc; $i++)
   echo("   argument " @ $i @ ": " @ $Game::argv[$i]);

if (isFile("ui/demoGui.cs"))
   exec("ui/demoGui.cs");

$Demo::frames = 0;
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
   echo("Sample game: goodbye after " @ $Demo::frames @ " frames.");
}

schedule(32, 0, "Demo::step");
