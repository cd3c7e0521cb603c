#pragma once
// The window-system calls of the Windows layer: window classes, windows, the
// thread's message queue, message boxes and desktop metrics. SDL2 stands behind
// them; its events arrive as the window messages the window procedure handles.
#include <cstdint>

#include "platform/types.h"

struct SDL_Window;

namespace winapi
{
typedef std::uint32_t UINT;
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef int BOOL;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;

struct WindowRecord;
typedef WindowRecord* HWND;
struct CursorRecord;
typedef CursorRecord* HCURSOR;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct POINT
{
   LONG x;
   LONG y;
};

struct RECT
{
   LONG left;
   LONG top;
   LONG right;
   LONG bottom;
};

struct MSG
{
   HWND hwnd;
   UINT message;
   WPARAM wParam;
   LPARAM lParam;
   DWORD time;
};

struct MINMAXINFO
{
   POINT reserved;
   POINT maxSize;
   POINT maxPosition;
   POINT minTrackSize;
   POINT maxTrackSize;
};

// Background brushes of a window class.
enum : int
{
   BLACK_BRUSH = 4,
   GRAY_BRUSH = 2
};

struct WNDCLASS
{
   UINT style;
   WNDPROC lpfnWndProc;
   int iconId;
   HCURSOR hCursor;
   int backgroundBrush;
   const char* className;
};

// Window messages.
enum : UINT
{
   WM_NULL = 0x0000,
   WM_CREATE = 0x0001,
   WM_DESTROY = 0x0002,
   WM_MOVE = 0x0003,
   WM_SIZE = 0x0005,
   WM_ACTIVATE = 0x0006,
   WM_SETFOCUS = 0x0007,
   WM_KILLFOCUS = 0x0008,
   WM_PAINT = 0x000F,
   WM_CLOSE = 0x0010,
   WM_QUIT = 0x0012,
   WM_ERASEBKGND = 0x0014,
   WM_ACTIVATEAPP = 0x001C,
   WM_GETMINMAXINFO = 0x0024,
   WM_INPUTLANGCHANGE = 0x0051,
   WM_NCMOUSEMOVE = 0x00A0,
   WM_KEYDOWN = 0x0100,
   WM_KEYUP = 0x0101,
   WM_CHAR = 0x0102,
   WM_SYSKEYDOWN = 0x0104,
   WM_SYSKEYUP = 0x0105,
   WM_SYSCHAR = 0x0106,
   WM_IME_STARTCOMPOSITION = 0x010D,
   WM_IME_COMPOSITION = 0x010F,
   WM_COMMAND = 0x0111,
   WM_SYSCOMMAND = 0x0112,
   WM_MENUSELECT = 0x011F,
   WM_MOUSEMOVE = 0x0200,
   WM_LBUTTONDOWN = 0x0201,
   WM_LBUTTONUP = 0x0202,
   WM_RBUTTONDOWN = 0x0204,
   WM_RBUTTONUP = 0x0205,
   WM_MBUTTONDOWN = 0x0207,
   WM_MBUTTONUP = 0x0208,
   WM_MOUSEWHEEL = 0x020A,
   WM_XBUTTONDOWN = 0x020B,
   WM_XBUTTONUP = 0x020C,
   WM_POWERBROADCAST = 0x0218,
   WM_IME_SETCONTEXT = 0x0281,
   WM_IME_CHAR = 0x0286,
   MM_MCINOTIFY = 0x03B9,
   WM_USER = 0x0400
};

// WM_SIZE kinds, WM_ACTIVATE states, system commands, power events.
enum : UINT
{
   SIZE_RESTORED = 0,
   SIZE_MINIMIZED = 1,
   SIZE_MAXIMIZED = 2,
   WA_INACTIVE = 0,
   WA_ACTIVE = 1,
   SC_MINIMIZE = 0xF020,
   SC_KEYMENU = 0xF100,
   SC_RESTORE = 0xF120,
   SC_SCREENSAVE = 0xF140,
   SC_MONITORPOWER = 0xF170,
   PBT_APMQUERYSUSPEND = 0x0000
};

constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;

// Mouse-key flags in the wParam of mouse messages.
enum : UINT
{
   MK_LBUTTON = 0x0001,
   MK_RBUTTON = 0x0002,
   MK_SHIFT = 0x0004,
   MK_CONTROL = 0x0008,
   MK_MBUTTON = 0x0010
};

// Class and window styles.
enum : DWORD
{
   CS_OWNDC = 0x0020,
   WS_POPUP = 0x80000000u,
   WS_CAPTION = 0x00C00000u,
   WS_SYSMENU = 0x00080000u,
   WS_MINIMIZEBOX = 0x00020000u,
   WS_MAXIMIZE = 0x01000000u,
   WS_CLIPCHILDREN = 0x02000000u,
   WS_CLIPSIBLINGS = 0x04000000u
};

// PeekMessage options and ShowWindow commands.
enum : UINT
{
   PM_NOREMOVE = 0,
   PM_REMOVE = 1,
   SW_HIDE = 0,
   SW_SHOW = 5,
   SW_MINIMIZE = 6,
   SW_RESTORE = 9
};

// Wait results of waitForMessages.
enum : DWORD
{
   WAIT_OBJECT_0 = 0,
   WAIT_TIMEOUT = 258
};

inline constexpr U16 LOWORD(std::uintptr_t v) { return U16(v & 0xFFFF); }
inline constexpr U16 HIWORD(std::uintptr_t v) { return U16((v >> 16) & 0xFFFF); }
inline constexpr S16 GET_X_LPARAM(LPARAM v) { return S16(v & 0xFFFF); }
inline constexpr S16 GET_Y_LPARAM(LPARAM v) { return S16((v >> 16) & 0xFFFF); }
inline constexpr S16 GET_WHEEL_DELTA_WPARAM(WPARAM v) { return S16((v >> 16) & 0xFFFF); }
inline constexpr LPARAM MAKELPARAM(S32 lo, S32 hi) { return LPARAM(U32((U32(lo) & 0xFFFF) | (U32(hi) << 16))); }

constexpr S32 WHEEL_DELTA = 120;

//------------------------------------------------------------------------------
// Text: the window calls take UTF-16 text as the Windows layer keeps it.

/// UTF-8 to UTF-16, cut to capacity - 1 units and terminated; returns the units written.
U32 textToWide(const char* utf8, UTF16* out, U32 capacity);
/// UTF-16 to UTF-8, cut to capacity - 1 bytes at a character boundary and terminated.
U32 wideToText(const UTF16* wide, char* out, U32 capacity);

//------------------------------------------------------------------------------

bool RegisterClass(const WNDCLASS& windowClass);
bool UnregisterClass(const char* className);

/// Creates a window of a registered class; sizes are client sizes. nullptr when
/// the class is unknown or no display is available.
HWND CreateWindow(const char* className, const UTF16* title, DWORD style, S32 x, S32 y, S32 width, S32 height);
bool DestroyWindow(HWND window);
bool IsWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool SetWindowText(HWND window, const UTF16* text);
bool ShowWindow(HWND window, UINT command);
bool UpdateWindow(HWND window);
/// Moves the window without changing its size or stacking order.
bool SetWindowPos(HWND window, S32 x, S32 y);
bool SetWindowSize(HWND window, S32 width, S32 height);
bool GetClientRect(HWND window, RECT* rect);
/// The window's rectangle in screen coordinates (the client area: frames belong to the window manager).
bool GetWindowRect(HWND window, RECT* rect);
bool ClientToScreen(HWND window, POINT* point);
/// The window rectangle for a client rectangle; the window manager's frame is not counted.
bool AdjustWindowRect(RECT* rect, DWORD style, bool hasMenu);

/// The window with keyboard focus, or a stand-in for another program's window when none of ours has it.
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND window);
HWND GetFocus();
/// Process id of the window's owner (0 for another program's window).
DWORD GetWindowThreadProcessId(HWND window);
DWORD GetCurrentProcessId();

