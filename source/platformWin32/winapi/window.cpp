// Window classes, windows and the message queue over SDL2. SDL events are
// turned into the window messages the Windows layer's window procedure expects.
#include "platformWin32/winapi/window.h"

#include <SDL.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platformWin32/winapi/cursor.h"
#include "platformWin32/winapi/input.h"
#include "platformWin32/winapi/messages.h"

namespace winapi
{
// Keeps a Windows-style message loop running on SDL. PeekMessage polls SDL when the queue is
// empty, the translate functions turn each SDL event into queued messages, and DispatchMessage
// hands a message to the procedure copied from the window's class. Classes, windows, the queue and
// the video state live in one shared StandIn object. A class must be registered before
// CreateWindow, which also starts SDL video on first need. Window handles are plain record
// pointers, checked against the list of live windows before they are used.
struct WindowRecord
{
   WNDPROC proc = nullptr;
   SDL_Window* sdl = nullptr;
   U32 sdlId = 0;
   DWORD style = 0;
   HCURSOR cursor = nullptr;
   bool foreign = false; ///< stands for another program's window
};

namespace
{
// The parts of a registered class kept for later; CreateWindow copies the procedure and cursor
// from here into each new window.
struct ClassRecord
{
   UINT style;
   WNDPROC proc;
   HCURSOR cursor;
   int brush;
};

struct StandIn
{
   // Guards the queue. The class and window lists are used without it, so calls that change them
   // have to stay on one thread. It is not recursive: code holding it must not call enqueue or a
   // window procedure, which may post.
   std::mutex lock;
   std::condition_variable posted;
   std::deque<MSG> queue;
   std::map<std::string, ClassRecord> classes;
   std::vector<WindowRecord*> windows;
   // Returned by GetForegroundWindow when another program has the focus. It is not put in the
   // windows list, so IsWindow rejects it and the calls that check their handle leave it alone.
   WindowRecord foreignWindow;
   // Set by the first attempt to start video, whatever its result, so a failed start is not
   // repeated.
   bool videoTried = false;
   bool videoOk = false;
   // SDL event type registered for waking a thread that waits inside SDL; translateSdlEvent has no
   // case for it and drops it.
   U32 wakeEvent = 0;
};

StandIn& standIn()
{
   static StandIn* s = new StandIn; // lives as long as the process: windows may outlive static destruction
   return *s;
}

DWORD messageTime() { return DWORD(SDL_GetTicks()); }

// The pending quit can only be taken, not looked at, so it is taken and posted again with the same
// exit code. A waiter can then see it without using it up.
bool quitPending()
{
   S32 exitCode = 0;
   if (!takeQuitMessage(&exitCode))
      return false;
   postQuitMessage(exitCode);
   return true;
}

// Returns null for an id with no live window, such as a late event for a destroyed one; the
// callers then drop the event.
WindowRecord* findBySdlId(U32 id)
{
   for (WindowRecord* w : standIn().windows)
      if (w->sdlId == id)
         return w;
   return nullptr;
}

WindowRecord* findBySdl(SDL_Window* sdl)
{
   if (!sdl)
      return nullptr;
   return findBySdlId(SDL_GetWindowID(sdl));
}

// Takes the lock itself and stamps the time of queuing, not the time of the SDL event.
void enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   StandIn& s = standIn();
   std::lock_guard<std::mutex> guard(s.lock);
   s.queue.push_back(MSG{window, message, wParam, lParam, messageTime()});
}

WPARAM mouseKeyFlags(U32 buttons)
{
   WPARAM flags = 0;
   if (buttons & SDL_BUTTON_LMASK)
      flags |= MK_LBUTTON;
   if (buttons & SDL_BUTTON_RMASK)
      flags |= MK_RBUTTON;
   if (buttons & SDL_BUTTON_MMASK)
      flags |= MK_MBUTTON;
   SDL_Keymod mod = SDL_GetModState();
   if (mod & KMOD_SHIFT)
      flags |= MK_SHIFT;
   if (mod & KMOD_CTRL)
      flags |= MK_CONTROL;
   return flags;
}

// Builds the key message with the lParam layout of Windows: repeat count in the low word, scan
// code from bit 16, state flags above. Scan code 0x1E pressed alone gives 0x001E0001.
void translateKey(WindowRecord* w, const SDL_KeyboardEvent& key)
{
   const bool up = key.type == SDL_KEYUP;
   const U16 mod = key.keysym.mod;
   KeyIdentity id = keyIdentityFromSdl(key.keysym.scancode, key.keysym.sym, (mod & KMOD_NUM) != 0);
   // A key with no virtual-key code has nothing a window procedure could recognise, so it sends no
   // message.
   if (!id.virtualKey)
      return;
   const bool alt = (mod & KMOD_ALT) != 0;
   const bool ctrl = (mod & KMOD_CTRL) != 0;
   // Alt combinations, F10 and the Alt key itself are system keys.
   const bool sys = (alt && !ctrl) || id.virtualKey == VK_F10 || id.virtualKey == VK_MENU;
   U32 lParam = 1u | (U32(id.scanCode) << 16);
   if (id.extended)
      lParam |= KF_EXTENDED_BIT;
   if (alt)
      lParam |= KF_ALTDOWN_BIT;
   // This bit tells that the key was already down before the message, which holds for a release as
   // well as for an auto-repeat.
   if (up || key.repeat)
      lParam |= KF_REPEAT_BIT;
   if (up)
      lParam |= KF_UP_BIT;
   UINT message = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
   enqueue(w, message, id.virtualKey, LPARAM(lParam));
}

void translateWindowEvent(WindowRecord* w, const SDL_WindowEvent& ev)
{
   switch (ev.event)
   {
   case SDL_WINDOWEVENT_EXPOSED:
      enqueue(w, WM_PAINT, 0, 0);
      break;
   case SDL_WINDOWEVENT_MOVED:
      // Each coordinate keeps its low 16 bits, so negative positions survive when read with
      // GET_X_LPARAM: (-5, 30) packs to 0x001EFFFB, and 0xFFFB reads back as -5.
      enqueue(w, WM_MOVE, 0, MAKELPARAM(ev.data1, ev.data2));
      break;
   case SDL_WINDOWEVENT_SIZE_CHANGED:
   {
      // The event carries only the new size, so the window's flags decide which kind of WM_SIZE is
      // sent.
      const bool maximized = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MAXIMIZED) != 0;
      enqueue(w, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(ev.data1, ev.data2));
      break;
   }
   case SDL_WINDOWEVENT_MINIMIZED:
      enqueue(w, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
   case SDL_WINDOWEVENT_RESTORED:
   {
      // The restore event has no size in it, while WM_SIZE needs one, so the current size is asked
      // for.
      int width = 0, height = 0;
      SDL_GetWindowSize(w->sdl, &width, &height);
      enqueue(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
      break;
   }
   case SDL_WINDOWEVENT_FOCUS_GAINED:
      // X11 names no other thread, so the application messages carry 0.
      enqueue(w, WM_ACTIVATEAPP, 1, 0);
      enqueue(w, WM_ACTIVATE, WA_ACTIVE, 0);
      enqueue(w, WM_SETFOCUS, 0, 0);
      // Applied at once during translation, while the focus messages above still wait in the
      // queue.
      if (w->cursor)
         SetCursor(w->cursor);
      break;
   case SDL_WINDOWEVENT_FOCUS_LOST:
      enqueue(w, WM_ACTIVATE, WA_INACTIVE, 0);
      enqueue(w, WM_ACTIVATEAPP, 0, 0);
      enqueue(w, WM_KILLFOCUS, 0, 0);
      break;
   case SDL_WINDOWEVENT_LEAVE:
   {
      // The pointer is now outside the client area, so the message carries screen coordinates,
      // unlike WM_MOUSEMOVE, whose position is relative to the window.
      int x = 0, y = 0;
      SDL_GetGlobalMouseState(&x, &y);
      enqueue(w, WM_NCMOUSEMOVE, 0, MAKELPARAM(x, y));
      break;
   }
   case SDL_WINDOWEVENT_CLOSE:
      enqueue(w, WM_CLOSE, 0, 0);
      break;
   default:
      break;
   }
}

void translateButton(WindowRecord* w, const SDL_MouseButtonEvent& b)
{
   const bool down = b.type == SDL_MOUSEBUTTONDOWN;
   UINT message;
   WPARAM extra = 0;
   switch (b.button)
   {
   case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      break;
   case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      break;
   case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      break;
   case SDL_BUTTON_X1:
   case SDL_BUTTON_X2:
      message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      // The high word names the extra button: X1 gives 0x10000 and X2 gives 0x20000. The low word
      // stays free for the key flags joined in below.
      extra = WPARAM(b.button == SDL_BUTTON_X1 ? 1 : 2) << 16;
      break;
   default:
      // Buttons without a Windows message are dropped here, before the unset message variable
      // could be used.
      return;
   }
   // The flags reflect the buttons held when the event is translated, not a state stored in the
   // event.
   enqueue(w, message, mouseKeyFlags(SDL_GetMouseState(nullptr, nullptr)) | extra, MAKELPARAM(b.x, b.y));
}

void translateWheel(WindowRecord* w, const SDL_MouseWheelEvent& wheel)
{
   // One notch is 120; smooth wheels send fractions of a notch.
   long delta = std::lround(double(wheel.preciseY) * WHEEL_DELTA);
   // SDL marks a reversed scroll direction instead of undoing it, so the sign is turned back here.
   if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
      delta = -delta;
   // A purely sideways scroll has no vertical part and sends nothing.
   if (delta == 0)
      return;
   // The delta travels as a signed 16-bit value, so a larger one would wrap and change direction.
   delta = getMax(-32768L, getMin(32767L, delta));
   int x = 0, y = 0;
   SDL_GetGlobalMouseState(&x, &y);
   // Going through U16 keeps the sign bits out of the rest of wParam: one notch down is -120,
   // stored as 0xFF88, which gives a high word of 0xFF880000. GET_WHEEL_DELTA_WPARAM reads -120
   // again.
   WPARAM wParam = (WPARAM(U16(S16(delta))) << 16) | mouseKeyFlags(SDL_GetMouseState(nullptr, nullptr));
   enqueue(w, WM_MOUSEWHEEL, wParam, MAKELPARAM(x, y));
}

void translateSdlEvent(const SDL_Event& ev)
{
   StandIn& s = standIn();
   switch (ev.type)
   {
   case SDL_KEYDOWN:
   case SDL_KEYUP:
      if (WindowRecord* w = findBySdlId(ev.key.windowID))
         translateKey(w, ev.key);
      break;
   case SDL_MOUSEMOTION:
      if (WindowRecord* w = findBySdlId(ev.motion.windowID))
         enqueue(w, WM_MOUSEMOVE, mouseKeyFlags(ev.motion.state), MAKELPARAM(ev.motion.x, ev.motion.y));
      break;
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP:
      if (WindowRecord* w = findBySdlId(ev.button.windowID))
         translateButton(w, ev.button);
      break;
   case SDL_MOUSEWHEEL:
      if (WindowRecord* w = findBySdlId(ev.wheel.windowID))
         translateWheel(w, ev.wheel);
      break;
   case SDL_WINDOWEVENT:
      if (WindowRecord* w = findBySdlId(ev.window.windowID))
         translateWindowEvent(w, ev.window);
      break;
   case SDL_QUIT:
      // The session asks the program to end: as the close box does.
      if (!s.windows.empty())
         enqueue(s.windows.front(), WM_CLOSE, 0, 0);
      break;
   default:
      // Text input and composition have no message here: characters come from
      // the key messages, and input-method composition is not offered.
      break;
   }
}

void pumpSdl()
{
   // Before video has started there are no SDL events to poll, but messages posted by the program
   // still work through the queue.
   if (!standIn().videoOk)
      return;
   SDL_Event ev;
   while (SDL_PollEvent(&ev))
      translateSdlEvent(ev);
}

// Decodes one character and moves p past it. Malformed input gives U+FFFD, and at least the lead
// byte is consumed, so the caller's loop moves on. The caller must not pass the terminator.
void decodeOne(const unsigned char*& p, UTF32& out)
{
   unsigned char c = *p++;
   if (c < 0x80)
   {
      out = c;
      return;
   }
   // Number of continuation bytes from the lead byte. 0x80 to 0xC1 cannot start a character and
   // give -1; 0xF5 and above give 2 here and are caught by the next test.
   int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
   if (extra < 0 || c >= 0xF5)
   {
      out = 0xFFFD;
      return;
   }
   // Strips the length marker from the lead byte. For E2 82 AC, extra is 2 and the mask 0x0F,
   // leaving 2; the loop then makes 0x82 and finally 0x20AC.
   UTF32 v = c & (0x3F >> extra);
   for (int i = 0; i < extra; ++i)
   {
      // The offending byte is not consumed, so it is decoded next as a character of its own. The
      // terminator fails this test too, which keeps a cut-off sequence from reading beyond the
      // string.
      if ((*p & 0xC0) != 0x80)
      {
         out = 0xFFFD;
         return;
      }
      v = (v << 6) | (*p++ & 0x3F);
   }
   // Smallest value that needs each length. E0 80 80 decodes to 0, below 0x800, so this overlong
   // form is replaced, as are surrogates and values past the Unicode range.
   const UTF32 least[4] = {0, 0x80, 0x800, 0x10000};
   if (v < least[extra] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
      v = 0xFFFD;
   out = v;
}
} // namespace

namespace
{
constexpr const char* OffscreenDriver = "offscreen";

/// PLX_OFFSCREEN=1: the off-screen driver, display or not.
bool offscreenForced()
{
   const char* offscreen = std::getenv("PLX_OFFSCREEN");
   return offscreen && std::strcmp(offscreen, "1") == 0;
}

bool haveVideo()
{
   StandIn& s = standIn();
   if (!s.videoTried)
   {
      // Set before the attempt, so a failure is final for haveVideo and later calls return false
      // without trying again.
      s.videoTried = true;
      s.videoOk = startVideo();
      if (s.videoOk)
         s.wakeEvent = SDL_RegisterEvents(1);
   }
   return s.videoOk;
}
} // namespace

bool haveDisplay() { return haveVideo(); }

bool offscreenAsked()
{
   if (offscreenForced())
      return true;
   // SDL tries the drivers of a comma-separated list in turn.
   const size_t length = std::strlen(OffscreenDriver);
   // For "x11,offscreen" the first pass fails on x11, strchr finds the comma, and the second pass
   // compares the name after it.
   for (const char* p = std::getenv("SDL_VIDEODRIVER"); p && *p;)
   {
      // The name must end at a comma or the end of the string, so a longer name that merely begins
      // with it does not match. p[length] is read only after that many characters matched.
      if (strncasecmp(p, OffscreenDriver, length) == 0 && (p[length] == ',' || p[length] == 0))
         return true;
      p = std::strchr(p, ',');
      if (p)
         ++p;
   }
   return false;
}

bool startVideo()
{
   // The program keeps its own signal handling and decides itself when the last window closes.
   SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
   SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
   SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
   SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
   // The override priority is needed because an SDL_VIDEODRIVER environment variable would win
   // over a hint of normal priority. Like the other hints, it has to be set before video starts.
   if (offscreenForced())
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, OffscreenDriver, SDL_HINT_OVERRIDE);
   if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      return false;
   // SDL may settle on the off-screen driver by itself, and only after the start is the chosen
   // driver known. The start is then undone, so a false return leaves nothing for stopVideo to
   // match.
   if (drawsOffscreen() && !offscreenAsked())
   {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_SetError("No display (the off-screen video driver is used only when asked for)");
      return false;
   }
   return true;
}

void stopVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool drawsOffscreen()
{
   // The driver name is null while video is not running, which counts as not off screen.
   const char* driver = SDL_GetCurrentVideoDriver();
   return driver && std::strcmp(driver, OffscreenDriver) == 0;
}

U32 textToWide(const char* utf8, UTF16* out, U32 capacity)
{
   if (!out || capacity == 0)
      return 0;
   U32 n = 0;
   const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
   while (*p)
   {
      UTF32 c;
      decodeOne(p, c);
      if (c >= 0x10000)
      {
         // A pair needs two units and the terminator a third; if they do not fit, the text ends
         // before the pair and not in its middle.
         if (n + 2 >= capacity)
            break;
         // Splits the value into two 10-bit halves: U+1F600 leaves 0xF600, whose halves 0x3D and
         // 0x200 give D83D DE00.
         c -= 0x10000;
         out[n++] = UTF16(0xD800 | (c >> 10));
         out[n++] = UTF16(0xDC00 | (c & 0x3FF));
      }
      else
      {
         if (n + 1 >= capacity)
            break;
         out[n++] = UTF16(c);
      }
   }
   out[n] = 0;
   return n;
}

U32 wideToText(const UTF16* wide, char* out, U32 capacity)
{
   if (!out || capacity == 0)
      return 0;
   U32 n = 0;
   for (const UTF16* p = wide; p && *p; ++p)
   {
      UTF32 c = *p;
      // Reading p[1] stays within the text, because at the last unit it is the terminator, which
      // is no low surrogate. A surrogate without its partner becomes U+FFFD below.
      if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF)
      {
         // Joins the pair again: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is 0x1F600.
         c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
         ++p;
      }
      else if (c >= 0xD800 && c <= 0xDFFF)
         c = 0xFFFD;
      char buf[4];
      U32 len;
      if (c < 0x80)
      {
         buf[0] = char(c);
         len = 1;
      }
      else if (c < 0x800)
      {
         buf[0] = char(0xC0 | (c >> 6));
         buf[1] = char(0x80 | (c & 0x3F));
         len = 2;
      }
      else if (c < 0x10000)
      {
         buf[0] = char(0xE0 | (c >> 12));
         buf[1] = char(0x80 | ((c >> 6) & 0x3F));
         buf[2] = char(0x80 | (c & 0x3F));
         len = 3;
      }
      else
      {
         buf[0] = char(0xF0 | (c >> 18));
         buf[1] = char(0x80 | ((c >> 12) & 0x3F));
         buf[2] = char(0x80 | ((c >> 6) & 0x3F));
         buf[3] = char(0x80 | (c & 0x3F));
         len = 4;
      }
      // The bytes are gathered in buf first so that a character goes in whole or not at all. With
      // capacity 4, a three-byte character fits at n = 0 but not at n = 1, since the terminator
      // needs the last byte.
      if (n + len >= capacity)
         break;
      for (U32 i = 0; i < len; ++i)
         out[n++] = buf[i];
   }
   out[n] = 0;
   return n;
}

