// The player: braking and the running limit on flat ground, steering in the
// air, the strike table, squashing, a collision reported twice, and the state
// machine's transitions with their edges.
#include "gameTestEnvironment.h"

#include "Z2D/base/z2dNameTables.h"
#include "game/mirnPlayer.h"

using namespace gametest;

namespace
{
// Gives the tests a player standing above a floor, with script hooks that write what happens into
// global variables, so a test reads results back through eval. Nothing moves or collides by itself
// here: the tests set velocities, build collision records by hand and call the update methods
// themselves.
class PlayerTest : public GameFixture
{
 protected:
   void SetUp() override
   {
      GameFixture::SetUp();
      // The script methods defined here stand in for the real death and jump handling and only
      // record the call. dieFragged also stores lastDeathEvent as it is during the call. The
      // timeToFall of 100 keeps the player grounded in tests that call updateMovement without
      // touching the fall timing.
      eval(
          "$deaths = \"\"; $jumps = 0; $landed = 0; $states = \"\";"
          "function MirnPlayer::dieFragged(%this) { $deaths = $deaths @ \"fragged:\" @ %this.lastDeathEvent @ \" \"; }"
          "function MirnPlayer::dieSquashed(%this) { $deaths = $deaths @ \"squashed \"; }"
          "function MirnPlayer::doTheJump(%this) { $jumps++; }"
          "function Listener::onPlayerLanded(%this) { $landed++; }"
          "function Listener::onPlayerStateChange(%this) { $states = $states @ Player.getState() @ \" \"; }"
          "new ScriptObject(Ears) { class = Listener; };"
          "subscribeToEvents(Ears, \"onPlayerLanded onPlayerStateChange\");"
          "new BehaviorTemplate(BeMoving);"
          "new ScriptGlobals(Globals);"
          "new z2dSceneGraph(World);"
          "new z2dSceneObject(Floor) { scenegraph = World; Size = \"200 10\"; Position = \"0 20\"; Immovable = true; };"
          "new MirnPlayer(Player) { scenegraph = World; Size = \"10 20\"; upAngle = 90; timeToFall = 100;"
          "   isFalling = false; groundCollisionObject = Floor; groundCollisionAngle = 90; };"
          "Globals.setPlayer(Player);");
      // A failed lookup ends the setup with a fatal failure, so gtest does not run the test body,
      // which would use the pointer unchecked.
      player = dynamic_cast<MirnPlayer*>(Sim::lookupObject("Player"));
      ASSERT_NE(player, nullptr);
   }
   float velocityX() { return player->getLinearVelocity().x; }

   /// A collision of the player (sending) with another object at a point.
   z2dCollisionStatus collision(const char* other, const z2dVector& normal, const z2dVector& point)
   {
      // The normal points from the other object towards the player. As y grows downwards, a floor
      // passes (0, -1) and a wall on the left (1, 0). The named object must exist, because its
      // physics is read without a check.
      z2dCollisionStatus status;
      z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(other));
      status.collided = true;
      status.sourceObject = player;
      status.destinationObject = object;
      // These are pointers to the live physics, so a status built once can be passed again after
      // setVelocity and then describes the new motion.
      status.sourcePhysics = &player->getPhysics();
      status.destinationPhysics = &object->getPhysics();
      status.collisionNormal = normal;
      status.contactCount = 1;
      status.sourceContacts[0] = status.destinationContacts[0] = point;
      return status;
   }
   MirnPlayer* player = nullptr;
};

