/*
 * Gives scripts their file functions: each expands or maps a file name, asks the resource manager
 * or the disk about it, and hands text back through console return buffers. Prefixes such as '~'
 * and '.' are resolved against the script block now running, as reported by the hooks that
 * runningScriptHooks holds. A static object installs expandOldFilename as the platform's hook for
 * expanding names. Both search pairs share one cursor, so a "next" call goes on from whichever
 * search ran last, and a count ends that search. Deleting and the write check work on the path
 * that ScriptFilePaths::placeInPrefs gives, not on the name as written.
 */
#include "console/fileSystemFunctions.h"

#include <string>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "core/resManager.h"
#include "core/scriptFilePaths.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/platform.h"

namespace
{
bool isSeparator(char c) { return c == '/' || c == '\\'; }

const char* firstSeparator(const char* text)
{
   for (; *text; ++text)
      if (isSeparator(*text))
         return text;
   return nullptr;
}

const char* lastSeparator(const char* text)
{
   const char* found = nullptr;
   for (; *text; ++text)
      if (isSeparator(*text))
         found = text;
   return found;
}

// Null when no hook is set or no block is reported; expandOldFilename then copies names unchanged.
StringTableEntry runningBlockName()
{
   Con::RunningScriptHooks& hooks = Con::runningScriptHooks();
   return hooks.blockName ? hooks.blockName() : nullptr;
}

// The resource at which the last file search stopped, shared by both search pairs.
struct FindState
{
   // Null means there is no search to continue: none was started, the last one ran out, or its
   // resource is gone.
   ResourceObject* at = nullptr;
   // The manager's free count when the cursor was stored; while it is unchanged, currentFindState
   // can skip looking the entry up.
   U32 freeCount = 0;
};

FindState& findState()
{
   static FindState state;
   return state;
}

void setFindState(ResourceObject* at)
{
   // The cursor and the count are stored together, because the count is only meaningful as a
   // snapshot from the moment the cursor was taken.
   findState().at = at;
   findState().freeCount = ResourceManager ? ResourceManager->getFreeCount() : 0;
}

// The last search's resource, or null when it has been freed since.
ResourceObject* currentFindState()
{
   FindState& state = findState();
   if (!state.at || !ResourceManager)
      return nullptr;
   // The cursor is a bare pointer that a free may leave dangling, so once the count differs it is
   // kept only if the manager still knows the entry.
   if (state.freeCount != ResourceManager->getFreeCount() && !ResourceManager->isKnownEntry(state.at))
      state.at = nullptr;
   return state.at;
}

// Lets the single-pattern and multi-pattern matchers share the three helpers below. The second
// argument receives the path of the match; the third is the resource to continue after, null to
// start from the beginning.
typedef ResourceObject* (ResManager::*MatchFn)(const char*, const char**, ResourceObject*);

const char* findFirst(MatchFn match, const char* pattern)
{
   char expanded[1024];
   // Cleared before anything can fail, so that findNext after a failed search returns "" instead
   // of resuming an older one.
   setFindState(nullptr);
   if (!ResourceManager || !Con::expandFilename(expanded, sizeof(expanded), pattern))
      return "";
   const char* path = nullptr;
   ResourceObject* found = (ResourceManager->*match)(expanded, &path, nullptr);
   setFindState(found);
   return found ? Con::copyToReturnBuffer(path) : "";
}

// Only the position is remembered, so the caller passes the pattern again each time. After the
// last match the cursor is null, and further calls return "" until a new first search.
const char* findNext(MatchFn match, const char* pattern)
{
   char expanded[1024];
   ResourceObject* after = currentFindState();
   // currentFindState also returns null when there is no ResourceManager, which is why the call
   // below needs no check of its own.
   if (!after || !Con::expandFilename(expanded, sizeof(expanded), pattern))
   {
      setFindState(nullptr);
      return "";
   }
   const char* path = nullptr;
   ResourceObject* found = (ResourceManager->*match)(expanded, &path, after);
   setFindState(found);
   return found ? Con::copyToReturnBuffer(path) : "";
}

S32 countMatches(MatchFn match, const char* pattern)
{
   setFindState(nullptr);
   if (!ResourceManager)
      return 0;
   S32 count = 0;
   const char* path = nullptr;
   for (ResourceObject* at = (ResourceManager->*match)(pattern, &path, nullptr); at;
        at = (ResourceManager->*match)(pattern, &path, at))
      count++;
   return count;
}

// Registered before any console call can expand a name.
struct ExpansionInstaller
{
   ExpansionInstaller() { Con::platformHooks().expandFilename = Con::expandOldFilename; }
} gExpansionInstaller;
} // namespace

