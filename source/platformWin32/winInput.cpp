// Keyboard and mouse messages to input events, the modifier and key state,
// the character table of the keyboard layout and the input manager's switches.
#include "platformWin32/winInput.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/keyCodes.h"
#include "platform/platformVideo.h"
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/cursor.h"

using namespace winapi;

namespace
{
// Turns Windows key, character, mouse and wheel messages into InputEvents for the game object, and
// runs the DirectInput manager as the other source of input. Key messages pass through a key code
// lookup, then the held-key state in winState, then ToUnicode for the character. The character
// table is filled per keyboard layout and serves lookups in both directions between key codes and
// characters. Input::init has to run before the manager, the table and the cursor stack are of
// use. Activation and deactivation follow the window and remember which devices were active.
struct CharacterEntry
{
   U16 shifted;
   U8 shiftedDead;
   U16 plain;
   U8 plainDead;
   U16 altGr;
   U8 altGrDead;
};

// Indexed directly by key code, with KeyCodeTableLast itself a valid index, hence the extra
// element. A zero character means the key gives none in that state.
CharacterEntry gCharacterTable[KeyCodeTableLast + 1];

// Without a game object the event is dropped, so messages that arrive before the game exists or
// after it is gone do no harm here.
void postEvent(const PlatformEventHeader& event)
{
   if (Game)
      Game->postEvent(event);
}

// The virtual keys whose key code comes from the virtual-key table; the others
// are found by scan code, so that keys keep their place whatever the layout.
bool keyCodeByVirtualKey(U32 vk)
{
   // Letters (65 to 90), digits (48 to 57) and F1 to F12 (112 to 123) pass, among others. The
   // numeric keypad (96 to 111) and the punctuation keys from 186 up do not, so they go by scan
   // code.
   return (vk >= 8 && vk <= 18) || vk == 27 || (vk >= 32 && vk <= 46) || (vk >= 48 && vk <= 57) ||
          (vk >= 65 && vk <= 90) || (vk >= 112 && vk <= 123);
}

// Knows the left and right key codes alone, so a generic shift, control or alt has to be refined
// first, as postKeyEvent does. Zero means the key is no modifier.
U32 modifierBitOf(U32 keyCode)
{
   switch (keyCode)
   {
   case KEY_LSHIFT:
      return SI_LSHIFT;
   case KEY_RSHIFT:
      return SI_RSHIFT;
   case KEY_LCONTROL:
      return SI_LCTRL;
   case KEY_RCONTROL:
      return SI_RCTRL;
   case KEY_LALT:
      return SI_LALT;
   case KEY_RALT:
      return SI_RALT;
   default:
      return 0;
   }
}

// One translation for the character table: the character and whether it is a dead key.
void translateForTable(UINT vk, UINT scan, const U8* keyState, U16& out, U8& dead)
{
   // A result of 0 leaves out and dead as they were, which is zero after the table was cleared.
   // With a result of 2 the second unit is taken, or the high byte of the first when the second is
   // zero: 0x4100 followed by 0 gives 0x41.
   UTF16 buffer[3] = {};
   S32 n = ToUnicode(vk, scan, keyState, buffer, 3);
   if (n == 2)
      out = buffer[1] ? buffer[1] : U16(buffer[0] >> 8);
   else if (n == 1)
      out = buffer[0];
   else if (n < 0)
   {
      // A negative result marks a dead key, and the buffer then holds the accent as a character of
      // its own.
      out = buffer[0];
      dead = 1;
      // Translating again clears a dead key the system keeps pending.
      ToUnicode(vk, scan, keyState, buffer, 3);
   }
}

// Created by Input::init with the arrow at the bottom. popCursorShape keeps that last entry, so
// the stack stays non-empty until destroy.
Vector<S32>* gCursorStack = nullptr;

DInputManager* gManager = nullptr;
// These three flags carry each device's state from deactivate to the next activate, so a device
// that was off before the window lost focus is not switched on again.
bool gKeyboardWasActive = true;
bool gMouseWasActive = true;
bool gJoystickWasActive = true;

// Clears the active flag along with the pointer, so process and activate do not take a deleted
// manager for a running one.
void destroyManager()
{
   delete gManager;
   gManager = nullptr;
   DInputState::active = false;
}
} // namespace

