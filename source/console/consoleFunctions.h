#pragma once
// The general script functions: text units (words, fields, records), running
// and compiling script files, and the rules for where compiled scripts go.
#include "platform/types.h"

/// Text units. Every single separator character ends a unit, so adjacent
/// separators enclose empty units. Results live in one shared buffer that
/// stays valid until the next unit call (main thread).
const char* getStringUnit(const char* text, S32 index, const char* separators);
const char* getStringUnits(const char* text, S32 first, S32 last, const char* separators);
U32 getStringUnitCount(const char* text, const char* separators);
const char* setStringUnit(const char* text, S32 index, const char* replacement, const char* separators);
const char* removeStringUnit(const char* text, S32 index, const char* separators);

namespace Con
{
/// Runs a script file, from its compiled file when that is current (the
/// `exec` function). False when the file cannot be run.
bool executeFile(const char* fileName, bool noCalls = false, bool journalScript = false);
/// Compiles a script file into its compiled file without running it.
bool compileFile(const char* fileName);

/// Where the engine may write compiled scripts and the script hash lists:
/// the resource manager's writable places, or below the main script folder
/// or the working folder; the last path component needs an extension.
bool isValidScriptWritePath(const char* path);
/// Writes a compiled script under that rule and tells the resource manager
/// about it; false (after a console error when refused) when not written.
bool writeCompiledScriptFile(const char* path, const U8* data, U32 size);

/// Set once script hashing rejected or missed a file; every later exec fails.
bool hasScriptFileFailed();
/// Restores the start-up state of script file execution (exec depths, the
/// failure flag, script hashing on), as at a fresh start of the program.
void resetScriptExecution();
} // namespace Con
