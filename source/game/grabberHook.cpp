/*
 * Connects the scene core's grabber hooks to entry points without effect: gGrabberListener is not
 * assigned here, so activate returns either way.
 */
#include "game/grabberHook.h"

#include "Z2D/scene/z2dGameHooks.h"
#include "console/consoleRegistration.h"
#include "sim/simObject.h"

namespace
{
SimObjectRef gGrabberListener;

class GrabberHooks : public z2dGrabberHooks
{
 public:
   GrabberHooks() { Z2DGameHooks::setGrabberHooks(this); }
   ~GrabberHooks() override { Z2DGameHooks::setGrabberHooks(nullptr); }
   void activate(S32 sensitivity, S32 direction) override { GrabberHook::activate(sensitivity, direction); }
};
// Constructing this global is what registers the hooks, and its destruction at exit withdraws
// them.
GrabberHooks gGrabberHooks;
} // namespace

namespace GrabberHook
{
SimObject* getListener() { return gGrabberListener; }

void activate(S32, S32)
{
   if (!gGrabberListener)
      return;
}

void frameStep() {}

bool isGrabberActive() { return false; }
} // namespace GrabberHook

ConsoleFunction(isGrabberActive, bool, 1, 1, "() Whether the world can be grabbed: never.")
{
   return GrabberHook::isGrabberActive();
}
