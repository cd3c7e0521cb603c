// The player's animation state machine: 21 states, the transition step that
// reads what the movement and collision steps left, and the sounds, jumps and
// events of entering a state.
#include <cmath>
#include <string>

#include "Z2D/sprites/z2dAnimationDatablock.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "game/eventSet.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/scriptGlobals.h"
#include "platform/platform.h"
#include "sim/behaviorInstance.h"
#include "sim/simBase.h"

namespace
{
struct StateRecord
{
   const char* name;
   const char* animation;
};

// Indexed by the State value itself, so the rows have to stay in the enum's order. STARTLETHALFALL
// and LETHALFALL share one animation, which lets setState carry on from the frame already reached.
const StateRecord States[MirnPlayer::StateCount] = {
    {"STAND", "playerIdleAnimation"},
    {"STANDRUN", "playerStandRunAnimation"},
    {"RUN", "playerRunAnimation"},
    {"RUNSTAND", "playerRunStandAnimation"},
    {"STANDJUMP", "playerStandJumpAnimation"},
    {"FALLSTAND", "playerJumpStandAnimation"},
    {"SOFTFALLSTAND", "playerSoftJumpStandAnimation"},
    {"RUNJUMP", "playerStandJumpAnimation"},
    {"FALLRUN", "playerJumpRunAnimation"},
    {"SOFTFALLRUN", "playerSoftJumpRunAnimation"},
    {"JUMP", "playerJumpAnimation"},
    {"JUMPFALL", "playerJumpFallAnimation"},
    {"FALL", "playerFallAnimation"},
    {"HIGHFALL", "playerHighFallAnimation"},
    {"STARTFUCHTELFALL", "playerFallNewFallAnimation"},
    {"FUCHTELFALL", "playerFuchtelFallAnimation"},
    {"STARTLETHALFALL", "playerLethalFallAnimation"},
    {"LETHALFALL", "playerLethalFallAnimation"},
    {"SLIDE", "playerSlideAnimation"},
    {"IDLEHAIR", "playerIdleHairAnimation"},
    {"IDLEBALLOON", "baloonPlayerLinkImageAnimation"},
};

/// The balloon idle's sprite offset from the player, before the flip and the camera's turn.
constexpr F32 BalloonOffsetX = 19.0f;
constexpr F32 BalloonOffsetY = -1.301f;
/// The frame before which leaving the balloon idle hides the balloon again.
constexpr S32 BalloonHideFrame = 19;

// Limits the sounds and the state event to the player registered in the hub; without a hub the
// answer is false.
bool isPlayerOfGlobals(MirnPlayer* player) { return gScriptGlobals && gScriptGlobals->getPlayer() == player; }

S32 animationFrameCount(z2dAnimatedSprite* sprite)
{
   z2dAnimationDatablock* animation = sprite->getController().getAnimation();
   return animation ? S32(animation->getValidatedFrames().size()) : 0;
}
} // namespace

const char* MirnPlayer::stateName(S32 state) { return state >= 0 && state < StateCount ? States[state].name : nullptr; }

void MirnPlayer::initStateMachine()
{
   for (S32 i = 0; i < StateCount; i++)
   {
      mAnimationNames.push_back(States[i].animation);
      mStateNames.push_back(States[i].name);
   }
   // Goes up before setState, which refuses any state while the flag is down.
   mStateMachineStarted = true;
   setState(STAND);
}

const char* MirnPlayer::getStateName() const
{
   if (!mStateMachineStarted)
   {
      Con::printWarning("MirnPlayer::getState - call initStateMachine first!");
      return "";
   }
   if (mState < 0 || U32(mState) >= mStateNames.size())
   {
      Con::printWarning("MirnPlayer::getState - state %d is outside the state table!", mState);
      return "";
   }
   return mStateNames[U32(mState)];
}

void MirnPlayer::cancelPendingState()
{
   if (mPendingStateEvent)
      Sim::cancelQueuedEvent(mPendingStateEvent);
   mPendingStateEvent = 0;
}

