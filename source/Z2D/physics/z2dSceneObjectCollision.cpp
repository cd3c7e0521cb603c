// The scene object's collision pipeline: finding what a sender hits during a
// collision sub-step, picking the earliest hit, letting the physics respond,
// and the script and behaviour callbacks; the searches without a response
// that scripts use; and world limits, which keep an object inside a
// rectangle through four edge bodies of its own.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Z2D/physics/z2dPhysics.h"
#include "Z2D/scene/z2dSceneGraph.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"
#include "sim/behaviorInstance.h"
#include "sim/simListWalk.h"

namespace
{
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// printf into a string as long as the text: body names come from scripts and
/// files and have no length limit worth trusting.
std::string formatText(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   va_list copy;
   va_copy(copy, args);
   const int length = std::vsnprintf(nullptr, 0, format, copy);
   va_end(copy);
   std::string text(length > 0 ? size_t(length) : 0, '\0');
   if (length > 0)
      std::vsnprintf(text.data(), text.size() + 1, format, args);
   va_end(args);
   return text;
}

/// The script arguments of one collision callback: the callback name, a slot
/// for the called object's id, then the other object's id, the two body
/// names, the time of impact, the normal, the contact count and the sender's
/// contacts.
class CollisionArgs
{
 public:
   enum
   {
      Count = 9
   };

   CollisionArgs(const z2dCollisionStatus& status, bool received)
   {
      mText[0] = received ? "onCollisionReceive" : "onCollision";
      z2dSceneObject* other = status.destinationPhysics ? status.destinationPhysics->getOwner() : nullptr;
      if (!other)
         other = status.destinationObject;
      mText[2] = formatText("%d", other ? S32(other->getId()) : 0);
      mText[3] = status.sourcePhysics ? status.sourcePhysics->getName() : "";
      mText[4] = status.destinationPhysics ? status.destinationPhysics->getName() : "";
      mText[5] = formatText("%f", double(status.timeOfImpact));
      mText[6] = formatText("%f %f", double(status.collisionNormal.x), double(status.collisionNormal.y));
      mText[7] = formatText("%d", S32(status.contactCount));
      if (status.contactCount >= 2)
         mText[8] = formatText("%f %f %f %f", double(status.sourceContacts[0].x), double(status.sourceContacts[0].y),
                               double(status.sourceContacts[1].x), double(status.sourceContacts[1].y));
      else
         mText[8] = formatText("%f %f", double(status.sourceContacts[0].x), double(status.sourceContacts[0].y));
   }

   /// Calls the callback on one object only: the behaviours of a scene object
   /// are offered the collision one by one, so the call is not forwarded.
   void callOn(SimObject* object)
   {
      const char* argv[Count];
      for (U32 i = 0; i < Count; i++)
         argv[i] = mText[i].c_str();
      Con::execute(object, Count, argv, true);
   }

 private:
   std::string mText[Count];
};

bool earlier(const z2dCollisionStatus& a, const z2dCollisionStatus& b) { return a.timeOfImpact < b.timeOfImpact; }

/// A callback may clear the tile a status names: its body is kept in memory
/// until the native frames return, but the collision is over.
bool bodyReleased(const z2dCollisionStatus& status)
{
   return (status.destinationPhysics && status.destinationPhysics->isReleased()) ||
          (status.sourcePhysics && status.sourcePhysics->isReleased());
}
} // namespace

//------------------------------------------------------------------------------
// Sending

Vector<z2dPhysics*>& z2dSceneObject::getCollisionPhysicsList() { return mCollisionPhysicsList; }

