// The clipboard over SDL2's clipboard text, which is UTF-8; the calls here
// hand Unicode text to the layer as UTF-16.
#include "platformWin32/winapi/clipboard.h"

#include <SDL.h>

#include <vector>

namespace winapi
{
namespace
{
struct ClipboardState
{
   bool open = false;
   std::vector<UTF16> text;
};

ClipboardState& clipboard()
{
   static ClipboardState state;
   return state;
}

bool textFormat(UINT format) { return format == CF_UNICODETEXT || format == CF_TEXT; }
} // namespace

bool OpenClipboard(HWND)
{
   ClipboardState& c = clipboard();
   if (c.open || !haveDisplay())
      return false;
   c.open = true;
   return true;
}

bool CloseClipboard()
{
   ClipboardState& c = clipboard();
   if (!c.open)
      return false;
   c.open = false;
   c.text.clear();
   return true;
}

bool EmptyClipboard() { return clipboard().open; }

bool IsClipboardFormatAvailable(UINT format) { return textFormat(format) && haveDisplay() && SDL_HasClipboardText(); }

const UTF16* GetClipboardData(UINT format)
{
   ClipboardState& c = clipboard();
   if (!c.open || format != CF_UNICODETEXT)
      return nullptr;
   char* utf8 = SDL_GetClipboardText();
   if (!utf8)
      return nullptr;
   // UTF-16 never needs more units than UTF-8 has bytes.
   c.text.assign(SDL_strlen(utf8) + 1, 0);
   textToWide(utf8, c.text.data(), U32(c.text.size()));
   SDL_free(utf8);
   return c.text.data();
}

bool SetClipboardData(UINT format, const UTF16* text)
{
   ClipboardState& c = clipboard();
   if (!c.open || format != CF_UNICODETEXT || !text)
      return false;
   U32 units = 0;
   while (text[units])
      ++units;
   // A unit becomes at most three bytes; a surrogate pair (two units) four.
   std::vector<char> utf8(std::size_t(units) * 3 + 1);
   wideToText(text, utf8.data(), U32(utf8.size()));
   return SDL_SetClipboardText(utf8.data()) == 0;
}
} // namespace winapi
