#pragma once
// Where files named by script are read and written: writes land below the
// preferences folder, and a name written there reads back by the same name.
#include "platform/types.h"

namespace ScriptFilePaths
{
/// The script name expanded and placed below the preferences folder; null when
/// the name cannot be placed there (relative segments, too long).
StringTableEntry writePath(const char* name);
/// The copy in the preferences folder when the resource manager knows one,
/// else the expanded name; null when the name cannot be expanded.
StringTableEntry readPath(const char* name);
} // namespace ScriptFilePaths