//------------------------------------------------------------------------------
// The thread's message queue.

bool PeekMessage(MSG* msg, HWND window, UINT options);
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
/// Queues a message; any thread.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// Calls the window procedure now.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// The quit message: PeekMessage returns WM_QUIT once the posted messages are taken.
void PostQuitMessage(S32 exitCode);
/// Waits until a message is available or the time is up.
DWORD waitForMessages(U32 timeoutMs);

//------------------------------------------------------------------------------

struct DesktopMode
{
   S32 width;
   S32 height;
   S32 bitsPerPixel;
};
/// The desktop's size and colour depth; false with no display.
bool GetDesktopMode(DesktopMode* mode);
/// The part of the desktop not taken by panels.
bool GetWorkArea(RECT* rect);

/// Opens a web address (http or https only) in the user's browser; the address
/// is passed as one argument, never through a shell.
bool openWebAddress(const char* url);

/// Full path of the running program.
U32 GetModuleFileName(char* out, U32 capacity);

/// The SDL window behind a window, for the display devices' context calls.
SDL_Window* sdlWindowOf(HWND window);
/// True when SDL's video could be started (a display is available).
bool haveDisplay();
/// Starts SDL's video for a window or a GL context, counted: each start that
/// succeeds is matched by a stopVideo(). With no display SDL falls back to its
/// off-screen driver, where a game would play unseen for ever: that counts as
/// no display unless offscreenAsked().
bool startVideo();
void stopVideo();
/// True when the user asks for windows drawn off screen: PLX_OFFSCREEN=1 (the
/// off-screen driver even with a display), or SDL_VIDEODRIVER naming it.
bool offscreenAsked();
/// True when video runs on SDL's off-screen driver.
bool drawsOffscreen();
} // namespace winapi
