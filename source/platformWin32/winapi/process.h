#pragma once
// Stand-in for the Windows process services: shell execute with a process
// handle, waiting on a process, and ending this one.
#include <string>
#include <vector>

#include "platform/types.h"
#include "platformWin32/winapi/threads.h"

namespace winapi
{
struct ProcessObject;

/// Splits a parameter text into arguments: blanks separate, double quotes
/// group (the quotes themselves are dropped).
std::vector<std::string> splitParameters(const char* parameters);

/// The shell's "open": an executable file is started with the parameters as its
/// argument list; any other existing file is handed to xdg-open. Never runs a
/// shell. With a directory, the program starts there. Null with the last error
/// set when nothing could be started.
ProcessObject* shellExecute(const char* file, const char* parameters, const char* directory);
/// Signalled once the process has ended.
WaitResult waitProcess(ProcessObject* process, U32 timeoutMs);
/// The exit status once the process has ended; false while it runs.
bool getExitCodeProcess(ProcessObject* process, S32* exitCode);
void closeProcess(ProcessObject* process);

/// Ends this process at once, after flushing the standard streams.
[[noreturn]] void exitProcess(S32 exitCode);
} // namespace winapi
