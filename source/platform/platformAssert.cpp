// The platform assert: reporting by severity and ending the program on fatal asserts.
#include "platform/platformAssert.h"

#include "console/console.h"
#include "platform/platform.h"

namespace
{
PlatformAssert* gPlatformAssert = nullptr;
const char* const kTypeNames[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};
} // namespace

bool PlatformAssert::askedAboutDebugger = false;
bool PlatformAssert::useDebugger = false;

const char* PlatformAssert::typeName(Type type)
{
   return U32(type) < dArrayCount(kTypeNames) ? kTypeNames[type] : kTypeNames[0];
}

void PlatformAssert::create(PlatformAssert* newAssert)
{
   if (gPlatformAssert)
   {
      // The existing object stays; an object handed in is not taken over.
      if (newAssert && newAssert != gPlatformAssert)
         delete newAssert;
      return;
   }
   gPlatformAssert = newAssert ? newAssert : new PlatformAssert;
}

void PlatformAssert::destroy()
{
   delete gPlatformAssert;
   gPlatformAssert = nullptr;
}

bool PlatformAssert::isProcessing() { return gPlatformAssert && gPlatformAssert->processing.load(); }

bool PlatformAssert::raise(Type type, const char* file, U32 line, const char* message)
{
   if (gPlatformAssert)
      return gPlatformAssert->processAssert(type, file, line, message);
   platformPrintf("\n%s: (%s @ %ld) %s\n", typeName(type), file, long(line), message);
   return true;
}

void PlatformAssert::report(Type type, const char* file, U32 line, const char* message)
{
   bool wantsDebugger = raise(type, file, line, message);
   if (!wantsDebugger || type == Warning)
      return;
   if (Platform::isDebuggerPresent())
      Platform::debugBreak();
   else if (gPlatformAssert)
      Platform::exitProcess(1);
   // Without an assert object (before start-up or after shut-down) the line
   // above is the whole report and the program goes on.
}

bool PlatformAssert::processAssert(Type type, const char* file, U32 line, const char* message)
{
   if (processing.load() && Platform::isDebuggerPresent())
      Platform::debugBreak();

   processing = true;
   bool result = true;

   if (type == Warning)
   {
      // A warning is reported and never stops the program.
      if (Con::isActive())
         Con::printWarning("%s: (%s @ %ld) %s", typeName(type), file, long(line), message);
      else
         platformPrintf("\n%s: (%s @ %ld) %s\n", typeName(type), file, long(line), message);
      processing = false;
      return false;
   }

   if (Con::isActive())
      Con::printError("%s: (%s @ %ld) %s", typeName(type), file, long(line), message);

   if (Con::getBoolVariable("$FP::DisableAsserts", false))
      Platform::exitProcess(1);

   char title[2048];
   platformSprintf(title, sizeof(title), "%s: (%s @ %ld)", typeName(type), file, long(line));
   if (!displayMessageBox(title, message, type == Fatal))
      Platform::exitProcess(1);
   result = askAboutDebugger(message);

   processing = false;
   return result;
}
