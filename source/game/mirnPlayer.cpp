/*
 * Turns the player's physics contacts into a state of falling, grounded, sliding or dead, and
 * turns that state into a new body velocity. Contact handling records the ground object, the time,
 * the surface angle and the contact point's velocity, and the movement step and the custom
 * collision response read those records back. Directions come from the camera, so "horizontal" and
 * "vertical" follow the view and the player's up angle, not fixed world axes. Script methods and
 * events run in the middle of these steps and may delete objects, so the code checks for removal
 * after such calls before it goes on. A smaller part sizes and turns the speed hint.
 */
#include "game/mirnPlayer.h"

#include <cmath>

#include "Z2D/base/z2dNameTables.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/base/z2dStreamChain.h"
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "console/consoleTypes.h"
#include "core/iTickable.h"
#include "core/stringTable.h"
#include "game/eventSet.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/mirnCamera.h"
#include "game/scriptGlobals.h"
#include "math/mMathFn.h"
#include "platform/platform.h"
#include "sim/behaviorInstance.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(MirnPlayer);

namespace
{
/// The length of one movement step in seconds.
constexpr F32 StepSeconds = 0.032f;
/// Penetration depth above which a contact counts towards squashing, and the
/// count that kills.
constexpr F32 SquashDepth = 3.0f;
constexpr S32 SquashCount = 4;

// Registered for version 4, the same version that getStreamTable declares; the two numbers have to
// stay equal.
bool loadFails(MirnPlayer*, Stream&, z2dSceneGraph*, z2dLoadedObjects*, bool) { return false; }
bool saveFails(MirnPlayer*, Stream&, U32, U32) { return false; }
const z2dStreamHandlerRegistration<MirnPlayer> gVersion4(4, loadFails, saveFails);

// Null until the script globals and their camera exist. The axis helpers below then fall back to
// the unrotated axes, so contacts and movement work without a camera.
MirnCamera* camera() { return gScriptGlobals ? gScriptGlobals->getCamera() : nullptr; }
z2dVector cameraHorizontal() { return camera() ? camera()->getHorizontalVector() : z2dVector(1.0f, 0.0f); }
z2dVector cameraVertical() { return camera() ? camera()->getVerticalVector() : z2dVector(0.0f, 1.0f); }

// A null object, or one that is not a scene object, counts as having no behavior, so callers may
// pass a lookup result unchecked.
bool hasBehavior(SimObject* object, const char* templateName)
{
   z2dSceneObject* sceneObject = dynamic_cast<z2dSceneObject*>(object);
   return sceneObject && sceneObject->findBehavior(StringTable_insert(templateName));
}

/// An object's own velocity adaption factor; negative (none) without one.
F32 adaptionFactor(SimObject* object)
{
   // Missing text gives -1 because 0 is a real setting: a ground with factor 0 switches adaption
   // off, while a ground without the field falls back to the player's own factor.
   const char* text = GameFields::text(object, "BaseVelocityAdaptionFactor");
   return text[0] ? platformAtof(text) : -1.0f;
}

// The text sits in the console's return buffer, so callers copy it into a std::string before they
// format anything else.
const char* idText(SimObject* object) { return Con::formatToReturnBuffer("%d", object ? S32(object->getId()) : 0); }
} // namespace

z2dStreamBlockTable<MirnPlayer>& MirnPlayer::getStreamTable()
{
   static z2dStreamBlockTable<MirnPlayer> table("MirnPlayer", "2DAP", 4, {{4, 0, nullptr, nullptr}});
   return table;
}

// The player starts falling and without a ground, so updateMovement takes the air branch until a
// first ground contact. Speeds, accelerations and the lethal speed start at 0 and have to be set
// through the fields before play: with a lethal speed of 0, an impact of any strength exceeds the
// limit unless the touched object brings its own.
MirnPlayer::MirnPlayer()
    : mMaxSlope(10.0f), mIsFalling(true), mGroundCollisionAngle(0.0f), mMove(0), mMoveSpeed(0.0f), mGroundAccel(0.0f),
      mGroundBreak(0.0f), mBaseVelocity(0.0f, 0.0f), mHasNewGroundCollisionObject(false), mLastCollisionTime(0.0f),
      mUpAngle(0.0f), mSlideSlope(0.0f), mSlideAnimSlope(0.0f), mIsSliding(false), mBeforeSlideFlip(false),
      mIsAnimSlideSlope(false), mIsDead(false), mLethalSpeed(0.0f), mLastDeathEvent(StringTable_insert("")),
      mStartSlideCollisionTime(0.0f), mLastSlideCollisionAngle(0.0f), mSlideCollisionTime(0.0f),
      mSlideCollisionAngle(0.0f), mStuckSlideCounter(0), mLastJumpTime(0.0f), mGroundCollisionTime(0.0f),
      mLastContactPointVelocity(0.0f, 0.0f), mGroundImpactVelocityVector(0.0f, 0.0f), mImpactVelocityVector(0.0f, 0.0f),
      mHasJustLanded(false), mLastCollisionPoint(0.0f, 0.0f), mLastImpactValue(0.0f), mLastNormalAngle(0.0f),
      mTimeToFall(0.0f), mAirAccel(0.0f), mLandingSlideFactor(0.0f), mFirstMove(false), mSoftLandSpeed(0.0f),
      mStartFuchtelSpeed(0.0f), mStartLethalFuchtelSpeed(0.0f), mJump(false), mLocalFootPoint(0.0f, 0.0f),
      mIsInCameraSnapper(0), mLinearVel(0.0f, 0.0f), mState(-1), mPendingStateEvent(0), mStateMachineStarted(false),
      mDefaultResponseMode(Z2DNames::ResponseCustom), mSquashCounter(0), mGroundLocalContact(0.0f, 0.0f),
      mTrampolineContact(false), mLastWriteKey(0)
{
   // The same mode as mDefaultResponseMode, which onScriptCollision puts back whenever the touched
   // object names no mode of its own.
   mPhysics.setCollisionResponse(Z2DNames::ResponseCustom);
   // The player's own adaption factor is the scene object's field of the same
   // name (field names ignore case): 1 unless the scripts change it.
   Parent::mBaseVelocityAdaptionFactor = 1.0f;
}

