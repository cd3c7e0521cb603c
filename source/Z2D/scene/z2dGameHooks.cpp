/*
 * Routes the scene core's calls into the game through three file-wide pointers. Each starts at a
 * static object that does nothing and is never left null, so the accessors dereference without a
 * test. A setter swaps the pointer alone and deletes nothing; a reference taken earlier still
 * names the previous hooks.
 */
#include "Z2D/scene/z2dGameHooks.h"

namespace
{
class NoCamera : public z2dCameraHooks
{
 public:
   bool isInsideView(z2dSceneObject*, S32, S32, F32) override { return false; }
   z2dSceneObject* getGlobalsCamera() override { return nullptr; }
};

class NoGrabber : public z2dGrabberHooks
{
 public:
   void activate(S32, S32) override {}
};

class NoEventSets : public z2dEventSetHooks
{
 public:
   void subscribeObjectToEvent(SimObject*, const char*) override {}
};

NoCamera gNoCamera;
NoGrabber gNoGrabber;
NoEventSets gNoEventSets;
z2dCameraHooks* gCamera = &gNoCamera;
z2dGrabberHooks* gGrabber = &gNoGrabber;
z2dEventSetHooks* gEventSets = &gNoEventSets;
} // namespace

namespace Z2DGameHooks
{
z2dCameraHooks& camera() { return *gCamera; }
z2dGrabberHooks& grabber() { return *gGrabber; }
z2dEventSetHooks& eventSets() { return *gEventSets; }
void setCameraHooks(z2dCameraHooks* hooks) { gCamera = hooks ? hooks : &gNoCamera; }
void setGrabberHooks(z2dGrabberHooks* hooks) { gGrabber = hooks ? hooks : &gNoGrabber; }
void setEventSetHooks(z2dEventSetHooks* hooks) { gEventSets = hooks ? hooks : &gNoEventSets; }
} // namespace Z2DGameHooks
