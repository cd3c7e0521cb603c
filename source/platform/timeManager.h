#pragma once
// Paces the main loop: once a pass it waits out what is left of the frame
// interval (waking early for any window message) and then posts a time event
// with the whole milliseconds since the previous one.
#include "platform/types.h"

class PlatformClock;

namespace TimeManager
{
/// `$Pref::backgroundSleepTime`: the frame interval while a window of another
/// process is in front.
extern S32 backgroundSleepTime;
/// `$Pref::timeManagerProcessInterval`: the frame interval otherwise (0: no waiting).
extern S32 processInterval;

/// One pacing step of the main loop.
void process();

/// Set by the platform processing while another process's window is in front.
void setBackground(bool background);
bool isBackground();

/// Waits at most ms milliseconds or until a message arrives in the thread's
/// message queue, whichever comes first. The window layer installs its own;
/// null restores the plain sleep.
typedef void (*WaitFunction)(U32 ms);
void setWaitFunction(WaitFunction wait);

/// Starts a new frame timer on the given clock (null: the current platform
/// clock). The timer is otherwise built on first use.
void resetTimer(PlatformClock* clock = nullptr);
} // namespace TimeManager