TEST_F(PlayerTest, GroundStepsBrakeAndLimitTheRun)
{
   // One step lasts 0.032 s, so an acceleration of 100 changes the speed by 3.2. For example, -5
   // brakes to -1.8, 2 runs up to 5.2, and 9 would reach 12.2 but is held at 10. The limit works
   // the same way to the left.
   const struct
   {
      const char* setup;
      float before;
      float after;
   } cases[] = {
       // Braking removes min(100 * 0.032, 2): the player stops.
       {"Player.groundBreak = 100; Player.move = 0;", 2.0f, 0.0f},
       {"Player.groundBreak = 100; Player.move = 0;", -5.0f, -1.8f},
       // Running adds 3.2 but never past moveSpeed.
       {"Player.moveSpeed = 10; Player.groundAccel = 100; Player.move = 1;", 9.0f, 10.0f},
       {"Player.moveSpeed = 10; Player.groundAccel = 100; Player.move = 1;", 2.0f, 5.2f},
       {"Player.moveSpeed = 10; Player.groundAccel = 100; Player.move = -1;", -9.0f, -10.0f},
   };
   for (const auto& c : cases)
   {
      // Script settings stay in force from one case to the next, so each setup names the fields
      // its own result depends on. The velocity is set afresh for every case.
      eval(c.setup);
      player->setVelocity(z2dVector(c.before, 0.0f));
      eval("Player.updateMovement();");
      EXPECT_NEAR(velocityX(), c.after, 1e-4f) << c.setup << " from " << c.before;
   }
   EXPECT_EQ(eval("return Player.firstMove;"), "1");

   // In the air only the steering acts, up to moveSpeed.
   eval("Player.isFalling = true; Player.airAccel = 50; Player.move = 1;");
   // Air steering of 50 adds 50 * 0.032 = 1.6 to a horizontal speed of zero, while the fall speed
   // stays as it was.
   player->setVelocity(z2dVector(0.0f, 30.0f));
   eval("Player.updateMovement();");
   EXPECT_NEAR(velocityX(), 1.6f, 1e-4f);
   // Another 1.6 would make 11.1, past the moveSpeed of 10 left over from the table. In the air
   // such a step is dropped whole instead of being cut to the limit, so the speed stays at 9.5 and
   // does not become 10.
   player->setVelocity(z2dVector(9.5f, 30.0f));
   eval("Player.updateMovement();");
   EXPECT_NEAR(velocityX(), 9.5f, 1e-4f);
   EXPECT_NEAR(player->getLinearVelocity().y, 30.0f, 1e-4f);

   // Dead players do not move.
   eval("Player.isDead = true;");
   // The steering from the air cases is still on and would raise 3.0 to 4.6, so an unchanged speed
   // shows that isDead stops the step.
   player->setVelocity(z2dVector(3.0f, 0.0f));
   eval("Player.updateMovement();");
   EXPECT_FLOAT_EQ(velocityX(), 3.0f);
}

TEST_F(PlayerTest, LeavingTheGroundStartsTheFall)
{
   // The player and the floor carry different fall delays to show which one counts. With the last
   // ground contact at 1, the player's own 0.2 would end at 1.2 and the floor's 0.5 ends at 1.5.
   eval("$falls = 0; function Listener::onStartFalling(%this) { $falls++; } subscribeToEvent(Ears, onStartFalling);"
        "Player.timeToFall = 0.2; Player.groundCollisionTime = 1; Floor.timeToFall = 0.5;");
   // 1.4 is past the player's own delay but still within the floor's, so no fall may start yet.
   setClock(1.4f);
   eval("Player.updateMovement();");
   EXPECT_EQ(eval("return Player.isFalling SPC $falls;"), "0 0");
   // Now the floor's delay has run out too. The flag and the event must come together, and the
   // event once.
   setClock(1.6f);
   eval("Player.updateMovement();");
   EXPECT_EQ(eval("return Player.isFalling SPC $falls;"), "1 1");
}

