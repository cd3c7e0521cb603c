#pragma once
// Loading and binding of the GL and GLU libraries, and the WGL tables: the
// context calls (bound under the prefix of the library), the pixel-format and
// swap calls, and the WGL extension calls. The GL and GLU tables themselves
// are declared in platform/platformGL.h.
#include "platform/platformGL.h"
#include "platformWin32/winapi/gl.h"

// Context calls X(unprefixed name, result, parameters), bound as prefix + name.
#define PLX_WGL_CONTEXT_FUNCTIONS(X)                                                                                   \
   X(CopyContext, BOOL, (HGLRC, HGLRC, unsigned))                                                                      \
   X(CreateContext, HGLRC, (HDC))                                                                                      \
   X(DeleteContext, BOOL, (HGLRC))                                                                                     \
   X(GetCurrentContext, HGLRC, ())                                                                                     \
   X(GetCurrentDC, HDC, ())                                                                                            \
   X(GetProcAddress, void*, (const char*))                                                                             \
   X(MakeCurrent, BOOL, (HDC, HGLRC))                                                                                  \
   X(ShareLists, BOOL, (HGLRC, HGLRC))                                                                                 \
   X(DescribeLayerPlane, BOOL, (HDC, int, int, unsigned, LAYERPLANEDESCRIPTOR*))

// Pixel-format and swap calls, bound under their own names.
#define PLX_WGL_PIXEL_FORMAT_FUNCTIONS(X)                                                                              \
   X(wglChoosePixelFormat, int, (HDC, const PIXELFORMATDESCRIPTOR*))                                                   \
   X(wglDescribePixelFormat, int, (HDC, int, unsigned, PIXELFORMATDESCRIPTOR*))                                        \
   X(wglGetPixelFormat, int, (HDC))                                                                                    \
   X(wglSetPixelFormat, BOOL, (HDC, int, const PIXELFORMATDESCRIPTOR*))                                                \
   X(wglSwapBuffers, BOOL, (HDC))

// WGL extension calls X(group bit, name, result, parameters), bound on request.
#define PLX_WGL_EXTENSION_FUNCTIONS(X)                                                                                 \
   X(1, wglGetExtensionsStringARB, const char*, (HDC))                                                                 \
   X(2, wglSwapIntervalEXT, BOOL, (int))                                                                               \
   X(2, wglGetSwapIntervalEXT, int, ())                                                                                \
   X(4, wglGetDeviceGammaRamp3DFX, BOOL, (HDC, void*))                                                                 \
   X(4, wglSetDeviceGammaRamp3DFX, BOOL, (HDC, void*))

enum WGLExtensionGroup : U32
{
   WGLExtExtensionsString = BIT(0),
   WGLExtSwapControl = BIT(1),
   WGLExtGammaRamp3DFX = BIT(2),
};

#define PLX_WGL_DECLARE_CONTEXT(n, r, a) extern GLEntry<r(*) a> plxwgl_##n;
#define PLX_WGL_DECLARE_PIXEL_FORMAT(n, r, a) extern GLEntry<r(*) a> plxwgl_##n;
#define PLX_WGL_DECLARE_EXTENSION(bit, n, r, a) extern GLEntry<r(*) a> plxwgl_##n;
PLX_WGL_CONTEXT_FUNCTIONS(PLX_WGL_DECLARE_CONTEXT)
PLX_WGL_PIXEL_FORMAT_FUNCTIONS(PLX_WGL_DECLARE_PIXEL_FORMAT)
PLX_WGL_EXTENSION_FUNCTIONS(PLX_WGL_DECLARE_EXTENSION)
#undef PLX_WGL_DECLARE_CONTEXT
#undef PLX_WGL_DECLARE_PIXEL_FORMAT
#undef PLX_WGL_DECLARE_EXTENSION

/// Loads the GL and GLU libraries by name and binds the core, vertex-buffer,
/// GLU, context and pixel-format tables. False when a library cannot be loaded.
bool GL_Init(const char* glLibrary, const char* gluLibrary);
/// Unloads both libraries and puts every stub back.
void GL_Shutdown();
/// Whether both libraries are loaded.
bool GL_IsLoaded();

/// Binds the GL extension calls of the groups in `mask` and the shader calls
/// through the context's GetProcAddress. False when one of them is missing.
bool GL_BindExtensions(U32 mask);
/// Binds the WGL extension calls of the groups in `mask` through the context's
/// GetProcAddress. False when one of them is missing.
bool GL_BindWGLExtensions(U32 mask);

/// The debugging modes: outline draws every filled primitive as lines and
/// clears the frame after each swap; metrics counts primitives and triangles.
/// Each refuses to switch on while the other is on.
void GL_EnableOutline(bool on);
void GL_EnableMetrics(bool on);
bool GL_IsOutlineEnabled();
bool GL_IsMetricsEnabled();

#ifndef PLX_GL_NO_RENAME
#define dwglCopyContext plxwgl_CopyContext.call
#define dwglCreateContext plxwgl_CreateContext.call
#define dwglDeleteContext plxwgl_DeleteContext.call
#define dwglGetCurrentContext plxwgl_GetCurrentContext.call
#define dwglGetCurrentDC plxwgl_GetCurrentDC.call
#define dwglGetProcAddress plxwgl_GetProcAddress.call
#define dwglMakeCurrent plxwgl_MakeCurrent.call
#define dwglShareLists plxwgl_ShareLists.call
#define dwglDescribeLayerPlane plxwgl_DescribeLayerPlane.call
#define wglChoosePixelFormat plxwgl_wglChoosePixelFormat.call
#define wglDescribePixelFormat plxwgl_wglDescribePixelFormat.call
#define wglGetPixelFormat plxwgl_wglGetPixelFormat.call
#define wglSetPixelFormat plxwgl_wglSetPixelFormat.call
#define wglSwapBuffers plxwgl_wglSwapBuffers.call
#define wglGetExtensionsStringARB plxwgl_wglGetExtensionsStringARB.call
#define wglSwapIntervalEXT plxwgl_wglSwapIntervalEXT.call
#define wglGetSwapIntervalEXT plxwgl_wglGetSwapIntervalEXT.call
#define wglGetDeviceGammaRamp3DFX plxwgl_wglGetDeviceGammaRamp3DFX.call
#define wglSetDeviceGammaRamp3DFX plxwgl_wglSetDeviceGammaRamp3DFX.call
#endif
