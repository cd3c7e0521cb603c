#pragma once
// Driving the controls of the control tests as a player does: key sequences
// written as words, typed text, presses, drags and clicks with modifiers.
#include <string>

#include "guiCanvasSupport.h"

namespace canvastest
{
template <class Base> class PlayerInput : public Base
{
 protected:
   /// Presses and releases keys named by words separated by blanks: a plain
   /// character ("a", "-", "é"), or a name ("left", "right", "up", "down",
   /// "home", "end", "bs", "del", "ins", "ret", "esc", "tab", "pgdn", "pgup"), each optionally
   /// after "shift+" and/or "ctrl+".
   void keys(const std::string& spec);
   /// Types each character of UTF-8 text as its own key press.
   void typeText(const std::string& utf8);
   /// Left press at a point, with modifier bits; a second after the last
   /// press, so it is a single click.
   void press(S32 x, S32 y, U8 modifier = 0);
   void release(U8 modifier = 0);
   void clickWith(S32 x, S32 y, U8 modifier);
   /// Two clicks in quick succession: the second has click count 2.
   void doubleClick(S32 x, S32 y, U8 modifier = 0);
};
} // namespace canvastest
