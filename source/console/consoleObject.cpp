// Class records, field declaration, class ids and script parsers.
#include "console/consoleObject.h"

#include <algorithm>
#include <string>

#include "console/consoleInternal.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"

// Set to null before any dynamic initialisation runs, so records can be linked in from static
// constructors in any order.
AbstractClassRep* AbstractClassRep::classLinkList = nullptr;
U32 AbstractClassRep::NetClassCount[NetClassGroupsCount][NetClassTypesCount] = {};
U32 AbstractClassRep::NetClassBitSize[NetClassGroupsCount][NetClassTypesCount] = {};
std::vector<AbstractClassRep*> AbstractClassRep::classTable[NetClassGroupsCount][NetClassTypesCount];
bool AbstractClassRep::initialized = false;
// Scratch list shared by all classes. The add...Field() calls append to it, and initialize()
// empties it before each record's init() and copies the result out afterwards, so fields must be
// declared from within init() to reach their class.
AbstractClassRep::FieldList AbstractClassRep::sg_tempFieldList;

AbstractClassRep::~AbstractClassRep() = default;

// Pushes the record onto the head of the list. Register a record once only: repeating the call for
// the current head would link it to itself, and walks of the list would not end.
void AbstractClassRep::registerClassRep(AbstractClassRep* rep)
{
   rep->nextClass = classLinkList;
   classLinkList = rep;
}

// Linear search, newest registration first, so the later of two records with the same name is the
// one found.
AbstractClassRep* AbstractClassRep::findClassRep(const char* className)
{
   for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
      if (!platformStrcmp(walk->getClassName(), className))
         return walk;
   return nullptr;
}

ConsoleObject* AbstractClassRep::create(const char* className)
{
   AbstractClassRep* rep = findClassRep(className);
   return rep ? rep->create() : nullptr;
}

// Uses the ids handed out by initialize(); before that the tables are empty and the result is
// null.
ConsoleObject* AbstractClassRep::create(U32 groupId, U32 typeId, U32 classId)
{
   if (groupId >= U32(NetClassGroupsCount) || typeId >= U32(NetClassTypesCount))
      return nullptr;
   std::vector<AbstractClassRep*>& table = classTable[groupId][typeId];
   // Ids come from the wire: refuse any outside the table.
   if (classId >= table.size())
      return nullptr;
   return table[classId]->create();
}

// Compares names by pointer, not by text, so the caller must pass a name from the string table. If
// a name was declared twice, the first entry wins. The returned pointer refers into mFieldList and
// lasts only as long as that list is unchanged.
const AbstractClassRep::Field* AbstractClassRep::findField(StringTableEntry fieldName) const
{
   // Cached pointers refer into the list's storage, so a new address or size empties the cache
   // before it is used.
   if (mFieldCacheList != mFieldList.data() || mFieldCacheCount != mFieldList.size())
   {
      for (FieldCacheEntry& entry : mFieldCache)
         entry = {};
      mFieldCacheList = mFieldList.data();
      mFieldCacheCount = mFieldList.size();
   }
   // Each name has one possible slot, and a colliding name simply replaces the earlier one. The
   // shift drops the low four address bits: 0x1230 and 0x1238 both give 0x123 and share a slot.
   FieldCacheEntry& cached = mFieldCache[(uintptr_t(fieldName) >> 4) % FieldCacheSize];
   if (fieldName && cached.name == fieldName)
      return cached.field;
   const Field* found = nullptr;
   for (const Field& field : mFieldList)
      if (field.pFieldname == fieldName)
      {
         found = &field;
         break;
      }
   // Failed lookups are stored too, as a null field, so asking again for an unknown name skips the
   // search.
   cached = {fieldName, found};
   return found;
}

// A class counts as its own descendant, because the walk starts at this record. A null argument
// gives false.
bool AbstractClassRep::isClass(const AbstractClassRep* other) const
{
   for (const AbstractClassRep* walk = this; walk; walk = walk->parentClass)
      if (walk == other)
         return true;
   return false;
}