MirnPlayer::~MirnPlayer() { cancelPendingState(); }

void MirnPlayer::declareFields()
{
   // Fields are bound to the members by offset, so a script write changes the state directly and
   // counts from the next step or contact. The local ground contact and the trampoline flag have
   // no field: a script that replaces groundCollisionObject leaves them as the last contact set
   // them.
   Parent::declareFields();
   addField("maxSlope", TypeF32, Offset(mMaxSlope, MirnPlayer));
   addField("isFalling", TypeBool, Offset(mIsFalling, MirnPlayer));
   addField("groundCollisionAngle", TypeF32, Offset(mGroundCollisionAngle, MirnPlayer));
   addField("move", TypeS32, Offset(mMove, MirnPlayer));
   addField("moveSpeed", TypeF32, Offset(mMoveSpeed, MirnPlayer));
   addField("groundAccel", TypeF32, Offset(mGroundAccel, MirnPlayer));
   addField("groundBreak", TypeF32, Offset(mGroundBreak, MirnPlayer));
   addField("baseVelocity", TypePoint2F, Offset(mBaseVelocity, MirnPlayer));
   addField("hasNewGroundCollisionObject", TypeBool, Offset(mHasNewGroundCollisionObject, MirnPlayer));
   addField("lastCollisionTime", TypeF32, Offset(mLastCollisionTime, MirnPlayer));
   addField("upAngle", TypeF32, Offset(mUpAngle, MirnPlayer));
   addField("slideSlope", TypeF32, Offset(mSlideSlope, MirnPlayer));
   addField("slideAnimSlope", TypeF32, Offset(mSlideAnimSlope, MirnPlayer));
   addField("isSliding", TypeBool, Offset(mIsSliding, MirnPlayer));
   addField("beforeSlideFlip", TypeBool, Offset(mBeforeSlideFlip, MirnPlayer));
   addField("isAnimSlideSlope", TypeBool, Offset(mIsAnimSlideSlope, MirnPlayer));
   addField("isDead", TypeBool, Offset(mIsDead, MirnPlayer));
   addField("lethalSpeed", TypeF32, Offset(mLethalSpeed, MirnPlayer));
   addField("lastDeathEvent", TypeString, Offset(mLastDeathEvent, MirnPlayer));
   addField("startSlideCollisionTime", TypeF32, Offset(mStartSlideCollisionTime, MirnPlayer));
   addField("lastSlideCollisionAngle", TypeF32, Offset(mLastSlideCollisionAngle, MirnPlayer));
   addField("slideCollisionTime", TypeF32, Offset(mSlideCollisionTime, MirnPlayer));
   addField("slideCollisionAngle", TypeF32, Offset(mSlideCollisionAngle, MirnPlayer));
   addField("stuckSlideCounter", TypeS32, Offset(mStuckSlideCounter, MirnPlayer));
   // Script code stamps a jump here; onScriptCollision compares it with the current tick to ignore
   // the ground just after take-off.
   addField("lastJumpTime", TypeF32, Offset(mLastJumpTime, MirnPlayer));
   addField("groundCollisionTime", TypeF32, Offset(mGroundCollisionTime, MirnPlayer));
   // Held: a deleted ground object clears the reference.
   addField("groundCollisionObject", TypeRealSimObjectPtr, Offset(mGroundCollisionObject, MirnPlayer));
   addField("lastContactPointVelocity", TypePoint2F, Offset(mLastContactPointVelocity, MirnPlayer));
   addField("groundImpactVelocityVector", TypePoint2F, Offset(mGroundImpactVelocityVector, MirnPlayer));
   addField("impactVelocityVector", TypePoint2F, Offset(mImpactVelocityVector, MirnPlayer));
   addField("hasJustLanded", TypeBool, Offset(mHasJustLanded, MirnPlayer));
   addField("lastCollisionPoint", TypePoint2F, Offset(mLastCollisionPoint, MirnPlayer));
   addField("lastImpactValue", TypeF32, Offset(mLastImpactValue, MirnPlayer));
   addField("lastNormalAngle", TypeF32, Offset(mLastNormalAngle, MirnPlayer));
   addField("timeToFall", TypeF32, Offset(mTimeToFall, MirnPlayer));
   addField("airAccel", TypeF32, Offset(mAirAccel, MirnPlayer));
   addField("landingSlideFactor", TypeF32, Offset(mLandingSlideFactor, MirnPlayer));
   addField("firstMove", TypeBool, Offset(mFirstMove, MirnPlayer));
   addField("softLandSpeed", TypeF32, Offset(mSoftLandSpeed, MirnPlayer));
   addField("startFuchtelSpeed", TypeF32, Offset(mStartFuchtelSpeed, MirnPlayer));
   addField("startLethalFuchtelSpeed", TypeF32, Offset(mStartLethalFuchtelSpeed, MirnPlayer));
   addField("jump", TypeBool, Offset(mJump, MirnPlayer));
   addField("localFootPoint", TypePoint2F, Offset(mLocalFootPoint, MirnPlayer));
   addField("isInCameraSnapper", TypeS32, Offset(mIsInCameraSnapper, MirnPlayer));
   addField("balloon", TypeRealSimObjectPtr, Offset(mBalloon, MirnPlayer));
   addField("speedHintRotate", TypeRealSimObjectPtr, Offset(mSpeedHintRotate, MirnPlayer));
   addField("linearVel", Typez2dVector, Offset(mLinearVel, MirnPlayer));
}

