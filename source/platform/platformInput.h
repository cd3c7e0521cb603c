#pragma once
// The input services the engine calls: characters of keys for the keyboard
// layout, the cursor stack, mouse locking, double-click metrics, clipboard text
// and the input manager's switches. Key codes and their names: keyCodes.h.
#include "platform/keyCodes.h"
#include "platform/types.h"

/// Cursor shapes of the cursor stack.
enum CursorShape : S32
{
   CursorArrow = 0,
   CursorWait = 1,
   CursorPlus = 2,
   CursorResizeVert = 3,
   CursorResizeHorz = 4,
   CursorResizeAll = 5,
   CursorIBeam = 6,
   CursorResizeNESW = 7,
   CursorResizeNWSE = 8,
   CursorShapeCount = 9
};

namespace Input
{
enum AsciiKind
{
   PlainAscii = 0,
   ShiftedAscii = 1,
   AltGrAscii = 2
};

/// Input start-up: the input manager, the cursor stack and the character table.
void init();
/// Input shut-down: the input manager and the cursor stack.
void destroy();
/// Builds the character table for the keyboard layout active now.
void buildCharacterTable();
/// The character a key code gives (0 for codes above 128 or other kinds).
U16 getAscii(U32 keyCode, AsciiKind kind);
/// The key code that gives a character plain, else shifted, else with AltGr; 0 when none.
U16 getKeyCode(U16 character);
/// True when the key's character of that kind is a dead key.
bool isDeadKey(U32 keyCode, AsciiKind kind);

/// The cursor id of a cursor's script name, ignoring case; the arrow for unknown names.
S32 cursorShapeByName(const char* name);

void lockMouse(bool locked);
bool isMouseLocked();
void updateCursorClip();
/// Puts the cursor at a point of the main window's client area.
void placeCursor(S32 x, S32 y);
void showSystemCursor(bool show);
void setCursorShape(S32 id);
void pushCursorShape(S32 id);
void popCursorShape();
void refreshCursorShape();
/// The cursor stack, bottom first (the arrow stays at the bottom).
U32 cursorStackDepth();
S32 cursorStackTop();

U32 doubleClickTime();
S32 doubleClickWidth();
S32 doubleClickHeight();

bool isEnabled();
void enable();
void disable();
void activate();
void deactivate();
void reactivate();
bool directInputActive();
void process();
} // namespace Input

namespace Platform
{
/// The clipboard's text as UTF-8; "" when there is none or the clipboard is busy.
/// Valid until the next call.
const char* readClipboardText();
/// Replaces the clipboard's contents with UTF-8 text; false for null text or a busy clipboard.
bool writeClipboardText(const char* text);
/// Attach or detach the main window's input-method context (text editing).
void enableIme();
void disableIme();
} // namespace Platform
