/*
 * Runs one console for the whole test process and records the lines it prints. A global gtest
 * environment sets up the string table, the folder and the console before the first test, and
 * takes the console down after the last. Its listener appends to the vector behind lines(), which
 * the tests read, search and clear.
 */
#include "consoleTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"

namespace contest
{
namespace
{
std::string gPrefsFolder;

void recordLine(Con::ConsoleLogLevel level, const char* text) { lines().push_back({level, text}); }

class ConsoleEnvironment : public ::testing::Environment
{
 public:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      // The preferences folder lies below the application-data folder.
      std::string appData = plxtest::makeScratchDir("consolePrefs");
      // Set before the console starts, so that its files go to the scratch folder.
      setenv("XDG_DATA_HOME", appData.c_str(), 1);
      gPrefsFolder = appData + "/ConsoleTests";
      std::filesystem::create_directories(gPrefsFolder);
      Con::init();
      Con::setVariable("$Game::ProductName", "ConsoleTests");
      Con::addOutputListener(recordLine);
   }
   void TearDown() override
   {
      Con::removeOutputListener(recordLine);
      Con::setLogMode(0);
      Con::shutdown();
   }
};

// Initialized before main, so the environment is registered before the tests run. gtest takes
// ownership and deletes it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ConsoleEnvironment);
} // namespace

const std::string& prefsFolder() { return gPrefsFolder; }

std::vector<Line>& lines()
{
   // Created on first use, so it does not depend on the order of static initialization.
   static std::vector<Line> recorded;
   return recorded;
}

void clearLines() { lines().clear(); }

bool sawLine(const std::string& text)
{
   for (const Line& line : lines())
      if (line.text.find(text) != std::string::npos)
         return true;
   return false;
}
} // namespace contest