bool MirnPlayer::isCameraRotating() const { return camera() && camera()->getIsRotating(); }

// An up angle of 90 means no turn, and the axes are then exactly the camera's. Any other value
// tilts both axes by the difference, so they stay perpendicular to each other.
z2dVector MirnPlayer::horizontalAxis() const { return cameraHorizontal().rotateReverse(mUpAngle - 90.0f); }

z2dVector MirnPlayer::verticalAxis() const { return cameraVertical().rotateReverse(mUpAngle - 90.0f); }

// Gives the surface angle used throughout: 90 is level ground for the player. With an up angle of
// 90, a normal at 90 degrees to the camera's horizontal gives 90; with an up angle of 100, a
// normal at 80 does.
F32 MirnPlayer::normalAngle(const z2dVector& normal) const
{
   return GameMath::normaliseAngle(z2dVector::relativeAngle(cameraHorizontal(), normal) + mUpAngle - 90.0f);
}

void MirnPlayer::setVelocity(const z2dVector& velocity) { mPhysics.setLinearVelocity(velocity); }

// Projects on the camera's vertical alone; the up angle that tilts verticalAxis plays no part
// here.
F32 MirnPlayer::getVerticalSpeed() { return getLinearVelocity().dot(cameraVertical()); }

//------------------------------------------------------------------------------
// Collision response and handling

void MirnPlayer::resolveCustomCollision(z2dCollisionStatus* status)
{
   // Works in two stages: count deep overlaps towards a squashing death, then correct the body's
   // velocity. On walkable ground the correction pulls the player towards the ground's motion; in
   // other cases the body's velocity is only clamped against the normal.
   if (!status)
      return;
   // The record as this player sees it: its own body, the other's, and the
   // normal from the other towards the player.
   const bool sender = status->sourceObject == this;
   z2dPhysics* body = sender ? status->sourcePhysics : status->destinationPhysics;
   z2dSceneObject* other = sender ? status->destinationObject : status->sourceObject;
   const z2dVector normal = sender ? status->collisionNormal : -status->collisionNormal;
   if (!body)
      return;
   // The collision step has already pushed an overlapping sender out and
   // recorded how deep it was; the response reads that depth.
   status->handled = true;
   const F32 depth = status->overlapping ? status->separation : 0.0f;
   // The deep contacts must follow one another, since any shallower contact, with whatever object,
   // resets the count. Depths of 4, 5, 1 and 4 leave it at 1, not 3.
   if (depth > SquashDepth)
   {
      if (++mSquashCounter >= SquashCount)
      {
         // Reset before the call, so a player that survives dieSquashed needs four more deep
         // contacts for the next one.
         mSquashCounter = 0;
         Con::executeMethodArgs(this, 1, "dieSquashed");
         // A death may delete the player or what squashed it: no response then.
         if (isRemoved() || (other && other->isRemoved()))
            return;
      }
   }
   else
      mSquashCounter = 0;

   const F32 own = adaptionFactor(other);
   const F32 c = own >= 0.0f ? own : mBaseVelocityAdaptionFactor;
   const z2dVector h = horizontalAxis();
   const z2dVector vAxis = verticalAxis();
   const F32 d = z2dVector::relativeAngle(h, normal);
   // Adaption needs a positive factor, a grounded player and a normal within mMaxSlope of 90; a
   // slope of 10 accepts angles strictly between 80 and 100. A factor of 0 therefore leaves the
   // ground's motion out and ends in the clamp.
   if (c > 0.0f && !mIsFalling && 90.0f - mMaxSlope < d && d < 90.0f + mMaxSlope)
   {
      const z2dVector v = body->getLinearVelocity();
      // The velocity the player lacks to move along with the ground point.
      // mLastContactPointVelocity was recorded by onScriptCollision and is zero for immovable
      // ground.
      const z2dVector delta = mLastContactPointVelocity - v;
      // Converts the missing horizontal speed into the vertical speed the slope demands. On level
      // ground (90) the tangent is 0; at 100 degrees a difference of 100 gives about 17.6, and one
      // of -400 would give -70.5 but is held at -50.
      const F32 m = getMax(F32(std::tan(mathDegToRad(mGroundCollisionAngle - 90.0f))) * delta.dot(h), -50.0f);
      F32 u = delta.dot(vAxis) - 2.0f;
      // A player without move input ignores a negative slope term; a positive one counts in either
      // case.
      if (mMove != 0 || m > 0.0f)
         u += m;
      // With a factor of 1 the vertical speed becomes the contact point's minus 2, plus the slope
      // term if it counted; a factor of 0.5 covers half that distance per contact.
      body->setLinearVelocity(v + vAxis * (c * u));
      return;
   }
   body->clampVelocity(normal);
}

