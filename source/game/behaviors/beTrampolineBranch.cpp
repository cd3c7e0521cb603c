/*
 * Turns a hard landing on one branch into a bend of the whole trampoline, then a snap back that
 * throws the player. handleCollisionReceive runs on the branch that was hit, but reads its limits
 * and state from the pivot's instance and starts a rotation on every member of the pivot's group.
 * Later steps are driven by rotation callbacks, which mState sorts: Ready goes to Bending on a
 * hit, to SnappingBack in releaseBranches, and back to Ready in settleBranches. Branch objects are
 * reached through script fields and script calls, so references are checked again after calls that
 * could delete them.
 */
#include "game/behaviors/beTrampolineBranch.h"

#include <cmath>
#include <string>

#include "game/behaviors/beHeldMembers.h"
#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/mirnCamera.h"
#include "game/mirnPlayer.h"
#include "game/smoother.h"
#include "platform/platform.h"
#include "sim/simSet.h"

IMPLEMENT_GAME_BEHAVIOR(BeTrampolineBranch);

namespace
{
constexpr F32 RadToDeg = 180.0f / 3.14159265358979f;
/// Hits within this many degrees of the branch's own direction come along it.
constexpr F32 TipCone = 10.0f;

void setField(SimObject* object, const char* name, const char* value)
{
   // Group members are passed in as references that may have gone null during a walk, so a null
   // object is skipped here, not at each call.
   if (object)
      object->setFieldText(StringTable_insert(name), nullptr, value);
}

void setField(SimObject* object, const char* name, F32 value)
{
   // "%g" keeps six significant digits, so 0.45 is written as "0.45".
   const std::string text = Con::formatToReturnBuffer("%g", value);
   setField(object, name, text.c_str());
}

std::string playerField(const char* name) { return GameFields::text(GameBehavior::player(), name); }

/// Starts a new run of a branch's rotation from the time, curve and angle.
void runRotation(SimObject* branch, F32 time, const char* mode, F32 angle)
{
   // A member without a BeRotate is left unturned. The three settings go in before initSmoother,
   // and play comes last; the reference is tested in between because the script call may delete
   // the behavior.
   BehaviorInstance* rotate = GameBehavior::findBehavior(branch, "BeRotate");
   if (!rotate)
      return;
   setField(rotate, "time", time);
   setField(rotate, "mode", mode);
   setField(rotate, "angle", angle);
   SimObjectRef alive = rotate;
   Con::executeMethodArgs(rotate, 1, "initSmoother");
   if (!alive.isNull())
      Con::executeMethodArgs(rotate, 1, "play");
}
} // namespace

BeTrampolineBranchInstance::BeTrampolineBranchInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mMaxBendAngle(38.0f), mBendDuration(0.45f), mIsPivot(false), mTrampolineNumber(0),
      // Levels give the pivot its first state; an unset one starts ready.
      mState(Ready), mMaxImpactSpeed(1.0f), mDistanceFactor(0.0f)
{
}

BeTrampolineBranchInstance::~BeTrampolineBranchInstance()
{
   mPivotTrampBehavior = nullptr;
   mBranchGroup = nullptr;
}

void BeTrampolineBranchInstance::declareFields()
{
   Parent::declareFields();
   addField("maxBendAngle", TypeF32, Offset(mMaxBendAngle, BeTrampolineBranchInstance));
   addField("bendDuration", TypeF32, Offset(mBendDuration, BeTrampolineBranchInstance));
   addField("isPivot", TypeBool, Offset(mIsPivot, BeTrampolineBranchInstance));
   addField("trampolineNumber", TypeS32, Offset(mTrampolineNumber, BeTrampolineBranchInstance));
   // Holds the raw State number. A pivot loaded with anything but 3 (Ready) ignores hits, because
   // handleCollisionReceive tests for that value.
   addField("state", TypeS32, Offset(mState, BeTrampolineBranchInstance));
   addField("maxImpactSpeed", TypeF32, Offset(mMaxImpactSpeed, BeTrampolineBranchInstance));
   // Left at 0, a branch does not turn at all, since its angle is this factor times the common
   // bend.
   addField("distanceFactor", TypeF32, Offset(mDistanceFactor, BeTrampolineBranchInstance));
   addRefField<BeTrampolineBranchInstance, &BeTrampolineBranchInstance::mPivotTrampBehavior>(
       "pivotTrampBehavior", Offset(mPivotTrampBehavior, BeTrampolineBranchInstance));
   addRefField<BeTrampolineBranchInstance, &BeTrampolineBranchInstance::mBranchGroup>(
       "branchGroup", Offset(mBranchGroup, BeTrampolineBranchInstance));
}

