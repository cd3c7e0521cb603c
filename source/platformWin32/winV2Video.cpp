// The Voodoo2 display device: full screen only, through the board's own GL
// library after the Glide libraries confirmed the board.
#include "platformWin32/winV2Video.h"

#include "console/console.h"
#include "platform/platform.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winVideo.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/library.h"

using namespace winapi;

// Finds a Voodoo2 board and runs it as a full-screen, 16-bit display device. create() asks Glide 2
// for the board count and abilities, then Glide 3 for the hardware name, and builds a device only
// if both agree. The abilities travel through the static boardFlags, which init() turns into the
// resolution list. activate() loads the GL library, makes the window and sets its pixel format,
// then leaves the display mode and rendering context to setScreenMode().
bool GL_EXT_Init();

// Written by create() and read by init(), so it must be set before a device is constructed. Bit 1
// adds 800x600; bit 2 adds 960x720 and 1024x768.
U32 Voodoo2Device::boardFlags = 0;

namespace
{
// The Glide entry points the probe uses.
struct GlideHwConfig
{
   // The Glide library writes into this struct through a pointer, so the order and size of its
   // fields, reserved ones included, must stay as they are.
   S32 num_sst;
   struct
   {
      S32 type;
      struct
      {
         S32 fbRam;
         S32 fbiRev;
         S32 nTexelfx;
         S32 sliDetect;
         S32 reserved[16];
      } VoodooConfig;
      S32 reserved[32];
   } SSTs[4];
};
typedef S32 (*QueryBoardsFn)(GlideHwConfig*);
typedef void (*GlideInitFn)();
typedef S32 (*QueryHardwareFn)(GlideHwConfig*);
typedef void (*GlideShutdownFn)();
typedef const char* (*GetStringFn)(U32);
constexpr U32 GR_HARDWARE = 161;

void* openGlide(const char* name)
{
   char file[64];
   platformSprintf(file, sizeof(file), "%s.dll", name);
   void* library = WinLib::open(file);
   // Tries "glide2x.dll" first, then the bare "glide2x".
   return library ? library : WinLib::open(name);
}
} // namespace

// With SLI, a memory figure of 4 gives 3 (all modes) and 2 gives 1 (up to 800x600). Without SLI, 4
// gives 1 and 2 gives 0, leaving 640x480 alone.
U32 Voodoo2Device::flagsFor(bool sli, U32 memoryFigure)
{
   if (sli)
      return memoryFigure > 3 ? 3 : 1;
   return memoryFigure > 3 ? 1 : 0;
}

Voodoo2Device::Voodoo2Device() { init(); }

void Voodoo2Device::init()
{
   deviceName = "Voodoo2";
   fullScreenOnly = true;
   resolutionList.clear();
   resolutionList.push_back(Resolution(640, 480, 16));
   if (boardFlags & 1)
      resolutionList.push_back(Resolution(800, 600, 16));
   if (boardFlags & 2)
   {
      Con::printMessage("SLI detected.");
      resolutionList.push_back(Resolution(960, 720, 16));
      resolutionList.push_back(Resolution(1024, 768, 16));
   }
}

DisplayDevice* Voodoo2Device::create()
{
   // Clears what an earlier probe left, since the flags are static.
   boardFlags = 0;
   void* glide2 = openGlide("glide2x");
   if (!glide2)
      return nullptr;
   S32 boards = 0;
   if (auto query = reinterpret_cast<QueryBoardsFn>(WinLib::symbol(glide2, "_grSstQueryBoards@4")))
   {
      GlideHwConfig config{};
      query(&config);
      boards = config.num_sst;
   }
   // Also taken when the query function is missing, because boards then stays 0.
   if (!boards)
   {
      WinLib::close(glide2);
      return nullptr;
   }
   auto init2 = reinterpret_cast<GlideInitFn>(WinLib::symbol(glide2, "_grGlideInit@0"));
   auto hardware = reinterpret_cast<QueryHardwareFn>(WinLib::symbol(glide2, "_grSstQueryHardware@4"));
   auto shutdown2 = reinterpret_cast<GlideShutdownFn>(WinLib::symbol(glide2, "_grGlideShutdown@0"));
   // If an entry point is missing the probe goes on with flags 0, so the device would offer just
   // 640x480.
   if (init2 && hardware && shutdown2)
   {
      GlideHwConfig config{};
      init2();
      hardware(&config);
      // Only the first board's figures decide the flags.
      boardFlags = flagsFor(config.SSTs[0].VoodooConfig.sliDetect != 0, U32(config.SSTs[0].VoodooConfig.fbRam));
      shutdown2();
   }
   WinLib::close(glide2);

   void* glide3 = openGlide("glide3x");
   if (!glide3)
      return nullptr;
   auto init3 = reinterpret_cast<GlideInitFn>(WinLib::symbol(glide3, "_grGlideInit@0"));
   auto getString = reinterpret_cast<GetStringFn>(WinLib::symbol(glide3, "_grGetString@4"));
   auto shutdown3 = reinterpret_cast<GlideShutdownFn>(WinLib::symbol(glide3, "_grGlideShutdown@0"));
   bool voodoo2 = false;
   if (init3 && getString && shutdown3)
   {
      init3();
      const char* name = getString(GR_HARDWARE);
      // Compared before shutdown and close, while the library that supplied the string is still
      // loaded.
      voodoo2 = name && !platformStrcmp(name, "Voodoo2");
      shutdown3();
   }
   WinLib::close(glide3);
   return voodoo2 ? new Voodoo2Device() : nullptr;
}

