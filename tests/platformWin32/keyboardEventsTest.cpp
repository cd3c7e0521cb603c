// Key messages to key events: key codes, characters, modifiers, repeats and
// the character table of the keyboard layout.
#include <gtest/gtest.h>

#include <vector>

#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platformWin32/winInput.h"
#include "platformWin32/winWindow.h"

using namespace winapi;

namespace
{
// Stores input events by copy in the order they are posted, so a test can check them by index
// after the original event has gone out of scope. Events of another type are dropped.
class CapturingGame : public GameInterface
{
 public:
   std::vector<InputEvent> inputs;
   void postEvent(const PlatformEventHeader& event) override
   {
      // The type test has to come before the cast: a static_cast does no check of its own, and
      // reading another kind of event as an InputEvent would be undefined behaviour.
      if (event.type == InputEventType)
         inputs.push_back(static_cast<const InputEvent&>(event));
   }
};

// Packs a key message's lParam the way Windows does: repeat count 1 in the low word, the scan code
// from bit 16 up, then the flag bits. Scan code 0x1D without flags gives 0x001D0001.
U32 keyLParam(U32 scan, bool extended = false, bool previouslyDown = false, bool up = false)
{
   U32 l = 1u | (scan << 16);
   if (extended)
      l |= KF_EXTENDED_BIT;
   // A key being released was down before, so a release sets this bit even when the caller leaves
   // previouslyDown false.
   if (previouslyDown || up)
      l |= KF_REPEAT_BIT;
   if (up)
      l |= KF_UP_BIT;
   return l;
}

class KeyboardEvents : public ::testing::Test
{
 protected:
   CapturingGame game;

   void SetUp() override
   {
      // winState is global and outlives a test. A modifier or caps lock left on by one test would
      // change the characters and modifier bits that the next one expects.
      winState = WindowsPlatformState();
      Input::buildCharacterTable();
   }

   // Sends a press. The repeat argument becomes the previously-down bit, which is what separates
   // an auto-repeat message from a first press.
   void down(U32 vk, U32 scan, bool extended = false, bool repeat = false)
   {
      Input::postKeyEvent(vk, WM_KEYDOWN, keyLParam(scan, extended, repeat));
   }
   void up(U32 vk, U32 scan, bool extended = false)
   {
      Input::postKeyEvent(vk, WM_KEYUP, keyLParam(scan, extended, true, true));
   }
};
} // namespace

// The press turns on SI_RCTRL in the global state, yet neither the press nor the release event
// reports that bit in its own modifier field.
TEST_F(KeyboardEvents, RightControlCarriesNoModifiersOfItsOwnButSetsTheState)
{
   down(VK_CONTROL, 0x1D, true);
   // Compared for equality and not masked, so a left control bit set by mistake would fail as
   // well.
   EXPECT_EQ(winState.modifierState, U32(SI_RCTRL));
   up(VK_CONTROL, 0x1D, true);
   EXPECT_EQ(winState.modifierState, 0u);

   ASSERT_EQ(game.inputs.size(), 2u);
   const InputEvent& make = game.inputs[0];
   EXPECT_EQ(make.objInst, KEY_RCONTROL);
   EXPECT_EQ(make.action, SI_MAKE);
   EXPECT_EQ(make.modifier, 0);
   EXPECT_EQ(make.deviceType, KeyboardDeviceType);
   EXPECT_EQ(make.objType, SI_KEY);
   EXPECT_EQ(make.deviceInst, 0u);
   EXPECT_EQ(make.fValue, 1.0f);
   EXPECT_EQ(game.inputs[1].objInst, KEY_RCONTROL);
   EXPECT_EQ(game.inputs[1].action, SI_BREAK);
   EXPECT_EQ(game.inputs[1].modifier, 0);
   EXPECT_EQ(game.inputs[1].fValue, 0.0f);
}

// Windows sends the same virtual key for both sides. The two shifts are told apart by scan code,
// 0x2A against 0x36, while control and alt share one scan code and differ in the extended flag.
TEST_F(KeyboardEvents, GenericModifierKeysBecomeTheirLeftOrRightForm)
{
   struct Case
   {
      U32 vk;
      U32 scan;
      bool extended;
      U32 key;
      U32 bit;
   };
   const Case cases[] = {
       {VK_SHIFT, 0x2A, false, KEY_LSHIFT, SI_LSHIFT},    {VK_SHIFT, 0x36, false, KEY_RSHIFT, SI_RSHIFT},
       {VK_CONTROL, 0x1D, false, KEY_LCONTROL, SI_LCTRL}, {VK_CONTROL, 0x1D, true, KEY_RCONTROL, SI_RCTRL},
       {VK_MENU, 0x38, false, KEY_LALT, SI_LALT},         {VK_MENU, 0x38, true, KEY_RALT, SI_RALT},
   };
   for (const Case& c : cases)
   {
      // Emptied for each case so that the press is at index 0 and the release at index 1.
      game.inputs.clear();
      down(c.vk, c.scan, c.extended);
      EXPECT_EQ(winState.modifierState, c.bit) << c.key;
      up(c.vk, c.scan, c.extended);
      EXPECT_EQ(winState.modifierState, 0u);
      ASSERT_EQ(game.inputs.size(), 2u);
      EXPECT_EQ(game.inputs[0].objInst, c.key);
      EXPECT_EQ(game.inputs[1].objInst, c.key);
   }
}

