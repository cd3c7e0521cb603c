#pragma once
// Opening the display: probing the devices, the first mode from the
// preferences, and the pixel-format services of the display devices.
#include "platformWin32/winapi/gl.h"

namespace Platform
{
/// Probes and lists the display devices and opens the display from the
/// preferences; the window gets the extent and title given.
void initVideo(S32 width, S32 height, const char* title);
/// Opens the preferred device in the preferred mode, falling back to the
/// other devices; true when one opened.
bool openVideoFromPrefs();
/// A version-1 descriptor: window, OpenGL, double buffer, RGBA and the bits given.
void initPixelFormat(PIXELFORMATDESCRIPTOR* pfd, S32 colorBits, S32 depthBits, S32 stencilBits);
/// The best accelerated format of the device context for the descriptor, its
/// description copied over the descriptor; 0 when there is none.
S32 choosePixelFormat(HDC dc, PIXELFORMATDESCRIPTOR* pfd);
} // namespace Platform
