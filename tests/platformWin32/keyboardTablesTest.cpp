// The key-code name tables and the scan-code and virtual-key tables.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyCodes.h"

// The expected codes are plain numbers and not the KEY constants, so renumbering a constant fails
// here. Several names may share a code: "return" and "enter" are both 3, "alt" and "cmd" both 5.
TEST(KeyNameTable, HoldsEveryNameWithItsCategoryAndCode)
{
   struct Case
   {
      const char* name;
      U32 category;
      S32 code;
   };
   const Case cases[] = {
       {"backspace", KeyNameKey, 1},     {"return", KeyNameKey, 3},        {"enter", KeyNameKey, 3},
       {"alt", KeyNameKey, 5},           {"cmd", KeyNameKey, 5},           {"help", KeyNameKey, 22},
       {"tilde", KeyNameKey, 59},        {"slash", KeyNameKey, 69},        {"numpad0", KeyNameKey, 70},
       {"numpad9", KeyNameKey, 79},      {"numpadmult", KeyNameKey, 80},   {"numpadenter", KeyNameKey, 86},
       {"f1", KeyNameKey, 87},           {"f24", KeyNameKey, 110},         {"numlock", KeyNameKey, 111},
       {"rcontrol", KeyNameKey, 114},    {"win_apps", KeyNameKey, 121},    {"lessthan", KeyNameKey, 128},
       {"opt", KeyNameKey, 144},         {"ropt", KeyNameKey, 146},        {"button0", KeyNameButton, 256},
       {"button31", KeyNameButton, 287}, {"xpov", KeyNameAxisOrHat, 516},  {"rpov", KeyNameAxisOrHat, 521},
       {"xaxis", KeyNameAxisOrHat, 523}, {"zaxis", KeyNameAxisOrHat, 525}, {"slider", KeyNameAxisOrHat, 529},
       {"xpov2", KeyNameAxisOrHat, 530}, {"rpov2", KeyNameAxisOrHat, 535}, {"anykey", KeyNameKey, 65534},
   };
   for (const Case& c : cases)
   {
      const KeyNameEntry& e = KeyNames::findByName(c.name);
      // A failed lookup still returns an entry, the one named "nomatch", so the name is compared
      // as well as the code.
      EXPECT_STREQ(e.name, c.name);
      EXPECT_EQ(e.category, c.category) << c.name;
      EXPECT_EQ(e.code, c.code) << c.name;
   }
}

TEST(KeyNameTable, HasItsNamesInOrderAndEndsWithNoMatch)
{
   // The count leaves out the closing "nomatch" entry, so index 143 below is still inside the
   // table. The assertion stops the test before a wrong count leads to a read past the end.
   ASSERT_EQ(KeyNames::nameTableCount(), 143u);
   const KeyNameEntry* table = KeyNames::nameTable();
   EXPECT_STREQ(table[0].name, "backspace");
   EXPECT_STREQ(table[142].name, "anykey");
   EXPECT_STREQ(table[143].name, "nomatch");
   EXPECT_EQ(table[143].category, U32(KeyNameNoMatch));
   EXPECT_EQ(table[143].code, -1);
   // Digits and letters are named through the keyboard layout, not the table.
   for (U32 i = 0; i < KeyNames::nameTableCount(); ++i)
      EXPECT_FALSE(table[i].code >= KEY_0 && table[i].code <= KEY_Z) << table[i].name;
}

// A search by name ignores case and falls back to the "nomatch" entry, while a search by code
// returns null when nothing fits.
TEST(KeyNameTable, LooksUpIgnoringCaseAndFindsTheFirstNameOfACode)
{
   EXPECT_EQ(KeyNames::findByName("NumPadEnter").code, KEY_NUMPADENTER);
   EXPECT_EQ(KeyNames::findByName("LSHIFT").code, KEY_LSHIFT);
   EXPECT_STREQ(KeyNames::findByName("nosuchkey").name, "nomatch");
   EXPECT_STREQ(KeyNames::findByName("").name, "nomatch");

   ASSERT_NE(KeyNames::findByCode(KEY_RETURN), nullptr);
   // Code 3 belongs to both "return" and "enter", and the earlier table entry wins. Reordering the
   // table would change the name given for a shared code.
   EXPECT_STREQ(KeyNames::findByCode(KEY_RETURN)->name, "return");
   EXPECT_STREQ(KeyNames::findByCode(KEY_ALT)->name, "alt");
   EXPECT_STREQ(KeyNames::findByCode(258)->name, "button2");
   EXPECT_EQ(KeyNames::findByCode(KEY_A), nullptr);
   // The closing entry has code -1, so a search that ran on into it would return "nomatch" where
   // null is expected.
   EXPECT_EQ(KeyNames::findByCode(-1), nullptr);
}

// As in the key table, the count excludes a closing "nomatch" entry, here at index 11 with
// character 65535. An unknown name gives 0 and an unnamed character gives null.
TEST(CharNameTable, NamesCharactersWithoutKeyCodes)
{
   ASSERT_EQ(KeyNames::charNameTableCount(), 11u);
   EXPECT_EQ(KeyNames::charNameTable()[11].character, 65535);
   EXPECT_STREQ(KeyNames::charNameTable()[11].name, "nomatch");
   EXPECT_EQ(KeyNames::findCharByName("space"), 32);
   EXPECT_EQ(KeyNames::findCharByName("DoubleQuote"), 34);
   EXPECT_EQ(KeyNames::findCharByName("grave"), 96);
   EXPECT_EQ(KeyNames::findCharByName("super2"), 178);
   EXPECT_EQ(KeyNames::findCharByName("acute"), 180);
   // "tilde" is a name in the key table but not in this one, so the two lookups must stay
   // separate.
   EXPECT_EQ(KeyNames::findCharByName("tilde"), 0);
   EXPECT_STREQ(KeyNames::findCharName(39), "apostrophe");
   EXPECT_EQ(KeyNames::findCharName('a'), nullptr);
}

