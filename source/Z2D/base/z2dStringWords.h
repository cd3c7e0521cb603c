#pragma once
// Multi-value script arguments ("x y", lists of layers) are one text of words
// separated by runs of spaces, tabs and newlines.
#include "Z2D/base/z2dVector.h"

/// Number of words; 0 for an empty text or separators only.
U32 stringWordCount(const char* text);

/// Word `index` (from 0) in one shared buffer that the next call overwrites;
/// " " when there is no such word. A word longer than the buffer
/// (stringWordBufferSize - 1 characters) is cut.
const char* stringWordAt(const char* text, S32 index);
constexpr U32 stringWordBufferSize = 1024;

/// Words index and index + 1 as a vector; the zero vector when either is missing.
z2dVector vector2FromWords(const char* text, U32 index = 0);
