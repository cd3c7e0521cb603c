// Binding of the static registration records into namespaces.
#include "console/consoleRegistration.h"

#include <algorithm>
#include <vector>

#include "console/consoleInternal.h"
#include "platform/platform.h"

// A constant initialiser takes effect before any static constructor runs, so records in any source
// file can link themselves in regardless of construction order.
ConsoleRegistration* ConsoleRegistration::first = nullptr;

namespace
{
// Static objects of one source file are constructed in the order of their definition, so these
// numbers reproduce the position within a file. Across files they mean nothing, which is why
// bindAll compares file names first.
U32 sRegistrationSequence = 0;
const char* sLastGroupUsage = nullptr;
} // namespace

// Clears all five callbacks and all three markers; the calling constructor then sets the one that
// applies. bindAll tells the kinds of record apart by that alone.
void ConsoleRegistration::init(const char* cls, const char* name, const char* usageText, S32 minArgs, S32 maxArgs,
                               bool tools, const char* file)
{
   className = cls;
   funcName = name;
   usage = usageText;
   mina = minArgs;
   maxa = maxArgs;
   toolOnly = tools;
   sc = nullptr;
   ic = nullptr;
   fc = nullptr;
   vc = nullptr;
   bc = nullptr;
   group = false;
   overload = false;
   ns = false;
   // A null file becomes an empty text so that the comparison in bindAll has a string to read.
   // Such records sort before those with a file name.
   sourceFile = file ? file : "";
   sequence = sRegistrationSequence++;
   next = first;
   first = this;
}

#define PLX_REGISTRATION(CallbackType, slot)                                                                           \
   ConsoleRegistration::ConsoleRegistration(const char* cls, const char* name, CallbackType cb, const char* usageText, \
                                            S32 minArgs, S32 maxArgs, bool tools, const char* file)                    \
   {                                                                                                                   \
      init(cls, name, usageText, minArgs, maxArgs, tools, file);                                                       \
      slot = cb;                                                                                                       \
   }
PLX_REGISTRATION(StringCallback, sc)
PLX_REGISTRATION(IntCallback, ic)
PLX_REGISTRATION(FloatCallback, fc)
PLX_REGISTRATION(VoidCallback, vc)
PLX_REGISTRATION(BoolCallback, bc)
#undef PLX_REGISTRATION

ConsoleRegistration::ConsoleRegistration(MarkerKind kind, const char* cls, const char* name, const char* usageText,
                                         const char* file)
{
   if (kind == GroupMarker)
   {
      init(cls, name, usageText, -1, -2, false, file);
      group = true;
      // A marker with text leaves it for later markers without one: after a marker with "Math", a
      // marker with null also gets "Math".
      if (usageText)
         sLastGroupUsage = usageText;
      else
         usage = sLastGroupUsage;
   }
   else
   {
      init(cls, nullptr, usageText, -1, -2, false, file);
      ns = true;
   }
}

void ConsoleRegistration::bindAll()
{
   std::vector<ConsoleRegistration*> records;
   for (ConsoleRegistration* walk = first; walk; walk = walk->next)
      records.push_back(walk);

   // Fixed precedence: order by source file, then by position in that file.
   // Binding from the last to the first lets the earliest record win, because
   // a later binding of the same name reuses (and overwrites) the entry.
   std::sort(records.begin(), records.end(),
             [](const ConsoleRegistration* a, const ConsoleRegistration* b)
             {
                // With a.cpp/7, a.cpp/3 and b.cpp/1 the order becomes a/3, a/7, b/1. Binding runs
                // b/1, a/7, a/3, so a/3 has the last word. Sequence numbers differ between
                // records, so there are no ties for the unstable sort to shuffle.
                S32 cmp = platformStrcmp(a->sourceFile, b->sourceFile);
                return cmp != 0 ? cmp < 0 : a->sequence < b->sequence;
             });

   for (auto it = records.rbegin(); it != records.rend(); ++it)
   {
      ConsoleRegistration* walk = *it;
      // Records made by ConsoleFunction have a null class name, and it is passed on as null.
      Namespace* ns = Con::lookupNamespace(walk->className);
      // Commands are bound under the string table's pointer for the name. Namespace usage records
      // have no name, and group and overload records pass their raw text below.
      StringTableEntry name = walk->funcName ? StringTable_insert(walk->funcName) : nullptr;
      if (walk->sc)
         ns->addCommand(name, walk->sc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->ic)
         ns->addCommand(name, walk->ic, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->fc)
         ns->addCommand(name, walk->fc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->vc)
         ns->addCommand(name, walk->vc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->bc)
         ns->addCommand(name, walk->bc, walk->usage, walk->mina, walk->maxa, walk->toolOnly);
      else if (walk->group)
         ns->markGroup(walk->funcName, walk->usage);
      else if (walk->overload)
         ns->addOverload(walk->funcName, walk->usage);
      else if (walk->ns)
         ns->mUsage = walk->usage;
   }
}

namespace Con
{
void bindRegistrations() { ConsoleRegistration::bindAll(); }
} // namespace Con
