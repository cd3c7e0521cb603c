// Runtime wrappers for strings, formatting and scanning.
#include <cstdio>

#include "platform/platform.h"

// Gives the engine its own names for C string routines, some written out here and others passed to
// the standard library. The comparisons return the difference of the first unequal characters, so
// only the sign and zero matter. The formatting calls meet in the va_list versions, and the
// bounded ones return the length really stored.
S32 platformStricmp(const char* a, const char* b)
{
   for (;; ++a, ++b)
   {
      S32 ca = std::tolower((unsigned char)*a);
      S32 cb = std::tolower((unsigned char)*b);
      // Equal characters that are both 0 mean both strings ended, so this also returns 0 for a
      // full match.
      if (ca != cb || ca == 0)
         return ca - cb;
   }
}

S32 platformStrnicmp(const char* a, const char* b, U32 n)
{
   for (; n; --n, ++a, ++b)
   {
      S32 ca = std::tolower((unsigned char)*a);
      S32 cb = std::tolower((unsigned char)*b);
      if (ca != cb || ca == 0)
         return ca - cb;
   }
   // Reached when n characters matched, or at once when n is 0.
   return 0;
}

S32 platformWcscmp(const UTF16* a, const UTF16* b)
{
   for (; *a && *a == *b; ++a, ++b)
      ;
   return S32(*a) - S32(*b);
}

U32 platformWcslen(const UTF16* s)
{
   U32 n = 0;
   while (s[n])
      ++n;
   return n;
}

char* platformStrtok(char* s, const char* delimiters) { return std::strtok(s, delimiters); }

char* platformStrupr(char* s)
{
   for (char* p = s; *p; ++p)
      *p = char(std::toupper((unsigned char)*p));
   return s;
}

char* platformStrlwr(char* s)
{
   for (char* p = s; *p; ++p)
      *p = char(std::tolower((unsigned char)*p));
   return s;
}

// Accepts "true" in any letter case, or text that platformAtof turns into a nonzero number.
bool platformAtob(const char* s) { return platformStricmp(s, "true") == 0 || platformAtof(s) != 0.0f; }

S32 platformPrintf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   S32 r = platformVprintf(format, args);
   va_end(args);
   return r;
}

S32 platformVprintf(const char* format, va_list args) { return S32(std::vprintf(format, args)); }

S32 platformSprintf(char* buffer, U32 size, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   S32 r = platformVsprintf(buffer, size, format, args);
   va_end(args);
   return r;
}

S32 platformVsprintf(char* buffer, U32 size, const char* format, va_list args)
{
   if (size == 0)
      return 0;
   S32 r = std::vsnprintf(buffer, size, format, args);
   if (r < 0)
   {
      buffer[0] = 0;
      return r;
   }
   // vsnprintf returns the length it wanted: 12 characters into a buffer of 8 store 7, so 7 is
   // returned.
   return r >= S32(size) ? S32(size - 1) : r;
}

S32 platformSscanf(const char* text, const char* format, ...)
{
   // Count the conversions: every '%' not followed by another '%'. A
   // suppressed conversion ("%*d") takes no pointer, so none is read for it.
   U32 conversions = 0;
   U32 pointers = 0;
   for (const char* p = format; *p; ++p)
   {
      if (*p != '%')
         continue;
      if (p[1] == '%')
      {
         // Steps over the second '%', which would otherwise be counted as the start of a
         // conversion.
         ++p;
         continue;
      }
      ++conversions;
      // For "%d %*s %f%%" this gives 3 conversions but 2 pointers.
      if (p[1] != '*')
         ++pointers;
   }
   // The limit matches the 20 slots below and counts suppressed conversions too.
   if (conversions > 20)
      return 0;

   void* ptrs[20] = {};
   va_list args;
   va_start(args, format);
   for (U32 i = 0; i < pointers; i++)
      ptrs[i] = va_arg(args, void*);
   va_end(args);

   // Passing all 20 slots is harmless, since sscanf ignores arguments beyond those its format
   // uses.
   return S32(std::sscanf(text, format, ptrs[0], ptrs[1], ptrs[2], ptrs[3], ptrs[4], ptrs[5], ptrs[6], ptrs[7], ptrs[8],
                          ptrs[9], ptrs[10], ptrs[11], ptrs[12], ptrs[13], ptrs[14], ptrs[15], ptrs[16], ptrs[17],
                          ptrs[18], ptrs[19]));
}

char* platformConcatList(char* buffer, U32 size, const char* first, ...)
{
   if (size == 0)
      return buffer;
   U32 used = 0;
   va_list args;
   va_start(args, first);
   // The list must end with a null pointer, which stops the loop.
   for (const char* text = first; text; text = va_arg(args, const char*))
   {
      // Keeps one byte for the terminator: "ab" and "cd" into a buffer of 4 give "abc".
      while (*text && used + 1 < size)
         buffer[used++] = *text++;
   }
   va_end(args);
   buffer[used] = 0;
   return buffer;
}