U32 z2dSceneObject::findCollisionStatuses(F32 elapsed, z2dCollisionStatus& status, bool skipPendingDelete,
                                          bool earliestOnly)
{
   mPotentialCollisions.clear();
   mCollisionStatuses.clear();
   z2dSceneGraph* scene = getSceneGraph();
   if (!scene)
      return 0;
   RectF swept;
   const U32 potentials =
       scene->getContainer().findPotentialCollisions(this, elapsed, mPotentialCollisions, &swept);
   if (!potentials)
      return 0;
   status.sourceObject = this;
   status.sourcePhysics = &mPhysics;
   // The earliest hit so far, for a caller that keeps only the first found of
   // the earliest: a later pair that cannot beat it need not be worked out.
   F32 earliest = 0.0f;
   const F32* bound = nullptr;
   for (U32 i = 0; i < mPotentialCollisions.size(); i++)
   {
      z2dSceneObject* receiver = mPotentialCollisions[i];
      if (receiver->getCollisionSuppress() || !receiver->isCollisionActiveReceive() ||
          (skipPendingDelete && receiver->getSafeDeletePending()))
         continue;
      Vector<z2dPhysics*>& shapes = receiver->getCollisionShapes(swept);
      for (U32 shape = 0; shape < shapes.size(); shape++)
      {
         status.destinationObject = receiver;
         status.destinationPhysics = shapes[shape];
         if (!mPhysics.calculateCollision(elapsed, status, bound))
            continue;
         // The record lives outside the list: copied straight into its slot.
         mCollisionStatuses.increment();
         mCollisionStatuses.last() = status;
         if (earliestOnly && (!bound || status.timeOfImpact < earliest))
         {
            earliest = status.timeOfImpact;
            bound = &earliest;
         }
      }
   }
   return potentials;
}

bool z2dSceneObject::resolvesAsSender() const
{
   return isCollisionPhysicsSend() && !isRigidMounted() && !mPhysics.isImmovable();
}

bool z2dSceneObject::checkCollisionSend(F32 elapsed, z2dCollisionStatus& status, z2dSceneDebugStats* stats)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_checkCollisionSend);
   const z2dObjectWatch self(this);
   // Bodies made from here on were made by this step's callbacks (an object
   // made in place of the one hit, a layer built again, a tile set where
   // none stood). A tile given a new picture keeps its body's number.
   const U64 stepStart = z2dPhysics::nextBirth();
   // The numbers of the bodies the script was told of in this step, once
   // their callbacks took them away: each is told at most once. Made at the
   // first such hit (most steps have none).
   std::unique_ptr<std::vector<U64>> told;
   // A second pass only follows a rigid contact at time 0 that was lifted clear.
   for (U32 pass = 0; pass < 2;)
   {
      status.handled = false;
      status.collided = false;
      // Only the earliest hit is acted on, unless every hit goes to the callbacks.
      const bool earliestOnly = isCollisionPhysicsSend() && !mTrigger;
      const U32 potentials = findCollisionStatuses(elapsed, status, false, earliestOnly);
      if (!potentials)
         break;
      if (stats)
         stats->objectsPotentialCollisions += potentials;

      if (!isCollisionPhysicsSend() || mTrigger)
      {
         if (!mCollisionStatuses.empty())
         {
            // Taken out first: the callbacks may start other searches.
            Vector<z2dCollisionStatus> list = mCollisionStatuses;
            mPotentialCollisions.clear();
            mCollisionStatuses.clear();
            processAllCollisionStatus(list, stats);
            if (!self.alive())
               return false;
         }
         break;
      }
      if (mCollisionStatuses.empty())
         break;

      // The earliest hit; the first found on equal times.
      U32 first = 0;
      for (U32 i = 1; i < mCollisionStatuses.size(); i++)
         if (mCollisionStatuses[i].timeOfImpact < mCollisionStatuses[first].timeOfImpact)
            first = i;
      status = mCollisionStatuses[first];
      mPotentialCollisions.clear();
      mCollisionStatuses.clear();
      z2dSceneObject* receiver = status.destinationObject;
      status.resolveSender = resolvesAsSender();
      status.resolveReceiver = receiver->isCollisionPhysicsReceive() && !receiver->isRigidMounted() &&
                               !status.destinationPhysics->isImmovable();

      const bool senderRigid =
          status.resolveSender && status.sourcePhysics->getCollisionResponse() == Z2DNames::ResponseRigid;
      const bool receiverRigid =
          status.resolveReceiver && status.destinationPhysics->getCollisionResponse() == Z2DNames::ResponseRigid;
      if ((!senderRigid && !receiverRigid) || status.overlapping || status.timeOfImpact != 0.0f)
      {
         // A body that this step's callbacks made, or one the script was
         // told of already (a tile hit and given a new picture in place), is
         // part of their answer to a contact the script has been told of:
         // only the response is left to do. So the step ends after the
         // callbacks of the bodies there when it began, each told once,
         // whatever those callbacks make.
         const U64 birth = status.destinationPhysics->getBirth();
         const bool answered =
             birth >= stepStart || (told && std::find(told->begin(), told->end(), birth) != told->end());
         if (respondToCollision(status, stats, !answered))
            return true;
         if (!self.alive())
            return false;
         // The callbacks deleted what was hit or released its body (a tile
         // cleared or given a new picture): the sender still meets what else
         // is there in this sub-step, found by a new search.
         if (!told)
            told = std::make_unique<std::vector<U64>>();
         told->push_back(birth);
         continue;
      }

      // A rigid side resting on the other at time 0: take out the velocity
      // into the surface, lift the sender clear and look again.
      if (senderRigid)
         status.sourcePhysics->clampVelocity(status.collisionNormal);
      if (receiverRigid)
         status.destinationPhysics->clampVelocity(-status.collisionNormal);
      z2dPhysics::nudgeSender(status);
      updateSpatialConfig(false);
      if (++pass == 2)
         return true;
   }
   mPotentialCollisions.clear();
   mCollisionStatuses.clear();
   return false;
}

