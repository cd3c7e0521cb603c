// Named mutexes as locked files. The lock belongs to the open file, so it ends
// with the holder's process however that ends, and no stale claim remains.
#include "platformWin32/winapi/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace winapi
{
struct MutexRecord
{
   int fd;
   bool owned;
};

namespace
{
thread_local DWORD gLastError = ERROR_SUCCESS;

bool usableRuntimeDir(const char* dir)
{
   struct stat st;
   return dir && dir[0] == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}
} // namespace

DWORD GetLastError() { return gLastError; }

bool mutexLockPath(const UTF16* name, char* out, U32 capacity)
{
   char utf8[1024];
   wideToText(name, utf8, sizeof(utf8));
   // The name becomes one file name: anything but letters, digits, '.', '-' and '_' is replaced.
   std::string safe;
   for (const char* p = utf8; *p; ++p)
   {
      const char c = *p;
      const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || (c == '.' && p != utf8);
      safe += keep ? c : '_';
   }
   if (safe.empty())
      return false;
   const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
   int n;
   if (usableRuntimeDir(runtimeDir))
      n = std::snprintf(out, capacity, "%s/plx-%s.lock", runtimeDir, safe.c_str());
   else
      n = std::snprintf(out, capacity, "/tmp/plx-%u-%s.lock", unsigned(getuid()), safe.c_str());
   return n > 0 && U32(n) < capacity;
}

HANDLE CreateMutex(bool initialOwner, const UTF16* name)
{
   char path[2048];
   if (!mutexLockPath(name, path, sizeof(path)))
   {
      gLastError = ERROR_ACCESS_DENIED;
      return nullptr;
   }
   const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
   struct stat st;
   // In a shared folder another user's file must not decide our claim.
   if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid())
   {
      if (fd >= 0)
         close(fd);
      gLastError = ERROR_ACCESS_DENIED;
      return nullptr;
   }
   if (flock(fd, LOCK_EX | LOCK_NB) != 0)
   {
      gLastError = errno == EWOULDBLOCK ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED;
      if (gLastError != ERROR_ALREADY_EXISTS)
      {
         close(fd);
         return nullptr;
      }
      return new MutexRecord{fd, false};
   }
   gLastError = ERROR_SUCCESS;
   MutexRecord* mutex = new MutexRecord{fd, true};
   if (!initialOwner)
      ReleaseMutex(mutex);
   return mutex;
}

bool ReleaseMutex(HANDLE mutex)
{
   if (!mutex || !mutex->owned)
      return false;
   // A shared lock keeps the name in existence while this handle is open.
   flock(mutex->fd, LOCK_SH | LOCK_NB);
   mutex->owned = false;
   return true;
}

bool CloseHandle(HANDLE mutex)
{
   if (!mutex)
      return false;
   close(mutex->fd);
   delete mutex;
   return true;
}
} // namespace winapi
