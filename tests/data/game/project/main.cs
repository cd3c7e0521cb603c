// Shows how the program started and in which order it stops.
echo("argc " @ $Game::argc);
for ($i = 0; $i < $Game::argc; $i++)
   echo("argv" @ $i @ " " @ $Game::argv[$i]);
echo("version " @ $currentVersion @ " " @ getVersionNumber() @ " " @ getVersionString());
echo("global map " @ isObject(GlobalActionMap));
echo("tick " @ getTickMs() @ " debug " @ isDebugBuild() @ " build " @ getBuildString());

function quitGame()
{
   echo("quitGame called after " @ (getSimTime() >= 50));
}

function onExit()
{
   echo("onExit called");
}

// The first quit request is held back until the game becomes quittable again.
setQuittable(false);
quit();
schedule(50, 0, setQuittable, true);