void z2dSceneObject::processCollisionStatus(z2dCollisionStatus* status, z2dSceneDebugStats* stats)
{
   if (status)
      respondToCollision(*status, stats, true);
}

bool z2dSceneObject::respondToCollision(z2dCollisionStatus& status, z2dSceneDebugStats* stats, bool tellScript)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_processCollisionStatus);
   // What the callbacks release stays in memory until the response is done.
   Con::NativeFrameScope frame;
   z2dSceneObject* sender = status.sourceObject;
   z2dSceneObject* receiver = status.destinationObject;
   if (!sender || !receiver)
      return true;
   if (stats)
      stats->objectsContacts += status.contactCount;
   if (!reportCollision(status, stats, tellScript))
      return false;
   if ((status.resolveSender || status.resolveReceiver) && !sender->getTrigger() && !receiver->getTrigger())
   {
      if (stats)
         stats->objectsActualCollisions++;
      z2dPhysics::resolveCollision(status);
   }
   const z2dObjectWatch receiverAlive(receiver);
   sender->onCollision(&status);
   if (receiverAlive.alive())
      receiver->onCollision(&status);
   return true;
}

bool z2dSceneObject::reportCollision(z2dCollisionStatus& status, z2dSceneDebugStats*, bool tellScript)
{
   z2dSceneObject* sender = status.sourceObject;
   z2dSceneObject* receiver = status.destinationObject;
   z2dPhysics* senderBody = status.sourcePhysics;
   if (senderBody->getContactHistoryOn() && status.collided &&
       !Con::getBoolVariable(z2dPhysics::ContactHistorySolvedOnlyPref, true))
      senderBody->addContactHistory(status);
   if (!tellScript)
      return true;
   const z2dObjectWatch senderAlive(sender);
   const z2dObjectWatch receiverAlive(receiver);
   if (sender->getCollisionCallback())
      sender->onScriptCollision(&status, false);
   if (!senderAlive.alive() || !receiverAlive.alive() || bodyReleased(status))
      return false;
   if ((receiver->getCollisionCallback() && Con::getBoolVariable("$pref::Z2D::dualCollisionCallbacks", true)) ||
       receiver->getCollisionReceiveCallback())
   {
      z2dCollisionStatus mirror = status.mirrored();
      receiver->onScriptCollision(&mirror, true);
   }
   return senderAlive.alive() && receiverAlive.alive() && !bodyReleased(status);
}

