// The platform File class and the file-system queries and listings.
#include <string>

#include "console/console.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/platform.h"
#include "platformWin32/winapi/files.h"
#include "platformWin32/winapi/folders.h"

namespace
{
inline winapi::FileHandle toHandle(void* handle) { return static_cast<winapi::FileHandle>(handle); }

// An entry with any one of these attributes is not treated as a plain file by the queries and
// listings below.
constexpr U32 kNotAFile =
    winapi::AttributeDirectory | winapi::AttributeSystem | winapi::AttributeTemporary | winapi::AttributeOffline;

// Names are interned like every other engine name, without regard to case, so
// that they compare by address with the names the resource manager interns.
StringTableEntry intern(const char* text) { return _StringTable->insert(text); }

// The listings skip the folder names of the resource manager's setting.
void rebuildExcludedDirectories()
{
   // Starts from an empty list so that names from an earlier setting do not linger. The callers
   // clear the list again when their search is over.
   Platform::clearExcludedDirectories();
   std::string names = Con::getVariable("$Pref::ResourceManager::excludedDirectories");
   std::size_t pos = 0;
   // The setting is split at semicolons, and "a;;b" adds "a" and "b" because empty pieces are
   // skipped. After the last piece pos is one past the length, which ends the loop.
   while (pos <= names.size())
   {
      std::size_t end = names.find(';', pos);
      if (end == std::string::npos)
         end = names.size();
      if (end > pos)
         Platform::addExcludedDirectory(names.substr(pos, end - pos).c_str());
      pos = end + 1;
   }
}

// Every folder listing can contain these two entries; following them would make the recursive
// walks revisit the same folders without end.
bool isDotName(const char* name) { return platformStrcmp(name, ".") == 0 || platformStrcmp(name, "..") == 0; }

std::string searchPattern(const std::string& path)
{
   return !path.empty() && path.back() == '/' ? path + "*" : path + "/*";
}
} // namespace

//------------------------------------------------------------------------------
// File

File::File() : handle(nullptr), currentStatus(Closed), capabilities(0) {}

File::~File() { closeHandle(); }

// Must run directly after the failed call, since another system call in between could replace the
// error code it reads.
File::Status File::setStatusFromLastError()
{
   switch (winapi::getLastError())
   {
   case winapi::ErrorFileNotFound:
   case winapi::ErrorTooManyOpenFiles:
   case winapi::ErrorInvalidHandle:
   case winapi::ErrorInvalidAccess:
   case winapi::ErrorSharingViolation:
   case winapi::ErrorHandleDiskFull:
      return setStatus(IOError);
   default:
      return setStatus(UnknownError);
   }
}

// Reuses the object: an open file is closed first and the capabilities are reset, so a failed open
// leaves no handle and no rights behind. The mode decides the access rights and what happens to an
// existing or missing file.
File::Status File::openPath(const char* path, AccessMode mode)
{
   if (handle)
      closeHandle();
   capabilities = 0;

   bool read = false, write = false;
   winapi::Disposition disposition = winapi::OpenExisting;
   switch (mode)
   {
   // Read needs an existing file. Write starts with an empty one, discarding former content, while
   // ReadWrite and WriteAppend keep the content and create the file if it is missing.
   case Read:
      read = true;
      break;
   case Write:
      write = true;
      disposition = winapi::CreateAlways;
      break;
   case ReadWrite:
      read = write = true;
      disposition = winapi::OpenAlways;
      break;
   case WriteAppend:
      // Opened at position 0: the stream seeks to the end itself.
      write = true;
      disposition = winapi::OpenAlways;
      break;
   default:
      return setStatus(IllegalCall);
   }

   winapi::FileHandle file = winapi::createFile(path, read, write, disposition);
   if (!file)
      return setStatusFromLastError();
   handle = file;
   capabilities = (read ? U32(FileRead) : 0) | (write ? U32(FileWrite) : 0);
   return setStatus(Ok);
}