//------------------------------------------------------------------------------

bool RegisterClass(const WNDCLASS& windowClass)
{
   if (!windowClass.className || !windowClass.lpfnWndProc)
      return false;
   StandIn& s = standIn();
   // A name already taken is refused, and the first registration stays as it was.
   if (s.classes.count(windowClass.className))
      return false;
   s.classes[windowClass.className] =
       ClassRecord{windowClass.style, windowClass.lpfnWndProc, windowClass.hCursor, windowClass.backgroundBrush};
   return true;
}

// Windows already created keep working, since they hold their own copies of the procedure and
// cursor.
bool UnregisterClass(const char* className) { return className && standIn().classes.erase(className) > 0; }

HWND CreateWindow(const char* className, const UTF16* title, DWORD style, S32 x, S32 y, S32 width, S32 height)
{
   StandIn& s = standIn();
   auto found = className ? s.classes.find(className) : s.classes.end();
   // The class is checked first, so an unknown name does not start video.
   if (found == s.classes.end() || !haveVideo())
      return nullptr;
   char utf8Title[1024];
   wideToText(title, utf8Title, sizeof(utf8Title));

   Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_OPENGL;
   if (style & WS_POPUP)
      flags |= SDL_WINDOW_BORDERLESS;
   if (style & WS_MAXIMIZE)
      flags |= SDL_WINDOW_MAXIMIZED;
   // A zero or negative size is raised to 1, since a window needs some extent.
   width = getMax(width, S32(1));
   height = getMax(height, S32(1));
   SDL_Window* sdl = SDL_CreateWindow(utf8Title, x, y, width, height, flags);
   if (!sdl) // no GL visual: the window still serves input
      sdl = SDL_CreateWindow(utf8Title, x, y, width, height, flags & ~Uint32(SDL_WINDOW_OPENGL));
   if (!sdl)
      return nullptr;

   WindowRecord* w = new WindowRecord;
   w->proc = found->second.proc;
   w->sdl = sdl;
   w->sdlId = SDL_GetWindowID(sdl);
   w->style = style;
   w->cursor = found->second.cursor;
   // The record is listed before the procedure's first call below; otherwise calls the procedure
   // makes with this handle would fail the IsWindow check.
   s.windows.push_back(w);

   // As the window system does during creation: ask for the size limits, then report size and place.
   MINMAXINFO limits{};
   // Called directly and not queued, because the limits are read from this local structure as soon
   // as the call returns.
   w->proc(w, WM_GETMINMAXINFO, 0, LPARAM(&limits));
   if (limits.minTrackSize.x > 0 || limits.minTrackSize.y > 0)
      SDL_SetWindowMinimumSize(sdl, limits.minTrackSize.x, limits.minTrackSize.y);
   if (w->cursor)
      SetCursor(w->cursor);
   int cw = 0, ch = 0;
   // The size is read back because the window actually created may differ from the one asked for.
   SDL_GetWindowSize(sdl, &cw, &ch);
   w->proc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
   w->proc(w, WM_MOVE, 0, MAKELPARAM(x, y));
   return w;
}

