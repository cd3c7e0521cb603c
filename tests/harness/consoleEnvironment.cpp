/*
 * Starts the console before the first test and stops it after the last, through a googletest
 * global environment. In between, a listener appends console output to one process-wide vector,
 * which the counting and clearing functions share. Installation must come before RUN_ALL_TESTS, or
 * SetUp does not run.
 */
#include "harness/consoleEnvironment.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/frameAllocator.h"

namespace plxtest
{
namespace
{
void recordLine(Con::ConsoleLogLevel, const char* text) { consoleLines().push_back(text); }

class ConsoleEnvironment : public ::testing::Environment
{
 public:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      FrameAllocator::init(3 << 20);
      Con::init();
      Con::addOutputListener(recordLine);
   }
   void TearDown() override
   {
      // Detached first, so lines printed during shutdown are not recorded.
      Con::removeOutputListener(recordLine);
      Con::shutdown();
      FrameAllocator::destroy();
   }
};
} // namespace

bool installConsoleEnvironment()
{
   // Several test files of one executable may ask: one recorder records each line once.
   static const bool installed = (::testing::AddGlobalTestEnvironment(new ConsoleEnvironment), true);
   return installed;
}

std::vector<std::string>& consoleLines()
{
   static std::vector<std::string> recorded;
   return recorded;
}

void clearConsoleLines() { consoleLines().clear(); }

// Counts lines, not occurrences: "a b a" adds one for "a".
int countConsoleLines(const std::string& text)
{
   int count = 0;
   for (const std::string& line : consoleLines())
      if (line.find(text) != std::string::npos)
         count++;
   return count;
}
} // namespace plxtest