// Reads only while the status is Ok. With 40 bytes left, a request for 100 delivers 40 and sets
// EOS, and further reads return EOS with a count of 0 until a seek or write resets the status. A
// read that ends exactly at the end of the file still reports Ok.
File::Status File::readBytes(U32 size, char* buffer, U32* bytesRead)
{
   if (bytesRead)
      *bytesRead = 0;
   if (currentStatus != Ok)
      return currentStatus;
   // An empty request must not reach the comparison below and leaves the status alone.
   if (size == 0)
      return Ok;
   U32 count = 0;
   bool ok = winapi::readFile(toHandle(handle), buffer, size, &count);
   if (bytesRead)
      *bytesRead = count;
   if (!ok)
      return setStatusFromLastError();
   return setStatus(count == size ? Ok : EOS);
}

// EOS is accepted here, unlike in readBytes, because writing at the end is how a file grows. A
// successful write sets the status back to Ok; an empty one keeps whatever it was.
File::Status File::writeBytes(U32 size, const char* buffer, U32* bytesWritten)
{
   if (bytesWritten)
      *bytesWritten = 0;
   if (currentStatus != Ok && currentStatus != EOS)
      return currentStatus;
   if (size == 0)
      return currentStatus;
   U32 count = 0;
   bool ok = winapi::writeFile(toHandle(handle), buffer, size, &count);
   if (bytesWritten)
      *bytesWritten = count;
   if (!ok)
      return setStatusFromLastError();
   return setStatus(Ok);
}

// Moves from the start or from the current position and derives the status from where it lands. In
// a file of 100 bytes, position 99 gives Ok and position 100 gives EOS, so a seek back from the
// end makes reading possible again.
File::Status File::seekTo(S32 position, bool absolute)
{
   if (currentStatus != Ok && currentStatus != EOS)
      return currentStatus;
   U64 newPosition = 0;
   if (!winapi::setFilePointer(toHandle(handle), position, absolute ? winapi::FileBegin : winapi::FileCurrent,
                               &newPosition))
      return setStatusFromLastError();
   U64 size = 0;
   winapi::getFileSize(toHandle(handle), &size);
   // In an empty file even position 0 is EOS, which blocks reads but not writes.
   return setStatus(newPosition < size ? Ok : EOS);
}

// Moving by 0 from the current position changes nothing and reports where the pointer is. A closed
// file also answers 0, so 0 alone does not prove that a file is open.
U32 File::currentPosition() const
{
   U64 position = 0;
   if (!handle || !winapi::setFilePointer(toHandle(handle), 0, winapi::FileCurrent, &position))
      return 0;
   return U32(position);
}

// Returns 0 for an unusable file as well as for an empty one; the status tells them apart.
U32 File::sizeInBytes() const
{
   if (currentStatus != Ok && currentStatus != EOS)
      return 0;
   U64 size = 0;
   if (!winapi::getFileSize(toHandle(handle), &size))
      return 0;
   return U32(size);
}

// With no handle it returns Closed without touching the stored status, so the error of a failed
// open stays readable.
File::Status File::closeHandle()
{
   if (!handle)
      return Closed;
   if (!winapi::closeFile(toHandle(handle)))
   {
      // The system has let go of the descriptor even when closing reports a
      // failure, so the handle is gone either way.
      handle = nullptr;
      capabilities = 0;
      // Only plain assignments lie between the failed close and this call, so the error code read
      // is still that of the close.
      return setStatusFromLastError();
   }
   handle = nullptr;
   capabilities = 0;
   return setStatus(Closed);
}

//------------------------------------------------------------------------------
// Queries

bool Platform::pathIsFile(const char* path)
{
   if (!path || !path[0])
      return false;
   winapi::FileInfo info;
   return winapi::getFileInfo(path, info) && !(info.attributes & kNotAFile);
}

// System and offline folders count as no directory here, matching the folders that listFiles
// passes over.
bool Platform::pathIsDirectory(const char* path)
{
   if (!path || !path[0])
      return false;
   winapi::FileInfo info;
   return winapi::getFileInfo(path, info) && (info.attributes & winapi::AttributeDirectory) &&
          !(info.attributes & (winapi::AttributeSystem | winapi::AttributeOffline));
}

