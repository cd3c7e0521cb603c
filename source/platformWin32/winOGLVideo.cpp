// The Windows display devices' shared base and steps (mode enumeration, gamma
// ramp, context and window changes), the OpenGL display device and the card
// profiles it runs.
#include "platformWin32/winOGLVideo.h"

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/fileStream.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformCPU.h"
#include "platformWin32/winGLBinding.h"
#include "platformWin32/winVideo.h"
#include "platformWin32/winWindow.h"

using namespace winapi;

// Shared by the helpers and the devices: a null hGLRC means there is no rendering context to
// release, and a null appDC makes setScreenMode fetch a fresh device context.
WinVideoState winVideo;
WinDisplayFlags winDisplayFlags;

bool GL_EXT_Init();

namespace
{
// Both lists fill while runCardProfiles runs the profile scripts, which call the console functions
// at the end, and they are emptied when it finishes. They own the strings their entries point to.
std::vector<WinVideo::CardProfile> gCardProfiles;
std::vector<WinVideo::OSCardProfile> gOSCardProfiles;

// Null stays null. Otherwise the caller owns the copy and must free it with delete[].
char* copyText(const char* text)
{
   if (!text)
      return nullptr;
   char* copy = new char[platformStrlen(text) + 1];
   platformStrcpy(copy, text);
   return copy;
}

// glGetString gives null when no context is current; turning that into an empty string lets
// callers compare and measure the text without a check.
const char* glText(GLenum name)
{
   const char* text = reinterpret_cast<const char*>(glGetString(name));
   return text ? text : "";
}

// The vendor and renderer of a profile are substrings to look for, so a profile vendor "Foo"
// matches a driver vendor "Foo Corp". A profile renderer of "*" accepts whatever renderer the
// driver reports.
bool matches(const char* vendor, const char* renderer, const char* glVendor, const char* glRenderer)
{
   return platformStrstr(glVendor, vendor) && (!platformStrcmp(renderer, "*") || platformStrstr(glRenderer, renderer));
}

// Exact comparison, unlike the substring search in matches: one changed character in the driver's
// renderer text counts as a different card.
bool equalsPref(const char* text, const char* pref)
{
   const char* value = Con::getVariable(pref);
   return value && !platformStrcmp(text, value);
}

// A file that cannot be opened is skipped silently, so a profile script may be absent without
// stopping the profiling. The text is evaluated only if the whole read succeeded, and the file is
// closed before the script runs.
void executeProfileScript(const char* fileName)
{
   FileStream stream;
   if (!stream.open(fileName, FileStream::Read))
      return;
   const U32 size = stream.getStreamSize();
   std::string text(size, '\0');
   const bool ok = stream.read(size, text.data());
   stream.close();
   if (ok)
      Con::evaluate(text.c_str(), false, fileName);
}
} // namespace

//------------------------------------------------------------------------------
// Shared helpers