// Gives null when the reference is empty or holds another class. The pivot's own instance needs
// the reference as well: releaseBranches and settleBranches go through it although they run on the
// pivot.
BeTrampolineBranchInstance* BeTrampolineBranchInstance::getPivotBehavior() const
{
   return dynamic_cast<BeTrampolineBranchInstance*>(mPivotTrampBehavior.get());
}

// Returns true on every path, whether or not the hit bends anything. The impact must reach
// MinImpact, and the pivot must be Ready, so hits during a bend or snap back change nothing.
bool BeTrampolineBranchInstance::handleCollisionReceive(z2dCollisionStatus* collision)
{
   MirnCamera* camera = GameBehavior::camera();
   BeTrampolineBranchInstance* pivot = getPivotBehavior();
   MirnPlayer* player = GameBehavior::player();
   z2dSceneObject* owner = getOwner();
   if (!collision || (camera && camera->getIsRotating()) || !pivot || pivot->mState != Ready || !player || !owner)
      return true;
   const F32 impact = player->getLastImpactValue();
   if (impact < MinImpact)
      return true;

   // Where the branch points from the trampoline's root, against where the hit comes from.
   z2dSceneObject* pivotOwner = pivot->getOwner();
   // Without a pivot owner the root falls back to the world origin, and the direction is then
   // simply that of the branch's position.
   const z2dVector root = pivotOwner ? pivotOwner->getLinkPoint(1) : z2dVector::zero;
   z2dVector dir = owner->getPosition() - root;
   dir.normalise();
   const z2dVector n = -collision->collisionNormal;
   // Each atan2 lies within -180 to 180 degrees, so the difference is never below -360 and adding
   // 360 once is enough. A branch at 0 degrees with the reversed normal at 90 gives -90, which
   // becomes 270.
   F32 rel = (std::atan2(dir.y, dir.x) - std::atan2(n.y, n.x)) * RadToDeg;
   if (rel < 0.0f)
      rel += 360.0f;

   if (std::fabs(rel - 180.0f) < TipCone)
   {
      // Onto the tip, along the branch: it does not give, and a hard landing kills.
      if (platformAtof(playerField("lethalSpeed").c_str()) < impact)
         Con::executeMethodArgs(player, 1, "dieFragged");
      return true;
   }

   // The half circle that rel falls in picks the turning direction: 270 gives a positive bend, 90
   // a negative one.
   const F32 sign = rel >= 180.0f ? 1.0f : -1.0f;
   // The power of 1.5 keeps soft hits small. With maxBendAngle 38 and a factor of 1, an impact at
   // a quarter of maxImpactSpeed gives 0.125 * 38 = 4.75, which is raised to MinBend; a full one
   // gives 38.
   F32 magnitude = mDistanceFactor * std::pow(impact / pivot->mMaxImpactSpeed, 1.5f) * pivot->mMaxBendAngle;
   // Written as a negated test so that NaN also ends up as MinBend.
   if (!(magnitude >= MinBend))
      magnitude = MinBend;
   const F32 bend = magnitude * sign;
   const F32 duration = pivot->mBendDuration;

   // safeSchedule is a script function and may delete the pivot, so the pivot is not touched again
   // until this reference has been tested.
   SimObjectRef pivotRef = pivot;
   const std::string delay = Con::formatToReturnBuffer("%d", S32(500 * S32(duration)));
   const std::string pivotId = pivot->getIdText();
   Con::executeFunctionArgs(5, "safeSchedule", delay.c_str(), pivotId.c_str(), "setDelayJump", "true");
   if (pivotRef.isNull())
      return true;

   // Set before any rotation starts, because onRotatorFinish and onRotationFinish ignore a finish
   // that arrives in the Ready state.
   pivot->mState = Bending;
   pivot->subscribe("onPlayerJump");
   const std::string timeToFall = playerField("timeToFall");
   GameBehavior::walkMembers(pivot, pivot->mBranchGroup,
                             [&](SimObject* branch)
                             {
                                setField(branch, "BaseVelocityAdaptionFactor", 1.0f);
                                setField(branch, "timeToFall", platformAtof(timeToFall.c_str()));
                                BeTrampolineBranchInstance* share = dynamic_cast<BeTrampolineBranchInstance*>(
                                    GameBehavior::findBehavior(branch, "BeTrampolineBranch"));
                                // The factor of the branch that was hit is already in bend, and
                                // each member's own factor scales it again. A bend of 19 turns a
                                // member with factor 0.5 by 9.5 degrees.
                                runRotation(branch, duration, "DOWNSINC",
                                            (share ? share->mDistanceFactor : 0.0f) * bend);
                             });
   Con::executeFunctionArgs(3, "playEventSound", "JungleTrampBend", "0.4");
   return true;
}

