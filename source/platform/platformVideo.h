#pragma once
// The video layer: the list of display devices, the current one, the current
// mode and the user's gamma correction. Everything that opens, switches or
// closes the display goes through here.
#include "core/tVector.h"
#include "platform/types.h"

struct Resolution
{
   U32 w = 0;
   U32 h = 0;
   U32 bpp = 0;

   Resolution() = default;
   Resolution(U32 width, U32 height, U32 depth) : w(width), h(height), bpp(depth) {}
   bool operator==(const Resolution& other) const { return w == other.w && h == other.h && bpp == other.bpp; }
   bool operator!=(const Resolution& other) const { return !(*this == other); }
};

class DisplayDevice
{
 public:
   const char* deviceName = nullptr;
   Vector<Resolution> resolutionList;
   bool fullScreenOnly = false;

   DisplayDevice() = default;
   virtual ~DisplayDevice() = default;

   virtual void init() = 0;
   virtual bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) = 0;
   virtual void shutdown() = 0;
   virtual bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                              bool repaint = true) = 0;
   virtual bool setResolution(U32 width, U32 height, U32 bpp);
   virtual bool toggleFullScreen();
   virtual bool swapBuffers() = 0;
   virtual const char* getDriverInfo() = 0;
   virtual bool getGammaCorrection(F32& g) = 0;
   virtual bool setGammaCorrection(F32 g) = 0;
   virtual bool setVerticalSync(bool on) = 0;

   bool prevRes();
   bool nextRes();
   /// Drops the modes the card's profile rules out (`$pref::Video::clipHigh`,
   /// `$pref::Video::only16`).
   void applyModeLimits();
   const char* getResolutionList();
   bool isFullScreenOnly() const { return fullScreenOnly; }
   const char* getDeviceName() const { return deviceName; }
};

namespace Video
{
void init();
void destroy();

bool installDevice(DisplayDevice* dev);
bool setDevice(const char* renderName, U32 width, U32 height, U32 bpp, bool fullScreen);
bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen);
bool setResolution(U32 width, U32 height, U32 bpp);
bool toggleFullScreen();
bool prevRes();
bool nextRes();
Resolution getResolution();
bool isFullScreen();
/// `$pref::Video::resolution` (full screen) or `$pref::Video::windowedRes` read
/// as "width height depth"; missing numbers are 0.
Resolution readResolutionPref(bool fullScreen);
void clearResolution();

bool swapBuffers();
const char* getDriverInfo();
bool getGammaCorrection(F32& g);
bool setGammaCorrection(F32 g);
bool setVerticalSync(bool on);

void deactivate(bool force = false);
void reactivate(bool force = false);
bool isDeactivated();
bool isReactivating();

DisplayDevice* getDevice(const char* name);
const char* getDeviceList();
const char* getResolutionList();

/// The user's gamma correction, 0..1 (0.5 leaves the device's own gamma).
void setGammaCorrectionPref(F32 value);
F32 getGammaOffset();

// What the devices write back into the layer.
void setCurrentResolution(const Resolution& res);
void setFullScreenFlag(bool fullScreen);
/// Set while the textures of the previous device were released by setDevice.
bool graphicsReleased();
/// The current device, or null.
DisplayDevice* currentDevice();

/// Hooks the window layer supplies: minimising the main window when a
/// full-screen display goes to the background. Null leaves the window as it is.
extern void (*minimizeWindowHook)();
/// Hook the graphics layer supplies: the OpenGL device calls it after it made a
/// new device or rendering context, which holds none of the graphics layer's
/// GL programs yet. Null does nothing.
extern void (*glContextMadeHook)();
} // namespace Video
