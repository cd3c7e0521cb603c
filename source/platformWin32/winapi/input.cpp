// Keyboard and mouse calls over SDL2. Characters for a key at each shift level
// come from the X server's keyboard map (libX11, bound by name at run time);
// without an X server a US layout answers.
#include "platformWin32/winapi/input.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>

namespace winapi
{
namespace
{
// One physical key in both numberings. Searches take the first matching row, so order matters
// where a value repeats: VK_RETURN maps to the main key's 0x1C because that row precedes the
// keypad's, and VK_SHIFT maps to the left key's 0x2A.
struct KeyRow
{
   S32 sdl;  ///< SDL scan code
   U8 scan;  ///< set-1 scan code
   bool ext; ///< extended key
   UINT vk;
};

// SDL scan codes of the keys a PC keyboard has, with their Windows identities.
const KeyRow gKeyRows[] = {
    {SDL_SCANCODE_A, 0x1E, false, 'A'},
    {SDL_SCANCODE_B, 0x30, false, 'B'},
    {SDL_SCANCODE_C, 0x2E, false, 'C'},
    {SDL_SCANCODE_D, 0x20, false, 'D'},
    {SDL_SCANCODE_E, 0x12, false, 'E'},
    {SDL_SCANCODE_F, 0x21, false, 'F'},
    {SDL_SCANCODE_G, 0x22, false, 'G'},
    {SDL_SCANCODE_H, 0x23, false, 'H'},
    {SDL_SCANCODE_I, 0x17, false, 'I'},
    {SDL_SCANCODE_J, 0x24, false, 'J'},
    {SDL_SCANCODE_K, 0x25, false, 'K'},
    {SDL_SCANCODE_L, 0x26, false, 'L'},
    {SDL_SCANCODE_M, 0x32, false, 'M'},
    {SDL_SCANCODE_N, 0x31, false, 'N'},
    {SDL_SCANCODE_O, 0x18, false, 'O'},
    {SDL_SCANCODE_P, 0x19, false, 'P'},
    {SDL_SCANCODE_Q, 0x10, false, 'Q'},
    {SDL_SCANCODE_R, 0x13, false, 'R'},
    {SDL_SCANCODE_S, 0x1F, false, 'S'},
    {SDL_SCANCODE_T, 0x14, false, 'T'},
    {SDL_SCANCODE_U, 0x16, false, 'U'},
    {SDL_SCANCODE_V, 0x2F, false, 'V'},
    {SDL_SCANCODE_W, 0x11, false, 'W'},
    {SDL_SCANCODE_X, 0x2D, false, 'X'},
    {SDL_SCANCODE_Y, 0x15, false, 'Y'},
    {SDL_SCANCODE_Z, 0x2C, false, 'Z'},
    {SDL_SCANCODE_1, 0x02, false, '1'},
    {SDL_SCANCODE_2, 0x03, false, '2'},
    {SDL_SCANCODE_3, 0x04, false, '3'},
    {SDL_SCANCODE_4, 0x05, false, '4'},
    {SDL_SCANCODE_5, 0x06, false, '5'},
    {SDL_SCANCODE_6, 0x07, false, '6'},
    {SDL_SCANCODE_7, 0x08, false, '7'},
    {SDL_SCANCODE_8, 0x09, false, '8'},
    {SDL_SCANCODE_9, 0x0A, false, '9'},
    {SDL_SCANCODE_0, 0x0B, false, '0'},
    {SDL_SCANCODE_RETURN, 0x1C, false, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, 0x01, false, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false, VK_BACK},
    {SDL_SCANCODE_TAB, 0x0F, false, VK_TAB},
    {SDL_SCANCODE_SPACE, 0x39, false, VK_SPACE},
    {SDL_SCANCODE_MINUS, 0x0C, false, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, 0x0D, false, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, 0x27, false, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, 0x29, false, VK_OEM_3},
    {SDL_SCANCODE_COMMA, 0x33, false, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, 0x34, false, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, 0x35, false, VK_OEM_2},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false, VK_CAPITAL},
    {SDL_SCANCODE_F1, 0x3B, false, VK_F1 + 0},
    {SDL_SCANCODE_F2, 0x3C, false, VK_F1 + 1},
    {SDL_SCANCODE_F3, 0x3D, false, VK_F1 + 2},
    {SDL_SCANCODE_F4, 0x3E, false, VK_F1 + 3},
    {SDL_SCANCODE_F5, 0x3F, false, VK_F1 + 4},
    {SDL_SCANCODE_F6, 0x40, false, VK_F1 + 5},
    {SDL_SCANCODE_F7, 0x41, false, VK_F1 + 6},
    {SDL_SCANCODE_F8, 0x42, false, VK_F1 + 7},
    {SDL_SCANCODE_F9, 0x43, false, VK_F1 + 8},
    {SDL_SCANCODE_F10, 0x44, false, VK_F1 + 9},
    {SDL_SCANCODE_F11, 0x57, false, VK_F1 + 10},
    {SDL_SCANCODE_F12, 0x58, false, VK_F1 + 11},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, 0x45, false, VK_PAUSE},
    {SDL_SCANCODE_INSERT, 0x52, true, VK_INSERT},
    {SDL_SCANCODE_HOME, 0x47, true, VK_HOME},
    {SDL_SCANCODE_PAGEUP, 0x49, true, VK_PRIOR},
    {SDL_SCANCODE_DELETE, 0x53, true, VK_DELETE},
    {SDL_SCANCODE_END, 0x4F, true, VK_END},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true, VK_NEXT},
    {SDL_SCANCODE_RIGHT, 0x4D, true, VK_RIGHT},
    {SDL_SCANCODE_LEFT, 0x4B, true, VK_LEFT},
    {SDL_SCANCODE_DOWN, 0x50, true, VK_DOWN},
    {SDL_SCANCODE_UP, 0x48, true, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true, VK_RETURN},
    {SDL_SCANCODE_KP_1, 0x4F, false, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, 0x50, false, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, 0x51, false, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, 0x4B, false, VK_NUMPAD0 + 4},
    {SDL_SCANCODE_KP_5, 0x4C, false, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, 0x4D, false, VK_NUMPAD0 + 6},
    {SDL_SCANCODE_KP_7, 0x47, false, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, 0x48, false, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, 0x49, false, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_0, 0x52, false, VK_NUMPAD0 + 0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false, VK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false, VK_OEM_102},
    {SDL_SCANCODE_APPLICATION, 0x5D, true, VK_APPS},
    {SDL_SCANCODE_F13, 0x64, false, VK_F13 + 0},
    {SDL_SCANCODE_F14, 0x65, false, VK_F13 + 1},
    {SDL_SCANCODE_F15, 0x66, false, VK_F13 + 2},
    {SDL_SCANCODE_F16, 0x67, false, VK_F13 + 3},
    {SDL_SCANCODE_F17, 0x68, false, VK_F13 + 4},
    {SDL_SCANCODE_F18, 0x69, false, VK_F13 + 5},
    {SDL_SCANCODE_F19, 0x6A, false, VK_F13 + 6},
    {SDL_SCANCODE_F20, 0x6B, false, VK_F13 + 7},
    {SDL_SCANCODE_F21, 0x6C, false, VK_F13 + 8},
    {SDL_SCANCODE_F22, 0x6D, false, VK_F13 + 9},
    {SDL_SCANCODE_F23, 0x6E, false, VK_F13 + 10},
    {SDL_SCANCODE_F24, 0x76, false, VK_F13 + 11},
    {SDL_SCANCODE_HELP, 0x00, false, VK_HELP},
    {SDL_SCANCODE_LCTRL, 0x1D, false, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, 0x2A, false, VK_SHIFT},
    {SDL_SCANCODE_LALT, 0x38, false, VK_MENU},
    {SDL_SCANCODE_LGUI, 0x5B, true, VK_LWIN},
    {SDL_SCANCODE_RCTRL, 0x1D, true, VK_CONTROL},
    {SDL_SCANCODE_RSHIFT, 0x36, false, VK_SHIFT},
    {SDL_SCANCODE_RALT, 0x38, true, VK_MENU},
    {SDL_SCANCODE_RGUI, 0x5C, true, VK_RWIN},
};

