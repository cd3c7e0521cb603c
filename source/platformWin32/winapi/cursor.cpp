// Cursor shapes, display count, position and clipping over SDL2.
#include "platformWin32/winapi/cursor.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <map>

namespace winapi
{
// What a cursor handle points to. The id is kept so that SetCursor can create the SDL shape later;
// cursor stays null until then.
struct CursorRecord
{
   int id;
   SDL_Cursor* cursor;
};

namespace
{
struct CursorState
{
   // One record per id, never removed, so handles given out by LoadCursor stay valid and compare
   // equal for equal ids.
   std::map<int, CursorRecord*> loaded;
   HCURSOR current = nullptr;
   S32 displayCount = 0;
};

CursorState& cursors()
{
   static CursorState* state = new CursorState; // cursors live as long as SDL's video
   return *state;
}

// The X server's own answer for the pointer position (libX11 bound by name at
// run time). SDL's global query answers from a cache that a warp can leave
// stale while the pointer is confined, and a locked mouse warps every frame.
struct XPointerQuery
{
   // Declared but never defined: only pointers to it are passed around, so no X11 header is
   // needed.
   struct XDisplay;
   using XWindow = unsigned long;
   XDisplay* display = nullptr;
   XWindow (*defaultRoot)(XDisplay*) = nullptr;
   int (*queryPointer)(XDisplay*, XWindow, XWindow*, XWindow*, int*, int*, int*, int*, unsigned int*) = nullptr;

   // Every failure leaves display null, which makes query() return false and sends GetCursorPos to
   // SDL. The library is not unloaded, because the stored function pointers lead into it.
   XPointerQuery()
   {
      if (!std::getenv("DISPLAY"))
         return;
      void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
      if (!library)
         return;
      auto openDisplay = reinterpret_cast<XDisplay* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
      defaultRoot = reinterpret_cast<XWindow (*)(XDisplay*)>(dlsym(library, "XDefaultRootWindow"));
      queryPointer =
          reinterpret_cast<int (*)(XDisplay*, XWindow, XWindow*, XWindow*, int*, int*, int*, int*, unsigned int*)>(
              dlsym(library, "XQueryPointer"));
      // The connection is opened only when all three functions were found, so a non-null display
      // also means that the other two pointers can be called.
      if (openDisplay && defaultRoot && queryPointer)
         display = openDisplay(nullptr);
   }

