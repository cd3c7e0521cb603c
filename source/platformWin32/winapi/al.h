#pragma once
// Stand-in for loading the OpenAL library: "OpenAl32.dll" names the system's
// OpenAL library; the functions come from the dynamic loader.

namespace WinAL
{
/// Loads the library by its Windows name (any case) or by a file name; null
/// when it cannot be loaded.
void* loadLibrary(const char* name);
void freeLibrary(void* library);
void* getProcAddress(void* library, const char* name);
} // namespace WinAL
