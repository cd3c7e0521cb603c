// Debugger services over Linux process status.
#include "platformWin32/winapi/debug.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace winapi
{
// Linux reports the tracing process in the TracerPid line, with 0 meaning none. If the file cannot
// be read, the answer is false.
bool isDebuggerPresent()
{
   std::FILE* f = std::fopen("/proc/self/status", "r");
   if (!f)
      return false;
   char line[256];
   bool traced = false;
   while (std::fgets(line, sizeof(line), f))
   {
      if (std::strncmp(line, "TracerPid:", 10) == 0)
      {
         traced = std::atoi(line + 10) != 0;
         break;
      }
   }
   std::fclose(f);
   return traced;
}

// Without a debugger or a handler, SIGTRAP's default action ends the process.
void debugBreak() { std::raise(SIGTRAP); }

void outputDebugString(const char* text)
{
   std::fputs(text, stderr);
   std::fflush(stderr);
}
} // namespace winapi
