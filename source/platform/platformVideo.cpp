// The video layer: device list, device selection by name and preferences,
// mode changes on the current device, focus changes and gamma correction.
#include "platform/platformVideo.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platform/platformGL.h"

// The game shell's focus handlers.
void gameReactivate();
void gameDeactivate(bool stopDrawing);

namespace
{
// The state shared by all Video functions. busy is raised around calls into a device, so that
// deactivate and reactivate return at once when they are reached from inside such a call.
struct VideoState
{
   Vector<DisplayDevice*> deviceList;
   DisplayDevice* current = nullptr;
   // The mode functions below only read this and fullScreen; both change through
   // setCurrentResolution, setFullScreenFlag and clearResolution.
   Resolution currentRes;
   bool fullScreen = false;
   bool busy = false;
   // Set when setDevice leaves one device for another and cleared after a successful activation,
   // so after a failed one the next success still restores the game's graphics.
   bool graphicsReleased = false;
   bool reactivating = false;
   bool deactivated = false;
   F32 gammaOffset = 0.0f;
   // -1 means not read yet. Once known, it stays the base to which gammaOffset (-0.5 to 0.5) is
   // added.
   F32 baseGamma = -1.0f;
};

VideoState& state()
{
   static VideoState s;
   return s;
}

// The device list owns its devices, so a pointer obtained from getDevice or currentDevice is dead
// after this.
void freeDevice(DisplayDevice* device)
{
   device->resolutionList.clear();
   delete device;
}

// Returns -1 when nothing matches. The comparison respects case, unlike the wantsOpenGL and
// wantsD3D tests in setDevice; a null name or an unnamed device never matches.
S32 findDevice(const char* name)
{
   const VideoState& v = state();
   for (S32 i = 0; i < S32(v.deviceList.size()); ++i)
      if (name && v.deviceList[i]->deviceName && !platformStrcmp(v.deviceList[i]->deviceName, name))
         return i;
   return -1;
}

void removeDevice(S32 index)
{
   VideoState& v = state();
   freeDevice(v.deviceList[index]);
   v.deviceList.erase(U32(index));
}

void releaseGameGraphics()
{
   if (Game)
      Game->releaseGraphics();
}

void restoreGameGraphics()
{
   if (Game)
      Game->restoreGraphics();
}

// Reads the base gamma from the current device on first need, before setDevice or
// setGammaCorrectionPref applies an offset. Reading it again later would take in the offset
// already applied, and corrections would pile up.
bool knowBaseGamma()
{
   VideoState& v = state();
   if (v.baseGamma == -1.0f && v.current)
   {
      F32 g;
      if (v.current->getGammaCorrection(g))
         v.baseGamma = g;
   }
   return v.baseGamma != -1.0f;
}
} // namespace

void (*Video::minimizeWindowHook)() = nullptr;
void (*Video::glContextMadeHook)() = nullptr;

// The preference is text such as "800 600 32". Numbers that are missing or cannot be read stay 0,
// and so does the whole result when the variable has no text.
Resolution Video::readResolutionPref(bool fullScreen)
{
   const char* text = Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
   S32 w = 0, h = 0, bpp = 0;
   if (text)
      platformSscanf(text, "%d %d %d", &w, &h, &bpp);
   return Resolution(U32(w), U32(h), U32(bpp));
}

//------------------------------------------------------------------------------
// DisplayDevice

bool DisplayDevice::setResolution(U32 width, U32 height, U32 bpp)
{
   return setScreenMode(width, height, bpp, Video::isFullScreen(), false, true);
}

bool DisplayDevice::toggleFullScreen()
{
   const Resolution res = Video::getResolution();
   return setScreenMode(res.w, res.h, res.bpp, !Video::isFullScreen(), false, true);
}

// Walks down from the end of the list to the first mode of the current depth that is no wider and
// differs in height. With 640x480, 800x600 and 1024x768 listed at one depth and 1024x768 current,
// it skips the equal height and picks 800x600. This relies on the list running from small to
// large. When nothing fits, i ends at 0 and the first entry is used if its depth matches.
bool DisplayDevice::prevRes()
{
   if (resolutionList.empty())
      return false;
   const Resolution cur = Video::getResolution();
   U32 i = resolutionList.size() - 1;
   for (; i > 0; --i)
   {
      const Resolution& r = resolutionList[i];
      if (r.bpp == cur.bpp && r.w <= cur.w && r.h != cur.h)
         break;
   }
   const Resolution r = resolutionList[i];
   if (r.bpp == cur.bpp)
      return Video::setResolution(r.w, r.h, r.bpp);
   return false;
}

