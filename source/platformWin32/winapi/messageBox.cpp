// Message boxes through SDL2, or on standard error when headless.
#include "platformWin32/winapi/messageBox.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <strings.h>

#include "platformWin32/winapi/window.h"

namespace winapi
{
namespace
{
// Guards gAnswers. Queueing, taking and clearing each hold it for their whole run, so they may
// come from different threads.
std::mutex gAnswerLock;
std::deque<std::string> gAnswers;

// One button: `id` is what messageBox returns, `label` is what SDL shows, and `answer` is the word
// a queued answer is compared with, ignoring case.
struct ButtonSpec
{
   S32 id;
   const char* label;
   const char* answer;
};

const ButtonSpec OkButton{IdOk, "OK", "ok"};
const ButtonSpec CancelButton{IdCancel, "Cancel", "cancel"};
const ButtonSpec RetryButton{IdRetry, "Retry", "retry"};
const ButtonSpec YesButton{IdYes, "Yes", "yes"};
const ButtonSpec NoButton{IdNo, "No", "no"};

// Fills `out`, which needs room for three buttons, and returns how many were set. The order
// matters to messageBox: the first is the default, and the last stands for escape.
U32 buttonsOf(MessageBoxButtons kind, ButtonSpec* out)
{
   switch (kind)
   {
   case MbOkCancel:
      out[0] = OkButton, out[1] = CancelButton;
      return 2;
   case MbRetryCancel:
      out[0] = RetryButton, out[1] = CancelButton;
      return 2;
   case MbYesNo:
      out[0] = YesButton, out[1] = NoButton;
      return 2;
   case MbYesNoCancel:
      out[0] = YesButton, out[1] = NoButton, out[2] = CancelButton;
      return 3;
   case MbOk:
   default:
      out[0] = OkButton;
      return 1;
   }
}

void printBox(const char* title, const char* text)
{
   std::fprintf(stderr, "%s\n%s\n", title ? title : "", text ? text : "");
   std::fflush(stderr);
}
} // namespace

bool isHeadless()
{
   // Only the exact value "1" forces headless mode. With any other value the off-screen request
   // and the display variables decide, and an empty display variable counts as unset.
   const char* headless = std::getenv("PLX_HEADLESS");
   // Nobody sees a window drawn off screen, nor a box that goes with it.
   if ((headless && std::strcmp(headless, "1") == 0) || offscreenAsked())
      return true;
   const char* x11 = std::getenv("DISPLAY");
   const char* wayland = std::getenv("WAYLAND_DISPLAY");
   return !(x11 && *x11) && !(wayland && *wayland);
}

void queueDialogAnswer(const char* answer)
{
   std::lock_guard<std::mutex> guard(gAnswerLock);
   gAnswers.emplace_back(answer ? answer : "");
}

// The result says whether to go on without a user, and `answered` whether `out` holds a queued
// text. An empty queue gives true with `answered` false when headless, and false when a display is
// there.
bool takeDialogAnswer(char* out, U32 size, bool* answered)
{
   std::lock_guard<std::mutex> guard(gAnswerLock);
   *answered = !gAnswers.empty();
   if (gAnswers.empty())
   {
      // A size of 0 leaves no room even for the terminator, so nothing is written.
      if (size)
         out[0] = 0;
      return isHeadless();
   }
   // An answer longer than the buffer is cut to size - 1 characters and still terminated; the
   // whole entry leaves the queue.
   std::snprintf(out, size, "%s", gAnswers.front().c_str());
   gAnswers.pop_front();
   return true;
}

void clearDialogAnswers()
{
   std::lock_guard<std::mutex> guard(gAnswerLock);
   gAnswers.clear();
}

S32 messageBox(const char* title, const char* text, MessageBoxButtons buttons, MessageBoxIcon icon)
{
   ButtonSpec spec[3];
   const U32 count = buttonsOf(buttons, spec);

   char answer[64];
   bool answered = false;
   if (takeDialogAnswer(answer, sizeof(answer), &answered))
   {
      printBox(title, text);
      // For a yes/no/cancel box, a queued "NO" returns IdNo and "maybe" returns IdCancel. With
      // nothing queued in a headless run, the result is the first button, IdYes.
      if (answered)
         for (U32 i = 0; i < count; ++i)
            if (strcasecmp(answer, spec[i].answer) == 0)
               return spec[i].id;
      // An answer that names no button of the box is the escape key's.
      return answered ? spec[count - 1].id : spec[0].id;
   }

   SDL_MessageBoxButtonData data[3];
   for (U32 i = 0; i < count; ++i)
   {
      U32 flags = 0;
      if (i == 0)
         flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      // A box with one button gets no escape flag, since its last button is also its first and
      // already has the return key.
      if (i == count - 1 && count > 1)
         flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      data[i] = {flags, spec[i].id, spec[i].label};
   }
   U32 kind = SDL_MESSAGEBOX_INFORMATION;
   if (icon == MbIconExclamation)
      kind = SDL_MESSAGEBOX_WARNING;
   else if (icon == MbIconStop)
      kind = SDL_MESSAGEBOX_ERROR;
   SDL_MessageBoxData box{kind, nullptr, title ? title : "", text ? text : "", S32(count), data, nullptr};
   int pressed = 0;
   if (SDL_ShowMessageBox(&box, &pressed) != 0)
   {
      // No box could be shown after all: answer as a headless run does.
      printBox(title, text);
      return spec[0].id;
   }
   // Only an id belonging to this box is passed on, so callers get no value outside the buttons
   // they asked for.
   for (U32 i = 0; i < count; ++i)
      if (pressed == spec[i].id)
         return pressed;
   // Closed without a button: the escape key's button.
   return spec[count - 1].id;
}
} // namespace winapi
