#pragma once
// The Windows side of input: window messages become input events.
#include "platform/platformInput.h"
#include "platform/types.h"

namespace Input
{
/// A key message (key down or up, system key down or up) becomes a key event.
void postKeyEvent(U32 virtualKey, U32 message, U32 lParam);
/// A character from the input method becomes a make and a break with key code 0.
void postCharEvent(U16 character);
/// A mouse button press or release (action make or break) for button code 256 and up.
void postMouseButton(U8 action, U32 buttonCode);
/// Wheel movement; posted once it adds up to a notch of 120.
void postWheel(S32 delta);
/// While the mouse is locked: its movement from the window's centre as axis moves.
void processLockedMouse();
/// Rebuilds the key state from the window system (caps lock) and forgets held keys and buttons.
void resetKeyState();
/// The key code of a key message, before the left and right refinement.
U8 keyCodeOfKeyMessage(U32 virtualKey, U32 lParam);
} // namespace Input
