// The Direct3D-wrapper display device: the GL interface bound from the
// wrapper library pair, with its own mode switch and lost-device handling.
#include "platformWin32/winD3DVideo.h"

#include "console/console.h"
#include "platform/platform.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winVideo.h"
#include "platformWin32/winWindow.h"

using namespace winapi;

bool GL_EXT_Init();

// Carries the lost state from one swapBuffers() call to the next; being static, it is shared by
// all devices of this class.
bool D3DDevice::deviceLost = false;

namespace
{
constexpr const char* WrapperGL = "opengl2d3d.dll";
constexpr const char* WrapperGLU = "glu2d3d.dll";

// True only when 16-bit windows are forced and the desktop runs at another depth. Both shutdown
// and the windowed mode switch use it to decide whether display settings are involved.
bool desktopDepthChangeNeeded() { return winDisplayFlags.force16BitWindow && winState.desktopDepth != 16; }
} // namespace

D3DDevice::D3DDevice() { init(); }

void D3DDevice::init()
{
   deviceName = "D3D";
   WinDisplayDevice::init();
}

// Tries out the wrapper before a device exists and returns null if it can't be used. Any GL
// library already loaded is unloaded first, and on success the wrapper pair stays bound.
DisplayDevice* D3DDevice::create()
{
   OSVERSIONINFO os;
   // Refuses the NT family up to major version 4. Other platform ids pass whatever their version,
   // as does a failed version query.
   if (GetVersionEx(&os) && os.dwPlatformId == VER_PLATFORM_WIN32_NT && os.dwMajorVersion <= 4)
      return nullptr;
   if (GL_IsLoaded())
      GL_Shutdown();
   if (!GL_Init(WrapperGL, WrapperGLU))
   {
      GL_Shutdown();
      return nullptr;
   }

   HWND testWindow = WinVideo::createTestWindow("D3DTest");
   bool found = false;
   if (HDC dc = testWindow ? GetDC(testWindow) : nullptr)
   {
      PIXELFORMATDESCRIPTOR pfd;
      // Only pixel format 1 is probed, the same index that setScreenMode() later sets without
      // searching.
      found = wglDescribePixelFormat(dc, 1, sizeof(pfd), &pfd) != 0;
   }
   WinVideo::destroyTestWindow(testWindow, "D3DTest");
   if (!found)
      return nullptr;

   D3DDevice* device = new D3DDevice();
   DisplayDevice* openGL = Video::getDevice("OpenGL");
   // The windowed-mode restriction is taken over from the OpenGL device, so that device has to be
   // registered earlier for it to count; without it windowed mode is allowed.
   device->fullScreenOnly = openGL ? openGL->isFullScreenOnly() : false;
   return device;
}

bool D3DDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   bool needResurrect = false;
   if (!WinVideo::startDevice(WrapperGL, WrapperGLU, needResurrect))
      return false;

   // Forced, because an unchanged resolution would otherwise return early without building a
   // window and context for this device.
   if (!setScreenMode(width, height, bpp, fullScreen || fullScreenOnly, true, false))
      return false;
   // Needs the device context made by the mode switch. shutdown() writes the ramp back only if
   // this read succeeded, so an unfilled ramp is never applied.
   restoreGamma = GetDeviceGammaRamp(winVideo.appDC, savedRamp);

   WinVideo::printDriverInfo();
   // This flag comes from startDevice() and is separate from the one inside setScreenMode(); it
   // can be acted on only now that a rendering context exists.
   if (needResurrect)
      WinVideo::resurrectGraphics();

   GL_EXT_Init();
   Con::setVariable("$pref::Video::displayDevice", "D3D");
   Con::setBoolVariable("$SwapIntervalSupported", false);
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", false);
   Con::setBoolVariable("$pref::environmentMaps", false);

   if (!Con::getBoolVariable("$DisableSystemProfiling", false))
   {
      const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
      const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      vendor = vendor ? vendor : "";
      renderer = renderer ? renderer : "";
      const char* profiledVendor = Con::getVariable("$pref::Video::profiledVendor");
      const char* profiledRenderer = Con::getVariable("$pref::Video::profiledRenderer");
      // The card defaults are applied only when the vendor or renderer differs from the stored
      // pair. Both are then stored, so the next activation on the same card leaves the preferences
      // alone.
      if (!profiledVendor || platformStrcmp(vendor, profiledVendor) || !profiledRenderer ||
          platformStrcmp(renderer, profiledRenderer))
      {
         Con::setIntVariable("$pref::Video::safeModeOn", 1);
         WinVideo::applyWrapperCardDefaults();
         Con::setIntVariable("$pref::OpenGL::disableEXTFogCoord", 0);
         Con::setVariable("$pref::Video::profiledVendor", vendor);
         Con::setVariable("$pref::Video::profiledRenderer", renderer);
      }
   }
   return true;
}

