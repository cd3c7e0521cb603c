// Compiled script files from outside: the reader must refuse what it cannot
// trust, and whatever it accepts must keep every line service inside the block.
#include <cstdint>

#include "console/codeBlock.h"
#include "fuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   fuzzSetup();
   if (size < 4)
      return 0;
   CodeBlock block;
   if (!block.readCompiled(StringTable_insert("fuzz/input.cs", true), data + 4, U32(size - 4)))
      return 0;
   for (U32 ip = 0; ip <= block.codeSize; ip++)
   {
      U32 line, instruction;
      block.lineAtIndex(ip, line, instruction);
      block.describePosition(ip);
   }
   for (U32 line = 0; line < 64; line++)
   {
      block.nextBreakableLine(line);
      block.armLine(line);
      block.disarmLine(line);
   }
   block.armAllLines();
   block.disarmAllLines();
   return 0;
}
