// The 2D scene core seen from script: membership, the fixed-step tick with
// interpolation, pause before the first frame, the timer, safe deletion and
// objects deleted while the scene ticks.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("z2dScene: " @ %what);
}

function near(%a, %b) { return mAbs(%a - %b) < 0.001; }

// A scheduled event first: pausing holds the program's event queue, so the
// scene is resumed from another scene's tick, which no schedule drives.
schedule(200, 0, afterResume);
new z2dSceneGraph(Clock);
function Clock::onUpdateSceneTick(%this)
{
   $clockTicks++;
   if ($clockTicks == 10)
      resumeScene();
}

new z2dSceneGraph(World);
check(World.getSceneObjectCount() == 1 && isObject(World.getGlobalTileMap()), "a new scene holds its tile map");

// Paused before the first frame (simulation time 0).
World.setScenePause(true);
check(World.getScenePause(), "paused");

$ball = new z2dSceneObject() { scenegraph = World; Size = "4 4"; LinearVelocity = "100 0"; };
$crate = new z2dSceneObject() { Position = "50 50"; };
World.addToScene($crate);
check(World.getSceneObjectCount() == 3 && $crate.getSceneGraph() == World.getId(), "objects added");
World.removeFromScene($crate);
check(World.getSceneObjectCount() == 2 && $crate.getSceneGraph() == 0, "object removed");

function resumeScene()
{
   check(World.getSceneTime() == 0 && $ball.Position $= "0.000 0.000", "nothing moves while paused");
   check(!$afterResume, "the held schedule waits for the resume");
   World.setScenePause(false);
   check(!World.getScenePause(), "resumed after a pause from time 0");
}

function afterResume()
{
   $afterResume = true;
   check(!World.getScenePause(), "held events run only after the resume");
   schedule(100, 0, checkMotion);
}

function checkMotion()
{
   // Every tick moves the ball by velocity x 0.016 and advances scene time by 0.016.
   %time = World.getSceneTime();
   check(%time > 0, "scene time runs");
   check(near(getWord($ball.Position, 0), 100 * %time), "fixed-step motion: " @ $ball.Position @ " at " @ %time);
   %drawn = getWord($ball.getRenderPosition(), 0);
   check(%drawn <= getWord($ball.Position, 0) + 0.001 && %drawn >= getWord($ball.Position, 0) - 1.6 - 0.001,
         "drawn between the last two ticks: " @ %drawn);
   startTimer();
}

function Ticker::onTimer(%this)
{
   $ticks++;
   if ($ticks == 3)
   {
      %this.setTimerOff();
      schedule(200, 0, checkTimer);
   }
}

function startTimer()
{
   $ticks = 0;
   $ticker = new z2dSceneObject() { class = Ticker; scenegraph = World; };
   $ticker.setTimerOn(30);
}

function checkTimer()
{
   check($ticks == 3 && !$ticker.getIsTimerRunning(), "the timer fired three times and stopped");
   startDeletions();
}

// One object deletes its neighbour outright in the middle of the tick; another
// is safe-deleted and goes at the start of the next tick.
function Killer::onUpdate(%this)
{
   if (isObject(%this.victim))
      %this.victim.delete();
   $killerUpdates++;
}

function World::onSafeDelete(%this, %id)
{
   $safeDeleted = %id;
}

function startDeletions()
{
   $victim = new z2dSceneObject() { scenegraph = World; };
   $killer = new z2dSceneObject() { class = Killer; scenegraph = World; };
   $killer.victim = $victim;
   $killer.enableUpdateCallback();
   $doomed = new z2dSceneObject() { scenegraph = World; };
   $doomedId = $doomed.getId();
   $doomed.safeDelete();
   $doomed.safeDelete();
   check(isObject($doomed), "a safe delete waits for the next tick");
   schedule(100, 0, checkDeletions);
}

function checkDeletions()
{
   check(!isObject($victim) && isObject($killer) && $killerUpdates > 0, "deleted during the tick");
   check(!isObject($doomedId) && $safeDeleted == $doomedId, "safe-deleted once, at a tick");
   check(World.getSceneObjectCount() == 4, "the scene lists what is left: " @ World.getSceneObjectList());
   Clock.delete();
   World.delete();
   check(!isObject($ball), "the scene's objects go with it");
   quit();
}