// Decides whether a moving body that hits a grounded player kills: the heavier the body, the lower
// the speed it needs. At speed 80 a mass of 30 kills and a mass of 10 does not. Strikes at a local
// y of 0.1 or more never kill. The mass bounds are exclusive, so a mass of exactly 20 falls in the
// lighter class.
void MirnPlayer::judgeStrike(F32 mass, F32 speed, F32 localY, z2dSceneObject* other)
{
   bool dies = false;
   if (localY < 0.1f)
   {
      // Only the lightest class uses this: at speed 200, a body of mass 5 or less kills at local y
      // -0.8 but not at 0.
      const bool head = localY < -0.69f;
      if (mass > 70.0f)
      {
         // The heaviest class also needs a relative speed above 50, so a heavy body moving along
         // with the player does not kill. A missing other object counts as standing still.
         const z2dVector relative = getLinearVelocity() - (other ? other->getLinearVelocity() : z2dVector());
         dies = speed > 20.0f && relative.length() > 50.0f;
      }
      else if (mass > 20.0f)
         dies = speed > 70.0f;
      else if (mass > 5.0f)
         dies = speed > 120.0f;
      else
         dies = speed > (head ? 180.0f : 250.0f);
   }
   if (dies)
      Con::executeMethodArgs(this, 1, "dieFragged");
}

