#pragma once
// The clipboard calls of the Windows layer, holding Unicode text, over SDL2's
// clipboard (UTF-8 both ways).
#include "platformWin32/winapi/window.h"

namespace winapi
{
enum : UINT
{
   CF_TEXT = 1,
   CF_UNICODETEXT = 13
};

bool OpenClipboard(HWND owner);
bool CloseClipboard();
bool EmptyClipboard();
bool IsClipboardFormatAvailable(UINT format);
/// The clipboard's text as UTF-16, valid until the clipboard is closed; nullptr when none.
const UTF16* GetClipboardData(UINT format);
/// Replaces the clipboard's text (the clipboard must be open and emptied).
bool SetClipboardData(UINT format, const UTF16* text);
} // namespace winapi
