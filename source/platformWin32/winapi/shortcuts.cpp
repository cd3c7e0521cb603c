// Shortcut resolution: no file on this system is a shortcut.
#include "platformWin32/winapi/shortcuts.h"

namespace winapi
{
bool shortcutsAvailable() { return true; }

bool resolveShortcut(const char*, std::string&) { return false; }
} // namespace winapi
