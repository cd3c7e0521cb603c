// Collision response: moving the sender to its contact or out of an overlap,
// the six response modes, and the contact history of the debug view.
#include <cmath>

#include "Z2D/physics/z2dPhysics.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "platform/platform.h"

namespace
{
/// How far short of a contact, or past an overlap, a sender is placed.
constexpr F32 ContactGap = 0.001f;

// Applies one impulse at a contact, with spin. For example, a sender at (10,0) hits a resting
// receiver head on, normal (-1,0), both inverse masses 1, contact in line with the centres,
// restitution 0.5. Then vn is -10, k is 2, j0 is -5 and the impulse is (7.5,0), leaving speeds of
// 2.5 and 7.5. Both bodies shape the impulse even when the flags let only one of them change.
void respondRigid(z2dCollisionStatus& status, U32 contact, bool sender, bool receiver)
{
   z2dPhysics& s = *status.sourcePhysics;
   z2dPhysics& r = *status.destinationPhysics;
   const z2dVector ra = status.sourceContacts[contact] - s.getPosition();
   const z2dVector rb = status.destinationContacts[contact] - r.getPosition();
   // Angular velocities in radians per second, in the sense the bodies turn
   // (the rotation matrix turns positive angles from x towards y), so that a
   // contact point moves as the body does.
   const F32 wa = s.getAngularVelocity() * M_PI_F / 180.0f;
   const F32 wb = r.getAngularVelocity() * M_PI_F / 180.0f;
   // The velocity of the contact point itself: the body's linear velocity plus the part its spin
   // adds at arm ra, which is perpendicular to that arm.
   const z2dVector va = s.getLinearVelocity() + z2dVector(-wa * ra.y, wa * ra.x);
   const z2dVector vb = r.getLinearVelocity() + z2dVector(-wb * rb.y, wb * rb.x);
   // The collision normal faces the sender, so m points from sender to receiver and a negative vn
   // means the two are closing.
   const z2dVector m = -status.collisionNormal;
   const F32 vn = (vb - va).dot(m);
   if (vn > 0.0f)
      return; // separating at the contact
   // An immovable body counts as infinitely heavy: with zero inverse mass and inertia it adds
   // nothing to k and its velocities come out unchanged.
   const F32 ia = s.isImmovable() ? 0.0f : s.getInverseMass();
   const F32 ib = r.isImmovable() ? 0.0f : r.getInverseMass();
   const F32 ja = s.isImmovable() ? 0.0f : s.getInverseInertia();
   const F32 jb = r.isImmovable() ? 0.0f : r.getInverseInertia();
   const F32 ram = ra.cross(m);
   const F32 rbm = rb.cross(m);
   const F32 k = ia + ib + ram * ram * ja + rbm * rbm * jb;
   // k is zero when neither body can move or turn; the impulse is then zero instead of a division
   // by zero. Otherwise j0 is zero or negative, which is why the restitution term below negates it
   // while the friction term uses it as it is, to oppose the sliding.
   const F32 j0 = k != 0.0f ? vn / k : 0.0f;
   z2dVector tangent = (vb - va) - m * vn;
   tangent.normalise();
   // Friction and restitution are the sender's.
   const z2dVector impulse = m * (-(1.0f + s.getRestitution()) * j0) + tangent * (s.getFriction() * j0);
   // The sides take the same impulse with opposite signs. The spins start from wa and wb, read
   // before any change, and go back to degrees for the setters.
   if (sender)
   {
      s.setLinearVelocity(s.getLinearVelocity() - impulse * ia);
      s.setAngularVelocity((wa - ra.cross(impulse) * ja) * 180.0f / M_PI_F);
   }
   if (receiver)
   {
      r.setLinearVelocity(r.getLinearVelocity() + impulse * ib);
      r.setAngularVelocity((wb + rb.cross(impulse) * jb) * 180.0f / M_PI_F);
   }
}

/// Reflects (BOUNCE) or removes (CLAMP) the velocity into the surface, for one side.
void respondSurface(z2dPhysics& body, const z2dVector& d, bool bounce)
{
   // d must have unit length and point away from the surface. With v (3,-4) and d (0,1), s is -4:
   // a clamp leaves (3,0), while a bounce with restitution 0.5 gives (3,4) * 0.5 = (1.5,2), so
   // restitution slows the motion along the surface too.
   const z2dVector v = body.getLinearVelocity();
   const F32 s = v.dot(d);
   if (!(s < 0.0f))
      return;
   if (bounce)
      body.setLinearVelocity((v - d * (2.0f * s)) * body.getRestitution());
   else
      body.setLinearVelocity(v - d * s);
}

/// The handler of one response mode for one contact; the flags say which
/// sides it may change.
void respond(S32 mode, z2dCollisionStatus& status, U32 contact, bool sender, bool receiver)
{
   z2dPhysics& s = *status.sourcePhysics;
   z2dPhysics& r = *status.destinationPhysics;
   switch (mode)
   {
   case Z2DNames::ResponseRigid:
      respondRigid(status, contact, sender, receiver);
      break;
   case Z2DNames::ResponseBounce:
   case Z2DNames::ResponseClamp:
      if (sender)
         respondSurface(s, status.collisionNormal, mode == Z2DNames::ResponseBounce);
      // The normal faces the sender, so the receiver's side needs it reversed.
      if (receiver)
         respondSurface(r, -status.collisionNormal, mode == Z2DNames::ResponseBounce);
      break;
   case Z2DNames::ResponseSticky:
      if (sender)
         s.setAtRest();
      if (receiver)
         r.setAtRest();
      break;
   case Z2DNames::ResponseKill:
      if (sender && status.sourceObject)
         status.sourceObject->safeDelete();
      if (receiver && status.destinationObject)
         status.destinationObject->safeDelete();
      break;
   case Z2DNames::ResponseCustom:
      if (sender && status.sourceObject)
         status.sourceObject->resolveCustomCollision(&status);
      if (receiver && status.destinationObject)
         status.destinationObject->resolveCustomCollision(&status);
      break;
   default:
      break;
   }
   // Set for every mode, including one that the switch does not know and that changes nothing.
   status.handled = true;
}
} // namespace

