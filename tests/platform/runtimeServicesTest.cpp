/*
 * Checks the platform's clocks, calendar, data folder, process exit and debug output against the C
 * library and the file system. Tests that depend on environment variables change them through
 * ScopedEnv, whose destructor restores the old value when the block ends, so the order of tests
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

namespace
{
void ensureStringTable()
{
   if (!_StringTable)
      StringTable::create();
}

bool isDirectory(const std::string& path)
{
   // A path that cannot be examined counts as no directory.
   struct stat st;
   return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv
{
   std::string name, old;
   bool had;
   // Keeps a copy of the old value before changing it. A null value removes the variable instead
   // of setting it.
   ScopedEnv(const char* n, const char* value) : name(n)
   {
      const char* o = std::getenv(n);
      had = o != nullptr;
      old = o ? o : "";
      if (value)
         setenv(n, value, 1);
      else
         unsetenv(n);
   }
   ~ScopedEnv()
   {
      if (had)
         setenv(name.c_str(), old.c_str(), 1);
      else
         unsetenv(name.c_str());
   }
};
} // namespace

TEST(RuntimeServices, ClocksAdvanceAndAgreeWithTheSystem)
{
   U32 before = Platform::realTimeMs();
   Platform::sleepMs(30);
   // Unsigned subtraction gives the right span even if the millisecond count wraps between the
   // readings.
   U32 elapsed = Platform::realTimeMs() - before;
   EXPECT_GE(elapsed, 30u);

   U32 now = U32(std::time(nullptr));
   U32 unix = Platform::unixTime();
   // Allows for one second boundary between the two calls. A clock running behind would wrap to a
   // huge value and fail.
   EXPECT_LE(unix - now, 1u);
}

TEST(RuntimeServices, LocalTimeMatchesTheCalendar)
{
   CalendarTime t;
   std::time_t now = std::time(nullptr);
   Platform::readLocalTime(t);
   std::tm tm{};
   localtime_r(&now, &tm);
   // The fields follow std::tm: the year counts from 1900 and months run from 0 to 11.
   EXPECT_EQ(t.year, tm.tm_year);
   EXPECT_EQ(t.month, tm.tm_mon);
   EXPECT_LE(t.month, 11);
   EXPECT_EQ(t.monthday, tm.tm_mday);
   EXPECT_EQ(t.weekday, tm.tm_wday);
   EXPECT_EQ(t.yearday, tm.tm_yday);
}

TEST(RuntimeServices, ApplicationDataFolderFollowsXdgAndIsCreated)
{
   ensureStringTable();
   std::string scratch = plxtest::makeScratchDir("appdata");
   std::string xdg = scratch + "/xdg/share";
   {
      ScopedEnv env("XDG_DATA_HOME", xdg.c_str());
      StringTableEntry folder = Platform::applicationDataFolder();
      EXPECT_STREQ(folder, xdg.c_str());
      EXPECT_TRUE(isDirectory(xdg));
      // Interned: the same text comes back at the same address.
      EXPECT_EQ(folder, Platform::applicationDataFolder());
   }
   {
      // A relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
      ScopedEnv env("XDG_DATA_HOME", "relative/share");
      ScopedEnv home("HOME", scratch.c_str());
      EXPECT_STREQ(Platform::applicationDataFolder(), (scratch + "/.local/share").c_str());
      EXPECT_TRUE(isDirectory(scratch + "/.local/share"));
   }
}

TEST(RuntimeServicesDeathTest, ExitProcessEndsWithTheCode)
{
   // The exit happens in a child process, so the test run itself goes on.
   EXPECT_EXIT(Platform::exitProcess(7), ::testing::ExitedWithCode(7), "");
}

TEST(RuntimeServices, DebugPrintEndsTheLine)
{
   ::testing::internal::CaptureStderr();
   platformDebugPrint("debug text");
   EXPECT_EQ(::testing::internal::GetCapturedStderr(), "debug text\n");
}
