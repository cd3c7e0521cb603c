// A hundred thousand scheduled calls, posted latest first and cancelled in
// both orders: the rest run in order of time, then of posting.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("manyEvents: " @ %what);
}

$count = 100000;
$ran = 0;
$last = -1;
function tick(%i)
{
   // Events posted for one time run in posting order: times fall as i grows.
   %time = mFloor(($count - %i) / 2);
   check(%time > $lastTime || (%time == $lastTime && %i > $last), "order at " @ %i);
   $lastTime = %time;
   $last = %i;
   $ran++;
}

$lastTime = -1;
for (%i = 0; %i < $count; %i++)
   $event[%i] = schedule(mFloor(($count - %i) / 2), 0, tick, %i);
// Cancel every fourth from the last one posted back, and every fourth from the first.
for (%i = $count - 1; %i >= 0; %i -= 4)
   cancel($event[%i]);
for (%i = 2; %i < $count; %i += 4)
   cancel($event[%i]);
check(!isEventPending($event[$count - 1]) && isEventPending($event[1]), "cancelled and pending");

function finish()
{
   check($ran == $count / 2, "half of the calls ran: " @ $ran);
   quit();
}
schedule($count, 0, finish);
setTimeScale(1000);
