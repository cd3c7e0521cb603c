// The GL, GLU and WGL tables, statically filled with stubs, and the loading
// and binding of the libraries.
#define PLX_GL_NO_RENAME
#include "platformWin32/winGLBinding.h"

#include "console/console.h"
#include "platform/platform.h"
#include "platformWin32/winGLStubs.h"

namespace
{
// Each name becomes a named constexpr array because a string literal cannot be a template
// argument, while an array with static storage can. GLStub takes the array as its second argument,
// so two functions of the same kind and type still get separate stubs.
#define PLX_GL_STUB_NAME(n) constexpr char stubName_##n[] = #n;
// The forwarding macros drop the table columns that follow or precede the name. Forwarding also
// macro-expands the name, so the rename macros must be off here: otherwise wglSwapBuffers would
// become plxwgl_wglSwapBuffers.call before it is pasted into an identifier.
#define PLX_GL_STUB_NAME_TYPED(n, r, a) PLX_GL_STUB_NAME(n)
#define PLX_GL_STUB_NAME_EXT(bit, n, t) PLX_GL_STUB_NAME(n)
#define PLX_GL_STUB_NAME_SHADER(n, t) PLX_GL_STUB_NAME(n)
#define PLX_WGL_STUB_NAME_EXT(bit, n, r, a) PLX_GL_STUB_NAME(n)
PLX_GL_CORE_FUNCTIONS(PLX_GL_STUB_NAME)
PLX_GL_VERTEX_BUFFER_FUNCTIONS(PLX_GL_STUB_NAME_TYPED)
PLX_GL_EXTENSION_FUNCTIONS(PLX_GL_STUB_NAME_EXT)
PLX_GL_SHADER_FUNCTIONS(PLX_GL_STUB_NAME_SHADER)
PLX_GL_BUFFER_FUNCTIONS(PLX_GL_STUB_NAME_SHADER)
PLX_GL_GLU_FUNCTIONS(PLX_GL_STUB_NAME)
PLX_WGL_CONTEXT_FUNCTIONS(PLX_GL_STUB_NAME_TYPED)
PLX_WGL_PIXEL_FORMAT_FUNCTIONS(PLX_GL_STUB_NAME_TYPED)
PLX_WGL_EXTENSION_FUNCTIONS(PLX_WGL_STUB_NAME_EXT)

void* gGLLibrary = nullptr;
// A null handle means not loaded. GL_Init and GL_Shutdown are the writers of both handles.
void* gGLULibrary = nullptr;

template <class F> bool bindFrom(GLEntry<F>& entry, void* library, const char* name)
{
   // A failed lookup leaves the entry as it was, so after start-up or a shutdown it still points
   // at its stub. Reporting the failure is up to the caller.
   void* function = WinGL::getProcAddress(library, name);
   if (!function)
      return false;
   // F is deduced from the entry, so the raw address takes the type given by the table. Nothing
   // compares that type with the library: a wrong signature in a table would compile and only show
   // when the function is called.
   entry.bind(reinterpret_cast<F>(function));
   return true;
}
} // namespace

// Every entry starts as its stub, before any code runs.
#define PLX_ENTRY(kind, n, type)                                                                                       \
   constinit GLEntry<type> plxgl_##n{&GLStub<kind, stubName_##n, type>::call, &GLStub<kind, stubName_##n, type>::call, \
                                     &GLStub<kind, stubName_##n, type>::call};
// Differs from PLX_ENTRY in the plxwgl_ prefix, which has to match the extern declarations in
// winGLBinding.h.
#define PLX_WGL_ENTRY(kind, n, type)                                                                                   \
   constinit GLEntry<type> plxwgl_##n{&GLStub<kind, stubName_##n, type>::call,                                         \
                                      &GLStub<kind, stubName_##n, type>::call,                                         \
                                      &GLStub<kind, stubName_##n, type>::call};