void z2dSceneObject::processAllCollisionStatus(Vector<z2dCollisionStatus>& list, z2dSceneDebugStats* stats)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_processAllCollisionStatus);
   // Stable, so that a run gives the same order every time.
   std::stable_sort(list.begin(), list.end(), earlier);
   // Callbacks may delete any object the list names: note who exists first.
   std::vector<z2dObjectWatch> receivers;
   receivers.reserve(list.size());
   for (U32 i = 0; i < list.size(); i++)
      receivers.emplace_back(list[i].destinationObject);
   const z2dObjectWatch self(this);
   // Tile bodies the callbacks release stay in memory until the walk is done.
   Con::NativeFrameScope frame;
   // An object a callback took out of the scene, or a tile it cleared,
   // collides no more this step.
   const z2dSceneGraph* scene = getSceneGraph();
   for (U32 i = 0; i < list.size(); i++)
   {
      if (!self.alive() || getSceneGraph() != scene)
         return;
      if (!receivers[i].alive() || list[i].destinationObject->getSceneGraph() != scene || bodyReleased(list[i]))
         continue;
      z2dCollisionStatus& status = list[i];
      z2dSceneObject* receiver = status.destinationObject;
      status.resolveSender = false;
      status.resolveReceiver = receiver->isCollisionPhysicsReceive() && !receiver->isRigidMounted() &&
                               !status.destinationPhysics->isImmovable();
      if (stats)
         stats->objectsContacts += status.contactCount;
      if (!reportCollision(status, stats, true))
         continue;
      onCollision(&status);
      if (!self.alive() || !receivers[i].alive())
         continue;
      receiver->onCollision(&status);
      if (!self.alive() || !receivers[i].alive())
         continue;
      if (status.resolveReceiver && !mTrigger && !receiver->getTrigger())
      {
         if (stats)
            stats->objectsActualCollisions++;
         z2dPhysics::resolveCollision(status);
      }
   }
}

bool z2dSceneObject::calculateCustomCollision(F32 elapsed, z2dCollisionStatus* status)
{
   if (!status || !status->destinationPhysics)
      return false;
   switch (status->destinationPhysics->getCollisionDetection())
   {
   case Z2DNames::DetectionFull:
      return z2dPhysics::collidePolygonCircle(elapsed, *status) && z2dPhysics::collidePolygons(elapsed, *status);
   case Z2DNames::DetectionCircle:
      return z2dPhysics::collideInnerCircle(elapsed, *status);
   case Z2DNames::DetectionPolygon:
      return z2dPhysics::collidePolygons(elapsed, *status);
   default:
      return false;
   }
}

void z2dSceneObject::resolveCustomCollision(z2dCollisionStatus* status)
{
   if (status)
      status->handled = true;
}

void z2dSceneObject::onCollision(z2dCollisionStatus*) {}

void z2dSceneObject::onScriptCollision(z2dCollisionStatus* status, bool received)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_onScriptCollision);
   if (!status)
      return;
   // Built on first need: most collisions reach nobody's script.
   std::optional<CollisionArgs> args;
   const z2dObjectWatch self(this);
   if (!mBehaviors.empty())
   {
      // Each behaviour listed when the collision came, and still listed at
      // its turn, hears it once: one that removes itself skips no other.
      SimSetWalk<> walk(this, mBehaviors);
      while (SimObject* member = walk.next())
      {
         BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(member);
         if (!instance || !(received ? instance->wantsCollisionReceiveCallback() : instance->wantsCollisionCallback()))
            continue;
         // A native handler may remove the owner (a block that breaks).
         const bool handled = received ? instance->handleCollisionReceive(status) : instance->handleCollision(status);
         if (walk.ownerGone() || bodyReleased(*status))
            return;
         if (handled)
            continue;
         if (!args)
            args.emplace(*status, received);
         args->callOn(instance);
      }
   }
   if (!self.alive() || bodyReleased(*status))
      return;
   if (received ? mWantsCollisionReceiveCallback : mWantsCollisionCallback)
   {
      if (!args)
         args.emplace(*status, received);
      args->callOn(this);
   }
}

