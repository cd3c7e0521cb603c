// Path services: absolute and relative paths, known roots, preferences and
// temporary files, the main script folder and the excluded-directory list.
#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/platform.h"
#include "platformWin32/winapi/files.h"
#include "platformWin32/winapi/folders.h"

namespace
{
StringTableEntry gMainScriptDirectory = nullptr;

Vector<char*>& excludedDirectories()
{
   static Vector<char*> list;
   return list;
}

inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Appends text to the buffer without passing its size.
void appendCut(char* buffer, U32 size, U32& length, const char* text)
{
   while (*text && length + 1 < size)
      buffer[length++] = *text++;
   buffer[length] = 0;
}
} // namespace

bool Platform::isAbsolutePath(const char* path)
{
   if (!path || !path[0])
      return false;
   return path[0] == '/' || path[0] == '\\' || path[1] == ':';
}

char* Platform::makeAbsolutePath(const char* path, char* buffer, U32 size, const char* base, bool keepDotDot)
{
   if (!buffer || size == 0)
      return buffer;
   char work[1024];
   platformSprintf(work, sizeof(work), "%s", path ? path : "");
   for (char* p = work; *p; ++p)
      if (*p == '\\')
         *p = '/';

   U32 length = 0;
   buffer[0] = 0;
   if (isAbsolutePath(work))
   {
      // A drive-letter path and a rooted path both stand as they are: on this
      // system a path starting with '/' is already a real absolute path.
      appendCut(buffer, size, length, work);
      return buffer;
   }

   std::string baseText = base ? base : winapi::getCurrentDirectory();
   for (char& c : baseText)
      if (c == '\\')
         c = '/';
   while (baseText.size() > 1 && baseText.back() == '/')
      baseText.pop_back();
   appendCut(buffer, size, length, baseText.c_str());

   for (char* component = work; component;)
   {
      char* slash = platformStrchr(component, '/');
      if (slash)
         *slash = 0;
      if (component[0] && platformStrcmp(component, ".") != 0)
      {
         if (platformStrcmp(component, "..") == 0 && !keepDotDot)
         {
            if (char* last = platformStrrchr(buffer, '/'))
            {
               // Keep the root itself when folding up to it.
               U32 cut = last == buffer ? 1 : U32(last - buffer);
               buffer[cut] = 0;
               length = cut;
            }
         }
         else
         {
            if (length > 0 && buffer[length - 1] != '/')
               appendCut(buffer, size, length, "/");
            appendCut(buffer, size, length, component);
         }
      }
      component = slash ? slash + 1 : nullptr;
   }
   return buffer;
}

StringTableEntry Platform::makeRelativePath(const char* path, const char* to)
{
   if (!isAbsolutePath(path))
      return _StringTable->insert(path);

   std::string target = to ? to : "";
   if (target.empty() || target.back() != '/')
      target += '/';
   std::string source = path;

   // Common beginning, ignoring the case of ASCII letters.
   std::size_t common = 0;
   std::size_t lastSlash = std::string::npos;
   while (common < source.size() && common < target.size() && lowerAscii(source[common]) == lowerAscii(target[common]))
   {
      if (source[common] == '/')
         lastSlash = common;
      ++common;
   }

   std::string sourceTrimmed = source;
   if (!sourceTrimmed.empty() && sourceTrimmed.back() == '/')
      sourceTrimmed.pop_back();
   std::string targetTrimmed = target.substr(0, target.size() - 1);
   if (sourceTrimmed.size() == targetTrimmed.size() && common >= sourceTrimmed.size())
      return _StringTable->insert(!source.empty() && source.back() == '/' ? "./" : ".");

   // The boundary is the end of the path when the path stops at a folder of
   // 'to', else the last common '/'.
   std::size_t boundary;
   if (common == source.size() && common < target.size() && target[common] == '/')
      boundary = common;
   else if (lastSlash != std::string::npos)
      boundary = lastSlash;
   else
      boundary = 0;

   std::string result;
   for (std::size_t i = boundary; i < target.size(); ++i)
      if (target[i] == '/' && i + 1 < target.size())
         result += "../";
   if (boundary + 1 < source.size())
      result += source.substr(boundary + 1);
   else if (!result.empty())
      result.pop_back();
   return _StringTable->insert(result.c_str());
}

