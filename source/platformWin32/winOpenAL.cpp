// The OpenAL table, statically filled with silent stubs, and its binding.
#define PLX_AL_NO_RENAME
#include "platformWin32/winOpenAL.h"

#include <type_traits>

#include "console/console.h"
#include "platformWin32/winapi/al.h"

namespace
{
/// A stub does nothing and answers 0, so audio calls without a device are harmless.
template <class F> struct ALStub;
// Matching on the function pointer type gives each stub the exact signature of its entry, so its
// address fits the table without a cast.
template <class R, class... A> struct ALStub<R (*)(A...)>
{
   static R call(A...)
   {
      // A void entry has nothing to return, so the return is compiled only for the others, where
      // R{} is 0, false or a null pointer.
      if constexpr (!std::is_void_v<R>)
         return R{};
   }
};

void* gOpenALLibrary = nullptr;

// A null address leaves the entry as it was, so a function that was not found keeps its stub and
// stays callable.
template <class F> bool bindFrom(F& entry, void* function)
{
   if (!function)
      return false;
   entry = reinterpret_cast<F>(function);
   return true;
}
} // namespace

// constinit demands static initialization, so the entries point at their stubs before any dynamic
// initializer can make an audio call.
#define PLX_AL_DEFINE(n) constinit decltype(&::n) plxal_##n = &ALStub<decltype(&::n)>::call;
#define PLX_AL_DEFINE_EXTENSION(n, t) constinit t plxal_##n = &ALStub<t>::call;
PLX_AL_FUNCTIONS(PLX_AL_DEFINE)
PLX_AL_EXTENSION_FUNCTIONS(PLX_AL_DEFINE_EXTENSION)

void unbindOpenAL()
{
   WinAL::freeLibrary(gOpenALLibrary);
   gOpenALLibrary = nullptr;
#define PLX_AL_RESET(n) plxal_##n = &ALStub<decltype(&::n)>::call;
#define PLX_AL_RESET_EXTENSION(n, t) plxal_##n = &ALStub<t>::call;
   PLX_AL_FUNCTIONS(PLX_AL_RESET)
   PLX_AL_EXTENSION_FUNCTIONS(PLX_AL_RESET_EXTENSION)
}

bool bindOpenALLibrary(const char* libraryName)
{
   // Going back to the stubs first means that a failed load leaves a callable table and that a
   // second bind does not lose the earlier library's handle.
   unbindOpenAL();
   gOpenALLibrary = WinAL::loadLibrary(libraryName);
   if (!gOpenALLibrary)
      return false;

   bool missing = false;
#define PLX_AL_BIND(n)                                                                                                 \
   if (!bindFrom(plxal_##n, WinAL::getProcAddress(gOpenALLibrary, #n)))                                                \
   {                                                                                                                   \
      Con::printError(" Missing OpenAL function '%s'", #n);                                                            \
      missing = true;                                                                                                  \
   }
   // The binding goes on after a missing function, so one attempt prints every missing name before
   // the partly filled table is undone.
   PLX_AL_FUNCTIONS(PLX_AL_BIND)
   if (missing)
   {
      unbindOpenAL();
      return false;
   }

// Extension addresses come from alGetProcAddress, so this step must follow the binding of the core
// functions. A missing extension is only printed: its entry keeps the stub and the bind still
// succeeds.
#define PLX_AL_BIND_EXTENSION(n, t)                                                                                    \
   if (!bindFrom(plxal_##n, plxal_alGetProcAddress(#n)))                                                               \
      Con::printError(" Missing OpenAL Extension function '%s'", #n);
   PLX_AL_EXTENSION_FUNCTIONS(PLX_AL_BIND_EXTENSION)
   return true;
}

bool bindOpenAL() { return bindOpenALLibrary("OpenAl32.dll"); }

bool isOpenALBound() { return gOpenALLibrary != nullptr; }
