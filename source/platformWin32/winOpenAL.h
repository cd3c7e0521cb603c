#pragma once
// Binding of the OpenAL table (declared in platform/platformAL.h).
#include "platform/platformAL.h"

/// Binds the table from the named library, as bindOpenAL() does from
/// "OpenAl32.dll".
bool bindOpenALLibrary(const char* libraryName);
/// Whether the OpenAL library is loaded.
bool isOpenALBound();