StringTableEntry Platform::stripPrefix(const char* path, const char* prefix)
{
   if (!path || !prefix || !prefix[0])
      return nullptr;
   U32 n = platformStrlen(prefix);
   if (platformStrnicmp(path, prefix, n) != 0)
      return nullptr;
   const char* rest = path + n;
   // Only a whole folder is a prefix: "c:/game" does not hold "c:/gamedata".
   if (prefix[n - 1] != '/' && *rest && *rest != '/')
      return nullptr;
   if (*rest == '/')
      ++rest;
   return _StringTable->insert(rest);
}

const char* Platform::stripKnownRoot(const char* path)
{
   if (StringTableEntry rest = stripPrefix(path, mainScriptDirectory()))
      return rest;
   if (StringTableEntry rest = stripPrefix(path, workingDirectory()))
      return rest;
   if (StringTableEntry rest = stripPrefix(path, getPrefsPath()))
      return rest;
   return path;
}

StringTableEntry Platform::mainScriptDirectory()
{
   if (!gMainScriptDirectory)
      gMainScriptDirectory = executablePath();
   return gMainScriptDirectory;
}

void Platform::setMainScriptDirectory(const char* path) { gMainScriptDirectory = _StringTable->insert(path); }

namespace
{
/// A company or product name as the one folder it names: separators and
/// drive colons become '_', and so does a name of dots only, so that no name
/// moves the preferences folder out of the application-data folder.
std::string folderName(const char* name)
{
   std::string folder = name ? name : "";
   bool dotsOnly = true;
   for (char& c : folder)
   {
      if (c == '/' || c == '\\' || c == ':')
         c = '_';
      dotsOnly = dotsOnly && c == '.';
   }
   if (dotsOnly)
      for (char& c : folder)
         c = '_';
   return folder;
}
} // namespace

StringTableEntry getPrefsPath(const char* file)
{
   const std::string companyFolder = folderName(Con::getVariable("$Game::CompanyName"));
   const std::string productFolder = folderName(Con::getVariable("$Game::ProductName"));
   const char* company = companyFolder.c_str();
   const char* product = productFolder.empty() ? "Corvid Forge" : productFolder.c_str();
   const char* appData = Platform::applicationDataFolder();

   char path[1024];
   if (file)
   {
      if (platformStrstr(file, "..") || platformStrstr(file, "./") || platformStrstr(file, "~/"))
      {
         Con::printError("getPrefsPath - Filename (%s) cannot be relative.", file);
         return nullptr;
      }
      if (company && company[0])
         platformSprintf(path, sizeof(path), "%s/%s/%s/%s", appData, company, product, file);
      else
         platformSprintf(path, sizeof(path), "%s/%s/%s", appData, product, file);
   }
   else if (company && company[0])
      platformSprintf(path, sizeof(path), "%s/%s/%s", appData, company, product);
   else
      platformSprintf(path, sizeof(path), "%s/%s", appData, product);
   return _StringTable->insert(path, true);
}

StringTableEntry Platform::tempFileName()
{
   std::string folder = tempDirectory();
   if (!pathIsDirectory(folder.c_str()))
      folder = workingDirectory();
   while (folder.size() > 1 && folder.back() == '/')
      folder.pop_back();

   char name[1024];
   for (U32 attempt = 0; attempt < 1000; attempt++)
   {
      platformSprintf(name, sizeof(name), "%s/plx.%08x.%02x.tmp", folder.c_str(), realTimeMs(),
                      S32(randomFraction() * 255));
      // Created here, exclusively and private to the user, so that nobody can
      // slip another file or a link in under the name before it is used.
      if (winapi::FileHandle file = winapi::createFile(name, false, true, winapi::CreateNew))
      {
         winapi::closeFile(file);
         return _StringTable->insert(name, true);
      }
      if (winapi::getLastError() != winapi::ErrorAlreadyExists)
         break;
   }
   Con::printError("Platform::tempFileName - cannot create a temporary file in %s.", folder.c_str());
   return _StringTable->insert("", true);
}

bool Platform::isExcludedDirectory(const char* name)
{
   for (char* entry : excludedDirectories())
      if (platformStrcmp(entry, name) == 0)
         return true;
   return false;
}

void Platform::addExcludedDirectory(const char* name) { excludedDirectories().push_back(platformStrdup(name)); }

void Platform::clearExcludedDirectories()
{
   Vector<char*>& list = excludedDirectories();
   while (list.size())
   {
      platformFree(list.last());
      list.pop_back();
   }
}