// The result -1 stands for a missing path or an entry that is no plain file, and is distinct from
// 0 for an empty file.
S32 Platform::fileSize(const char* path)
{
   if (!path || !path[0])
      return -1;
   winapi::FileInfo info;
   if (!winapi::getFileInfo(path, info) || (info.attributes & kNotAFile))
      return -1;
   return S32(U32(info.size));
}

// Either output may be null when the caller does not need it. The 64-bit time is split in halves:
// 0x0000000100000002 gives high 1 and low 2.
bool Platform::getFileTimes(const char* path, FileTime* created, FileTime* modified)
{
   winapi::FileInfo info;
   if (!path || !winapi::getFileInfo(path, info))
      return false;
   if (created)
   {
      created->low = U32(info.creationTime);
      created->high = U32(info.creationTime >> 32);
   }
   if (modified)
   {
      modified->low = U32(info.lastWriteTime);
      modified->high = U32(info.lastWriteTime >> 32);
   }
   return true;
}

// The high halves decide first, and the low ones count only when these are equal. A time with high
// 1 and low 0 is therefore later than one with high 0 and low 0xFFFFFFFF.
S32 Platform::compareFileTimes(const FileTime& a, const FileTime& b)
{
   if (a.high != b.high)
      return a.high > b.high ? 1 : -1;
   if (a.low != b.low)
      return a.low > b.low ? 1 : -1;
   return 0;
}

// Creates the folder in front of each separator, from the outermost inwards, since a parent has to
// exist before its child. "a/b/c.txt" creates "a" and "a/b" but not the last part, so a path meant
// entirely as folders needs a closing slash. The result is true on every path.
bool Platform::createPathDirectories(const char* path, bool verbose)
{
   if (verbose)
      Con::printWarning("creating path %s", path);
   std::string text = path ? path : "";
   for (std::size_t i = 0; i < text.size(); i++)
   {
      if (text[i] != '/' && text[i] != '\\')
         continue;
      std::string folder = text.substr(0, i);
      // An existing folder, the root and a drive name are no failure.
      if (!folder.empty() && !pathIsDirectory(folder.c_str()))
         winapi::createDirectory(folder.c_str());
   }
   return true;
}

// Looks for a link in the entries below folder, not in folder itself. Only the length of folder is
// used, so path must begin with that same text. For "/data" and "/data/a/b" it tests "/data/a" and
// then "/data/a/b".
bool Platform::pathHasLinkBelow(const char* folder, const char* path)
{
   if (!folder || !path)
      return false;
   const std::size_t start = platformStrlen(folder);
   std::string text = path;
   for (std::size_t i = start; i <= text.size(); i++)
   {
      // The loop runs up to and including the length so that the last component, which has no
      // separator after it, is tested too.
      if (i < text.size() && text[i] != '/' && text[i] != '\\')
         continue;
      if (i == start)
         continue;
      winapi::FileInfo info;
      // Below a missing entry nothing exists, links included.
      if (!winapi::getFileInfo(text.substr(0, i).c_str(), info))
         return false;
      if (info.attributes & winapi::AttributeReparsePoint)
         return true;
   }
   return false;
}

// An existing entry that is not a directory is deleted as a file; everything else goes to
// removeDirectory, whose result is then the answer.
bool Platform::removePath(const char* path)
{
   winapi::FileInfo info;
   if (path && winapi::getFileInfo(path, info) && !(info.attributes & winapi::AttributeDirectory))
      return winapi::deleteFile(path);
   return winapi::removeDirectory(path);
}

bool Platform::renamePath(const char* from, const char* to) { return winapi::moveFile(from, to); }

// Returned interned, so the pointer outlives the local string; FileDialog::Execute holds on to it
// while the dialog is open.
StringTableEntry Platform::workingDirectory()
{
   std::string cwd = winapi::getCurrentDirectory();
   for (char& c : cwd)
      if (c == '\\')
         c = '/';
   return intern(cwd.c_str());
}

bool Platform::setWorkingDirectory(const char* path) { return path && winapi::setCurrentDirectory(path); }

