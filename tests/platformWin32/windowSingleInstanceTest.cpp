// The single-instance claim over lock files in the user's runtime folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "harness/testEnvironment.h"
#include "platformWin32/winWindow.h"
#include "platformWin32/winapi/instance.h"

namespace
{
// Gives the lock file's path for a mutex name, or empty text when the name yields none.
std::string lockPath(const char* name)
{
   UTF16 wide[512];
   winapi::textToWide(name, wide, 512);
   char path[2048];
   if (!winapi::mutexLockPath(wide, path, sizeof(path)))
      return "";
   return path;
}

// Each test has its own runtime folder, so locks held elsewhere on the machine cannot affect it.
// The claim belongs to the process and would outlast the test, hence the release in TearDown.
class SingleInstance : public ::testing::Test
{
 protected:
   std::string runtimeDir;
   void SetUp() override
   {
      runtimeDir = plxtest::makeScratchDir("runtime");
      setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
   }
   void TearDown() override { Platform::releaseSingleInstance(); }
};
} // namespace

TEST_F(SingleInstance, SecondClaimFailsUntilTheFirstIsReleased)
{
   EXPECT_TRUE(Platform::claimSingleInstance("CorvidTest"));
   EXPECT_FALSE(Platform::claimSingleInstance("CorvidTest"));
   // A different name is a different claim.
   UTF16 otherName[16];
   winapi::textToWide("OtherName", otherName, 16);
   winapi::HANDLE other = winapi::CreateMutex(true, otherName);
   ASSERT_NE(other, nullptr);
   // CreateMutex can return a handle for a name already in use, so the last error is what shows
   // this one was new.
   EXPECT_EQ(winapi::GetLastError(), winapi::ERROR_SUCCESS);
   winapi::CloseHandle(other);
   Platform::releaseSingleInstance();
   EXPECT_TRUE(Platform::claimSingleInstance("CorvidTest"));
}

TEST_F(SingleInstance, AnotherProcessHoldingTheNameRefusesTheClaim)
{
   // The child reports over ready and then waits on done, so it still holds the claim while the
   // parent tries.
   int ready[2], done[2];
   ASSERT_EQ(pipe(ready), 0);
   ASSERT_EQ(pipe(done), 0);
   // Forked before the parent claims anything, so the child inherits no lock.
   pid_t child = fork();
   ASSERT_GE(child, 0);
   if (child == 0)
   {
      const bool claimed = Platform::claimSingleInstance("CorvidTest");
      char c = claimed ? '1' : '0';
      (void)!write(ready[1], &c, 1);
      (void)!read(done[0], &c, 1);
      // Leaves at once, without TearDown's release, so the claim ends through the process ending.
      _exit(0);
   }
   char c = 0;
   ASSERT_EQ(read(ready[0], &c, 1), 1);
   EXPECT_EQ(c, '1');
   EXPECT_FALSE(Platform::claimSingleInstance("CorvidTest"));
   // The claim ends with its process.
   (void)!write(done[1], &c, 1);
   int status = 0;
   // The child must be gone before the parent claims again.
   waitpid(child, &status, 0);
   EXPECT_TRUE(Platform::claimSingleInstance("CorvidTest"));
   for (int fd : {ready[0], ready[1], done[0], done[1]})
      close(fd);
}

TEST_F(SingleInstance, LockFileLivesInTheRuntimeFolderWithASafeName)
{
   EXPECT_EQ(lockPath("CorvidTest"), runtimeDir + "/plx-CorvidTest.lock");
   // The leading dot, the slashes and the space each become an underscore; the second dot stays.
   EXPECT_EQ(lockPath("../a b/c"), runtimeDir + "/plx-_._a_b_c.lock");
   EXPECT_EQ(lockPath(""), "");

   // Without a runtime folder: the shared temporary folder, the user's id in the name.
   unsetenv("XDG_RUNTIME_DIR");
   EXPECT_EQ(lockPath("CorvidTest"), "/tmp/plx-" + std::to_string(getuid()) + "-CorvidTest.lock");
   // A relative folder is treated like none.
   setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
   EXPECT_EQ(lockPath("x"), "/tmp/plx-" + std::to_string(getuid()) + "-x.lock");
}