void z2dPhysics::resolveCollision(z2dCollisionStatus& status)
{
   if (!status.collided || !status.sourcePhysics || !status.destinationPhysics)
      return;
   z2dPhysics& s = *status.sourcePhysics;
   if (status.resolveSender)
   {
      // A position or rotation target is dropped once the sender resolves a collision, even if the
      // steps below do not move it.
      s.clearPositionTarget();
      s.clearRotationTarget();
   }
   // Recorded before anything is resolved, so the history keeps the contacts as detected, before
   // two are merged into one and before the bodies move.
   if (s.mContactHistoryOn && Con::getBoolVariable(ContactHistorySolvedOnlyPref, true))
      s.addContactHistory(status);
   if (status.overlapping)
   {
      if (s.mOverlapSeparation)
      {
         // With separation on, an overlapping sender that is a trigger is neither pushed out nor
         // given a response. With separation off, the overlap goes straight to the response.
         if (status.sourceObject && status.sourceObject->getTrigger())
            return;
         resolveOverlap(status);
      }
   }
   else if (status.timeOfImpact > 0.0f && status.resolveSender)
   {
      // Up to the contact, stopping just short of it. A sender that does not
      // resolve keeps its place: its own step moves it.
      z2dVector move = s.mLinearVelocity * status.timeOfImpact;
      // Velocity (10,0) with an impact time of 0.05 gives a move of 0.5, shortened to 0.499. The
      // floor of zero stops a move shorter than the gap from turning into a step backwards.
      move.scaleToLength(mathMaxF(move.length() - ContactGap, 0.0f));
      s.setPosition(s.mPosition + move);
   }
   // Comes after the move because the rigid response measures its contact arms from the bodies'
   // current positions.
   resolveForwardCollision(status);
}

void z2dPhysics::resolveOverlap(z2dCollisionStatus& status)
{
   // The shift that carries the sender's first contact onto the receiver's. When the two coincide
   // it has no direction, so the collision normal stands in for it.
   z2dVector v = status.destinationContacts[0] - status.sourceContacts[0];
   if (v.isZero())
      v = status.collisionNormal;
   status.separation = v.length();
   z2dVector extra = v;
   extra.scaleToLength(ContactGap);
   z2dPhysics* sender = status.resolveSender ? status.sourcePhysics : nullptr;
   z2dPhysics* receiver = status.resolveReceiver ? status.destinationPhysics : nullptr;
   const F32 senderShare = sender && !sender->isImmovable() ? sender->getInverseMass() : 0.0f;
   const F32 receiverShare = receiver && !receiver->isImmovable() ? receiver->getInverseMass() : 0.0f;
   // Splits the shift by inverse mass, so the lighter body moves further: inverse masses 1 and 3
   // give the sender a quarter and the receiver three quarters the opposite way. Both shares are
   // above zero here, so the division is sound.
   if (sender && receiverShare > 0.0f && senderShare > 0.0f)
   {
      const F32 part = senderShare / (senderShare + receiverShare);
      sender->setPosition(sender->mPosition + (v + extra) * part);
      receiver->setPosition(receiver->mPosition - (v + extra) * (1.0f - part));
   }
   else if (sender)
      sender->setPosition(sender->mPosition + v + extra);
   status.handled = true;
}

// Moves a resolving sender by the contact gap along the normal; velocities and the record stay as
// they are.
void z2dPhysics::nudgeSender(z2dCollisionStatus& status)
{
   if (!status.resolveSender || !status.sourcePhysics)
      return;
   z2dVector nudge = status.collisionNormal;
   nudge.scaleToLength(ContactGap);
   status.sourcePhysics->setPosition(status.sourcePhysics->mPosition + nudge);
}