// Runs while mState still holds the old state. Footsteps start on entering RUN and go on through
// RUNSTAND, so going back from there to RUN starts nothing, while STAND, a jump or a fall has to
// stop them. The tests are not exclusive: RUN to RUNJUMP stops the footsteps and then plays the
// jump sound.
void MirnPlayer::playStateSounds(S32 from, S32 to)
{
   if (!isPlayerOfGlobals(this))
      return;
   BehaviorInstance* sounds = findBehavior(StringTable_insert("BeControlPlayerSounds"));
   if (!sounds)
      return;
   // A sound's script may delete the player or the sounds: the rest is skipped.
   auto call = [&](const char* method)
   {
      if (!isRemoved() && !sounds->isRemoved())
         Con::executeMethodArgs(sounds, 1, method);
   };
   if (from == RUNSTAND && to == STAND)
      call("stopFootstepSound");
   if ((from == STANDRUN || from == FALLRUN || from == SOFTFALLRUN) && to == RUN)
      call("playFootstepSound");
   if ((from == RUN || from == RUNSTAND) && to == RUNJUMP)
      call("stopFootstepSound");
   if (to == RUNJUMP || to == STANDJUMP)
      call("playJumpSound");
   if ((from == RUN || from == RUNSTAND) && to == FALL)
      call("stopFootstepSound");
}

// The order matters: timer and pause come first, then the balloon, the sounds, mState, the event
// and last the animation. The balloon and sound steps need the old mState, the event's listeners
// the new one. While the camera rotates, a request is dropped, not kept for later.
void MirnPlayer::setState(S32 state)
{
   // A player deleted by an earlier script of the same step takes no state.
   if (isRemoved() || isCameraRotating())
      return;
   if (state < 0 || state >= StateCount)
   {
      Con::printWarning("MirnPlayer::setState - state %d is outside the state table!", state);
      return;
   }
   if (!mStateMachineStarted)
   {
      Con::printWarning("MirnPlayer::setState - call initStateMachine first!");
      return;
   }
   S32 startFrame = 0;
   z2dAnimationController& controller = getController();
   switch (state)
   {
   // Arms a random idle after 2000 to 20000 ms: a draw of 18000 adds 18000, a draw of 18001 wraps
   // to 0. Running, jumping or falling before then goes through the default case, which cancels
   // the timer.
   case STAND:
   {
      controller.setPaused(false);
      cancelPendingState();
      // The delay is drawn before the idle kind.
      const U32 delay = 2000u + GameMath::randomU32() % 18001u;
      const S32 idle = (GameMath::randomU32() & 1u) ? IDLEBALLOON : IDLEHAIR;
      mPendingStateEvent = scheduleState(delay, idle);
      break;
   }
   // Pauses the controller and lets a 100 ms timer bring LETHALFALL. Landing or sliding sooner
   // goes through the default case, so the late event cannot pull the player back into the fall.
   case STARTLETHALFALL:
      controller.setPaused(true);
      cancelPendingState();
      mPendingStateEvent = scheduleState(100, LETHALFALL);
      break;
   case LETHALFALL:
   {
      controller.setPaused(false);
      const S32 frames = animationFrameCount(this);
      // Goes on one frame after the current one and wraps at the end: frame 3 of 8 gives 4, frame
      // 7 gives 0. Without frames it starts at 0, which avoids a modulo by zero.
      startFrame = frames > 0 ? (controller.getCurrentFrame() + 1) % frames : 0;
      break;
   }
   default:
      controller.setPaused(false);
      cancelPendingState();
      break;
   }

   z2dAnimatedSprite* balloon = dynamic_cast<z2dAnimatedSprite*>(mBalloon.get());
   // The offset is mirrored in the player's own axes before the camera's turn, so a flipped player
   // gets x = -19 and an unchanged y. On leaving the idle, the player's own frame decides: running
   // off at frame 10 hides the balloon, at frame 19 it stays visible. An empty reference skips
   // both branches.
   if (state == IDLEBALLOON && balloon)
   {
      const bool flip = getFlipX();
      z2dVector offset(flip ? -BalloonOffsetX : BalloonOffsetX, BalloonOffsetY);
      offset = GameMath::rotateToCamera(offset);
      balloon->setFlipX(flip);
      balloon->setPosition(getPosition() + offset);
      balloon->setRotation(getRotation());
      balloon->setVisible(true);
      balloon->playAnimation("baloonlinkImageAnimation", false, 0, false);
   }
   else if (mState == IDLEBALLOON && state != STAND && state != STARTLETHALFALL && state != LETHALFALL && balloon &&
            controller.getCurrentFrame() < BalloonHideFrame)
      balloon->setVisible(false);

   playStateSounds(mState, state);
   if (isRemoved())
      return;
   mState = state;
   if (isPlayerOfGlobals(this))
      GameEvents::triggerEvent("onPlayerStateChange");
   if (isRemoved())
      return;
   // Comes last because the frame reads above need the animation that was playing before.
   if (U32(state) < mAnimationNames.size())
      playAnimation(mAnimationNames[U32(state)], false, startFrame, false);
}

