// GL library loading and the WGL calls over SDL2's GL context.
#include "platformWin32/winapi/gl.h"

#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/platform.h"
#include "platformWin32/winapi/library.h"
#include "platformWin32/winapi/window.h"

namespace
{
// Name under which wglSetPixelFormat and wglGetPixelFormat keep the chosen format on the SDL
// window itself, so it goes away with the window.
constexpr const char* PixelFormatKey = "plx.pixelFormat";

SDL_Window* windowOf(HDC dc) { return reinterpret_cast<SDL_Window*>(dc); }
SDL_GLContext contextOf(HGLRC rc) { return reinterpret_cast<SDL_GLContext>(rc); }

/// The one pixel format offered: what every window made here was created with.
void describeFormat(PIXELFORMATDESCRIPTOR& pfd)
{
   // Clearing first leaves the fields not named below, such as alpha, accumulation and the masks,
   // at zero. The sizes set here must match the attributes createWindowDC asks SDL for.
   platformMemset(&pfd, 0, sizeof(pfd));
   pfd.nSize = sizeof(pfd);
   pfd.nVersion = 1;
   pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
   pfd.iPixelType = PFD_TYPE_RGBA;
   pfd.cColorBits = 32;
   pfd.cRedBits = 8;
   pfd.cRedShift = 16;
   pfd.cGreenBits = 8;
   pfd.cGreenShift = 8;
   pfd.cBlueBits = 8;
   pfd.cBlueShift = 0;
   pfd.cDepthBits = 24;
   pfd.cStencilBits = 8;
   pfd.iLayerType = PFD_MAIN_PLANE;
}

// Raised by both creation and deletion. Comparing context handles alone is not enough, because a
// new context can get the address of a deleted one.
U32 gContextSerial = 0;

BOOL wglCopyContext(HGLRC, HGLRC, unsigned) { return 0; }

// Restores whatever was current before the call. With no previous context, the new one is released
// from its window, so the caller still has to call wglMakeCurrent before using GL.
HGLRC wglCreateContext(HDC dc)
{
   if (!dc)
      return nullptr;
   // SDL makes a new context current; WGL does not, so the previous one comes back.
   SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
   SDL_GLContext previous = SDL_GL_GetCurrentContext();
   SDL_GLContext context = SDL_GL_CreateContext(windowOf(dc));
   gContextSerial++;
   if (context)
      SDL_GL_MakeCurrent(previous ? previousWindow : windowOf(dc), previous);
   return reinterpret_cast<HGLRC>(context);
}

BOOL wglDeleteContext(HGLRC rc)
{
   if (!rc)
      return 0;
   // A context that is still current is released first, so that no deleted context stays bound to
   // the thread.
   if (SDL_GL_GetCurrentContext() == contextOf(rc))
      SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
   SDL_GL_DeleteContext(contextOf(rc));
   gContextSerial++;
   return 1;
}

HGLRC wglGetCurrentContext() { return reinterpret_cast<HGLRC>(SDL_GL_GetCurrentContext()); }
HDC wglGetCurrentDC() { return reinterpret_cast<HDC>(SDL_GL_GetCurrentWindow()); }

BOOL wglSwapIntervalEXT(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }
int wglGetSwapIntervalEXT() { return SDL_GL_GetSwapInterval(); }
const char* wglGetExtensionsStringARB(HDC) { return "WGL_ARB_extensions_string WGL_EXT_swap_control"; }

// Resolves extension functions in two steps: the swap-control and extension-string calls are
// answered from this file, and names starting with "gl" go to SDL while a context is current. An
// unknown "wgl" name gives null, so a caller can take null as "not supported".
void* wglGetProcAddress(const char* name)
{
   if (!name)
      return nullptr;
   if (!platformStrcmp(name, "wglSwapIntervalEXT"))
      return reinterpret_cast<void*>(&wglSwapIntervalEXT);
   if (!platformStrcmp(name, "wglGetSwapIntervalEXT"))
      return reinterpret_cast<void*>(&wglGetSwapIntervalEXT);
   if (!platformStrcmp(name, "wglGetExtensionsStringARB"))
      return reinterpret_cast<void*>(&wglGetExtensionsStringARB);
   // Only GL names go to the driver: the GLX lookup answers any "gl" name.
   if (platformStrncmp(name, "gl", 2) || !SDL_GL_GetCurrentContext())
      return nullptr;
   return SDL_GL_GetProcAddress(name);
}

BOOL wglMakeCurrent(HDC dc, HGLRC rc)
{
   // A null context means release: the current one is unbound, with or without a device context.
   if (!rc)
      return SDL_GL_MakeCurrent(dc ? windowOf(dc) : SDL_GL_GetCurrentWindow(), nullptr) == 0;
   if (!dc)
      return 0;
   return SDL_GL_MakeCurrent(windowOf(dc), contextOf(rc)) == 0;
}

// SDL shares objects only between contexts created for sharing.
BOOL wglShareLists(HGLRC, HGLRC) { return 0; }
BOOL wglDescribeLayerPlane(HDC, int, int, unsigned, LAYERPLANEDESCRIPTOR*) { return 0; }

// Only the pixel type is compared; depth, stencil and colour requests are not weighed, since
// format 1 is the only one there is. 0 means failure.
int wglChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd)
{
   if (!dc || !pfd || pfd->iPixelType != PFD_TYPE_RGBA)
      return 0;
   return 1;
}

