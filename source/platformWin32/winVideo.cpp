// Opening the display from the preferences, the pixel-format services and the
// window's script functions of the video layer.
#include "platformWin32/winVideo.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"
#include "platform/platformVideo.h"
#include "platformWin32/winD3DVideo.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winOGLVideo.h"
#include "platformWin32/winV2Video.h"
#include "platformWin32/winWindow.h"

using namespace winapi;

namespace
{
// Brings up the display in two stages. initVideo lets the device classes probe for their hardware,
// hands the results to Video and stores the window's title and extent; openVideoFromPrefs then
// turns the preferences into a mode and tries device names until one opens. The pixel-format pair
// works apart from that: initPixelFormat fills in a request, and choosePixelFormat overwrites it
// with the format it picked from those of the device context. Desktop and window figures pass
// through the shared winState.
void keepResponsive()
{
   MSG msg;
   // PM_NOREMOVE leaves the message in the queue, so nothing is lost before the real message pump
   // runs.
   PeekMessage(&msg, nullptr, PM_NOREMOVE);
}

void minimizeMainWindow() { Platform::minimizeWindow(); }
} // namespace

namespace Platform
{
void initPixelFormat(PIXELFORMATDESCRIPTOR* pfd, S32 colorBits, S32 depthBits, S32 stencilBits)
{
   // Clearing first leaves the fields not set below, such as the alpha and accumulation bits, at
   // zero, which asks for none.
   platformMemset(pfd, 0, sizeof(*pfd));
   pfd->nSize = sizeof(PIXELFORMATDESCRIPTOR);
   pfd->nVersion = 1;
   pfd->dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
   pfd->iPixelType = PFD_TYPE_RGBA;
   pfd->cColorBits = U8(colorBits);
   pfd->cDepthBits = U8(depthBits);
   pfd->cStencilBits = U8(stencilBits);
}

S32 choosePixelFormat(HDC dc, PIXELFORMATDESCRIPTOR* pfd)
{
   PIXELFORMATDESCRIPTOR candidate;
   // The call returns the highest format index of the device context. On failure it returns 0, the
   // loop below does not run and the result is 0.
   S32 count = wglDescribePixelFormat(dc, 1, sizeof(candidate), &candidate);
   if (count > 256)
      count = 256;
   // Format indices start at 1, so 0 can stand for "nothing found yet".
   S32 best = 0;
   PIXELFORMATDESCRIPTOR bestPfd{};
   for (S32 i = 1; i <= count; ++i)
   {
      if (!wglDescribePixelFormat(dc, i, sizeof(candidate), &candidate))
         continue;
      // Skips the system's generic software formats, colour-index formats and formats lacking a
      // requested flag. Extra flags in the candidate do no harm.
      if ((candidate.dwFlags & PFD_GENERIC_FORMAT) || candidate.iPixelType != PFD_TYPE_RGBA ||
          (candidate.dwFlags & pfd->dwFlags) != pfd->dwFlags)
         continue;
      // The first format to pass the filter becomes the one to beat, so a poor match is still
      // returned in preference to 0.
      if (!best)
      {
         best = i;
         bestPfd = candidate;
         continue;
      }
      // Colour, then depth, then stencil: the first property where the best
      // differs from the request decides.
      bool replace = false;
      if (bestPfd.cColorBits != pfd->cColorBits &&
          (candidate.cColorBits == pfd->cColorBits || candidate.cColorBits > bestPfd.cColorBits))
         replace = true;
      else if (bestPfd.cDepthBits != pfd->cDepthBits &&
               (candidate.cDepthBits == pfd->cDepthBits || candidate.cDepthBits > bestPfd.cDepthBits))
         replace = true;
      else if (bestPfd.cStencilBits != pfd->cStencilBits &&
               (candidate.cStencilBits == pfd->cStencilBits ||
                (pfd->cStencilBits > 0 && candidate.cStencilBits > bestPfd.cStencilBits)))
         replace = true;
      if (replace)
      {
         best = i;
         bestPfd = candidate;
      }
   }
   // The descriptor changes only on success; after a result of 0 the caller still holds its own
   // request.
   if (best)
      *pfd = bestPfd;
   return best;
}

void initVideo(S32 width, S32 height, const char* title)
{
   Con::printMessage("Video Init:");
   Video::init();
   // Gives the video layer a way to minimise the window through a plain function pointer.
   Video::minimizeWindowHook = &minimizeMainWindow;
   keepResponsive();

   if (Video::installDevice(OpenGLDevice::create()))
      Con::printMessage("   Accelerated OpenGL display device detected.");
   else
      Con::printMessage("   Accelerated OpenGL display device not detected.");
   if (drawsOffscreen())
      Con::printMessage("   Drawing off screen: the window is not shown.");
   keepResponsive();
   if (Video::installDevice(D3DDevice::create()))
      Con::printMessage("   Accelerated D3D device detected.");
   else
      Con::printMessage("   Accelerated D3D device not detected.");
   keepResponsive();
   if (Video::installDevice(Voodoo2Device::create()))
      Con::printMessage("   Voodoo 2 display device detected.");
   else
      Con::printMessage("   Voodoo 2 display device not detected.");
   Con::printMessage(" ");
   keepResponsive();

   winState.videoStarted = true;
   // Title and extent are stored before the display opens: createMainWindow uses the stored title,
   // and centerWindow reads the extent from winState.
   setWindowTitle(title);
   setWindowExtent(width, height);
   winState.processId = GetCurrentProcessId();
   keepResponsive();
   openVideoFromPrefs();
}

bool openVideoFromPrefs()
{
   Video::clearResolution();
   const bool fullScreen = Con::getBoolVariable("$pref::Video::fullScreen", false);
   const VideoModePref mode = readVideoModePref(fullScreen);
   const char* preferred = Con::getVariable("$pref::Video::displayDevice");
   // The player's choice comes first, then a fixed order. With "D3D" preferred the attempts run
   // D3D, OpenGL, D3D, Voodoo2, stopping at the first that opens.
   const char* names[] = {preferred ? preferred : "", "OpenGL", "D3D", "Voodoo2"};
   for (const char* name : names)
      if (Video::setDevice(name, U32(mode.width), U32(mode.height), U32(mode.bitDepth), fullScreen))
      {
         centerWindow(hasMenuBar());
         return true;
      }
   return false;
}
} // namespace Platform

//------------------------------------------------------------------------------
// Script functions of the video layer that need the window

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "()")
{
   // Room for 15 characters and the terminator: "1920 1080 32" needs 13 bytes in all.
   char* out = Con::allocReturnBuffer(16);
   platformSprintf(out, 16, "%d %d %d", winState.desktopWidth, winState.desktopHeight, winState.desktopDepth);
   return out;
}

ConsoleFunction(minimizeWindow, void, 1, 1, "()") { Platform::minimizeWindow(); }

ConsoleFunction(restoreWindow, void, 1, 1, "()") { Platform::restoreWindow(); }
