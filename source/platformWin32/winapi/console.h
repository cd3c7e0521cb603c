#pragma once
// Stand-in for the system console window: the process's terminal. Input is
// read without ever blocking and handed out as key records; output goes
// straight to the console's output handle.
#include "platform/types.h"

namespace winapi
{
enum ConsoleVirtualKey
{
   VK_NONE = 0,
   VK_LEFT = 0x25,
   VK_UP = 0x26,
   VK_RIGHT = 0x27,
   VK_DOWN = 0x28
};

struct ConsoleKeyRecord
{
   bool keyDown;
   U16 virtualKey; ///< set for keys without a character
   char character; ///< 0 for keys without one; '\b', '\t', '\r', '\n' as typed
   bool shift;
};

/// Opens the console: takes the standard handles (or the streams set by
/// useConsoleStreams) and, when input is a terminal, switches it to unechoed
/// key-by-key reading until closeConsole or exit.
void openConsole();
void closeConsole();
bool isConsoleOpen();
/// Sets the window title (the terminal's title; nothing when output is no terminal).
void setConsoleTitle(const char* title);
/// True when a key record can be read now. Never waits; false for good once
/// input has ended or is not readable.
bool consoleInputWaiting();
/// Reads up to max key records without waiting; returns how many.
U32 readConsoleInput(ConsoleKeyRecord* records, U32 max);
/// Writes the bytes to the console's output handle.
void writeConsole(const char* text, U32 length);
/// True while the console is open on the process's standard output.
bool consoleWritesToStandardOutput();

/// Makes the console use these descriptors instead of the standard ones from
/// the next openConsole (-1, -1 restores the standard ones).
void useConsoleStreams(S32 inputFd, S32 outputFd);
} // namespace winapi
