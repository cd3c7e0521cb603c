// OpenAL library loading through the dynamic loader.
#include "platformWin32/winapi/al.h"

#include "platform/platform.h"
#include "platformWin32/winapi/library.h"

namespace WinAL
{
// Maps the Windows names of OpenAL to the system's library and passes loading, symbol lookup and
// closing to WinLib.
void* loadLibrary(const char* name)
{
   if (!name || !*name)
      return nullptr;
   const char* file = name;
   // Compared without regard to case; other names are opened as given.
   if (!platformStricmp(name, "OpenAl32.dll") || !platformStricmp(name, "OpenAl32"))
      file = "libopenal.so.1";
   return WinLib::open(file);
}

void freeLibrary(void* library)
{
   WinLib::close(library);
}

void* getProcAddress(void* library, const char* name)
{
   return WinLib::symbol(library, name);
}
} // namespace WinAL