// Without the numeric lock the pad's keys move the caret, as the dedicated keys do.
UINT numpadWithoutNumLock(UINT vk)
{
   // Only the virtual key changes. Scan code and extended flag stay those of the pad, so a pad 7
   // reported as VK_HOME is still told from the Home key, whose row is extended. Keys such as
   // divide and add pass through unchanged.
   switch (vk)
   {
   case VK_NUMPAD0 + 0:
      return VK_INSERT;
   case VK_NUMPAD0 + 1:
      return VK_END;
   case VK_NUMPAD0 + 2:
      return VK_DOWN;
   case VK_NUMPAD0 + 3:
      return VK_NEXT;
   case VK_NUMPAD0 + 4:
      return VK_LEFT;
   case VK_NUMPAD0 + 5:
      return VK_CLEAR;
   case VK_NUMPAD0 + 6:
      return VK_RIGHT;
   case VK_NUMPAD0 + 7:
      return VK_HOME;
   case VK_NUMPAD0 + 8:
      return VK_UP;
   case VK_NUMPAD0 + 9:
      return VK_PRIOR;
   case VK_DECIMAL:
      return VK_DELETE;
   default:
      return vk;
   }
}

//------------------------------------------------------------------------------
// The X server's keyboard map.

typedef unsigned long KeySym;
struct XDisplay;

