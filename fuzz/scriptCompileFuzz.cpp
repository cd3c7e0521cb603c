// Script text through the scanner, parser and code generator. Whatever
// compiles must load back from its compiled form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "fuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   fuzzSetup();
   std::string text(reinterpret_cast<const char*>(data), size);
   StringTableEntry name = StringTable_insert("fuzz/input.cs", true);

   std::vector<U8> bytes;
   CodeBlock compiler;
   if (!compiler.compileToBuffer(name, text.c_str(), bytes))
      return 0;

   // Seeds for the compiled-script target.
   if (const char* out = std::getenv("PLX_FUZZ_DSO_OUT"))
   {
      if (std::FILE* f = std::fopen(out, "wb"))
      {
         std::fwrite(bytes.data(), 1, bytes.size(), f);
         std::fclose(f);
      }
   }

   CodeBlock loaded;
   if (bytes.size() < 4 || !loaded.readCompiled(name, bytes.data() + 4, U32(bytes.size() - 4)))
      std::abort();
   return 0;
}