TEST_F(PlayerTest, StrikesByMovingObjectsFollowTheTable)
{
   // The rock covers x -15 to -5, so its right side touches the left side of the 10 wide player at
   // the origin. The contact point (-5, -8) lies on that shared edge.
   eval("new z2dSceneObject(Rock) { scenegraph = World; Size = \"10 10\"; Position = \"-10 -8\"; Mass = 20; };"
        "Rock.addBehavior(BeMoving.createInstance());");
   z2dSceneObject* rock = dynamic_cast<z2dSceneObject*>(Sim::lookupObject("Rock"));
   rock->getPhysics().setMass(20.0f);
   // With a mass of 20, an impact of 130 kills a standing player and 100 does not. The same 130
   // leaves a falling player alive, because falling players are judged by another rule, tested
   // after the loop.
   const struct
   {
      float scaledSpeed;
      bool falling;
      const char* deaths;
   } cases[] = {
       {100.0f, false, ""},
       {130.0f, false, "fragged:strike "},
       {130.0f, true, ""},
   };
   for (const auto& c : cases)
   {
      eval("$deaths = \"\";");
      // The player is at rest, so the relative speed of the two is the rock's speed alone.
      player->setVelocity(z2dVector(0.0f, 0.0f));
      eval(std::string("Player.isFalling = ") + (c.falling ? "1" : "0") + ";");
      // The rock moves at the player; the impact is 0.6 of its speed.
      rock->getPhysics().setLinearVelocity(z2dVector(c.scaledSpeed / 0.6f, 0.0f));
      // A collision repeated at the same clock time can be dropped as a duplicate, so every case
      // needs its own time. The two cases at 130 run at 130 and 131.
      setClock(c.scaledSpeed + (c.falling ? 1 : 0));
      z2dCollisionStatus status = collision("Rock", z2dVector(1.0f, 0.0f), z2dVector(-5.0f, -8.0f));
      player->onScriptCollision(&status, false);
      EXPECT_NEAR(player->getLastImpactValue(), c.scaledSpeed, 1e-2f);
      EXPECT_EQ(eval("return $deaths;"), c.deaths) << c.scaledSpeed << (c.falling ? " falling" : "");
      // dieFragged saw "strike" in lastDeathEvent, yet the field is empty afterwards: the event
      // name is there only while the death callback runs.
      EXPECT_STREQ(player->getLastDeathEvent(), "");
   }
   // A falling player dies when mass times speed passes 20000.
   rock->getPhysics().setMass(200.0f);
   // The rock keeps its speed of 130 / 0.6, about 216.7, from the last case. At mass 200 the
   // product is about 43333 and kills, while at mass 20 it was about 4333.
   eval("$deaths = \"\"; Player.isFalling = 1;");
   setClock(50);
   z2dCollisionStatus status = collision("Rock", z2dVector(1.0f, 0.0f), z2dVector(-5.0f, -8.0f));
   player->onScriptCollision(&status, false);
   EXPECT_EQ(eval("return $deaths;"), "fragged:strike ");
}