// The events by index: 0 shift down, 1 A down, 2 A up, 3 shift up, 4 A down again. Events 1 and 2
// fall while shift is held, and event 4 comes after its release, so it must be back to lower case
// with no modifier.
TEST_F(KeyboardEvents, ShiftedLetterCarriesTheCapitalAndTheShiftBit)
{
   down(VK_SHIFT, 0x2A);
   down('A', 0x1E);
   up('A', 0x1E);
   up(VK_SHIFT, 0x2A);
   down('A', 0x1E);

   ASSERT_EQ(game.inputs.size(), 5u);
   EXPECT_EQ(game.inputs[1].objInst, KEY_A);
   EXPECT_EQ(game.inputs[1].ascii, 'A');
   EXPECT_EQ(game.inputs[1].modifier, SI_LSHIFT);
   // Releases carry a character too.
   EXPECT_EQ(game.inputs[2].ascii, 'A');
   EXPECT_EQ(game.inputs[2].action, SI_BREAK);
   EXPECT_EQ(game.inputs[4].ascii, 'a');
   EXPECT_EQ(game.inputs[4].modifier, 0);
}

TEST_F(KeyboardEvents, HeldKeyRepeatsAfterOneMake)
{
   // The first message lacks the previously-down bit and gives SI_MAKE; the next two have it and
   // give SI_REPEAT.
   down('W', 0x11);
   down('W', 0x11, false, true);
   down('W', 0x11, false, true);
   up('W', 0x11);
   ASSERT_EQ(game.inputs.size(), 4u);
   EXPECT_EQ(game.inputs[0].action, SI_MAKE);
   EXPECT_EQ(game.inputs[1].action, SI_REPEAT);
   EXPECT_EQ(game.inputs[1].fValue, 1.0f);
   EXPECT_EQ(game.inputs[2].action, SI_REPEAT);
   EXPECT_EQ(game.inputs[3].action, SI_BREAK);
   for (const InputEvent& e : game.inputs)
      EXPECT_EQ(e.objInst, KEY_W);
}

TEST_F(KeyboardEvents, EnterKeysAndLayoutIndependentKeys)
{
   struct Case
   {
      U32 vk;
      U32 scan;
      bool extended;
      U32 key;
      U16 character;
   };
   // The two Enter rows differ in the extended flag alone and yield different key codes with the
   // same character, 13. Arrow and function keys have no character and give 0.
   const Case cases[] = {
       {VK_RETURN, 0x1C, true, KEY_NUMPADENTER, 13},
       {VK_RETURN, 0x1C, false, KEY_RETURN, 13},
       {VK_OEM_1, 0x27, false, KEY_SEMICOLON, ';'}, // found by scan code
       {VK_OEM_3, 0x29, false, KEY_TILDE, '`'},
       {VK_OEM_102, 0x56, false, KEY_OEM_102, '<'},
       {VK_NUMPAD0 + 7, 0x47, false, KEY_NUMPAD7, '7'},
       {VK_LEFT, 0x4B, true, KEY_LEFT, 0},
       {VK_F1 + 4, 0x3F, false, KEY_F5, 0},
       {VK_ESCAPE, 0x01, false, KEY_ESCAPE, 27},
       {VK_SPACE, 0x39, false, KEY_SPACE, ' '},
       {'5', 0x06, false, KEY_5, '5'},
   };
   for (const Case& c : cases)
   {
      game.inputs.clear();
      down(c.vk, c.scan, c.extended);
      ASSERT_EQ(game.inputs.size(), 1u);
      EXPECT_EQ(game.inputs[0].objInst, c.key) << "vk " << c.vk;
      EXPECT_EQ(game.inputs[0].ascii, c.character) << "vk " << c.vk;
      // Releases the key so that it is not still held when the next case starts.
      up(c.vk, c.scan, c.extended);
   }
}

