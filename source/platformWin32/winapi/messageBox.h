#pragma once
// Stand-in for the Windows message box. With no display, or with PLX_HEADLESS=1
// set, a box never blocks: it writes its text to standard error and returns the
// answer of its default (first) button.
#include "platform/types.h"

namespace winapi
{
enum MessageBoxButtons
{
   MbOk,
   MbOkCancel,
   MbRetryCancel,
};

enum MessageBoxResult
{
   IdOk = 1,
   IdCancel = 2,
   IdRetry = 4,
};

/// True when no box can be shown to a user.
bool isHeadless();
S32 messageBox(const char* title, const char* text, MessageBoxButtons buttons);
} // namespace winapi
