// Key-code name tables and the scan-code and virtual-key tables.
#include "platform/keyCodes.h"

#include <array>

#include "platform/platform.h"

namespace
{
// Searched from the top, so order decides where a code has two names: 3 is written back as
// "return" and 5 as "alt", though "enter" and "cmd" are accepted too. Put a new alias below the
// name that lookups by code should return. The last entry must stay last, because it is the answer
// for an unknown name. Digits and letters have no entries here.
const KeyNameEntry gKeyNames[] = {
    {"backspace", KeyNameKey, 1},
    {"tab", KeyNameKey, 2},
    {"return", KeyNameKey, 3},
    {"enter", KeyNameKey, 3},
    {"ctrl", KeyNameKey, 4},
    {"alt", KeyNameKey, 5},
    {"cmd", KeyNameKey, 5},
    {"shift", KeyNameKey, 6},
    {"pause", KeyNameKey, 7},
    {"capslock", KeyNameKey, 8},
    {"escape", KeyNameKey, 9},
    {"space", KeyNameKey, 10},
    {"pagedown", KeyNameKey, 11},
    {"pageup", KeyNameKey, 12},
    {"end", KeyNameKey, 13},
    {"home", KeyNameKey, 14},
    {"left", KeyNameKey, 15},
    {"up", KeyNameKey, 16},
    {"right", KeyNameKey, 17},
    {"down", KeyNameKey, 18},
    {"print", KeyNameKey, 19},
    {"insert", KeyNameKey, 20},
    {"delete", KeyNameKey, 21},
    {"help", KeyNameKey, 22},
    {"tilde", KeyNameKey, 59},
    {"minus", KeyNameKey, 60},
    {"equals", KeyNameKey, 61},
    {"lbracket", KeyNameKey, 62},
    {"rbracket", KeyNameKey, 63},
    {"backslash", KeyNameKey, 64},
    {"semicolon", KeyNameKey, 65},
    {"apostrophe", KeyNameKey, 66},
    {"comma", KeyNameKey, 67},
    {"period", KeyNameKey, 68},
    {"slash", KeyNameKey, 69},
    {"numpad0", KeyNameKey, 70},
    {"numpad1", KeyNameKey, 71},
    {"numpad2", KeyNameKey, 72},
    {"numpad3", KeyNameKey, 73},
    {"numpad4", KeyNameKey, 74},
    {"numpad5", KeyNameKey, 75},
    {"numpad6", KeyNameKey, 76},
    {"numpad7", KeyNameKey, 77},
    {"numpad8", KeyNameKey, 78},
    {"numpad9", KeyNameKey, 79},
    {"numpadmult", KeyNameKey, 80},
    {"numpadadd", KeyNameKey, 81},
    {"numpadsep", KeyNameKey, 82},
    {"numpadminus", KeyNameKey, 83},
    {"numpaddecimal", KeyNameKey, 84},
    {"numpaddivide", KeyNameKey, 85},
    {"numpadenter", KeyNameKey, 86},
    {"f1", KeyNameKey, 87},
    {"f2", KeyNameKey, 88},
    {"f3", KeyNameKey, 89},
    {"f4", KeyNameKey, 90},
    {"f5", KeyNameKey, 91},
    {"f6", KeyNameKey, 92},
    {"f7", KeyNameKey, 93},
    {"f8", KeyNameKey, 94},
    {"f9", KeyNameKey, 95},
    {"f10", KeyNameKey, 96},
    {"f11", KeyNameKey, 97},
    {"f12", KeyNameKey, 98},
    {"f13", KeyNameKey, 99},
    {"f14", KeyNameKey, 100},
    {"f15", KeyNameKey, 101},
    {"f16", KeyNameKey, 102},
    {"f17", KeyNameKey, 103},
    {"f18", KeyNameKey, 104},
    {"f19", KeyNameKey, 105},
    {"f20", KeyNameKey, 106},
    {"f21", KeyNameKey, 107},
    {"f22", KeyNameKey, 108},
    {"f23", KeyNameKey, 109},
    {"f24", KeyNameKey, 110},
    {"numlock", KeyNameKey, 111},
    {"scrolllock", KeyNameKey, 112},
    {"lcontrol", KeyNameKey, 113},
    {"rcontrol", KeyNameKey, 114},
    {"lalt", KeyNameKey, 115},
    {"ralt", KeyNameKey, 116},
    {"lshift", KeyNameKey, 117},
    {"rshift", KeyNameKey, 118},
    {"win_lwindow", KeyNameKey, 119},
    {"win_rwindow", KeyNameKey, 120},
    {"win_apps", KeyNameKey, 121},
    {"lessthan", KeyNameKey, 128},
    {"opt", KeyNameKey, 144},
    {"lopt", KeyNameKey, 145},
    {"ropt", KeyNameKey, 146},
    {"button0", KeyNameButton, 256},
    {"button1", KeyNameButton, 257},
    {"button2", KeyNameButton, 258},
    {"button3", KeyNameButton, 259},
    {"button4", KeyNameButton, 260},
    {"button5", KeyNameButton, 261},
    {"button6", KeyNameButton, 262},
    {"button7", KeyNameButton, 263},
    {"button8", KeyNameButton, 264},
    {"button9", KeyNameButton, 265},
    {"button10", KeyNameButton, 266},
    {"button11", KeyNameButton, 267},
    {"button12", KeyNameButton, 268},
    {"button13", KeyNameButton, 269},
    {"button14", KeyNameButton, 270},
    {"button15", KeyNameButton, 271},
    {"button16", KeyNameButton, 272},
    {"button17", KeyNameButton, 273},
    {"button18", KeyNameButton, 274},
    {"button19", KeyNameButton, 275},
    {"button20", KeyNameButton, 276},
    {"button21", KeyNameButton, 277},
    {"button22", KeyNameButton, 278},
    {"button23", KeyNameButton, 279},
    {"button24", KeyNameButton, 280},
    {"button25", KeyNameButton, 281},
    {"button26", KeyNameButton, 282},
    {"button27", KeyNameButton, 283},
    {"button28", KeyNameButton, 284},
    {"button29", KeyNameButton, 285},
    {"button30", KeyNameButton, 286},
    {"button31", KeyNameButton, 287},
    {"xpov", KeyNameAxisOrHat, 516},
    {"ypov", KeyNameAxisOrHat, 517},
    {"upov", KeyNameAxisOrHat, 518},
    {"dpov", KeyNameAxisOrHat, 519},
    {"lpov", KeyNameAxisOrHat, 520},
    {"rpov", KeyNameAxisOrHat, 521},
    {"xaxis", KeyNameAxisOrHat, 523},
    {"yaxis", KeyNameAxisOrHat, 524},
    {"zaxis", KeyNameAxisOrHat, 525},
    {"rxaxis", KeyNameAxisOrHat, 526},
    {"ryaxis", KeyNameAxisOrHat, 527},
    {"rzaxis", KeyNameAxisOrHat, 528},
    {"slider", KeyNameAxisOrHat, 529},
    {"xpov2", KeyNameAxisOrHat, 530},
    {"ypov2", KeyNameAxisOrHat, 531},
    {"upov2", KeyNameAxisOrHat, 532},
    {"dpov2", KeyNameAxisOrHat, 533},
    {"lpov2", KeyNameAxisOrHat, 534},
    {"rpov2", KeyNameAxisOrHat, 535},
    {"anykey", KeyNameKey, KEY_ANYKEY},
    {"nomatch", KeyNameNoMatch, -1},
};
// Leaves out the end entry, so KeyNameCount is also that entry's index. A name added or removed
// above needs the number in the assert changed too.
constexpr U32 KeyNameCount = U32(sizeof(gKeyNames) / sizeof(gKeyNames[0])) - 1;
static_assert(KeyNameCount == 143, "the name table holds 143 names before its end entry");

// Names for characters, kept apart from the key names: "space" is character 32 here but key code
// 10 above. The closing entry is outside the count, so neither search sees it.
const CharNameEntry gCharNames[] = {
    {"space", 32},     {"doublequote", 34}, {"apostrophe", 39}, {"comma", 44},   {"minus", 45},  {"period", 46},
    {"backslash", 92}, {"grave", 96},       {"super2", 178},    {"super3", 179}, {"acute", 180}, {"nomatch", 65535},
};
constexpr U32 CharNameCount = U32(sizeof(gCharNames) / sizeof(gCharNames[0])) - 1;

// DirectInput keyboard scan codes, indexed by key code.
constexpr std::array<U8, KeyCodeTableLast + 1> makeScanCodes()
{
   // Starts at all zeros, and zero means no scan code. Keys not set below keep it, among them
   // KEY_SHIFT, KEY_CONTROL and KEY_ALT, which stand for either side, KEY_HELP and F16 to F24.
   std::array<U8, KeyCodeTableLast + 1> t{};
   t[KEY_BACKSPACE] = 0x0E;
   t[KEY_TAB] = 0x0F;
   t[KEY_RETURN] = 0x1C;
   t[KEY_PAUSE] = 0xC5;
   t[KEY_CAPSLOCK] = 0x3A;
   t[KEY_ESCAPE] = 0x01;
   t[KEY_SPACE] = 0x39;
   t[KEY_PAGE_DOWN] = 0xD1;
   t[KEY_PAGE_UP] = 0xC9;
   t[KEY_END] = 0xCF;
   t[KEY_HOME] = 0xC7;
   t[KEY_LEFT] = 0xCB;
   t[KEY_UP] = 0xC8;
   t[KEY_RIGHT] = 0xCD;
   t[KEY_DOWN] = 0xD0;
   t[KEY_PRINT] = 0xB7;
   t[KEY_INSERT] = 0xD2;
   t[KEY_DELETE] = 0xD3;

   // The digit row runs 1 to 9 and then 0: KEY_0 + 1 gets 0x02, KEY_0 + 9 gets 0x0A and KEY_0 gets
   // 0x0B.
   t[KEY_0] = 0x0B;
   for (U32 i = 1; i <= 9; ++i)
      t[KEY_0 + i] = U8(0x01 + i);

   // Scan codes follow a key's position on the board, not the alphabet, so letters need a list in
   // A to Z order: A is 0x1E, B is 0x30 and Q, in the top row, is 0x10.
   const U8 letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                           0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
   for (U32 i = 0; i < 26; ++i)
      t[KEY_A + i] = letters[i];

   t[KEY_TILDE] = 0x29;
   t[KEY_MINUS] = 0x0C;
   t[KEY_EQUALS] = 0x0D;
   t[KEY_LBRACKET] = 0x1A;
   t[KEY_RBRACKET] = 0x1B;
   t[KEY_BACKSLASH] = 0x2B;
   t[KEY_SEMICOLON] = 0x27;
   t[KEY_APOSTROPHE] = 0x28;
   t[KEY_COMMA] = 0x33;
   t[KEY_PERIOD] = 0x34;
   t[KEY_SLASH] = 0x35;

   // Indexed by digit, 0 to 9. The pad's codes count up from its top row, so 7 has 0x47 while 1
   // has 0x4F.
   const U8 numpad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
   for (U32 i = 0; i < 10; ++i)
      t[KEY_NUMPAD0 + i] = numpad[i];
   t[KEY_MULTIPLY] = 0x37;
   t[KEY_ADD] = 0x4E;
   t[KEY_SEPARATOR] = 0xB3;
   t[KEY_SUBTRACT] = 0x4A;
   t[KEY_DECIMAL] = 0x53;
   t[KEY_DIVIDE] = 0xB5;
   // The code of KEY_RETURN, 0x1C, with 0x80 added for an extended key. The right control and alt
   // keys and the arrow keys follow the same scheme, so 0x1D becomes 0x9D.
   t[KEY_NUMPADENTER] = 0x9C;

   // F1 to F10 are consecutive, 0x3B to 0x44. The next two codes belong to num lock and scroll
   // lock, so F11 onwards are set one by one.
   for (U32 i = 0; i < 10; ++i)
      t[KEY_F1 + i] = U8(0x3B + i);
   t[KEY_F11] = 0x57;
   t[KEY_F12] = 0x58;
   t[KEY_F13] = 0x64;
   t[KEY_F14] = 0x65;
   t[KEY_F15] = 0x66;

   t[KEY_NUMLOCK] = 0x45;
   t[KEY_SCROLLLOCK] = 0x46;
   t[KEY_LCONTROL] = 0x1D;
   t[KEY_RCONTROL] = 0x9D;
   t[KEY_LALT] = 0x38;
   t[KEY_RALT] = 0xB8;
   t[KEY_LSHIFT] = 0x2A;
   t[KEY_RSHIFT] = 0x36;
   t[KEY_WIN_LWINDOW] = 0xDB;
   t[KEY_WIN_RWINDOW] = 0xDC;
   t[KEY_WIN_APPS] = 0xDD;
   t[KEY_OEM_102] = 0x56;
   return t;
}

constexpr std::array<U8, KeyCodeTableLast + 1> gScanCodes = makeScanCodes();

constexpr std::array<U8, 256> makeKeyCodesByScan()
{
   std::array<U8, 256> t{};
   // Zero entries are skipped, or keys without a scan code would all claim t[0]. Were two keys to
   // share a scan code, the higher key code would win; the codes above all differ, so the lookup
   // works both ways: KEY_NUMPADENTER gives 0x9C and 0x9C gives KEY_NUMPADENTER.
   for (U32 k = 1; k <= KeyCodeTableLast; ++k)
      if (gScanCodes[k])
         t[gScanCodes[k]] = U8(k);
   return t;
}

constexpr std::array<U8, 256> gKeyCodesByScan = makeKeyCodesByScan();

// Windows virtual-key codes to key codes.
constexpr std::array<U8, 256> makeVirtualKeys()
{
   // Zero again means no key. KEY_NUMPADENTER is absent because Windows sends both enter keys as
   // 0x0D; a caller that must tell them apart needs more than the virtual key.
   std::array<U8, 256> t{};
   t[0x08] = KEY_BACKSPACE;
   t[0x09] = KEY_TAB;
   t[0x0D] = KEY_RETURN;
   t[0x10] = KEY_SHIFT;
   t[0x11] = KEY_CONTROL;
   t[0x12] = KEY_ALT;
   t[0x13] = KEY_PAUSE;
   t[0x14] = KEY_CAPSLOCK;
   t[0x1B] = KEY_ESCAPE;
   t[0x20] = KEY_SPACE;
   t[0x21] = KEY_PAGE_UP;
   t[0x22] = KEY_PAGE_DOWN;
   t[0x23] = KEY_END;
   t[0x24] = KEY_HOME;
   t[0x25] = KEY_LEFT;
   t[0x26] = KEY_UP;
   t[0x27] = KEY_RIGHT;
   t[0x28] = KEY_DOWN;
   t[0x2A] = KEY_PRINT; // the print key, not the snapshot key 0x2C
   t[0x2D] = KEY_INSERT;
   t[0x2E] = KEY_DELETE;
   t[0x2F] = KEY_HELP;
   // Virtual keys for digits and letters equal their ASCII characters, 0x30 for 0 and 0x41 for A.
   // The loops need the codes from KEY_0 and from KEY_A to be consecutive.
   for (U32 i = 0; i < 10; ++i)
      t[0x30 + i] = U8(KEY_0 + i);
   for (U32 i = 0; i < 26; ++i)
      t[0x41 + i] = U8(KEY_A + i);
   t[0x5B] = KEY_WIN_LWINDOW;
   t[0x5C] = KEY_WIN_RWINDOW;
   t[0x5D] = KEY_WIN_APPS;
   for (U32 i = 0; i < 10; ++i)
      t[0x60 + i] = U8(KEY_NUMPAD0 + i);
   t[0x6A] = KEY_MULTIPLY;
   t[0x6B] = KEY_ADD;
   t[0x6C] = KEY_SEPARATOR;
   t[0x6D] = KEY_SUBTRACT;
   t[0x6E] = KEY_DECIMAL;
   t[0x6F] = KEY_DIVIDE;
   for (U32 i = 0; i < 24; ++i)
      t[0x70 + i] = U8(KEY_F1 + i);
   t[0x90] = KEY_NUMLOCK;
   t[0x91] = KEY_SCROLLLOCK;
   t[0xA0] = KEY_LSHIFT;
   t[0xA1] = KEY_RSHIFT;
   t[0xA2] = KEY_LCONTROL;
   t[0xA3] = KEY_RCONTROL;
   t[0xA4] = KEY_LALT;
   t[0xA5] = KEY_RALT;
   // The punctuation entries from here assume the US layout; on other layouts Windows may give
   // some of these codes to other characters.
   t[0xBA] = KEY_SEMICOLON;
   t[0xBB] = KEY_EQUALS;
   t[0xBC] = KEY_COMMA;
   t[0xBD] = KEY_MINUS;
   t[0xBE] = KEY_PERIOD;
   t[0xBF] = KEY_SLASH;
   t[0xC0] = KEY_TILDE;
   t[0xDB] = KEY_LBRACKET;
   t[0xDC] = KEY_BACKSLASH;
   t[0xDD] = KEY_RBRACKET;
   t[0xDE] = KEY_APOSTROPHE;
   t[0xE2] = KEY_OEM_102;
   return t;
}

constexpr std::array<U8, 256> gVirtualKeys = makeVirtualKeys();
} // namespace

