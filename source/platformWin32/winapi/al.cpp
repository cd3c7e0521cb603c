// OpenAL library loading through the dynamic loader.
#include "platformWin32/winapi/al.h"

#include <dlfcn.h>

#include "platform/platform.h"

namespace WinAL
{
void* loadLibrary(const char* name)
{
   if (!name || !*name)
      return nullptr;
   const char* file = name;
   if (!platformStricmp(name, "OpenAl32.dll") || !platformStricmp(name, "OpenAl32"))
      file = "libopenal.so.1";
   return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

void freeLibrary(void* library)
{
   if (library)
      dlclose(library);
}

void* getProcAddress(void* library, const char* name)
{
   if (!library || !name)
      return nullptr;
   return dlsym(library, name);
}
} // namespace WinAL
