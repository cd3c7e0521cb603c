#pragma once
// Script file names: expansion relative to the running script, shortening for
// saving, and the console functions that search, test and delete files.
#include "platform/types.h"

namespace Con
{
/// Where the names of the running script come from. The interpreter sets these
/// when it starts; each returns null while no script is running.
struct RunningScriptHooks
{
   /// The file name of the running code block, below the main script or working folder.
   StringTableEntry (*blockName)();
   /// Its full path.
   StringTableEntry (*blockFullPath)();
   /// Its module root: the first folder of its name.
   StringTableEntry (*blockModName)();
};
RunningScriptHooks& runningScriptHooks();

/// Places "~/" names in the running script's module and "./" names in its
/// folder; other names are copied. False, with out empty, when the name cannot
/// be expanded or does not fit.
bool expandOldFilename(char* out, U32 size, const char* name);
} // namespace Con

/// The expansion with '^' and '~' prefixes, made absolute; always true.
bool expandScriptFilename(char* out, U32 size, const char* name);
/// The path relative to the working folder or the main script folder when it
/// lies below one of them; otherwise unchanged.
bool collapseScriptFilename(char* out, U32 size, const char* path);