// The type comes from the function's own prototype, so core and GLU tables need no more than a
// name. The other tables spell out the type or name a pointer type.
#define PLX_DEFINE_CORE(n) PLX_ENTRY(GLStubKind::GL, n, decltype(&::n))
#define PLX_DEFINE_TYPED(n, r, a) PLX_ENTRY(GLStubKind::GL, n, r(APIENTRYP) a)
#define PLX_DEFINE_EXT(bit, n, t) PLX_ENTRY(GLStubKind::GL, n, t)
#define PLX_DEFINE_SHADER(n, t) PLX_ENTRY(GLStubKind::GL, n, t)
// Context calls are listed without a prefix, since that depends on the library loaded later. Their
// stubs therefore carry the short name, such as CreateContext, and a kind of their own.
#define PLX_DEFINE_CONTEXT(n, r, a) PLX_WGL_ENTRY(GLStubKind::WGLD3D, n, r(*) a)
#define PLX_DEFINE_PIXEL_FORMAT(n, r, a) PLX_WGL_ENTRY(GLStubKind::WGL, n, r(*) a)
#define PLX_DEFINE_WGL_EXT(bit, n, r, a) PLX_WGL_ENTRY(GLStubKind::WGLEXT, n, r(*) a)
PLX_GL_CORE_FUNCTIONS(PLX_DEFINE_CORE)
PLX_GL_VERTEX_BUFFER_FUNCTIONS(PLX_DEFINE_TYPED)
PLX_GL_EXTENSION_FUNCTIONS(PLX_DEFINE_EXT)
PLX_GL_SHADER_FUNCTIONS(PLX_DEFINE_SHADER)
PLX_GL_BUFFER_FUNCTIONS(PLX_DEFINE_SHADER)
PLX_GL_GLU_FUNCTIONS(PLX_DEFINE_CORE)
PLX_WGL_CONTEXT_FUNCTIONS(PLX_DEFINE_CONTEXT)
PLX_WGL_PIXEL_FORMAT_FUNCTIONS(PLX_DEFINE_PIXEL_FORMAT)
PLX_WGL_EXTENSION_FUNCTIONS(PLX_DEFINE_WGL_EXT)

namespace
{
/// Looks an extension call up through the context's own lookup.
template <class F> bool bindThroughContext(GLEntry<F>& entry, const char* name)
{
   // GL_Init must have bound GetProcAddress before this, and wglGetProcAddress needs a current
   // context to find anything. A null result keeps the entry unchanged.
   void* function = plxwgl_GetProcAddress.bound(name);
   if (!function)
      return false;
   entry.bind(reinterpret_cast<F>(function));
   return true;
}
} // namespace

// With just one library loaded this is false, which lets GL_Init go on and load the other.
bool GL_IsLoaded() { return gGLLibrary && gGLULibrary; }

