#pragma once
// The engine's key codes, their script names and their DirectInput scan codes.
// Action maps and the GUI name keys through these tables; the keyboard
// layout's characters for each key come from the input layer (Input::getAscii).
#include "platform/types.h"

enum KeyCodes
{
   KEY_NULL = 0x000,
   KEY_BACKSPACE = 0x001,
   KEY_TAB = 0x002,
   KEY_RETURN = 0x003,
   KEY_CONTROL = 0x004,
   KEY_ALT = 0x005,
   KEY_SHIFT = 0x006,
   KEY_PAUSE = 0x007,
   KEY_CAPSLOCK = 0x008,
   KEY_ESCAPE = 0x009,
   KEY_SPACE = 0x00a,
   KEY_PAGE_DOWN = 0x00b,
   KEY_PAGE_UP = 0x00c,
   KEY_END = 0x00d,
   KEY_HOME = 0x00e,
   KEY_LEFT = 0x00f,
   KEY_UP = 0x010,
   KEY_RIGHT = 0x011,
   KEY_DOWN = 0x012,
   KEY_PRINT = 0x013,
   KEY_INSERT = 0x014,
   KEY_DELETE = 0x015,
   KEY_HELP = 0x016,

   KEY_0 = 0x017,
   KEY_1,
   KEY_2,
   KEY_3,
   KEY_4,
   KEY_5,
   KEY_6,
   KEY_7,
   KEY_8,
   KEY_9,

   KEY_A = 0x021,
   KEY_B,
   KEY_C,
   KEY_D,
   KEY_E,
   KEY_F,
   KEY_G,
   KEY_H,
   KEY_I,
   KEY_J,
   KEY_K,
   KEY_L,
   KEY_M,
   KEY_N,
   KEY_O,
   KEY_P,
   KEY_Q,
   KEY_R,
   KEY_S,
   KEY_T,
   KEY_U,
   KEY_V,
   KEY_W,
   KEY_X,
   KEY_Y,
   KEY_Z,

   KEY_TILDE = 0x03b,
   KEY_MINUS = 0x03c,
   KEY_EQUALS = 0x03d,
   KEY_LBRACKET = 0x03e,
   KEY_RBRACKET = 0x03f,
   KEY_BACKSLASH = 0x040,
   KEY_SEMICOLON = 0x041,
   KEY_APOSTROPHE = 0x042,
   KEY_COMMA = 0x043,
   KEY_PERIOD = 0x044,
   KEY_SLASH = 0x045,

   KEY_NUMPAD0 = 0x046,
   KEY_NUMPAD1,
   KEY_NUMPAD2,
   KEY_NUMPAD3,
   KEY_NUMPAD4,
   KEY_NUMPAD5,
   KEY_NUMPAD6,
   KEY_NUMPAD7,
   KEY_NUMPAD8,
   KEY_NUMPAD9,
   KEY_MULTIPLY = 0x050,
   KEY_ADD = 0x051,
   KEY_SEPARATOR = 0x052,
   KEY_SUBTRACT = 0x053,
   KEY_DECIMAL = 0x054,
   KEY_DIVIDE = 0x055,
   KEY_NUMPADENTER = 0x056,

   KEY_F1 = 0x057,
   KEY_F2,
   KEY_F3,
   KEY_F4,
   KEY_F5,
   KEY_F6,
   KEY_F7,
   KEY_F8,
   KEY_F9,
   KEY_F10,
   KEY_F11,
   KEY_F12,
   KEY_F13,
   KEY_F14,
   KEY_F15,
   KEY_F16,
   KEY_F17,
   KEY_F18,
   KEY_F19,
   KEY_F20,
   KEY_F21,
   KEY_F22,
   KEY_F23,
   KEY_F24,

   KEY_NUMLOCK = 0x06f,
   KEY_SCROLLLOCK = 0x070,
   KEY_LCONTROL = 0x071,
   KEY_RCONTROL = 0x072,
   KEY_LALT = 0x073,
   KEY_RALT = 0x074,
   KEY_LSHIFT = 0x075,
   KEY_RSHIFT = 0x076,
   KEY_WIN_LWINDOW = 0x077,
   KEY_WIN_RWINDOW = 0x078,
   KEY_WIN_APPS = 0x079,

   KEY_OEM_102 = 0x080, ///< the extra key left of Z on international keyboards

   KEY_MAC_OPT = 0x090,
   KEY_MAC_LOPT = 0x091,
   KEY_MAC_ROPT = 0x092,

   KEY_ANYKEY = 0xfffe
};

static_assert(KEY_9 == 0x020 && KEY_Z == 0x03a && KEY_NUMPAD9 == 0x04f && KEY_F24 == 0x06e);

/// Last key code that the character table and the scan-code tables cover.
constexpr U32 KeyCodeTableLast = 0x080;

/// Categories of the key-name table: the input object types of the codes.
enum KeyNameCategory
{
   KeyNameNoMatch = 1,
   KeyNameButton = 2,
   KeyNameAxisOrHat = 3,
   KeyNameKey = 10
};

struct KeyNameEntry
{
   const char* name;
   U32 category; ///< a KeyNameCategory
   S32 code;
};

struct CharNameEntry
{
   const char* name;
   U16 character;
};

namespace KeyNames
{
/// The name table, from "backspace" to "anykey", ended by "nomatch" (category 1, code -1).
const KeyNameEntry* nameTable();
/// Number of named entries before the "nomatch" end entry.
U32 nameTableCount();
/// Names of characters that have no key code of their own, ended by "nomatch" (65535).
const CharNameEntry* charNameTable();
U32 charNameTableCount();

/// First entry whose name matches, ignoring case; the "nomatch" entry when none does.
const KeyNameEntry& findByName(const char* name);
/// First entry with this code (category not compared); nullptr when none.
const KeyNameEntry* findByCode(S32 code);
/// Character of a character name, ignoring case; 0 when the name is not in the table.
U16 findCharByName(const char* name);
/// Name of a character in the character-name table; nullptr when it has none.
const char* findCharName(U16 character);
} // namespace KeyNames

namespace Input
{
/// DirectInput scan code of a key code; 0 for codes that name no physical key.
U8 keyCodeToScanCode(U32 keyCode);
/// Key code of a DirectInput scan code; 0 for scan codes that no key code names.
U8 scanCodeToKeyCode(U32 scanCode);
/// Key code of a Windows virtual-key code; 0 when the virtual key has none.
U8 virtualKeyToKeyCode(U32 virtualKey);
} // namespace Input
