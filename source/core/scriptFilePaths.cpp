#include "core/scriptFilePaths.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platform.h"

namespace
{
bool hasRelativeSegment(const char* name)
{
   return platformStrstr(name, "..") || platformStrstr(name, "./") || platformStrstr(name, "~/");
}

// The part of the name that goes below the preferences folder. An absolute name
// outside the game's folders keeps its whole path there, so it cannot land on
// another file of the folder.
const char* belowPrefs(const char* expanded)
{
   if (StringTableEntry rest = Platform::stripPrefix(expanded, getPrefsPath()))
      return rest;
   const char* relative = Platform::stripKnownRoot(expanded);
   while (*relative == '/' || *relative == '\\')
      relative++;
   return relative;
}
} // namespace

StringTableEntry ScriptFilePaths::placeInPrefs(const char* expanded)
{
   if (!expanded || !expanded[0] || hasRelativeSegment(expanded))
      return nullptr;
   const char* rest = belowPrefs(expanded);
   StringTableEntry prefs = rest[0] ? getPrefsPath(rest) : nullptr;
   return prefs && prefs[0] ? prefs : nullptr;
}

StringTableEntry ScriptFilePaths::writePath(const char* name)
{
   char expanded[1024];
   if (!name || !name[0] || !Con::expandFilename(expanded, sizeof(expanded), name))
      return nullptr;
   const char* rest = belowPrefs(expanded);
   if (!rest[0])
      return nullptr;
   // getPrefsPath reports a relative name: the write it was meant for does not happen.
   StringTableEntry prefs = getPrefsPath(rest);
   if (!prefs || !prefs[0])
      return nullptr;
   if (Platform::pathHasLinkBelow(getPrefsPath(), prefs))
   {
      Con::printError("Writing '%s' would follow a link out of the preferences folder.", name);
      return nullptr;
   }
   return prefs;
}

StringTableEntry ScriptFilePaths::readPath(const char* name)
{
   char expanded[1024];
   if (!name || !Con::expandFilename(expanded, sizeof(expanded), name))
      return nullptr;
   StringTableEntry prefs = placeInPrefs(expanded);
   if (prefs && ((ResourceManager && ResourceManager->find(prefs)) || Platform::pathIsFile(prefs)))
      return prefs;
   return _StringTable->insert(expanded, true);
}
