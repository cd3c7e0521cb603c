// Folder queries over POSIX.
#include "platformWin32/winapi/folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platformWin32/winapi/files.h"

namespace winapi
{
namespace
{
// Creates every missing folder of an absolute path, like mkdir -p.
bool makeFolders(const std::string& path)
{
   // Counting from 1 passes over the leading '/', and the end of the string stands in for a last
   // separator. For "/a/b" the loop makes "/a" at pos 2 and "/a/b" at pos 4.
   for (std::size_t pos = 1; pos <= path.size(); ++pos)
   {
      if (pos != path.size() && path[pos] != '/')
         continue;
      std::string part = path.substr(0, pos);
      // A name already there is no failure, yet EEXIST is also reported when it belongs to a plain
      // file; the stat after the loop settles that case for the full path.
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
         return false;
   }
   struct stat st;
   return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

std::string getCurrentDirectory()
{
   char buffer[PATH_MAX];
   if (!getcwd(buffer, sizeof(buffer)))
   {
      setLastErrorFromErrno();
      return std::string();
   }
   return buffer;
}

bool setCurrentDirectory(const char* path)
{
   std::string resolved = resolvePath(path);
   if (resolved.empty() || chdir(resolved.c_str()) != 0)
   {
      setLastErrorFromErrno();
      return false;
   }
   return true;
}

std::string getModuleFileName()
{
   char buffer[PATH_MAX];
   // readlink writes no terminator, so one byte of the buffer is held back for the zero stored at
   // buffer[n].
   ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
   if (n <= 0)
      return std::string();
   buffer[n] = 0;
   return buffer;
}

std::string getTempPath()
{
   std::string path;
   if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/')
      path = tmp;
   else
      path = "/tmp";
   if (path.back() != '/')
      path += '/';
   return path;
}

std::string getAppDataFolder()
{
   std::string folder;
   if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
      folder = xdg;
   else
   {
      const char* home = std::getenv("HOME");
      if (!home || home[0] != '/')
      {
         struct passwd* pw = getpwuid(getuid());
         home = pw ? pw->pw_dir : nullptr;
      }
      // Repeated because the home folder may now come from the user database, which can have no
      // entry or no absolute path.
      if (!home || home[0] != '/')
         return std::string();
      folder = std::string(home) + "/.local/share";
   }
   // Trailing slashes are dropped so callers can append "/name"; the size test keeps a bare "/"
   // from becoming empty.
   while (folder.size() > 1 && folder.back() == '/')
      folder.pop_back();
   if (!makeFolders(folder))
      return std::string();
   return folder;
}
} // namespace winapi
