#pragma once
// Stand-in for the system GL library and its WGL calls. GL and GLU libraries
// are loaded by name with the dynamic loader ("opengl32" and "glu32" name the
// system pair); the WGL context, pixel-format and swap calls are served here
// over SDL2's GL context. A device context is the SDL window it draws to.
#include "platform/types.h"

struct HDC__;
typedef HDC__* HDC;
struct HGLRC__;
typedef HGLRC__* HGLRC;
struct tagLAYERPLANEDESCRIPTOR;
typedef tagLAYERPLANEDESCRIPTOR LAYERPLANEDESCRIPTOR;
typedef int BOOL;

/// Pixel-format descriptor, laid out as the WGL calls expect it.
struct PIXELFORMATDESCRIPTOR
{
   U16 nSize;
   U16 nVersion;
   U32 dwFlags;
   U8 iPixelType;
   U8 cColorBits;
   U8 cRedBits;
   U8 cRedShift;
   U8 cGreenBits;
   U8 cGreenShift;
   U8 cBlueBits;
   U8 cBlueShift;
   U8 cAlphaBits;
   U8 cAlphaShift;
   U8 cAccumBits;
   U8 cAccumRedBits;
   U8 cAccumGreenBits;
   U8 cAccumBlueBits;
   U8 cAccumAlphaBits;
   U8 cDepthBits;
   U8 cStencilBits;
   U8 cAuxBuffers;
   U8 iLayerType;
   U8 bReserved;
   U32 dwLayerMask;
   U32 dwVisibleMask;
   U32 dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "descriptor layout");

constexpr U32 PFD_DOUBLEBUFFER = 0x00000001;
constexpr U32 PFD_STEREO = 0x00000002;
constexpr U32 PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr U32 PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr U32 PFD_SUPPORT_GDI = 0x00000010;
constexpr U32 PFD_SUPPORT_OPENGL = 0x00000020;
constexpr U32 PFD_GENERIC_FORMAT = 0x00000040;
constexpr U32 PFD_NEED_PALETTE = 0x00000080;
constexpr U32 PFD_GENERIC_ACCELERATED = 0x00001000;
constexpr U8 PFD_TYPE_RGBA = 0;
constexpr U8 PFD_TYPE_COLORINDEX = 1;
constexpr U8 PFD_MAIN_PLANE = 0;

namespace WinGL
{
/// Loads a GL or GLU library: "opengl32" and "glu32" (any case, with or
/// without ".dll") name the system's libraries, any other name is handed to
/// the dynamic loader as it stands. Null when it cannot be loaded.
void* loadLibrary(const char* name);
void freeLibrary(void* library);
/// A function the library exports. A GL library also answers the names of
/// the WGL calls served here ("wglMakeCurrent", "wglSwapBuffers", ...).
void* getProcAddress(void* library, const char* name);

/// A hidden GL-capable window of the given size, usable as a device context;
/// null when no display can be opened.
HDC createWindowDC(S32 width, S32 height);
void destroyWindowDC(HDC dc);

/// Counts the contexts made and deleted: while it and the current context
/// stay the same, objects made in that context are still there.
U32 contextSerial();
} // namespace WinGL