// Runs once, in three passes over the sorted records: namespaces, then fields, then network ids.
// Every record has its namespace before the first init() is called.
void AbstractClassRep::initialize()
{
   if (initialized)
      return;

   // Walk the records by name rather than by construction order, so start-up
   // never depends on the link order of the program.
   std::vector<AbstractClassRep*> records;
   for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
      records.push_back(walk);
   std::sort(records.begin(), records.end(),
             [](const AbstractClassRep* a, const AbstractClassRep* b)
             { return platformStrcmp(a->mClassName, b->mClassName) < 0; });

   for (AbstractClassRep* rep : records)
   {
      rep->mNamespace = Con::lookupNamespace(StringTable_insert(rep->mClassName));
      rep->mNamespace->mClassRep = rep;
   }

   for (AbstractClassRep* rep : records)
   {
      sg_tempFieldList.clear();
      rep->init();
      // When init() declares nothing, the record's existing list is left as it was.
      if (!sg_tempFieldList.empty())
         rep->mFieldList = sg_tempFieldList;
   }
   sg_tempFieldList.clear();

   for (U32 group = 0; group < U32(NetClassGroupsCount); group++)
   {
      for (U32 type = 0; type < U32(NetClassTypesCount); type++)
      {
         std::vector<AbstractClassRep*>& table = classTable[group][type];
         table.clear();
         // A class joins one table per group in its mask. A mask of 5 (bits 0 and 2) puts it in
         // groups 0 and 2, with a separate id in each.
         for (AbstractClassRep* rep : records)
            if (rep->mClassType == S32(type) && (rep->mClassGroupMask & BIT(group)))
               table.push_back(rep);
         // The id is the position in the name-sorted table, which is what create() indexes by.
         // Adding a class therefore shifts the ids of those sorted after it, and two programs
         // agree on ids only if their tables match.
         for (U32 i = 0; i < table.size(); i++)
            table[i]->mClassId[group] = S32(i);
         U32 count = U32(table.size());
         NetClassCount[group][type] = count;
         U32 bits = 0;
         // Finds the width that can hold the count itself, not just the highest id: 3 classes need
         // 2 bits, while 4 classes give 3, since 1, 2 and 4 are all <= 4.
         while ((1u << bits) <= count)
            bits++;
         NetClassBitSize[group][type] = count ? bits : 0;
      }
   }
   initialized = true;
}

//------------------------------------------------------------------------------
// ConsoleObject

const char* ConsoleObject::getClassName() const
{
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->getClassName() : "";
}

const AbstractClassRep::Field* ConsoleObject::findField(StringTableEntry fieldName) const
{
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->findField(fieldName) : nullptr;
}

const AbstractClassRep::FieldList& ConsoleObject::getFieldList() const
{
   // Static, so the returned reference stays valid when there is no class record.
   static const AbstractClassRep::FieldList empty;
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->mFieldList : empty;
}

namespace
{
// Fills in the parts common to all entries. Interning the name is what lets findField() compare
// pointers, and it also means the caller's buffer may be temporary.
AbstractClassRep::Field makeField(const char* name, S32 type, U32 offset, S32 count, const EnumTable* table,
                                  const char* docs)
{
   AbstractClassRep::Field field;
   field.pFieldname = StringTable_insert(name);
   field.pGroupname = nullptr;
   field.pFieldDocs = docs ? StringTable_insert(docs) : nullptr;
   field.groupExpand = false;
   field.type = type;
   field.offset = offset;
   field.elementCount = count;
   field.table = table;
   field.flag = 0;
   field.validator = nullptr;
   field.setDataFn = &ConsoleObject::defaultProtectedSetFn;
   field.getDataFn = &ConsoleObject::defaultProtectedGetFn;
   return field;
}

// Turns spaces into underscores and adds the suffix: "Net Options" with "_begingroup" becomes
// "Net_Options_begingroup".
std::string groupMarkerName(const char* group, const char* suffix)
{
   std::string name = group;
   for (char& c : name)
      if (c == ' ')
         c = '_';
   return name + suffix;
}
} // namespace

void ConsoleObject::addField(const char* fieldName, S32 type, U32 fieldOffset, S32 elementCount, const EnumTable* table,
                             const char* docs)
{
   AbstractClassRep::sg_tempFieldList.push_back(makeField(fieldName, type, fieldOffset, elementCount, table, docs));
}

void ConsoleObject::addSingleField(const char* fieldName, S32 type, U32 fieldOffset, const char* docs)
{
   addField(fieldName, type, fieldOffset, 1, nullptr, docs);
}

void ConsoleObject::addAccessorField(const char* fieldName, S32 type, U32 fieldOffset,
                                     AbstractClassRep::SetDataNotify setDataFn,
                                     AbstractClassRep::GetDataNotify getDataFn, S32 elementCount,
                                     const EnumTable* table, const char* docs)
{
   AbstractClassRep::Field field = makeField(fieldName, type, fieldOffset, elementCount, table, docs);
   // Replaces both defaults from makeField() as given, so a null argument here is stored as null.
   field.setDataFn = setDataFn;
   field.getDataFn = getDataFn;
   AbstractClassRep::sg_tempFieldList.push_back(field);
}

void ConsoleObject::addSingleAccessorField(const char* fieldName, S32 type, U32 fieldOffset,
                                           AbstractClassRep::SetDataNotify setDataFn,
                                           AbstractClassRep::GetDataNotify getDataFn, const char* docs)
{
   addAccessorField(fieldName, type, fieldOffset, setDataFn, getDataFn, 1, nullptr, docs);
}

