// Language files and tables: loading with every length checked, fallback to
// the default language, activation messages, unloading, module variables.
#include <gtest/gtest.h>

#include <string>

#include "core/langTable.h"
#include "resManagerTestSupport.h"
#include "sim/simBase.h"

namespace
{
/// A language file: one length byte and the bytes of each string.
std::string langFile(std::initializer_list<std::string> strings)
{
   std::string out;
   for (const std::string& s : strings)
   {
      out += char(U8(s.size()));
      out += s;
   }
   return out;
}

class LangTableTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      restest::startObjectServices();
      ResManager::create();
      mDir = plxtest::makeScratchDir("langTable");
      plxtest::writeFile(mDir + "/english.lng", langFile({"Hello", "Goodbye", "Only in English"}));
      plxtest::writeFile(mDir + "/german.lng", langFile({"Hallo", "Auf Wiedersehen"}));
      plxtest::writeFile(mDir + "/empty.lng", "");
      // The last entry claims more bytes than the file holds.
      plxtest::writeFile(mDir + "/cut.lng", langFile({"whole"}) + std::string(1, char(200)) + "short");
      ResourceManager->addPath(mDir.c_str());
      restest::lines().clear();
   }
   void TearDown() override
   {
      Sim::shutDown();
      ResManager::destroy();
   }

   std::string path(const char* name) const { return mDir + "/" + name; }

   std::string mDir;
};

TEST_F(LangTableTest, CurrentLanguageFallsBackToTheDefault)
{
   LangTable table;
   EXPECT_EQ(table.addLanguage(path("english.lng").c_str(), "English"), 0);
   // The first language becomes default and current, announced once.
   EXPECT_EQ(table.getDefaultLanguage(), 0);
   EXPECT_EQ(table.getCurrentLanguage(), 0);
   EXPECT_EQ(restest::lines(), (std::vector<std::string>{"Language English [" + path("english.lng") + "] activated."}));
   EXPECT_EQ(table.addLanguage(path("german.lng").c_str(), "German"), 1);
   EXPECT_EQ(table.getCurrentLanguage(), 0);

   restest::lines().clear();
   table.setCurrentLanguage(1);
   EXPECT_EQ(restest::lines(), (std::vector<std::string>{"Language German [" + path("german.lng") + "] activated."}));
   EXPECT_STREQ(table.getString(0), "Hallo");
   EXPECT_STREQ(table.getString(2), "Only in English");
   EXPECT_EQ(table.getString(3), nullptr);
   EXPECT_EQ(table.getString(-1), nullptr);

   // Activating the current language again announces it again and keeps it.
   restest::lines().clear();
   table.setCurrentLanguage(1);
   EXPECT_EQ(restest::lines().size(), 1u);
   EXPECT_STREQ(table.getString(1), "Auf Wiedersehen");

   // Making German the default unloads English, which was neither.
   table.setDefaultLanguage(1);
   EXPECT_EQ(table.getString(2), nullptr);
   // Switching back loads it again and unloads nothing that is still default.
   restest::lines().clear();
   table.setCurrentLanguage(0);
   EXPECT_STREQ(table.getString(2), "Only in English");
   EXPECT_STREQ(table.getString(1), "Goodbye");
   EXPECT_EQ(restest::lines().size(), 1u);

   EXPECT_EQ(table.getNumLang(), 2);
   EXPECT_STREQ(table.getLangName(1), "German");
   EXPECT_EQ(table.getLangName(2), nullptr);
   table.setCurrentLanguage(7);
   EXPECT_EQ(table.getCurrentLanguage(), 0);
}

TEST_F(LangTableTest, FilesAreReadWithEveryLengthChecked)
{
   LangFile cut;
   ASSERT_TRUE(cut.loadFromPath(path("cut.lng").c_str()));
   EXPECT_EQ(cut.getStringCount(), 1u);
   EXPECT_STREQ(cut.stringAt(0), "whole");

   LangTable table;
   EXPECT_EQ(table.addLanguage(path("empty.lng").c_str(), "Empty"), 0);
   EXPECT_EQ(table.getCurrentLanguage(), 0);
   EXPECT_EQ(table.getString(0), nullptr);

   // Unknown files add nothing; a language without a path keeps its strings.
   EXPECT_EQ(table.addLanguage(path("missing.lng").c_str()), -1);
   EXPECT_EQ(table.getNumLang(), 1);
   LangFile unnamed;
   EXPECT_FALSE(unnamed.ensureLoaded());
   EXPECT_EQ(unnamed.getLangName(), nullptr);
}

TEST_F(LangTableTest, ModuleVariablesNameTheTableOfAModule)
{
   struct Case
   {
      const char* module;
      U32 size;
      const char* name;
   };
   const Case cases[] = {
       {"my mod/ui", 256, "I18N::my_mod_ui"},
       {"a__b  c", 256, "I18N::a_b_c"},
       {"_lead", 256, "I18N::_lead"},
       {"longModuleName", 12, "I18N::longM"},
       {"x", 10, "I18N::x"},
   };
   for (const Case& c : cases)
   {
      char buffer[256];
      EXPECT_STREQ(LangTable::varNameFor(c.module, buffer, c.size), c.name) << c.module;
   }
   char small[9] = "junk";
   EXPECT_EQ(LangTable::varNameFor("ui", small, sizeof(small)), nullptr);
   EXPECT_STREQ(small, "");
   EXPECT_EQ(LangTable::varNameFor(nullptr, small, sizeof(small)), nullptr);

   auto* table = new LangTable;
   ASSERT_TRUE(table->addToSim());
   EXPECT_EQ(LangTable::findModuleTable("my mod/ui"), nullptr);
   Con::setIntVariable("$I18N::my_mod_ui", S32(table->getId()));
   EXPECT_EQ(LangTable::findModuleTable("my mod/ui"), table);
   // A variable naming another kind of object finds nothing.
   auto* other = new SimObject;
   ASSERT_TRUE(other->addToSim());
   Con::setIntVariable("$I18N::my_mod_ui", S32(other->getId()));
   EXPECT_EQ(LangTable::findModuleTable("my mod/ui"), nullptr);

   // The core table is forgotten when it is deleted.
   LangTable::setCoreTable(table);
   EXPECT_EQ(LangTable::getCoreTable(), table);
   table->deleteFromSim();
   EXPECT_EQ(LangTable::getCoreTable(), nullptr);
   other->deleteFromSim();
}
} // namespace
