#pragma once
// One possible collision between a sending and a receiving body. The
// collision code fills it; the responses and the script callbacks read it.
#include "Z2D/z2dVector.h"

class z2dPhysics;
class z2dSceneObject;

struct z2dCollisionStatus
{
   enum
   {
      MaxContacts = 2
   };

   bool handled = false;
   bool collided = false;
   bool overlapping = false;
   /// Which sides a response may move.
   bool resolveSender = false;
   bool resolveReceiver = false;
   z2dSceneObject* sourceObject = nullptr;
   z2dSceneObject* destinationObject = nullptr;
   z2dPhysics* sourcePhysics = nullptr;
   z2dPhysics* destinationPhysics = nullptr;
   /// From the receiving body towards the sending body.
   z2dVector collisionNormal;
   /// Fraction of the step at first contact; negative while overlapping.
   F32 timeOfImpact = 0.0f;
   U32 contactCount = 0;
   z2dVector sourceContacts[MaxContacts];
   z2dVector destinationContacts[MaxContacts];
   F32 penetration = 0.0f;

   /// Earliest first: -1 when a hits before b, 1 when after, 0 when equal.
   static S32 compareTimeOfImpact(const z2dCollisionStatus& a, const z2dCollisionStatus& b)
   {
      if (a.timeOfImpact < b.timeOfImpact)
         return -1;
      if (a.timeOfImpact > b.timeOfImpact)
         return 1;
      return 0;
   }
};
