#pragma once
// The world grabber's entry points. No grabber exists in this game: the
// listener is never set, so each entry point does nothing.
#include "platform/types.h"

class SimObject;

namespace GrabberHook
{
/// The current grabber; always null.
SimObject* getListener();
void activate(S32 sensitivity, S32 direction);
void frameStep();
bool isGrabberActive();
} // namespace GrabberHook