//------------------------------------------------------------------------------

namespace Con
{
RunningScriptHooks& runningScriptHooks()
{
   // All hooks start null, so callers test each one before the call. As a function-local static,
   // the struct is ready even when first used during static initialization.
   static RunningScriptHooks hooks = {nullptr, nullptr, nullptr};
   return hooks;
}

// Expands only "~/" and "./" (or the backslash forms): '~' keeps the block's first folder, '.' its
// whole folder. With the block "game/scripts/main.cs", "~/data/a.png" becomes "game/data/a.png"
// and "./b.cs" becomes "game/scripts/b.cs". Other names are copied as they are.
bool expandOldFilename(char* out, U32 size, const char* name)
{
   if (!out || size == 0)
      return false;
   if (!name)
      name = "";
   // Callers that ignore the result, such as the script function of the same name, then see an
   // empty string on failure.
   out[0] = 0;

   StringTableEntry block = runningBlockName();
   std::string result;
   const bool inModule = name[0] == '~' && isSeparator(name[1]);
   const bool inFolder = name[0] == '.' && isSeparator(name[1]);
   if (!block || (!inModule && !inFolder))
      result = name;
   else
   {
      // A block name without a folder, such as "main.cs", has nothing to expand against and fails
      // below.
      const char* cut = inModule ? firstSeparator(block) : lastSeparator(block);
      if (!cut)
      {
         printError("Illegal CodeBlock path detected (no mod directory): %s", block);
         return false;
      }
      result.assign(block, cut - block);
      // Only the part taken from the block name has its backslashes turned; the rest of the
      // script's name is appended unchanged.
      for (char& c : result)
         if (c == '\\')
            c = '/';
      result += '/';
      result += name + 2;
   }

   // Counts the terminator: with a size of 1024, a result of 1023 characters fits and a longer one
   // is refused, not cut short.
   if (result.size() + 1 > size)
   {
      printError("Buffer overflow attempting to expand filename: %s", name);
      return false;
   }
   platformMemcpy(out, result.c_str(), result.size() + 1);
   return true;
}
} // namespace Con

// Produces an absolute path. A prefix that can't be resolved is not a failure here: the name goes
// on whole to makeAbsolutePath without a base, and the result is still true. Only a missing or
// zero-sized buffer returns false.
bool expandScriptFilename(char* out, U32 size, const char* name)
{
   if (!out || size == 0)
      return false;
   if (!name)
      name = "";
   Con::RunningScriptHooks& hooks = Con::runningScriptHooks();
   StringTableEntry fullPath = hooks.blockFullPath ? hooks.blockFullPath() : nullptr;
   StringTableEntry modName = hooks.blockModName ? hooks.blockModName() : nullptr;

   const char* rest = name;
   std::string base;
   bool haveBase = false;
   if (name[0] == '.')
   {
      if (fullPath)
      {
         const char* slash = lastSeparator(fullPath);
         base.assign(fullPath, slash ? U32(slash - fullPath) : 0);
         // For a script directly in the root, such as "/a.cs", the slash is at index 0 and the
         // folder comes out empty; "/" keeps it the root.
         if (base.empty() && slash)
            base = "/";
         haveBase = true;
         // With the script "/g/scripts/a.cs", "../b.cs" stays whole so that makeAbsolutePath sees
         // the "..", while "./b.cs" and ".b.cs" both leave "b.cs" to join to "/g/scripts".
         if (name[1] == '.')
            rest = name;
         else if (isSeparator(name[1]))
            rest = name + 2;
         else
            rest = name + 1;
      }
   }
   else if (name[0] == '^')
   {
      // The expando is only reported, as "foo" for "^foo/bar"; the name keeps its '^' part.
      if (const char* slash = firstSeparator(name))
      {
         std::string expando(name + 1, slash - name - 1);
         Con::printWarning("expandScriptFilename - Ignoring invalid path expando \"%s\"", expando.c_str());
      }
   }
   else if (name[0] == '~')
   {
      // Needs both a running script's path and a non-empty mod name; the mod name is made absolute
      // first, to serve as the base.
      if (fullPath && modName && modName[0])
      {
         char absolute[1024];
         Platform::makeAbsolutePath(modName, absolute, sizeof(absolute));
         base = absolute;
         haveBase = true;
         rest = isSeparator(name[1]) ? name + 2 : name + 1;
      }
      else
         Con::printError("expandScriptFilename - ~ expansion failed for mod and ^game when processing '%s'", name);
   }

   Platform::makeAbsolutePath(rest, out, size, haveBase ? base.c_str() : nullptr);
   return true;
}

