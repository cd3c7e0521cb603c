#pragma once
// The Windows layer's process-wide record, the main window and the message
// pump. Only the Windows layer includes this header.
#include "core/tVector.h"
#include "platform/types.h"
#include "platformWin32/winapi/input.h"
#include "platformWin32/winapi/instance.h"
#include "platformWin32/winapi/window.h"

/// A window message the window procedure passed on to the translation into events.
struct QueuedMessage
{
   U32 message;
   U32 wParam;
   U32 lParam;
};

struct WindowsPlatformState
{
   bool messageQueueOn = false; ///< the window procedure queues unhandled messages
   U8 keyState[256] = {};       ///< by virtual key: bit 7 down, bit 0 toggled
   U8 mouseButtonDown[3] = {};  ///< left, right, middle
   bool videoStarted = false;
   bool windowInactive = false; ///< lost activation: the cursor is not re-centred
   bool reactivatePending = false;
   bool mouseLocked = false;
   bool capsLockOn = false;
   U32 modifierState = 0; ///< EventModifier bits in the low byte
   winapi::HANDLE singleInstanceLock = nullptr;
   bool doubleByteInput = false;
   bool keyStateResetPending = false;
   S32 windowWidth = 0;
   S32 windowHeight = 0;
   Vector<QueuedMessage> queuedMessages;
   winapi::HWND appWindow = nullptr;
   winapi::DWORD processId = 0;
   bool repaintFromWindowProc = false; ///< keyboard focus lost or a menu open: paint renders directly
   void* menuBar = nullptr;
   bool modal = false; ///< a message box, pop-up menu or file dialog is open
   winapi::HIMC savedImeContext = nullptr;
   S32 desktopDepth = 0;
   S32 desktopWidth = 0;
   S32 desktopHeight = 0;
   S32 workAreaRight = 0;
   S32 workAreaBottom = 0;
   S32 wheelSum = 0;
};

extern WindowsPlatformState winState;
/// True while the main window is the active window.
extern bool windowActive;
/// True while DirectInput owns the mouse or the keyboard; the window then posts no such events.
extern bool directInputOwnsMouse;
extern bool directInputOwnsKeyboard;

struct WindowExtent
{
   S32 width;
   S32 height;
};

struct VideoModePref
{
   S32 width;
   S32 height;
   S32 bitDepth;
};

struct DesktopInfo
{
   S32 width;
   S32 height;
   S32 depth;
};

/// The main window's class name.
extern const char* const MainWindowClassName;
/// The curtain window's class name.
extern const char* const CurtainWindowClassName;

/// Runs the window system's translation and dispatch for every waiting message;
/// false when the quit message was seen.
bool ProcessMessages();

namespace Platform
{
S32 runGame(S32 argc, const char** argv);
void startUp();
void tearDown();
void process();
void translateQueuedMessages();
winapi::LRESULT mainWindowProc(winapi::HWND window, winapi::UINT message, winapi::WPARAM wParam, winapi::LPARAM lParam);

bool claimSingleInstance(const char* name);
void releaseSingleInstance();

void AlertOK(const char* title, const char* message);
bool AlertOKCancel(const char* title, const char* message);
bool AlertRetry(const char* title, const char* message);

void setWindowTitle(const char* title);
/// The title as UTF-8.
const char* getWindowTitle();
WindowExtent windowExtent();
void setWindowExtent(S32 width, S32 height);

void registerWindowClasses();
void unregisterWindowClasses();
winapi::HWND createMainWindow(S32 width, S32 height, bool fullScreen);
winapi::HWND createCurtainWindow(S32 width, S32 height);
void centerWindow(bool hasMenu);
void minimizeWindow();
void restoreWindow();
bool hasMenuBar();

DesktopInfo readDesktopInfo();
/// The mode asked for by `$pref::Video::resolution` (full screen) or
/// `$pref::Video::windowedRes` (windowed): width, height and bit depth,
/// missing parts 800, 600 and 16.
VideoModePref readVideoModePref(bool fullScreen);
bool openWebBrowser(const char* url);
} // namespace Platform

/// Called by the window procedure when the window is restored or minimised;
/// the game shell provides them.
void gameReactivate();
void gameDeactivate(bool stopDrawing);
