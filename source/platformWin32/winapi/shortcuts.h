#pragma once
// Stand-in for the shell's shortcut objects. This system has no ".lnk"
// shortcuts: every file is reported as not a shortcut.
#include <string>

namespace winapi
{
/// True when the shortcut objects can be created.
bool shortcutsAvailable();
/// Resolves a shortcut file to its target; false when the file is not a shortcut.
bool resolveShortcut(const char* shortcutPath, std::string& target);
} // namespace winapi
