// The user's roaming application-data folder.
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platformWin32/winapi/folders.h"

// The slashes are turned before interning, so the shared name has the same form as
// workingDirectory returns.
StringTableEntry Platform::applicationDataFolder()
{
   std::string folder = winapi::getAppDataFolder();
   for (char& c : folder)
      if (c == '\\')
         c = '/';
   return _StringTable->insert(folder.c_str());
}
