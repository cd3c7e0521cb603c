// Windows file API over POSIX.
#include "platformWin32/winapi/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi
{
namespace
{
// Carries Windows-style file calls out on POSIX descriptors and directory streams. Paths given by
// callers pass through resolvePath, which turns backslashes into slashes and finds existing
// entries whatever their case. Failures are turned from errno into Windows codes and kept per
// thread, so a caller must read getLastError on the same thread before another call replaces it.
// File and find handles are heap objects, given back through closeFile and findClose. Listings and
// single queries share statEntry, so both report the same attributes and times.
thread_local U32 tLastError = ErrorSuccess;

// Seconds between 1601-01-01 and 1970-01-01.
constexpr U64 kEpochDifference = 11644473600ull;

// Counts 100-nanosecond ticks from 1601. Unix time 0 gives 116444736000000000, and 500 nanoseconds
// add 5 ticks. Times before 1601 become 0, since the unsigned result can't hold them.
U64 toFileTime(S64 seconds, S64 nanoseconds)
{
   if (seconds < -S64(kEpochDifference))
      return 0;
   return U64(seconds + S64(kEpochDifference)) * 10000000ull + U64(nanoseconds / 100);
}

// Several errno values share one code, so the mapping can't be reversed. Values not listed become
// ErrorGenFailure.
U32 errnoToWindows(int e)
{
   switch (e)
   {
   case 0:
      return ErrorSuccess;
   case ENOENT:
      return ErrorFileNotFound;
   case ENOTDIR:
   case ENAMETOOLONG:
   case ELOOP:
      return ErrorPathNotFound;
   case EMFILE:
   case ENFILE:
      return ErrorTooManyOpenFiles;
   case EACCES:
   case EPERM:
   case EISDIR:
      return ErrorAccessDenied;
   case EBADF:
      return ErrorInvalidHandle;
   case EROFS:
      return ErrorWriteProtect;
   case EBUSY:
   case ETXTBSY:
      return ErrorSharingViolation;
   case ENOSPC:
   case EDQUOT:
      return ErrorHandleDiskFull;
   case EINVAL:
      return ErrorInvalidParameter;
   case ENOTEMPTY:
      return ErrorDirNotEmpty;
   case EEXIST:
      return ErrorAlreadyExists;
   default:
      return ErrorGenFailure;
   }
}

void fillInfo(const struct stat& st, U64 birthSeconds, U64 birthNanoseconds, bool haveBirth, FileInfo& out)
{
   out.attributes = 0;
   if (S_ISDIR(st.st_mode))
      out.attributes |= AttributeDirectory;
   else if (!S_ISREG(st.st_mode))
      out.attributes |= AttributeSystem; // devices, pipes and sockets are no plain files
   // Normal stands only for the absence of other attributes here. statEntry may still add the
   // reparse flag afterwards, so a link to a plain file carries both.
   if (out.attributes == 0)
      out.attributes = AttributeNormal;
   // Folders report size 0 rather than the space their directory entry takes on disk.
   out.size = S_ISDIR(st.st_mode) ? 0 : U64(st.st_size);
   out.lastWriteTime = toFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
   // Linux keeps a birth time only on some file systems; the last change stands in otherwise.
   out.creationTime = haveBirth ? toFileTime(S64(birthSeconds), S64(birthNanoseconds))
                                : toFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
}

bool statEntry(const std::string& path, FileInfo& out)
{
   struct stat st;
   // stat follows links, so a link reports its target's data. lstat is the fallback for a link
   // whose target is gone, which keeps such a link visible.
   if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0)
      return false;
   struct statx sx;
   // The call can succeed without supplying a birth time, so the returned mask has to be checked
   // too.
   bool haveBirth = statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME);
   fillInfo(st, haveBirth ? U64(sx.stx_btime.tv_sec) : 0, haveBirth ? sx.stx_btime.tv_nsec : 0, haveBirth, out);
   struct stat own;
   if (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode))
      out.attributes |= AttributeReparsePoint;
   return true;
}

