#include "core/scriptFilePaths.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platform.h"

StringTableEntry ScriptFilePaths::writePath(const char* name)
{
   char expanded[1024];
   if (!name || !Con::expandFilename(expanded, sizeof(expanded), name))
      return nullptr;
   if (ResourceManager && ResourceManager->isValidWriteFileName(expanded))
      return _StringTable->insert(expanded, true);
   if (platformStrstr(expanded, "..") || platformStrstr(expanded, "./") || platformStrstr(expanded, "~/"))
      return nullptr;
   // An absolute name outside the known folders has no place below the preferences folder.
   const char* relative = Platform::stripKnownRoot(expanded);
   if (Platform::isAbsolutePath(relative))
      return nullptr;
   StringTableEntry prefs = getPrefsPath(relative);
   return prefs && prefs[0] ? prefs : nullptr;
}

StringTableEntry ScriptFilePaths::readPath(const char* name)
{
   char expanded[1024];
   if (!name || !Con::expandFilename(expanded, sizeof(expanded), name))
      return nullptr;
   StringTableEntry prefs = writePath(name);
   if (prefs && ResourceManager && ResourceManager->find(prefs))
      return prefs;
   return _StringTable->insert(expanded, true);
}
