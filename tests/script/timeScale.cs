// A time scale below 1 slows simulation time and never stops it, even when
// every frame is shorter than two milliseconds.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("timeScale: " @ %what);
}

$pref::timeManagerProcessInterval = 0;
setTimeScale(0.5);
$realStart = getRealTime();
$simStart = getSimTime();
function done()
{
   check(getSimTime() - $simStart >= 40, "simulation time reached the event");
   check(getRealTime() - $realStart >= 70, "at half speed");
   quit();
}
schedule(40, 0, done);
