// Process control: quit requests for the message pump, immediate exit and
// debugger output.
#include "platform/platform.h"
#include "platformWin32/winapi/debug.h"
#include "platformWin32/winapi/messages.h"
#include "platformWin32/winapi/process.h"

void Platform::postQuit(S32 exitCode) { winapi::postQuitMessage(exitCode); }

void Platform::exitProcess(S32 exitCode) { winapi::exitProcess(exitCode); }

void platformDebugPrint(const char* text)
{
   winapi::outputDebugString(text);
   winapi::outputDebugString("\n");
}

bool Platform::isDebuggerPresent() { return winapi::isDebuggerPresent(); }

void Platform::debugBreak() { winapi::debugBreak(); }