// Uses lstat, so a dangling link counts as existing.
bool exists(const std::string& path)
{
   struct stat st;
   return lstat(path.c_str(), &st) == 0;
}

// A bare name lies in the current folder and "/a" in the root, so the result is never empty.
std::string parentOf(const std::string& path)
{
   std::size_t slash = path.find_last_of('/');
   if (slash == std::string::npos)
      return ".";
   return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

U32 getLastError() { return tLastError; }
void setLastError(U32 code) { tLastError = code; }
void setLastErrorFromErrno() { tLastError = errnoToWindows(errno); }

// Gives the on-disk spelling of a path. If "Data/Art" exists, "data\ART\x.png" becomes
// "Data/Art/x.png" even when x.png is missing. A null path gives an empty string, which callers
// must handle.
std::string resolvePath(const char* path)
{
   std::string norm = path ? path : "";
   for (char& c : norm)
      if (c == '\\')
         c = '/';
   // An exact hit skips the folder scans, and it wins over entries that differ only in case.
   if (norm.empty() || exists(norm))
      return norm;

   // Walk the components, matching each one that misses without regard to case.
   std::string out;
   std::size_t pos = 0;
   if (norm[0] == '/')
   {
      out = "/";
      pos = 1;
   }
   while (pos <= norm.size())
   {
      std::size_t next = norm.find('/', pos);
      if (next == std::string::npos)
         next = norm.size();
      std::string comp = norm.substr(pos, next - pos);
      bool last = next >= norm.size();
      if (!comp.empty())
      {
         std::string base = out.empty() || out.back() == '/' ? out : out + "/";
         std::string candidate = base + comp;
         // "." and ".." are kept as they are, because they need no case matching.
         if (comp != "." && comp != ".." && !exists(candidate))
         {
            std::string match;
            // The first entry that readdir returns wins when several differ only in case. A folder
            // that can't be opened counts as having no match.
            if (DIR* dir = opendir(out.empty() ? "." : out.c_str()))
            {
               while (struct dirent* entry = readdir(dir))
               {
                  if (strcasecmp(entry->d_name, comp.c_str()) == 0)
                  {
                     match = entry->d_name;
                     break;
                  }
               }
               closedir(dir);
            }
            // The parts already found keep their on-disk case and the rest stays as written, so
            // new files and folders are created inside the existing folder.
            if (match.empty())
               return base + norm.substr(pos); // the rest does not exist in any case
            candidate = base + match;
         }
         out = candidate;
      }
      if (last)
         break;
      pos = next + 1;
   }
   // The walk drops separators, so a trailing slash from the input is put back.
   if (norm.back() == '/' && (out.empty() || out.back() != '/'))
      out += '/';
   return out;
}

bool getFileInfo(const char* path, FileInfo& out)
{
   std::string resolved = resolvePath(path);
   if (resolved.empty())
   {
      setLastError(ErrorPathNotFound);
      return false;
   }
   if (!statEntry(resolved, out))
   {
      setLastErrorFromErrno();
      return false;
   }
   return true;
}

// What a file handle points to; it owns the descriptor until closeFile.
struct FileObject
{
   int fd;
};

// Opens a regular or special file but refuses folders. At least one of read and write must be
// asked for. On success the caller owns the handle; on failure it gets null and the last error is
// set.
FileHandle createFile(const char* path, bool read, bool write, Disposition disposition)
{
   std::string resolved = resolvePath(path);
   if (resolved.empty() || (!read && !write))
   {
      setLastError(resolved.empty() ? ErrorPathNotFound : ErrorInvalidParameter);
      return nullptr;
   }
   // A disposition not named below adds no flags, so the file must already exist. O_CLOEXEC keeps
   // the descriptor from leaking into programs the process starts.
   int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
   if (disposition == CreateAlways)
      flags |= O_CREAT | O_TRUNC;
   else if (disposition == OpenAlways)
      flags |= O_CREAT;
   else if (disposition == CreateNew)
      flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
   // CreateNew fails if the name exists, even as a link, and gives access to the owner alone.
   // Other new files get 0666 less the process's umask.
   int fd = open(resolved.c_str(), flags, disposition == CreateNew ? 0600 : 0666);
   if (fd < 0)
   {
      int e = errno;
      // POSIX reports ENOENT both for a missing file and a missing folder; looking at the parent
      // tells the two apart, as Windows codes do.
      if (e == ENOENT && !exists(parentOf(resolved)))
         setLastError(ErrorPathNotFound);
      else
         setLastErrorFromErrno();
      return nullptr;
   }
   struct stat st;
   // Opening a folder for reading succeeds on POSIX, so it has to be caught after the open.
   if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
   {
      // A folder cannot be opened as a file.
      close(fd);
      setLastError(ErrorAccessDenied);
      return nullptr;
   }
   // Files are mostly read and written front to back.
   posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
   return new FileObject{fd};
}

// Repeats short reads until the size is reached or the file ends. Reaching the end is a success
// with a smaller count: asking for 100 bytes with 40 left returns true and 40. After an error the
// count still tells how much arrived.
bool readFile(FileHandle file, void* buffer, U32 size, U32* bytesRead)
{
   if (bytesRead)
      *bytesRead = 0;
   if (!file)
   {
      setLastError(ErrorInvalidHandle);
      return false;
   }
   U32 done = 0;
   while (done < size)
   {
      ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + done, size - done);
      if (n < 0)
      {
         // A signal interrupted the call before any data moved, so it is simply tried again.
         if (errno == EINTR)
            continue;
         setLastErrorFromErrno();
         if (bytesRead)
            *bytesRead = done;
         return false;
      }
      if (n == 0)
         break;
      done += U32(n);
   }
   if (bytesRead)
      *bytesRead = done;
   return true;
}