U32 MirnPlayer::scheduleState(U32 delayMs, S32 state)
{
   const std::string delay = Con::formatToReturnBuffer("%u", delayMs);
   const std::string value = Con::formatToReturnBuffer("%d", state);
   // The script method schedule answers with the event id as text. For scheduleState(100,
   // LETHALFALL) it gets "100" and "17", and the setState script method turns the 17 back into a
   // number.
   return U32(platformAtoi(Con::executeMethodArgs(this, 4, "schedule", delay.c_str(), "setState", value.c_str())));
}

bool MirnPlayer::jumpReady()
{
   if (!mJump)
      return false;
   SimObject* ground = mGroundCollisionObject;
   // Ground whose jumpDelayed field reads true holds the jump back. mJump is not cleared here, so
   // a later step can still take the jump.
   return !platformAtob(GameFields::text(ground, "jumpDelayed"));
}

void MirnPlayer::startJump(S32 state)
{
   setState(state);
   if (!isRemoved())
      Con::executeMethodArgs(this, 1, "doTheJump");
}

bool MirnPlayer::whenFinished(S32 state)
{
   if (!getController().getIsAnimationFinished())
      return false;
   setState(state);
   return true;
}

void MirnPlayer::land()
{
   if (!mIsDead)
      GameEvents::triggerEvent("onPlayerLanded");
   MirnCamera* camera = gScriptGlobals ? gScriptGlobals->getCamera() : nullptr;
   const z2dVector vertical = camera ? camera->getVerticalVector() : z2dVector(0.0f, 1.0f);
   // Only the part of the impact along the camera's vertical counts, whatever its sign. An impact
   // of (30, 40) against (0, 1) gives 40: soft for a mSoftLandSpeed of 50, hard for one of 40, as
   // equality is not soft.
   const F32 x = std::fabs(mGroundImpactVelocityVector.dot(vertical));
   const bool input = mMove != 0;
   if (mSoftLandSpeed > x)
      setState(input ? SOFTFALLRUN : SOFTFALLSTAND);
   else
      setState(input ? FALLRUN : FALLSTAND);
}

bool MirnPlayer::fallOrJump(S32 jumpState)
{
   if (mIsFalling)
      setState(FALL);
   else if (jumpReady())
      startJump(jumpState);
   else
      return false;
   return true;
}

bool MirnPlayer::slideOrLand()
{
   // Tested before the landing, so a player who touches a slide slope and no longer falls enters
   // SLIDE without land() and its event.
   if (slideWanted())
      setState(SLIDE);
   else if (!mIsFalling)
      land();
   else
      return false;
   return true;
}