   bool query(int& x, int& y) const
   {
      if (!display)
         return false;
      XWindow root = 0, child = 0;
      int wx = 0, wy = 0;
      unsigned int mask = 0;
      // x and y receive the position relative to the root window. XQueryPointer returns 0 when the
      // pointer is on another screen, and the caller then has to use another source.
      return queryPointer(display, defaultRoot(display), &root, &child, &x, &y, &wx, &wy, &mask) != 0;
   }
};

const XPointerQuery& pointerQuery()
{
   // The constructor runs once, so a failed connection is not tried again and later calls keep
   // using SDL's answer.
   static XPointerQuery* query = new XPointerQuery; // one connection for the process's lifetime
   return *query;
}

// Maps the layer's cursor ids to SDL's shapes. For an unknown id out is left unset, so callers
// must check the result before using it.
bool systemCursorOf(int id, SDL_SystemCursor& out)
{
   switch (id)
   {
   case IDC_ARROW:
      out = SDL_SYSTEM_CURSOR_ARROW;
      return true;
   case IDC_IBEAM:
      out = SDL_SYSTEM_CURSOR_IBEAM;
      return true;
   case IDC_WAIT:
      out = SDL_SYSTEM_CURSOR_WAIT;
      return true;
   case IDC_CROSS:
      out = SDL_SYSTEM_CURSOR_CROSSHAIR;
      return true;
   case IDC_SIZENWSE:
      out = SDL_SYSTEM_CURSOR_SIZENWSE;
      return true;
   case IDC_SIZENESW:
      out = SDL_SYSTEM_CURSOR_SIZENESW;
      return true;
   case IDC_SIZEWE:
      out = SDL_SYSTEM_CURSOR_SIZEWE;
      return true;
   case IDC_SIZENS:
      out = SDL_SYSTEM_CURSOR_SIZENS;
      return true;
   case IDC_SIZEALL:
      out = SDL_SYSTEM_CURSOR_SIZEALL;
      return true;
   default:
      return false;
   }
}
} // namespace

// Needs no display, so cursors can be loaded before the video starts. Unknown ids give nullptr and
// are not stored.
HCURSOR LoadCursor(int id)
{
   SDL_SystemCursor shape;
   if (!systemCursorOf(id, shape))
      return nullptr;
   CursorState& s = cursors();
   auto found = s.loaded.find(id);
   if (found != s.loaded.end())
      return found->second;
   // The shape itself is made once video is up; until then the handle carries the id.
   CursorRecord* record = new CursorRecord{id, nullptr};
   s.loaded[id] = record;
   return record;
}

HCURSOR SetCursor(HCURSOR cursor)
{
   CursorState& s = cursors();
   HCURSOR previous = s.current;
   s.current = cursor;
   if (cursor && haveDisplay())
   {
      // The shape is created on first use with a display and kept in the record, so switching back
      // and forth creates no further SDL cursors. If creation fails, the field stays null and the
      // next call tries again.
      if (!cursor->cursor)
      {
         SDL_SystemCursor shape;
         if (systemCursorOf(cursor->id, shape))
            cursor->cursor = SDL_CreateSystemCursor(shape);
      }
      if (cursor->cursor)
         SDL_SetCursor(cursor->cursor);
   }
   return previous;
}

int cursorId(HCURSOR cursor) { return cursor ? cursor->id : 0; }

HCURSOR GetCursor() { return cursors().current; }

// Calls nest: from 0, two hides lead to -2, and one show brings the count only to -1, so the
// cursor stays hidden until a second show. The count changes even without a display.
S32 ShowCursor(bool show)
{
   CursorState& s = cursors();
   s.displayCount += show ? 1 : -1;
   if (haveDisplay())
      SDL_ShowCursor(s.displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
   return s.displayCount;
}

bool GetCursorPos(POINT* point)
{
   if (!point || !haveDisplay())
      return false;
   int x = 0, y = 0;
   // The X server is asked first; SDL's possibly stale position is used only when that query is
   // not available or fails.
   if (pointerQuery().query(x, y))
   {
      *point = POINT{x, y};
      return true;
   }
   SDL_GetGlobalMouseState(&x, &y);
   *point = POINT{x, y};
   return true;
}

bool SetCursorPos(S32 x, S32 y) { return haveDisplay() && SDL_WarpMouseGlobal(x, y) == 0; }

bool ClipCursor(const RECT* rect)
{
   if (!haveDisplay())
      return false;
   // SDL ties the confinement to a window, so the one with keyboard focus is taken, or else the
   // one under the mouse. Without either, confining fails, while freeing still reports success.
   SDL_Window* focus = SDL_GetKeyboardFocus();
   if (!focus)
      focus = SDL_GetMouseFocus();
   if (!rect)
   {
      if (focus)
         SDL_SetWindowMouseRect(focus, nullptr);
      return true;
   }
   if (!focus)
      return false;
   // SDL confines the pointer relative to a window.
   int wx = 0, wy = 0;
   SDL_GetWindowPosition(focus, &wx, &wy);
   // Turns screen edges into a window-relative position and size. With the window at (100, 50),
   // the rectangle 100, 50, 740, 530 becomes x 0, y 0, width 640, height 480.
   SDL_Rect r{rect->left - wx, rect->top - wy, rect->right - rect->left, rect->bottom - rect->top};
   return SDL_SetWindowMouseRect(focus, &r) == 0;
}
} // namespace winapi
