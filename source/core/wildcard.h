#pragma once
// Wildcard matching for file searches: '*' and '?' in the pattern.
#include "platform/types.h"

/// True when text matches pattern. '?' matches one character; '*' resumes the
/// match at each later occurrence of the pattern character that follows it.
bool matchWildcard(const char* pattern, const char* text, bool caseSensitive);
/// True when any of the tab-separated patterns matches text.
bool matchWildcardList(const char* patterns, const char* text, bool caseSensitive);
