// The scene object's collision pipeline: the script and behaviour callbacks
// of a collision.
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>

#include "Z2D/z2dPhysics.h"
#include "Z2D/z2dSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"
#include "sim/behaviorInstance.h"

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
} // namespace

void z2dSceneObject::onScriptCollision(z2dCollisionStatus* status, bool received)
{
   PROFILE_SCOPE(Z2D_z2dSceneObject_onScriptCollision);
   if (!status)
      return;
   // Built on first need: most collisions reach nobody's script.
   std::optional<CollisionArgs> args;
   SimObjectPtr<SimObject> alive(this);
   for (U32 i = 0; i < mBehaviors.size(); i++)
   {
      BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(mBehaviors.at(i));
      if (!instance || !(received ? instance->wantsCollisionReceiveCallback() : instance->wantsCollisionCallback()))
         continue;
      if (received ? instance->handleCollisionReceive(status) : instance->handleCollision(status))
         continue;
      if (!args)
         args.emplace(*status, received);
      args->callOn(instance);
      if (alive.isNull())
         return;
   }
   if (received ? mWantsCollisionReceiveCallback : mWantsCollisionCallback)
   {
      if (!args)
         args.emplace(*status, received);
      args->callOn(this);
   }
}