void z2dPhysics::resolveForwardCollision(z2dCollisionStatus& status)
{
   // Two contacts become their midpoint, so the response runs once instead of applying its impulse
   // twice. For a box landing flat, contacts at x -1 and 1 merge at 0, below its centre, and add
   // no spin. The caller's record is changed, even when neither side resolves.
   if (status.contactCount == 2)
   {
      status.sourceContacts[0] = (status.sourceContacts[0] + status.sourceContacts[1]) * 0.5f;
      status.destinationContacts[0] = (status.destinationContacts[0] + status.destinationContacts[1]) * 0.5f;
      status.contactCount = 1;
   }
   if (status.timeOfImpact < 0.0f)
      status.timeOfImpact = 0.0f;
   if (!status.resolveSender && !status.resolveReceiver)
      return;
   // Both physics pointers are used unchecked; resolveCollision has ruled out null before it calls
   // this.
   const S32 senderMode = status.sourcePhysics->mCollisionResponseMode;
   const S32 receiverMode = status.destinationPhysics->mCollisionResponseMode;
   for (U32 contact = 0; contact < status.contactCount; contact++)
   {
      // One call serves both sides when their modes match, or the single resolving side with its
      // own mode. With different modes the sender goes first, so a rigid receiver computes its
      // impulse from the velocity the sender's handler has just left.
      if (senderMode == receiverMode || status.resolveSender != status.resolveReceiver)
         respond(status.resolveSender ? senderMode : receiverMode, status, contact, status.resolveSender,
                 status.resolveReceiver);
      else
      {
         respond(senderMode, status, contact, true, false);
         respond(receiverMode, status, contact, false, true);
      }
   }
}

// Removes only the part of the velocity that runs against the normal, which must have unit length;
// motion along or away from the surface is kept.
void z2dPhysics::clampVelocity(const z2dVector& normal) { respondSurface(*this, normal, false); }

void z2dPhysics::addContactHistory(const z2dCollisionStatus& status)
{
   // A limit below one keeps no history (rather than removing from an empty list).
   const S32 limit = Con::getIntVariable(ContactHistoryMaxPref, 1);
   if (limit < 1)
   {
      mContactHistory.clear();
      return;
   }
   // The oldest record is at the front. A loop is needed because the limit may have been lowered
   // since the last call: with five records and a limit of 3, three are removed before the new one
   // is added.
   while (mContactHistory.size() >= U32(limit))
      mContactHistory.erase(U32(0));
   mContactHistory.push_back(status);
}

void z2dPhysics::setContactHistoryOn(bool on)
{
   // Switching off also empties the list, so the debug view has no old contacts left to draw.
   mContactHistoryOn = on;
   if (!on)
      mContactHistory.clear();
}

//------------------------------------------------------------------------------
// The record

z2dCollisionStatus z2dCollisionStatus::mirrored() const
{
   // Builds the record as seen from the other body, exchanging objects, physics and contact
   // points. Fields not assigned here keep the values of a newly made record.
   z2dCollisionStatus mirror;
   mirror.collided = collided;
   mirror.sourceObject = destinationObject;
   mirror.destinationObject = sourceObject;
   mirror.sourcePhysics = destinationPhysics;
   mirror.destinationPhysics = sourcePhysics;
   mirror.collisionNormal = collisionNormal;
   mirror.timeFraction = timeFraction;
   mirror.timeOfImpact = timeOfImpact;
   mirror.tickTime = tickTime;
   mirror.contactCount = contactCount;
   for (U32 i = 0; i < contactCount && i < MaxContacts; i++)
   {
      mirror.sourceContacts[i] = destinationContacts[i];
      mirror.destinationContacts[i] = sourceContacts[i];
   }
   return mirror;
}

void z2dCollisionStatus::print(const char* label) const
{
   // A record without a source prints zeros for position and velocity. Both contact slots are
   // printed whatever the count, so only those below the printed count are meaningful.
   const z2dVector position = sourcePhysics ? sourcePhysics->getPosition() : z2dVector::zero;
   const z2dVector velocity = sourcePhysics ? sourcePhysics->getLinearVelocity() : z2dVector::zero;
   Con::printMessage("%s - ColStat> SrcColPos(%f,%f) / Vel(%f,%f) / Norm(%f,%f) / Col-Time(%f) / Tick-Time(%f) / "
                     "Contacts:(%d) / SrcContact#0(%f,%f) / DstContact#0(%f,%f) / SrcContact#1(%f,%f) / "
                     "DstContact#1(%f,%f)",
                     label ? label : "", double(position.x), double(position.y), double(velocity.x), double(velocity.y),
                     double(collisionNormal.x), double(collisionNormal.y), double(timeOfImpact), double(tickTime),
                     S32(contactCount), double(sourceContacts[0].x), double(sourceContacts[0].y),
                     double(destinationContacts[0].x), double(destinationContacts[0].y), double(sourceContacts[1].x),
                     double(sourceContacts[1].y), double(destinationContacts[1].x), double(destinationContacts[1].y));
}