bool writeFile(FileHandle file, const void* buffer, U32 size, U32* bytesWritten)
{
   if (bytesWritten)
      *bytesWritten = 0;
   if (!file)
   {
      setLastError(ErrorInvalidHandle);
      return false;
   }
   U32 done = 0;
   // A single write may take only part of the data, so the loop continues from the first unwritten
   // byte.
   while (done < size)
   {
      ssize_t n = ::write(file->fd, static_cast<const char*>(buffer) + done, size - done);
      if (n < 0)
      {
         if (errno == EINTR)
            continue;
         setLastErrorFromErrno();
         if (bytesWritten)
            *bytesWritten = done;
         return false;
      }
      done += U32(n);
   }
   if (bytesWritten)
      *bytesWritten = done;
   return true;
}

// Moves the position shared by readFile and writeFile. Going past the end is allowed, but a target
// before the start fails and leaves the position unchanged.
bool setFilePointer(FileHandle file, S64 distance, MoveMethod method, U64* newPosition)
{
   if (!file)
   {
      setLastError(ErrorInvalidHandle);
      return false;
   }
   int whence = method == FileBegin ? SEEK_SET : method == FileCurrent ? SEEK_CUR : SEEK_END;
   off_t pos = lseek(file->fd, off_t(distance), whence);
   if (pos < 0)
   {
      setLastErrorFromErrno();
      return false;
   }
   if (newPosition)
      *newPosition = U64(pos);
   return true;
}

bool getFileSize(FileHandle file, U64* size)
{
   struct stat st;
   if (!file || fstat(file->fd, &st) != 0)
   {
      setLastError(ErrorInvalidHandle);
      return false;
   }
   *size = U64(st.st_size);
   return true;
}

bool closeFile(FileHandle file)
{
   if (!file)
   {
      setLastError(ErrorInvalidHandle);
      return false;
   }
   int r = close(file->fd);
   // Saved because delete may change errno before the result is examined.
   int e = errno;
   delete file;
   // On Linux the descriptor is already released when close reports EINTR, so this counts as
   // closed; a retry could hit a descriptor reused by another thread.
   if (r != 0 && e != EINTR)
   {
      errno = e;
      setLastErrorFromErrno();
      return false;
   }
   return true;
}

// State of one search: the open stream remembers the position, while folder and mask serve each
// further match.
struct FindObject
{
   DIR* dir;
   std::string folder;
   std::string mask;
};