// If the repeat message toggled too, press and repeat would cancel out and caps lock would end up
// off after the first release.
TEST_F(KeyboardEvents, CapsLockTogglesOnItsFirstPressOnly)
{
   down(VK_CAPITAL, 0x3A);
   down(VK_CAPITAL, 0x3A, false, true); // auto-repeat of the held key
   up(VK_CAPITAL, 0x3A);
   EXPECT_TRUE(winState.capsLockOn);
   // The low bit of a key state byte is the toggle state, as in the Windows keyboard state array;
   // it must agree with capsLockOn.
   EXPECT_EQ(winState.keyState[VK_CAPITAL] & 0x01, 0x01);
   game.inputs.clear();
   down('Q', 0x10);
   ASSERT_EQ(game.inputs.size(), 1u);
   EXPECT_EQ(game.inputs[0].ascii, 'Q');
   // Caps lock changes the character but is not reported as a modifier, unlike shift.
   EXPECT_EQ(game.inputs[0].modifier, 0);

   down(VK_CAPITAL, 0x3A);
   up(VK_CAPITAL, 0x3A);
   EXPECT_FALSE(winState.capsLockOn);
   EXPECT_EQ(winState.keyState[VK_CAPITAL] & 0x01, 0);
}

TEST_F(KeyboardEvents, ControlLettersGiveControlCharacters)
{
   down(VK_CONTROL, 0x1D);
   down('C', 0x2E);
   ASSERT_EQ(game.inputs.size(), 2u);
   EXPECT_EQ(game.inputs[1].objInst, KEY_C);
   // Control with a letter gives the letter's place in the alphabet: C is the third, so 3.
   EXPECT_EQ(game.inputs[1].ascii, 3);
   EXPECT_EQ(game.inputs[1].modifier, SI_LCTRL);
}

TEST_F(KeyboardEvents, CharacterTableFollowsTheLayout)
{
   EXPECT_EQ(Input::getAscii(KEY_A, Input::PlainAscii), 'a');
   EXPECT_EQ(Input::getAscii(KEY_A, Input::ShiftedAscii), 'A');
   EXPECT_EQ(Input::getAscii(KEY_1, Input::ShiftedAscii), '!');
   EXPECT_EQ(Input::getAscii(KEY_SLASH, Input::PlainAscii), '/');
   EXPECT_EQ(Input::getAscii(KEY_SPACE, Input::PlainAscii), ' ');
   EXPECT_EQ(Input::getAscii(KEY_F1, Input::PlainAscii), 0);
   // A kind outside the known ones, a key without a character and a mouse button code give 0 and
   // not a stray table entry.
   EXPECT_EQ(Input::getAscii(KEY_A, Input::AsciiKind(3)), 0);
   EXPECT_EQ(Input::getAscii(KEY_MAC_OPT, Input::PlainAscii), 0);
   EXPECT_EQ(Input::getAscii(KEY_BUTTON0, Input::PlainAscii), 0);

   // The reverse lookup accepts plain and shifted characters alike, so 'a' and 'A' lead to one
   // key, and '!' leads to the 1 key that carries it when shifted.
   EXPECT_EQ(Input::getKeyCode('a'), KEY_A);
   EXPECT_EQ(Input::getKeyCode('A'), KEY_A);
   EXPECT_EQ(Input::getKeyCode('!'), KEY_1);
   EXPECT_EQ(Input::getKeyCode('0'), KEY_0);
   EXPECT_EQ(Input::getKeyCode('~'), KEY_TILDE);
   EXPECT_EQ(Input::getKeyCode(0x4E2D), 0);
   // Keys such as F1 have 0 in the table for "no character", so looking up 0 must not return the
   // first of them.
   EXPECT_EQ(Input::getKeyCode(0), 0);
}

// Two characters are posted and four events arrive, a make and a break for each. The make has an
// fValue of 0, where a make from a key message has 1.
TEST_F(KeyboardEvents, InputMethodCharacterIsAMakeAndABreakWithoutKeyCode)
{
   Input::postCharEvent(0x00E9);
   Input::postCharEvent(8);
   ASSERT_EQ(game.inputs.size(), 4u);
   EXPECT_EQ(game.inputs[0].action, SI_MAKE);
   EXPECT_EQ(game.inputs[1].action, SI_BREAK);
   for (int i = 0; i < 2; ++i)
   {
      EXPECT_EQ(game.inputs[i].ascii, 0x00E9);
      EXPECT_EQ(game.inputs[i].objInst, 0);
      EXPECT_EQ(game.inputs[i].objType, SI_KEY);
      EXPECT_EQ(game.inputs[i].deviceType, KeyboardDeviceType);
      EXPECT_EQ(game.inputs[i].fValue, 0.0f);
   }
   // Character 8 is the exception to the missing key code: it arrives as the backspace key, with
   // the character kept.
   EXPECT_EQ(game.inputs[2].objInst, KEY_BACKSPACE);
   EXPECT_EQ(game.inputs[2].ascii, 8);
}