// The working directory is tried before the main script directory and the first matching root
// wins; null or empty roots are skipped. A path under neither is copied unchanged, which also
// counts as success.
bool collapseScriptFilename(char* out, U32 size, const char* path)
{
   if (!out || size == 0)
      return false;
   if (!path)
      path = "";
   const char* roots[2] = {Platform::workingDirectory(), Platform::mainScriptDirectory()};
   for (const char* root : roots)
   {
      if (root && root[0] && Platform::stripPrefix(path, root))
      {
         platformSprintf(out, size, "%s", Platform::makeRelativePath(path, root));
         return true;
      }
   }
   platformSprintf(out, size, "%s", path);
   return true;
}

//------------------------------------------------------------------------------
// Console functions

ConsoleFunction(expandFilename, const char*, 2, 2, "(filename) The name expanded relative to the running script.")
{
   char* buffer = Con::allocReturnBuffer(1024);
   Con::expandFilename(buffer, 1024, argv[1]);
   return buffer;
}

ConsoleFunction(expandOldFilename, const char*, 2, 2, "(filename) The name expanded relative to the running script.")
{
   char* buffer = Con::allocReturnBuffer(1024);
   Con::expandOldFilename(buffer, 1024, argv[1]);
   return buffer;
}

ConsoleFunction(findFirstFile, const char*, 2, 2, "(pattern) The first known file matching the pattern.")
{
   return findFirst(&ResManager::findMatch, argv[1]);
}

ConsoleFunction(findNextFile, const char*, 2, 2, "(pattern) The next known file matching the pattern.")
{
   return findNext(&ResManager::findMatch, argv[1]);
}

ConsoleFunction(getFileCount, S32, 2, 2, "(pattern) The number of known files matching the pattern.")
{
   return countMatches(&ResManager::findMatch, argv[1]);
}

ConsoleFunction(findFirstFileMultiExpr, const char*, 2, 2,
                "(patterns) The first known file matching any of the tab-separated patterns.")
{
   return findFirst(&ResManager::findMatchMultiExprs, argv[1]);
}

ConsoleFunction(findNextFileMultiExpr, const char*, 2, 2,
                "(patterns) The next known file matching any of the tab-separated patterns.")
{
   return findNext(&ResManager::findMatchMultiExprs, argv[1]);
}

ConsoleFunction(getFileCountMultiExpr, S32, 2, 2,
                "(patterns) The number of known files matching any of the tab-separated patterns.")
{
   return countMatches(&ResManager::findMatchMultiExprs, argv[1]);
}

namespace
{
/// The known file a script names: as named, else where a script's write of
/// that name put it (the preferences folder); null when neither is known.
const char* findScriptFile(const char* expanded)
{
   if (!ResourceManager)
      return nullptr;
   // The result may be the caller's own buffer, so it must not outlive that buffer.
   if (ResourceManager->find(expanded))
      return expanded;
   StringTableEntry prefs = ScriptFilePaths::placeInPrefs(expanded);
   return prefs && ResourceManager->find(prefs) ? prefs : nullptr;
}
} // namespace

ConsoleFunction(getFileCRC, S32, 2, 2, "(filename) The CRC-32 of the file's contents, or -1.")
{
   char expanded[1024];
   U32 crc = 0;
   if (!Con::expandFilename(expanded, sizeof(expanded), argv[1]))
      return -1;
   const char* path = findScriptFile(expanded);
   // A non-null path implies that ResourceManager exists, since findScriptFile returns null
   // without it.
   if (!path || !ResourceManager->getCrc(path, crc, 0xFFFFFFFF))
      return -1;
   // The cast makes checksums from 0x80000000 up reach the script as negative numbers.
   return S32(crc);
}

ConsoleFunction(isFile, bool, 2, 2, "(filename) Whether the file exists.")
{
   char expanded[1024];
   return Con::expandFilename(expanded, sizeof(expanded), argv[1]) && findScriptFile(expanded);
}

ConsoleFunction(isWriteableFileName, bool, 2, 2, "(filename) Whether a script may write the file.")
{
   char expanded[1024];
   if (!ResourceManager || !Con::expandFilename(expanded, sizeof(expanded), argv[1]))
      return false;
   // From here on the answer concerns the path in the preferences folder, even if a file exists
   // under the name as given.
   StringTableEntry prefs = ScriptFilePaths::placeInPrefs(expanded);
   if (!prefs || !prefs[0] || !ResourceManager->isValidWriteFileName(prefs))
      return false;
   File file;
   // A file that can't be opened for reading is taken as not there yet, so the valid name alone
   // decides. An existing file must also open for reading and writing.
   if (file.openPath(prefs, File::Read) != File::Ok)
      return true;
   file.closeHandle();
   return file.openPath(prefs, File::ReadWrite) == File::Ok;
}

