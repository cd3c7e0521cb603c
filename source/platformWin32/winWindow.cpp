// The Windows layer's record, platform start-up and tear-down, the main and
// curtain windows, the title, alert boxes and the desktop metrics.
#include "platformWin32/winWindow.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/platformVideo.h"
#include "platform/timeManager.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winRedBook.h"
#include "platformWin32/winapi/cursor.h"
#include "platformWin32/winapi/messageBox.h"
#include "platformWin32/winapi/messages.h"

using namespace winapi;

// Holds the state shared across the Windows layer and the services built around it. startUp brings
// up input, registers the window classes and reads the desktop metrics before it lets the window
// procedure queue messages; tearDown closes that queue first and then takes the subsystems down.
// The title and extent are stored apart from any window, so they can be set before one exists and
// are picked up by createMainWindow and centerWindow. The alert functions share one helper that
// cuts their texts to size.
WindowsPlatformState winState;
// Starts as true; the window procedure updates it on each activation message.
bool windowActive = true;
bool directInputOwnsMouse = false;
bool directInputOwnsKeyboard = false;

const char* const MainWindowClassName = "Trennholt Window Class";
const char* const CurtainWindowClassName = "Curtain";

namespace
{
// Buffer sizes in UTF-16 units, the terminator included.
constexpr U32 TitleUnits = 512;
constexpr U32 MessageUnits = 1024;
constexpr int ProgramIconResource = 107;

// Kept here and not only in the window, so that a title set early survives until createMainWindow
// runs. Read it through windowTitle, which fills in the default.
UTF16 gWindowTitle[TitleUnits];
bool gWindowTitleSet = false;

const UTF16* windowTitle()
{
   // The default is written on first use, and only if setWindowTitle has not stored a title
   // before.
   if (!gWindowTitleSet)
   {
      textToWide("Trennholt Window", gWindowTitle, TitleUnits);
      gWindowTitleSet = true;
   }
   return gWindowTitle;
}

// Texts for the window system are cut to its buffers: 511 UTF-16 units for
// titles, 1023 for messages.
std::string cutToUnits(const char* text, U32 units)
{
   // The cut happens in this conversion, which gets no more than the given number of units to
   // write to.
   std::vector<UTF16> wide(units);
   textToWide(text ? text : "", wide.data(), units);
   // One UTF-16 unit becomes at most 3 bytes of UTF-8, and a surrogate pair takes 4 bytes for 2
   // units, so 3 bytes per unit plus a terminator is enough: 1537 bytes for a title.
   std::vector<char> utf8(std::size_t(units) * 3 + 1);
   wideToText(wide.data(), utf8.data(), U32(utf8.size()));
   return utf8.data();
}

void waitForWindowMessages(U32 ms) { waitForMessages(ms); }

S32 alert(const char* title, const char* message, MessageBoxButtons buttons)
{
   // The player needs a visible cursor to answer the box, even if the game has hidden it.
   Input::showSystemCursor(true);
   const std::string t = cutToUnits(title, TitleUnits);
   const std::string m = cutToUnits(message, MessageUnits);
   return messageBox(t.c_str(), m.c_str(), buttons);
}
} // namespace

