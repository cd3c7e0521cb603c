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
} // namespace winapi