void D3DDevice::shutdown()
{
   // The ramp goes back while the device context still exists, before dropContext(). The library
   // is unloaded last because the steps above may still need it.
   if (restoreGamma)
      SetDeviceGammaRamp(winVideo.appDC, savedRamp);
   WinVideo::dropContext();
   if (Video::isFullScreen() || desktopDepthChangeNeeded())
      ChangeDisplaySettings(nullptr, 0);
   GL_Shutdown();
}

bool D3DDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   // Keeps the caller's request, since fullScreenOnly may turn fullScreen on below;
   // finishModeChange() is given this original value.
   const bool fullScreenArg = fullScreen;
   if (!fullScreen)
   {
      if (fullScreenOnly)
      {
         Con::printWarning("D3DDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
         fullScreen = true;
      }
      else if (S32(width) >= winState.desktopWidth || S32(height) >= winState.desktopHeight)
      {
         Con::printWarning(
             "D3DDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
         if (!resolutionList.empty())
         {
            // Searches from the end of the list for a size below the desktop. With 640x480,
            // 800x600 and 1024x768 on a 1024x768 desktop it stops at 800x600. Index 0 is taken
            // untested when nothing else fits, which also keeps the unsigned counter from passing
            // below zero.
            U32 i = resolutionList.size() - 1;
            for (; i > 0; --i)
               if (S32(resolutionList[i].w) < winState.desktopWidth &&
                   S32(resolutionList[i].h) < winState.desktopHeight)
                  break;
            width = resolutionList[i].w;
            height = resolutionList[i].h;
            bpp = resolutionList[i].bpp;
         }
      }
   }
   // Tested after the replacement above, so a size taken from the list has to meet the minimum as
   // well.
   if (width < 640 || height < 480)
   {
      Con::printWarning("D3DDevice::setScreenMode -- can't go smaller than 640x480!");
      return false;
   }

   Resolution newRes(width, height, bpp);
   if (fullScreen)
   {
      if (fullScreenOnly)
         newRes.bpp = 16;
      // An exact match in the list wins. Failing that, a size within the work area goes to the
      // closest mode and a larger one falls back to the first entry, so an unlisted 2000x1500 with
      // a work area of 1600x1200 uses entry 0. An empty list ends in failure.
      const Resolution* exact = nullptr;
      for (const Resolution& r : resolutionList)
         if (r == newRes)
            exact = &r;
      if (exact)
         newRes = *exact;
      else if (S32(width) <= winState.workAreaRight && S32(height) <= winState.workAreaBottom)
      {
         const Resolution* mode = WinVideo::closestMode(resolutionList, newRes, true);
         if (!mode)
            return false;
         newRes = *mode;
      }
      else if (!resolutionList.empty())
         newRes = resolutionList[0];
      else
         return false;
   }
   else
      newRes.bpp = winDisplayFlags.force16BitWindow ? 16 : U32(winState.desktopDepth);

   if (!forceIt && newRes == Video::getResolution() && fullScreen == Video::isFullScreen())
      return true;

   Con::printMessage("Setting screen mode to %dx%dx%d (%s)...", newRes.w, newRes.h, newRes.bpp,
                     fullScreen ? "fs" : "w");

   bool needResurrect = false;
   // The old context and window go before the display mode changes. Windows lets a window's pixel
   // format be set only once, so the new context needs a new window.
   if (!WinVideo::killContext(Video::graphicsReleased(), true, needResurrect, "Deleting the rendering context..."))
      return false;
   WinVideo::destroyWindow();

   // Filled in by enterFullScreen(). From then on it must either be destroyed here on failure or
   // be passed to finishModeChange().
   HWND curtain = nullptr;
   if (fullScreen)
   {
      if (!WinVideo::enterFullScreen(newRes, "D3DDevice", curtain))
         return false;
   }
   else
   {
      // A switch from one window size to another leaves the display settings alone unless the
      // desktop depth has to change.
      if (Video::isFullScreen() || desktopDepthChangeNeeded())
      {
         if (desktopDepthChangeNeeded())
         {
            Con::printMessage("Changing the display settings to %dx%dx%d...", winState.desktopWidth,
                              winState.desktopHeight, newRes.bpp);
            // Only the colour depth is flagged as set, so the zero width and height are ignored
            // and the desktop keeps its size.
            DEVMODE devMode{newRes.bpp, 0, 0, DM_BITSPERPEL};
            const S32 result = ChangeDisplaySettings(&devMode, 0);
            if (result != DISP_CHANGE_SUCCESSFUL)
            {
               Video::setFullScreenFlag(true);
               Con::setBoolVariable("$pref::Video::fullScreen", true);
               ChangeDisplaySettings(nullptr, 0);
               Con::printError("D3DDevice::setScreenMode - ChangeDisplaySettings failed.");
               WinVideo::displayChangeFailed(result);
               return false;
            }
         }
         else
         {
            Con::printMessage("Changing to the desktop display settings (%dx%dx%d)...", winState.desktopWidth,
                              winState.desktopHeight, winState.desktopDepth);
            ChangeDisplaySettings(nullptr, 0);
         }
      }
      Video::setFullScreenFlag(false);
   }
   Con::setBoolVariable("$pref::Video::fullScreen", Video::isFullScreen());

   Con::printMessage("Creating a new %swindow...", fullScreen ? "full-screen " : "");
   if (!Platform::createMainWindow(S32(newRes.w), S32(newRes.h), fullScreen))
   {
      if (curtain)
         DestroyWindow(curtain);
      return false;
   }
   if (!fullScreen)
   {
      // The requested size is the drawing area, so the rectangle is first grown by the frame and
      // menu. Centring uses that outer size: 816 wide in a work area of 1600 puts x at 392.
      RECT rect{0, 0, S32(newRes.w), S32(newRes.h)};
      AdjustWindowRect(&rect, 0, Platform::hasMenuBar());
      const S32 w = rect.right - rect.left;
      const S32 h = rect.bottom - rect.top;
      const S32 x = (winState.workAreaRight - w) / 2;
      const S32 y = (winState.workAreaBottom - h) / 2;
      if (!SetWindowPos(winState.appWindow, x, y))
      {
         Con::printError("D3DDevice::setScreenMode\nSetWindowPos failed trying to move the window to (%d,%d) and size "
                         "it to %dx%d.",
                         x, y, w, h);
         return false;
      }
   }
   else
      setWindowFullScreen(winState.appWindow, true);

   if (!WinVideo::acquireDeviceContext(false))
      return false;
   PIXELFORMATDESCRIPTOR pfd;
   // The format has to be set on the device context before a rendering context can be created from
   // it.
   wglDescribePixelFormat(winVideo.appDC, 1, sizeof(pfd), &pfd);
   wglSetPixelFormat(winVideo.appDC, 1, &pfd);
   WinVideo::printPixelFormat(pfd);

   if (!WinVideo::createRenderingContext(false))
      return false;
   if (needResurrect)
      WinVideo::resurrectGraphics();

   WinVideo::finishModeChange(newRes, fullScreenArg, curtain, true, repaint);
   return true;
}

// Returns true while the device counts as lost. In that state nothing is swapped; each call only
// polls the wrapper, and once the poll gives zero the device is reactivated and false is returned.
bool D3DDevice::swapBuffers()
{
   if (!deviceLost)
   {
      deviceLost = wglSwapBuffers(winVideo.appDC) != 0;
      return deviceLost;
   }
   if (dwglCopyContext(nullptr, nullptr, 0))
      return true;
   // Cleared before the reactivation so that a swap made during it takes the normal path. The menu
   // bars are detached and attached around it, when the scripts define those functions.
   deviceLost = false;
   if (Con::isFunction("detachMenuBars"))
      Con::executeFunctionArgs(1, "detachMenuBars");
   Video::reactivate(true);
   if (Con::isFunction("attachMenuBars"))
      Con::executeFunctionArgs(1, "attachMenuBars");
   return false;
}

// Ignores the value and still reports success, so callers can't tell that the gamma is unchanged.
bool D3DDevice::setGammaCorrection(F32) { return true; }
