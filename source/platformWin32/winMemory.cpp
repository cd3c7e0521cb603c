// Heap functions: the runtime heap, with no pool of the platform's own.
#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"

void* platformMalloc(std::size_t size, const char*, U32) { return std::malloc(size ? size : 1); }

void platformFree(void* memory) { std::free(memory); }

void* platformRealloc(void* memory, std::size_t size) { return std::realloc(memory, size ? size : 1); }

char* platformStrdup(const char* text, const char* file, U32 line)
{
   std::size_t n = std::strlen(text) + 1;
   char* copy = static_cast<char*>(platformMalloc(n, file, line));
   std::memcpy(copy, text, n);
   return copy;
}

const char* formatToScratch(const char* format, ...)
{
   static char scratch[4096];
   va_list args;
   va_start(args, format);
   platformVsprintf(scratch, sizeof(scratch), format, args);
   va_end(args);
   return scratch;
}

void freeMemoryDump()
{
   // The platform keeps no pool of its own: every size class of the free-block
   // index is empty, so only the total line is printed.
   const U32 freeBlocks = 0;
   const U32 maxDepth = 0;
   const U32 minDepth = 1000;
   const F64 averageDepth = 0.0;
   Con::printMessage("Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", freeBlocks, maxDepth,
                     minDepth, averageDepth);
}

ConsoleFunction(FreeMemoryDump, void, 1, 1, "() Prints the platform's free-block index.") { freeMemoryDump(); }
