/*
 * Compares text with a pattern character by character and recurses at each '*', trying the
 * possible resume points from left to right. The list form splits a copy of its patterns and stops
 * at the first match.
 */
#include "core/wildcard.h"

#include "platform/platform.h"

namespace
{
inline char foldUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
} // namespace

bool matchWildcard(const char* pattern, const char* text, bool caseSensitive)
{
   if (!pattern || !text)
      return false;

   const char* e = pattern;
   const char* s = text;
   while (*e && *s)
   {
      if (*e == '*')
      {
         ++e;
         // The character after '*' is searched for literally; at the end of
         // the pattern that is the terminator, found at the end of the text.
         for (const char* at = platformStrchr(s, *e); at; at = platformStrchr(at + 1, *e))
         {
            // For "a*c" and "abcbc" the first 'c' leaves "bc" over and fails; the second one
            // matches.
            if (matchWildcard(e, at, caseSensitive))
               return true;
            // Searching on from at + 1 would read past the terminator.
            if (!*at)
               break;
         }
         return false;
      }
      if (*e != '?')
      {
         char a = *e, b = *s;
         if (!caseSensitive)
         {
            a = foldUpper(a);
            b = foldUpper(b);
         }
         if (a != b)
            return false;
      }
      ++e;
      ++s;
   }
   return *e == 0 && *s == 0;
}

bool matchWildcardList(const char* patterns, const char* text, bool caseSensitive)
{
   if (!patterns || !text)
      return false;

   // A copy is needed because each tab is overwritten with a terminator.
   char* list = platformStrdup(patterns, __FILE__, __LINE__);
   bool matched = false;
   char* walk = list;
   while (*walk && !matched)
   {
      char* end = platformStrchr(walk, '\t');
      if (end)
         *end = 0;
      if (*walk)
         matched = matchWildcard(walk, text, caseSensitive);
      if (!end)
         break;
      walk = end + 1;
   }
   platformFree(list);
   return matched;
}
