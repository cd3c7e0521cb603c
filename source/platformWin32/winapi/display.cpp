// Display settings, gamma ramps and the system version over SDL2.
#include "platformWin32/winapi/display.h"

#include <SDL2/SDL.h>

#include "platform/platform.h"

namespace winapi
{
namespace
{
// Answers display-mode, gamma and version queries, mostly through SDL, with modes taken from the
// first display. A mode change is only recorded: ChangeDisplaySettings checks the request against
// the modes EnumDisplaySettings yields and keeps it in gCurrent and gChanged. setWindowFullScreen
// later reads it through currentDisplaySettings and applies it to the window, so the change must
// come first. Gamma calls work on the window behind the device context, not on that shared state.
U32 depthOf(Uint32 format)
{
   // Windows counts a 24-bit colour mode kept in 4 bytes as 32 bits.
   const U32 bytes = SDL_BYTESPERPIXEL(format);
   return bytes >= 3 ? bytes * 8 : U32(SDL_BITSPERPIXEL(format));
}

bool desktopMode(DEVMODE& out)
{
   SDL_DisplayMode dm;
   if (!haveDisplay() || SDL_GetDesktopDisplayMode(0, &dm) != 0)
      return false;
   out = DEVMODE{depthOf(dm.format), U32(dm.w), U32(dm.h), DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT};
   return true;
}

// Holds the requested mode while gChanged is true; otherwise currentDisplaySettings refills it
// from the desktop on each call.
DEVMODE gCurrent{};
bool gChanged = false;
} // namespace

bool EnumDisplaySettings(U32 index, DEVMODE* mode)
{
   if (!mode || !haveDisplay())
      return false;
   SDL_DisplayMode dm;
   if (S32(index) >= SDL_GetNumDisplayModes(0) || SDL_GetDisplayMode(0, int(index), &dm) != 0)
      return false;
   *mode = DEVMODE{depthOf(dm.format), U32(dm.w), U32(dm.h), DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT};
   return true;
}

// Overlays the flagged fields on the desktop mode, then looks for an exact match. On a 1920x1080
// desktop at 32 bits, flagging only 1280 and 720 searches for 1280x720 at 32 bits. A mode that
// isn't offered leaves the earlier recorded change in force.
S32 ChangeDisplaySettings(const DEVMODE* mode, U32)
{
   DEVMODE desktop{};
   if (!desktopMode(desktop))
      return DISP_CHANGE_FAILED;
   if (!mode)
   {
      gCurrent = desktop;
      gChanged = false;
      return DISP_CHANGE_SUCCESSFUL;
   }
   DEVMODE wanted = desktop;
   if (mode->dmFields & DM_BITSPERPEL)
      wanted.dmBitsPerPel = mode->dmBitsPerPel;
   if (mode->dmFields & DM_PELSWIDTH)
      wanted.dmPelsWidth = mode->dmPelsWidth;
   if (mode->dmFields & DM_PELSHEIGHT)
      wanted.dmPelsHeight = mode->dmPelsHeight;

   DEVMODE offered{};
   for (U32 i = 0; EnumDisplaySettings(i, &offered); ++i)
      if (offered.dmBitsPerPel == wanted.dmBitsPerPel && offered.dmPelsWidth == wanted.dmPelsWidth &&
          offered.dmPelsHeight == wanted.dmPelsHeight)
      {
         gCurrent = wanted;
         gChanged = true;
         return DISP_CHANGE_SUCCESSFUL;
      }
   return DISP_CHANGE_BADMODE;
}

DEVMODE currentDisplaySettings()
{
   if (!gChanged)
      desktopMode(gCurrent);
   return gCurrent;
}

bool setWindowFullScreen(HWND window, bool fullScreen)
{
   SDL_Window* sdl = sdlWindowOf(window);
   if (!sdl)
      return false;
   if (!fullScreen)
      return SDL_SetWindowFullscreen(sdl, 0) == 0;
   const DEVMODE mode = currentDisplaySettings();
   // Format and refresh rate stay zero, which makes SDL fall back to the desktop's values when it
   // picks the closest mode.
   SDL_DisplayMode wanted{};
   wanted.w = int(mode.dmPelsWidth);
   wanted.h = int(mode.dmPelsHeight);
   SDL_DisplayMode closest;
   if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || SDL_SetWindowDisplayMode(sdl, &closest) != 0)
      return false;
   return SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

bool setWindowStyle(HWND window, bool fullScreen)
{
   SDL_Window* sdl = sdlWindowOf(window);
   if (!sdl)
      return false;
   SDL_SetWindowBordered(sdl, fullScreen ? SDL_FALSE : SDL_TRUE);
   return true;
}

bool GetDeviceGammaRamp(HDC dc, U16* ramp)
{
   if (!dc || !ramp)
      return false;
   SDL_Window* sdl = reinterpret_cast<SDL_Window*>(dc);
   // SDL wants three separate channel tables, so red starts at entry 0, green at 256 and blue at
   // 512 of the one 768-entry array.
   return SDL_GetWindowGammaRamp(sdl, ramp, ramp + 256, ramp + 512) == 0;
}

bool SetDeviceGammaRamp(HDC dc, const U16* ramp)
{
   if (!dc || !ramp)
      return false;
   SDL_Window* sdl = reinterpret_cast<SDL_Window*>(dc);
   return SDL_SetWindowGammaRamp(sdl, ramp, ramp + 256, ramp + 512) == 0;
}

bool GetVersionEx(OSVERSIONINFO* info)
{
   if (!info)
      return false;
   platformMemset(info, 0, sizeof(*info));
   // A current NT-family system: no Windows 2000 work-arounds apply.
   info->dwMajorVersion = 6;
   info->dwMinorVersion = 1;
   info->dwBuildNumber = 7601;
   info->dwPlatformId = VER_PLATFORM_WIN32_NT;
   return true;
}

// The handle is the SDL window pointer itself, which the gamma calls cast back; it is not a
// separate object to release.
HDC GetDC(HWND window) { return reinterpret_cast<HDC>(sdlWindowOf(window)); }
} // namespace winapi
