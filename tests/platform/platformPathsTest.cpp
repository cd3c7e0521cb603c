/*
 * Checks Platform's path functions, largely through tables of input and expected text, so many
 * cases need nothing on disk. Where a result depends on process-wide state, such as the working
 * directory, an environment variable or the main script folder, the test sets that state first and
 * resets it before it ends, because later tests may share the process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

namespace
{
struct PathsTest : ::testing::Test
{
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
   }
};

// The result is copied out because the buffer ends with the call. size may be set lower to act as
// a shorter buffer, but must not exceed the 1024 bytes there are.
std::string absolute(const char* path, const char* base, bool keepDotDot = false, U32 size = 1024)
{
   char buffer[1024];
   return Platform::makeAbsolutePath(path, buffer, size, base, keepDotDot);
}

// Changes the working directory for one test and puts it back.
struct ScopedCwd
{
   std::string old;
   explicit ScopedCwd(const std::string& dir)
   {
      char buffer[4096];
      old = getcwd(buffer, sizeof(buffer)) ? buffer : "/";
      EXPECT_EQ(chdir(dir.c_str()), 0);
   }
   ~ScopedCwd() { EXPECT_EQ(chdir(old.c_str()), 0); }
};
} // namespace

TEST_F(PathsTest, AbsolutePathRecognition)
{
   // A drive letter with its colon is enough, without a slash: "x:" is absolute while "x" below is
   // not. "\\server" starts with a single backslash in memory.
   for (const char* p : {"/tmp", "c:/game", "c:", "x:", "\\server"})
      EXPECT_TRUE(Platform::isAbsolutePath(p)) << p;
   for (const char* p : {"", "game", "./x", "../x", "x"})
      EXPECT_FALSE(Platform::isAbsolutePath(p)) << p;
}

TEST_F(PathsTest, MakeAbsolutePathFoldsAgainstTheBase)
{
   struct Case
   {
      const char* path;
      const char* base;
      bool keepDotDot;
      const char* expected;
   } cases[] = {
       {"data/../x.cs", "c:/game", false, "c:/game/x.cs"},
       {"data/../x.cs", "c:/game", true, "c:/game/data/../x.cs"},
       {"./a/./b", "/base/", false, "/base/a/b"},
       {"a\\b\\c.cs", "/base", false, "/base/a/b/c.cs"},
       {"a//b", "/base", false, "/base/a/b"},
       {"..", "/tmp", false, "/"},
       {"../../x", "/a", false, "/x"},
       {"../../x", "c:/game", false, "c:/x"},
       // Already absolute: kept, only separators change. A rooted path is a real
       // path on this system and gets no drive letter.
       {"/tmp/x", "c:/game", false, "/tmp/x"},
       {"c:\\dir\\f.cs", "/base", false, "c:/dir/f.cs"},
   };
   // Extra ".." parts stop at the root: "../../x" against "/a" drops a, finds nothing more to drop
   // and gives "/x"; with a drive it stops behind "c:". keepDotDot leaves ".." in the text.
   for (const Case& c : cases)
      EXPECT_EQ(absolute(c.path, c.base, c.keepDotDot), c.expected) << c.path << " against " << c.base;
}

TEST_F(PathsTest, MakeAbsolutePathCutsAtTheBufferAndDefaultsToTheWorkingDirectory)
{
   // The size counts the terminating zero: of "/b/abcdef" five characters fit into 6 bytes, which
   // leaves "/b/ab". The next call can pass a null base because its path is absolute already.
   EXPECT_EQ(absolute("abcdef", "/b", false, 6), "/b/ab");
   EXPECT_EQ(absolute("/long/path", nullptr, false, 5), "/lon");

   std::string dir = plxtest::makeScratchDir("abs");
   ScopedCwd cwd(dir);
   char real[4096];
   ASSERT_NE(realpath(dir.c_str(), real), nullptr);
   EXPECT_EQ(absolute("sub/f.cs", nullptr), std::string(real) + "/sub/f.cs");
}

TEST_F(PathsTest, MakeRelativePath)
{
   struct Case
   {
      const char* path;
      const char* to;
      const char* expected;
   } cases[] = {
       {"c:/game/data/a.cs", "c:/game/scripts", "../data/a.cs"},
       {"c:/game/data", "c:/game/data/", "."},
       {"c:/game/data/", "c:/game/data", "./"},
       {"C:/Game/Data/x", "c:/game/data", "x"},
       {"c:/game", "c:/game/data", ".."},
       {"c:/gamex/a", "c:/game", "../gamex/a"},
       {"/home/u/a/b/c", "/home/u/x/y", "../../a/b/c"},
       {"relative/path", "/anything", "relative/path"},
   };
   // Shared leading folders are dropped, and each folder left in "to" becomes one "..": for
   // /home/u/x/y that is two, then a/b/c. Case is ignored, whole names are compared (gamex is not
   // game), and a relative path comes back unchanged.
   for (const Case& c : cases)
      EXPECT_STREQ(Platform::makeRelativePath(c.path, c.to), c.expected) << c.path << " to " << c.to;
}

TEST_F(PathsTest, StripPrefixTakesWholeFoldersOnly)
{
   EXPECT_STREQ(Platform::stripPrefix("c:/game/data/x.cs", "c:/game"), "data/x.cs");
   EXPECT_STREQ(Platform::stripPrefix("C:/GAME/data", "c:/game/"), "data");
   EXPECT_STREQ(Platform::stripPrefix("c:/game", "c:/game"), "");
   // Null means not below the prefix, while "" above means the path is the prefix itself.
   // "c:/gamedata" begins with the same letters but is another folder.
   EXPECT_EQ(Platform::stripPrefix("c:/gamedata/x", "c:/game"), nullptr);
   EXPECT_EQ(Platform::stripPrefix("d:/other", "c:/game"), nullptr);
}

TEST_F(PathsTest, StripKnownRootTriesScriptFolderThenWorkingDirectoryThenPrefs)
{
   std::string dir = plxtest::makeScratchDir("roots");
   ScopedCwd cwd(dir);
   std::string work = Platform::workingDirectory();
   StringTableEntry oldMain = Platform::mainScriptDirectory();
   // The script folder lies inside the working directory, so both roots fit main.cs. The result
   // "main.cs" rather than "game/main.cs" shows that the script folder is tried first.
   Platform::setMainScriptDirectory((work + "/game").c_str());
   EXPECT_STREQ(Platform::stripKnownRoot((work + "/game/main.cs").c_str()), "main.cs");
   EXPECT_STREQ(Platform::stripKnownRoot((work + "/other/x.cs").c_str()), "other/x.cs");
   std::string prefs = std::string(getPrefsPath()) + "/prefs.cs";
   EXPECT_STREQ(Platform::stripKnownRoot(prefs.c_str()), "prefs.cs");
   const char* elsewhere = "/nowhere/x.cs";
   EXPECT_EQ(Platform::stripKnownRoot(elsewhere), elsewhere);
   Platform::setMainScriptDirectory(oldMain);
}

TEST_F(PathsTest, MainScriptDirectoryDefaultsToTheProgramFolder)
{
   // Holds only while no other folder is set, which is why the test above puts the old one back.
   EXPECT_STREQ(Platform::mainScriptDirectory(), Platform::executablePath());
}

TEST_F(PathsTest, PrefsPathFromCompanyAndProduct)
{
   std::string xdg = plxtest::makeScratchDir("prefs");
   setenv("XDG_DATA_HOME", xdg.c_str(), 1);
   Con::setVariable("$Game::CompanyName", "Studio");
   Con::setVariable("$Game::ProductName", "Game");
   EXPECT_STREQ(getPrefsPath("prefs.cs"), (xdg + "/Studio/Game/prefs.cs").c_str());
   EXPECT_STREQ(getPrefsPath(), (xdg + "/Studio/Game").c_str());
   // An empty company name drops its level instead of leaving a double slash. With both names
   // empty, a built-in folder name is used.
   Con::setVariable("$Game::CompanyName", "");
   EXPECT_STREQ(getPrefsPath("prefs.cs"), (xdg + "/Game/prefs.cs").c_str());
   Con::setVariable("$Game::ProductName", "");
   EXPECT_STREQ(getPrefsPath("prefs.cs"), (xdg + "/Corvid Forge/prefs.cs").c_str());
   EXPECT_STREQ(getPrefsPath(), (xdg + "/Corvid Forge").c_str());

   for (const char* bad : {"../x", "~/x", "a/./b"})
   {
      ::testing::internal::CaptureStdout();
      EXPECT_EQ(getPrefsPath(bad), nullptr) << bad;
      std::string out = ::testing::internal::GetCapturedStdout();
      EXPECT_NE(out.find(std::string("getPrefsPath - Filename (") + bad + ") cannot be relative."), std::string::npos);
   }
   unsetenv("XDG_DATA_HOME");
}

TEST_F(PathsTest, TempFileNameCreatesAPrivateFileWithTheNamePattern)
{
   std::string dir = plxtest::makeScratchDir("temp");
   setenv("TMPDIR", dir.c_str(), 1);
   std::string first = Platform::tempFileName();
   std::string second = Platform::tempFileName();
   EXPECT_NE(first, second);
   // "<folder>/plx.<8 hex digits>.<2 hex digits>.tmp"
   ASSERT_EQ(first.rfind(dir + "/plx.", 0), 0u) << first;
   // "/plx." is 5 characters long. The rest is 8 + 1 + 2 + 4 = 15: hex digits, a dot, hex digits
   // and ".tmp", so the first character that is no hex digit stands at index 8.
   std::string tail = first.substr(dir.size() + 5);
   ASSERT_EQ(tail.size(), 15u) << first;
   EXPECT_EQ(tail.find_first_not_of("0123456789abcdef"), 8u);
   EXPECT_EQ(tail.substr(8, 1), ".");
   EXPECT_EQ(tail.substr(9, 2).find_first_not_of("0123456789abcdef"), std::string::npos);
   EXPECT_EQ(tail.substr(11), ".tmp");
   struct stat st;
   ASSERT_EQ(stat(first.c_str(), &st), 0);
   EXPECT_TRUE(S_ISREG(st.st_mode));
   EXPECT_EQ(st.st_size, 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);

   // With no usable temporary folder the working directory takes its place.
   setenv("TMPDIR", (dir + "/missing").c_str(), 1);
   std::string work = plxtest::makeScratchDir("tempcwd");
   {
      ScopedCwd cwd(work);
      std::string inWork = Platform::tempFileName();
      EXPECT_EQ(inWork.rfind(std::string(Platform::workingDirectory()) + "/plx.", 0), 0u) << inWork;
   }
   unsetenv("TMPDIR");
}

TEST_F(PathsTest, ExcludedDirectoriesCompareExactly)
{
   Platform::clearExcludedDirectories();
   Platform::addExcludedDirectory(".svn");
   Platform::addExcludedDirectory("CVS");
   EXPECT_TRUE(Platform::isExcludedDirectory("CVS"));
   EXPECT_FALSE(Platform::isExcludedDirectory("cvs"));
   EXPECT_FALSE(Platform::isExcludedDirectory(".sv"));
   Platform::clearExcludedDirectories();
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
}

TEST_F(PathsTest, RandomFractionIsInsideTheOpenInterval)
{
   F32 previous = -1.0f;
   bool changed = false;
   for (int i = 0; i < 1000; i++)
   {
      F32 f = Platform::randomFraction();
      EXPECT_GT(f, 0.0f);
      EXPECT_LT(f, 1.0f);
      // previous starts at -1, so the first value cannot count as a change. Equal neighbours are
      // allowed; only 1000 equal values in a row fail the test.
      changed = changed || (previous >= 0 && f != previous);
      previous = f;
   }
   EXPECT_TRUE(changed);
}