bool GL_Init(const char* glLibrary, const char* gluLibrary)
{
   // A repeated call succeeds without loading or binding again, and its library names are ignored
   // until GL_Shutdown has run.
   if (GL_IsLoaded())
      return true;
   if (!gGLLibrary && !(gGLLibrary = WinGL::loadLibrary(glLibrary)))
      return false;
   // If this load fails, the GL library stays loaded and its handle is kept. The next GL_Init then
   // skips the first load, and GL_Shutdown releases it.
   if (!gGLULibrary && !(gGLULibrary = WinGL::loadLibrary(gluLibrary)))
      return false;

   // Collects failures instead of stopping at the first, so the log names every missing function
   // of a table before its summary line.
   bool missing = false;
#define PLX_BIND_CORE(n)                                                                                               \
   if (!bindFrom(plxgl_##n, gGLLibrary, #n))                                                                           \
   {                                                                                                                   \
      Con::printError(" Missing OpenGL function '%s'", #n);                                                            \
      missing = true;                                                                                                  \
   }
// The result is dropped on purpose: a library without these functions is accepted without a
// message, and the entries keep their stubs.
#define PLX_BIND_VERTEX_BUFFER(n, r, a) bindFrom(plxgl_##n, gGLLibrary, #n);
   PLX_GL_CORE_FUNCTIONS(PLX_BIND_CORE)
   PLX_GL_VERTEX_BUFFER_FUNCTIONS(PLX_BIND_VERTEX_BUFFER)
   if (missing)
      Con::printError("You are missing some OpenGL functions.  That's bad.");

   // Cleared for each group, so a gap in the core table does not also trigger the GLU summary.
   missing = false;
#define PLX_BIND_GLU(n)                                                                                                \
   if (!bindFrom(plxgl_##n, gGLULibrary, #n))                                                                          \
   {                                                                                                                   \
      Con::printError(" Missing GLU function '%s'", #n);                                                               \
      missing = true;                                                                                                  \
   }
   PLX_GL_GLU_FUNCTIONS(PLX_BIND_GLU)
   if (missing)
      Con::printError("You are missing some GLU functions.  That's bad.");

   // The Direct3D wrapper names its context calls with its own prefix.
   const char* prefix = platformStrstr(glLibrary, "d3d") ? "wd3d" : "wgl";
   // Shared by all context lookups and rewritten before each. With the prefix "wd3d",
   // CreateContext is looked up as "wd3dCreateContext"; otherwise as "wglCreateContext".
   char name[200];
   missing = false;
#define PLX_BIND_CONTEXT(n, r, a)                                                                                      \
   platformSprintf(name, sizeof(name), "%s%s", prefix, #n);                                                            \
   if (!bindFrom(plxwgl_##n, gGLLibrary, name))                                                                        \
   {                                                                                                                   \
      Con::printError(" Missing WGL function '%s'", name);                                                             \
      missing = true;                                                                                                  \
   }
// These names already contain their wgl prefix and are looked up as they stand, even when the
// context calls use "wd3d".
#define PLX_BIND_PIXEL_FORMAT(n, r, a)                                                                                 \
   if (!bindFrom(plxwgl_##n, gGLLibrary, #n))                                                                          \
   {                                                                                                                   \
      Con::printError(" Missing WGL function '%s'", #n);                                                               \
      missing = true;                                                                                                  \
   }
   PLX_WGL_CONTEXT_FUNCTIONS(PLX_BIND_CONTEXT)
   PLX_WGL_PIXEL_FORMAT_FUNCTIONS(PLX_BIND_PIXEL_FORMAT)
   if (missing)
      Con::printError("You are missing some WGL Functions.  That's REALLY bad.");
   // Missing functions are logged but do not fail the call; only a library that cannot be loaded
   // does.
   return true;
}

void GL_Shutdown()
{
   // From here until the resets below, the entries still hold addresses inside unloaded libraries,
   // so no GL, GLU or WGL call may run in between.
   WinGL::freeLibrary(gGLLibrary);
   WinGL::freeLibrary(gGLULibrary);
   gGLLibrary = nullptr;
   gGLULibrary = nullptr;

// The reset macros mirror the stub-name macros, one for each table shape. Extension, shader and
// buffer entries are reset as well, although they were bound through the context and not from the
// library.
#define PLX_RESET(n) plxgl_##n.reset();
#define PLX_RESET_TYPED(n, r, a) PLX_RESET(n)
#define PLX_RESET_EXT(bit, n, t) PLX_RESET(n)
#define PLX_RESET_SHADER(n, t) PLX_RESET(n)
#define PLX_RESET_WGL(n, r, a) plxwgl_##n.reset();
#define PLX_RESET_WGL_EXT(bit, n, r, a) plxwgl_##n.reset();
   PLX_GL_CORE_FUNCTIONS(PLX_RESET)
   PLX_GL_VERTEX_BUFFER_FUNCTIONS(PLX_RESET_TYPED)
   PLX_GL_EXTENSION_FUNCTIONS(PLX_RESET_EXT)
   PLX_GL_SHADER_FUNCTIONS(PLX_RESET_SHADER)
   PLX_GL_BUFFER_FUNCTIONS(PLX_RESET_SHADER)
   PLX_GL_GLU_FUNCTIONS(PLX_RESET)
   PLX_WGL_CONTEXT_FUNCTIONS(PLX_RESET_WGL)
   PLX_WGL_PIXEL_FORMAT_FUNCTIONS(PLX_RESET_WGL)
   PLX_WGL_EXTENSION_FUNCTIONS(PLX_RESET_WGL_EXT)
   gGLState.hasSwapControl = false;
   // Code that tests these two flags before using the swap-interval or buffer calls sees them as
   // absent after a shutdown.
   gGLState.hasBufferObjects = false;
}

bool GL_BindExtensions(U32 mask)
{
   bool missing = false;
// The group test comes first, so a function of a group outside the mask is neither looked up nor
// reported, and its entry is left alone.
#define PLX_BIND_EXT(bit, n, t)                                                                                        \
   if ((mask & (bit)) && !bindThroughContext(plxgl_##n, #n))                                                           \
   {                                                                                                                   \
      Con::printError(" Missing OpenGL extension '%s'", #n);                                                           \
      missing = true;                                                                                                  \
   }
#define PLX_BIND_SHADER(n, t) PLX_BIND_EXT(~0u, n, t)
   // A shader function that is not found is logged and makes the result false. Buffer functions
   // are tried whatever the mask and fail silently; GL_EXT_Init checks them afterwards through
   // buffersBound.
   PLX_GL_EXTENSION_FUNCTIONS(PLX_BIND_EXT)
   PLX_GL_SHADER_FUNCTIONS(PLX_BIND_SHADER)
#define PLX_BIND_BUFFER(n, t) bindThroughContext(plxgl_##n, #n);
   PLX_GL_BUFFER_FUNCTIONS(PLX_BIND_BUFFER)
   return !missing;
}

bool GL_BindWGLExtensions(U32 mask)
{
   bool missing = false;
// For a mask of WGLExtSwapControl, which is 2, the two swap-interval functions with bit 2 are
// looked up, while the entries with bits 1 and 4 are skipped.
#define PLX_BIND_WGL_EXT(bit, n, r, a)                                                                                 \
   if ((mask & (bit)) && !bindThroughContext(plxwgl_##n, #n))                                                          \
   {                                                                                                                   \
      Con::printError(" Missing WGLEXT function '%s'", #n);                                                            \
      missing = true;                                                                                                  \
   }
   PLX_WGL_EXTENSION_FUNCTIONS(PLX_BIND_WGL_EXT)
   return !missing;
}