bool IsWindow(HWND window)
{
   // Compares pointers without following them, so null and the handles of destroyed windows can be
   // passed in.
   for (WindowRecord* w : standIn().windows)
      if (w == window)
         return true;
   return false;
}

bool DestroyWindow(HWND window)
{
   if (!IsWindow(window))
      return false;
   StandIn& s = standIn();
   // Sent while the window is still listed and the lock is free, so the procedure can still use
   // the handle and post messages.
   window->proc(window, WM_DESTROY, 0, 0);
   {
      std::lock_guard<std::mutex> guard(s.lock);
      // Runs after WM_DESTROY so that messages posted by the procedure go too; none may stay in
      // the queue with a pointer to the freed record.
      for (auto it = s.queue.begin(); it != s.queue.end();)
         it = it->hwnd == window ? s.queue.erase(it) : it + 1;
   }
   for (auto it = s.windows.begin(); it != s.windows.end(); ++it)
      if (*it == window)
      {
         s.windows.erase(it);
         break;
      }
   // The SDL window goes before the record, which holds the only pointer to it here.
   SDL_DestroyWindow(window->sdl);
   delete window;
   return true;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
   if (!IsWindow(window))
      return 0;
   if (message == WM_SYSCOMMAND)
   {
      // The low four bits of a system command are not part of its code: 0xF023 is still
      // SC_MINIMIZE, 0xF020.
      switch (wParam & 0xFFF0)
      {
      case SC_MINIMIZE:
         SDL_MinimizeWindow(window->sdl);
         break;
      case SC_RESTORE:
         SDL_RestoreWindow(window->sdl);
         break;
      default:
         break;
      }
   }
   // WM_CLOSE leaves the window in place: the program ends through its quit message.
   return 0;
}

