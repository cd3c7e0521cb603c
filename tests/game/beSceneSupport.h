#pragma once
// Helpers of the behaviour tests: scene objects by name and collisions
// delivered through an owner's script collision step, as the scene does.
#include <string>

#include "Z2D/physics/z2dCollisionStatus.h"
#include "Z2D/objects/z2dSceneObject.h"
#include "sim/simBase.h"

namespace gametest
{
inline z2dSceneObject* sceneObject(const std::string& nameOrId)
{
   return dynamic_cast<z2dSceneObject*>(Sim::lookupObject(nameOrId.c_str()));
}

/// A collision as the owner sees it (the other object as destination), handed
/// to its behaviours on the sending or the receiving side.
inline void collide(const std::string& owner, const std::string& other, const z2dVector& normal,
                    const z2dVector& contact, bool received)
{
   z2dSceneObject* self = sceneObject(owner);
   z2dSceneObject* hitter = sceneObject(other);
   if (!self || !hitter)
      return;
   z2dCollisionStatus status;
   status.collided = true;
   status.sourceObject = self;
   status.destinationObject = hitter;
   status.sourcePhysics = &self->getPhysics();
   status.destinationPhysics = &hitter->getPhysics();
   status.collisionNormal = normal;
   status.contactCount = 1;
   status.sourceContacts[0] = status.destinationContacts[0] = contact;
   self->onScriptCollision(&status, received);
}
} // namespace gametest
