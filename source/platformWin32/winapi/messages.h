#pragma once
// Stand-in for the thread message queue: so far only the quit message, which
// the message pump takes and turns into a quit request.
#include "platform/types.h"

namespace winapi
{
/// Records a quit request with its exit code; safe on any thread.
void postQuitMessage(S32 exitCode);
/// True when a quit request is pending; takes it and hands back the exit code.
bool takeQuitMessage(S32* exitCode);
/// Termination and interrupt signals become a quit request (exit code 0), so
/// that a harness or service manager can end the program cleanly; a second
/// one ends it at once. A signal the program was started ignoring stays so.
void installQuitSignals();
} // namespace winapi
