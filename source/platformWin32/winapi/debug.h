#pragma once
// Stand-in for the Windows debugger services.
namespace winapi
{
/// True when a tracer (a debugger) is attached to the process.
bool isDebuggerPresent();
/// Stops in the attached debugger.
void debugBreak();
/// Text for the debugger's output: written to standard error.
void outputDebugString(const char* text);
} // namespace winapi