bool SetWindowText(HWND window, const UTF16* text)
{
   if (!IsWindow(window))
      return false;
   char utf8[1024];
   wideToText(text, utf8, sizeof(utf8));
   SDL_SetWindowTitle(window->sdl, utf8);
   return true;
}

bool ShowWindow(HWND window, UINT command)
{
   if (!IsWindow(window))
      return false;
   switch (command)
   {
   case SW_HIDE:
      SDL_HideWindow(window->sdl);
      break;
   case SW_MINIMIZE:
      SDL_MinimizeWindow(window->sdl);
      break;
   case SW_RESTORE:
      SDL_RestoreWindow(window->sdl);
      break;
   // SW_SHOW comes here, as does any command without a case of its own.
   default:
      SDL_ShowWindow(window->sdl);
      break;
   }
   return true;
}

bool UpdateWindow(HWND window)
{
   if (!IsWindow(window))
      return false;
   // Paints at once, past the queue and whether or not an expose event is waiting.
   window->proc(window, WM_PAINT, 0, 0);
   return true;
}

bool SetWindowPos(HWND window, S32 x, S32 y)
{
   if (!IsWindow(window))
      return false;
   SDL_SetWindowPosition(window->sdl, x, y);
   return true;
}

bool SetWindowSize(HWND window, S32 width, S32 height)
{
   if (!IsWindow(window))
      return false;
   SDL_SetWindowSize(window->sdl, width, height);
   return true;
}

