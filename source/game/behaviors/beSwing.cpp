/*
 * Turns the lianas of a swing to follow its platform. initSwing finds the lianas' rotations;
 * update, run on the platform's instance, measures direction and distance to the pivot each tick.
 * At full length both lianas are turned as straight lines. Below it they are slack, and the ratio
 * of distance to length becomes a bend that each liana spreads over its own chain of parts. A
 * liana must be shuffled before it is bent, because the bend follows the segment bounds drawn
 * there. A touch by the player changes damping and lethal speed until update finds the ride over.
 */
#include "game/behaviors/beSwing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/behaviors/beHeldMembers.h"
#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "core/iTickable.h"
#include "game/gameFields.h"
#include "game/gameMath.h"
#include "game/mirnPlayer.h"
#include "game/scriptGlobals.h"
#include "sim/behaviorComponent.h"
#include "sim/simSet.h"

IMPLEMENT_GAME_BEHAVIOR(BeSwing);

namespace
{
constexpr F32 Pi = 3.14159265358979f;
constexpr U32 SincPoints = 50;
/// pi / 49: the table's step.
constexpr F32 SincStep = 0.06411414f;
/// The platform's "lethalSpeed" while the player rides it.
constexpr const char* RideLethalSpeed = "300";

// Samples of sin(x)/x from 0 to pi: 50 points with 49 steps between them. The function falls
// steadily from 1 to about 0 there, and the search in inverseSinc relies on that order.
struct SincTable
{
   F32 x[SincPoints];
   F32 s[SincPoints];
   SincTable()
   {
      for (U32 i = 0; i < SincPoints; i++)
      {
         x[i] = F32(i) * SincStep;
         // The first sample is the limit at 0, where the division would be 0/0.
         s[i] = i == 0 ? 1.0f : std::sin(x[i]) / x[i];
      }
   }
};

const SincTable& sincTable()
{
   // Built on the first call and kept for later ones.
   static const SincTable table;
   return table;
}

std::string formatG(F32 value) { return Con::formatToReturnBuffer("%g", value); }

/// Drives a rotation's pivot to an angle within one tick.
void turnPivotTo(SimObject* rotate, F32 angle)
{
   if (rotate)
      Con::executeMethodArgs(rotate, 2, "setPivotVelocityToAngle", formatG(angle).c_str());
}
} // namespace

BeSwingInstance::BeSwingInstance(BehaviorTemplate* fromTemplate)
    : Parent(fromTemplate), mNumber(0), mRideOnDamping(0.2f), mFreeFallDamping(0.5f),
      // Levels set the rest direction; until then a pivot straight above counts as angle 0.
      mBaseLianaVec(0.0f, -1.0f), mRealOrigDistance(0.0f), mOrigDistance(0.0f), mMinRestitution(0.0f),
      mDefaultLethalSpeed(0), mNumParts(0), mSlack(0), mSign(1), mLastTouchTime(0.0f), mTautCount(0)
{
}

BeSwingInstance::~BeSwingInstance()
{
   mBowl = nullptr;
   mBeSwingPivot = nullptr;
   mBeSwingPlatform = nullptr;
   mBeSwingLianaLeft = nullptr;
   mBeSwingLianaRight = nullptr;
   mLianaPartGroup = nullptr;
}

void BeSwingInstance::declareFields()
{
   Parent::declareFields();
   addField("number", TypeS32, Offset(mNumber, BeSwingInstance));
   addField("rideOnDamping", TypeF32, Offset(mRideOnDamping, BeSwingInstance));
   addField("freeFallDamping", TypeF32, Offset(mFreeFallDamping, BeSwingInstance));
   addField("baseLianaVec", Typez2dVector, Offset(mBaseLianaVec, BeSwingInstance));
   addField("realOrigDistance", TypeF32, Offset(mRealOrigDistance, BeSwingInstance));
   addField("origDistance", TypeF32, Offset(mOrigDistance, BeSwingInstance));
   addField("minRestitution", TypeF32, Offset(mMinRestitution, BeSwingInstance));
   addField("defaultLethalSpeed", TypeS32, Offset(mDefaultLethalSpeed, BeSwingInstance));
   addField("numParts", TypeS32, Offset(mNumParts, BeSwingInstance));
   addRefField<BeSwingInstance, &BeSwingInstance::mBowl>("bowl", Offset(mBowl, BeSwingInstance));
   addRefField<BeSwingInstance, &BeSwingInstance::mBeSwingPivot>("beSwingPivot",
                                                                 Offset(mBeSwingPivot, BeSwingInstance));
   addRefField<BeSwingInstance, &BeSwingInstance::mBeSwingPlatform>("beSwingPlatform",
                                                                    Offset(mBeSwingPlatform, BeSwingInstance));
   addRefField<BeSwingInstance, &BeSwingInstance::mBeSwingLianaLeft>("beSwingLianaLeft",
                                                                     Offset(mBeSwingLianaLeft, BeSwingInstance));
   addRefField<BeSwingInstance, &BeSwingInstance::mBeSwingLianaRight>("beSwingLianaRight",
                                                                      Offset(mBeSwingLianaRight, BeSwingInstance));
   addRefField<BeSwingInstance, &BeSwingInstance::mLianaPartGroup>("lianaPartGroup",
                                                                   Offset(mLianaPartGroup, BeSwingInstance));
}

