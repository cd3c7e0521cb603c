// Physics seen from script, in real time: a ball bouncing down a slope into
// the corner it makes with a wall comes to rest where the geometry puts it,
// and a stack of boxes comes down onto the ground with no box passing
// through another.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("z2dPhysics: " @ %what);
}

new z2dSceneGraph(World);
World.setConstantForce("0 50", true);

// The slope: the triangle (-50 25) (50 25) (50 -25), whose long side runs
// along the line x + 2y = 0, rising to the right (y grows downwards). The
// wall's right face stands at x = -50, where the slope meets the ground.
$slope = new z2dSceneObject() { scenegraph = World; Size = "100 50"; Immovable = true;
   CollisionActiveReceive = true; CollisionDetectionMode = POLYGON; CollisionPolyList = "-1 1 1 -1 1 1"; };
$wall = new z2dSceneObject() { scenegraph = World; Position = "-60 0"; Size = "20 100"; Immovable = true;
   CollisionActiveReceive = true; CollisionDetectionMode = POLYGON; };

// A ball of radius 5 that keeps half its speed at each bounce.
$ball = new z2dSceneObject() { scenegraph = World; Position = "-38 -10"; Size = "10 10";
   CollisionActiveSend = true; CollisionDetectionMode = CIRCLE; CollisionCircleSuperscribed = false;
   CollisionResponseMode = BOUNCE; Restitution = 0.5; };
check($ball.getCollisionRadius() == 5, "the ball's radius: " @ $ball.getCollisionRadius());

// Touching the wall: x = -50 + r. At distance r above the slope's line:
// -(x + 2y) / sqrt(5) = r, so y = -(x + r sqrt(5)) / 2.
$restX = -50 + 5;
$restY = -($restX + 5 * mSqrt(5)) / 2;

// The stack, away from the slope: eight boxes of 10 x 10 dropped with gaps of
// 0.5 onto an immovable ground whose top is y = 40.
$ground = new z2dSceneObject() { scenegraph = World; Position = "300 50"; Size = "200 20"; Immovable = true;
   CollisionActiveReceive = true; CollisionDetectionMode = POLYGON; };
$boxes = 8;
for (%i = 0; %i < $boxes; %i++)
   $box[%i] = new z2dSceneObject() { scenegraph = World; Position = 300 SPC (34.5 - 10.5 * %i); Size = "10 10";
      CollisionActiveSend = true; CollisionActiveReceive = true; CollisionDetectionMode = POLYGON;
      CollisionResponseMode = RIGID; Restitution = 0; Friction = 0.5; Density = 0.01; };

$ticks = 0;
$worstOverlap = 0;
function World::onUpdateSceneTick(%this)
{
   $ticks++;
   // Once the boxes are down every box keeps its place in the stack. Resting
   // boxes keep the speed gravity gave them (neighbours falling together
   // exchange no impulse) and are pushed back out of each overlap every
   // tick, so each sinks by up to its speed times the tick, a sliver of its
   // size, and never further.
   if ($ticks < 120)
      return;
   %below = 40;
   for (%i = 0; %i < $boxes; %i++)
   {
      %p = $box[%i].Position;
      %overlap = getWord(%p, 1) + 5 - %below;
      if (%overlap > $worstOverlap)
         $worstOverlap = %overlap;
      check(%overlap < 0.5, "box " @ %i @ " sank into what is below it by " @ %overlap @ " at tick " @ $ticks);
      check(mAbs(getWord(%p, 0) - 300) < 0.01, "box " @ %i @ " stays in the column: " @ %p);
      %below = getWord(%p, 1) - 5;
   }
}

schedule(3000, 0, checkBall);

function checkBall()
{
   $ballAt = $ball.Position;
   check(mAbs(getWord($ballAt, 0) - $restX) < 0.01 && mAbs(getWord($ballAt, 1) - $restY) < 0.01,
         "the ball rests in the corner at " @ $restX SPC $restY @ ", not " @ $ballAt);
   schedule(500, 0, checkStill);
}

function checkStill()
{
   %now = $ball.Position;
   check(mAbs(getWord(%now, 0) - getWord($ballAt, 0)) < 0.002 && mAbs(getWord(%now, 1) - getWord($ballAt, 1)) < 0.002,
         "the ball stays at rest: " @ $ballAt @ " then " @ %now);
   check($ticks > 150, "the scene ticked: " @ $ticks);
   echo("z2dPhysics: deepest sink in the stack " @ $worstOverlap);
   World.delete();
   quit();
}