bool GetClientRect(HWND window, RECT* rect)
{
   if (!IsWindow(window) || !rect)
      return false;
   int w = 0, h = 0;
   SDL_GetWindowSize(window->sdl, &w, &h);
   *rect = RECT{0, 0, w, h};
   return true;
}

bool GetWindowRect(HWND window, RECT* rect)
{
   if (!IsWindow(window) || !rect)
      return false;
   int x = 0, y = 0, w = 0, h = 0;
   SDL_GetWindowPosition(window->sdl, &x, &y);
   // The far edges are position plus size: a window of 800 by 600 at (100, 50) gives 100, 50, 900,
   // 650.
   SDL_GetWindowSize(window->sdl, &w, &h);
   *rect = RECT{x, y, x + w, y + h};
   return true;
}

bool ClientToScreen(HWND window, POINT* point)
{
   if (!IsWindow(window) || !point)
      return false;
   int x = 0, y = 0;
   SDL_GetWindowPosition(window->sdl, &x, &y);
   point->x += x;
   point->y += y;
   return true;
}

// Leaves the rectangle unchanged, in line with GetWindowRect and GetClientRect, which report the
// same size.
bool AdjustWindowRect(RECT* rect, DWORD, bool) { return rect != nullptr; }

HWND GetForegroundWindow()
{
   StandIn& s = standIn();
   if (!s.videoOk)
      return nullptr;
   // Null from here on means no display; focus in another program gives the foreign record
   // instead, which GetFocus reports as null.
   if (WindowRecord* w = findBySdl(SDL_GetKeyboardFocus()))
      return w;
   s.foreignWindow.foreign = true;
   return &s.foreignWindow;
}