namespace Platform
{
S32 runGame(S32 argc, const char** argv)
{
   winState.windowWidth = 0;
   winState.windowHeight = 0;
   // Without a game object there is nothing to run, and the result is 1.
   return Game ? Game->runApplication(argc, argv) : 1;
}

void startUp()
{
   // Before input start-up, whose joystick layer would otherwise take the
   // termination signal for an event queue nobody reads without a window.
   installQuitSignals();
   Con::setVariable("$platform", "windows");
   Input::init();
   Input::resetKeyState();
   Win32RedBookDevice::enumerateDrives();
   // The classes must be registered before createMainWindow or createCurtainWindow can succeed.
   registerWindowClasses();
   readDesktopInfo();
   winState.doubleByteInput = systemHasDoubleByteInput();
   // The time manager's pause ends early when a window message arrives.
   TimeManager::setWaitFunction(&waitForWindowMessages);
   // Switched on last: until here the window procedure drops the messages it would otherwise queue
   // for translation.
   winState.messageQueueOn = true;
}

void tearDown()
{
   // Off first, so that messages arriving during the tear-down are no longer queued.
   winState.messageQueueOn = false;
   TimeManager::setWaitFunction(nullptr);
   releaseSingleInstance();
   // The mouse is released while the input layer still exists; Input::destroy follows below.
   Input::lockMouse(false);
   Video::destroy();
   Input::destroy();
   RedBook::destroy();
}

void registerWindowClasses()
{
   WNDCLASS main{};
   // CS_OWNDC gives each window a device context of its own, which keeps its settings between
   // uses, as OpenGL drawing needs.
   main.style = CS_OWNDC;
   main.lpfnWndProc = &Platform::mainWindowProc;
   main.iconId = ProgramIconResource;
   main.hCursor = LoadCursor(IDC_ARROW);
   main.backgroundBrush = BLACK_BRUSH;
   main.className = MainWindowClassName;
   RegisterClass(main);

   WNDCLASS curtain{};
   curtain.style = CS_OWNDC;
   // The curtain has no behaviour of its own, so the default procedure handles all its messages,
   // and none reach the game's queue.
   curtain.lpfnWndProc = &DefWindowProc;
   curtain.iconId = ProgramIconResource;
   curtain.hCursor = nullptr;
   curtain.backgroundBrush = GRAY_BRUSH;
   curtain.className = CurtainWindowClassName;
   RegisterClass(curtain);
}

void unregisterWindowClasses()
{
   UnregisterClass(MainWindowClassName);
   UnregisterClass(CurtainWindowClassName);
}

HWND createMainWindow(S32 width, S32 height, bool fullScreen)
{
   const DWORD style = fullScreen ? (WS_POPUP | WS_MAXIMIZE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)
                                  : (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
   HWND window = CreateWindow(MainWindowClassName, windowTitle(), style, 0, 0, width, height);
   // The first window created becomes the application window. Later ones are only returned and do
   // not replace it while appWindow is set.
   if (window && !winState.appWindow)
      winState.appWindow = window;
   return window;
}

HWND createCurtainWindow(S32 width, S32 height)
{
   const UTF16 empty[1] = {0};
   return CreateWindow(CurtainWindowClassName, empty, WS_POPUP | WS_MAXIMIZE, 0, 0, width, height);
}

void centerWindow(bool hasMenu)
{
   // Starts from the client extent and lets AdjustWindowRect add what the menu needs.
   RECT rect{0, 0, winState.windowWidth, winState.windowHeight};
   AdjustWindowRect(&rect, 0, hasMenu);
   const S32 width = rect.right - rect.left;
   const S32 height = rect.bottom - rect.top;
   // An 800 wide window in a work area ending at 1920 goes to x = 560. One as wide as the work
   // area or wider goes to 0, so its left edge stays on screen; the height is treated the same
   // way.
   const S32 x = width < winState.workAreaRight ? (winState.workAreaRight - width) / 2 : 0;
   const S32 y = height < winState.workAreaBottom ? (winState.workAreaBottom - height) / 2 : 0;
   SetWindowPos(winState.appWindow, x, y);
}

void minimizeWindow() { ShowWindow(winState.appWindow, SW_MINIMIZE); }
void restoreWindow() { ShowWindow(winState.appWindow, SW_RESTORE); }

bool hasMenuBar() { return winState.menuBar != nullptr; }

void setWindowTitle(const char* title)
{
   // A null or empty title leaves the current one in place.
   if (!title || !title[0])
      return;
   textToWide(title, gWindowTitle, TitleUnits);
   gWindowTitleSet = true;
   if (winState.appWindow)
      SetWindowText(winState.appWindow, gWindowTitle);
}

const char* getWindowTitle()
{
   // One static buffer serves all callers: the next call overwrites the text, so copy it to keep
   // it.
   static char utf8[TitleUnits * 3];
   wideToText(windowTitle(), utf8, sizeof(utf8));
   return utf8;
}

WindowExtent windowExtent() { return WindowExtent{winState.windowWidth, winState.windowHeight}; }

void setWindowExtent(S32 width, S32 height)
{
   winState.windowWidth = width;
   winState.windowHeight = height;
}

DesktopInfo readDesktopInfo()
{
   DesktopMode mode{};
   // If a query fails, the figures read earlier stay in winState and are what gets returned.
   if (GetDesktopMode(&mode))
   {
      winState.desktopWidth = mode.width;
      winState.desktopHeight = mode.height;
      winState.desktopDepth = mode.bitsPerPixel;
   }
   RECT work{};
   if (GetWorkArea(&work))
   {
      winState.workAreaRight = work.right;
      winState.workAreaBottom = work.bottom;
   }
   return DesktopInfo{winState.desktopWidth, winState.desktopHeight, winState.desktopDepth};
}

VideoModePref readVideoModePref(bool fullScreen)
{
   const char* text = Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
   // The defaults stand for whatever the text leaves out: "1024 768" gives 1024, 768 and 16, while
   // "1280x720x32" sets all three.
   VideoModePref mode{800, 600, 16};
   if (!text)
      return mode;
   auto separator = [](char c) { return c == ' ' || c == 'x'; };
   const char* p = text;
   S32* fields[2] = {&mode.width, &mode.height};
   for (S32* field : fields)
   {
      // Runs of separators count as one, so "1024 x 768" reads the same as "1024x768".
      while (*p && separator(*p))
         ++p;
      // The text ended early: the fields read so far are kept and the others stay at their
      // defaults.
      if (!*p)
         return mode;
      *field = platformAtoi(p);
      while (*p && !separator(*p))
         ++p;
   }
   while (*p && separator(*p))
      ++p;
   if (*p)
      mode.bitDepth = platformAtoi(p);
   return mode;
}

void AlertOK(const char* title, const char* message) { alert(title, message, MbOk); }

bool AlertOKCancel(const char* title, const char* message) { return alert(title, message, MbOkCancel) == IdOk; }

bool AlertRetry(const char* title, const char* message) { return alert(title, message, MbRetryCancel) == IdRetry; }

bool openWebBrowser(const char* url) { return openWebAddress(url); }
} // namespace Platform

// The registry value that marked a Korean build is a setting here, off unless
// the game or the player turns it on.
ConsoleFunction(isKoreanBuild, bool, 1, 1, "() Whether this is the Korean build ($pref::Platform::KoreanBuild).")
{
   return Con::getBoolVariable("$pref::Platform::KoreanBuild", false);
}