// The mirror of prevRes: walks up to the first mode of the same depth that is at least as wide and
// differs in height. The loop stops short of the last entry, which is the fallback and is checked
// for depth only.
bool DisplayDevice::nextRes()
{
   if (resolutionList.empty())
      return false;
   const Resolution cur = Video::getResolution();
   U32 i = 0;
   for (; i < resolutionList.size() - 1; ++i)
   {
      const Resolution& r = resolutionList[i];
      if (r.bpp == cur.bpp && r.w >= cur.w && r.h != cur.h)
         break;
   }
   // A copy, not a reference, so the values hold even if the mode change alters resolutionList.
   const Resolution r = resolutionList[i];
   if (r.bpp == cur.bpp)
      return Video::setResolution(r.w, r.h, r.bpp);
   return false;
}

// Erases modes from the list itself, so switching a preference off later does not bring them back
// here. Both loops run backwards so that an erase does not disturb the indices still to be
// visited. 1152x864 itself passes clipHigh, while 1280x720 goes because of its width.
void DisplayDevice::applyModeLimits()
{
   if (Con::getBoolVariable("$pref::Video::clipHigh", false))
      for (S32 i = S32(resolutionList.size()) - 1; i >= 0; --i)
         if (resolutionList[i].w > 1152 || resolutionList[i].h > 864)
            resolutionList.erase(U32(i));
   if (Con::getBoolVariable("$pref::Video::only16", false))
      for (S32 i = S32(resolutionList.size()) - 1; i >= 0; --i)
         if (resolutionList[i].bpp == 32)
            resolutionList.erase(U32(i));
}

const char* DisplayDevice::getResolutionList()
{
   applyModeLimits();
   if (resolutionList.empty())
      return nullptr;

   // Each entry is at most 15 characters with its tab.
   const U32 size = resolutionList.size() * 16 + 1;
   char* out = Con::allocReturnBuffer(size);
   out[0] = 0;
   U32 len = 0;
   for (const Resolution& r : resolutionList)
   {
      char entry[32];
      platformSprintf(entry, sizeof(entry), "%d %d %d\t", r.w, r.h, r.bpp);
      const U32 n = platformStrlen(entry);
      // Stops at a whole entry instead of running past the buffer. Three modes get 49 bytes, and
      // an entry such as "1024 768 32" with its tab takes 12.
      if (len + n >= size)
         break;
      platformStrcpy(out + len, entry);
      len += n;
   }
   // Turns the tab after the last entry into the terminator, so the list has no empty last field.
   if (len)
      out[len - 1] = 0;
   return out;
}

//------------------------------------------------------------------------------
// Video

void Video::init() { destroy(); }

// Also serves as init, which leaves an empty list and no current device. The current device is
// shut down while it still exists, and the pointer is cleared before the list deletes its devices.
void Video::destroy()
{
   VideoState& v = state();
   if (v.current)
   {
      v.busy = true;
      v.current->shutdown();
      v.busy = false;
   }
   v.current = nullptr;
   for (DisplayDevice* device : v.deviceList)
      freeDevice(device);
   v.deviceList.clear();
}

// Takes ownership: the device is deleted by destroy, or by setDevice when the preferences rule it
// out.
bool Video::installDevice(DisplayDevice* dev)
{
   if (!dev)
      return false;
   state().deviceList.push_back(dev);
   return true;
}