bool SetForegroundWindow(HWND window)
{
   if (!IsWindow(window))
      return false;
   SDL_RaiseWindow(window->sdl);
   return true;
}

HWND GetFocus() { return standIn().videoOk ? findBySdl(SDL_GetKeyboardFocus()) : nullptr; }

DWORD GetWindowThreadProcessId(HWND window) { return IsWindow(window) ? GetCurrentProcessId() : 0; }

DWORD GetCurrentProcessId() { return DWORD(getpid()); }

//------------------------------------------------------------------------------

bool PeekMessage(MSG* msg, HWND window, UINT options)
{
   StandIn& s = standIn();
   bool empty;
   {
      // The lock is held only for the look at the queue, since pumpSdl ends in enqueue, which
      // takes it again.
      std::lock_guard<std::mutex> guard(s.lock);
      empty = s.queue.empty();
   }
   if (empty)
      pumpSdl();
   std::lock_guard<std::mutex> guard(s.lock);
   for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
   {
      if (window && it->hwnd != window)
         continue;
      *msg = *it;
      if (options & PM_REMOVE)
      {
         // Only a removed message reaches noteKeyMessage, so looking at a key with PM_NOREMOVE and
         // taking it later notes it once.
         s.queue.erase(it);
         noteKeyMessage(msg->message, msg->wParam, msg->lParam);
      }
      return true;
   }
   S32 exitCode = 0;
   // Quit comes only when no queued message matched, and it ignores the window filter. Without
   // PM_REMOVE it is posted again for the next call.
   if (takeQuitMessage(&exitCode))
   {
      *msg = MSG{nullptr, WM_QUIT, WPARAM(exitCode), 0, messageTime()};
      if (!(options & PM_REMOVE))
         postQuitMessage(exitCode);
      return true;
   }
   return false;
}

