// The message pump and the per-pass platform step.
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformVideo.h"
#include "platform/timeManager.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/cdaudio.h"
#include "platformWin32/winapi/cursor.h"

using namespace winapi;

bool ProcessMessages()
{
   MSG msg;
   while (PeekMessage(&msg, nullptr, PM_REMOVE))
   {
      if (msg.message == WM_QUIT)
         return false;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      Platform::translateQueuedMessages();
   }
   return true;
}

namespace Platform
{
void translateQueuedMessages()
{
   while (!winState.queuedMessages.empty())
   {
      const QueuedMessage m = winState.queuedMessages.first();
      winState.queuedMessages.pop_front();

      if (!directInputOwnsMouse)
      {
         switch (m.message)
         {
         case WM_MOUSEMOVE:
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

   if (!directInputOwnsMouse)
      Input::processLockedMouse();

   if (!ProcessMessages())
   {
      QuitRequestEvent event;
      if (Game)
         Game->postEvent(event);
   }

   bool background = false;
   HWND foreground = GetForegroundWindow();
   if (foreground && foreground != winState.appWindow && winState.videoStarted &&
       GetWindowThreadProcessId(foreground) != winState.processId)
      background = true;
   TimeManager::setBackground(background);

   Input::process();
   pollCdNotifications();
}
} // namespace Platform
