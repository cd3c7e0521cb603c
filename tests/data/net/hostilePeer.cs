// Opens the game's UDP port given as the last argument and runs for a few
// seconds while a test throws hostile datagrams at it.
setCompanyAndProduct("", "PLX Net Test");
if (!setNetPort($Game::argv[$Game::argc - 1]))
   quitWithErrorMessage("hostilePeer: cannot open port " @ $Game::argv[$Game::argc - 1]);
function finish()
{
   echo("hostilePeer: still running");
   quit();
}
schedule(3000, 0, finish);
