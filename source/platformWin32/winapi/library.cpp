/*
 * Forwards to the dynamic loader, binding all symbols at open, and turns null arguments into null
 * results or no-ops.
 */
#include "platformWin32/winapi/library.h"

#include <dlfcn.h>

namespace WinLib
{
void* open(const char* file)
{
   return file && *file ? dlopen(file, RTLD_NOW | RTLD_LOCAL) : nullptr;
}

void close(void* library)
{
   if (library)
      dlclose(library);
}

void* symbol(void* library, const char* name)
{
   return library && name ? dlsym(library, name) : nullptr;
}
} // namespace WinLib