// Null for an empty reference and for objects of another class, so callers can test the result
// alone.
BeSwingInstance* BeSwingInstance::asSwing(SimObject* object) { return dynamic_cast<BeSwingInstance*>(object); }

// The pivot's own instance carries the two damping values, and its owner gives the position that
// update measures from.
BeSwingInstance* BeSwingInstance::pivotBehavior() const { return asSwing(mBeSwingPivot); }

// Searches from the middle in steps of 13, 7, 4, 2 and 1, then interpolates between two
// neighbouring samples. For 0.5 the index goes 25, 38, 31, 27, 29, 30, and the result is about
// 1.895.
F32 BeSwingInstance::inverseSinc(F32 y)
{
   const SincTable& t = sincTable();
   const S32 last = S32(SincPoints) - 1;
   S32 k = 25;
   S32 n = 25;
   while (n != 1)
   {
      n = (n + 1) / 2;
      // Kept inside the table: a value below its last sample would step past it.
      if (t.s[k] > y)
         k = std::min(last, k + n);
      else
         k = std::max(0, k - n);
   }
   // Moves on to a sample not above y, so that y lies between samples k - 1 and k.
   if (t.s[k] > y)
      k = std::min(last, k + 1);
   // A y of 1 ends here, as there is no sample k - 1 to interpolate with.
   if (k == 0)
      return 0.0f;
   return t.x[k] + (y - t.s[k]) / (t.s[k - 1] - t.s[k]) * (t.x[k - 1] - t.x[k]);
}

// Cuts the chain into segments of at least 3 parts. With 20 parts the draw may give 8, 5 and 5
// with 2 left over; laid as 5, 8, 5, the last two take one extra each and the bounds become 0, 5,
// 14, 20. Fewer than 3 parts leave just the bound 0, and bendLiana then turns nothing.
void BeSwingInstance::shuffleLiana(bool flip)
{
   S32 remaining = mNumParts;
   mSegmentBounds.clear();
   std::vector<S32> lengths;
   while (remaining >= 3)
   {
      const S32 length = GameMath::randomInt(3, std::min(remaining, 9));
      lengths.push_back(length);
      remaining -= length;
   }
   // The segments are laid in random order; the last ones drawn take the 0 to 2 parts left over.
   mSegmentBounds.push_back(0);
   S32 accumulated = 0;
   while (!lengths.empty())
   {
      const S32 count = S32(lengths.size());
      const S32 k = GameMath::randomInt(0, count - 1);
      // Stays 0 while more segments than leftover parts are still to be laid: with 2 left over it
      // is 0 for 3 segments to go and 1 for 2. A lone segment takes all that is left.
      const S32 extra = std::max(0, remaining - count + 1);
      accumulated += lengths[k] + extra;
      remaining -= extra;
      mSegmentBounds.push_back(accumulated);
      lengths.erase(lengths.begin() + k);
   }
   // A flip mirrors the zig-zag; otherwise the side is drawn anew, with two of the four values for
   // each side.
   if (flip && mSign != 0)
      mSign = -mSign;
   else
      mSign = GameMath::randomInt(-2, 1) < 0 ? -1 : 1;
}