namespace KeyNames
{
const KeyNameEntry* nameTable() { return gKeyNames; }
U32 nameTableCount() { return KeyNameCount; }
const CharNameEntry* charNameTable() { return gCharNames; }
U32 charNameTableCount() { return CharNameCount; }

const KeyNameEntry& findByName(const char* name)
{
   for (U32 i = 0; i < KeyNameCount; ++i)
      if (platformStricmp(gKeyNames[i].name, name) == 0)
         return gKeyNames[i];
   // Index KeyNameCount is the end entry, so the caller gets kind KeyNameNoMatch and code -1
   // instead of a null to test for.
   return gKeyNames[KeyNameCount];
}

// The first entry with the code wins. Null for a code without a name, and also for -1, since the
// end entry is not searched.
const KeyNameEntry* findByCode(S32 code)
{
   for (U32 i = 0; i < KeyNameCount; ++i)
      if (gKeyNames[i].code == code)
         return &gKeyNames[i];
   return nullptr;
}

// Zero means unknown, not the 65535 of the end entry: "comma" gives 44, "colon" gives 0.
U16 findCharByName(const char* name)
{
   for (U32 i = 0; i < CharNameCount; ++i)
      if (platformStricmp(gCharNames[i].name, name) == 0)
         return gCharNames[i].character;
   return 0;
}

// Null when the character has no name here, as for ordinary letters, so callers must test the
// result.
const char* findCharName(U16 character)
{
   for (U32 i = 0; i < CharNameCount; ++i)
      if (gCharNames[i].character == character)
         return gCharNames[i].name;
   return nullptr;
}
} // namespace KeyNames

namespace Input
{
// KeyCodeTableLast itself is a valid index, as the table has one slot more than that. Any higher
// code gives 0, the same answer as a key without a scan code.
U8 keyCodeToScanCode(U32 keyCode) { return keyCode <= KeyCodeTableLast ? gScanCodes[keyCode] : 0; }
U8 scanCodeToKeyCode(U32 scanCode) { return scanCode < 256 ? gKeyCodesByScan[scanCode] : 0; }
U8 virtualKeyToKeyCode(U32 virtualKey) { return virtualKey < 256 ? gVirtualKeys[virtualKey] : 0; }
} // namespace Input