// The unnamed depth and full-screen arguments are ignored: the mode is 16-bit full screen whatever
// the caller asks.
bool Voodoo2Device::activate(U32 width, U32 height, U32, bool)
{
   bool needResurrect = false;
   if (!WinVideo::startDevice("3dfxvgl", "glu32", needResurrect))
      return false;

   Video::setFullScreenFlag(true);
   Con::setVariable("$pref::Video::fullScreen", "true");
   Con::printMessage("Creating a new full-screen window...");
   if (!Platform::createMainWindow(S32(width), S32(height), true))
      return false;

   HDC dc = GetDC(winState.appWindow);
   PIXELFORMATDESCRIPTOR pfd;
   Platform::initPixelFormat(&pfd, 16, 16, 8);
   const S32 format = Platform::choosePixelFormat(dc, &pfd);
   wglDescribePixelFormat(dc, format, sizeof(pfd), &pfd);
   // Windows needs the pixel format set on the window's device context before a rendering context
   // can be made, so this precedes setScreenMode().
   if (!wglSetPixelFormat(dc, format, &pfd))
      return false;
   WinVideo::printPixelFormat(pfd);

   Resolution res = Video::getResolution();
   res.bpp = 16;
   Video::setCurrentResolution(res);
   // Forced, because with an unchanged resolution setScreenMode() would otherwise return early
   // without creating a context.
   if (!setScreenMode(width, height, 16, true, true, false))
      return false;

   // The driver strings can only be read with a rendering context, so this part must follow
   // setScreenMode().
   WinVideo::printDriverInfo();
   const char* reductions[] = {"$pref::OpenGL::mipReduction", "$pref::OpenGL::interiorMipReduction",
                               "$pref::OpenGL::skyMipReduction"};
   for (const char* name : reductions)
      if (Con::getIntVariable(name, 0) < 1)
         Con::setIntVariable(name, 1);
   const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
   const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
   const char* profiledVendor = Con::getVariable("$pref::Video::profiledVendor");
   const char* profiledRenderer = Con::getVariable("$pref::Video::profiledRenderer");
   // A missing string counts as a changed card, so the card defaults are applied then too.
   if (!vendor || !renderer || !profiledVendor || !profiledRenderer || platformStrcmp(vendor, profiledVendor) ||
       platformStrcmp(renderer, profiledRenderer))
   {
      WinVideo::applyWrapperCardDefaults();
      Con::setIntVariable("$pref::OpenGL::noDrawArraysAlpha", 1);
   }

   if (needResurrect)
      WinVideo::resurrectGraphics();
   WinVideo::showWindowInFront();
   GL_EXT_Init();
   Con::setBoolVariable("$SwapIntervalSupported", false);
   Con::setVariable("$pref::Video::displayDevice", "Voodoo2");
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
   return true;
}

void Voodoo2Device::shutdown()
{
   WinVideo::dropContext();
   // A null mode returns the display to the settings stored in the registry.
   ChangeDisplaySettings(nullptr, 0);
}

bool Voodoo2Device::setScreenMode(U32 width, U32 height, U32, bool fullScreen, bool forceIt, bool repaint)
{
   // Only a warning: the call carries on in full screen.
   if (!fullScreen)
      Con::printWarning("Sorry, the Voodoo 2 display device only supports full-screen!");
   const Resolution* mode = WinVideo::closestMode(resolutionList, Resolution(width, height, 16), false);
   if (!mode)
      return false;
   const Resolution newRes = *mode;
   // An unforced request for the current mode succeeds here, before the context is torn down.
   if (!forceIt && newRes == Video::getResolution())
      return true;

   Con::printMessage("Setting screen mode to %dx%dx16 (fs)...", newRes.w, newRes.h);
   bool released = false;
   if (!WinVideo::killContext(false, true, released, "Deleting the rendering context..."))
      return false;
   if (winVideo.appDC)
   {
      Con::printMessage("Releasing the device context...");
      winVideo.appDC = nullptr;
   }

   Con::printMessage("Changing the display settings to %dx%dx16...", newRes.w, newRes.h);
   HWND curtain = Platform::createCurtainWindow(winState.desktopWidth, winState.desktopHeight);
   DEVMODE devMode{16, newRes.w, newRes.h, DM_PELSWIDTH | DM_PELSHEIGHT};
   const S32 result = ChangeDisplaySettings(&devMode, CDS_FULLSCREEN);
   if (result != DISP_CHANGE_SUCCESSFUL)
   {
      // Goes back to the stored desktop mode before the failure is reported.
      ChangeDisplaySettings(nullptr, 0);
      if (curtain)
         DestroyWindow(curtain);
      WinVideo::displayChangeFailed(result);
      return false;
   }

   ShowWindow(winState.appWindow, SW_SHOW);
   if (!SetWindowSize(winState.appWindow, S32(newRes.w), S32(newRes.h)) ||
       !setWindowFullScreen(winState.appWindow, true))
   {
      Con::printError("Voodoo2Device::setScreenMode - SetWindowPos sizing to %dx%d failed.", newRes.w, newRes.h);
      if (curtain)
         DestroyWindow(curtain);
      return false;
   }

   // The order matters: the rendering context is made on the device context, so a failure of the
   // first skips the second.
   if (!WinVideo::acquireDeviceContext(false) || !WinVideo::createRenderingContext(false))
      return false;
   WinVideo::resurrectGraphics();

   WinVideo::finishModeChange(newRes, true, curtain, false, repaint);
   return true;
}

bool Voodoo2Device::getGammaCorrection(F32& g)
{
   // A fixed figure, not read from the board and not affected by setGammaCorrection().
   g = 0.8f;
   return true;
}

bool Voodoo2Device::setGammaCorrection(F32 g)
{
   // Three tables of 256 entries, 768 values in all.
   U16 ramp[3 * 256];
   WinVideo::buildGammaRamp(g, ramp);
   return wglSetDeviceGammaRamp3DFX(winVideo.appDC, ramp) != 0;
}
