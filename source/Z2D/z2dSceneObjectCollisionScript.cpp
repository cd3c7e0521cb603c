// Script methods of the scene object for collision searches, world limits and
// collision materials.
#include <string>

#include "Z2D/z2dCollisionMaterialDatablock.h"
#include "Z2D/z2dSceneObject.h"
#include "Z2D/z2dScriptArgs.h"
#include "console/consoleRegistration.h"
#include "sim/simBase.h"

ConsoleMethod(z2dSceneObject, castCollision, const char*, 3, 3,
              "(elapsed) The earliest hit over a step without acting on it: \"id time x y nx ny\", or \"\".")
{
   z2dCollisionStatus status;
   // A hit is needed before anything in status is read; with none, the script gets an empty string
   // instead of six numbers.
   if (!object->castCollision(platformAtof(argv[2]), &status))
      return "";
   const z2dPhysics& physics = object->getPhysics();
   z2dVector at = physics.getPosition();
   // The reported point is where this object itself will be at impact, not the contact point: from
   // 10 0 at velocity 20 0 with a time of 0.25 it is 15 0. A time of zero or less leaves the
   // current position.
   if (status.timeOfImpact > 0.0f)
      at = at + physics.getLinearVelocity() * status.timeOfImpact;
   // An id of 0 means the hit carries no scene object.
   return Con::formatToReturnBuffer("%d %f %f %f %f %f",
                                    status.destinationObject ? S32(status.destinationObject->getId()) : 0,
                                    double(status.timeOfImpact), double(at.x), double(at.y),
                                    double(status.collisionNormal.x), double(status.collisionNormal.y));
}

ConsoleMethod(z2dSceneObject, castCollisionList, const char*, 3, 3,
              "(elapsed) Every object hit over a step, earliest first.")
{
   // The hits are read from the object's own status list, so the cast has to come before the loop.
   object->castCollisionList(platformAtof(argv[2]));
   Z2DScript::IdList list("z2dSceneObject::castCollisionList() - Too many collisions to return to scripts!");
   // A full list ends the loop, keeping the ids added so far. Four-digit ids take five characters
   // each with their blank, so 819 fit (4095 characters) and the next one prints the warning.
   for (const z2dCollisionStatus& status : object->getCollisionStatuses())
      if (!list.add(status.destinationObject ? S32(status.destinationObject->getId()) : 0))
         break;
   // The ids are already text in list, so the statuses can be dropped before the result is
   // returned.
   object->clearCollisionStatuses();
   return list.result();
}

ConsoleMethod(z2dSceneObject, setCollisionReceiveCallback, void, 3, 3,
              "(on) Receiving objects hear of collisions even without the dual-callback preference.")
{
   object->setCollisionReceiveCallback(platformAtob(argv[2]));
}

ConsoleMethod(z2dSceneObject, getCollisionReceiveCallback, bool, 2, 2, "() The receive callback switch.")
{
   return object->getCollisionReceiveCallback();
}

ConsoleMethod(z2dSceneObject, getCollisionRadius, F32, 2, 2, "() The collision circle's radius.")
{
   return object->getPhysics().getCollisionCircleRadius();
}

ConsoleMethod(z2dSceneObject, setDefaultWorldLimit, void, 2, 2,
              "() A world limit 25 times the object's size around it, keeping mode and callback.")
{
   object->setDefaultWorldLimit();
}

ConsoleMethod(z2dSceneObject, getLastPickNormal, const char*, 2, 2, "() The normal of the last line pick.")
{
   return Z2DScript::formatVector(object->getLastPickNormal());
}

ConsoleMethod(z2dSceneObject, setCollisionMaterial, bool, 3, 3, "(material) Takes over a collision material's values.")
{
   // An unknown name and an object of another class both give null here.
   z2dCollisionMaterialDatablock* material = dynamic_cast<z2dCollisionMaterialDatablock*>(Sim::lookupObject(argv[2]));
   if (!z2dBaseDatablock::isUsable(material))
   {
      Con::printWarning("z2dSceneObject::setCollisionMaterial() - Invalid collision material '%s'.", argv[2]);
      return false;
   }
   // The values are written to the object's fields as text, so later edits to the datablock need
   // another call to reach it.
   object->setCollisionMaterial(*material);
   return true;
}

void z2dSceneObject::setCollisionMaterial(const z2dCollisionMaterialDatablock& material)
{
   // Through the fields, so that each value meets the range tests a script's
   // value would. Automatic mass comes first: with it on, the density gives
   // mass and inertia, and the material's own mass and inertia are not used.
   auto set = [this](const char* field, const char* text) { setFieldText(StringTable_insert(field), nullptr, text); };
   // Nine significant digits bring a 32-bit float back unchanged from its text; 0.1 is written as
   // 0.100000001. The longest such text, with sign and exponent, fits well within 32 characters.
   auto setNumber = [&set](const char* field, F32 value)
   {
      char text[32];
      platformSprintf(text, sizeof(text), "%.9g", double(value));
      set(field, text);
   };
   set("AutoMassInertia", material.mAutoMassInertia ? "1" : "0");
   setNumber("Density", material.mDensity);
   if (!material.mAutoMassInertia)
   {
      setNumber("Mass", material.mMass);
      setNumber("Inertia", material.mInertia);
   }
   setNumber("Friction", material.mFriction);
   setNumber("Restitution", material.mRestitution);
   setNumber("ForceScale", material.mForceScale);
   setNumber("Damping", material.mDamping);
   set("Immovable", material.mImmovable ? "1" : "0");
}
