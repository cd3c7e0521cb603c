/*
 * Collects unit tests on a linked list, runs the ones a prefix selects and prints the results to
 * the console. Each registration object links itself in as it is constructed. runTests has the
 * list put into a fixed order, then creates, runs and deletes one test at a time, adding up the
 * counts that the checks left in it. The list head is shared without a lock and ordering rewrites
 * the links, so registering and running belong on one thread.
 */
#include "util/unitTest.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "platform/platform.h"

namespace UnitTesting
{
namespace
{
// Constant-initialised, so it is already null when the first static registration object, in
// whichever source file, links itself in.
TestRegistry* sFirst = nullptr;

/// The order the program's tests are registered in, fixed here rather than
/// left to the order static objects happen to be constructed in.
const char* const sRegistrationOrder[] = {
    "Component/MoreAdvancedComponent",
    "Components/SimpleComponent",
    "Components/BehaviorComponent",
    "Components/Composition",
    "Types/Vector",
    "Zip/Misc",
    "Zip/Read",
    "Zip/Write",
};

S32 registrationRank(const char* name)
{
   for (S32 i = 0; i < S32(sizeof(sRegistrationOrder) / sizeof(sRegistrationOrder[0])); i++)
      if (!platformStrcmp(sRegistrationOrder[i], name))
         return i;
   // Any other test counts as registered after those.
   return INT_MAX;
}

const char* plural(S32 count) { return count == 1 ? "" : "s"; }
} // namespace

void UnitTest::test(bool condition, const char* message)
{
   mSubtestCount++;
   if (!condition)
      fail(message);
}

// Counts no sub-test, so a test that calls this directly can report more failures than sub-tests.
void UnitTest::fail(const char* message)
{
   Con::printMessage("** Failed: %s", message);
   mFailureCount++;
}

TestRegistry::TestRegistry(const char* name) : mNext(sFirst), mName(name) { sFirst = this; }

TestRegistry* TestRegistry::getFirst()
{
   std::vector<TestRegistry*> all;
   for (TestRegistry* walk = sFirst; walk; walk = walk->mNext)
      all.push_back(walk);
   // Most recently registered first.
   std::stable_sort(all.begin(), all.end(),
                    [](const TestRegistry* a, const TestRegistry* b)
                    { return registrationRank(a->mName) > registrationRank(b->mName); });
   // Starting from null makes the last test end the list. Linking from the back leaves the front
   // of the sorted vector as the head: unlisted tests first, then "Zip/Write", down to
   // "Component/MoreAdvancedComponent".
   sFirst = nullptr;
   for (auto it = all.rbegin(); it != all.rend(); ++it)
   {
      (*it)->mNext = sFirst;
      sFirst = *it;
   }
   return sFirst;
}

bool runTests(const char* prefix, RunTotals* totals)
{
   if (!prefix)
      prefix = "";
   const U32 prefixLength = platformStrlen(prefix);
   StringTableEntry previousDirectory = Platform::workingDirectory();

   if (prefixLength)
      Con::printMessage("-- Running %s tests", prefix);
   else
      Con::printMessage("-- Running all unit tests");

   RunTotals sums;
   for (TestRegistry* walk = TestRegistry::getFirst(); walk; walk = walk->getNext())
   {
      if (prefixLength && platformStrnicmp(walk->getName(), prefix, prefixLength) != 0)
         continue;
      // Set again for each test, since an earlier one may have changed it.
      Platform::setWorkingDirectory(Platform::mainScriptDirectory());
      Con::printMessage("-- Testing: %s", walk->getName());
      UnitTest* test = walk->createTest();
      test->run();
      sums.subtests += test->getSubtestCount();
      sums.failures += test->getFailureCount();
      sums.testsRun++;
      delete test;
   }

   Con::printMessage("-- %d test%s run (with %d sub-test%s)", sums.testsRun, plural(sums.testsRun), sums.subtests,
                     plural(sums.subtests));
   if (sums.testsRun > 0)
   {
      if (sums.failures)
         Con::printMessage("** %d reported failure%s", sums.failures, plural(sums.failures));
      else
         Con::printMessage("-- No reported failures");
   }
   Platform::setWorkingDirectory(previousDirectory);
   if (totals)
      *totals = sums;
   // Also true when the prefix matched no test at all.
   return sums.failures == 0;
}
} // namespace UnitTesting

ConsoleFunction(unitTest_runTests, void, 1, 2, "([prefix]) Runs the built-in unit tests whose names start with prefix.")
{
   UnitTesting::runTests(argc > 1 ? argv[1] : "");
}