namespace WinVideo
{
// Adds modes of at least 640x480 in 16 or 32 bits, each once. Windows reports one size several
// times, for instance once per refresh rate, and since the entries compared carry just size and
// depth, those repeats collapse into one.
void addModes(Vector<Resolution>& list, const Resolution* modes, U32 count)
{
   for (U32 i = 0; i < count; ++i)
   {
      const Resolution& m = modes[i];
      if (m.w < 640 || m.h < 480 || (m.bpp != 16 && m.bpp != 32))
         continue;
      bool listed = false;
      for (const Resolution& r : list)
         listed = listed || r == m;
      if (!listed)
         list.push_back(m);
   }
}

// Returns an exact match if there is one, otherwise the mode with the smallest sum of width and
// height differences, the earlier one on a tie. The pointer goes into the list, so it is valid
// only until the list changes; an empty list gives null.
const Resolution* closestMode(const Vector<Resolution>& list, const Resolution& wanted, bool countDepth)
{
   if (list.empty())
      return nullptr;
   for (const Resolution& r : list)
      if (r == wanted)
         return &r;
   const Resolution* best = nullptr;
   S64 bestDistance = 0;
   for (const Resolution& r : list)
   {
      // For a wanted 1000x700, 1024x768 scores 24 + 68 = 92 and 800x600 scores 200 + 100 = 300, so
      // the first wins. Widening to S64 before subtracting keeps a smaller value minus a larger
      // one from wrapping.
      S64 distance = std::llabs(S64(r.h) - S64(wanted.h)) + std::llabs(S64(r.w) - S64(wanted.w));
      // A wrong depth costs a single point, so depth decides between modes of the same size and
      // hardly weighs against a difference in size.
      if (countDepth && r.bpp != wanted.bpp)
         distance += 1;
      if (!best || distance < bestDistance)
      {
         best = &r;
         bestDistance = distance;
      }
   }
   return best;
}

// Fills 768 entries: the same 256-step curve for red, green and blue in turn. With gamma 2, entry
// 128 is 0.5 squared times 65535 = 16383.75, stored as 16383.
void buildGammaRamp(F32 gamma, U16* ramp)
{
   for (U32 i = 0; i < 256; ++i)
   {
      const F64 value = std::pow(F64(i) / 256.0, F64(gamma)) * 65535.0;
      ramp[i] = U16(U32(value));
      ramp[i + 256] = ramp[i];
      ramp[i + 512] = ramp[i];
   }
}

// Undoes buildGammaRamp by solving each entry for its exponent and averaging the results. Only the
// first 256 entries are read, so the red curve speaks for all three. For entry 128 holding 16383,
// log(0.25) / log(0.5) gives about 2.
F32 gammaFromRamp(const U16* ramp)
{
   F64 sum = 0.0;
   U32 count = 0;
   // Entry 0 is left out because log(0) has no finite value. From 1 to 255 the divisor log(i /
   // 256) is negative, so it cannot be zero.
   for (U32 i = 1; i < 256; ++i)
   {
      const U16 v = ramp[i];
      // Clipped entries would distort the average: 0 has no finite logarithm, and 65535 would
      // count as an exponent of 0 whatever the real gamma is.
      if (v == 0 || v == 65535)
         continue;
      sum += std::log(F64(v) / 65535.0) / std::log(F64(i) / 256.0);
      ++count;
   }
   // A ramp of only extremes names no gamma: treat it as linear, never 0/0.
   return count ? F32(sum / count) : 1.0f;
}

// Returns 0 for the NT family from major version 4, 1 for the Windows 95 family, 2 for other
// systems and 3 when the version query fails. OpenGLDevice::create tests for 0.
S32 getOSType()
{
   OSVERSIONINFO info;
   if (!GetVersionEx(&info))
      return 3;
   if (info.dwPlatformId == VER_PLATFORM_WIN32_NT)
      return info.dwMajorVersion >= 4 ? 0 : 2;
   if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
      return 1;
   return 2;
}

// Returns true at once when there is no context. The steps run in a fixed order: the game frees
// its graphics while the context is still current, then the context is made not current, then it
// is deleted.
bool killContext(bool skipRelease, bool deleteIt, bool& released, const char* deleteMessage)
{
   if (!winVideo.hGLRC)
      return true;
   if (!skipRelease)
   {
      Con::printMessage("Killing the texture manager...");
      if (Game)
         Game->releaseGraphics();
      // Tells the caller that it owes a resurrectGraphics call once a new context exists. It is
      // set before the later steps, so it can be true even when this function returns false.
      released = true;
   }
   Con::printMessage("Making the rendering context not current...");
   if (!dwglMakeCurrent(nullptr, nullptr))
   {
      Con::printError("Unable to make the rendering context not current!");
      return false;
   }
   Con::printMessage("%s", deleteMessage);
   // With deleteIt false the context is just detached; the handle is forgotten below either way,
   // so the next mode change creates a new context.
   if (deleteIt && !dwglDeleteContext(winVideo.hGLRC))
   {
      Con::printError("Unable to delete the rendering context!");
      return false;
   }
   winVideo.hGLRC = nullptr;
   return true;
}

// Clearing appDC and appWindow is what makes setScreenMode create a new window and fetch a new
// device context. Call killContext first, because the rendering context was made on this window's
// device context.
void destroyWindow(bool printRelease)
{
   if (winVideo.appDC)
   {
      if (printRelease)
         Con::printMessage("Releasing the device context...");
      winVideo.appDC = nullptr;
   }
   winState.menuBar = nullptr;
   if (winState.appWindow)
   {
      Con::printMessage("Destroying the window...");
      DestroyWindow(winState.appWindow);
      winState.appWindow = nullptr;
   }
}

// Tears down whatever the previous device left, in dependency order: context, window, GL library.
// The new library is then loaded, but no window or context exists until the device sets a screen
// mode.
bool startDevice(const char* glLibrary, const char* gluLibrary, bool& released)
{
   if (!killContext(false, true, released, "Deleting the rendering context ..."))
      return false;
   destroyWindow();
   if (GL_IsLoaded())
      GL_Shutdown();
   GL_Init(glLibrary, gluLibrary);
   return true;
}

// The quiet counterpart of killContext: it prints nothing, does not ask the game to release its
// graphics and ignores failures. The window itself stays.
void dropContext()
{
   dwglMakeCurrent(nullptr, nullptr);
   if (winVideo.hGLRC)
      dwglDeleteContext(winVideo.hGLRC);
   winVideo.hGLRC = nullptr;
   winVideo.appDC = nullptr;
}

void resurrectGraphics()
{
   Con::printMessage("Resurrecting the texture manager...");
   if (Game)
      Game->restoreGraphics();
}

void showWindowInFront()
{
   ShowWindow(winState.appWindow, SW_SHOW);
   SetForegroundWindow(winState.appWindow);
}

// Makes a popup without WS_VISIBLE, so it does not appear on screen; it exists to supply a device
// context whose pixel formats can be queried. CS_OWNDC gives the window a private context that
// lives until the window is destroyed.
HWND createTestWindow(const char* className)
{
   WNDCLASS testClass{};
   testClass.style = CS_OWNDC;
   testClass.lpfnWndProc = &DefWindowProc;
   testClass.className = className;
   RegisterClass(testClass);
   const UTF16 empty[1] = {0};
   return CreateWindow(className, empty, WS_POPUP, 0, 0, 640, 480);
}

// The window goes before its class, since Windows refuses to unregister a class that still has
// windows. The GL library loaded for the test is unloaded too, so a device must load it again in
// startDevice.
void destroyTestWindow(HWND window, const char* className)
{
   if (window)
      DestroyWindow(window);
   UnregisterClass(className);
   GL_Shutdown();
}

// Covers the desktop with a curtain window, then switches the display. On success the caller owns
// the curtain and must destroy it, normally through finishModeChange; on failure it is destroyed
// here and curtain is null.
bool enterFullScreen(const Resolution& res, const char* deviceClass, HWND& curtain)
{
   Con::printMessage("Changing the display settings to %dx%dx%d...", res.w, res.h, res.bpp);
   curtain = Platform::createCurtainWindow(winState.desktopWidth, winState.desktopHeight);
   DEVMODE devMode{res.bpp, res.w, res.h, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT};
   const S32 result = ChangeDisplaySettings(&devMode, CDS_FULLSCREEN);
   if (result != DISP_CHANGE_SUCCESSFUL)
   {
      // The flag and the preference go back to windowed, and a null mode asks Windows to return to
      // the desktop settings stored in the registry.
      Video::setFullScreenFlag(false);
      Con::setBoolVariable("$pref::Video::fullScreen", false);
      ChangeDisplaySettings(nullptr, 0);
      Con::printError("%s::setScreenMode - ChangeDisplaySettings failed.", deviceClass);
      displayChangeFailed(result);
      if (curtain)
         DestroyWindow(curtain);
      curtain = nullptr;
      return false;
   }
   Video::setFullScreenFlag(true);
   return true;
}

// Needs winState.appWindow to exist. The result lands in winVideo.appDC, which
// createRenderingContext then uses.
bool acquireDeviceContext(bool reportFailure)
{
   Con::printMessage("Acquiring a new device context...");
   winVideo.appDC = GetDC(winState.appWindow);
   if (winVideo.appDC)
      return true;
   if (reportFailure)
      Con::printError("Failed to create a valid device context!");
   return false;
}

// The device context must already have a pixel format, or wgl cannot create a context on it. If
// creation works but making it current fails, hGLRC stays set, so a later killContext can still
// clean it up.
bool createRenderingContext(bool reportFailure)
{
   Con::printMessage("Creating a new rendering context...");
   winVideo.hGLRC = dwglCreateContext(winVideo.appDC);
   if (!winVideo.hGLRC)
   {
      if (reportFailure)
         Con::printError("Failed to create a GL rendering context!");
      return false;
   }
   Con::printMessage("Making the new rendering context current...");
   if (!dwglMakeCurrent(winVideo.appDC, winVideo.hGLRC))
   {
      if (reportFailure)
         Con::printError("Failed to make the rendering context current!");
      return false;
   }
   return true;
}

void printPixelFormat(const PIXELFORMATDESCRIPTOR& pfd)
{
   Con::printMessage("Pixel format set:");
   Con::printMessage("  %d color bits, %d depth bits, %d stencil bits", pfd.cColorBits, pfd.cDepthBits,
                     pfd.cStencilBits);
}

// The last step of a mode change, run once the window and context are ready. It records the mode,
// lifts the curtain, and brings the window to the front if asked.
void finishModeChange(const Resolution& res, bool fullScreenPref, HWND curtain, bool show, bool repaint)
{
   Video::setCurrentResolution(res);
   // The requested size is the fallback; when the window can report its client area, that real
   // size is passed on, as Windows may have limited the window.
   S32 clientWidth = S32(res.w), clientHeight = S32(res.h);
   RECT client{};
   if (GetClientRect(winState.appWindow, &client))
   {
      clientWidth = client.right - client.left;
      clientHeight = client.bottom - client.top;
   }
   Platform::setWindowExtent(clientWidth, clientHeight);
   storeResolution(res, fullScreenPref);
   if (curtain)
      DestroyWindow(curtain);
   if (show)
      showWindowInFront();
   if (repaint)
      evaluate("resetCanvas();");
}

// Writes fixed values over whatever these preferences held, without looking at a card profile.
void applyWrapperCardDefaults()
{
   Con::setIntVariable("$pref::OpenGL::disableEXTCompiledVertexArray", 0);
   Con::setIntVariable("$pref::OpenGL::disableSubImage", 0);
   Con::setIntVariable("$pref::OpenGL::noEnvColor", 1);
   Con::setIntVariable("$pref::OpenGL::disableARBTextureCompression", 0);
   Con::setIntVariable("$pref::Interior::lockArrays", 1);
   Con::setIntVariable("$pref::TS::skipFirstFog", 0);
}

void printDriverInfo()
{
   Con::printMessage("OpenGL driver information:");
   if (const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR)))
      Con::printMessage("  Vendor: %s", vendor);
   if (const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
      Con::printMessage("  Renderer: %s", renderer);
   if (const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
      Con::printMessage("  Version: %s", version);
}

// The text is vendor, renderer, version and extensions with tabs between them. The extra 4 bytes
// in the size are the three tabs and the terminator.
const char* driverInfoText()
{
   const char* vendor = glText(GL_VENDOR);
   const char* renderer = glText(GL_RENDERER);
   const char* version = glText(GL_VERSION);
   const char* extensions = glText(GL_EXTENSIONS);
   const U32 size =
       platformStrlen(vendor) + platformStrlen(renderer) + platformStrlen(version) + platformStrlen(extensions) + 4;
   char* out = Con::allocReturnBuffer(size);
   platformSprintf(out, size, "%s\t%s\t%s\t%s", vendor, renderer, version, extensions);
   return out;
}

// Saves width, height and depth as text, such as "1024 768 32". Full-screen and windowed modes
// have separate preferences, so changing one leaves the other's last size intact.
void storeResolution(const Resolution& res, bool fullScreen)
{
   char text[32];
   platformSprintf(text, sizeof(text), "%d %d %d", res.w, res.h, res.bpp);
   Con::setVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes", text);
}

// Any result other than the restart and bad-mode codes gets the general hardware message.
void displayChangeFailed(S32 result)
{
   const char* message = result == DISP_CHANGE_RESTART   ? "You must restart your machine to get the specified mode."
                         : result == DISP_CHANGE_BADMODE ? "The specified mode is not supported by this device."
                                                         : "Hardware failed to switch to the specified mode.";
   Platform::AlertOK("Display Change Failed", message);
}

void evaluate(const char* text) { Con::evaluate(text); }

// Weighs the extensions found in gGLState. With none of them the score is 5 * 5 = 25; with all of
// them it is 5 * (10 + 2 + 3 + 5) = 100. Multitexture weighs the most, adding 25 by itself.
S32 cardScore()
{
   const GLExtensionState& s = gGLState;
   return 5 * (5 * (S32(s.hasMultitexture) + 1) + 2 * S32(s.hasVertexArrayRange) + 3 * S32(s.hasCompiledVertexArray) +
               S32(s.hasFXT1) + S32(s.hasS3TC) + S32(s.hasARBTextureCompression) + S32(s.hasPackedPixels) +
               S32(s.hasTextureEnvCombine));
}

// Adds a processor bonus to the score and picks a script by thirds of 100. A score of 25 at 500
// MHz gives 30 and the low profile; at 600 MHz the bonus is 10, the total 35 and the profile
// medium.
const char* defaultsScript(S32 score, U32 mhz)
{
   const S32 bonus = mhz < 400 ? 0 : mhz < 600 ? 5 : mhz < 800 ? 10 : 15;
   const S32 total = score + bonus;
   return total <= 33 ? "LowProfile.cs" : total <= 66 ? "MediumProfile.cs" : "HighProfile.cs";
}

// Stores deep copies, so the caller's strings need not outlive the call; clearCardProfiles frees
// them. An empty script name becomes null, so a single null test tells whether the card names its
// own script.
void addCardProfile(const CardProfile& profile)
{
   CardProfile copy = profile;
   copy.vendor = copyText(profile.vendor);
   copy.renderer = copyText(profile.renderer);
   copy.proFile = profile.proFile && profile.proFile[0] ? copyText(profile.proFile) : nullptr;
   gCardProfiles.push_back(copy);
}

void addOSCardProfile(const OSCardProfile& profile)
{
   OSCardProfile copy = profile;
   copy.vendor = copyText(profile.vendor);
   copy.renderer = copyText(profile.renderer);
   gOSCardProfiles.push_back(copy);
}

// Frees the strings before dropping the entries, because the profile structs are copied by plain
// assignment and do not free them. A null proFile is fine for delete[].
void clearCardProfiles()
{
   for (CardProfile& p : gCardProfiles)
   {
      delete[] p.vendor;
      delete[] p.renderer;
      delete[] p.proFile;
   }
   gCardProfiles.clear();
   for (OSCardProfile& p : gOSCardProfiles)
   {
      delete[] p.vendor;
      delete[] p.renderer;
   }
   gOSCardProfiles.clear();
}

// Loads the profile tables, turns the entry for this card into preferences, then runs a settings
// script if the card is new to the defaults. The vendor and renderer are the driver's GL strings,
// so a context must have been current when they were read.
void runCardProfiles(const char* vendor, const char* renderer)
{
   // Has to run before the search below, as this script is what fills the lists.
   executeProfileScript("CardProfiles.cs");

   const char* processorName = Processor::info().name;
   // A processor without a name, or whose name lacks the first word, is treated as the second
   // kind.
   const char* cpuWord = processorName && platformStrstr(processorName, "AMD") ? "AMD" : "Intel";
   const char* osWord = nullptr;
   OSVERSIONINFO os;
   if (GetVersionEx(&os))
   {
      if (os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
      {
         if (os.dwMinorVersion == 0)
            osWord = !platformStrcmp(cpuWord, "Intel") ? "W95" : nullptr;
         else if (os.dwMinorVersion == 10)
            osWord = os.szCSDVersion[1] == 'A' ? "W98SE" : "W98";
         else
            osWord = "WME";
      }
      else if (os.dwPlatformId == VER_PLATFORM_WIN32_NT && os.dwMajorVersion >= 5)
         osWord = "W2K";
   }
   if (osWord)
   {
      char fileName[64];
      // Joins processor word and system word, giving for example "AMDW2KCardProfiles.cs".
      platformSprintf(fileName, sizeof(fileName), "%s%sCardProfiles.cs", cpuWord, osWord);
      executeProfileScript(fileName);
   }

   const CardProfile* match = nullptr;
   // The first match wins, so entries added earlier take precedence: a specific renderer must be
   // listed ahead of a "*" entry for the same vendor.
   for (const CardProfile& p : gCardProfiles)
      if (matches(p.vendor, p.renderer, vendor, renderer))
      {
         match = &p;
         break;
      }

   const bool nt5 = os.dwPlatformId == VER_PLATFORM_WIN32_NT && os.dwMajorVersion == 5;
   S32 score = 0;
   if (match)
   {
      Con::setBoolVariable("$pref::Video::safeModeOn", match->safeMode);
      // Several profile fields say what the card can do while the preference says what to disable,
      // hence the negations here and for subImage and texCompress.
      Con::setBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", !match->lockArray);
      Con::setBoolVariable("$pref::OpenGL::disableSubImage", !match->subImage);
      Con::setBoolVariable("$pref::TS::fogTexture", match->fogTexture);
      Con::setBoolVariable("$pref::OpenGL::noEnvColor", match->noEnvColor);
      Con::setBoolVariable("$pref::Video::clipHigh", match->clipHigh);
      // On systems other than NT major version 5 the context is deleted regardless of what the
      // profile asks.
      Con::setBoolVariable("$pref::Video::deleteContext", match->deleteContext || !nt5);
      Con::setBoolVariable("$pref::OpenGL::disableARBTextureCompression", !match->texCompress);
      Con::setBoolVariable("$pref::Interior::lockArrays", match->interiorLock);
      Con::setBoolVariable("$pref::TS::skipFirstFog", match->skipFirstFog);
      Con::setBoolVariable("$pref::Video::only16", match->only16);
      Con::setBoolVariable("$pref::OpenGL::noDrawArraysAlpha", match->noArraysAlpha);
   }
   if (!match || !match->proFile)
   {
      Con::setIntVariable("$pref::Video::safeModeOn", 1);
      Con::setIntVariable("$pref::OpenGL::disableEXTCompiledVertexArray", 0);
      Con::setIntVariable("$pref::OpenGL::disableSubImage", 0);
      Con::setIntVariable("$pref::TS::fogTexture", 0);
      Con::setIntVariable("$pref::OpenGL::noEnvColor", 0);
      Con::setIntVariable("$pref::Video::clipHigh", 0);
      Con::setIntVariable("$pref::Video::deleteContext", 1);
      Con::setIntVariable("$pref::OpenGL::disableARBTextureCompression", 0);
      Con::setIntVariable("$pref::Interior::lockArrays", 1);
      Con::setIntVariable("$pref::TS::skipFirstFog", 0);
      Con::setIntVariable("$pref::Video::only16", 0);
      Con::setIntVariable("$pref::OpenGL::noDrawArraysAlpha", 0);
      // The score is computed just for this branch, since it serves to pick a default script when
      // no profile names one.
      score = cardScore();
   }

   // Remembers which card was profiled. OpenGLDevice::activate compares the driver's strings with
   // this pair to notice a changed card.
   Con::setVariable("$pref::Video::profiledVendor", vendor);
   Con::setVariable("$pref::Video::profiledRenderer", renderer);

   // The defaults pair is written after a settings script has run, so the script runs once per
   // card and later starts do not overwrite settings the player has changed since.
   const bool isDefaultsPair =
       equalsPref(vendor, "$pref::Video::defaultsVendor") && equalsPref(renderer, "$pref::Video::defaultsRenderer");
   if (!Con::getBoolVariable("$DisableSystemProfiling", false) && !isDefaultsPair)
   {
      if (match && match->proFile)
      {
         char fileName[256];
         platformSprintf(fileName, sizeof(fileName), "%s.cs", match->proFile);
         executeProfileScript(fileName);
      }
      else
         executeProfileScript(defaultsScript(score, Processor::info().mhz));

      const OSCardProfile* osMatch = nullptr;
      for (const OSCardProfile& p : gOSCardProfiles)
         if (matches(p.vendor, p.renderer, vendor, renderer))
         {
            osMatch = &p;
            break;
         }
      // A card without an entry in the system list gets all three set to true.
      Con::setBoolVariable("$pref::Video::allowOpenGL", osMatch ? osMatch->allowOpenGL : true);
      Con::setBoolVariable("$pref::Video::allowD3D", osMatch ? osMatch->allowD3D : true);
      Con::setBoolVariable("$pref::Video::preferOpenGL", osMatch ? osMatch->preferOpenGL : true);

      Con::setVariable("$pref::Video::defaultsVendor", vendor);
      Con::setVariable("$pref::Video::defaultsRenderer", renderer);
   }
   clearCardProfiles();
}
} // namespace WinVideo

//------------------------------------------------------------------------------
// WinDisplayDevice

void WinDisplayDevice::init()
{
   resolutionList.clear();
   DEVMODE mode;
   for (U32 i = 0; EnumDisplaySettings(i, &mode); ++i)
   {
      const Resolution r(mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel);
      WinVideo::addModes(resolutionList, &r, 1);
   }
}

bool WinDisplayDevice::swapBuffers() { return wglSwapBuffers(winVideo.appDC) != 0; }

const char* WinDisplayDevice::getDriverInfo() { return WinVideo::driverInfoText(); }

// On failure g is left untouched.
bool WinDisplayDevice::getGammaCorrection(F32& g)
{
   U16 ramp[3 * 256];
   if (!GetDeviceGammaRamp(winVideo.appDC, ramp))
      return false;
   g = WinVideo::gammaFromRamp(ramp);
   return true;
}

// The shared base has no swap control and reports that by returning false; OpenGLDevice supplies
// its own version.
bool WinDisplayDevice::setVerticalSync(bool) { return false; }

//------------------------------------------------------------------------------
// OpenGLDevice

OpenGLDevice::OpenGLDevice() { init(); }

void OpenGLDevice::init()
{
   deviceName = "OpenGL";
   WinDisplayDevice::init();
}

// Tests whether the driver offers a usable pixel format, using a temporary window, and returns
// null if it does not. The caller owns the device returned. Nothing from the test is kept except
// the flags and fullScreenOnly; activate loads the library again.
DisplayDevice* OpenGLDevice::create()
{
   WinDisplayFlags& flags = winDisplayFlags;
   flags.desktopHas16 = flags.desktopHas32 = false;
   DEVMODE mode;
   for (U32 i = 0; EnumDisplaySettings(i, &mode); ++i)
   {
      if (mode.dmPelsWidth < 480 || mode.dmPelsHeight < 360)
         continue;
      flags.desktopHas16 = flags.desktopHas16 || mode.dmBitsPerPel == 16;
      flags.desktopHas32 = flags.desktopHas32 || mode.dmBitsPerPel == 32;
   }
   // True only when the display lists both 16-bit and 32-bit modes of at least 480x360.
   flags.mayForce16BitDesktop = flags.desktopHas16 && flags.desktopHas32;

   if (GL_IsLoaded())
      GL_Shutdown();
   if (!GL_Init("opengl32", "glu32"))
      return nullptr;

   HWND testWindow = WinVideo::createTestWindow("OGLTest");
   HDC dc = testWindow ? GetDC(testWindow) : nullptr;

   bool accelerated = false;
   bool onlyFullScreen = false;
   if (dc)
   {
      PIXELFORMATDESCRIPTOR pfd;
      Platform::initPixelFormat(&pfd, 16, 16, 8);
      const S32 format = Platform::choosePixelFormat(dc, &pfd);
      const S32 desktopDepth = winState.desktopDepth;
      if (format)
      {
         wglDescribePixelFormat(dc, format, sizeof(pfd), &pfd);
         // PFD_GENERIC_FORMAT marks a format served by the generic GDI implementation rather than
         // by the driver, so its absence is taken as acceleration.
         accelerated = !(pfd.dwFlags & PFD_GENERIC_FORMAT);
         if (accelerated)
         {
            if (desktopDepth == 16 || pfd.cColorBits == 16)
               flags.force16BitWindow = true;
            // When this ends up true, setScreenMode turns windowed requests into full-screen ones
            // and fixes the depth at 16.
            if (desktopDepth >= 16 || flags.desktopHas32)
               onlyFullScreen = WinVideo::getOSType() == 0 && pfd.cColorBits == 16;
            else
            {
               Platform::initPixelFormat(&pfd, 32, 24, 8);
               const S32 format32 = Platform::choosePixelFormat(dc, &pfd);
               if (format32 && pfd.cColorBits == 16)
               {
                  Platform::AlertOK("Requires 16-Bit Desktop",
                                    "You must run in 16-bit color to run a Corvid game.\nPlease quit the game, set "
                                    "your desktop color depth to 16-bit\nand then restart the application.");
                  accelerated = false;
               }
            }
         }
      }
      else if (desktopDepth < 16 && !flags.mayForce16BitDesktop)
         Platform::AlertOK("Requires 16-Bit Desktop",
                           "You must run in 16-bit color to run a Corvid game.\nPlease quit the game, set your "
                           "desktop color depth to 16-bit\nand then restart the application.");
   }
   WinVideo::destroyTestWindow(testWindow, "OGLTest");

   if (!accelerated)
      return nullptr;
   OpenGLDevice* device = new OpenGLDevice();
   device->fullScreenOnly = onlyFullScreen;
   return device;
}

// Starts the device from nothing: old context and window torn down, library loaded, mode set,
// extensions read, card profiled. When profiles ran, the mode is set again from the preferences
// they may have changed.
bool OpenGLDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   Con::printMessage("Activating the OpenGL display device...");
   bool needResurrect = false;
   if (!WinVideo::startDevice("opengl32", "glu32", needResurrect))
      return false;

   bool profiled = false;
   OSVERSIONINFO os;
   GetVersionEx(&os);
   if (!fullScreenOnly && fullScreen && !winDisplayFlags.profilesApplied)
   {
      if (os.dwPlatformId == VER_PLATFORM_WIN32_NT && os.dwMajorVersion == 5)
      {
         // The card can be identified only through a live context, so a plain 640x480 window is
         // opened first. That way the card's preferences are in place before the switch to full
         // screen.
         if (!setScreenMode(640, 480, bpp, false, true, false))
            return false;
         const char* vendor = glText(GL_VENDOR);
         const char* renderer = glText(GL_RENDERER);
         if (!Con::getBoolVariable("$DisableSystemProfiling", false) &&
             (!equalsPref(vendor, "$pref::Video::profiledVendor") ||
              !equalsPref(renderer, "$pref::Video::profiledRenderer")))
         {
            // The strings belong to the GL driver, so copies are made before scripts get a chance
            // to change anything.
            std::string v = vendor, r = renderer;
            WinVideo::runCardProfiles(v.c_str(), r.c_str());
            profiled = true;
         }
      }
      // Limits this early pass to one attempt per run, whether or not any profile was applied.
      winDisplayFlags.profilesApplied = true;
   }

   // The mode is forced because startDevice has removed the window and context: even a mode equal
   // to the recorded one has to be built.
   if (!setScreenMode(width, height, bpp, fullScreen || fullScreenOnly, true, false))
      return false;

   // Keeps the desktop's gamma so that shutdown can put it back; restoreGamma stays false when the
   // ramp could not be read.
   restoreGamma = GetDeviceGammaRamp(winVideo.appDC, savedRamp);
   WinVideo::printDriverInfo();

   // startDevice made the game release its graphics, and setScreenMode restores only what it
   // released itself, so the debt is settled here with the new context current.
   if (needResurrect)
      WinVideo::resurrectGraphics();

   // Needs a current context, and must come before the check of hasSwapControl below.
   GL_EXT_Init();
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");

   bool ranProfiles = profiled;
   if (!profiled)
   {
      const std::string vendor = glText(GL_VENDOR);
      const std::string renderer = glText(GL_RENDERER);
      const bool same = equalsPref(vendor.c_str(), "$pref::Video::profiledVendor") &&
                        equalsPref(renderer.c_str(), "$pref::Video::profiledRenderer");
      if (Con::getBoolVariable("$DisableSystemProfiling", false) || !same)
      {
         WinVideo::runCardProfiles(vendor.c_str(), renderer.c_str());
         ranProfiles = true;
      }
   }
   if (ranProfiles)
   {
      applyModeLimits();
      const bool fs = Con::getBoolVariable("$pref::Video::fullScreen", true) || fullScreen;
      const Resolution res = Video::readResolutionPref(fs);
      // Not forced, so this returns early when the preferences still name the mode already
      // running.
      setScreenMode(res.w, res.h, res.bpp, fs, false, false);
   }

   if (gGLState.hasSwapControl)
      setVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync", false));
   Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
   return true;
}

