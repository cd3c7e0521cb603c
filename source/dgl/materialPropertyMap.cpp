/*
 * Maps material names to detail and environment textures, colours and a sound number, filled from
 * script through addMaterialMapping. addMapping finds or creates the entry for a name, then parses
 * each further argument by its prefix. Names are compared without regard to case, and the strings
 * kept in an entry come from the string table. Lookups by name go through getIndexFromName, a
 * linear search over the entries.
 */
#include "dgl/materialPropertyMap.h"

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(MaterialPropertyMap);

namespace
{
const char* skipBlanks(const char* p)
{
   while (*p == ' ' || *p == '\t')
      p++;
   return p;
}

/// The text after the prefix when the parameter begins with it (any case).
const char* afterPrefix(const char* parameter, const char* prefix)
{
   // A match returns a pointer into the parameter just past the prefix, which may be an empty
   // string; null means no match.
   const std::size_t length = std::strlen(prefix);
   return platformStrnicmp(parameter, prefix, length) == 0 ? parameter + length : nullptr;
}

/// Up to the next blank or the end, at most 255 characters.
void word(const char* from, char out[256])
{
   std::size_t n = 0;
   while (from[n] && from[n] != ' ' && from[n] != '\t' && n < 255)
   {
      out[n] = from[n];
      n++;
   }
   out[n] = 0;
}
} // namespace

MaterialPropertyMap::MaterialPropertyMap() = default;

// The pointer leads into the vector, so a later addMapping that adds an entry can invalidate it.
const MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntry(const char* name) const
{
   const S32 index = getIndexFromName(name);
   return index < 0 ? nullptr : &mEntries[std::size_t(index)];
}

const MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntryFromIndex(S32 index) const
{
   return index >= 0 && std::size_t(index) < mEntries.size() ? &mEntries[std::size_t(index)] : nullptr;
}

S32 MaterialPropertyMap::getIndexFromName(const char* name) const
{
   if (!name)
      return -1;
   for (std::size_t i = 0; i < mEntries.size(); i++)
      if (platformStricmp(mEntries[i].name, name) == 0)
         return S32(i);
   return -1;
}

bool MaterialPropertyMap::addMapping(S32 argc, const char** argv)
{
   if (argc < 1 || !argv[0])
      return false;
   StringTableEntry name = StringTable_insert(argv[0]);
   MapEntry* entry = nullptr;
   const S32 existing = getIndexFromName(name);
   if (existing >= 0)
   {
      Con::printWarning("Warning, overwriting material properties for: %s", name);
      entry = &mEntries[std::size_t(existing)];
   }
   else
   {
      mEntries.push_back(MapEntry());
      entry = &mEntries.back();
   }
   entry->detailMap = nullptr;
   entry->environMap = nullptr;
   entry->reserved1 = entry->reserved2 = 0;
   entry->name = name;

   // Parameters may come in any order; when one is repeated, the later one wins.
   for (S32 i = 1; i < argc; i++)
   {
      const char* parameter = argv[i];
      if (!parameter || !parameter[0])
         continue;
      // The whole rest of the text is the name here, blanks included, while the environment map's
      // name ends at the next blank.
      if (const char* rest = afterPrefix(parameter, "detail:"))
         entry->detailMap = StringTable_insert(skipBlanks(rest));
      else if (const char* rest = afterPrefix(parameter, "environment:"))
      {
         char map[256];
         const char* from = skipBlanks(rest);
         word(from, map);
         entry->environMap = StringTable_insert(map);
         // For "environment: shiny 0.5" the word is "shiny" and the number is parsed from " 0.5".
         // Without a number the reflectance is 0.
         const char* after = from + std::strlen(map);
         entry->environReflectance = *after ? F32(std::atof(after)) : 0.0f;
      }
      else if (const char* rest = afterPrefix(parameter, "color:"))
      {
         F32 t[5] = {0, 0, 0, 0, 0};
         const char* p = rest;
         // Parsing stops at the end or at the first text that is no number, and the remaining
         // values stay 0.
         for (F32& value : t)
         {
            p = skipBlanks(p);
            if (!*p)
               break;
            char* end = nullptr;
            value = std::strtof(p, &end);
            if (end == p)
               break;
            p = end;
         }
         // Both colours share red, green and blue and differ in alpha: "1 0.5 0 0.2 0.8" gives
         // alphas of 0.2 and 0.8.
         entry->color1 = ColorF(t[0], t[1], t[2], t[3]);
         entry->color2 = ColorF(t[0], t[1], t[2], t[4]);
      }
      else if (const char* rest = afterPrefix(parameter, "sound:"))
      {
         char number[256];
         word(skipBlanks(rest), number);
         entry->sound = std::atoi(number);
      }
      else
         Con::printWarning("Warning, misunderstood material parameter: %s in materialEntry %s", parameter, name);
   }
   return true;
}

ConsoleFunction(addMaterialMapping, bool, 2, 99, "(materialName, parameter...) - add properties to the material map")
{
   MaterialPropertyMap* map = dynamic_cast<MaterialPropertyMap*>(Sim::lookupObject("MaterialPropertyMap"));
   if (!map)
   {
      Con::printError("Error, cannot find the global material map object");
      return false;
   }
   // The first argument is the function's own name, so it is skipped and the material name becomes
   // argv[0].
   return map->addMapping(argc - 1, argv + 1);
}