// Finds the device, shuts down a different current one, lets the preferences redirect the request
// or drop a device from the list, then activates what is left. A redirect calls this function
// again with the other name. An unknown name returns before anything is changed.
bool Video::setDevice(const char* renderName, U32 width, U32 height, U32 bpp, bool fullScreen)
{
   VideoState& v = state();
   if (!renderName)
      renderName = "";
   const S32 deviceIndex = findDevice(renderName);
   S32 openGLIndex = findDevice("OpenGL");
   S32 d3dIndex = findDevice("D3D");
   const bool wantsOpenGL = !platformStricmp(renderName, "OpenGL");
   const bool wantsD3D = !platformStricmp(renderName, "D3D");

   const bool allowD3D = Con::getBoolVariable("$pref::Video::allowD3D", false);
   const bool allowOpenGL = Con::getBoolVariable("$pref::Video::allowOpenGL", false);

   if (deviceIndex == -1)
   {
      Con::printWarning("\"%s\" display device not found!", renderName);
      return false;
   }

   // Held as a pointer because removeDevice below can shift the list and make deviceIndex stale.
   DisplayDevice* device = v.deviceList[deviceIndex];
   if (v.current && v.current != device)
   {
      Con::printMessage("Deactivating the previous display device...");
      // The game lets go of its graphics while the old device is still up; shutting down first
      // would take the device away from under them.
      releaseGameGraphics();
      v.graphicsReleased = true;
      v.current->shutdown();
   }

   // This test comes first, so with both devices listed and both allow preferences off, a request
   // for either one ends on D3D: OpenGL is redirected or removed, and allowD3D is not consulted.
   if (openGLIndex != -1 && !allowOpenGL)
   {
      if (wantsOpenGL)
      {
         // The redirect needs a device to go to: with no D3D device listed the
         // OpenGL device is the only way to a display.
         if (d3dIndex != -1)
         {
            // A redirect uses the saved mode for full screen or window, not the width, height and
            // depth passed in.
            const Resolution res = Video::readResolutionPref(fullScreen);
            return setDevice("D3D", res.w, res.h, res.bpp, fullScreen);
         }
         Con::setBoolVariable("$pref::Video::appliedPref", true);
      }
      else
      {
         removeDevice(openGLIndex);
      }
   }
   else if (d3dIndex != -1)
   {
      if (allowD3D)
      {
         // An OpenGL request is turned into D3D only until appliedPref is set. After that first
         // choice, a later request for OpenGL is honoured even without preferOpenGL.
         if (wantsOpenGL && !Con::getBoolVariable("$pref::Video::preferOpenGL", false) &&
             !Con::getBoolVariable("$pref::Video::appliedPref", false))
         {
            const Resolution res = Video::readResolutionPref(fullScreen);
            Con::setBoolVariable("$pref::Video::appliedPref", true);
            return setDevice("D3D", res.w, res.h, res.bpp, fullScreen);
         }
         Con::setBoolVariable("$pref::Video::appliedPref", true);
      }
      else
      {
         if (wantsD3D)
         {
            const Resolution res = Video::readResolutionPref(fullScreen);
            return setDevice("OpenGL", res.w, res.h, res.bpp, fullScreen);
         }
         removeDevice(d3dIndex);
      }
   }
   else
   {
      Con::setBoolVariable("$pref::Video::appliedPref", true);
   }

   Con::printMessage("Activating the %s display device...", renderName);
   v.current = device;
   v.busy = true;
   const bool result = device->activate(width, height, bpp, fullScreen);
   v.deactivated = false;
   v.busy = false;

   if (result)
   {
      if (v.graphicsReleased)
      {
         restoreGameGraphics();
         v.graphicsReleased = false;
      }
      // The base gamma may come from an earlier device; the user's offset is applied again because
      // the newly activated device has not been given it.
      if (knowBaseGamma())
         device->setGammaCorrection(v.baseGamma + v.gammaOffset);
      Con::evaluate("resetCanvas();");
   }

   // Starts at 0 so that a query which writes nothing ends in the warning below.
   GLint maxTextureSize = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
   if (maxTextureSize > 0)
      Con::printMessage("Max Texture Size reported as: %d", maxTextureSize);
   else
      Con::printWarning("Max Texture Size reported as: %d !", maxTextureSize);
   return result;
}

// Zero values fall back to 800, 600 and 32 one by one, so 1024, 0, 0 asks for 1024x600x32.
// setResolution differs: it replaces only a zero depth, and with the current one.
bool Video::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   VideoState& v = state();
   if (!v.current)
      return false;
   if (!width)
      width = 800;
   if (!height)
      height = 600;
   if (!bpp)
      bpp = 32;
   v.busy = true;
   const bool result = v.current->setScreenMode(width, height, bpp, fullScreen, false, true);
   v.busy = false;
   return result;
}

bool Video::setResolution(U32 width, U32 height, U32 bpp)
{
   VideoState& v = state();
   if (!v.current)
      return false;
   if (!bpp)
      bpp = v.currentRes.bpp;
   v.busy = true;
   const bool result = v.current->setResolution(width, height, bpp);
   v.busy = false;
   return result;
}

bool Video::toggleFullScreen()
{
   VideoState& v = state();
   if (!v.current)
      return false;
   v.busy = true;
   const bool result = v.current->toggleFullScreen();
   v.busy = false;
   return result;
}

bool Video::prevRes()
{
   VideoState& v = state();
   if (!v.current)
      return false;
   // busy is a flag, not a count. The base prevRes and nextRes go through Video::setResolution,
   // which lowers it before returning, so code added after that inner call would run without its
   // cover.
   v.busy = true;
   const bool result = v.current->prevRes();
   v.busy = false;
   return result;
}

