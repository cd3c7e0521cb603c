/*
 * Loads numbered strings from language files and answers look-ups from the current language, then
 * from the default one. A LangTable owns its LangFiles and refers to the two active ones by index,
 * -1 meaning none. Choosing a language loads its file first and only then unloads the one it
 * replaces, unless that one still fills the other role. Script reaches a table through the console
 * methods, the core table or a variable named after a module.
 */
#include "core/langTable.h"

#include <cctype>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platform.h"
#include "sim/simBase.h"

//------------------------------------------------------------------------------
// Language files

LangFile::LangFile(const UTF8* name) { setName(name); }

LangFile::~LangFile() = default;

void LangFile::setFilePath(const char* path) { mLangFile = path ? path : ""; }

void LangFile::setName(const UTF8* name)
{
   // Keeps a null name apart from an empty one: getLangName() returns null for the first and ""
   // for the second.
   mHasName = name != nullptr;
   mLangName = name ? name : "";
}

bool LangFile::loadFromPath(const char* path)
{
   if (!ResourceManager)
      return false;
   Stream* stream = ResourceManager->openStream(path);
   if (!stream)
      return false;
   // Clearing waits until the stream is open, so a file that can't be opened leaves the loaded
   // strings in place.
   clearStrings();
   // Every length is checked against what the file holds: a cut last entry
   // is dropped rather than read past the end.
   const U32 size = stream->getStreamSize();
   U32 consumed = 0;
   char text[256];
   while (consumed < size)
   {
      U8 length = 0;
      if (!stream->read(&length))
         break;
      consumed++;
      // An entry of length 5 with 3 bytes left ends the load. consumed is at most size here, so
      // the subtraction can't wrap, and a U8 length of at most 255 fits text.
      if (length > size - consumed)
         break;
      if (length && !stream->read(length, text))
         break;
      consumed += length;
      // The explicit length is needed because text has no terminator. An entry of length 0 is
      // stored too, so the strings after it keep their numbers.
      mStrings.emplace_back(text, length);
   }
   ResourceManager->closeStream(stream);
   return true;
}

const UTF8* LangFile::stringAt(S32 n) const
{
   if (n < 0 || U32(n) >= mStrings.size())
      return nullptr;
   return mStrings[n].c_str();
}

bool LangFile::ensureLoaded()
{
   // An empty list counts as not loaded, so a file without entries is opened again on each call.
   if (!mStrings.empty())
      return true;
   if (!mLangFile.empty())
      return loadFromPath(mLangFile.c_str());
   return false;
}

void LangFile::unload()
{
   // Strings without a file path could not be loaded again, so they stay.
   if (!mLangFile.empty() && !mStrings.empty())
      clearStrings();
}

void LangFile::clearStrings()
{
   mStrings.clear();
   // clear() alone keeps the vector's capacity; this asks for it to be released.
   mStrings.shrink_to_fit();
}

//------------------------------------------------------------------------------
// Language tables

IMPLEMENT_CONOBJECT(LangTable);

namespace
{
SimObjectPtr<LangTable>& coreTable()
{
   static SimObjectPtr<LangTable> table;
   return table;
}

const char* orEmpty(const char* text) { return text ? text : ""; }
} // namespace

LangTable::LangTable() = default;

LangTable::~LangTable()
{
   // The table owns each file given to addLanguage, including those a caller created.
   for (LangFile* file : mLangTable)
      delete file;
   mLangTable.clear();
}

S32 LangTable::addLanguage(const char* path, const UTF8* name)
{
   if (!path || !ResourceManager || !ResourceManager->find(path))
      return -1;
   LangFile* file = new LangFile(name);
   file->setFilePath(path);
   return addLanguage(file);
}

S32 LangTable::addLanguage(LangFile* file)
{
   mLangTable.push_back(file);
   const S32 index = S32(mLangTable.size()) - 1;
   // The first language that loads takes both roles. If file 0 fails to load, both indexes stay -1
   // and file 1 is tried when it is added.
   if (mDefaultLang == -1)
      setDefaultLanguage(index);
   if (mCurrentLang == -1)
      setCurrentLanguage(index);
   return index;
}

void LangTable::setDefaultLanguage(S32 index)
{
   // Loading comes before any change, so a bad index or a failed load keeps the old default.
   if (!validIndex(index) || !mLangTable[index]->ensureLoaded())
      return;
   // With default 0 and current 1, choosing default 2 unloads 0. With both at 0, file 0 stays
   // loaded because the current language still reads from it.
   if (mDefaultLang != -1 && mDefaultLang != index && mDefaultLang != mCurrentLang)
      mLangTable[mDefaultLang]->unload();
   mDefaultLang = index;
}