// The result is the highest format number, as WGL callers expect when they list formats, so 1 also
// says that there is a single format. With a null or too small descriptor the number is still
// returned and nothing is written.
int wglDescribePixelFormat(HDC dc, int format, unsigned size, PIXELFORMATDESCRIPTOR* pfd)
{
   if (!dc || format != 1)
      return 0;
   if (pfd && size >= sizeof(PIXELFORMATDESCRIPTOR))
      describeFormat(*pfd);
   return 1;
}

int wglGetPixelFormat(HDC dc)
{
   if (!dc)
      return 0;
   // The format number is stored in the pointer value itself. A window without the entry yields a
   // null pointer and so 0, the WGL answer for "no format set yet".
   return int(reinterpret_cast<std::intptr_t>(SDL_GetWindowData(windowOf(dc), PixelFormatKey)));
}

BOOL wglSetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
   if (!dc || format != 1)
      return 0;
   SDL_SetWindowData(windowOf(dc), PixelFormatKey, reinterpret_cast<void*>(std::intptr_t(format)));
   return 1;
}

BOOL wglSwapBuffers(HDC dc)
{
   if (!dc)
      return 0;
   // SDL reports no result for a swap, so success here means only that there was a window to swap.
   SDL_GL_SwapWindow(windowOf(dc));
   return 1;
}

struct WGLExport
{
   const char* name;
   void* function;
};

// Builds the name from the function's own identifier, so the string looked up and the function
// returned cannot drift apart.
#define PLX_WGL_EXPORT(n)                                                                                              \
   {                                                                                                                   \
#n, reinterpret_cast < void*>(&n)                                                                                \
   }
// The names getProcAddress answers for a GL library. The extension functions are left out on
// purpose of lookup: they are reached through wglGetProcAddress, which is itself listed here.
const WGLExport wglExports[] = {
    PLX_WGL_EXPORT(wglCopyContext),       PLX_WGL_EXPORT(wglCreateContext),       PLX_WGL_EXPORT(wglDeleteContext),
    PLX_WGL_EXPORT(wglGetCurrentContext), PLX_WGL_EXPORT(wglGetCurrentDC),        PLX_WGL_EXPORT(wglGetProcAddress),
    PLX_WGL_EXPORT(wglMakeCurrent),       PLX_WGL_EXPORT(wglShareLists),          PLX_WGL_EXPORT(wglDescribeLayerPlane),
    PLX_WGL_EXPORT(wglChoosePixelFormat), PLX_WGL_EXPORT(wglDescribePixelFormat), PLX_WGL_EXPORT(wglGetPixelFormat),
    PLX_WGL_EXPORT(wglSetPixelFormat),    PLX_WGL_EXPORT(wglSwapBuffers),
};
#undef PLX_WGL_EXPORT

/// The file the dynamic loader should open for a library name.
const char* systemLibraryName(const char* name)
{
   static const struct
   {
      const char* windowsName;
      const char* fileName;
   } known[] = {{"opengl32", "libGL.so.1"},
                {"opengl32.dll", "libGL.so.1"},
                {"glu32", "libGLU.so.1"},
                {"glu32.dll", "libGLU.so.1"}};
   // The comparison ignores case, so "OpenGL32.DLL" also becomes "libGL.so.1". A name not in the
   // table is returned as the caller's own pointer.
   for (const auto& entry : known)
      if (!platformStricmp(name, entry.windowsName))
         return entry.fileName;
   return name;
}
} // namespace

namespace WinGL
{
void* loadLibrary(const char* name)
{
   if (!name || !*name)
      return nullptr;
   return WinLib::open(systemLibraryName(name));
}

void freeLibrary(void* library)
{
   WinLib::close(library);
}

void* getProcAddress(void* library, const char* name)
{
   if (!library || !name)
      return nullptr;
   // A real export wins over the functions of this file; the table is searched only for "wgl"
   // names the library does not have.
   if (void* function = WinLib::symbol(library, name))
      return function;
   // A library is a GL library when it exports the GL core; then it also offers WGL.
   if (platformStrncmp(name, "wgl", 3) || !WinLib::symbol(library, "glGetString"))
      return nullptr;
   for (const WGLExport& entry : wglExports)
      if (!platformStrcmp(entry.name, name))
         return entry.function;
   return nullptr;
}

HDC createWindowDC(S32 width, S32 height)
{
   if (!winapi::startVideo())
      return nullptr;
   // SDL reads these attributes when it creates the window, so they must be set before
   // SDL_CreateWindow.
   SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
   SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
   SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
   SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
   if (!window)
   {
      // Undoes the startVideo above. A window that is returned keeps that start until
      // destroyWindowDC, so every successful createWindowDC needs one destroyWindowDC.
      winapi::stopVideo();
      return nullptr;
   }
   return reinterpret_cast<HDC>(window);
}

void destroyWindowDC(HDC dc)
{
   if (!dc)
      return;
   // The context is unbound while its window still exists; the window then goes before stopVideo,
   // in the reverse order of creation.
   if (SDL_GL_GetCurrentWindow() == windowOf(dc))
      SDL_GL_MakeCurrent(windowOf(dc), nullptr);
   SDL_DestroyWindow(windowOf(dc));
   winapi::stopVideo();
}
U32 contextSerial() { return gContextSerial; }
} // namespace WinGL
