/*
 * Selects which math routines the function pointers hold. The script's words become flags in
 * initFromWords, and init limits those to what the processor reports. The portable set goes in
 * first because later sets replace only some entries.
 */
#include "math/mMathInit.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "math/mMathFn.h"
#include "platform/platform.h"
#include "platform/platformCPU.h"

namespace Math
{
void init(U32 forced)
{
   const U32 detected = Processor::info().properties;
   const U32 flags = forced ? (forced & detected) : detected;

   Con::printMessage("Math Init:");
   Con::printMessage("   Installing Standard C extensions");
   MathRoutines::installC();

   Con::printMessage("   Installing Assembly extensions");
   // Runs whatever the flags say, so even a request for "C" alone gets the 64-bit scaled
   // multiplies.
   MathRoutines::installAssembly();

   if (flags & Processor::PropFPU)
      Con::printMessage("   Installing FPU extensions");

   if (flags & Processor::PropMMX)
   {
      Con::printMessage("   Installing MMX extensions");
      if (flags & Processor::Prop3DNow)
      {
         Con::printMessage("   Installing 3DNow extensions");
         MathRoutines::install3DNow();
      }
   }

   // Comes after 3DNow, so the SSE matrix product wins when both are present.
   if (flags & Processor::PropSSE)
   {
      Con::printMessage("   Installing SSE extensions");
      MathRoutines::installSSE();
   }

   Con::printMessage(" ");
}

void initFromWords(S32 count, const char* const* words)
{
   if (count <= 0)
   {
      init(0);
      return;
   }

   static const struct
   {
      const char* word;
      U32 flag;
   } kExtensions[] = {{"C", Processor::PropC},
                      {"FPU", Processor::PropFPU},
                      {"MMX", Processor::PropMMX},
                      {"3DNOW", Processor::Prop3DNow},
                      {"SSE", Processor::PropSSE}};

   // Starting from PropC keeps a list of unknown words from passing 0, which init takes as a
   // request for detection.
   U32 flags = Processor::PropC;
   for (S32 i = 0; i < count; ++i)
   {
      const char* word = words[i];
      if (platformStricmp(word, "DETECT") == 0)
      {
         // Drops the flags gathered so far and leaves later words unread.
         init(0);
         return;
      }
      bool known = false;
      for (const auto& ext : kExtensions)
         if (platformStricmp(word, ext.word) == 0)
         {
            flags |= ext.flag;
            known = true;
            break;
         }
      if (!known)
         Con::printMessage("Error: MathInit(): ignoring unknown math extension '%s'", word);
   }
   init(flags);
}
} // namespace Math

ConsoleFunction(mathInit, void, 1, 10, "([extension, ...]) Installs the math routines of the named extensions.")
{
   // Skips argv[0], the function name.
   Math::initFromWords(argc - 1, argv + 1);
}