// Holds the run-time binding to libX11. A non-null display implies that all three functions were
// found, so callers need to check only usable() before calling through the pointers.
struct X11Keymap
{
   void* library = nullptr;
   XDisplay* display = nullptr;
   XDisplay* (*openDisplay)(const char*) = nullptr;
   KeySym (*keycodeToKeysym)(XDisplay*, unsigned char, int, int) = nullptr;
   void (*convertCase)(KeySym, KeySym*, KeySym*) = nullptr;

   // Each step that fails leaves display null, and layoutChar and isCaseKey then use the US
   // tables. Without DISPLAY set the library is not even loaded.
   X11Keymap()
   {
      if (!std::getenv("DISPLAY"))
         return;
      library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
      if (!library)
         return;
      openDisplay = reinterpret_cast<XDisplay* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
      keycodeToKeysym =
          reinterpret_cast<KeySym (*)(XDisplay*, unsigned char, int, int)>(dlsym(library, "XkbKeycodeToKeysym"));
      convertCase = reinterpret_cast<void (*)(KeySym, KeySym*, KeySym*)>(dlsym(library, "XConvertCase"));
      // The connection is opened only once every function is bound; a partly bound library never
      // becomes usable.
      if (openDisplay && keycodeToKeysym && convertCase)
         display = openDisplay(nullptr);
   }
   bool usable() const { return display != nullptr; }
};

X11Keymap& keymap()
{
   // Built on first use and never freed. A failed attempt is kept too, so an X server that appears
   // later is not noticed.
   static X11Keymap* map = new X11Keymap; // one connection for the process's lifetime
   return *map;
}

// Keys of the main block, whose characters depend on the layout.
bool isCharacterScan(UINT scan)
{
   // The ranges leave out the control keys lying between them: 0x0E and 0x0F (backspace, tab),
   // 0x1C and 0x1D (return, control) and 0x2A (left shift). 0x56 is the extra key of keyboards
   // with an additional key beside the left shift.
   return (scan >= 0x02 && scan <= 0x0D) || (scan >= 0x10 && scan <= 0x1B) || (scan >= 0x1E && scan <= 0x29) ||
          (scan >= 0x2B && scan <= 0x35) || scan == 0x56;
}

// The US layout by scan code: plain and shifted characters.
const char* const gUsPlain = "\0\0001234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./";
// Both strings are indexed directly by scan code, with zeros filling the places of keys that give
// no character. They must stay the same length and in step: index 0x1E is 'a' in one and 'A' in
// the other.
const char* const gUsShift = "\0\0!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?";

UTF32 usLayoutChar(UINT scan, int level)
{
   if (scan == 0x56)
      return level == 0 ? '<' : level == 1 ? '>' : 0;
   // The tables end at 0x35 and hold two levels, so AltGr levels 2 and 3 give no character in the
   // US layout.
   if (scan > 0x35 || level > 1)
      return 0;
   return UTF32((unsigned char)(level ? gUsShift : gUsPlain)[scan]);
}

// A ch of 0 means the key gives no character. dead marks an accent that waits for the next letter,
// which ToUnicode reports as -1.
struct LayoutChar
{
   UTF32 ch = 0;
   bool dead = false;
};