bool Video::nextRes()
{
   VideoState& v = state();
   if (!v.current)
      return false;
   v.busy = true;
   const bool result = v.current->nextRes();
   v.busy = false;
   return result;
}

Resolution Video::getResolution() { return state().currentRes; }
bool Video::isFullScreen() { return state().fullScreen; }

// Until another mode is recorded, the script function getRes gives "0 0 0".
void Video::clearResolution()
{
   state().currentRes = Resolution(0, 0, 0);
   state().fullScreen = false;
}

bool Video::swapBuffers() { return state().current ? state().current->swapBuffers() : false; }
const char* Video::getDriverInfo() { return state().current ? state().current->getDriverInfo() : nullptr; }
bool Video::getGammaCorrection(F32& g) { return state().current ? state().current->getGammaCorrection(g) : false; }
// Goes straight to the device and leaves gammaOffset alone, so the next activation or preference
// change can replace this value.
bool Video::setGammaCorrection(F32 g) { return state().current ? state().current->setGammaCorrection(g) : false; }
bool Video::setVerticalSync(bool on) { return state().current ? state().current->setVerticalSync(on) : false; }

// In a window only the game is told and the flag is set. In full screen, or when forced, the
// graphics are released, the device is shut down and the window is minimised, in that order.
// current is kept so that reactivate can bring the same device back. busy covers the hook too, so
// a focus change it causes is ignored.
void Video::deactivate(bool force)
{
   VideoState& v = state();
   if (v.busy)
      return;
   const bool fs = force || v.fullScreen;
   gameDeactivate(fs);
   if (v.current && fs)
   {
      v.busy = true;
      releaseGameGraphics();
      v.current->shutdown();
      if (minimizeWindowHook)
         minimizeWindowHook();
      v.busy = false;
   }
   v.deactivated = true;
}

// Activates the device with the recorded mode, so currentRes and fullScreen must still hold what
// was in use at deactivation. The game's graphics are restored only after activation, when there
// is a device to hold them again.
void Video::reactivate(bool force)
{
   VideoState& v = state();
   if (v.busy)
      return;
   const bool fs = force || v.fullScreen;
   if (v.current && fs)
   {
      v.busy = true;
      // Raised just for the activate call, so code running inside it can tell a return of focus
      // from a fresh start through isReactivating.
      v.reactivating = true;
      v.current->activate(v.currentRes.w, v.currentRes.h, v.currentRes.bpp, v.fullScreen);
      v.reactivating = false;
      v.deactivated = false;
      restoreGameGraphics();
      v.busy = false;
      if (v.baseGamma != -1.0f)
         v.current->setGammaCorrection(v.baseGamma + v.gammaOffset);
   }
   gameReactivate();
}

bool Video::isDeactivated() { return state().deactivated; }
bool Video::isReactivating() { return state().reactivating; }

DisplayDevice* Video::getDevice(const char* name)
{
   const S32 i = findDevice(name);
   return i == -1 ? nullptr : state().deviceList[i];
}

const char* Video::getDeviceList()
{
   VideoState& v = state();
   if (v.deviceList.empty())
      return nullptr;
   // One byte for the terminator, then each name plus one for its tab: "OpenGL" and "D3D" need 1 +
   // 7 + 4 = 12.
   U32 size = 1;
   for (DisplayDevice* device : v.deviceList)
      size += platformStrlen(device->deviceName ? device->deviceName : "") + 1;
   char* out = Con::allocReturnBuffer(size);
   out[0] = 0;
   for (U32 i = 0; i < v.deviceList.size(); ++i)
   {
      if (i)
         platformStrcat(out, "\t");
      platformStrcat(out, v.deviceList[i]->deviceName ? v.deviceList[i]->deviceName : "");
   }
   return out;
}

const char* Video::getResolutionList() { return state().current ? state().current->getResolutionList() : nullptr; }

// Maps 0 to 1 onto an offset with 0.5 as neutral and the sign turned round: 0.8 gives -0.3, 0
// gives 0.5, and 2 is clamped to 1 and gives -0.5. The offset is stored even without a device, and
// setDevice applies it on activation.
void Video::setGammaCorrectionPref(F32 value)
{
   VideoState& v = state();
   const F32 offset = -(std::clamp(value, 0.0f, 1.0f) - 0.5f);
   if (offset != v.gammaOffset && v.current && knowBaseGamma())
      v.current->setGammaCorrection(v.baseGamma + offset);
   v.gammaOffset = offset;
}

