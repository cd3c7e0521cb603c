// The single-instance claim: a named mutex held while the program runs.
#include "platformWin32/winWindow.h"

using namespace winapi;

namespace Platform
{
// Creates a named mutex and keeps its handle in winState until releaseSingleInstance() gives it
// up.
bool claimSingleInstance(const char* name)
{
   UTF16 wideName[512];
   textToWide(name, wideName, 512);
   HANDLE mutex = CreateMutex(true, wideName);
   if (!mutex)
      return false;
   // CreateMutex returns a handle for an existing name too, so only the last error, read at once,
   // tells them apart.
   if (GetLastError() == ERROR_ALREADY_EXISTS)
   {
      CloseHandle(mutex);
      return false;
   }
   winState.singleInstanceLock = mutex;
   return true;
}

void releaseSingleInstance()
{
   if (!winState.singleInstanceLock)
      return;
   ReleaseMutex(winState.singleInstanceLock);
   CloseHandle(winState.singleInstanceLock);
   winState.singleInstanceLock = nullptr;
}
} // namespace Platform