// Keysyms in the Latin-1 ranges equal their character codes, and those from 0x01000100 carry the
// code point in the low 24 bits: 0x01000416 gives U+0416. A keysym outside the ranges tested
// leaves ch at 0.
LayoutChar keysymToChar(KeySym sym)
{
   LayoutChar out;
   if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
      out.ch = UTF32(sym);
   else if (sym >= 0x01000100 && sym <= 0x0110FFFF)
      out.ch = UTF32(sym & 0x00FFFFFF);
   else if (sym >= 0xFE50 && sym <= 0xFE5C)
   {
      // Dead accents, as their spacing characters.
      static const UTF16 spacing[] = {0x60, 0xB4,  0x5E,  0x7E,  0xAF, 0x2D8, 0x2D9,
                                      0xA8, 0x2DA, 0x2DD, 0x2C7, 0xB8, 0x2DB};
      // The table runs parallel to the keysym range, 13 entries for 0xFE50 to 0xFE5C. 0xFE52 takes
      // entry 2, which is 0x5E, the '^' character.
      out.ch = spacing[sym - 0xFE50];
      out.dead = true;
   }
   return out;
}

// Levels are 0 plain, 1 shifted, 2 AltGr and 3 AltGr with shift. X keycodes are the kernel's key
// codes plus 8, and for the main block those equal the set-1 scan codes: 0x1E becomes 38. Group 0
// is the first layout of the keyboard map.
LayoutChar layoutChar(UINT scan, int level)
{
   X11Keymap& x = keymap();
   if (x.usable())
      return keysymToChar(x.keycodeToKeysym(x.display, (unsigned char)(scan + 8), 0, level));
   LayoutChar out;
   out.ch = usLayoutChar(scan, level);
   return out;
}

// Tells whether Caps Lock affects the key. A character without case converts to itself both ways,
// so lower and upper come out equal for digits and punctuation.
bool isCaseKey(UINT scan)
{
   X11Keymap& x = keymap();
   if (x.usable())
   {
      KeySym lower = 0, upper = 0;
      x.convertCase(x.keycodeToKeysym(x.display, (unsigned char)(scan + 8), 0, 0), &lower, &upper);
      return lower != upper;
   }
   UTF32 c = usLayoutChar(scan, 0);
   return c >= 'a' && c <= 'z';
}

// Bit 0x80 of a key-state byte means held down; bit 0x01 is the toggle state, used for Caps Lock
// and Num Lock.
bool down(const U8* keyState, UINT vk) { return (keyState[vk] & 0x80) != 0; }

HWND gCapture = nullptr;
} // namespace

// Has no content because only its address is used, as the non-null handle ImmAssociateContext
// gives out.
struct ImeContextRecord
{
};

// Finds the row by physical key, then adjusts the virtual key alone. On a French layout the key at
// SDL_SCANCODE_Q sends keycode 'a', so it becomes 'A' while its scan code stays 0x10. A key
// missing from the table gives all zeros.
KeyIdentity keyIdentityFromSdl(S32 sdlScancode, S32 sdlKeycode, bool numLockOn)
{
   for (const KeyRow& row : gKeyRows)
   {
      if (row.sdl != sdlScancode)
         continue;
      KeyIdentity id{row.vk, row.scan, row.ext};
      // Letter keys take the layout's letter, as the virtual keys of the layout do.
      if (row.vk >= 'A' && row.vk <= 'Z' && sdlKeycode >= 'a' && sdlKeycode <= 'z')
         id.virtualKey = UINT(sdlKeycode - 'a' + 'A');
      if (!numLockOn)
         id.virtualKey = numpadWithoutNumLock(id.virtualKey);
      return id;
   }
   return KeyIdentity{0, 0, false};
}

namespace
{
// The key state as of the last key message taken from the queue, as the
// window system keeps it for each thread.
struct SyncKeyState
{
   U8 keys[256] = {};
   bool initialised = false;
};

SyncKeyState& syncState()
{
   static SyncKeyState state;
   // The lock keys may have been switched on before the program started, so their toggle bits are
   // taken from SDL once. Until a display exists this is tried again at each call; afterwards
   // noteKeyMessage keeps the bits up to date.
   if (!state.initialised && haveDisplay())
   {
      const SDL_Keymod mod = SDL_GetModState();
      if (mod & KMOD_CAPS)
         state.keys[VK_CAPITAL] |= 0x01;
      if (mod & KMOD_NUM)
         state.keys[VK_NUMLOCK] |= 0x01;
      state.initialised = true;
   }
   return state;
}

// Changes only the down bit, so the toggle bit in the same byte survives.
void setDown(U8* keys, UINT vk, bool isDown)
{
   if (isDown)
      keys[vk] |= 0x80;
   else
      keys[vk] &= U8(~0x80);
}
} // namespace