// Goes in reverse order of activation: gamma first, while the device context is still held, then
// the rendering context, then the desktop mode. The window is not destroyed here.
void OpenGLDevice::shutdown()
{
   Con::printMessage("Shutting down the OpenGL display device...");
   if (winVideo.hGLRC)
   {
      if (restoreGamma)
         SetDeviceGammaRamp(winVideo.appDC, savedRamp);
      Con::printMessage("Making the GL rendering context not current...");
      dwglMakeCurrent(nullptr, nullptr);
      if (Con::getBoolVariable("$pref::Video::deleteContext", true))
      {
         Con::printMessage("Deleting the GL rendering context...");
         dwglDeleteContext(winVideo.hGLRC);
      }
      winVideo.hGLRC = nullptr;
   }
   if (winVideo.appDC)
   {
      Con::printMessage("Releasing the device context...");
      winVideo.appDC = nullptr;
   }
   if (Video::isFullScreen())
   {
      Con::printMessage("Restoring the desktop display settings (%dx%dx%d)...", winState.desktopWidth,
                        winState.desktopHeight, winState.desktopDepth);
      ChangeDisplaySettings(nullptr, 0);
      if (winState.appWindow)
         setWindowFullScreen(winState.appWindow, false);
   }
}

// Settles the mode first, then drops what cannot be kept, switches the display, and creates
// whichever of window, device context and rendering context is missing. Surviving parts are
// reused. The null handles left by killContext and destroyWindow drive the later steps.
bool OpenGLDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
   const bool safeMode = Con::getBoolVariable("$pref::Video::safeModeOn", false);
   // fullScreen may be forced to true below; the original request decides which preference
   // finishModeChange stores the resolution in.
   const bool fullScreenArg = fullScreen;
   const Resolution current = Video::getResolution();
   const bool currentFullScreen = Video::isFullScreen();

   if (!fullScreen)
   {
      if (fullScreenOnly)
      {
         Con::printWarning("OpenGLDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
         fullScreen = true;
      }
      else if (S32(width) >= winState.workAreaRight || S32(height) >= winState.workAreaBottom)
         Con::printWarning(
             "OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
   }
   if (width < 640 || height < 480)
   {
      Con::printWarning("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!");
      return false;
   }

   Resolution newRes(width, height, bpp);
   if (fullScreen)
   {
      if (fullScreenOnly)
         newRes.bpp = 16;
      // Full screen can use only modes the display lists, so the request snaps to the nearest one.
      const Resolution* mode = WinVideo::closestMode(resolutionList, newRes, true);
      if (!mode)
      {
         // Nothing to switch to: the display offers no full-screen mode.
         Con::printError("OpenGLDevice::setScreenMode - no full-screen mode is available.");
         return false;
      }
      newRes = *mode;
   }
   else
      newRes.bpp = U32(winState.desktopDepth);

   // Compared after snapping, so asking for 1000x700 in full screen while the nearest mode,
   // 1024x768, is already running changes nothing.
   if (!forceIt && newRes == current && fullScreen == currentFullScreen)
      return true;

   Con::printMessage("Setting screen mode to %dx%dx%d (%s)...", newRes.w, newRes.h, newRes.bpp,
                     fullScreen ? "fs" : "w");

   bool needResurrect = false;
   // Windows lets a window's pixel format be set once, so a new depth needs a new window and with
   // it a new context. Safe mode also rebuilds whenever full screen is entered, left or changed;
   // going from one window size to another is spared.
   if (newRes.bpp != current.bpp || (safeMode && (fullScreen != currentFullScreen || fullScreen)))
   {
      if (!WinVideo::killContext(Video::graphicsReleased(), Con::getBoolVariable("$pref::Video::deleteContext", true),
                                 needResurrect, "Deleting the rendering context..."))
         return false;
      WinVideo::destroyWindow();
   }
   else if (winState.appWindow && fullScreen != currentFullScreen)
   {
      Con::printMessage("Changing the window style...");
      if (!setWindowStyle(winState.appWindow, fullScreen))
         Con::printError("SetWindowLong failed to change the window style!");
   }

   HWND curtain = nullptr;
   if (!fullScreen)
   {
      if (winState.appWindow)
         ShowWindow(winState.appWindow, SW_SHOW);
      if (currentFullScreen)
      {
         Con::printMessage("Changing to the desktop display settings (%dx%dx%d)...", winState.desktopWidth,
                           winState.desktopHeight, winState.desktopDepth);
         ChangeDisplaySettings(nullptr, 0);
         if (winState.appWindow)
            setWindowFullScreen(winState.appWindow, false);
      }
      Video::setFullScreenFlag(false);
   }
   else
   {
      if (winState.appWindow)
         ShowWindow(winState.appWindow, SW_SHOW);
      if (!WinVideo::enterFullScreen(newRes, "OpenGLDevice", curtain))
         return false;
   }
   // Written from the flag, which both branches above have just settled, so it reflects the mode
   // actually reached.
   Con::setBoolVariable("$pref::Video::fullScreen", Video::isFullScreen());

   bool newWindow = false;
   if (!winState.appWindow)
   {
      Con::printMessage("Creating a new %swindow...", fullScreen ? "full-screen " : "");
      if (!Platform::createMainWindow(S32(newRes.w), S32(newRes.h), fullScreen))
      {
         Con::printError("Failed to create a new window!");
         if (curtain)
            DestroyWindow(curtain);
         return false;
      }
      newWindow = true;
   }

   if (!fullScreen)
   {
      RECT rect{0, 0, S32(newRes.w), S32(newRes.h)};
      // Grows the rectangle from client size to outer size, since centring has to count the
      // borders and any menu bar.
      AdjustWindowRect(&rect, 0, Platform::hasMenuBar());
      const S32 w = rect.right - rect.left;
      const S32 h = rect.bottom - rect.top;
      // Centres the window in the work area: an outer width of 1030 in 1280 gives x = 125. A
      // window as large as the area or larger starts at 0, so its top left corner stays reachable.
      const S32 x = w < winState.workAreaRight ? (winState.workAreaRight - w) / 2 : 0;
      const S32 y = h < winState.workAreaBottom ? (winState.workAreaBottom - h) / 2 : 0;
      if (!SetWindowSize(winState.appWindow, S32(newRes.w), S32(newRes.h)) || !SetWindowPos(winState.appWindow, x, y))
      {
         Con::printError("OpenGLDevice::setScreenMode\nSetWindowPos failed trying to move the window to (%d,%d) and "
                         "size it to %dx%d.",
                         x, y, w, h);
         return false;
      }
   }
   else if (!setWindowFullScreen(winState.appWindow, true))
   {
      Con::printError("OpenGLDevice::setScreenMode\nSetWindowPos failed to move the window to (0,0) and size it to "
                      "%dx%d.",
                      newRes.w, newRes.h);
      if (curtain)
         DestroyWindow(curtain);
      return false;
   }

   bool newDC = false;
   if (!winVideo.appDC)
   {
      if (!WinVideo::acquireDeviceContext(true))
         return false;
      newDC = true;
   }

   // A reused window already has its pixel format, which cannot be set again. For a new one this
   // has to happen before the rendering context is created.
   if (newWindow)
   {
      PIXELFORMATDESCRIPTOR pfd;
      Platform::initPixelFormat(&pfd, newRes.bpp, 24, 8);
      const S32 format = Platform::choosePixelFormat(winVideo.appDC, &pfd);
      if (!format)
      {
         Con::printError("Failed to choose a pixel format!");
         return false;
      }
      wglDescribePixelFormat(winVideo.appDC, format, sizeof(pfd), &pfd);
      if (!wglSetPixelFormat(winVideo.appDC, format, &pfd))
      {
         Con::printError("Failed to set the pixel format!");
         return false;
      }
      WinVideo::printPixelFormat(pfd);
   }

   bool reloadMask = false;
   if (!winVideo.hGLRC)
   {
      if (!WinVideo::createRenderingContext(true))
         return false;
      // Rows of pixel data are read as tightly packed. With GL's default of 4, a 5-pixel RGB row
      // of 15 bytes would be read as 16 and the image would skew. It is set before the textures
      // are uploaded again.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (needResurrect)
         WinVideo::resurrectGraphics();
      reloadMask = true;
   }
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   // A new device or rendering context has none of the graphics layer's GL programs: it builds them again.
   if ((newDC || reloadMask) && Video::glContextMadeHook)
      Video::glContextMadeHook();
   // The swap setting does not carry over to a new window, so the preference is applied again. On
   // the first activation, activate also does this after reading the extensions.
   if (newDC && gGLState.hasSwapControl)
      setVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync", false));

   WinVideo::finishModeChange(newRes, fullScreenArg, curtain, true, repaint);
   return true;
}

bool OpenGLDevice::setGammaCorrection(F32 g)
{
   U16 ramp[3 * 256];
   WinVideo::buildGammaRamp(g, ramp);
   return SetDeviceGammaRamp(winVideo.appDC, ramp);
}

// Returns false both when the extension is missing and when the driver refuses. An interval of 1
// waits for one vertical refresh per swap; 0 does not wait.
bool OpenGLDevice::setVerticalSync(bool on)
{
   if (!gGLState.hasSwapControl)
      return false;
   return wglSwapIntervalEXT(on ? 1 : 0) != 0;
}

//------------------------------------------------------------------------------
// Script functions

ConsoleFunction(addCardProfile, void, 16, 16,
                "(string vendor, string renderer, bool safeMode, bool lockArray, bool subImage, bool fogTexture, "
                "bool noEnvColor, bool clipHigh, bool deleteContext, bool texCompress, bool interiorLock, "
                "bool skipFirstFog, bool only16, bool noArraysAlpha, string proFile)")
{
   WinVideo::CardProfile p{};
   p.vendor = argv[1];
   p.renderer = argv[2];
   // The order must match the script arguments exactly, because the loop assigns by position:
   // argv[0] is the function name, argv[1] and argv[2] the card, argv[3] to argv[14] these twelve
   // flags, and argv[15] the script name.
   bool* flags[] = {&p.safeMode,     &p.lockArray,    &p.subImage,      &p.fogTexture,
                    &p.noEnvColor,   &p.clipHigh,     &p.deleteContext, &p.texCompress,
                    &p.interiorLock, &p.skipFirstFog, &p.only16,        &p.noArraysAlpha};
   for (U32 i = 0; i < 12; ++i)
      *flags[i] = platformAtob(argv[3 + i]);
   p.proFile = argv[15];
   WinVideo::addCardProfile(p);
}

ConsoleFunction(addOSCardProfile, void, 6, 6,
                "(string vendor, string renderer, bool allowOpenGL, bool allowD3D, bool preferOpenGL)")
{
   // Passing argv pointers is fine here, because WinVideo::addOSCardProfile copies both strings
   // before it returns.
   WinVideo::addOSCardProfile(
       WinVideo::OSCardProfile{argv[1], argv[2], platformAtob(argv[3]), platformAtob(argv[4]), platformAtob(argv[5])});
}