void LangTable::setCurrentLanguage(S32 index)
{
   if (!validIndex(index) || !mLangTable[index]->ensureLoaded())
      return;
   LangFile* file = mLangTable[index];
   Con::printMessage("Language %s [%s] activated.", orEmpty(file->getLangName()), orEmpty(file->getLangFile()));
   // Mirrors setDefaultLanguage: the old language stays loaded while it is the fallback.
   if (mCurrentLang != -1 && mCurrentLang != index && mCurrentLang != mDefaultLang)
   {
      LangFile* previous = mLangTable[mCurrentLang];
      previous->unload();
      Con::printMessage("Language %s [%s] deactivated.", orEmpty(previous->getLangName()),
                        orEmpty(previous->getLangFile()));
   }
   mCurrentLang = index;
}

const UTF8* LangTable::getString(S32 n) const
{
   // Only a missing number falls through to the default: with 10 strings here, number 12 does,
   // while an entry of length 0 is returned as "".
   if (mCurrentLang != -1)
      if (const UTF8* text = mLangTable[mCurrentLang]->stringAt(n))
         return text;
   if (mDefaultLang != -1 && mDefaultLang != mCurrentLang)
      return mLangTable[mDefaultLang]->stringAt(n);
   return nullptr;
}

const UTF8* LangTable::getLangName(S32 index) const
{
   return validIndex(index) ? mLangTable[index]->getLangName() : nullptr;
}

const char* LangTable::varNameFor(const char* moduleName, char* buffer, U32 size)
{
   if (buffer && size)
      buffer[0] = 0;
   if (!moduleName || !buffer || size <= 9)
      return nullptr;
   static const char prefix[] = "I18N::";
   U32 length = sizeof(prefix) - 1;
   platformMemcpy(buffer, prefix, length);
   // One byte stays reserved for the terminator, so a long module name is cut to fit rather than
   // refused.
   for (const char* walk = moduleName; *walk && length + 1 < size; walk++)
   {
      // The U8 cast matters because isalnum is undefined for negative char values other than EOF.
      const char c = std::isalnum(U8(*walk)) ? *walk : '_';
      // "my--mod" gives "I18N::my_mod": the second '-' also maps to '_' and is dropped.
      // Underscores in the name itself fold the same way.
      if (c == '_' && buffer[length - 1] == '_')
         continue;
      buffer[length++] = c;
   }
   buffer[length] = 0;
   return buffer;
}

LangTable* LangTable::findModuleTable(const char* moduleName)
{
   char name[256];
   if (!varNameFor(moduleName, name, sizeof(name)))
      return nullptr;
   const S32 id = Con::getIntVariable(name, 0);
   // dynamic_cast gives null for an object of another class and passes a null look-up result
   // through.
   return dynamic_cast<LangTable*>(Sim::lookupObjectById(SimObjectId(id)));
}

LangTable* LangTable::getCoreTable() { return coreTable().get(); }

void LangTable::setCoreTable(LangTable* table) { coreTable() = table; }

//------------------------------------------------------------------------------
// Script interface

ConsoleFunction(getCoreLangTable, S32, 1, 1, "() The id of the core language table, 0 when none.")
{
   LangTable* table = LangTable::getCoreTable();
   return table ? S32(table->getId()) : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2, "(table) Makes the language table the core table.")
{
   if (LangTable* table = dynamic_cast<LangTable*>(Sim::lookupObject(argv[1])))
      LangTable::setCoreTable(table);
   else
      Con::printError("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
}

// In these methods the first script argument is argv[2], so the argument counts are two higher
// than the usage text suggests.
ConsoleMethod(LangTable, addLanguage, S32, 3, 4, "(file, [name]) Adds a language file; its index, or -1.")
{
   char expanded[1024];
   if (!Con::expandFilename(expanded, sizeof(expanded), argv[2]))
      return -1;
   return object->addLanguage(expanded, argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(LangTable, getString, const char*, 3, 3, "(n) String n of the current language, or \"\".")
{
   return Con::copyToReturnBuffer(orEmpty(object->getString(platformAtoi(argv[2]))));
}

ConsoleMethod(LangTable, setDefaultLanguage, void, 3, 3, "(index) Sets the fallback language.")
{
   object->setDefaultLanguage(platformAtoi(argv[2]));
}

ConsoleMethod(LangTable, setCurrentLanguage, void, 3, 3, "(index) Activates a language.")
{
   object->setCurrentLanguage(platformAtoi(argv[2]));
}

ConsoleMethod(LangTable, getCurrentLanguage, S32, 2, 2, "() The current language's index, -1 when none.")
{
   return object->getCurrentLanguage();
}

ConsoleMethod(LangTable, getLangName, const char*, 3, 3, "(index) The name of a language, or \"\".")
{
   return Con::copyToReturnBuffer(orEmpty(object->getLangName(platformAtoi(argv[2]))));
}

ConsoleMethod(LangTable, getNumLang, S32, 2, 2, "() The number of languages.") { return object->getNumLang(); }