// Must see each key message as it is taken from the queue, because GetKeyState and
// synchronousKeyState answer from the table it updates. Other messages are ignored.
void noteKeyMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
   const bool isDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
   if (!isDown && message != WM_KEYUP && message != WM_SYSKEYUP)
      return;
   U8* keys = syncState().keys;
   const UINT vk = UINT(wParam & 0xFF);
   const bool extended = (U32(lParam) & KF_EXTENDED_BIT) != 0;
   const U32 scan = (U32(lParam) >> 16) & 0xFF;
   // The toggle flips on the first press only. Auto-repeat messages carry the repeat bit, and
   // without this test a held Caps Lock would flicker on and off.
   if (isDown && !(U32(lParam) & KF_REPEAT_BIT))
      keys[vk] ^= 0x01;
   setDown(keys, vk, isDown);
   UINT sided = 0;
   if (vk == VK_SHIFT)
      sided = scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
   else if (vk == VK_CONTROL)
      sided = extended ? VK_RCONTROL : VK_LCONTROL;
   else if (vk == VK_MENU)
      sided = extended ? VK_RMENU : VK_LMENU;
   if (sided)
   {
      // The side is stored first because the generic key is then worked out from both sides. Left
      // and right codes differ only in the lowest bit, so clearing and setting it gives the pair.
      // Releasing left shift while right shift is held leaves VK_SHIFT down.
      setDown(keys, sided, isDown);
      // The generic key is down while either side is.
      setDown(keys, vk, (keys[sided & ~1u] & 0x80) || (keys[sided | 1u] & 0x80));
   }
}

const U8* synchronousKeyState() { return syncState().keys; }

