#pragma once
// What the scene graph and the scene objects ask of a scene window: the
// window implements this next to its GUI control base.
#include "platform/types.h"

class z2dSceneObject;

class z2dSceneWindowLink
{
 public:
   virtual ~z2dSceneWindowLink() = default;
   /// Detaches the window from its scene graph (which then forgets the window).
   virtual void resetSceneGraph() = 0;
   /// Stops the window's camera following the object it is mounted on.
   virtual void dismountCamera() = 0;
   /// The camera follows its mounted object at the end of the object's tick...
   virtual void updateCameraMount(F32 elapsed) = 0;
   /// ...and between ticks (delta as the scene's interpolation).
   virtual void interpolateCameraMount(F32 delta) = 0;
};
