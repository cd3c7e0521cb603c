// The built-in unit-test registry: selection by prefix, the summary lines,
// the working directory, and the registered zip and vector tests run on the
// fixtures of the script tests' folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/resManagerTestSupport.h"
#include "core/zip/zipArchive.h"
#include "platform/platform.h"
#include "util/unitTest.h"

namespace
{
// Carries the working directory seen inside a registered test out to the test that started the
// run.
std::string gSeenDirectory;

// Contributes one passing sub-test. Its message must not show up in the report, which the exact
// comparison of the lines checks.
class PassingCheck : public UnitTesting::UnitTest
{
 public:
   void run() override
   {
      gSeenDirectory = Platform::workingDirectory();
      test(true, "never printed");
   }
};

// Fails once through test() and once through fail(), with a pass between them to show that a
// failure does not stop the run.
class FailingChecks : public UnitTesting::UnitTest
{
 public:
   void run() override
   {
      test(false, "first failure");
      test(true, "passes");
      fail("second failure");
   }
};

// Passing is registered before Failing, yet the expected report lists Failing first, because the
// registry runs the last registered test first.
CreateUnitTest(PassingCheck, "Registry/Passing");
CreateUnitTest(FailingChecks, "Registry/Failing");

// Prepares the services, the resource manager, the zip code and the script folder that the
// registered tests rely on. TearDown releases the zip code before the resource manager, the
// reverse of the order in SetUp.
class UnitTestRegistryTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      restest::startServices();
      mPrefs = plxtest::makeScratchDir("unitTestPrefs");
      // Points the per-user data folder at a scratch folder, replacing any value already set, so
      // the files the zip tests write stay out of the user's own data.
      setenv("XDG_DATA_HOME", mPrefs.c_str(), 1);
      ResManager::create();
      Zip::ZipArchive::startUp();
      // The registered tests find their fixtures beside the main script.
      mScriptDir = std::filesystem::path(PLX_TEST_DATA_DIR).parent_path() / "script";
      Platform::setMainScriptDirectory(mScriptDir.c_str());
      restest::lines().clear();
   }
   void TearDown() override
   {
      Zip::ZipArchive::shutDown();
      ResManager::destroy();
   }

   /// The console lines that start with "-- " or "** ".
   static std::vector<std::string> reportLines()
   {
      std::vector<std::string> out;
      // Keeping only the report prefixes lets the tests compare whole lists of lines without being
      // upset by other console output.
      for (const std::string& line : restest::lines())
         if (line.rfind("-- ", 0) == 0 || line.rfind("** ", 0) == 0)
            out.push_back(line);
      return out;
   }

   std::string mPrefs;
   std::filesystem::path mScriptDir;
};

TEST_F(UnitTestRegistryTest, PrefixSelectsTestsIgnoringCaseAndTheSummaryCounts)
{
   UnitTesting::RunTotals totals;
   // The lower-case prefix still selects the "Registry/" tests, and a single failed check is
   // enough for a false result.
   EXPECT_FALSE(UnitTesting::runTests("registry/", &totals));
   EXPECT_EQ(reportLines(), (std::vector<std::string>{
                                "-- Running registry/ tests",
                                "-- Testing: Registry/Failing",
                                "** Failed: first failure",
                                "** Failed: second failure",
                                "-- Testing: Registry/Passing",
                                "-- 2 tests run (with 3 sub-tests)",
                                "** 2 reported failures",
                            }));
   // The report's 3 sub-tests are the three test() calls, two in FailingChecks and one in
   // PassingCheck. fail() adds to the failures but not to the sub-tests, so the failures are one
   // test(false) plus one fail().
   EXPECT_EQ(totals.testsRun, 2);
   EXPECT_EQ(totals.failures, 2);

   restest::lines().clear();
   // The totals argument may be left out. The summary switches to the singular for one test and
   // one sub-test.
   EXPECT_TRUE(UnitTesting::runTests("Registry/Pass"));
   EXPECT_EQ(reportLines(), (std::vector<std::string>{"-- Running Registry/Pass tests", "-- Testing: Registry/Passing",
                                                      "-- 1 test run (with 1 sub-test)", "-- No reported failures"}));

   restest::lines().clear();
   // A prefix that matches nothing counts as success, but the report then has no line about
   // failures.
   EXPECT_TRUE(UnitTesting::runTests("Nothing/"));
   EXPECT_EQ(reportLines(),
             (std::vector<std::string>{"-- Running Nothing/ tests", "-- 0 tests run (with 0 sub-tests)"}));
}

TEST_F(UnitTestRegistryTest, TestsRunInTheMainScriptFolderAndTheFolderComesBack)
{
   const std::string before = Platform::workingDirectory();
   // Cleared first, so a directory left by an earlier run cannot satisfy the check.
   gSeenDirectory.clear();
   // The result is ignored because FailingChecks makes it false; only the directory matters here.
   UnitTesting::runTests("Registry/");
   EXPECT_EQ(std::filesystem::path(gSeenDirectory), mScriptDir);
   EXPECT_EQ(std::string(Platform::workingDirectory()), before);
}

TEST_F(UnitTestRegistryTest, RegisteredTestsRunInTheirFixedOrderAndPass)
{
   EXPECT_TRUE(UnitTesting::runTests("Zip/")) << ::testing::PrintToString(restest::lines());
   EXPECT_TRUE(UnitTesting::runTests("types/vector"));
   std::vector<std::string> order;
   for (UnitTesting::TestRegistry* walk = UnitTesting::TestRegistry::getFirst(); walk; walk = walk->getNext())
      order.push_back(walk->getName());
   // The program's own tests run last registered first; tests outside its
   // list count as registered after it.
   const char* const fixed[] = {"Zip/Write",
                                "Zip/Read",
                                "Zip/Misc",
                                "Types/Vector",
                                "Components/Composition",
                                "Components/BehaviorComponent",
                                "Components/SimpleComponent",
                                "Component/MoreAdvancedComponent"};
   // Both lists hold the same names, present in registry order and expected in the order of fixed,
   // so comparing them checks relative order only. A name absent from the registry drops out of
   // both: with just "Zip/Read" and "Zip/Misc" registered, each list would hold those two.
   std::vector<std::string> present;
   for (const std::string& name : order)
      if (std::find(std::begin(fixed), std::end(fixed), name) != std::end(fixed))
         present.push_back(name);
   std::vector<std::string> expected;
   for (const char* name : fixed)
      if (std::find(order.begin(), order.end(), name) != order.end())
         expected.push_back(name);
   EXPECT_EQ(present, expected);
   // Without a minimum, two empty lists would compare equal and the order check would prove
   // nothing.
   EXPECT_GE(expected.size(), 4u);
   // The tests registered above are not in the fixed list, so one of them has to lead the
   // registry.
   EXPECT_EQ(order[0].rfind("Registry/", 0), 0u);

   // The zip tests wrote only below the preferences folder.
   EXPECT_TRUE(std::filesystem::exists(std::string(getPrefsPath("unitTests/zip/WriteTons.zip"))));
   // The working copy must not turn up among the fixtures, where it would change the input of
   // later runs.
   EXPECT_FALSE(std::filesystem::exists(mScriptDir / "unitTests/zip/zipUnitTestWorking.zip"));
}
} // namespace
