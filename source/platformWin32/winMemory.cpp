// Heap functions: the runtime heap, with no pool of the platform's own.
#include "platform/platform.h"

void* platformMalloc(std::size_t size, const char*, U32)
{
   return std::malloc(size ? size : 1);
}

void platformFree(void* memory)
{
   std::free(memory);
}

void* platformRealloc(void* memory, std::size_t size)
{
   return std::realloc(memory, size ? size : 1);
}

char* platformStrdup(const char* text, const char* file, U32 line)
{
   std::size_t n = std::strlen(text) + 1;
   char* copy = static_cast<char*>(platformMalloc(n, file, line));
   std::memcpy(copy, text, n);
   return copy;
}
