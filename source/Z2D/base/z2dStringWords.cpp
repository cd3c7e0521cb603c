/*
 * Splits text into words at spaces, tabs and newlines, and converts pairs of them to vectors. Each
 * lookup walks from the start of the text, so fetching every word in a loop rescans it each time.
 * Words come back in one static buffer, so use or copy a result before asking for another.
 */
#include "Z2D/base/z2dStringWords.h"

#include "platform/platform.h"

namespace
{
const char* const WordSeparators = " \t\n";

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

/// The start of word index and its length; false when there is none.
bool findWord(const char* text, S32 index, const char*& start, U32& length)
{
   if (!text || index < 0)
      return false;
   const char* p = text;
   for (S32 word = 0;; word++)
   {
      p += platformStrspn(p, WordSeparators);
      if (!*p)
         return false;
      const U32 len = platformStrcspn(p, WordSeparators);
      if (word == index)
      {
         start = p;
         length = len;
         return true;
      }
      p += len;
   }
}
} // namespace

U32 stringWordCount(const char* text)
{
   if (!text)
      return 0;
   U32 count = 0;
   bool inWord = false;
   for (const char* p = text; *p; p++)
   {
      const bool separator = isSeparator(*p);
      // A word counts at its first character, so leading, trailing and repeated separators add
      // nothing: "  a  b " gives 2.
      if (!separator && !inWord)
         count++;
      inWord = !separator;
   }
   return count;
}

const char* stringWordAt(const char* text, S32 index)
{
   static char buffer[stringWordBufferSize];
   const char* start = nullptr;
   U32 length = 0;
   if (!findWord(text, index, start, length))
   {
      buffer[0] = ' ';
      buffer[1] = 0;
      return buffer;
   }
   if (length > stringWordBufferSize - 1)
      length = stringWordBufferSize - 1;
   platformMemcpy(buffer, start, length);
   buffer[length] = 0;
   return buffer;
}

z2dVector vector2FromWords(const char* text, U32 index)
{
   if (stringWordCount(text) < index + 2)
      return z2dVector::zero;
   // Each word becomes a number before the next lookup overwrites the shared buffer.
   const F32 x = platformAtof(stringWordAt(text, S32(index)));
   const F32 y = platformAtof(stringWordAt(text, S32(index + 1)));
   return z2dVector(x, y);
}
