#pragma once
// The stubs that fill the GL tables until a library is bound: one function per
// entry point, with that entry's signature, reporting the missing call.
#include <type_traits>

#include "console/console.h"

enum class GLStubKind
{
   GL,     ///< GL, GLU and GL extension calls
   WGLD3D, ///< context calls, named without their prefix
   WGL,    ///< pixel-format and swap calls
   WGLEXT, ///< WGL extension calls
};

template <GLStubKind Kind, const char* Name, class F> struct GLStub;

template <GLStubKind Kind, const char* Name, class R, class... A> struct GLStub<Kind, Name, R (*)(A...)>
{
   static R call(A...)
   {
      switch (Kind)
      {
      case GLStubKind::GL:
         Con::printMessage("Could not load this GL function: %s", Name);
         break;
      case GLStubKind::WGLD3D:
         Con::printMessage("Could not load this WGLD3D function: wgl%s", Name);
         break;
      case GLStubKind::WGL:
         Con::printMessage("Could not load this WGL function: %s", Name);
         break;
      case GLStubKind::WGLEXT:
         Con::printMessage("Could not load this WGLEXT function: %s", Name);
         break;
      }
      if constexpr (!std::is_void_v<R>)
         return R{};
   }
};