TEST_F(PlayerTest, LandingCollisionsAndDuplicates)
{
   // The floor's callback counts its calls and keeps the player, normal, contact count and points
   // it was given. The lethalSpeed of 500 is far above the landing speed of 80, so this first
   // landing is survivable.
   eval("$calls = 0; function Floor::onPlayerCollision(%this, %p, %a, %b, %t, %n, %c, %pts)"
        "{ $calls++; $args = %p SPC %n SPC %c SPC %pts; }"
        "Floor.class = Floor; Floor.forwardPlayerCollisionCallback = true; Player.isFalling = true; Player.lethalSpeed "
        "= 500;");
   player->setVelocity(z2dVector(0.0f, 80.0f));
   setClock(3);
   // The last collision time already equals the clock, yet the first report must still count. An
   // equal time alone does not make a duplicate; the second, identical report is the one to be
   // ignored.
   eval("Player.lastCollisionTime = 3;");
   // The floor's normal points up at the player: ground.
   z2dCollisionStatus status = collision("Floor", z2dVector(0.0f, -1.0f), z2dVector(0.0f, 10.0f));
   player->onScriptCollision(&status, false);
   player->onScriptCollision(&status, false);
   EXPECT_EQ(eval("return $calls;"), "1");
   EXPECT_EQ(eval("return Player.isFalling SPC Player.hasJustLanded;"), "0 1");
   // The velocity before the impact is kept for the state machine, which picks the soft or hard
   // landing from it.
   EXPECT_EQ(eval("return z2dVectorCompare(Player.groundImpactVelocityVector, \"0 80\");"), "1");
   // The floor gets the normal turned round, (0, 1) instead of the (0, -1) in the status, so it is
   // seen from the floor's side. One contact and its point follow.
   EXPECT_EQ(eval("return $args;"), eval("return Player.getId();") + " 0.000000 1.000000 1 0.000000 10.000000");
   EXPECT_NEAR(player->getLastImpactValue(), 80.0f, 1e-4f);
   EXPECT_EQ(eval("return $deaths;"), "");

   // A resting contact (no relative motion) has no impact and no NaN.
   player->setVelocity(z2dVector(0.0f, 0.0f));
   // The clock moves on so that the reused status is not taken for a duplicate. The value changing
   // from 80 to 0 shows that the collision was handled.
   setClock(4);
   player->onScriptCollision(&status, false);
   EXPECT_FLOAT_EQ(player->getLastImpactValue(), 0.0f);

   // Too fast a landing kills.
   eval("Player.lethalSpeed = 50; Player.isFalling = true;");
   // The landing speed of 80 is now above the limit of 50. The death text ends after the colon
   // because a hard landing, unlike a strike, sets no event name.
   player->setVelocity(z2dVector(0.0f, 80.0f));
   setClock(5);
   player->onScriptCollision(&status, false);
   EXPECT_EQ(eval("return $deaths;"), "fragged: ");
}

TEST_F(PlayerTest, DeepContactsInARowSquash)
{
   z2dCollisionStatus status = collision("Floor", z2dVector(0.0f, -1.0f), z2dVector(0.0f, 10.0f));
   status.overlapping = true;
   // The fourth deep contact in a row kills. The shallow 1 after three deep ones starts the count
   // again, so death comes at the eighth contact; without that restart it would come at the fifth.
   const float depths[] = {4, 4, 4, 1, 4, 4, 4, 4};
   std::string seen;
   for (float depth : depths)
   {
      status.separation = depth;
      player->resolveCustomCollision(&status);
      // The deaths variable is not cleared between contacts, so each mark says whether the player
      // has died by then.
      seen += eval("return $deaths;").empty() ? "." : "x";
   }
   EXPECT_EQ(seen, ".......x");
   EXPECT_TRUE(status.handled);
}

TEST_F(PlayerTest, WalkableGroundTakesTheGroundsVelocity)
{
   // Falling onto static ground: the vertical speed becomes the small push up.
   eval("Player.isFalling = false; Player.move = 0;");
   player->setVelocity(z2dVector(3.0f, 40.0f));
   z2dCollisionStatus status = collision("Floor", z2dVector(0.0f, -1.0f), z2dVector(0.0f, 10.0f));
   player->resolveCustomCollision(&status);
   EXPECT_NEAR(player->getLinearVelocity().x, 3.0f, 1e-4f);
   EXPECT_NEAR(player->getLinearVelocity().y, -2.0f, 1e-4f);
   // A wall is clamped.
   player->setVelocity(z2dVector(-7.0f, 5.0f));
   // The normal points right, so -7 runs into the wall and is taken away, while the 5 along the
   // wall is kept.
   status = collision("Floor", z2dVector(1.0f, 0.0f), z2dVector(-5.0f, 0.0f));
   player->resolveCustomCollision(&status);
   EXPECT_NEAR(player->getLinearVelocity().x, 0.0f, 1e-4f);
   EXPECT_NEAR(player->getLinearVelocity().y, 5.0f, 1e-4f);
}

// Adds a running state machine to the player. Tests put it in a state with setState, set the
// inputs by script and call updateStateMachine, then compare the state's name.
class StateMachineTest : public PlayerTest
{
 protected:
   void SetUp() override
   {
      PlayerTest::SetUp();
      // The log is emptied after the start, so a state change reported during initStateMachine
      // does not show up in a test's own list.
      eval("Player.initStateMachine(); $states = \"\";");
   }
   std::string state() { return eval("return Player.getState();"); }
};

