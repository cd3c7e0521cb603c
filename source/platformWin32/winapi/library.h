#pragma once
// Stand-in for run-time library loading: libraries are opened by file name
// through the dynamic loader.

namespace WinLib
{
/// Opens a library by file name; null when it cannot be loaded.
void* open(const char* file);
void close(void* library);
/// The named symbol of an open library; null when either is missing.
void* symbol(void* library, const char* name);
} // namespace WinLib
