#pragma once
// The Windows display devices' shared base and steps (mode enumeration, gamma
// ramp, context and window changes) and the OpenGL display device with its
// card profiles.
#include "platform/platformVideo.h"
#include "platformWin32/winapi/display.h"
#include "platformWin32/winapi/gl.h"

/// The device context and rendering context the current display device owns.
struct WinVideoState
{
   HDC appDC = nullptr;
   HGLRC hGLRC = nullptr;
   winapi::HWND curtainWindow = nullptr;
};
extern WinVideoState winVideo;

/// Flags of the Windows device family, decided by the probes.
struct WinDisplayFlags
{
   bool profilesApplied = false;
   bool desktopHas16 = false;
   bool desktopHas32 = false;
   bool mayForce16BitDesktop = false;
   bool force16BitWindow = false;
};
extern WinDisplayFlags winDisplayFlags;

/// What the Windows display devices share: the display's mode list, the
/// buffer swap, the driver texts, the gamma read from the device's ramp, and
/// no swap-interval control.
class WinDisplayDevice : public DisplayDevice
{
 public:
   bool restoreGamma = false;
   U16 savedRamp[3 * 256] = {};

   void init() override;
   bool swapBuffers() override;
   const char* getDriverInfo() override;
   bool getGammaCorrection(F32& g) override;
   bool setVerticalSync(bool on) override;
};

class OpenGLDevice : public WinDisplayDevice
{
 public:
   OpenGLDevice();
   static DisplayDevice* create();

   void init() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                      bool repaint = true) override;
   bool setGammaCorrection(F32 g) override;
   bool setVerticalSync(bool on) override;
};

namespace WinVideo
{
/// Modes of at least 640x480 at 16 or 32 bits, each once, in the order given.
void addModes(Vector<Resolution>& list, const Resolution* modes, U32 count);
/// The listed mode equal to `wanted`, else the one nearest by width and height
/// (plus one for another depth when `countDepth`), earliest on ties. Null for
/// an empty list.
const Resolution* closestMode(const Vector<Resolution>& list, const Resolution& wanted, bool countDepth);

/// A ramp of (i / 256) ^ gamma for 256 entries, repeated for green and blue.
void buildGammaRamp(F32 gamma, U16* ramp);
/// The gamma a ramp's red entries describe. A ramp with no entry between the
/// extremes counts as linear (1.0).
F32 gammaFromRamp(const U16* ramp);

/// 0 NT 4 or later, 1 the 95 family, 2 older NT or other, 3 unknown.
S32 getOSType();

/// Drops the current rendering context: "Killing the texture manager..." (the
/// graphics release) unless `skipRelease`, then not current and deleted when
/// `deleteIt`. Sets `released` when the textures went. False on a failing call.
bool killContext(bool skipRelease, bool deleteIt, bool& released, const char* deleteMessage);
/// Releases the device context and destroys the window and its menu.
void destroyWindow(bool printRelease = true);
/// What a device does first when it becomes current: drops the previous
/// context and window ("Deleting the rendering context ...") and binds GL from
/// the device's libraries. `released` as for killContext.
bool startDevice(const char* glLibrary, const char* gluLibrary, bool& released);
/// The rendering context, not current, is deleted and forgotten with the
/// device context (no messages).
void dropContext();
/// Brings the textures back after a context change, with its message.
void resurrectGraphics();
void showWindowInFront();

/// The probe window a device's test for its GL libraries draws into.
winapi::HWND createTestWindow(const char* className);
/// Destroys the probe window and its class and unbinds GL.
void destroyTestWindow(winapi::HWND window, const char* className);

/// Switches the display to a full-screen mode behind a curtain window (set in
/// `curtain`). On failure the desktop is restored, the failure reported for the
/// named device and shown, the curtain destroyed, and false returned.
bool enterFullScreen(const Resolution& res, const char* deviceClass, winapi::HWND& curtain);
/// "Acquiring a new device context..." for the main window; with
/// `reportFailure` a failure is also printed.
bool acquireDeviceContext(bool reportFailure);
/// Creates the rendering context of the device context and makes it current,
/// with its messages; with `reportFailure` a failing step is also printed.
bool createRenderingContext(bool reportFailure);
void printPixelFormat(const PIXELFORMATDESCRIPTOR& pfd);
/// The last steps of a mode change: the layer's resolution, the window extent
/// from its client area, the resolution preference, the curtain destroyed, the
/// window shown in front when `show`, the canvas repainted when `repaint`.
void finishModeChange(const Resolution& res, bool fullScreenPref, winapi::HWND curtain, bool show, bool repaint);
/// The settings a card gets from a wrapper device's own profile when it is not
/// the card profiled last.
void applyWrapperCardDefaults();
/// Prints the driver lines of the current context.
void printDriverInfo();
/// The vendor, renderer, version and extension texts joined by tabs.
const char* driverInfoText();
/// Resolution text to `$pref::Video::resolution` or `$pref::Video::windowedRes`.
void storeResolution(const Resolution& res, bool fullScreen);
/// Shows the "Display Change Failed" box for a failed change result.
void displayChangeFailed(S32 result);
/// Evaluates script text when the console can run it.
void evaluate(const char* text);

/// Card profiles for the GL vendor and renderer (what `addCardProfile` and
/// `addOSCardProfile` filled, after the profile scripts ran).
void runCardProfiles(const char* vendor, const char* renderer);
/// The card score of the detected extensions (25..100).
S32 cardScore();
/// The defaults script for a score plus the processor bonus.
const char* defaultsScript(S32 score, U32 mhz);

struct CardProfile
{
   const char* vendor;
   const char* renderer;
   bool safeMode, lockArray, subImage, fogTexture, noEnvColor, clipHigh, deleteContext, texCompress, interiorLock,
       skipFirstFog, only16, noArraysAlpha;
   const char* proFile;
};
struct OSCardProfile
{
   const char* vendor;
   const char* renderer;
   bool allowOpenGL, allowD3D, preferOpenGL;
};
void addCardProfile(const CardProfile& profile);
void addOSCardProfile(const OSCardProfile& profile);
void clearCardProfiles();
} // namespace WinVideo