namespace
{
struct ProgramFile
{
   StringTableEntry folder = nullptr;
   StringTableEntry name = nullptr;
};

// The program file is looked up once and kept for the rest of the run.
const ProgramFile& programFile()
{
   static ProgramFile file;
   // The folder doubles as the marker that the lookup is done, which is why it is assigned last.
   if (!file.folder)
   {
      std::string full = winapi::getModuleFileName();
      for (char& c : full)
         if (c == '\\')
            c = '/';
      std::size_t slash = full.find_last_of('/');
      std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash);
      // For a program directly in the root the text before the slash is empty, so the root has to
      // be put in by hand. In the usual case "C:/game/run.exe" splits into "C:/game" and
      // "run.exe".
      if (slash == 0)
         folder = "/";
      file.name = intern(slash == std::string::npos ? full.c_str() : full.c_str() + slash + 1);
      file.folder = intern(folder.c_str());
   }
   return file;
}
} // namespace

StringTableEntry Platform::executablePath() { return programFile().folder; }

StringTableEntry Platform::executableName() { return programFile().name; }

StringTableEntry Platform::tempDirectory() { return intern(winapi::getTempPath().c_str()); }

// Searches the entries of parent for the name and accepts it when it has one of the kNotAFile
// attributes. The break leads to findClose as well, so the search handle is released in both
// outcomes.
bool Platform::isSubDirectory(const char* parent, const char* name)
{
   if (!parent || !name)
      return false;
   winapi::FindData data;
   winapi::FindHandle find = winapi::findFirstFile(searchPattern(parent).c_str(), data);
   if (!find)
      return false;
   bool found = false;
   do
   {
      if (platformStrcmp(data.fileName, name) == 0 && (data.attributes & kNotAFile))
      {
         found = true;
         break;
      }
   } while (winapi::findNextFile(find, data));
   winapi::findClose(find);
   return found;
}

// Stops at the first folder that is neither a dot name nor excluded. There is one way out after
// the exclusion list is built, so the list is cleared even when the folder cannot be searched.
bool Platform::hasSubDirectories(const char* path)
{
   if (!path)
      return false;
   rebuildExcludedDirectories();
   bool found = false;
   winapi::FindData data;
   if (winapi::FindHandle find = winapi::findFirstFile(searchPattern(path).c_str(), data))
   {
      do
      {
         if ((data.attributes & winapi::AttributeDirectory) && !isDotName(data.fileName) &&
             !isExcludedDirectory(data.fileName))
         {
            found = true;
            break;
         }
      } while (winapi::findNextFile(find, data));
      winapi::findClose(find);
   }
   clearExcludedDirectories();
   return found;
}

// Appends the plain files of a folder to list without clearing it first. A depth of 0 stays in
// this folder, 1 adds its direct subfolders, and -1 goes down without limit. The exclusion list is
// used as it stands and is not rebuilt here.
bool Platform::listFiles(const char* path, Vector<FileListEntry>& list, S32 depth)
{
   if (!path)
      return false;
   char absolute[1024];
   makeAbsolutePath(path, absolute, sizeof(absolute));
   winapi::FindData data;
   winapi::FindHandle find = winapi::findFirstFile(searchPattern(absolute).c_str(), data);
   if (!find)
      return false;

   // The absolute form serves the search alone; entries and recursive calls keep the path as the
   // caller wrote it.
   std::string base = path;
   StringTableEntry pathName = intern(path);
   do
   {
      if (data.attributes & winapi::AttributeDirectory)
      {
         // In a do-while loop, continue jumps to the condition, so the next entry is still
         // fetched.
         if (data.attributes & (winapi::AttributeSystem | winapi::AttributeOffline))
            continue;
         if (isDotName(data.fileName) || isExcludedDirectory(data.fileName))
            continue;
         if (depth > 0 || depth == -1)
         {
            std::string sub = !base.empty() && base.back() == '/' ? base + data.fileName : base + "/" + data.fileName;
            // The unlimited depth is passed on unchanged, since counting down from -1 would no
            // longer match the test above. The result is ignored, so a subfolder that cannot be
            // searched does not fail the whole listing.
            listFiles(sub.c_str(), list, depth == -1 ? -1 : depth - 1);
         }
      }
      else if (!(data.attributes & kNotAFile))
      {
         toForwardSlashes(data.fileName);
         FileListEntry entry;
         entry.pathName = pathName;
         entry.itemName = intern(data.fileName);
         entry.itemSize = U32(data.size);
         list.push_back(entry);
      }
   } while (winapi::findNextFile(find, data));
   winapi::findClose(find);
   return true;
}