TEST_F(StateMachineTest, JumpsWaitForUndelayedGround)
{
   EXPECT_EQ(state(), "STAND");
   // The floor is the player's ground object, and its jumpDelayed holds the jump back. The request
   // is not used up: the next update jumps without jump being set again.
   eval("Player.jump = true; Floor.jumpDelayed = true; Player.updateStateMachine();");
   EXPECT_EQ(state(), "STAND");
   EXPECT_EQ(eval("return $jumps;"), "0");
   eval("Floor.jumpDelayed = false; Player.updateStateMachine();");
   EXPECT_EQ(state(), "STANDJUMP");
   EXPECT_EQ(eval("return $jumps;"), "1");
   // The listener asks for the state while it handles the event, so this also shows that the new
   // state is set before the event goes out.
   EXPECT_EQ(eval("return $states;"), "STANDJUMP ");
}

TEST_F(StateMachineTest, TransitionTable)
{
   // A positive vertical speed is downwards: a jump turns into JUMPFALL at 5 but goes on at -5.
   // Speed limits must be exceeded, so 300 stays in FALL and 300.1 leaves it. A fast slide goes
   // straight to LETHALFALL, and HIGHFALL is not left just because the player is on the ground.
   const struct
   {
      int from;
      const char* setup;
      float verticalSpeed;
      const char* to;
   } cases[] = {
       {MirnPlayer::STAND, "Player.isFalling = 1;", 0, "FALL"},
       {MirnPlayer::STAND, "Player.move = 1;", 0, "STANDRUN"},
       {MirnPlayer::RUN, "Player.move = 0;", 0, "RUNSTAND"},
       {MirnPlayer::RUNSTAND, "Player.move = 1;", 0, "RUN"},
       {MirnPlayer::RUN, "Player.move = 1; Player.jump = 1;", 0, "RUNJUMP"},
       {MirnPlayer::JUMP, "Player.isFalling = 1;", 5, "JUMPFALL"},
       {MirnPlayer::JUMP, "Player.isFalling = 1;", -5, "JUMP"},
       {MirnPlayer::FALL, "Player.isFalling = 1; Player.startFuchtelSpeed = 300;", 300, "FALL"},
       {MirnPlayer::FALL, "Player.isFalling = 1; Player.startFuchtelSpeed = 300;", 300.1f, "STARTFUCHTELFALL"},
       {MirnPlayer::FUCHTELFALL, "Player.isFalling = 1; Player.startLethalFuchtelSpeed = 400;", 401, "STARTLETHALFALL"},
       {MirnPlayer::FALL, "Player.isFalling = 1; Player.isSliding = 1; Player.isAnimSlideSlope = 1;", 0, "SLIDE"},
       {MirnPlayer::SLIDE, "Player.isFalling = 1; Player.startFuchtelSpeed = 300;", 350, "LETHALFALL"},
       {MirnPlayer::SLIDE, "Player.isFalling = 1; Player.startFuchtelSpeed = 300;", 10, "FALL"},
       {MirnPlayer::HIGHFALL, "Player.isFalling = 0;", 0, "HIGHFALL"},
       {MirnPlayer::IDLEHAIR, "Player.move = -1;", 0, "STANDRUN"},
   };
   for (const auto& c : cases)
   {
      // Only the inputs are reset for each case. Speed limits set by earlier rows stay in force,
      // so a row that depends on one sets it itself.
      eval(
          "Player.isFalling = 0; Player.move = 0; Player.jump = 0; Player.isSliding = 0; Player.isAnimSlideSlope = 0;");
      // setState enters any state directly, without the conditions updateStateMachine checks, so a
      // row can begin in the middle of a chain.
      player->setState(c.from);
      eval(c.setup);
      player->setVelocity(z2dVector(0.0f, c.verticalSpeed));
      eval("Player.updateStateMachine();");
      EXPECT_EQ(state(), c.to) << MirnPlayer::stateName(c.from) << " with " << c.setup << " at " << c.verticalSpeed;
   }
}

