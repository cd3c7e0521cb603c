#pragma once
// The engine's runtime wrappers and the Platform services. Engine code calls
// these instead of the C runtime, so that behaviour is fixed in one place.
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/types.h"

//------------------------------------------------------------------------------
// Plain wrappers: same meaning as the C runtime function of the same name.

inline U32 platformStrlen(const char* s) { return U32(std::strlen(s)); }
inline char* platformStrcpy(char* d, const char* s) { return std::strcpy(d, s); }
inline char* platformStrncpy(char* d, const char* s, U32 n) { return std::strncpy(d, s, n); }
inline char* platformStrcat(char* d, const char* s) { return std::strcat(d, s); }
inline char* platformStrncat(char* d, const char* s, U32 n) { return std::strncat(d, s, n); }
inline S32 platformStrcmp(const char* a, const char* b) { return std::strcmp(a, b); }
inline S32 platformStrncmp(const char* a, const char* b, U32 n) { return std::strncmp(a, b, n); }
S32 platformStricmp(const char* a, const char* b);
S32 platformStrnicmp(const char* a, const char* b, U32 n);
S32 platformWcscmp(const UTF16* a, const UTF16* b);
U32 platformWcslen(const UTF16* s);
inline const char* platformStrchr(const char* s, S32 c) { return std::strchr(s, c); }
inline char* platformStrchr(char* s, S32 c) { return std::strchr(s, c); }
inline const char* platformStrrchr(const char* s, S32 c) { return std::strrchr(s, c); }
inline char* platformStrrchr(char* s, S32 c) { return std::strrchr(s, c); }
inline const char* platformStrstr(const char* s, const char* f) { return std::strstr(s, f); }
inline char* platformStrstr(char* s, const char* f) { return std::strstr(s, f); }
inline U32 platformStrspn(const char* s, const char* set) { return U32(std::strspn(s, set)); }
inline U32 platformStrcspn(const char* s, const char* set) { return U32(std::strcspn(s, set)); }
/// Tokenizer with one static position: main thread only.
char* platformStrtok(char* s, const char* delimiters);
char* platformStrupr(char* s);
char* platformStrlwr(char* s);
inline S32 platformAtoi(const char* s) { return S32(std::atoi(s)); }
inline F32 platformAtof(const char* s) { return F32(std::atof(s)); }
bool platformAtob(const char* s);
inline bool platformIsAlnum(S32 c) { return std::isalnum(c & 0xFF) != 0; }
inline bool platformIsAlpha(S32 c) { return std::isalpha(c & 0xFF) != 0; }
inline bool platformIsSpace(S32 c) { return std::isspace(c & 0xFF) != 0; }
inline bool platformIsDigit(S32 c) { return std::isdigit(c & 0xFF) != 0; }

S32 platformPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
S32 platformVprintf(const char* format, va_list args);
/// printf-style formatting that never writes more than size bytes, terminator included.
S32 platformSprintf(char* buffer, U32 size, const char* format, ...) __attribute__((format(printf, 3, 4)));
S32 platformVsprintf(char* buffer, U32 size, const char* format, va_list args);
/// Scanning with at most 20 conversions; returns the number of fields converted.
S32 platformSscanf(const char* text, const char* format, ...);
/// Copies the texts (ending with nullptr) one after another, never more than size - 1 characters.
char* platformConcatList(char* buffer, U32 size, const char* first, ...);

inline void platformQsort(void* base, U32 count, U32 width, int (*compare)(const void*, const void*))
{
   std::qsort(base, count, width, compare);
}
inline void* platformMemcpy(void* d, const void* s, std::size_t n) { return std::memcpy(d, s, n); }
inline void* platformMemmove(void* d, const void* s, std::size_t n) { return std::memmove(d, s, n); }
inline void* platformMemset(void* d, S32 c, std::size_t n) { return std::memset(d, c, n); }
inline S32 platformMemcmp(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n); }
inline void* placementNew(void* storage) { return storage; }

//------------------------------------------------------------------------------
// Heap. File and line are accepted for diagnostics.

void* platformMalloc(std::size_t size, const char* file = nullptr, U32 line = 0);
void platformFree(void* memory);
void* platformRealloc(void* memory, std::size_t size);
char* platformStrdup(const char* text, const char* file = nullptr, U32 line = 0);

/// printf-style formatting into one shared 4096-byte buffer, valid until the next call (main thread).
const char* formatToScratch(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Prints the free-block index of the platform heap to the console. All memory
/// comes from the runtime heap, so the index is always empty.
void freeMemoryDump();

/// The preferences path of a file below the application-data folder, or of the
/// folder itself without a file; null for a relative file name. Main thread.
StringTableEntry getPrefsPath(const char* file = nullptr);

//------------------------------------------------------------------------------

struct CalendarTime
{
   U8 second;
   U8 minute;
   U8 hour;
   U8 month; ///< 0-11
   U8 monthday;
   U8 weekday;  ///< 0 = Sunday
   U16 year;    ///< years since 1900
   U16 yearday; ///< 0-365
   bool dst;
};

namespace Platform
{
void sleepMs(U32 ms);
/// System tick count in milliseconds; wraps after about 49.7 days.
U32 realTimeMs();
/// Seconds since 1970 (low 32 bits).
U32 unixTime();
void readLocalTime(CalendarTime& out);

/// The user's roaming application-data folder, '/'-separated and interned; "" when unknown.
StringTableEntry applicationDataFolder();
/// Next random float of the platform's own generator, in (0, 1).
F32 randomFraction();

/// A new, empty, private file in the temporary folder (or the working directory).
StringTableEntry tempFileName();
/// The folder of the entry script; the program's folder until it is set.
StringTableEntry mainScriptDirectory();
void setMainScriptDirectory(const char* path);

/// True when the path starts at a root: '/' first, or a drive letter and ':'.
bool isAbsolutePath(const char* path);
/// The path made absolute against base (the working directory when null),
/// folding "." and, unless keepDotDot, "..". Returns the buffer.
char* makeAbsolutePath(const char* path, char* buffer, U32 size, const char* base = nullptr, bool keepDotDot = false);
/// The path relative to the folder to; a relative path comes back unchanged.
StringTableEntry makeRelativePath(const char* path, const char* to);
/// The rest of the path below the prefix folder, or null when it is not below it.
StringTableEntry stripPrefix(const char* path, const char* prefix);
/// The path below the main script folder, the working directory or the
/// preferences folder, tried in that order; otherwise the path itself.
const char* stripKnownRoot(const char* path);

/// Directory names that file listings skip, compared exactly.
bool isExcludedDirectory(const char* name);
void addExcludedDirectory(const char* name);
void clearExcludedDirectories();

/// Asks the message pump to post a quit request with the exit code.
void postQuit(S32 exitCode);
[[noreturn]] void exitProcess(S32 exitCode);
/// True when a debugger is attached to the process.
bool isDebuggerPresent();
/// Stops in the attached debugger.
void debugBreak();
} // namespace Platform

void platformDebugPrint(const char* text);

#include "platform/platformFile.h"
