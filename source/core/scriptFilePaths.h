#pragma once
// Where files named by script are read and written: writes land below the
// preferences folder, and a name written there reads back by the same name.
// Every script function or method that writes a file places it through here.
#include "platform/types.h"

namespace ScriptFilePaths
{
/// An already expanded name placed below the preferences folder (a name already
/// there keeps its place, an absolute name outside the game's folders goes
/// there under its whole path); null, silently, for relative segments.
StringTableEntry placeInPrefs(const char* expanded);
/// Where a file that a script writes lands: the name expanded as script names
/// are and placed in the preferences folder. Null when it has no place there,
/// or when a symbolic link inside the folder would lead the write elsewhere.
StringTableEntry writePath(const char* name);
/// The file a script's read of the name opens: the copy written into the
/// preferences folder when there is one, else the expanded name; null when the
/// name cannot be expanded.
StringTableEntry readPath(const char* name);
} // namespace ScriptFilePaths
