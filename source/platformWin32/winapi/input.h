#pragma once
// Keyboard and mouse calls of the Windows layer: virtual keys, key state,
// character translation for the keyboard layout, capture and the input-method
// context. SDL2 and, for the layout's shift levels, X11 stand behind them.
#include "platformWin32/winapi/window.h"

namespace winapi
{
// Virtual-key codes the layer names.
enum : UINT
{
   VK_BACK = 0x08,
   VK_TAB = 0x09,
   VK_CLEAR = 0x0C,
   VK_RETURN = 0x0D,
   VK_SHIFT = 0x10,
   VK_CONTROL = 0x11,
   VK_MENU = 0x12,
   VK_PAUSE = 0x13,
   VK_CAPITAL = 0x14,
   VK_ESCAPE = 0x1B,
   VK_SPACE = 0x20,
   VK_PRIOR = 0x21,
   VK_NEXT = 0x22,
   VK_END = 0x23,
   VK_HOME = 0x24,
   VK_LEFT = 0x25,
   VK_UP = 0x26,
   VK_RIGHT = 0x27,
   VK_DOWN = 0x28,
   VK_SNAPSHOT = 0x2C,
   VK_INSERT = 0x2D,
   VK_DELETE = 0x2E,
   VK_HELP = 0x2F,
   VK_LWIN = 0x5B,
   VK_RWIN = 0x5C,
   VK_APPS = 0x5D,
   VK_NUMPAD0 = 0x60,
   VK_MULTIPLY = 0x6A,
   VK_ADD = 0x6B,
   VK_SEPARATOR = 0x6C,
   VK_SUBTRACT = 0x6D,
   VK_DECIMAL = 0x6E,
   VK_DIVIDE = 0x6F,
   VK_F1 = 0x70,
   VK_F10 = 0x79,
   VK_F13 = 0x7C,
   VK_NUMLOCK = 0x90,
   VK_SCROLL = 0x91,
   VK_LSHIFT = 0xA0,
   VK_RSHIFT = 0xA1,
   VK_LCONTROL = 0xA2,
   VK_RCONTROL = 0xA3,
   VK_LMENU = 0xA4,
   VK_RMENU = 0xA5,
   VK_OEM_1 = 0xBA,
   VK_OEM_PLUS = 0xBB,
   VK_OEM_COMMA = 0xBC,
   VK_OEM_MINUS = 0xBD,
   VK_OEM_PERIOD = 0xBE,
   VK_OEM_2 = 0xBF,
   VK_OEM_3 = 0xC0,
   VK_OEM_4 = 0xDB,
   VK_OEM_5 = 0xDC,
   VK_OEM_6 = 0xDD,
   VK_OEM_7 = 0xDE,
   VK_OEM_102 = 0xE2,
   VK_PROCESSKEY = 0xE5
};

// Bits of the lParam of key messages.
enum : U32
{
   KF_EXTENDED_BIT = 1u << 24,
   KF_ALTDOWN_BIT = 1u << 29,
   KF_REPEAT_BIT = 1u << 30,
   KF_UP_BIT = 1u << 31
};

enum : UINT
{
   MAPVK_VK_TO_VSC = 0,
   MAPVK_VSC_TO_VK = 1
};

/// Key state of a virtual key as of the last key message taken from the queue:
/// bit 15 down, bit 0 toggled.
S16 GetKeyState(UINT virtualKey);
/// Maps a scan code (set 1, without the extended prefix) to a virtual key, or back.
UINT MapVirtualKey(UINT code, UINT mapType);

/// Translates a key with a 256-byte key-state table (bit 7 down, bit 0 toggled)
/// into UTF-16 for the current keyboard layout: the number of units, -1 for a
/// dead key (its spacing character is stored), 0 for none.
S32 ToUnicode(UINT virtualKey, UINT scanCode, const U8* keyState, UTF16* out, S32 capacity);
/// The same translation limited to one 8-bit character, as the ANSI call gives it.
S32 ToAscii(UINT virtualKey, UINT scanCode, const U8* keyState, U16* out);
/// True when the system runs with double-byte character input.
bool systemHasDoubleByteInput();

HWND SetCapture(HWND window);
bool ReleaseCapture();

/// The double-click time in milliseconds and the double-click rectangle in pixels.
UINT GetDoubleClickTime();
S32 doubleClickWidth();
S32 doubleClickHeight();

/// Input-method contexts: a window with a context receives composed text.
struct ImeContextRecord;
typedef ImeContextRecord* HIMC;
HIMC ImmAssociateContext(HWND window, HIMC context);

//------------------------------------------------------------------------------
// The stand-in's own queue keeps the synchronous key state with these.

/// Updates the synchronous key state for a key message taken from the queue.
void noteKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
/// The synchronous key state: 256 bytes by virtual key, bit 7 down, bit 0 toggled.
const U8* synchronousKeyState();

//------------------------------------------------------------------------------
// Translation of SDL key identities, exposed for the layer's tests.

struct KeyIdentity
{
   UINT virtualKey; ///< 0 when the key has none
   U8 scanCode;     ///< set-1 scan code without the extended prefix
   bool extended;
};

/// The virtual key and scan code of an SDL scan code (with the layout's key symbol for letters and digits).
KeyIdentity keyIdentityFromSdl(S32 sdlScancode, S32 sdlKeycode, bool numLockOn);
} // namespace winapi
