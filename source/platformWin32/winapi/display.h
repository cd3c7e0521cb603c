#pragma once
// The display-settings, gamma-ramp and version calls of the display devices.
// SDL2 stands behind them: modes are SDL's display modes of the first display,
// a full-screen change is taken up by the next window made full screen, and a
// gamma ramp belongs to the window a device context stands for.
#include "platform/types.h"
#include "platformWin32/winapi/gl.h"
#include "platformWin32/winapi/window.h"

namespace winapi
{
struct DEVMODE
{
   U32 dmBitsPerPel;
   U32 dmPelsWidth;
   U32 dmPelsHeight;
   U32 dmFields;
};

enum : U32
{
   DM_BITSPERPEL = 0x00040000,
   DM_PELSWIDTH = 0x00080000,
   DM_PELSHEIGHT = 0x00100000,
   CDS_FULLSCREEN = 0x00000004
};

enum : S32
{
   DISP_CHANGE_SUCCESSFUL = 0,
   DISP_CHANGE_RESTART = 1,
   DISP_CHANGE_FAILED = -1,
   DISP_CHANGE_BADMODE = -2
};

/// Display mode `index` of the first display; false past the last one.
/// Colour depth is counted as stored: 32 for 8-bit channels in 4 bytes.
bool EnumDisplaySettings(U32 index, DEVMODE* mode);
/// A null mode restores the desktop. Otherwise the mode must be one the
/// display offers; the fields not flagged keep the desktop's values.
S32 ChangeDisplaySettings(const DEVMODE* mode, U32 flags);
/// The mode the last successful change asked for (the desktop after a restore).
DEVMODE currentDisplaySettings();

/// Shows a window in full screen at the changed display settings, or back in
/// a window. False when the window system refuses.
bool setWindowFullScreen(HWND window, bool fullScreen);
/// Sets the window's full-screen or windowed style without changing the mode.
bool setWindowStyle(HWND window, bool fullScreen);

/// 3 x 256 entries, red, green, blue.
bool GetDeviceGammaRamp(HDC dc, U16* ramp);
bool SetDeviceGammaRamp(HDC dc, const U16* ramp);

enum : U32
{
   VER_PLATFORM_WIN32_WINDOWS = 1,
   VER_PLATFORM_WIN32_NT = 2
};

struct OSVERSIONINFO
{
   U32 dwMajorVersion;
   U32 dwMinorVersion;
   U32 dwBuildNumber;
   U32 dwPlatformId;
   char szCSDVersion[128];
};
/// The system version as the display devices see it: an NT-family system.
bool GetVersionEx(OSVERSIONINFO* info);

/// The device context of a window: the window itself for the GL calls.
HDC GetDC(HWND window);
} // namespace winapi