// The order matters: classify the surface, weigh the impact, judge death, choose the response
// mode, then record the ground or slide state, and call the other object last. The death and
// achievement checks still need the previous ground, which the recording step overwrites.
void MirnPlayer::onScriptCollision(z2dCollisionStatus* status, bool received)
{
   if (!status)
      return;
   const bool sender = status->sourceObject == this;
   z2dSceneObject* other = sender ? status->destinationObject : status->sourceObject;
   z2dPhysics* otherBody = sender ? status->destinationPhysics : status->sourcePhysics;
   if (!other || !otherBody)
      return;
   // Normals point from the other body towards the player.
   const z2dVector normal = sender ? status->collisionNormal : -status->collisionNormal;
   const z2dVector ownContact = sender ? status->sourceContacts[0] : status->destinationContacts[0];
   const z2dVector otherContact = sender ? status->destinationContacts[0] : status->sourceContacts[0];
   (void)received;

   const F32 now = ITickable::getLastTickTime();
   if (mLastCollisionTime == now && mLastCollisionObject.get() == other)
      return;

   mTrampolineContact = false;
   const F32 a = normalAngle(normal);
   // Ground is tested first, so a slide is only the band beyond it. With mMaxSlope 10 and
   // mSlideSlope 40, an angle of 95 is ground, 120 is a slide and 150 is neither.
   bool onGround = GameMath::equalsAngleTolerance(a, 90.0f, mMaxSlope);
   bool onSlide = false;
   if (onGround)
      mIsSliding = false;
   else
      onSlide = GameMath::equalsAngleTolerance(a, 90.0f, mSlideSlope);

   const z2dVector v = getLinearVelocity();
   z2dVector p(0.0f, 0.0f);
   bool trampoline = false;
   if (otherBody->isImmovable())
      mImpactVelocityVector = v;
   else
   {
      // The flag outlives this contact: getGroundVelocity and updateMovement read it later to
      // treat a trampoline's motion differently.
      trampoline = hasBehavior(other, "BeTrampolineBranch");
      mTrampolineContact = trampoline;
      p = other->getContactPointVelocity(otherContact, !trampoline);
      // Only 60 percent of the other body's motion counts. A player at speed 100 landing on
      // something that moves the same way at 100 has an impact of 40; against one coming at 100 it
      // is 160.
      mImpactVelocityVector = v - p * 0.6f;
   }
   const F32 raw = mImpactVelocityVector.length();
   F32 speed = raw;
   // A contact without relative motion has no direction to weigh: no impact.
   if (!trampoline)
      speed = raw > 0.0f ? raw * (0.5f - 0.5f * (normal.dot(mImpactVelocityVector) / raw)) : 0.0f;

   SimObject* level = gScriptGlobals ? gScriptGlobals->getCurrentLevelObject() : nullptr;
   // Immortality ignores the lethal speed of touched objects and skips the strike test; the
   // player's own mLethalSpeed still applies.
   const bool immortal = level && platformAtob(GameFields::text(level, "playerImmortal"));

   // The scripts called below may delete the player, the other object or the
   // achievements; what follows a call is done only for what is still there.
   const auto gone = [&] { return isRemoved() || other->isRemoved(); };
   // Copied now, because the achievement calls below would otherwise pass text from a buffer that
   // later calls may reuse.
   const std::string otherId = idText(other);
   // While the camera turns, no contact kills and, further down, none changes the ground or slide
   // state. The response mode, the last-contact values and the callback are still handled.
   if (!isCameraRotating())
   {
      const bool moving = hasBehavior(other, "BeMoving");
      // Two kinds of judgement: standing on something or hitting a still object compares the
      // impact with a lethal speed, while a moving object that hits from another side is judged by
      // its mass.
      if (onGround || !moving)
      {
         F32 limit = mLethalSpeed;
         const char* otherLethal = GameFields::text(other, "lethalSpeed");
         if (otherLethal[0] && !immortal)
            limit = platformAtof(otherLethal);
         // A moving object raises the limit by a tenth of its own speed: a limit of 300 on
         // something moving at 200 becomes 320. An impact equal to the limit is survived.
         if (moving)
            limit += other->getLinearVelocity().length() / 10.0f;
         if (limit < speed)
            Con::executeMethodArgs(this, 1, "dieFragged");
         else if (SimObject* achievements = Sim::lookupObject("achievements"))
         {
            // Every achievement call goes through this check, since an earlier one may have
            // deleted a participant; the remaining calls then do nothing.
            auto call = [&](const char* method, const char* argument)
            {
               if (gone() || achievements->isRemoved())
                  return "";
               return Con::executeMethodArgs(achievements, 2, method, argument);
            };
            auto achieved = [&](const char* name) { return platformAtob(call("getAchieved", name)); };
            // Needs an unweighted impact above 110 percent of the limit that was still survived.
            // With a limit of 100, a grazing contact at 120 weighs only 60, so the player lives,
            // and 120 exceeds 110.
            if (onGround && !achieved("StuntMan") && limit * 1.1f < raw && !moving)
               call("setAchieved", "StuntMan");
            if (!achieved("Surfer") || !achieved("Snowboarder") || !achieved("Quorl"))
               call("checkSurferCondition", otherId.c_str());
            // Still the ground from before this contact, because it is replaced only further down.
            // That is how stepping from a moving object onto a still one is noticed.
            SimObject* previous = mPreviousGroundObject;
            if (previous && (hasBehavior(previous, "BeMoving") || hasBehavior(previous, "BeThrowingMonkey")) && !moving)
               call("finishSurferCondition", otherId.c_str());
         }
      }
      else if (!immortal)
      {
         const F32 mass = otherBody->getMass();
         const F32 ly = getLocalPoint(ownContact).y;
         if (mIsFalling)
         {
            // A falling player is judged by mass times speed alone, wherever the body hits: a mass
            // of 50 kills above speed 400, not at it.
            if (mass * speed > 20000.0f)
            {
               mLastDeathEvent = StringTable_insert("strike");
               Con::executeMethodArgs(this, 1, "dieFragged");
            }
         }
         else
         {
            // Set before the judgement, because dieFragged runs inside it and scripts can read the
            // reason from lastDeathEvent. It is cleared afterwards so that a later death does not
            // inherit it.
            mLastDeathEvent = StringTable_insert("strike");
            judgeStrike(mass, speed, ly, other);
            if (!isRemoved())
               mLastDeathEvent = StringTable_insert("");
         }
      }
   }
   if (gone())
      return;

   // The touched object's mode stays on the player's body until the next handled contact chooses
   // again.
   const char* responseName = GameFields::text(other, "defaultCollisionResponseMode");
   mPhysics.setCollisionResponse(responseName[0] ? Z2DNames::collisionResponseFromName(responseName)
                                                 : mDefaultResponseMode);

   if (!mIsDead && !isCameraRotating())
   {
      if (onSlide)
      {
         // Start time and first angle are taken once per slide, so the duration test below
         // measures the whole slide and the first angle difference is 0.
         if (!mIsSliding)
         {
            mIsSliding = true;
            mStartSlideCollisionTime = now;
            mLastSlideCollisionAngle = a;
         }
         mSlideCollisionTime = now;
         mSlideCollisionAngle = a;
         // Counts jumps between opposite slopes, as when the player is wedged in a V: normals at
         // 45 and 135 differ by 90, so each change of side counts. The third jump makes the
         // contact count as ground, which frees the player.
         if (std::fabs(a - mLastSlideCollisionAngle) > 50.0f)
            mStuckSlideCounter++;
         mLastSlideCollisionAngle = a;
         if (mStuckSlideCounter > 2)
         {
            mStuckSlideCounter = 0;
            onGround = true;
            // Setting the previous ground and clearing mIsFalling here keeps the block below from
            // treating this as a landing: no event, no landing slide.
            mPreviousGroundObject = other;
            mIsFalling = false;
         }
         // The slide pose starts only after half a second of sliding. mIsAnimSlideSlope makes this
         // happen once, so mBeforeSlideFlip keeps the flip from before the slide and is not
         // overwritten by the slide's own.
         if (mIsSliding && !mIsAnimSlideSlope && GameMath::equalsAngleTolerance(a, 90.0f, mSlideAnimSlope) &&
             now - mStartSlideCollisionTime > 0.5f)
         {
            mBeforeSlideFlip = getFlipX();
            mIsAnimSlideSlope = true;
            setFlipX(a > 90.0f);
         }
      }
      // For 0.1 seconds after a jump ground contacts are ignored; otherwise the surface still
      // being touched at take-off would end the jump at once.
      if (onGround && now - mLastJumpTime > 0.1f)
      {
         mGroundCollisionTime = now;
         mGroundCollisionAngle = a;
         mGroundCollisionObject = other;
         mLastContactPointVelocity = p;
         // Kept in the ground's own coordinates, so getGroundVelocity can find the same spot again
         // after the ground has moved or turned.
         mGroundLocalContact = other->getLocalPoint(otherContact);
         if (mPreviousGroundObject.get() != other)
            mHasNewGroundCollisionObject = true;
         if (mIsFalling)
         {
            // Saved for the landing slide in updateMovement, since later contacts overwrite
            // mImpactVelocityVector. Listeners of the event below still see isFalling as true.
            mGroundImpactVelocityVector = mImpactVelocityVector;
            mHasJustLanded = true;
            GameEvents::triggerEvent("onNewGroundCollision");
            if (gone())
               return;
         }
         mIsFalling = false;
         mIsSliding = false;
         mLastCollisionPoint = getPosition();
         mPreviousGroundObject = mGroundCollisionObject.get();
      }
   }

   mLastImpactValue = speed;
   mLastNormalAngle = a;
   mLastCollisionObject = other;

   // Only objects that ask for it through this field get the callback. It comes last because the
   // script may delete anything, and nothing is read afterwards.
   if (platformAtob(GameFields::text(other, "forwardPlayerCollisionCallback")))
   {
      std::string contacts;
      char buffer[128];
      const z2dVector* points = sender ? status->sourceContacts : status->destinationContacts;
      // At most two of the player's own contact points are passed on, as "x y" or "x y x y"; the
      // count is sent separately.
      if (status->contactCount >= 2)
         platformSprintf(buffer, sizeof(buffer), "%f %f %f %f", double(points[0].x), double(points[0].y),
                         double(points[1].x), double(points[1].y));
      else if (status->contactCount == 1)
         platformSprintf(buffer, sizeof(buffer), "%f %f", double(points[0].x), double(points[0].y));
      else
         buffer[0] = 0;
      contacts = buffer;
      const std::string id = idText(this);
      const std::string ownRef = sender ? status->sourcePhysics->getName() : status->destinationPhysics->getName();
      const std::string otherRef = otherBody->getName();
      const std::string toi = Con::formatToReturnBuffer("%f", double(status->timeOfImpact));
      // Turned to point from the player to the other object. Subtracting from zero, rather than
      // negating, prints a zero component as 0.000000 and not -0.000000.
      const std::string turned = Con::formatToReturnBuffer("%f %f", double(0.0f - normal.x), double(0.0f - normal.y));
      const std::string count = Con::formatToReturnBuffer("%d", S32(status->contactCount));
      // The count of 8 includes the method name along with its seven arguments.
      Con::executeMethodArgs(other, 8, "onPlayerCollision", id.c_str(), ownRef.c_str(), otherRef.c_str(), toi.c_str(),
                             turned.c_str(), count.c_str(), contacts.c_str());
   }
}

