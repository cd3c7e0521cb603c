// Stand-in for the bytecode interpreter until it is linked in: a strong
// definition of CodeBlock::execute elsewhere replaces this one.
#include "console/codeBlock.h"
#include "console/console.h"
#include "platform/platform.h"

__attribute__((weak)) const char* CodeBlock::execute(U32, StringTableEntry, Namespace*, U32, const char** argv, bool,
                                                     StringTableEntry, S32)
{
   addReference();
   Con::printError("CodeBlock::execute - no interpreter is linked in; %s not run.", name ? name : "<input>");
   if (!argv)
   {
      // Top-level code runs once; its global tables are not needed again.
      platformFree(globalStrings);
      platformFree(globalFloats);
      globalStrings = nullptr;
      globalFloats = nullptr;
      globalStringsSize = 0;
      globalFloatCount = 0;
   }
   dropReference();
   return "";
}