S16 GetKeyState(UINT virtualKey)
{
   const U8 state = syncState().keys[virtualKey & 0xFF];
   // The down flag lands in the sign bit, so callers can test for a negative result; bit 0 carries
   // the toggle state.
   return S16(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

// Translates in two directions: virtual key to scan code by the table alone, scan code to virtual
// key with the layout's letters taken first. Any other mapType, or a code without a match, gives
// 0.
UINT MapVirtualKey(UINT code, UINT mapType)
{
   if (mapType == MAPVK_VK_TO_VSC)
   {
      for (const KeyRow& row : gKeyRows)
         if (row.vk == code)
            return row.scan;
      return 0;
   }
   // Code 0 has to be refused here, since the Help row has scan code 0 and would match it.
   if (mapType != MAPVK_VSC_TO_VK || code == 0 || code >= 0x80)
      return 0;
   // Letters follow the layout; everything else keeps its place.
   if (isCharacterScan(code))
   {
      // On a French layout scan 0x10 gives 'a' and so returns 'A'; the table alone would say 'Q'.
      // A non-letter falls through to the table.
      LayoutChar c = layoutChar(code, 0);
      if (c.ch >= 'a' && c.ch <= 'z')
         return UINT(c.ch - 'a' + 'A');
   }
   // Extended rows are skipped because a bare scan code cannot name them: 0x37 gives VK_MULTIPLY,
   // although the Print Screen row with the same code comes earlier.
   for (const KeyRow& row : gKeyRows)
      if (row.scan == code && !row.ext)
         return row.vk;
   return 0;
}

// Works in two stages: keys with a fixed character are answered from the virtual key, the rest
// from scan code, modifiers and layout. Returns 1 for a character, -1 for a dead accent and 0 for
// nothing. The key state is the caller's and is not changed.
S32 ToUnicode(UINT virtualKey, UINT scanCode, const U8* keyState, UTF16* out, S32 capacity)
{
   if (!keyState || !out || capacity < 1)
      return 0;
   const bool shift = down(keyState, VK_SHIFT) || down(keyState, VK_LSHIFT) || down(keyState, VK_RSHIFT);
   const bool ctrl = down(keyState, VK_CONTROL) || down(keyState, VK_LCONTROL) || down(keyState, VK_RCONTROL);
   const bool alt = down(keyState, VK_MENU) || down(keyState, VK_LMENU) || down(keyState, VK_RMENU);
   const bool caps = (keyState[VK_CAPITAL] & 1) != 0;

   // Decided before the scan code is looked at, since the keypad's divide shares 0x35 with the
   // slash key and must give '/' in any layout. 0 means no fixed character.
   UTF32 fixed = 0;
   switch (virtualKey)
   {
   case VK_BACK:
      fixed = 8;
      break;
   case VK_TAB:
      fixed = 9;
      break;
   case VK_RETURN:
      fixed = 13;
      break;
   case VK_ESCAPE:
      fixed = 27;
      break;
   case VK_SPACE:
      fixed = ' ';
      break;
   case VK_MULTIPLY:
      fixed = '*';
      break;
   case VK_ADD:
      fixed = '+';
      break;
   case VK_SUBTRACT:
      fixed = '-';
      break;
   case VK_DECIMAL:
      fixed = '.';
      break;
   case VK_DIVIDE:
      fixed = '/';
      break;
   default:
      if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
         fixed = '0' + (virtualKey - VK_NUMPAD0);
      break;
   }
   if (fixed)
   {
      out[0] = UTF16(fixed);
      return 1;
   }
   scanCode &= 0xFF;
   // Arrows, function keys and the like end here without a character.
   if (!isCharacterScan(scanCode))
      return 0;

   LayoutChar result;
   // Tested before plain control, or AltGr combinations would be turned into control codes.
   if (ctrl && alt)
   {
      // Control with Alt is AltGr: the layout's third and fourth levels.
      result = layoutChar(scanCode, shift ? 3 : 2);
   }
   else if (ctrl)
   {
      // The plain level is used, so shift makes no difference: Ctrl+C gives 'c' - 'a' + 1 = 3.
      // Characters with no control code here leave the result empty, and the call returns 0.
      UTF32 base = layoutChar(scanCode, 0).ch;
      if (base >= 'a' && base <= 'z')
         result.ch = base - 'a' + 1;
      else if (base == '[')
         result.ch = 27;
      else if (base == '\\')
         result.ch = 28;
      else if (base == ']')
         result.ch = 29;
   }
   else
   {
      // Caps Lock inverts shift for keys with case, so both together give the small letter, while
      // a digit key follows shift alone. Alt without control also comes through here and gives the
      // ordinary character.
      bool upper = shift;
      if (caps && isCaseKey(scanCode))
         upper = !upper;
      result = layoutChar(scanCode, upper ? 1 : 0);
   }
   // A character above 0xFFFF would need two UTF-16 units; it is reported as no character.
   if (!result.ch || result.ch > 0xFFFF)
      return 0;
   out[0] = UTF16(result.ch);
   if (capacity > 1)
      out[1] = 0;
   return result.dead ? -1 : 1;
}

// Narrows ToUnicode's answer to one byte. A character above 0xFF returns 0 and leaves *out
// untouched, while a dead accent that fits keeps its -1.
S32 ToAscii(UINT virtualKey, UINT scanCode, const U8* keyState, U16* out)
{
   UTF16 wide[2];
   S32 n = ToUnicode(virtualKey, scanCode, keyState, wide, 2);
   if (n == 0 || wide[0] > 0xFF)
      return 0;
   *out = wide[0];
   return n;
}

bool systemHasDoubleByteInput() { return false; }

// Records the window even without a display, so the previous owner returned is right either way.
// SDL's capture keeps mouse events coming while the pointer is outside the window.
HWND SetCapture(HWND window)
{
   HWND previous = gCapture;
   gCapture = window;
   if (haveDisplay())
      SDL_CaptureMouse(SDL_TRUE);
   return previous;
}

bool ReleaseCapture()
{
   gCapture = nullptr;
   if (haveDisplay())
      SDL_CaptureMouse(SDL_FALSE);
   return true;
}

// X11 keeps no system-wide double-click setting; these are the usual desktop values.
UINT GetDoubleClickTime() { return 500; }
S32 doubleClickWidth() { return 4; }
S32 doubleClickHeight() { return 4; }

HIMC ImmAssociateContext(HWND window, HIMC context)
{
   // One context per process: associating it starts text input, detaching stops it.
   static ImeContextRecord theContext;
   // Starts as the built-in context, so the first call returns a non-null handle. A caller that
   // detaches with null can pass that handle back later to turn text input on again.
   static HIMC current = &theContext;
   HIMC previous = current;
   current = context;
   // The window only has to be a live SDL window; the text input switched here belongs to the
   // whole process. The new association is recorded even when this test fails.
   if (haveDisplay() && sdlWindowOf(window))
   {
      if (context)
         SDL_StartTextInput();
      else
         SDL_StopTextInput();
   }
   return previous;
}
} // namespace winapi