//------------------------------------------------------------------------------
// Searches for scripts

bool z2dSceneObject::castCollision(F32 elapsed, z2dCollisionStatus* status)
{
   if (!status || !getSceneGraph())
      return false;
   status->collided = false;
   findCollisionStatuses(elapsed, *status, true, false);
   bool found = false;
   for (U32 i = 0; i < mCollisionStatuses.size(); i++)
      // The last found on equal times.
      if (!found || mCollisionStatuses[i].timeOfImpact <= status->timeOfImpact)
      {
         *status = mCollisionStatuses[i];
         found = true;
      }
   mPotentialCollisions.clear();
   mCollisionStatuses.clear();
   return found;
}

bool z2dSceneObject::castCollisionList(F32 elapsed)
{
   mCollisionStatuses.clear();
   if (!getSceneGraph())
      return false;
   z2dCollisionStatus status;
   findCollisionStatuses(elapsed, status, false, false);
   std::stable_sort(mCollisionStatuses.begin(), mCollisionStatuses.end(), earlier);
   mPotentialCollisions.clear();
   return !mCollisionStatuses.empty();
}

//------------------------------------------------------------------------------
// World limits

void z2dSceneObject::setupWorldLimitBodies()
{
   static const char* const names[WorldLimitEdges] = {"left", "right", "top", "bottom"};
   for (U32 edge = 0; edge < WorldLimitEdges; edge++)
   {
      z2dPhysics& body = mWorldLimitBodies[edge];
      body.initialise(this, nullptr);
      body.setDensity(0.0f);
      body.setFriction(0.0f);
      body.setSize(z2dVector(10000.0f, 10000.0f));
      body.setCollisionDetection(Z2DNames::DetectionPolygon);
      // No response of its own: only the object resolves against an edge.
      body.mCollisionResponseMode = 0;
      z2dCollisionStatus& status = mWorldLimitStatuses[edge];
      status = z2dCollisionStatus();
      status.sourceObject = this;
      status.destinationObject = this;
      status.sourcePhysics = &mPhysics;
      status.destinationPhysics = &body;
      status.resolveSender = true;
      mWorldLimitEdgeNames[edge] = StringTable_insert(names[edge]);
   }
   placeWorldLimitEdges();
}

void z2dSceneObject::placeWorldLimitEdges()
{
   const F32 e = mWorldLimitBodies[0].getSize().x * 0.5f;
   const z2dVector centre = (mWorldLimitMin + mWorldLimitMax) * 0.5f;
   mWorldLimitBodies[0].setPosition(z2dVector(mWorldLimitMin.x - e, centre.y));
   mWorldLimitBodies[1].setPosition(z2dVector(mWorldLimitMax.x + e, centre.y));
   mWorldLimitBodies[2].setPosition(z2dVector(centre.x, mWorldLimitMin.y - e));
   mWorldLimitBodies[3].setPosition(z2dVector(centre.x, mWorldLimitMax.y + e));
}

