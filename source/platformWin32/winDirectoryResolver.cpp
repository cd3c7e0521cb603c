// Folder test with shortcut files standing for folders.
#include "platformWin32/winDirectoryResolver.h"

#include <string>

#include "platform/platform.h"
#include "platformWin32/winapi/shortcuts.h"

Win32DirectoryResolver::Win32DirectoryResolver()
{
   mShellLink = winapi::shortcutsAvailable();
   mPersistFile = mShellLink;
}

Win32DirectoryResolver::~Win32DirectoryResolver() = default;

bool Win32DirectoryResolver::isDirectory(const char* path)
{
   if (!path)
      return false;
   if (Platform::pathIsDirectory(path))
      return true;
   // Only a name without an extension may stand for a shortcut.
   const char* name = platformStrrchr(path, '/');
   if (platformStrchr(name ? name : path, '.') || !mShellLink || !mPersistFile)
      return false;
   std::string shortcut = std::string(path) + ".lnk";
   std::string target;
   if (!winapi::resolveShortcut(shortcut.c_str(), target))
      return false;
   return Platform::pathIsDirectory(target.c_str());
}