F32 Video::getGammaOffset() { return state().gammaOffset; }

// These two only record values; they do not touch the display.
void Video::setCurrentResolution(const Resolution& res) { state().currentRes = res; }
void Video::setFullScreenFlag(bool fullScreen) { state().fullScreen = fullScreen; }
bool Video::graphicsReleased() { return state().graphicsReleased; }
DisplayDevice* Video::currentDevice() { return state().current; }

//------------------------------------------------------------------------------
// Script functions

namespace
{
const char* resolutionText(const Resolution& r)
{
   char* out = Con::allocReturnBuffer(16);
   platformSprintf(out, 16, "%d %d %d", r.w, r.h, r.bpp);
   return out;
}
} // namespace

// Arguments left out keep the current mode. argc counts the function name, so a call with just a
// device has argc 2.
ConsoleFunction(setDisplayDevice, bool, 2, 6, "(string device, int width, int height, int bpp, bool fullScreen)")
{
   ConsoleArgs args(argc, argv);
   const Resolution cur = Video::getResolution();
   const U32 width = argc > 2 ? U32(platformAtoi(args[2])) : cur.w;
   const U32 height = argc > 3 ? U32(platformAtoi(args[3])) : cur.h;
   const U32 bpp = argc > 4 ? U32(platformAtoi(args[4])) : cur.bpp;
   const bool fullScreen = argc > 5 ? platformAtob(args[5]) : Video::isFullScreen();
   return Video::setDevice(args[1], width, height, bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5, "(int width, int height, int bpp, bool fullScreen)")
{
   return Video::setScreenMode(U32(platformAtoi(argv[1])), U32(platformAtoi(argv[2])), U32(platformAtoi(argv[3])),
                               platformAtob(argv[4]));
}

ConsoleFunction(toggleFullScreen, bool, 1, 1, "()") { return Video::toggleFullScreen(); }

ConsoleFunction(isFullScreen, bool, 1, 1, "()") { return Video::isFullScreen(); }

ConsoleFunction(switchBitDepth, bool, 1, 1, "()")
{
   if (!Video::isFullScreen())
   {
      Con::printWarning("Can only switch bit depth in full-screen mode!");
      return false;
   }
   const Resolution res = Video::getResolution();
   // 16 becomes 32, and any other depth becomes 16.
   return Video::setResolution(res.w, res.h, res.bpp == 16 ? 32 : 16);
}

ConsoleFunction(prevResolution, bool, 1, 1, "()") { return Video::prevRes(); }

ConsoleFunction(nextResolution, bool, 1, 1, "()") { return Video::nextRes(); }

ConsoleFunction(getRes, const char*, 1, 1, "()") { return resolutionText(Video::getResolution()); }

// A depth other than 16 or 32 is ignored: asking for 24 while running at 32 stays at 32.
ConsoleFunction(setRes, bool, 3, 4, "(int width, int height, int bpp)")
{
   const U32 width = U32(platformAtoi(argv[1]));
   const U32 height = U32(platformAtoi(argv[2]));
   U32 bpp = Video::getResolution().bpp;
   if (argc == 4)
   {
      const U32 requested = U32(platformAtoi(argv[3]));
      if (requested == 16 || requested == 32)
         bpp = requested;
   }
   return Video::setResolution(width, height, bpp);
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1, "()")
{
   const char* list = Video::getDeviceList();
   return list ? list : "";
}

// Works for any listed device, not just the current one, and applies the mode limits to that
// device's list as a side effect.
ConsoleFunction(getResolutionList, const char*, 2, 2, "(string device)")
{
   DisplayDevice* device = Video::getDevice(argv[1]);
   if (!device)
   {
      Con::printWarning("\"%s\" display device not found!", argv[1]);
      return "";
   }
   const char* list = device->getResolutionList();
   return list ? list : "";
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1, "()")
{
   const char* info = Video::getDriverInfo();
   return info ? info : "";
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "(string device)")
{
   DisplayDevice* device = Video::getDevice(argv[1]);
   if (!device)
   {
      Con::printWarning("\"%s\" display device not found!", argv[1]);
      return false;
   }
   return device->isFullScreenOnly();
}

// Takes the 0 to 1 preference value, not a raw gamma for the device.
ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "(float gamma)")
{
   Video::setGammaCorrectionPref(platformAtof(argv[1]));
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "(bool on)") { return Video::setVerticalSync(platformAtob(argv[1])); }