//------------------------------------------------------------------------------
// Movement

z2dVector MirnPlayer::getGroundVelocity()
{
   // Worked out anew on each call, so it follows ground that speeds up or turns after the contact.
   // A deleted ground, or none, gives zero.
   z2dSceneObject* ground = dynamic_cast<z2dSceneObject*>(mGroundCollisionObject.get());
   if (!ground)
      return z2dVector(0.0f, 0.0f);
   return ground->getContactPointVelocity(ground->getWorldPoint(mGroundLocalContact), !mTrampolineContact);
}

// Expires old contact state first, then computes one velocity change for air, landing, moving or
// braking. Each call stands for a fixed 0.032 seconds whatever time has really passed, so
// accelerations are right only if it is called at that rate.
void MirnPlayer::updateMovement()
{
   if (mIsDead)
      return;
   const F32 now = ITickable::getLastTickTime();
   z2dSceneObject* ground = dynamic_cast<z2dSceneObject*>(mGroundCollisionObject.get());
   if (!mIsFalling)
   {
      // A grace period after the last ground contact, which the ground may override with its own
      // field. With 0.1 seconds and a contact at 10.00, the player is still grounded at 10.08 and
      // falling at 10.12.
      F32 t = mTimeToFall;
      const char* groundTime = GameFields::text(ground, "timeToFall");
      if (groundTime[0])
         t = platformAtof(groundTime);
      mIsFalling = now - mGroundCollisionTime > t;
      if (mIsFalling)
      {
         GameEvents::triggerEvent("onStartFalling");
         // Its listeners may delete the player or the ground.
         if (isRemoved())
            return;
         ground = dynamic_cast<z2dSceneObject*>(mGroundCollisionObject.get());
      }
   }
   // Slide contacts come with gaps; a slide survives up to 0.3 seconds without one.
   if (mIsSliding)
      mIsSliding = now - mSlideCollisionTime < 0.3f;
   if (!mIsSliding)
      mIsAnimSlideSlope = false;

   const z2dVector h = horizontalAxis();
   const z2dVector vAxis = verticalAxis();
   const z2dVector v = getLinearVelocity();
   if (mIsFalling)
   {
      // Cleared so that adaption to the next moving ground starts from rest; the flag below makes
      // the first grounded step count as new ground.
      mBaseVelocity = z2dVector(0.0f, 0.0f);
      mHasNewGroundCollisionObject = true;
      const F32 a = mAirAccel * StepSeconds * F32(mMove);
      const F32 hv = v.dot(h) + a;
      // Air control never pushes past the move speed, but it does not slow a faster player either.
      // With a move speed of 100 and 16 per step, 80 becomes 96, and 96 stays because 112 would be
      // too fast.
      if ((mMove > 0 && hv < mMoveSpeed) || (mMove < 0 && hv > -mMoveSpeed))
         setVelocity(v + h * a);
      return;
   }
   // The ground can be deleted during the grace period; the velocity is then left alone until
   // falling begins.
   if (!ground)
      return;

   z2dVector d(0.0f, 0.0f);
   F32 hv;
   if (!ground->getPhysics().isImmovable())
   {
      const z2dVector p = getGroundVelocity();
      const F32 own = adaptionFactor(ground);
      const F32 c = own >= 0.0f ? own : mBaseVelocityAdaptionFactor;
      const z2dVector old = mBaseVelocity;
      // Eases the base velocity towards the ground's: with a factor of 0.25 and ground at 100, it
      // goes from 0 to 25 and then 43.75. The player receives only the change d, so the same
      // motion is not added twice.
      mBaseVelocity = old + (p - old) * c;
      d = mBaseVelocity - old;
      // Negative vertical changes are passed on only by a trampoline; mBaseVelocity itself keeps
      // the full value.
      if (!mTrampolineContact && d.verticalComponent() < 0.0f)
         d.setVertical(0.0f);
      // Speed relative to the ground, so the move limit and braking below act against a moving
      // platform and not against the world.
      hv = ((v + d) - mBaseVelocity).dot(h);
   }
   else
      hv = v.dot(h);

   // Zero on level ground, positive below 90 degrees and negative above, so its sign tells which
   // way the surface leans.
   const F32 k = F32(std::cos(mathDegToRad(mGroundCollisionAngle)));
   F32 change = 0.0f;
   z2dVector slide(0.0f, 0.0f);
   if (mHasNewGroundCollisionObject && mHasJustLanded)
   {
      F32 b = z2dVector::relativeAngle(h, mGroundImpactVelocityVector);
      // Folds opposite directions together, so an impact angle of 250 is treated as 70 and can be
      // compared with the ground angle.
      if (b > 180.0f)
         b -= 180.0f;
      const F32 g = mGroundCollisionAngle;
      F32 r = 0.0f;
      bool slides = false;
      if (g > 90.0f && g > b)
      {
         // Turns the horizontal axis to run along the surface, a quarter turn from its normal, on
         // the side the impact leads to.
         r = g + 90.0f;
         slides = true;
      }
      else if (g <= 90.0f && g < b)
      {
         r = g - 90.0f;
         slides = true;
      }
      if (slides)
      {
         slide = h;
         slide.rotateReverse(r);
         // The slide is strongest when ground and impact angles differ by 45 degrees: the last
         // factor is 1 there, 0.67 at 30, and 0 at 0 or 90. The squared cosine removes the slide
         // on level ground.
         slide = slide * (mGroundImpactVelocityVector.length() * mLandingSlideFactor * StepSeconds * k * k *
                          (1.0f - std::fabs(std::fabs(g - b) - 45.0f) / 45.0f));
      }
      mHasJustLanded = false;
   }
   else if (mMove != 0)
   {
      mFirstMove = true;
      // The slope shifts the top speed by direction. At a ground angle of 100 the cosine is about
      // -0.17, so a move of 1 is limited to about 91 percent of mMoveSpeed and a move of -1 to
      // about 109 percent.
      const F32 limit = (F32(mMove) * k * 0.5f + 1.0f) * mMoveSpeed;
      const F32 a = mGroundAccel * StepSeconds * F32(mMove);
      // Lands exactly on the limit instead of passing it: at 95 with a step of 8 and a limit of
      // 100, the change is 5.
      if (std::fabs(hv + a) > limit)
         change = GameMath::floatSign(hv) * limit - hv;
      else
      {
         change = a;
         // Adds the vertical share of the step so that acceleration follows the slope; on level
         // ground it is 0.
         d = d + vAxis * (a * k);
      }
   }
   else
   {
      // Braking stops at zero and cannot reverse the motion: with 6 available and a speed of 4,
      // only 4 is taken.
      const F32 b = getMin(mGroundBreak * StepSeconds, F32(std::fabs(hv)));
      change = -GameMath::floatSign(hv) * b;
   }

   z2dVector velocity = v;
   // The first step on new ground adds the slide, which is zero unless the player has just landed,
   // and leaves d out. Following steps carry the ground's velocity change instead.
   if (mHasNewGroundCollisionObject)
   {
      velocity = velocity + slide;
      mHasNewGroundCollisionObject = false;
   }
   else
      velocity = velocity + d;
   if (change != 0.0f)
      velocity = velocity + h * change;
   setVelocity(velocity);
}

