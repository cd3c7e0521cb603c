/*
 * Turns key words, text and points into input events for the fixture's canvas. keys() and
 * typeText() both look up codes with keyCodeOf() and send a make and a break through the base's
 * key(), while the mouse methods hand button events straight to the canvas. Button events carry no
 * position, so press() moves the pointer first and the events after it rely on where it was left.
 * The template bodies are kept out of the header, so a fixture works as Base only if it is
 * instantiated at the end.
 */
#include "guiControlsSupport.h"

#include <sstream>

#include "core/stringBuffer.h"
#include "platform/keyCodes.h"
#include "platform/platformTimer.h"

namespace canvastest
{
namespace
{
struct NamedKey
{
   const char* name;
   U16 code;
};
const NamedKey NamedKeys[] = {
    {"left", KEY_LEFT},  {"right", KEY_RIGHT},  {"up", KEY_UP},          {"down", KEY_DOWN},    {"home", KEY_HOME},
    {"end", KEY_END},    {"bs", KEY_BACKSPACE}, {"del", KEY_DELETE},     {"ins", KEY_INSERT},   {"ret", KEY_RETURN},
    {"esc", KEY_ESCAPE}, {"tab", KEY_TAB},      {"pgdn", KEY_PAGE_DOWN}, {"pgup", KEY_PAGE_UP},
};

/// The key code a character is typed with: its letter or digit key, else none.
U16 keyCodeOf(UTF16 c)
{
   if (c >= 'a' && c <= 'z')
      return U16(KEY_A + (c - 'a'));
   if (c >= 'A' && c <= 'Z')
      return U16(KEY_A + (c - 'A'));
   if (c >= '0' && c <= '9')
      return U16(KEY_0 + (c - '0'));
   if (c == ' ')
      return KEY_SPACE;
   if (c == '-')
      return KEY_MINUS;
   // Zero doesn't stop the event: "é" is still sent, with code 0 and its character.
   return 0;
}
} // namespace

template <class Base> void PlayerInput<Base>::keys(const std::string& spec)
{
   std::istringstream words(spec);
   std::string word;
   while (words >> word)
   {
      U8 modifier = 0;
      for (;;)
      {
         // Prefixes may come in either order, so "ctrl+shift+left" ends as "left" with both bits
         // set. The size check keeps a bare "shift+" from shrinking to an empty word.
         if (word.rfind("shift+", 0) == 0 && word.size() > 6)
         {
            modifier |= SI_LSHIFT;
            word.erase(0, 6);
         }
         else if (word.rfind("ctrl+", 0) == 0 && word.size() > 5)
         {
            modifier |= SI_LCTRL;
            word.erase(0, 5);
         }
         else
            break;
      }
      U16 code = 0;
      UTF16 character = 0;
      for (const NamedKey& named : NamedKeys)
         if (word == named.name)
            code = named.code;
      if (!code)
      {
         // Counts characters after decoding, not bytes, so "é" passes as one.
         StringBuffer text(word.c_str());
         if (text.length() != 1)
            ADD_FAILURE() << "no key is named " << word;
         character = text.getChar(0);
         code = keyCodeOf(character);
         // Ctrl+letter carries no character.
         if (modifier & SI_CTRL)
            character = 0;
      }
      this->key(code, SI_MAKE, modifier, character);
      this->key(code, SI_BREAK, modifier, character);
   }
}

template <class Base> void PlayerInput<Base>::typeText(const std::string& utf8)
{
   StringBuffer text(utf8.c_str());
   for (U32 i = 0; i < text.length(); i++)
   {
      const UTF16 c = text.getChar(i);
      this->key(keyCodeOf(c), SI_MAKE, 0, c);
      this->key(keyCodeOf(c), SI_BREAK, 0, c);
   }
}

namespace
{
void sendButton(GuiCanvas* canvas, U8 action, U8 modifier)
{
   InputEvent event;
   event.deviceType = MouseDeviceType;
   event.objType = SI_BUTTON;
   event.objInst = KEY_BUTTON0;
   event.action = action;
   event.modifier = modifier;
   canvas->processInputEvent(event);
}
} // namespace

template <class Base> void PlayerInput<Base>::press(S32 x, S32 y, U8 modifier)
{
   Platform::advanceVirtualTime(1000);
   this->moveTo(x, y);
   sendButton(this->canvas, SI_MAKE, modifier);
}

template <class Base> void PlayerInput<Base>::release(U8 modifier) { sendButton(this->canvas, SI_BREAK, modifier); }

template <class Base> void PlayerInput<Base>::clickWith(S32 x, S32 y, U8 modifier)
{
   press(x, y, modifier);
   release(modifier);
}

template <class Base> void PlayerInput<Base>::doubleClick(S32 x, S32 y, U8 modifier)
{
   clickWith(x, y, modifier);
   // Far less than the 1000 that press() adds, so the next press joins this click.
   Platform::advanceVirtualTime(10);
   sendButton(this->canvas, SI_MAKE, modifier);
   sendButton(this->canvas, SI_BREAK, modifier);
}

// Using another fixture as Base needs its own line here, or its calls won't link.
template class PlayerInput<CanvasFixture>;
template class PlayerInput<WindowCanvasFixture>;
} // namespace canvastest
