// The message pump and the per-pass platform step.
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformVideo.h"
#include "platform/profiler.h"
#include "platform/timeManager.h"
#include "platformWin32/winConsole.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/cdaudio.h"
#include "platformWin32/winapi/cursor.h"

using namespace winapi;

// Runs the platform's work for one pass of the main loop: Platform::process restores the window if
// asked, reads the locked mouse, drains the Windows message queue through ProcessMessages and then
// polls DirectInput. After each dispatched message, translateQueuedMessages turns the entries
// waiting in winState.queuedMessages into input events, so they keep their order. ProcessMessages
// returns false on WM_QUIT and leaves later messages in the queue; process answers that with a
// quit request to the game.
bool ProcessMessages()
{
   PROFILE_SCOPE(ProcessMessages_MAIN);
   MSG msg;
   while (PeekMessage(&msg, nullptr, PM_REMOVE))
   {
      if (msg.message == WM_QUIT)
         return false;
      {
         PROFILE_SCOPE(TranslateMessage);
         TranslateMessage(&msg);
      }
      {
         PROFILE_SCOPE(DispatchMessage);
         DispatchMessage(&msg);
      }
      {
         PROFILE_SCOPE(OurDispatchMessages);
         Platform::translateQueuedMessages();
      }
   }
   return true;
}

namespace Platform
{
// Each entry passes both switches, one for the mouse and one for the keyboard. A device owned by
// DirectInput has its messages removed without an event, so input is not reported twice.
void translateQueuedMessages()
{
   while (!winState.queuedMessages.empty())
   {
      // Copied and removed before it is handled, so the copy stays valid whatever the handlers do
      // to the queue.
      const QueuedMessage m = winState.queuedMessages.first();
      winState.queuedMessages.pop_front();

      if (!directInputOwnsMouse)
      {
         switch (m.message)
         {
         case WM_MOUSEMOVE:
            // With the mouse locked, movement is measured from the window's centre by
            // processLockedMouse instead.
            if (!winState.mouseLocked)
            {
               MouseMotionEvent event;
               event.xPos = GET_X_LPARAM(LPARAM(m.lParam));
               event.yPos = GET_Y_LPARAM(LPARAM(m.lParam));
               event.modifier = U8(winState.modifierState);
               if (Game)
                  Game->postEvent(event);
            }
            break;
         case WM_LBUTTONDOWN:
            Input::postMouseButton(SI_MAKE, KEY_BUTTON0);
            break;
         case WM_LBUTTONUP:
            Input::postMouseButton(SI_BREAK, KEY_BUTTON0);
            break;
         case WM_RBUTTONDOWN:
            Input::postMouseButton(SI_MAKE, KEY_BUTTON0 + 1);
            break;
         case WM_RBUTTONUP:
            Input::postMouseButton(SI_BREAK, KEY_BUTTON0 + 1);
            break;
         case WM_MBUTTONDOWN:
            Input::postMouseButton(SI_MAKE, KEY_BUTTON0 + 2);
            break;
         case WM_MBUTTONUP:
            Input::postMouseButton(SI_BREAK, KEY_BUTTON0 + 2);
            break;
         case WM_MOUSEWHEEL:
            Input::postWheel(GET_WHEEL_DELTA_WPARAM(WPARAM(m.wParam)));
            break;
         case WM_IME_CHAR:
            Input::postCharEvent(U16(m.wParam));
            break;
         case WM_NCMOUSEMOVE:
            // ShowCursor changes a counter, and the pointer is visible only from 0 up: at -3 the
            // loop makes three calls.
            while (ShowCursor(true) < 0)
               ;
            break;
         default:
            break;
         }
      }
      if (!directInputOwnsKeyboard)
      {
         switch (m.message)
         {
         case WM_KEYDOWN:
         case WM_KEYUP:
         case WM_SYSKEYDOWN:
         case WM_SYSKEYUP:
            Input::postKeyEvent(m.wParam, m.message, m.lParam);
            break;
         default:
            break;
         }
      }
   }
}

void process()
{
   // The flags are cleared after the work, so a request is carried out once. The key state is
   // reset only as part of a reactivation.
   if (winState.reactivatePending)
   {
      Video::reactivate();
      SetForegroundWindow(winState.appWindow);
      if (winState.keyStateResetPending)
      {
         Input::resetKeyState();
         winState.keyStateResetPending = false;
      }
      winState.reactivatePending = false;
   }

   {
      // The manager is found once, at input start-up; the block keeps the
      // step's place in profiles.
      PROFILE_SCOPE(GetInputManager);
   }
   if (!directInputOwnsMouse)
   {
      PROFILE_SCOPE(InputManagerCheckCursor);
      Input::processLockedMouse();
   }

   // The text console's own step is the "WinConsoleProcess" block.
   if (WindowsConsole)
      WindowsConsole->process();

   {
      PROFILE_SCOPE(ProcessMessages);
      // WM_QUIT does not end the program here; the game gets a request and the rest of the pass
      // still runs.
      if (!ProcessMessages())
      {
         PROFILE_SCOPE(PostEvent);
         QuitRequestEvent event;
         if (Game)
            Game->postEvent(event);
      }
   }

   {
      PROFILE_SCOPE(GetForegroundWindow);
      bool background = false;
      HWND foreground = GetForegroundWindow();
      // Another window of this same process does not count as background, nor does a moment with
      // no foreground window or the time before video has started.
      if (foreground && foreground != winState.appWindow && winState.videoStarted &&
          GetWindowThreadProcessId(foreground) != winState.processId)
         background = true;
      TimeManager::setBackground(background);
   }

   {
      PROFILE_SCOPE(InputProcess);
      Input::process();
   }
   pollCdNotifications();
}
} // namespace Platform