ConsoleFunction(fileSize, S32, 2, 2, "(filename) The file's size in bytes, or -1.")
{
   char expanded[1024];
   if (!Con::expandFilename(expanded, sizeof(expanded), argv[1]))
      return -1;
   const S32 size = Platform::fileSize(expanded);
   // An empty file has size 0, a valid answer; only a negative size leads to the second lookup.
   if (size >= 0)
      return size;
   // A file a script wrote under that name.
   StringTableEntry prefs = ScriptFilePaths::placeInPrefs(expanded);
   return prefs ? Platform::fileSize(prefs) : -1;
}

ConsoleFunction(fileDelete, bool, 2, 2, "(filename) Deletes the file from the preferences folder.")
{
   char expanded[1024];
   if (!Con::expandFilename(expanded, sizeof(expanded), argv[1]))
      return false;
   StringTableEntry prefs = ScriptFilePaths::placeInPrefs(expanded);
   // Nothing is deleted through a link that leads out of the folder.
   if (!prefs || !prefs[0] || Platform::pathHasLinkBelow(getPrefsPath(), prefs))
      return false;
   // The manager's entry goes before the file does, and stays removed even if removePath then
   // fails.
   if (ResourceManager)
      ResourceManager->removeEntry(prefs);
   return Platform::removePath(prefs);
}

ConsoleFunction(fileExt, const char*, 2, 2, "(filename) The extension from the last '.' on.")
{
   // The dot is part of the result: "a/b.tar.gz" gives ".gz".
   const char* dot = platformStrrchr(argv[1], '.');
   return dot ? Con::copyToReturnBuffer(dot) : "";
}

ConsoleFunction(fileBase, const char*, 2, 2, "(filename) The file name without folder and extension.")
{
   const char* slash = lastSeparator(argv[1]);
   // Copied first because the extension is cut off in place. Starting after the slash keeps dots
   // in folder names out of the search: "a.b/c.tar.gz" gives "c.tar".
   char* buffer = Con::copyToReturnBuffer(slash ? slash + 1 : argv[1]);
   if (char* dot = platformStrrchr(buffer, '.'))
      *dot = 0;
   return buffer;
}

ConsoleFunction(fileName, const char*, 2, 2, "(filename) The file name without folder.")
{
   const char* slash = lastSeparator(argv[1]);
   return Con::copyToReturnBuffer(slash ? slash + 1 : argv[1]);
}

ConsoleFunction(filePath, const char*, 2, 2, "(filename) The folder part of the name.")
{
   const char* slash = lastSeparator(argv[1]);
   if (!slash)
      return "";
   // The last separator itself is left out, so "a\b/c.cs" gives "a/b" and "/c.cs" gives an empty
   // string.
   U32 length = U32(slash - argv[1]);
   char* buffer = Con::allocReturnBuffer(length + 1);
   for (U32 i = 0; i < length; i++)
      buffer[i] = argv[1][i] == '\\' ? '/' : argv[1][i];
   buffer[length] = 0;
   return buffer;
}

ConsoleFunction(getDirectoryList, const char*, 2, 3, "(path, [depth]) The folders below the path, tab-separated.")
{
   const char* path = platformStrcmp(argv[1], "/") == 0 ? "" : argv[1];
   char expanded[1024];
   if (!Con::expandFilename(expanded, sizeof(expanded), path))
      return "";
   char absolute[1024];
   // One byte is held back for the slash added below: at most 1022 characters are written, the
   // slash lands at index 1022 and the terminator at 1023.
   Platform::makeAbsolutePath(expanded, absolute, sizeof(absolute) - 1);
   U32 length = platformStrlen(absolute);
   if (length == 0 || absolute[length - 1] != '/')
   {
      absolute[length] = '/';
      absolute[length + 1] = 0;
   }
   S32 depth = argc > 2 ? platformAtoi(argv[2]) : 0;

   Vector<StringTableEntry> folders;
   Platform::listDirectories(absolute, folders, depth, true);
   std::string joined;
   for (StringTableEntry folder : folders)
   {
      if (!joined.empty())
         joined += '\t';
      joined += folder;
   }
   return Con::copyToReturnBuffer(joined.c_str());
}