void z2dSceneObject::setWorldLimit(S32 mode, const z2dVector& min, const z2dVector& max, bool callback)
{
   if (mode < Z2DNames::WorldLimitOff || mode >= Z2DNames::WorldLimitInvalid)
   {
      Con::printWarning("z2dSceneObject::setWorldLimit - Invalid World Limit!");
      return;
   }
   const F32 maximum = mWorldLimitBodies[0].getSize().x;
   if (mode != Z2DNames::WorldLimitOff && (std::fabs(max.x - min.x) > maximum || std::fabs(max.y - min.y) > maximum))
   {
      Con::printWarning("z2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                        double(maximum));
      return;
   }
   mWorldLimitMode = mode;
   mWorldLimitMin = min;
   mWorldLimitMax = max;
   mWorldLimitCallback = callback;
   placeWorldLimitEdges();
}

void z2dSceneObject::setWorldLimitCorner(bool maximum, const z2dVector& corner)
{
   (maximum ? mWorldLimitMax : mWorldLimitMin) = corner;
   placeWorldLimitEdges();
}

void z2dSceneObject::setDefaultWorldLimit()
{
   const z2dVector reach = mPhysics.getSize() * 12.5f;
   setWorldLimit(mWorldLimitMode, mPhysics.getPosition() - reach, mPhysics.getPosition() + reach, mWorldLimitCallback);
}

void z2dSceneObject::updateWorldLimit(F32 elapsed)
{
   if (mWorldLimitMode == Z2DNames::WorldLimitOff)
      return;
   PROFILE_SCOPE(Z2D_z2dSceneObject_updateWorldLimit);
   const bool outside[WorldLimitEdges] = {mWorldClipBounds[0]<mWorldLimitMin.x, mWorldClipBounds[1]> mWorldLimitMax.x,
                                          mWorldClipBounds[2]<mWorldLimitMin.y, mWorldClipBounds[3]> mWorldLimitMax.y};
   const z2dObjectWatch self(this);
   bool resolved = false;
   for (U32 edge = 0; edge < WorldLimitEdges; edge++)
   {
      if (!outside[edge])
         continue;
      z2dCollisionStatus& status = mWorldLimitStatuses[edge];
      if (!mPhysics.calculateCollision(elapsed, status))
         continue;
      resolveWorldLimit(status, mWorldLimitEdgeNames[edge]);
      if (!self.alive())
         return;
      resolved = true;
   }
   if (resolved)
      updateSpatialConfig(false);
}

void z2dSceneObject::resolveWorldLimit(z2dCollisionStatus& status, StringTableEntry edgeName)
{
   if (!status.overlapping && mWorldLimitMode != Z2DNames::WorldLimitRigid)
      return;
   if (mWorldLimitCallback)
   {
      const z2dObjectWatch self(this);
      Con::executeMethodArgs(this, 3, "onWorldLimit", Z2DNames::worldLimitModeToName(mWorldLimitMode), edgeName);
      if (!self.alive())
         return;
   }
   if (status.contactCount == 2)
   {
      status.sourceContacts[0] = (status.sourceContacts[0] + status.sourceContacts[1]) * 0.5f;
      status.destinationContacts[0] = (status.destinationContacts[0] + status.destinationContacts[1]) * 0.5f;
      status.contactCount = 1;
   }
   S32 response = 0;
   switch (mWorldLimitMode)
   {
   case Z2DNames::WorldLimitRigid:
      response = Z2DNames::ResponseRigid;
      break;
   case Z2DNames::WorldLimitBounce:
      response = Z2DNames::ResponseBounce;
      break;
   case Z2DNames::WorldLimitClamp:
      response = Z2DNames::ResponseClamp;
      break;
   case Z2DNames::WorldLimitSticky:
      if (status.overlapping)
         z2dPhysics::resolveOverlap(status);
      mPhysics.setAtRest();
      return;
   case Z2DNames::WorldLimitKill:
      safeDelete();
      return;
   default:
      return;
   }
   const S32 own = mPhysics.mCollisionResponseMode;
   mPhysics.mCollisionResponseMode = response;
   // Only an overlap is pushed out: a rigid limit also acts on a contact
   // still ahead in the step, which has nothing to separate.
   if (status.overlapping)
      z2dPhysics::resolveOverlap(status);
   z2dPhysics::resolveForwardCollision(status);
   mPhysics.mCollisionResponseMode = own;
}