// Groups are marked by position: this adds a marker entry to the same list, and the fields
// declared before the matching endFieldGroup() lie between the two. The marker has no elements and
// no real offset, so code walking the list must check the type before touching object data.
void ConsoleObject::beginFieldGroup(const char* groupName, const char* docs)
{
   AbstractClassRep::Field field = makeField(groupMarkerName(groupName, "_begingroup").c_str(),
                                             AbstractClassRep::StartGroupFieldType, 0, 0, nullptr, docs);
   // Keeps the group name as written, with its spaces, beside the altered marker name.
   field.pGroupname = StringTable_insert(groupName);
   AbstractClassRep::sg_tempFieldList.push_back(field);
}

// Pass the same name as to beginFieldGroup(); the pairing is not checked here.
void ConsoleObject::endFieldGroup(const char* groupName)
{
   AbstractClassRep::Field field = makeField(groupMarkerName(groupName, "_endgroup").c_str(),
                                             AbstractClassRep::EndGroupFieldType, 0, 0, nullptr, nullptr);
   field.pGroupname = StringTable_insert(groupName);
   AbstractClassRep::sg_tempFieldList.push_back(field);
}

// Keeps the name known, so findField() returns an entry of the deprecated type instead of null.
// Its offset of 0 does not point at a member.
void ConsoleObject::addDeprecatedField(const char* fieldName)
{
   AbstractClassRep::sg_tempFieldList.push_back(
       makeField(fieldName, AbstractClassRep::DeprecatedFieldType, 0, 1, nullptr, nullptr));
}

//------------------------------------------------------------------------------
// Script parsers

namespace
{
ScriptParserEntry* sParserList = nullptr;
ScriptParserEntry* sDefaultParser = nullptr;
} // namespace

namespace Con
{
// The list owns the new entry until freeScriptParsers(). Entries go in at the head, so a later
// parser for the same extension takes precedence, and the last one added as default becomes the
// fallback.
void addScriptParser(const char* ext, ScriptParserEntry::GetCurrentFileFn getCurrentFile,
                     ScriptParserEntry::GetCurrentLineFn getCurrentLine, ScriptParserEntry::ParseFn parse,
                     ScriptParserEntry::RestartFn restart, ScriptParserEntry::SetScanBufferFn setScanBuffer,
                     bool isDefault)
{
   ScriptParserEntry* entry = new ScriptParserEntry;
   entry->ext = StringTable_insert(ext);
   entry->getCurrentFile = getCurrentFile;
   entry->getCurrentLine = getCurrentLine;
   entry->parse = parse;
   entry->restart = restart;
   entry->setScanBuffer = setScanBuffer;
   entry->next = sParserList;
   sParserList = entry;
   if (isDefault)
      sDefaultParser = entry;
}

ScriptParserEntry* getScriptParserForFile(const char* fileName)
{
   if (fileName)
   {
      // Takes the text after the last dot, ignoring case: "a.b.CS" is matched as "cs", so
      // extensions are registered without the dot. A null name, a name without a dot or an unknown
      // extension falls through to the default, which is null if none was set.
      const char* dot = platformStrrchr(fileName, '.');
      if (dot)
         for (ScriptParserEntry* walk = sParserList; walk; walk = walk->next)
            if (!platformStricmp(walk->ext, dot + 1))
               return walk;
   }
   return sDefaultParser;
}

void freeScriptParsers()
{
   while (sParserList)
   {
      // Read before the delete, since the link lives inside the entry being freed.
      ScriptParserEntry* next = sParserList->next;
      delete sParserList;
      sParserList = next;
   }
   // The default pointed at one of the freed entries, so it is cleared with them.
   sDefaultParser = nullptr;
}
} // namespace Con

//------------------------------------------------------------------------------

ConsoleFunction(enumerateConsoleClasses, const char*, 1, 2, "")
{
   AbstractClassRep* base = nullptr;
   if (argc > 1)
   {
      // An unknown base class gives an empty string rather than the full list.
      base = AbstractClassRep::findClassRep(argv[1]);
      if (!base)
         return "";
   }
   std::vector<AbstractClassRep*> classes;
   // With a base given, the base itself is listed along with its descendants.
   for (AbstractClassRep* walk = AbstractClassRep::getClassList(); walk; walk = walk->getNextClass())
      if (!base || walk->isClass(base))
         classes.push_back(walk);
   // Orders by class type first and by name within a type, so the output does not depend on
   // registration order.
   std::sort(classes.begin(), classes.end(),
             [](const AbstractClassRep* a, const AbstractClassRep* b)
             {
                if (a->mClassType != b->mClassType)
                   return a->mClassType < b->mClassType;
                return platformStrcmp(a->getClassName(), b->getClassName()) < 0;
             });
   std::string text;
   for (AbstractClassRep* rep : classes)
   {
      if (!text.empty())
         text += '\t';
      text += rep->getClassName();
   }
   // The local string ends with this call, so the tab-separated text is copied out before
   // returning.
   return Con::copyToReturnBuffer(text.c_str());
}