namespace
{
// Adds the folder itself and then walks its children, so parents come before their subfolders in
// the list. The base path stays the same through the recursion while subPath grows.
bool listDirectoryLevel(const std::string& path, const std::string& subPath, S32 level, S32 maxDepth, bool noBasePath,
                        Vector<StringTableEntry>& list)
{
   std::string pattern;
   if (!subPath.empty())
      pattern = subPath.back() == '/' ? path + subPath + "*" : path + subPath + "/*";
   else
      pattern = searchPattern(path);
   winapi::FindData data;
   winapi::FindHandle find = winapi::findFirstFile(pattern.c_str(), data);
   if (!find)
      return false;

   if (!Platform::isExcludedDirectory(subPath.c_str()))
   {
      // With noBasePath the entries are relative, and the starting folder, whose subPath is empty,
      // is left out.
      if (!noBasePath)
      {
         std::string joined = path;
         if (!subPath.empty())
         {
            // Joins with exactly one slash, whichever side brings it: "base/" and "/sub" give
            // "base/sub", and so do "base" and "sub".
            bool pathSlash = !joined.empty() && joined.back() == '/';
            bool subSlash = subPath.front() == '/';
            if (pathSlash && subSlash)
               joined += subPath.substr(1);
            else if (pathSlash || subSlash)
               joined += subPath;
            else
               joined += "/" + subPath;
         }
         list.push_back(intern(joined.c_str()));
      }
      else if (!subPath.empty())
         list.push_back(intern(subPath.c_str()));
   }

   do
   {
      if (!(data.attributes & winapi::AttributeDirectory) || isDotName(data.fileName) ||
          Platform::isExcludedDirectory(data.fileName))
         continue;
      std::string child;
      // The first level gets a leading slash only if the base has no trailing one, because the
      // search pattern above joins path and subPath directly.
      if (subPath.empty())
         child = !path.empty() && path.back() == '/' ? std::string(data.fileName) : "/" + std::string(data.fileName);
      else
         child = subPath.back() == '/' ? subPath + data.fileName : subPath + "/" + data.fileName;
      // The walk starts at level -1, so a maxDepth of 0 still lists the direct subfolders: -1 is
      // below 0, and at level 0 the recursion stops. -1 needs its own test because no level lies
      // below it.
      if (level < maxDepth || maxDepth == -1)
         listDirectoryLevel(path, child, level + 1, maxDepth, noBasePath, list);
   } while (winapi::findNextFile(find, data));
   winapi::findClose(find);
   return true;
}
} // namespace

// The exclusion list is built once for the whole walk and cleared after it, not inside the
// recursion, where clearing would affect the levels still running.
bool Platform::listDirectories(const char* path, Vector<StringTableEntry>& list, S32 maxDepth, bool noBasePath)
{
   if (!path)
      return false;
   rebuildExcludedDirectories();
   bool result = listDirectoryLevel(path, std::string(), -1, maxDepth, noBasePath, list);
   clearExcludedDirectories();
   return result;
}

// Works in place and accepts null, as do the two variants below; the length of the text does not
// change.
void Platform::toForwardSlashes(char* text)
{
   for (; text && *text; ++text)
      if (*text == '\\')
         *text = '/';
}

void Platform::toForwardSlashes(UTF16* text)
{
   for (; text && *text; ++text)
      if (*text == UTF16('\\'))
         *text = UTF16('/');
}

void Platform::toBackSlashes(char* text)
{
   for (; text && *text; ++text)
      if (*text == '/')
         *text = '\\';
}