void BeTrampolineBranchInstance::releaseBranches()
{
   F32 progress = 0.0f;
   BeTrampolineBranchInstance* pivot = getPivotBehavior();
   if (BehaviorInstance* rotate = GameBehavior::findBehavior(pivot ? pivot->getOwner() : nullptr, "BeRotate"))
      if (Smoother* smoother =
              dynamic_cast<Smoother*>(GameBehavior::lookupObject(GameFields::text(rotate, "smoother"))))
         progress = smoother->getProgress();
   mState = SnappingBack;
   const F32 time = 2.0f * mBendDuration * progress;
   GameBehavior::walkMembers(this, mBranchGroup,
                             [&](SimObject* branch)
                             {
                                // Raised for the snap back only; onMaximumReached puts
                                // normalLethalSpeed back.
                                setField(branch, "lethalSpeed", "1000");
                                z2dSceneObject* object = dynamic_cast<z2dSceneObject*>(branch);
                                const F32 rotation = object ? object->getRotation() : 0.0f;
                                const F32 original = platformAtof(GameFields::text(branch, "origRotation"));
                                // The angle is taken from the present rotation, not from the bend
                                // that was asked for, so a bend cut short still heads for
                                // origRotation.
                                runRotation(branch, time, "SINC",
                                            GameMath::shortestAngleDifference(rotation, original));
                             });
}

void BeTrampolineBranchInstance::throwPlayer()
{
   for (SimObjectRef& branch : GameBehavior::heldMembers(mBranchGroup))
   {
      setField(branch, "BaseVelocityAdaptionFactor", "0");
      setField(branch, "timeToFall", "0.064");
      setField(branch, "jumpDelayed", "0");
   }
   // onDelayedJump and the sound call run script that may delete this instance, so it subscribes
   // only if it still exists.
   SimObjectRef self = this;
   if (MirnPlayer* player = GameBehavior::player())
      if (GameBehavior::readBool(GameFields::text(player, "jump")))
         Con::executeMethodArgs(player, 1, "onDelayedJump");
   Con::executeFunctionArgs(3, "playEventSound", "JungleTrampSnapBack", "0.4");
   if (!self.isNull())
      subscribe("onStartFalling");
}

// Ends the cycle: hits are accepted again, and the fields that throwPlayer changed are reset.
// timeToFall is read anew from the player, not from a saved value.
void BeTrampolineBranchInstance::settleBranches()
{
   mState = Ready;
   BeTrampolineBranchInstance* pivot = getPivotBehavior();
   const std::string timeToFall = playerField("timeToFall");
   for (SimObjectRef& branch : GameBehavior::heldMembers(pivot ? pivot->mBranchGroup.get() : nullptr))
   {
      setField(branch, "BaseVelocityAdaptionFactor", "1");
      setField(branch, "timeToFall", platformAtof(timeToFall.c_str()));
      setField(branch, "jumpDelayed", "0");
   }
   unsubscribe("onStartFalling onPlayerJump");
}

// The same callback ends both halves of the cycle, so the state decides which step follows. In
// Ready it does nothing.
void BeTrampolineBranchInstance::onRotatorFinish()
{
   if (mState == Bending)
      releaseBranches();
   else if (mState == SnappingBack)
      settleBranches();
}

void BeTrampolineBranchInstance::onTargetReached()
{
   if (mState == SnappingBack)
      throwPlayer();
}

void BeTrampolineBranchInstance::onMaximumReached()
{
   if (mState != SnappingBack)
      return;
   for (SimObjectRef& branch : GameBehavior::heldMembers(mBranchGroup))
   {
      const std::string normal = GameFields::text(branch, "normalLethalSpeed");
      setField(branch, "lethalSpeed", normal.c_str());
   }
}

// Handles the end of the bend only; the end of the snap back is left to onRotatorFinish.
void BeTrampolineBranchInstance::onRotationFinish()
{
   if (mState == Bending)
      releaseBranches();
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeTrampolineBranch, onRotatorFinish, void, 2, 2) { object->onRotatorFinish(); }

GameBehaviorMethod(BeTrampolineBranch, onTargetReached, void, 2, 2) { object->onTargetReached(); }

GameBehaviorMethod(BeTrampolineBranch, onMaximumReached, void, 2, 2) { object->onMaximumReached(); }

GameBehaviorMethod(BeTrampolineBranch, onRotationFinish, void, 2, 2) { object->onRotationFinish(); }