// Folds each segment into an arc around the swing direction. With 3 parts, a bend of 30 and s at
// 1, g and l are both 20, and the parts point to base - 20, base and base + 20. Only part 0 gets
// an angle that includes baseAngle; the others get turns counted from the part before.
void BeSwingInstance::bendLiana(F32 baseAngle, F32 bend)
{
   // The rotations run script between the parts, which may take parts out of
   // the group or delete them, the group or this liana: a part still in the
   // group at its turn is turned, by its place when the bend started.
   Con::NativeFrameScope frame;
   SimSet* group = dynamic_cast<SimSet*>(mLianaPartGroup.get());
   const std::vector<SimObjectRef> chain = GameBehavior::heldMembers(group);
   F32 s = F32(mSign);
   F32 previous = 0.0f;
   for (size_t segment = 0; segment + 1 < mSegmentBounds.size(); segment++)
   {
      const S32 b = mSegmentBounds[segment];
      const S32 e = mSegmentBounds[segment + 1];
      const S32 n = e - b;
      // A single part has no joint to bend, and n - 1 would be 0 below.
      if (n < 2)
         continue;
      // Neighbouring segments bend to opposite sides, which makes the zig-zag.
      s = -s;
      const F32 g = (1.0f - 1.0f / F32(n)) * bend;
      const F32 h = s * g;
      const F32 l = 2.0f * h / F32(n - 1);
      // The bounds come from numParts, so the group may hold fewer parts than they reach for.
      for (S32 j = b; j < e && j < S32(chain.size()); j++)
      {
         if (isRemoved() || group->isRemoved())
            return;
         if (!GameBehavior::stillMember(this, group, chain[j]))
            continue;
         // The first part of a later segment joins two arcs. After an arc with g 20 and s 1, one
         // of 5 parts at bend 30 has g 24 and s -1: its first part turns by 4, from base + 20 to
         // base + 24, and the arc bends back from there.
         F32 angle = l;
         if (j == 0)
            angle = baseAngle - h;
         else if (j == b)
            angle = (previous - g) * s;
         turnPivotTo(GameBehavior::findBehavior(chain[j], "BeRotate"), angle);
      }
      previous = g;
   }
}

bool BeSwingInstance::handleCollisionReceive(z2dCollisionStatus* collision)
{
   MirnPlayer* player = GameBehavior::player();
   if (!collision || !player || collision->destinationObject != player)
      return true;
   BeSwingInstance* pivot = pivotBehavior();
   // This exact value later tells update that a ride is on.
   if (z2dSceneObject* bowl = dynamic_cast<z2dSceneObject*>(mBowl.get()); bowl && pivot)
      bowl->getPhysics().setDamping(pivot->mRideOnDamping);
   if (z2dSceneObject* owner = getOwner())
      owner->setFieldText(StringTable_insert("lethalSpeed"), nullptr, RideLethalSpeed);
   mLastTouchTime = ITickable::getLastTickTime();
   return true;
}

void BeSwingInstance::initSwing()
{
   if (BehaviorComponent* bowl = dynamic_cast<BehaviorComponent*>(mBowl.get()))
   {
      if (BehaviorInstance* shrinker = GameBehavior::findBehavior(bowl, "BeShrinker"))
         bowl->removeBehavior(shrinker, true);
      if (z2dSceneObject* shape =
              dynamic_cast<z2dSceneObject*>(GameBehavior::lookupObject(GameFields::text(mBowl, "triggerShape"))))
         shape->safeDelete();
   }
   BeSwingInstance* left = asSwing(mBeSwingLianaLeft);
   BeSwingInstance* right = asSwing(mBeSwingLianaRight);
   // Looked up once and kept as references. A missing liana leaves null, which turnPivotTo skips.
   mLeftRotate = left ? GameBehavior::findBehavior(left->getOwner(), "BeRotate") : nullptr;
   mRightRotate = right ? GameBehavior::findBehavior(right->getOwner(), "BeRotate") : nullptr;
}