TEST_F(StateMachineTest, LandingsSoftAndHard)
{
   // The size of the impact decides between soft and hard, not its sign: 80 is under the limit of
   // 100, while both 120 and -120 are over it. The move value then selects the standing or running
   // variant.
   const struct
   {
      const char* impact;
      const char* move;
      const char* to;
   } cases[] = {{"0 80", "0", "SOFTFALLSTAND"},
                {"0 80", "1", "SOFTFALLRUN"},
                {"0 120", "0", "FALLSTAND"},
                {"0 -120", "1", "FALLRUN"}};
   for (const auto& c : cases)
   {
      player->setState(MirnPlayer::FALL);
      eval(
          std::string(
              "$landed = 0; Player.softLandSpeed = 100; Player.isFalling = 0; Player.groundImpactVelocityVector = \"") +
          c.impact + "\"; Player.move = " + c.move + "; Player.updateStateMachine();");
      EXPECT_EQ(state(), c.to) << c.impact;
      EXPECT_EQ(eval("return $landed;"), "1");
   }
}

TEST_F(StateMachineTest, LethalFallFreezesThenContinues)
{
   // Entering this state pauses the animation controller and schedules the next state. It is still
   // waiting after 99 ms and has moved on at 101 ms, without any call to updateStateMachine.
   player->setState(MirnPlayer::STARTLETHALFALL);
   EXPECT_TRUE(player->getController().getPaused());
   Sim::advanceTimeBy(99);
   EXPECT_EQ(state(), "STARTLETHALFALL");
   Sim::advanceTimeBy(2);
   EXPECT_EQ(state(), "LETHALFALL");
   EXPECT_FALSE(player->getController().getPaused());
}

TEST_F(StateMachineTest, IdleComesAfterStandingAWhile)
{
   Sim::advanceTimeBy(20001);
   // Either idle state may follow, so the test accepts both.
   const std::string idle = state();
   EXPECT_TRUE(idle == "IDLEHAIR" || idle == "IDLEBALLOON") << idle;
   // Leaving STAND first cancels the pending idle.
   player->setState(MirnPlayer::STAND);
   // Had the idle timer armed by STAND stayed pending, it would replace RUN within the next 20001
   // ms.
   player->setState(MirnPlayer::RUN);
   Sim::advanceTimeBy(20001);
   EXPECT_EQ(state(), "RUN");
}

TEST_F(StateMachineTest, RotationFreezesAndMisuseIsReported)
{
   eval("new MirnCamera(Cam) { scenegraph = World; }; Cam.smoother = new Smoother(); Globals.setCamera(Cam);"
        "Cam.startRotation(); $states = \"\";");
   // While the camera rotates, both a direct setState and a normal update are ignored, and no
   // state event is sent.
   eval("Player.setState(2); Player.isFalling = 1; Player.updateStateMachine();");
   EXPECT_EQ(state(), "STAND");
   EXPECT_EQ(eval("return $states;"), "");
   // The rotation ends first, so the refusals come from the range check and not from the freeze. A
   // number outside the table is reported and leaves the state alone.
   eval("Cam.finishRotation(); Player.setState(21); Player.setState(-1);");
   EXPECT_EQ(countLines("MirnPlayer::setState - state 21 is outside the state table!"), 1);
   EXPECT_EQ(countLines("MirnPlayer::setState - state -1 is outside the state table!"), 1);
   EXPECT_EQ(state(), "STAND");

   // This player never had initStateMachine called, so it has no state to name: getState returns
   // an empty text and reports the missing call.
   eval("new MirnPlayer(Fresh);");
   EXPECT_EQ(eval("return Fresh.getState();"), "");
   EXPECT_EQ(countLines("MirnPlayer::getState - call initStateMachine first!"), 1);
}
} // namespace
