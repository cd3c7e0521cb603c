#pragma once
// Math set-up: installs the routine sets that fit the processor's extensions.
#include "platform/types.h"

namespace Math
{
/// Installs the routine sets of the detected extensions, or of forced & detected
/// when forced is not 0 (flags as in Processor::Properties).
void init(U32 forced = 0);

/// The script's mathInit: no words use the detected set; otherwise each word
/// ("C", "FPU", "MMX", "3DNOW", "SSE", any case) adds its extension, "DETECT"
/// uses the detected set, and any other word is reported and ignored.
void initFromWords(S32 count, const char* const* words);
} // namespace Math
