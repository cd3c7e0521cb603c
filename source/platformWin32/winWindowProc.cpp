// The main window's procedure: window changes go to the game object and the
// input layer; input messages are queued for translation into events.
#include "console/console.h"
#include "platform/gameHooks.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/platformVideo.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winPopupMenu.h"
#include "platformWin32/winRedBook.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/cursor.h"

using namespace winapi;

// Until the game shell provides them, minimising and restoring change nothing.
__attribute__((weak)) void gameReactivate() {}
__attribute__((weak)) void gameDeactivate(bool) {}

namespace
{
void refreshGameWindow()
{
   if (Game)
      Game->refreshWindow();
}

void onSize(WPARAM wParam, LPARAM lParam)
{
   if (wParam == SIZE_MINIMIZED)
   {
      gameDeactivate(true);
      return;
   }
   const S32 width = LOWORD(lParam);
   const S32 height = HIWORD(lParam);
   winState.windowWidth = width;
   winState.windowHeight = height;
   gameReactivate();
   if (width > 640 && width < winState.workAreaRight && height > 480 && height < winState.workAreaBottom)
   {
      char text[64];
      platformSprintf(text, sizeof(text), "%d %d %d", width, height, 16);
      Con::setVariable("$pref::Video::windowedRes", text);
   }
}

/// While the window has lost the keyboard focus or a menu is open, the game
/// loop may not draw: the window procedure draws the canvas itself.
void repaintCanvas()
{
   if (winState.repaintFromWindowProc && GameHooks::canvasExists() && GameHooks::canvas().renderFrame)
      GameHooks::canvas().renderFrame(false, true);
}

void onActivate(HWND window, WPARAM wParam)
{
   windowActive = LOWORD(wParam) != WA_INACTIVE;
   if (Game && Game->isRunning() && Con::isFunction("onWindowFocusChange"))
      Con::executeFunctionArgs(2, "onWindowFocusChange", windowActive ? "1" : "0");
   if (windowActive)
   {
      Input::updateCursorClip();
      winState.windowInactive = false;
      refreshGameWindow();
      Input::activate();
      if (GetFocus() == window)
         ShowCursor(true);
   }
   else
   {
      Input::updateCursorClip();
      winState.windowInactive = true;
      if (!directInputOwnsMouse)
      {
         // Buttons held while the window loses activation are released now:
         // their releases will go to another window.
         for (U32 i = 0; i < 3; ++i)
            if (winState.mouseButtonDown[i])
               Input::postMouseButton(SI_BREAK, KEY_BUTTON0 + i);
      }
      Input::deactivate();
      while (ShowCursor(true) < 0)
         ;
   }
}

void onActivateApp(WPARAM wParam, LPARAM lParam)
{
   if (wParam == 0)
   {
      if (Video::isFullScreen())
         Platform::minimizeWindow();
      else
      {
         if (lParam == 0)
            winState.keyStateResetPending = true;
         Video::deactivate();
      }
   }
   else if (Video::isDeactivated() && !Video::isReactivating())
      winState.reactivatePending = true;
}
} // namespace

namespace Platform
{
LRESULT mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   switch (message)
   {
   case WM_MOVE:
      refreshGameWindow();
      break;
   case WM_SIZE:
      onSize(wParam, lParam);
      break;
   case WM_ACTIVATE:
      onActivate(window, wParam);
      break;
   case WM_SETFOCUS:
      winState.repaintFromWindowProc = false;
      break;
   case WM_KILLFOCUS:
      winState.repaintFromWindowProc = true;
      break;
   case WM_CLOSE:
      PostQuitMessage(0);
      break;
   case WM_ACTIVATEAPP:
      onActivateApp(wParam, lParam);
      break;
   case WM_GETMINMAXINFO:
      if (lParam)
      {
         MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
         info->minTrackSize.x = 640;
         info->minTrackSize.y = 480;
      }
      break;
   case WM_INPUTLANGCHANGE:
   case WM_IME_STARTCOMPOSITION:
   case WM_IME_COMPOSITION:
   case WM_IME_SETCONTEXT:
      break;
   case WM_COMMAND:
      if (HIWORD(wParam) == 0)
      {
         winState.repaintFromWindowProc = false;
         PopupMenu::handleMenuBarCommand(LOWORD(wParam));
      }
      break;
   case WM_SYSCOMMAND:
   {
      const WPARAM command = wParam & 0xFFF0;
      if ((command == SC_KEYMENU || command == SC_SCREENSAVE || command == SC_MONITORPOWER) &&
          GetForegroundWindow() == window)
         return 0;
      break;
   }
   case WM_ERASEBKGND:
      return 0;
   case WM_MENUSELECT:
      winState.repaintFromWindowProc = true;
      repaintCanvas();
      break;
   case WM_PAINT:
      repaintCanvas();
      break;
   case WM_POWERBROADCAST:
      // A running game refuses to let the machine suspend under it.
      return wParam == PBT_APMQUERYSUSPEND ? BROADCAST_QUERY_DENY : 1;
   case MM_MCINOTIFY:
      Win32RedBookDevice::notifyPlayDone(U32(wParam), MCIDEVICEID(lParam));
      break;
   default:
      // Passed on for translation into events. Appending keeps the order in
      // which messages arrived, also for those sent outside the pump.
      if (winState.messageQueueOn)
         winState.queuedMessages.push_back(QueuedMessage{message, U32(wParam), U32(lParam)});
      break;
   }
   return DefWindowProc(window, message, wParam, lParam);
}
} // namespace Platform
