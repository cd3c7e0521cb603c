#pragma once
// One possible collision between a sending and a receiving body. The
// detection tests fill it; the responses and the script callbacks read it.
#include "Z2D/base/z2dVector.h"

class z2dPhysics;
class z2dSceneObject;

struct z2dCollisionStatus
{
   enum
   {
      MaxContacts = 2
   };

   /// Set by the response that dealt with the collision.
   bool handled = false;
   /// Set by a test that produced a normal, a time and contacts.
   bool collided = false;
   /// The bodies overlapped at the start of the step: the time of impact then
   /// holds a depth, not a time.
   bool overlapping = false;
   /// Which sides a response may change.
   bool resolveSender = false;
   bool resolveReceiver = false;
   z2dSceneObject* sourceObject = nullptr;
   z2dSceneObject* destinationObject = nullptr;
   z2dPhysics* sourcePhysics = nullptr;
   /// One of the receiver's collision shapes.
   z2dPhysics* destinationPhysics = nullptr;
   /// Unit vector from the receiving body towards the sending body.
   z2dVector collisionNormal;
   /// Time of impact over the step length; 0 for overlaps and immediate contacts.
   F32 timeFraction = 0.0f;
   /// Seconds from the start of the step; for overlaps a depth.
   F32 timeOfImpact = 0.0f;
   /// The step length the test was given.
   F32 tickTime = 0.0f;
   U32 contactCount = 0;
   /// World points on the sender and on the receiver, paired by index.
   z2dVector sourceContacts[MaxContacts];
   z2dVector destinationContacts[MaxContacts];
   /// How far apart the bodies were along the overlap push.
   F32 separation = 0.0f;

   /// The same collision as the receiver sees it: objects, bodies and contact
   /// points exchanged, the normal, times and count kept; the other flags and
   /// the separation cleared.
   z2dCollisionStatus mirrored() const;
   /// Prints the record with a caller's label.
   void print(const char* label) const;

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
