#pragma once
// Translated interface texts: language files of numbered strings, and tables
// of languages with a current and a default (fallback) language.
#include <string>
#include <vector>

#include "core/tVector.h"
#include "sim/simObject.h"

/// One language: its strings by number, loaded from a file on demand.
class LangFile
{
 public:
   explicit LangFile(const UTF8* name = nullptr);
   virtual ~LangFile();
   LangFile(const LangFile&) = delete;
   LangFile& operator=(const LangFile&) = delete;

   void setFilePath(const char* path);
   void setName(const UTF8* name);
   const UTF8* getLangName() const { return mLangName.empty() && !mHasName ? nullptr : mLangName.c_str(); }
   const char* getLangFile() const { return mLangFile.empty() ? nullptr : mLangFile.c_str(); }

   /// Reads the file's entries (a length byte and that many bytes each); a
   /// cut last entry is dropped. False when the file cannot be opened.
   bool loadFromPath(const char* path);
   /// String n, or null when there is no such string.
   const UTF8* stringAt(S32 n) const;
   U32 getStringCount() const { return U32(mStrings.size()); }
   /// True when strings are loaded or could be loaded from the file path.
   bool ensureLoaded();
   /// Frees the strings of a language loaded from a file (it loads again on demand).
   void unload();
   void clearStrings();

 private:
   std::vector<std::string> mStrings;
   std::string mLangName;
   bool mHasName = false;
   std::string mLangFile;
};

class LangTable : public SimObject
{
 public:
   typedef SimObject Parent;

   LangTable();
   ~LangTable() override;

   /// Adds the language file at path (which the resource manager must know);
   /// its index, or -1.
   S32 addLanguage(const char* path, const UTF8* name = nullptr);
   S32 addLanguage(LangFile* file);
   void setDefaultLanguage(S32 index);
   void setCurrentLanguage(S32 index);
   /// The current language's string n, else the default language's; null when neither has it.
   const UTF8* getString(S32 n) const;

   S32 getNumLang() const { return S32(mLangTable.size()); }
   S32 getCurrentLanguage() const { return mCurrentLang; }
   S32 getDefaultLanguage() const { return mDefaultLang; }
   const UTF8* getLangName(S32 index) const;

   /// The global variable that holds a module's table: "I18N::" and the
   /// module name with every run of other than letters and digits as one '_'.
   /// Null (and an empty buffer) for a null name or a buffer of 9 bytes or less.
   static const char* varNameFor(const char* moduleName, char* buffer, U32 size);
   /// The table named by that module's variable, or null.
   static LangTable* findModuleTable(const char* moduleName);

   /// The process-wide table script sets with setCoreLangTable; null when none.
   static LangTable* getCoreTable();
   static void setCoreTable(LangTable* table);

   DECLARE_CONOBJECT(LangTable);

 private:
   bool validIndex(S32 index) const { return index >= 0 && index < S32(mLangTable.size()); }

   Vector<LangFile*> mLangTable;
   S32 mDefaultLang = -1;
   S32 mCurrentLang = -1;
};
