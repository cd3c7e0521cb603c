#pragma once
// Stand-in for the Windows file API: handles, attributes, directory search and
// path operations over POSIX. Windows path rules hold: '\\' and '/' both
// separate, and a name that misses is found again without regard to case.
#include <string>

#include "platform/types.h"

namespace winapi
{
/// The Windows error numbers this layer reports through getLastError().
enum ErrorCode : U32
{
   ErrorSuccess = 0,
   ErrorFileNotFound = 2,
   ErrorPathNotFound = 3,
   ErrorTooManyOpenFiles = 4,
   ErrorAccessDenied = 5,
   ErrorInvalidHandle = 6,
   ErrorInvalidAccess = 12,
   ErrorWriteProtect = 19,
   ErrorGenFailure = 31,
   ErrorSharingViolation = 32,
   ErrorHandleDiskFull = 39,
   ErrorInvalidParameter = 87,
   ErrorDirNotEmpty = 145,
   ErrorAlreadyExists = 183,
};

/// Last error of the calling thread.
U32 getLastError();
void setLastError(U32 code);
/// Stores the Windows form of the current errno as the last error.
void setLastErrorFromErrno();

enum FileAttribute : U32
{
   AttributeSystem = 0x4,
   AttributeDirectory = 0x10,
   AttributeNormal = 0x80,
   AttributeTemporary = 0x100,
   AttributeReparsePoint = 0x400, ///< a symbolic link (its target's attributes are the others)
   AttributeOffline = 0x1000,
};

/// Attributes, size and times of one entry. Times are Windows file times
/// (100 ns steps since 1601).
struct FileInfo
{
   U32 attributes;
   U64 size;
   U64 creationTime;
   U64 lastWriteTime;
};

/// The path with '\\' turned into '/' and each component that does not exist as
/// written replaced by a case-insensitive match in its folder, while one exists.
std::string resolvePath(const char* path);

/// False (with the last error set) when the entry does not exist.
bool getFileInfo(const char* path, FileInfo& out);

struct FileObject;
typedef FileObject* FileHandle;

enum Disposition
{
   CreateAlways, ///< create, or truncate an existing file
   OpenExisting, ///< fail when missing
   OpenAlways,   ///< open, or create when missing
   CreateNew,    ///< create a new file private to the user; fail when the name exists
};

/// Opens a regular file; null with the last error set on failure.
FileHandle createFile(const char* path, bool read, bool write, Disposition disposition);
bool readFile(FileHandle file, void* buffer, U32 size, U32* bytesRead);
bool writeFile(FileHandle file, const void* buffer, U32 size, U32* bytesWritten);

enum MoveMethod
{
   FileBegin,
   FileCurrent,
   FileEnd,
};
bool setFilePointer(FileHandle file, S64 distance, MoveMethod method, U64* newPosition);
bool getFileSize(FileHandle file, U64* size);
bool closeFile(FileHandle file);

/// One entry of a directory search.
struct FindData
{
   U32 attributes;
   U64 size;
   U64 creationTime;
   U64 lastWriteTime;
   char fileName[260];
};

struct FindObject;
typedef FindObject* FindHandle;

/// Searches the folder of the pattern for names matching its last component
/// ('*' and '?', case ignored). "." and ".." are reported like any entry.
FindHandle findFirstFile(const char* pattern, FindData& out);
bool findNextFile(FindHandle find, FindData& out);
void findClose(FindHandle find);

bool createDirectory(const char* path);
bool deleteFile(const char* path);
bool removeDirectory(const char* path);
bool moveFile(const char* from, const char* to);
} // namespace winapi
