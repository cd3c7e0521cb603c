// Clipboard text. The engine's text is UTF-8; the clipboard holds Unicode
// text, so nothing is lost to a code page on the way in or out.
#include <string>
#include <vector>

#include "platform/platformInput.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/clipboard.h"

using namespace winapi;

namespace Platform
{
const char* readClipboardText()
{
   static std::string result; // valid until the next call, as a console result is
   result.clear();
   if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(winState.appWindow))
      return "";
   if (const UTF16* text = GetClipboardData(CF_UNICODETEXT))
   {
      U32 units = 0;
      while (text[units])
         ++units;
      std::vector<char> utf8(std::size_t(units) * 3 + 1);
      wideToText(text, utf8.data(), U32(utf8.size()));
      result = utf8.data();
   }
   CloseClipboard();
   return result.c_str();
}

bool writeClipboardText(const char* text)
{
   if (!text || !OpenClipboard(winState.appWindow))
      return false;
   EmptyClipboard();
   // A UTF-8 byte never becomes more than one UTF-16 unit.
   std::vector<UTF16> wide(platformStrlen(text) + 1);
   textToWide(text, wide.data(), U32(wide.size()));
   const bool ok = SetClipboardData(CF_UNICODETEXT, wide.data());
   CloseClipboard();
   return ok;
}
} // namespace Platform