// DirectInput marks extended keys by adding 0x80 to the scan code: right control is 0x1D + 0x80 =
// 0x9D, and the numeric pad's Enter is 0x1C + 0x80 = 0x9C.
TEST(ScanCodeTable, MapsKeysToDirectInputScanCodes)
{
   struct Case
   {
      U32 key;
      U8 scan;
   };
   const Case cases[] = {
       {KEY_ESCAPE, 0x01}, {KEY_0, 0x0B},           {KEY_1, 0x02},        {KEY_9, 0x0A},
       {KEY_A, 0x1E},      {KEY_Z, 0x2C},           {KEY_Q, 0x10},        {KEY_TILDE, 0x29},
       {KEY_PRINT, 0xB7},  {KEY_PAUSE, 0xC5},       {KEY_MULTIPLY, 0x37}, {KEY_SEPARATOR, 0xB3},
       {KEY_DIVIDE, 0xB5}, {KEY_NUMPADENTER, 0x9C}, {KEY_OEM_102, 0x56},  {KEY_WIN_APPS, 0xDD},
       {KEY_F13, 0x64},    {KEY_F15, 0x66},         {KEY_F11, 0x57},      {KEY_RCONTROL, 0x9D},
       {KEY_RALT, 0xB8},   {KEY_RSHIFT, 0x36},      {KEY_NUMPAD0, 0x52},  {KEY_NUMPAD7, 0x47},
       {KEY_UP, 0xC8},     {KEY_PAGE_DOWN, 0xD1},   {KEY_NUMLOCK, 0x45},  {KEY_WIN_LWINDOW, 0xDB},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Input::keyCodeToScanCode(c.key), c.scan) << "key " << c.key;

   // Keys without a physical key of their own have no scan code.
   for (U32 key : {U32(KEY_CONTROL), U32(KEY_ALT), U32(KEY_SHIFT), U32(KEY_HELP), U32(KEY_F16), U32(KEY_F24), 122u,
                   127u, 129u, 500u})
      EXPECT_EQ(Input::keyCodeToScanCode(key), 0) << "key " << key;
}

// Checks the two tables against each other from both sides. Two keys sharing a scan code would
// fail the first loop, since the reverse table can return just one of them.
TEST(ScanCodeTable, ReverseTableIsTheExactInverse)
{
   U32 named = 0;
   // Starts at 1 because 0 stands for "no key" in these tables.
   for (U32 key = 1; key <= KeyCodeTableLast; ++key)
   {
      const U8 scan = Input::keyCodeToScanCode(key);
      if (scan)
      {
         ++named;
         EXPECT_EQ(Input::scanCodeToKeyCode(scan), key) << "scan " << U32(scan);
      }
   }
   // Without a minimum, an empty table would pass, as both loops skip entries that are 0.
   EXPECT_GT(named, 90u);
   for (U32 scan = 0; scan < 256; ++scan)
   {
      const U8 key = Input::scanCodeToKeyCode(scan);
      if (key)
      {
         EXPECT_EQ(Input::keyCodeToScanCode(key), scan) << "scan " << scan;
      }
   }
   // The left Windows key is at 0xDB, with the extended bit. The same code without that bit, 0x5B,
   // belongs to no key, and 0x300 is past the 256 entries.
   EXPECT_EQ(Input::scanCodeToKeyCode(0x5B), 0);
   EXPECT_EQ(Input::scanCodeToKeyCode(0x300), 0);
}

// The generic codes 0x10 to 0x12 map to the keys without a side, and 0xA0 to 0xA5 to the left and
// right forms. This table cannot find the side of a generic code, as it sees neither the scan code
// nor the extended flag.
TEST(VirtualKeyTable, MapsVirtualKeysToTheSameKeys)
{
   struct Case
   {
      U32 vk;
      U32 key;
   };
   // F1 to F24 are consecutive: 0x70 + 23 = 0x87. Codes without a key, and those beyond the byte
   // range such as 0x1000, give 0.
   const Case cases[] = {
       {0x08, KEY_BACKSPACE},
       {0x0D, KEY_RETURN},
       {0x10, KEY_SHIFT},
       {0x11, KEY_CONTROL},
       {0x12, KEY_ALT},
       {0xA0, KEY_LSHIFT},
       {0xA1, KEY_RSHIFT},
       {0xA2, KEY_LCONTROL},
       {0xA3, KEY_RCONTROL},
       {0xA4, KEY_LALT},
       {0xA5, KEY_RALT},
       {0x2A, KEY_PRINT},
       {0x2C, 0},
       {0xC0, KEY_TILDE},
       {0xE2, KEY_OEM_102},
       {0x6C, KEY_SEPARATOR},
       {0x5B, KEY_WIN_LWINDOW},
       {0x5C, KEY_WIN_RWINDOW},
       {0x5D, KEY_WIN_APPS},
       {0x7C, KEY_F13},
       {0x87, KEY_F24},
       {0x70, KEY_F1},
       {'A', KEY_A},
       {'Z', KEY_Z},
       {'0', KEY_0},
       {'9', KEY_9},
       {0x60, KEY_NUMPAD0},
       {0x6F, KEY_DIVIDE},
       {0x21, KEY_PAGE_UP},
       {0x22, KEY_PAGE_DOWN},
       {0xBA, KEY_SEMICOLON},
       {0xDE, KEY_APOSTROPHE},
       {0x00, 0},
       {0xFF, 0},
       {0x1000, 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Input::virtualKeyToKeyCode(c.vk), c.key) << "vk " << c.vk;
}
