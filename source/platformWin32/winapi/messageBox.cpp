// Message boxes through SDL2, or on standard error when headless.
#include "platformWin32/winapi/messageBox.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace winapi
{
bool isHeadless()
{
   const char* headless = std::getenv("PLX_HEADLESS");
   if (headless && std::strcmp(headless, "1") == 0)
      return true;
   const char* x11 = std::getenv("DISPLAY");
   const char* wayland = std::getenv("WAYLAND_DISPLAY");
   return !(x11 && *x11) && !(wayland && *wayland);
}

S32 messageBox(const char* title, const char* text, MessageBoxButtons buttons)
{
   S32 first = buttons == MbRetryCancel ? IdRetry : IdOk;
   if (isHeadless())
   {
      std::fprintf(stderr, "%s\n%s\n", title ? title : "", text ? text : "");
      std::fflush(stderr);
      return first;
   }

   SDL_MessageBoxButtonData data[2];
   int count = 0;
   data[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, first, buttons == MbRetryCancel ? "Retry" : "OK"};
   if (buttons != MbOk)
      data[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IdCancel, "Cancel"};
   SDL_MessageBoxData box{
       SDL_MESSAGEBOX_INFORMATION, nullptr, title ? title : "", text ? text : "", count, data, nullptr};
   int pressed = 0;
   if (SDL_ShowMessageBox(&box, &pressed) != 0)
   {
      // No box could be shown after all: answer as a headless run does.
      std::fprintf(stderr, "%s\n%s\n", title ? title : "", text ? text : "");
      return first;
   }
   return pressed == IdRetry || pressed == IdOk ? pressed : S32(IdCancel);
}
} // namespace winapi
