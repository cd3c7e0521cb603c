// Records or replays a journal (arguments: "record" or "play", then the
// journal's path) and prints what each frame sees.
$timeAdvance = 16;
// Real frames of at least 10 ms, so that the replayed frame times show in $Sim::Time.
$Pref::timeManagerProcessInterval = 10;
if ($Game::argv4 $= "record")
   saveJournal($Game::argv5);
else
   playJournal($Game::argv5);

// Seeded from the clock: the seed comes back from the journal on playback.
setRandomSeed();

$frames = 0;
function tick()
{
   $frames++;
   echo("frame " @ $frames @ " sim " @ getSimTime() @ " virtual " @ $Sim::Time @ " random " @ getRandom(1000000));
   if ($frames < 8)
      schedule(16, 0, tick);
   else
      quit();
}
schedule(16, 0, tick);