void MirnPlayer::updateStateMachine()
{
   if (isCameraRotating())
      return;
   if (!mStateMachineStarted)
   {
      Con::printWarning("MirnPlayer::updateStateMachine - call initStateMachine first!");
      return;
   }
   const bool input = mMove != 0;
   // Positive means moving down: JUMP turns into JUMPFALL once this exceeds 0. It is read once,
   // before any script of this step can change the velocity.
   const F32 vertical = getVerticalSpeed();
   switch (mState)
   {
   case STAND:
      if (fallOrJump(STANDJUMP))
         break;
      if (input)
         setState(STANDRUN);
      break;
   case STANDRUN:
      if (!fallOrJump(RUNJUMP))
         whenFinished(RUN);
      break;
   case RUN:
      if (fallOrJump(RUNJUMP))
         break;
      if (!input)
         setState(RUNSTAND);
      break;
   case RUNSTAND:
      if (fallOrJump(RUNJUMP))
         break;
      if (!input)
         whenFinished(STAND);
      else
         setState(RUN);
      break;
   case STANDJUMP:
   case RUNJUMP:
      // The take-off animation plays out before falling or landing is looked at; JUMP makes those
      // tests on a later step.
      whenFinished(JUMP);
      break;
   case FALLSTAND:
   case SOFTFALLSTAND:
      // Two transitions can happen in one step here: STAND is entered and arms its idle timer,
      // then STANDJUMP cancels that timer again. A jump wanted during the landing animation thus
      // waits for its end.
      if (whenFinished(STAND) && jumpReady())
         startJump(STANDJUMP);
      break;
   case FALLRUN:
   case SOFTFALLRUN:
      if (whenFinished(RUN) && jumpReady())
         startJump(RUNJUMP);
      break;
   case JUMP:
      if (!mIsFalling)
         land();
      else if (vertical > 0.0f)
         setState(JUMPFALL);
      break;
   case JUMPFALL:
      whenFinished(FALL);
      break;
   case FALL:
      if (!slideOrLand() && vertical > mStartFuchtelSpeed)
         setState(STARTFUCHTELFALL);
      break;
   case HIGHFALL:
      break;
   case STARTFUCHTELFALL:
      if (!slideOrLand())
         whenFinished(FUCHTELFALL);
      break;
   case FUCHTELFALL:
      if (!slideOrLand() && vertical > mStartLethalFuchtelSpeed)
         setState(STARTLETHALFALL);
      break;
   case STARTLETHALFALL:
      if (!slideOrLand())
         whenFinished(LETHALFALL);
      break;
   case LETHALFALL:
      slideOrLand();
      break;
   case SLIDE:
      if (slideWanted())
         break;
      // Cleared before the next state is chosen, so a new slide has to be flagged afresh. The
      // facing is settled here too: by the script when there is input, otherwise by restoring the
      // flip from before the slide.
      mIsAnimSlideSlope = false;
      if (input)
      {
         Con::executeMethodArgs(this, 1, "onMoveInputChange");
         if (isRemoved())
            break;
      }
      else
         setFlipX(mBeforeSlideFlip);
      if (!mIsFalling)
         land();
      else if (vertical > mStartFuchtelSpeed)
         setState(LETHALFALL);
      else
         setState(FALL);
      break;
   case IDLEHAIR:
   case IDLEBALLOON:
   {
      if (fallOrJump(STANDJUMP))
         break;
      if (input)
         setState(STANDRUN);
      else
      {
         z2dAnimatedSprite* balloon = dynamic_cast<z2dAnimatedSprite*>(mBalloon.get());
         // The balloon idle lasts as long as the balloon's animation, not the player's; without a
         // balloon the player's own decides. Returning to STAND then arms the next random idle.
         const bool finished = mState == IDLEBALLOON && balloon ? balloon->getController().getIsAnimationFinished()
                                                                : getController().getIsAnimationFinished();
         if (finished)
            setState(STAND);
      }
      break;
   }
   default:
      break;
   }
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(MirnPlayer, initStateMachine, void, 2, 2, "() Fills the state tables and enters STAND.")
{
   object->initStateMachine();
}

ConsoleMethod(MirnPlayer, updateStateMachine, void, 2, 2, "() One transition step.") { object->updateStateMachine(); }

// Takes the number while getState returns the name, so the result of one cannot be passed to the
// other. Scheduled states arrive through here as well.
ConsoleMethod(MirnPlayer, setState, void, 3, 3, "(state) Enters the state of that value.")
{
   object->setState(platformAtoi(argv[2]));
}

ConsoleMethod(MirnPlayer, getState, const char*, 2, 2, "() The current state's name.")
{
   return object->getStateName();
}
