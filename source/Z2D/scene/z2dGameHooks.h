#pragma once
// The calls the 2D scene core makes into the game. The game installs its own
// implementation of each interface at start-up; until it does, these defaults
// answer: no camera (nothing is ever in view), no camera object to update, a
// grabber that does nothing, and event sets that take no members.
#include "platform/types.h"

class SimObject;
class z2dSceneObject;

/// The game camera's view test and the camera object the scene tick updates
/// after every other object.
class z2dCameraHooks
{
 public:
   virtual ~z2dCameraHooks() = default;
   /// True while the object is within the game camera's view. The safe view
   /// reset and delete ask with kind 2 and flag 1 (and their time factor).
   virtual bool isInsideView(z2dSceneObject* object, S32 kind, S32 flag, F32 time) = 0;
   /// The scene object held as the game's camera, or null.
   virtual z2dSceneObject* getGlobalsCamera() = 0;
};

/// The game's world grabber, armed by a scene window.
class z2dGrabberHooks
{
 public:
   virtual ~z2dGrabberHooks() = default;
   virtual void activate(S32 sensitivity, S32 flag) = 0;
};

/// The game's named event sets.
class z2dEventSetHooks
{
 public:
   virtual ~z2dEventSetHooks() = default;
   /// Adds the object to the event set of that name, creating the set.
   virtual void subscribeObjectToEvent(SimObject* object, const char* eventName) = 0;
};

namespace Z2DGameHooks
{
/// The installed hooks; never null (the defaults when none is installed).
z2dCameraHooks& camera();
z2dGrabberHooks& grabber();
z2dEventSetHooks& eventSets();
/// Installs the game's hooks; null puts the default back. The caller keeps
/// ownership and installs null before destroying them.
void setCameraHooks(z2dCameraHooks* hooks);
void setGrabberHooks(z2dGrabberHooks* hooks);
void setEventSetHooks(z2dEventSetHooks* hooks);
} // namespace Z2DGameHooks
