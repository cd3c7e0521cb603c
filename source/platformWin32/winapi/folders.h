#pragma once
// Stand-in for the Windows folder queries: current directory, program file,
// temporary folder and the roaming application-data folder.
#include <string>

namespace winapi
{
/// The current directory; empty when the system cannot tell.
std::string getCurrentDirectory();
bool setCurrentDirectory(const char* path);
/// Full path of the running program file.
std::string getModuleFileName();
/// The temporary folder with a trailing '/': $TMPDIR, else /tmp/.
std::string getTempPath();
/// The roaming application-data folder: $XDG_DATA_HOME when it is absolute,
/// else ~/.local/share; created when missing. Empty when there is no home.
std::string getAppDataFolder();
} // namespace winapi