bool TranslateMessage(const MSG* msg)
{
   if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
      return false;
   UTF16 chars[4];
   // The scan code comes back out of the bits where translateKey put it: 0x001E0001 gives 0x1E.
   S32 n = ToUnicode(UINT(msg->wParam), (U32(msg->lParam) >> 16) & 0xFF, synchronousKeyState(), chars, 4);
   if (n == 0)
      return false;
   const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
   // A negative count still yields one unit, chars[0]. The characters join the end of the queue,
   // behind messages already waiting, and carry the key's lParam.
   for (S32 i = 0; i < (n < 0 ? 1 : n); ++i)
      enqueue(msg->hwnd, charMessage, chars[i], msg->lParam);
   return true;
}

LRESULT DispatchMessage(const MSG* msg)
{
   // Messages without a window, WM_QUIT among them, end here, as do those whose window has been
   // destroyed since.
   if (!msg || !IsWindow(msg->hwnd))
      return 0;
   return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   StandIn& s = standIn();
   enqueue(window, message, wParam, lParam);
   // Wakes a waiter that sleeps on the condition variable, as waitForMessages does when video is
   // not running; the SDL event below serves the other case.
   s.posted.notify_all();
   if (s.videoOk)
   {
      // Wakes a wait in another thread that sleeps inside SDL.
      SDL_Event wake{};
      wake.type = s.wakeEvent;
      SDL_PushEvent(&wake);
   }
   return true;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
   if (!IsWindow(window))
      return 0;
   // Runs the procedure on the calling thread and returns its result, without touching the queue.
   return window->proc(window, message, wParam, lParam);
}