void BeSwingInstance::update()
{
   z2dSceneObject* owner = getOwner();
   BeSwingInstance* pivot = pivotBehavior();
   z2dSceneObject* pivotOwner = pivot ? pivot->getOwner() : nullptr;
   if (!owner || !pivotOwner)
      return;
   SimObjectRef self = this;
   z2dSceneObject* bowl = dynamic_cast<z2dSceneObject*>(mBowl.get());

   const z2dVector velocity = owner->getLinearVelocity();
   const S32 h = S32(velocity.horizontalComponent());
   const S32 u = S32(velocity.verticalComponent());
   // Near its lowest point the platform moves sideways with hardly any vertical speed: (150, 12)
   // plays the sound, (80, 5) is too slow.
   if (std::abs(u) < 20 && std::abs(h) > 100 && mSlack == 0)
   {
      const std::string id = owner->getIdText();
      Con::executeFunctionArgs(5, "playDistanceHandleEventSound", id.c_str(), "swing", "Swing", "0.2");
      // The sound's script may have deleted the swing's parts: look them up again.
      pivot = pivotBehavior();
      pivotOwner = pivot ? pivot->getOwner() : nullptr;
      bowl = dynamic_cast<z2dSceneObject*>(mBowl.get());
      if (self.isNull() || !pivotOwner)
         return;
   }

   const F32 now = ITickable::getLastTickTime();
   // The damping doubles as the mark of a ride. Once it is back at the free-fall value, the block
   // is not entered until the player touches the platform again, provided the two values differ.
   if (bowl && bowl->getPhysics().getDamping() == pivot->mRideOnDamping && now - mLastTouchTime > RideTimeout)
   {
      bowl->getPhysics().setDamping(pivot->mFreeFallDamping);
      owner->setFieldText(StringTable_insert("lethalSpeed"), nullptr,
                          Con::formatToReturnBuffer("%d", mDefaultLethalSpeed));
   }

   // Runs from the platform to the pivot. With the rest direction (0, -1), (0, -100) gives 0
   // degrees, (100, -100) gives 45, and (-100, -100) gives -45, which becomes 315 before
   // normalising.
   const z2dVector d = pivotOwner->getPosition() - owner->getPosition();
   const F32 length = d.length();
   F32 angle = (std::atan2(d.y, d.x) - std::atan2(mBaseLianaVec.y, mBaseLianaVec.x)) * 180.0f / Pi;
   if (angle < 0.0f)
      angle += 360.0f;
   angle = GameMath::normaliseAngle(angle);
   // The cap makes a stretched swing exactly 1, which the comparison below relies on. A distance
   // of 80 with an origDistance of 100 gives 0.8.
   const F32 ratio = std::min(1.0f, length / mOrigDistance);

   BeSwingInstance* left = asSwing(mBeSwingLianaLeft);
   BeSwingInstance* right = asSwing(mBeSwingLianaRight);
   if (ratio == 1.0f)
   {
      // Counts only while the lianas are slack, and straightens them on the third taut tick in a
      // row, as 3 is the first count above TautTicks.
      if (mSlack == 1 && ++mTautCount > TautTicks)
      {
         if (bowl)
            bowl->getPhysics().setRestitution(mMinRestitution);
         mSlack = 0;
         // Resetting the left liana runs script that may delete the right one.
         SimObjectRef rightRef = right;
         if (left)
            Con::executeMethodArgs(left, 1, "resetLiana");
         if (!rightRef.isNull())
            Con::executeMethodArgs(right, 1, "resetLiana");
         if (self.isNull())
            return;
      }
      if (mSlack == 0)
      {
         turnPivotTo(mLeftRotate, angle);
         if (self.isNull())
            return;
         turnPivotTo(mRightRotate, angle);
         if (self.isNull())
            return;
      }
   }
   else
   {
      // One slack tick starts the count of taut ticks over.
      mTautCount = 0;
      if (bowl && GameBehavior::readBool(GameFields::text(bowl, "lianaCollisionCheck")))
      {
         // Used up here, so that one request mirrors and redraws the lianas once.
         bowl->setFieldText(StringTable_insert("lianaCollisionCheck"), nullptr, "0");
         if (left)
            left->shuffleLiana(true);
         if (right)
            right->shuffleLiana(true);
      }
      // First slack tick after a taut phase: the lianas get fresh segments before mSlack is set,
      // since the bending below needs them.
      if (mSlack == 0)
      {
         if (left)
            left->shuffleLiana(false);
         if (right)
            right->shuffleLiana(false);
         if (BehaviorInstance* moving = GameBehavior::findBehavior(bowl, "BeMoving"))
            Con::executeMethodArgs(moving, 1, "applyPhysicConstants");
         if (self.isNull())
            return;
         mSlack = 1;
      }
   }

   if (mSlack == 1)
   {
      // The chord of an arc with half angle a is sin(a)/a of its length, so the inverse turns the
      // shortening into that half angle. A ratio of 0.5 gives about 108.6 degrees; a ratio of 1
      // gives 0, which lays the parts straight until enough taut ticks are counted.
      const F32 bend = inverseSinc(ratio) * 180.0f / Pi;
      // Read again: the scripts above may have deleted either liana.
      left = asSwing(mBeSwingLianaLeft);
      right = asSwing(mBeSwingLianaRight);
      SimObjectRef rightRef = right;
      if (left)
         left->bendLiana(angle, bend);
      if (!rightRef.isNull())
         right->bendLiana(angle, bend);
      if (self.isNull())
         return;
   }

   SimObject* achievements = gScriptGlobals ? gScriptGlobals->getAchievements() : nullptr;
   // Reported only while the achievement is still open. The query runs script, so this swing and
   // the achievements object are tested again after it.
   if (achievements &&
       !GameBehavior::readBool(Con::executeMethodArgs(achievements, 2, "getAchieved", "AroundTheWorld")) &&
       !self.isNull() && !achievements->isRemoved())
   {
      // Each text gets its own string, so formatting the next one cannot overwrite it before the
      // call.
      const std::string angleText = formatG(angle);
      const std::string ratioText = formatG(ratio);
      const std::string id = owner->getIdText();
      Con::executeMethodArgs(achievements, 4, "onSwingRotation", angleText.c_str(), ratioText.c_str(), id.c_str());
   }
}

//------------------------------------------------------------------------------
// Script methods

GameBehaviorMethod(BeSwing, onLevelLoadFinished40, void, 2, 2) { object->initSwing(); }

GameBehaviorMethod(BeSwing, onUpdateTick10, void, 2, 2) { object->update(); }