//------------------------------------------------------------------------------
// Speed hint

void MirnPlayer::enableSpeedHint(bool enable)
{
   SimObject* hint = mSpeedHintRotate;
   if (!hint)
      return;
   if (z2dSceneObject* owner = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(GameFields::text(hint, "owner"))))
      owner->setVisible(enable);
   // During free rotation only the size is refreshed, and no snap event is subscribed to.
   if (camera() && camera()->getFreeRotation())
   {
      updateSpeedHintScale();
      return;
   }
   if (enable)
   {
      // The direct call after subscribing sets the hint up at once rather than at the next snap.
      GameEvents::subscribeObjectToEvent(this, "onRotationSnap");
      onRotationSnap();
   }
   else
      GameEvents::unsubscribeObjectFromEvent(this, "onRotationSnap");
}

void MirnPlayer::updateSpeedHintScale()
{
   SimObject* hint = mSpeedHintRotate;
   // A lethal speed of 0 would make the ratio below a division by zero.
   if (!hint || mLethalSpeed == 0.0f)
      return;
   z2dSceneObject* owner = dynamic_cast<z2dSceneObject*>(Sim::lookupObject(GameFields::text(hint, "owner")));
   // Uses the mLinearVel field, not the body's current velocity. The ratio is capped at 1.3, and
   // below 0.2 the hint is hidden.
   const F32 r = getMin(mLinearVel.length() / mLethalSpeed, 1.3f);
   if (r < 0.2f)
   {
      if (owner)
         owner->setVisible(false);
      return;
   }
   const F32 zoom = camera() ? camera()->getCurrentCameraZoom() : 1.0f;
   // Dividing by the zoom keeps the hint's size on screen steady. At half the lethal speed the
   // ratio is raised to 0.6; with zoom 2 that makes 0.3 and a size of 4.5 by 21.
   const F32 s = getMax(r, 0.6f) / zoom;
   const std::string size = Con::formatToReturnBuffer("%g %g", double(15.0f * s), double(70.0f * s));
   Con::executeMethodArgs(hint, 2, "resizeOwner", size.c_str());
}

