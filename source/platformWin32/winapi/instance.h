#pragma once
// Named mutexes for the single-instance claim, as lock files in the user's
// runtime folder: a name is held while its file is locked by a live process.
#include "platformWin32/winapi/window.h"

namespace winapi
{
struct MutexRecord;
typedef MutexRecord* HANDLE;

enum : DWORD
{
   ERROR_SUCCESS = 0,
   ERROR_ACCESS_DENIED = 5,
   ERROR_ALREADY_EXISTS = 183
};

/// Creates or opens the named mutex, owned by the caller when new. When another
/// holder has it the handle is returned and GetLastError gives ERROR_ALREADY_EXISTS.
HANDLE CreateMutex(bool initialOwner, const UTF16* name);
bool ReleaseMutex(HANDLE mutex);
bool CloseHandle(HANDLE mutex);
DWORD GetLastError();

/// Path of the lock file behind a mutex name.
bool mutexLockPath(const UTF16* name, char* out, U32 capacity);
} // namespace winapi
