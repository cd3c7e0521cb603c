#pragma once
// The platform's file handle and its file-system queries. Paths handed in are
// UTF-8 with forward slashes; names handed back use forward slashes and are
// interned. Look-ups follow Windows rules: '\\' and '/' both separate, and a
// name that misses is matched again without regard to case.
#include "platform/types.h"

template <class T> class Vector;

/// One open system file. Failures are reported only through the status codes,
/// which are numbered like the stream status.
class File
{
 public:
   enum Status
   {
      Ok = 0,          ///< ready for the next operation
      IOError = 1,     ///< the system refused or failed the operation
      EOS = 2,         ///< end of file reached
      IllegalCall = 3, ///< the operation is not allowed in this state
      Closed = 4,      ///< no file is open
      UnknownError = 5 ///< any other failure
   };

   enum AccessMode
   {
      Read = 0,       ///< read access; the file must exist
      Write = 1,      ///< write access; always created empty
      ReadWrite = 2,  ///< both; opened or created
      WriteAppend = 3 ///< write access; opened or created, never truncated, position 0
   };

   enum Capability
   {
      FileRead = BIT(0),
      FileWrite = BIT(1)
   };

   File();
   virtual ~File();

   File(const File&) = delete;
   File& operator=(const File&) = delete;

   /// Closes an open handle first. Returns the new status (Ok on success).
   Status openPath(const char* path, AccessMode mode);
   /// Only with status Ok. All bytes read gives Ok, fewer gives EOS.
   Status readBytes(U32 size, char* buffer, U32* bytesRead = nullptr);
   /// Only with status Ok or EOS; success sets Ok.
   Status writeBytes(U32 size, const char* buffer, U32* bytesWritten = nullptr);
   /// Only with status Ok or EOS; afterwards Ok below the file size, else EOS.
   Status seekTo(S32 position, bool absolute = true);
   U32 currentPosition() const;
   /// The size (low 32 bits) when the status is Ok or EOS, else 0.
   U32 sizeInBytes() const;
   Status status() const { return currentStatus; }
   Status closeHandle();

   bool hasCapability(Capability cap) const { return (capabilities & U32(cap)) != 0; }

 private:
   Status setStatus(Status s) { return currentStatus = s; }
   /// Maps the last system error to IOError or UnknownError and stores it.
   Status setStatusFromLastError();

   void* handle;         ///< the stand-in's file handle, null when none
   Status currentStatus; ///< 32-bit status code
   U32 capabilities;     ///< FileRead | FileWrite
};

/// A 64-bit system file time stored as two halves.
struct FileTime
{
   U32 low;
   U32 high;
};

/// One record of a file listing.
struct FileListEntry
{
   StringTableEntry pathName; ///< the directory as passed to the listing, interned
   StringTableEntry itemName; ///< the file name, interned
   U32 itemSize;              ///< low 32 bits of the size
};

namespace Platform
{
bool pathIsFile(const char* path);
bool pathIsDirectory(const char* path);
/// -1 for an empty path, a missing entry or a directory; else the size (low 32 bits).
S32 fileSize(const char* path);
bool getFileTimes(const char* path, FileTime* created, FileTime* modified);
/// 1 when a is later, -1 when earlier, 0 when equal.
S32 compareFileTimes(const FileTime& a, const FileTime& b);
/// Creates every directory named before each '/' of the path; the last part is
/// taken as a file name, so a directory path should end with '/'.
bool createPathDirectories(const char* path, bool verbose = false);
bool removePath(const char* path);
/// True when an existing entry on the way from the folder down to the path
/// (the folder itself left out) is a symbolic link: a write or a delete there
/// could land outside the folder. The path lies below the folder.
bool pathHasLinkBelow(const char* folder, const char* path);
bool renamePath(const char* from, const char* to);
StringTableEntry workingDirectory();
bool setWorkingDirectory(const char* path);
/// The directory of the program file, without a trailing slash.
StringTableEntry executablePath();
/// The file name of the program.
StringTableEntry executableName();
/// The system temporary directory, with a trailing slash.
StringTableEntry tempDirectory();
bool isSubDirectory(const char* parent, const char* name);
bool hasSubDirectories(const char* path);
/// Files below path; depth 0 lists only path itself, -1 has no limit. The
/// excluded-directory list must have been built by the caller.
bool listFiles(const char* path, Vector<FileListEntry>& list, S32 depth);
/// Directories below path in pre-order; maxDepth 0 lists the direct ones, -1 all.
bool listDirectories(const char* path, Vector<StringTableEntry>& list, S32 maxDepth = -1, bool noBasePath = false);
void toForwardSlashes(char* text);
void toForwardSlashes(UTF16* text);
void toBackSlashes(char* text);
} // namespace Platform
