/*
 * Runs the file search, path matching and locks of the winapi layer against real files and live
 * objects. The file tests each fill a scratch folder, then look names up in the wrong case and
 * compare what comes back with what is on disk. A failed search returns a null handle and leaves
 * its reason in the last error, which has to be read before another call. The lock tests step one
 * semaphore and one mutex through allowed and refused calls, all on one thread.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>

#include "harness/testEnvironment.h"
#include "platformWin32/winapi/files.h"
#include "platformWin32/winapi/threads.h"

namespace
{
// Gathers the matches in a set, so the order in which the folder is listed does not matter. A
// search that finds nothing gives an empty set.
std::set<std::string> findAll(const std::string& pattern)
{
   std::set<std::string> names;
   winapi::FindData data;
   winapi::FindHandle find = winapi::findFirstFile(pattern.c_str(), data);
   if (!find)
      return names;
   // The first match is already in data, so it is stored before findNextFile overwrites it.
   do
      names.insert(data.fileName);
   while (winapi::findNextFile(find, data));
   winapi::findClose(find);
   return names;
}
} // namespace

TEST(WinapiFiles, ResolvePathMatchesEachComponentWithoutCase)
{
   std::string dir = plxtest::makeScratchDir("resolve");
   ASSERT_EQ(mkdir((dir + "/Assets").c_str(), 0755), 0);
   ASSERT_EQ(mkdir((dir + "/Assets/Images").c_str(), 0755), 0);
   ASSERT_TRUE(plxtest::writeFile(dir + "/Assets/Images/Logo.PNG", "x"));
   struct Case
   {
      std::string path, expected;
   } cases[] = {
       {dir + "/Assets/Images/Logo.PNG", dir + "/Assets/Images/Logo.PNG"},
       {dir + "/assets/IMAGES/logo.png", dir + "/Assets/Images/Logo.PNG"},
       {dir + "\\assets\\images\\", dir + "/Assets/Images/"},
       // The first component that exists in no case ends the matching; the rest stays as given.
       {dir + "/ASSETS/New/Sub/File", dir + "/Assets/New/Sub/File"},
       {dir + "/assets/./images/../Images/LOGO.png", dir + "/Assets/./Images/../Images/Logo.PNG"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(winapi::resolvePath(c.path.c_str()), c.expected) << c.path;
}

TEST(WinapiFiles, FindMatchesPatternsWithoutCaseAndReportsErrors)
{
   std::string dir = plxtest::makeScratchDir("find");
   for (const char* name : {"a.TXT", "b.txt", "c.cs", ".hidden"})
      ASSERT_TRUE(plxtest::writeFile(dir + "/" + name, "x"));
   EXPECT_EQ(findAll(dir + "/*.txt"), (std::set<std::string>{"a.TXT", "b.txt"}));
   EXPECT_EQ(findAll(dir + "/?.CS"), (std::set<std::string>{"c.cs"}));
   EXPECT_EQ(findAll(dir + "/*.*"), (std::set<std::string>{".", "..", "a.TXT", "b.txt", "c.cs", ".hidden"}));

   winapi::FindData data;
   EXPECT_EQ(winapi::findFirstFile((dir + "/*.none").c_str(), data), nullptr);
   // The two codes tell a folder without a match from a folder that does not exist.
   EXPECT_EQ(winapi::getLastError(), U32(winapi::ErrorFileNotFound));
   EXPECT_EQ(winapi::findFirstFile((dir + "/missing/*").c_str(), data), nullptr);
   EXPECT_EQ(winapi::getLastError(), U32(winapi::ErrorPathNotFound));
}

TEST(WinapiThreads, SemaphoreStopsAtItsMaximumAndTimesOut)
{
   winapi::SemaphoreObject* s = winapi::createSemaphore(1, 2);
   ASSERT_NE(s, nullptr);
   // The count starts at 1 of 2. One release makes it 2, the next would make 3 and is refused, two
   // waits bring it to 0, and the third wait runs out.
   EXPECT_TRUE(winapi::releaseSemaphore(s));
   EXPECT_FALSE(winapi::releaseSemaphore(s));
   EXPECT_EQ(winapi::waitSemaphore(s, 0), winapi::WaitObject0);
   EXPECT_EQ(winapi::waitSemaphore(s, 0), winapi::WaitObject0);
   EXPECT_EQ(winapi::waitSemaphore(s, 10), winapi::WaitTimeout);
   winapi::closeSemaphore(s);
   // A starting count above the maximum gives no semaphore at all.
   EXPECT_EQ(winapi::createSemaphore(3, 2), nullptr);
}

TEST(WinapiThreads, MutexUnlockByANonOwnerFails)
{
   winapi::MutexObject* m = winapi::createMutex();
   ASSERT_NE(m, nullptr);
   EXPECT_FALSE(winapi::releaseMutex(m)); // not locked by this thread
   EXPECT_EQ(winapi::waitMutex(m, winapi::Infinite), winapi::WaitObject0);
   EXPECT_TRUE(winapi::releaseMutex(m));
   winapi::closeMutex(m);
}