void PostQuitMessage(S32 exitCode)
{
   // The quit is kept apart from the queue, which lets PeekMessage deliver it last. The wake-ups
   // after it follow PostMessage.
   postQuitMessage(exitCode);
   StandIn& s = standIn();
   s.posted.notify_all();
   if (s.videoOk)
   {
      SDL_Event wake{};
      wake.type = s.wakeEvent;
      SDL_PushEvent(&wake);
   }
}

DWORD waitForMessages(U32 timeoutMs)
{
   StandIn& s = standIn();
   {
      // The lock covers the check and the condition wait, but is released before the SDL wait, so
      // other threads can post meanwhile. A post in between leaves its wake event in SDL's queue,
      // which ends the wait at once.
      std::unique_lock<std::mutex> guard(s.lock);
      if (!s.queue.empty() || quitPending())
         return WAIT_OBJECT_0;
      if (!s.videoOk)
      {
         bool any = s.posted.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                      [&] { return !s.queue.empty() || quitPending(); });
         return any ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
      }
   }
   // The null pointer leaves the event in SDL's queue for PeekMessage to poll. Any SDL event ends
   // the wait, even one that yields no message, so callers must be ready to find none. The cap
   // keeps a timeout such as 0xFFFFFFFF from turning into -1 as an int.
   return SDL_WaitEventTimeout(nullptr, int(getMin(timeoutMs, U32(S32_MAX)))) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

//------------------------------------------------------------------------------

bool GetDesktopMode(DesktopMode* mode)
{
   SDL_DisplayMode dm;
   // Asks about display 0 and, like CreateWindow, starts video when nothing has done so yet.
   if (!mode || !haveVideo() || SDL_GetDesktopDisplayMode(0, &dm) != 0)
      return false;
   mode->width = dm.w;
   mode->height = dm.h;
   mode->bitsPerPixel = S32(SDL_BITSPERPIXEL(dm.format));
   return true;
}

bool GetWorkArea(RECT* rect)
{
   SDL_Rect r;
   // SDL gives position and size, while RECT wants edges, hence the sums below.
   if (!rect || !haveVideo() || SDL_GetDisplayUsableBounds(0, &r) != 0)
      return false;
   *rect = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
   return true;
}

bool openWebAddress(const char* url)
{
   if (!url || (SDL_strncasecmp(url, "http://", 7) != 0 && SDL_strncasecmp(url, "https://", 8) != 0))
      return false;
   // Control characters are refused. The unsigned cast matters: bytes from 0x80 up would be
   // negative as signed char and be refused as well.
   for (const char* p = url; *p; ++p)
      if ((unsigned char)*p < 0x20)
         return false;
   char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
   pid_t opener;
   // Success means that xdg-open was started, not that a page was shown.
   if (posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, ::environ) != 0)
      return false;
   // The opener may run as long as the browser does: it is reaped aside.
   std::thread(
       [opener]
       {
          int status = 0;
          // Collecting the exit status keeps the finished child from staying as a zombie; a signal
          // that interrupts the wait only repeats it.
          while (waitpid(opener, &status, 0) < 0 && errno == EINTR)
             ;
       })
       .detach();
   return true;
}

U32 GetModuleFileName(char* out, U32 capacity)
{
   if (!out || capacity == 0)
      return 0;
   // readlink adds no terminator, so one byte is held back for it. A longer path is cut to fit,
   // and a failure gives an empty string and 0.
   ssize_t n = readlink("/proc/self/exe", out, capacity - 1);
   if (n < 0)
      n = 0;
   out[n] = 0;
   return U32(n);
}

// The pointer belongs to the window record and is no longer valid after DestroyWindow.
SDL_Window* sdlWindowOf(HWND window) { return IsWindow(window) ? window->sdl : nullptr; }
} // namespace winapi