namespace
{
// Advances the stream to the next entry that fits the mask regardless of case and can still be
// examined. Entries come in readdir's order, which isn't sorted.
bool nextMatch(FindObject* find, FindData& out)
{
   while (struct dirent* entry = readdir(find->dir))
   {
      if (fnmatch(find->mask.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
         continue;
      std::string full = find->folder == "/" ? "/" + std::string(entry->d_name) : find->folder + "/" + entry->d_name;
      FileInfo info;
      if (!statEntry(full, info))
         continue; // vanished since it was listed
      out.attributes = info.attributes;
      out.size = info.size;
      out.creationTime = info.creationTime;
      out.lastWriteTime = info.lastWriteTime;
      std::snprintf(out.fileName, sizeof(out.fileName), "%s", entry->d_name);
      return true;
   }
   setLastError(18); // no more files
   return false;
}
} // namespace

FindHandle findFirstFile(const char* pattern, FindData& out)
{
   std::string norm = pattern ? pattern : "";
   for (char& c : norm)
      if (c == '\\')
         c = '/';
   std::size_t slash = norm.find_last_of('/');
   std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : norm.substr(0, slash);
   std::string mask = slash == std::string::npos ? norm : norm.substr(slash + 1);
   if (mask.empty())
   {
      setLastError(ErrorFileNotFound);
      return nullptr;
   }
   // In Windows "*.*" means every name, but fnmatch would demand a dot.
   if (mask == "*.*")
      mask = "*";
   folder = resolvePath(folder.c_str());
   DIR* dir = opendir(folder.c_str());
   if (!dir)
   {
      setLastError(errno == ENOENT ? ErrorPathNotFound : errnoToWindows(errno));
      return nullptr;
   }
   FindObject* find = new FindObject{dir, folder, mask};
   if (!nextMatch(find, out))
   {
      findClose(find);
      // Set after nextMatch, whose code for an exhausted listing would otherwise tell the caller
      // that the search had begun.
      setLastError(ErrorFileNotFound);
      return nullptr;
   }
   return find;
}

bool findNextFile(FindHandle find, FindData& out)
{
   if (!find)
   {
      setLastError(ErrorInvalidHandle);
      return false;
   }
   return nextMatch(find, out);
}

void findClose(FindHandle find)
{
   if (!find)
      return;
   closedir(find->dir);
   delete find;
}

// Creates one level only, so the parent must exist. A name that exists in another case resolves to
// that entry and fails with ErrorAlreadyExists.
bool createDirectory(const char* path)
{
   std::string resolved = resolvePath(path);
   if (mkdir(resolved.c_str(), 0777) != 0)
   {
      setLastErrorFromErrno();
      return false;
   }
   return true;
}

bool deleteFile(const char* path)
{
   std::string resolved = resolvePath(path);
   struct stat st;
   // lstat makes a link to a folder count as a link, so unlink removes the link and leaves the
   // folder alone.
   if (lstat(resolved.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
   {
      setLastError(ErrorAccessDenied);
      return false;
   }
   if (unlink(resolved.c_str()) != 0)
   {
      setLastErrorFromErrno();
      return false;
   }
   return true;
}

// The folder must be empty; otherwise the call fails with ErrorDirNotEmpty.
bool removeDirectory(const char* path)
{
   std::string resolved = resolvePath(path);
   if (rmdir(resolved.c_str()) != 0)
   {
      setLastErrorFromErrno();
      return false;
   }
   return true;
}

bool moveFile(const char* from, const char* to)
{
   std::string source = resolvePath(from);
   std::string target = resolvePath(to);
   // A move never replaces an existing entry.
   if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      return true;
   // The kernel or file system may not support the no-replace flag. A plain rename would overwrite
   // the target, so its existence is checked first.
   if (errno == EINVAL || errno == ENOSYS)
   {
      if (exists(target))
      {
         setLastError(ErrorAlreadyExists);
         return false;
      }
      if (rename(source.c_str(), target.c_str()) == 0)
         return true;
   }
   setLastErrorFromErrno();
   return false;
}
} // namespace winapi