void MirnPlayer::updateSpeedHintTurn()
{
   SimObject* hint = mSpeedHintRotate;
   if (!hint)
      return;
   // Points against the motion, then corrects for how far the camera has turned since its last
   // snap. Without a camera no correction is made.
   F32 angle = mLinearVel.angleDegrees() + 180.0f;
   if (MirnCamera* cam = camera())
      angle += GameMath::shortestAngleDifference(cam->getRotationAtLastSnap(), cam->getLastRotation());
   Con::executeMethodArgs(hint, 2, "setPivotRotation", Con::formatFloatArg(angle));
}

void MirnPlayer::onRotationSnap()
{
   updateSpeedHintScale();
   // Resizing runs a script method that may delete the player, so the turn is skipped in that
   // case.
   if (!isRemoved())
      updateSpeedHintTurn();
}

//------------------------------------------------------------------------------
// Object stream: the block's header only; its handlers report failure.

bool MirnPlayer::saveStream(Stream& stream, U32 writeKey, U32 serialiseId)
{
   return Z2DStream::saveChained<MirnPlayer, Parent>(this, mLastWriteKey, stream, writeKey, serialiseId);
}

bool MirnPlayer::loadStream(Stream& stream, z2dSceneGraph* scene, z2dLoadedObjects* loaded, bool keepDrawOrder)
{
   return Z2DStream::loadChained<MirnPlayer, Parent>(this, stream, scene, loaded, keepDrawOrder);
}

//------------------------------------------------------------------------------
// Script methods

ConsoleMethod(MirnPlayer, updateMovement, void, 2, 2, "() One movement step.") { object->updateMovement(); }

// The script receives the two components as one text, "x y"; it is "0.000000 0.000000" when there
// is no ground.
ConsoleMethod(MirnPlayer, getGroundVelocity, const char*, 2, 2, "() The ground contact point's velocity.")
{
   const z2dVector v = object->getGroundVelocity();
   return Con::formatToReturnBuffer("%f %f", double(v.x), double(v.y));
}

ConsoleMethod(MirnPlayer, getHorizontalVelocity, F32, 2, 2, "()")
{
   return object->getLinearVelocity().horizontalComponent();
}

ConsoleMethod(MirnPlayer, getVerticalVelocity, F32, 2, 2, "()")
{
   // No camera vector is involved, unlike getVerticalSpeed, which projects on the camera's
   // vertical.
   return object->getLinearVelocity().verticalComponent();
}

// The argument count includes the method name and the object, so the first script argument is
// argv[2]; the other velocity setters below follow the same pattern of reading the velocity,
// changing one component and writing it back.
ConsoleMethod(MirnPlayer, addHorizontalVelocity, void, 3, 3, "(amount)")
{
   z2dVector v = object->getLinearVelocity();
   object->setVelocity(v.addHorizontal(platformAtof(argv[2])));
}

ConsoleMethod(MirnPlayer, addVerticalVelocity, void, 3, 3, "(amount)")
{
   z2dVector v = object->getLinearVelocity();
   object->setVelocity(v.addVertical(platformAtof(argv[2])));
}

ConsoleMethod(MirnPlayer, setHorizontalVelocity, void, 3, 3, "(value)")
{
   z2dVector v = object->getLinearVelocity();
   object->setVelocity(v.setHorizontal(platformAtof(argv[2])));
}

ConsoleMethod(MirnPlayer, setVerticalVelocity, void, 3, 3, "(value)")
{
   z2dVector v = object->getLinearVelocity();
   object->setVelocity(v.setVertical(platformAtof(argv[2])));
}

ConsoleMethod(MirnPlayer, enableSpeedHint, void, 3, 3, "(enable)") { object->enableSpeedHint(platformAtob(argv[2])); }

ConsoleMethod(MirnPlayer, onRotationSnap, void, 2, 2, "()") { object->onRotationSnap(); }
