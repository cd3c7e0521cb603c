#include "consoleTestEnvironment.h"

#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"

namespace contest
{
namespace
{
std::string gPrefsFolder;
std::string gPrefsPathScratch;

const char* testPrefsPath(const char* file)
{
   gPrefsPathScratch = gPrefsFolder + "/" + file;
   return gPrefsPathScratch.c_str();
}

void recordLine(Con::ConsoleLogLevel level, const char* text) { lines().push_back({level, text}); }

class ConsoleEnvironment : public ::testing::Environment
{
 public:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      gPrefsFolder = plxtest::makeScratchDir("consolePrefs");
      Con::platformHooks().getPrefsPath = testPrefsPath;
      Con::init();
      Con::addOutputListener(recordLine);
   }
   void TearDown() override
   {
      Con::removeOutputListener(recordLine);
      Con::setLogMode(0);
      Con::shutdown();
   }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
   ::testing::AddGlobalTestEnvironment(new ConsoleEnvironment);
} // namespace

const std::string& prefsFolder() { return gPrefsFolder; }

std::vector<Line>& lines()
{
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