namespace Input
{
// May run again: the old manager is deleted first, while an existing cursor stack is kept with its
// entries. A manager that cannot be enabled is destroyed at once, so later calls find a null
// pointer and do nothing.
void init()
{
   Con::printMessage("Input Init:");
   destroyManager();
   DInputState::active = false;
   gKeyboardWasActive = gMouseWasActive = gJoystickWasActive = true;
   directInputOwnsMouse = false;
   directInputOwnsKeyboard = false;
   gManager = new DInputManager;
   if (gManager->enable())
   {
      DInputManager::bindPreferences();
      Con::printMessage("   DirectInput enabled.");
   }
   else
   {
      Con::printMessage("   DirectInput not enabled.");
      destroyManager();
   }
   if (!gCursorStack)
   {
      gCursorStack = new Vector<S32>;
      gCursorStack->push_back(CursorArrow);
   }
   buildCharacterTable();
   Con::printMessage(" ");
}

void destroy()
{
   destroyManager();
   delete gCursorStack;
   gCursorStack = nullptr;
}

void buildCharacterTable()
{
   // Cleared first because keys without a scan code are skipped and translations without a
   // character write nothing; entries of an earlier layout would otherwise remain.
   platformMemset(gCharacterTable, 0, sizeof(gCharacterTable));
   U8 plainState[256] = {};
   U8 shiftState[256] = {};
   // The high bit of a key state byte means the key is held.
   shiftState[VK_SHIFT] = 0x80;
   U8 altGrState[256] = {};
   // Windows treats AltGr as control and alt held together.
   altGrState[VK_CONTROL] = 0x80;
   altGrState[VK_MENU] = 0x80;
   // Starts at 9, as the searches in getKeyCode do, so the entries below stay zero.
   for (U32 keyCode = 9; keyCode <= KeyCodeTableLast; ++keyCode)
   {
      const U32 scan = keyCodeToScanCode(keyCode);
      if (!scan)
         continue;
      const UINT vk = MapVirtualKey(scan, MAPVK_VSC_TO_VK);
      CharacterEntry& e = gCharacterTable[keyCode];
      translateForTable(vk, scan, plainState, e.plain, e.plainDead);
      translateForTable(vk, scan, shiftState, e.shifted, e.shiftedDead);
      translateForTable(vk, scan, altGrState, e.altGr, e.altGrDead);
   }
}

U16 getAscii(U32 keyCode, AsciiKind kind)
{
   if (keyCode > KeyCodeTableLast)
      return 0;
   const CharacterEntry& e = gCharacterTable[keyCode];
   switch (kind)
   {
   case PlainAscii:
      return e.plain;
   case ShiftedAscii:
      return e.shifted;
   case AltGrAscii:
      return e.altGr;
   default:
      return 0;
   }
}

bool isDeadKey(U32 keyCode, AsciiKind kind)
{
   if (keyCode > KeyCodeTableLast)
      return false;
   const CharacterEntry& e = gCharacterTable[keyCode];
   return kind == PlainAscii ? e.plainDead : kind == ShiftedAscii ? e.shiftedDead : kind == AltGrAscii && e.altGrDead;
}

// Searches the whole table for one shift state before trying the next, so a key that gives the
// character unshifted wins over any that needs shift or AltGr. On a US layout 'A' fails the first
// pass and is found as the shifted form of the A key. Among equals the lowest key code wins; 0
// means no key gives the character.
U16 getKeyCode(U16 character)
{
   if (!character)
      return 0;
   for (U32 k = 9; k <= KeyCodeTableLast; ++k)
      if (gCharacterTable[k].plain == character)
         return U16(k);
   for (U32 k = 9; k <= KeyCodeTableLast; ++k)
      if (gCharacterTable[k].shifted == character)
         return U16(k);
   for (U32 k = 9; k <= KeyCodeTableLast; ++k)
      if (gCharacterTable[k].altGr == character)
         return U16(k);
   return 0;
}

U8 keyCodeOfKeyMessage(U32 virtualKey, U32 lParam)
{
   // Bits 16 to 23 of lParam hold the scan code: 0x00360001 gives 0x36.
   const U32 scan = (lParam >> 16) & 0xFF;
   return keyCodeByVirtualKey(virtualKey) ? virtualKeyToKeyCode(virtualKey) : scanCodeToKeyCode(scan);
}

// Works in a fixed order: find the key code, refine it to left or right, update the held-key
// state, then translate with that updated state and post. Translating before the update would give
// the character for the state before this key moved.
void postKeyEvent(U32 virtualKey, U32 message, U32 lParam)
{
   // The scan code also tells the shift keys apart below, 0x36 being the right one, because
   // Windows does not mark right shift as an extended key.
   const U32 scan = (lParam >> 16) & 0xFF;
   U32 keyCode = keyCodeOfKeyMessage(virtualKey, lParam);
   // The input method replaces the virtual key with VK_PROCESSKEY, so the real one is recovered
   // from the scan code. The key code above needs no such repair, as VK_PROCESSKEY lies outside
   // the virtual-key ranges and was already looked up by scan code.
   if (virtualKey == VK_PROCESSKEY && winState.doubleByteInput)
      virtualKey = MapVirtualKey(scan, MAPVK_VSC_TO_VK);
   // Keeps the index into keyState between 0 and 255.
   virtualKey &= 0xFF;

   const bool extended = (lParam & KF_EXTENDED_BIT) != 0;
   const bool previouslyDown = (lParam & KF_REPEAT_BIT) != 0;
   const bool make = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;

   // The generic keys become their left or right form.
   if (keyCode == KEY_RETURN && extended)
      keyCode = KEY_NUMPADENTER;
   else if (keyCode == KEY_CONTROL)
      keyCode = extended ? KEY_RCONTROL : KEY_LCONTROL;
   else if (keyCode == KEY_ALT)
      keyCode = extended ? KEY_RALT : KEY_LALT;
   else if (keyCode == KEY_SHIFT)
      keyCode = scan == 0x36 ? KEY_RSHIFT : KEY_LSHIFT;

   // Taken before this message changes the modifiers. Modifier keys themselves report 0 below, so
   // pressing shift does not show up as shift plus shift.
   U8 eventModifiers = U8(winState.modifierState);
   const U32 modifierBit = modifierBitOf(keyCode);
   if (make)
   {
      if (modifierBit)
      {
         winState.modifierState |= modifierBit;
         eventModifiers = 0;
      }
      // Caps lock toggles on its first press only: a held key repeats its key-down message.
      if (keyCode == KEY_CAPSLOCK && !previouslyDown)
      {
         // The low bit of the caps lock byte is its toggle, which ToUnicode reads apart from the
         // held bit, so both bits are kept up to date.
         winState.capsLockOn = !winState.capsLockOn;
         if (winState.capsLockOn)
            winState.keyState[virtualKey] |= 0x01;
         else
            winState.keyState[virtualKey] &= U8(~0x01);
      }
      winState.keyState[virtualKey] |= 0x80;
   }
   else
   {
      if (modifierBit)
      {
         // Left and right have separate bits: releasing one shift while the other is held leaves
         // shift in force.
         winState.modifierState &= ~modifierBit;
         eventModifiers = 0;
      }
      winState.keyState[virtualKey] &= U8(~0x80);
   }

   UTF16 chars[3] = {};
   U16 character = 0;
   // A result of 0 means no character, and ToAscii then gets a try. With 2, a pending accent did
   // not combine with this key, so the second unit, the key's own character, is used. A negative
   // result is a dead key and reports its accent.
   S32 n = ToUnicode(virtualKey, scan, winState.keyState, chars, 3);
   if (n == 0)
   {
      U16 ansi = 0;
      n = ToAscii(virtualKey, scan, winState.keyState, &ansi);
      chars[0] = ansi;
   }
   if (n == 2)
      character = chars[1];
   else if (n == 1 || n < 0)
      character = chars[0];

   InputEvent event;
   event.deviceInst = 0;
   event.fValue = make ? 1.0f : 0.0f;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.ascii = character;
   event.objInst = U16(keyCode);
   // The repeat bit matters for key-down messages alone: a held key gives SI_REPEAT after its
   // first SI_MAKE, and a release is SI_BREAK whatever the bit says.
   event.action = U8(make ? (previouslyDown ? SI_REPEAT : SI_MAKE) : SI_BREAK);
   event.modifier = eventModifiers;
   postEvent(event);
}

void postCharEvent(U16 character)
{
   InputEvent event;
   event.deviceInst = 0;
   event.fValue = 0.0f;
   event.deviceType = KeyboardDeviceType;
   event.objType = SI_KEY;
   event.ascii = character;
   // Backspace is the one character that keeps a key code; the others are told by their character
   // alone.
   event.objInst = U16(character == 8 ? KEY_BACKSPACE : 0);
   event.action = SI_MAKE;
   event.modifier = 0;
   postEvent(event);
   event.action = SI_BREAK;
   postEvent(event);
}

void postMouseButton(U8 action, U32 buttonCode)
{
   // Posts movement still outstanding in locked mode, so the click follows the motion that led up
   // to it.
   processLockedMouse();
   const bool press = action == SI_MAKE;
   if (!winState.mouseLocked)
   {
      // Capture lets the release reach the window even when the pointer has left it. A locked
      // mouse is clipped to the window instead.
      if (press)
         SetCapture(winState.appWindow);
      else
         ReleaseCapture();
   }
   // The range check keeps the index between 0 and 2; other button codes are still posted but not
   // tracked.
   if (buttonCode >= KEY_BUTTON0 && buttonCode < KEY_BUTTON0 + 3)
      winState.mouseButtonDown[buttonCode - KEY_BUTTON0] = press;

   InputEvent event;
   event.deviceInst = 0;
   event.fValue = press ? 1.0f : 0.0f;
   event.deviceType = MouseDeviceType;
   event.objType = SI_BUTTON;
   event.ascii = 0;
   event.objInst = U16(buttonCode);
   event.action = action;
   event.modifier = U8(winState.modifierState);
   postEvent(event);
}

void postWheel(S32 delta)
{
   // Small steps add up and opposite ones cancel: three moves of 40 post a single event of 120.
   // The whole sum is sent and then zeroed, so 90 and 90 post 180 and leave no remainder.
   winState.wheelSum += delta;
   if (winState.wheelSum >= 120 || winState.wheelSum <= -120)
   {
      InputEvent event;
      event.deviceInst = 0;
      event.fValue = F32(winState.wheelSum);
      event.deviceType = MouseDeviceType;
      event.objType = SI_ZAXIS;
      event.ascii = 0;
      event.objInst = 0;
      event.action = SI_MOVE;
      event.modifier = U8(winState.modifierState);
      postEvent(event);
      winState.wheelSum = 0;
   }
}

// Measures how far the pointer has strayed from the window's centre, posts that per axis and puts
// the pointer back, so the next call measures from zero again.
void processLockedMouse()
{
   if (!winState.mouseLocked || !windowActive)
      return;
   POINT cursor;
   RECT window;
   if (!GetCursorPos(&cursor) || !GetWindowRect(winState.appWindow, &window))
      return;
   // The same midpoint as in updateCursorClip, so the warp made there does not read as movement
   // here. Edges at 100 and 901 give 1001 >> 1 = 500.
   const S32 centreX = (window.left + window.right) >> 1;
   const S32 centreY = (window.top + window.bottom) >> 1;

   InputEvent event;
   event.deviceInst = 0;
   event.deviceType = MouseDeviceType;
   event.objInst = 0;
   event.action = SI_MOVE;
   event.modifier = U8(winState.modifierState);
   if (cursor.x != centreX)
   {
      event.objType = SI_XAXIS;
      event.fValue = F32(cursor.x - centreX);
      postEvent(event);
   }
   if (cursor.y != centreY)
   {
      event.objType = SI_YAXIS;
      event.fValue = F32(cursor.y - centreY);
      postEvent(event);
   }
   // Only a pointer that moved is put back: a warp to where it already is
   // could land after a fresh move and undo it before the next look.
   if (cursor.x != centreX || cursor.y != centreY)
      SetCursorPos(centreX, centreY);
}

// Key-up messages that went to another window would leave keys marked as held. Caps lock is the
// exception, as its toggle may have changed meanwhile and is read from the low bit of GetKeyState.
// The modifier bits are left to activate.
void resetKeyState()
{
   platformMemset(winState.keyState, 0, sizeof(winState.keyState));
   platformMemset(winState.mouseButtonDown, 0, sizeof(winState.mouseButtonDown));
   winState.capsLockOn = (GetKeyState(VK_CAPITAL) & 0x01) != 0;
   if (winState.capsLockOn)
      winState.keyState[VK_CAPITAL] |= 0x01;
}

void lockMouse(bool locked)
{
   winState.mouseLocked = locked;
   updateCursorClip();
}

bool isMouseLocked() { return winState.mouseLocked; }

void updateCursorClip()
{
   // The old clip is dropped first, so an inactive window or an unlocked mouse ends up with a free
   // pointer.
   ClipCursor(nullptr);
   if (!windowActive)
   {
      ShowCursor(true);
      return;
   }
   if (GetFocus() && GetFocus() == winState.appWindow)
      ShowCursor(true);
   if (winState.mouseLocked)
   {
      RECT window;
      if (GetWindowRect(winState.appWindow, &window))
      {
         ClipCursor(&window);
         // Starting at the centre keeps the first processLockedMouse from reporting a jump.
         if (!winState.windowInactive)
            SetCursorPos((window.left + window.right) >> 1, (window.top + window.bottom) >> 1);
      }
   }
}

bool isEnabled() { return gManager && gManager->isEnabled(); }

void enable()
{
   if (gManager && !gManager->isEnabled())
      gManager->enable();
}

void disable()
{
   if (gManager && gManager->isEnabled())
      gManager->disable();
}

// The input method is detached and the modifiers cleared even when DirectInput is not used. Its
// context is saved for Platform::enableIme. The rest runs only if the preference is set, the
// manager is enabled and DirectInput is not active yet.
void activate()
{
   winState.savedImeContext = ImmAssociateContext(winState.appWindow, nullptr);
   winState.modifierState = 0;
   if (!Con::getBoolVariable("$enableDirectInput") || !gManager || !gManager->isEnabled() || DInputState::active)
      return;
   Con::printMessage("Activating DirectInput...");
   DInputState::active = true;
   if (DInputState::keyboardEnabled && gKeyboardWasActive)
      gManager->activateKeyboard();
   // In a window the mouse stays out of DirectInput; full screen is where it is handed over, if
   // enabled and active last time.
   if (!Video::isFullScreen())
      gManager->deactivateMouse();
   else if (DInputState::mouseEnabled && gMouseWasActive)
      gManager->activateMouse();
   if (DInputState::joystickEnabled && gJoystickWasActive)
      gManager->activateJoystick();
}

// The device states have to be read before the devices are switched off. The early return also
// protects them: a second call would otherwise record everything as off.
void deactivate()
{
   if (!gManager || !DInputState::active)
      return;
   gKeyboardWasActive = gManager->isKeyboardActive();
   gMouseWasActive = gManager->isMouseActive();
   gJoystickWasActive = gManager->isJoystickActive();
   gManager->deactivateKeyboard();
   gManager->deactivateMouse();
   gManager->deactivateJoystick();
   DInputState::active = false;
   Con::printMessage("DirectInput deactivated.");
}

void reactivate()
{
   SetForegroundWindow(winState.appWindow);
   // Posted rather than called, so activation runs when the message pump gets to it.
   PostMessage(winState.appWindow, WM_ACTIVATE, WA_ACTIVE, 0);
}

bool directInputActive() { return DInputState::active; }

void process()
{
   if (gManager && gManager->isEnabled() && DInputState::active)
      gManager->process();
}

U32 cursorStackDepth() { return gCursorStack ? gCursorStack->size() : 0; }
S32 cursorStackTop() { return gCursorStack && !gCursorStack->empty() ? gCursorStack->last() : CursorArrow; }

void pushCursorShape(S32 id)
{
   if (!gCursorStack)
      return;
   gCursorStack->push_back(id);
   setCursorShape(id);
}

void popCursorShape()
{
   if (!gCursorStack)
      return;
   // The bottom entry stays, so an extra pop just shows it again and last() below has an entry to
   // return.
   if (gCursorStack->size() > 1)
      gCursorStack->pop_back();
   setCursorShape(gCursorStack->last());
}

void refreshCursorShape()
{
   if (gCursorStack && !gCursorStack->empty())
      setCursorShape(gCursorStack->last());
}
} // namespace Input

namespace Platform
{
void enableIme()
{
   if (winState.appWindow)
      ImmAssociateContext(winState.appWindow, winState.savedImeContext);
}

void disableIme()
{
   if (winState.appWindow)
   {
      HIMC previous = ImmAssociateContext(winState.appWindow, nullptr);
      // A second call in a row gets null back, as the context is already detached; storing that
      // would lose the one enableIme must restore.
      if (previous)
         winState.savedImeContext = previous;
   }
}
} // namespace Platform

ConsoleFunction(inputPushCursor, void, 2, 2,
                "(cursorName) Pushes that cursor (the arrow for unknown names) and shows it.")
{
   Input::pushCursorShape(Input::cursorShapeByName(argv[1]));
}

ConsoleFunction(inputPopCursor, void, 1, 1, "() Pops the cursor stack and shows the new top; the arrow stays.")
{
   Input::popCursorShape();
}
