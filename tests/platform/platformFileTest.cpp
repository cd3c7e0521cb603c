/*
 * Tests File and the file-system side of Platform against real entries on disk. The fixture gives
 * its tests a scratch folder, at() turns names into paths inside it, and input comes from the
 * plxtest helpers or plain POSIX calls, so that results can be checked by another route such as
 * stat. Some state is shared by the whole process: the working directory, the excluded folder list
 * and the console variable that feeds it. Tests that change it put it back or empty it before they
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "platformWin32/winDirectoryResolver.h"

namespace
{
struct FileTest : ::testing::Test
{
   std::string dir;
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      dir = plxtest::makeScratchDir("files");
   }
   std::string at(const std::string& relative) const { return dir + "/" + relative; }
   // mkdir makes one level at a time, so a parent has to stand before its children in the list, as
   // "Data" before "Data/Sub". A failing ASSERT leaves only this helper, not the test that called
   // it.
   void makeDirs(const std::vector<std::string>& folders) const
   {
      for (const std::string& f : folders)
         ASSERT_EQ(mkdir(at(f).c_str(), 0755), 0) << f;
   }
};

// Asks the system directly instead of Platform, so the spelling of the path has to match the disk
// exactly where file names are case-sensitive. True for folders too.
bool exists(const std::string& path)
{
   struct stat st;
   return stat(path.c_str(), &st) == 0;
}

// Copies the text of the entries, so sets compare by content and not by pointer. Order and
// duplicates are lost; a test that cares about order must look at the list itself.
std::set<std::string> toSet(const Vector<StringTableEntry>& list)
{
   std::set<std::string> out;
   for (StringTableEntry e : list)
      out.insert(e);
   return out;
}
} // namespace

TEST_F(FileTest, NewFileIsClosed)
{
   File f;
   EXPECT_EQ(f.status(), File::Closed);
   EXPECT_FALSE(f.hasCapability(File::FileRead));
   EXPECT_EQ(f.sizeInBytes(), 0u);
   EXPECT_EQ(f.closeHandle(), File::Closed);
   char c;
   EXPECT_EQ(f.readBytes(1, &c), File::Closed);
   EXPECT_EQ(f.writeBytes(1, "x"), File::Closed);
   EXPECT_EQ(f.seekTo(0), File::Closed);
}

TEST_F(FileTest, OpenModesAndCapabilities)
{
   std::string path = at("modes.bin");
   File f;
   EXPECT_EQ(f.openPath(path.c_str(), File::Read), File::IOError); // missing
   EXPECT_EQ(f.status(), File::IOError);
   EXPECT_EQ(f.openPath(at("missing/dir/x").c_str(), File::Write), File::UnknownError); // no such folder

   EXPECT_EQ(f.openPath(path.c_str(), File::WriteAppend), File::Ok); // created
   EXPECT_TRUE(exists(path));
   EXPECT_EQ(f.writeBytes(6, "abcdef"), File::Ok);

   struct Case
   {
      File::AccessMode mode;
      bool read, write;
   } cases[] = {{File::Read, true, false},
                {File::Write, false, true},
                {File::ReadWrite, true, true},
                {File::WriteAppend, false, true}};
   for (const Case& c : cases)
   {
      EXPECT_EQ(f.openPath(path.c_str(), c.mode), File::Ok) << c.mode; // closes the earlier handle first
      EXPECT_EQ(f.hasCapability(File::FileRead), c.read) << c.mode;
      EXPECT_EQ(f.hasCapability(File::FileWrite), c.write) << c.mode;
   }
   EXPECT_EQ(f.closeHandle(), File::Closed);
   EXPECT_EQ(f.closeHandle(), File::Closed);

   // A folder is not a file.
   EXPECT_EQ(f.openPath(dir.c_str(), File::Read), File::UnknownError);
}

TEST_F(FileTest, WriteModeEmptiesAndAppendKeepsAtPositionZero)
{
   std::string path = at("keep.txt");
   ASSERT_TRUE(plxtest::writeFile(path, "0123456789"));
   File f;
   ASSERT_EQ(f.openPath(path.c_str(), File::WriteAppend), File::Ok);
   // WriteAppend keeps the ten bytes but starts at position 0, so the two bytes written below
   // replace "01" and leave "23456789" behind them.
   EXPECT_EQ(f.currentPosition(), 0u);
   EXPECT_EQ(f.sizeInBytes(), 10u);
   EXPECT_EQ(f.seekTo(0, false), File::Ok);
   EXPECT_EQ(f.writeBytes(2, "ab"), File::Ok);
   f.closeHandle();
   EXPECT_EQ(plxtest::readFile(path), "ab23456789");

   ASSERT_EQ(f.openPath(path.c_str(), File::Write), File::Ok);
   EXPECT_EQ(f.sizeInBytes(), 0u);
   f.closeHandle();
   EXPECT_EQ(plxtest::readFile(path), "");
}

TEST_F(FileTest, ReadingPastTheEndGivesEos)
{
   std::string path = at("short.txt");
   ASSERT_TRUE(plxtest::writeFile(path, "abcd"));
   File f;
   ASSERT_EQ(f.openPath(path.c_str(), File::Read), File::Ok);
   char buffer[16] = {};
   // 99 is a value no read here can give, so a 0 afterwards shows that the count is written even
   // when no bytes arrive.
   U32 read = 99;
   EXPECT_EQ(f.readBytes(0, buffer, &read), File::Ok);
   EXPECT_EQ(read, 0u);
   // Ten bytes are asked for and four are left. EOS here does not mean that nothing was read: the
   // caller must still use the count.
   EXPECT_EQ(f.readBytes(10, buffer, &read), File::EOS);
   EXPECT_EQ(read, 4u);
   EXPECT_EQ(std::string(buffer, 4), "abcd");
   read = 99;
   EXPECT_EQ(f.readBytes(10, buffer, &read), File::EOS);
   EXPECT_EQ(read, 0u);

   // Seeking back inside the file makes it readable again.
   EXPECT_EQ(f.seekTo(2), File::Ok);
   // Exactly the two remaining bytes are asked for, so the result is Ok although the position is
   // now 4, the size. EOS comes when a read wants more than is left.
   EXPECT_EQ(f.readBytes(2, buffer, &read), File::Ok);
   EXPECT_EQ(std::string(buffer, 2), "cd");
   EXPECT_EQ(f.currentPosition(), 4u);
}

TEST_F(FileTest, SeekingToTheSizeGivesEos)
{
   std::string path = at("seek.bin");
   File f;
   ASSERT_EQ(f.openPath(path.c_str(), File::ReadWrite), File::Ok);
   // seekTo answers EOS when the target equals the size, here 0 and 0. That state does not block
   // writing, as the next line shows.
   EXPECT_EQ(f.seekTo(0), File::EOS); // empty file
   EXPECT_EQ(f.writeBytes(5, "hello"), File::Ok);
   EXPECT_EQ(f.seekTo(5), File::EOS);
   // Relative moves from position 5 in a file of 5 bytes: 5 - 2 = 3 is Ok, 3 + 1 = 4 is Ok, and 4
   // + 1 = 5 is the size again and gives EOS.
   EXPECT_EQ(f.seekTo(-2, false), File::Ok);
   EXPECT_EQ(f.currentPosition(), 3u);
   EXPECT_EQ(f.seekTo(1, false), File::Ok);
   EXPECT_EQ(f.seekTo(1, false), File::EOS);
   EXPECT_EQ(f.sizeInBytes(), 5u);
   // 5 - 100 = -95. The error stays in the status, and sizeInBytes() then gives 0 although the
   // file still holds five bytes.
   EXPECT_EQ(f.seekTo(-100, false), File::UnknownError); // before the start
   EXPECT_EQ(f.sizeInBytes(), 0u);                       // not Ok or EOS any more
}

TEST_F(FileTest, LookupsIgnoreCaseAndAcceptBackslashes)
{
   makeDirs({"Data", "Data/Sub"});
   ASSERT_TRUE(plxtest::writeFile(at("Data/Sub/File.TXT"), "content"));
   File f;
   for (const char* name : {"Data/Sub/File.TXT", "data/sub/file.txt", "DATA\\SUB\\file.Txt"})
   {
      EXPECT_EQ(f.openPath(at(name).c_str(), File::Read), File::Ok) << name;
      EXPECT_EQ(f.sizeInBytes(), 7u) << name;
   }
   // A new file goes into the existing folders, with its own name as given.
   ASSERT_EQ(f.openPath(at("data/SUB/New.txt").c_str(), File::Write), File::Ok);
   f.closeHandle();
   // The exact spelling shows that the file landed in the folders already there and not in a new
   // data/SUB beside them.
   EXPECT_TRUE(exists(at("Data/Sub/New.txt")));
   EXPECT_TRUE(Platform::pathIsFile(at("DATA/sub/new.TXT").c_str()));
   EXPECT_TRUE(Platform::pathIsDirectory(at("data/SUB").c_str()));
   EXPECT_EQ(Platform::fileSize(at("data/sub/FILE.txt").c_str()), 7);
}

TEST_F(FileTest, EntryQueries)
{
   makeDirs({"folder"});
   ASSERT_TRUE(plxtest::writeFile(at("five.txt"), "12345"));
   EXPECT_TRUE(Platform::pathIsFile(at("five.txt").c_str()));
   EXPECT_FALSE(Platform::pathIsFile(at("folder").c_str()));
   EXPECT_FALSE(Platform::pathIsFile("/dev/null")); // a device is no plain file
   EXPECT_TRUE(Platform::pathIsDirectory(at("folder").c_str()));
   EXPECT_FALSE(Platform::pathIsDirectory(at("five.txt").c_str()));
   EXPECT_EQ(Platform::fileSize(at("five.txt").c_str()), 5);
   EXPECT_EQ(Platform::fileSize(at("folder").c_str()), -1);
   EXPECT_EQ(Platform::fileSize(at("none").c_str()), -1);
   for (const char* empty : {static_cast<const char*>(nullptr), ""})
   {
      EXPECT_FALSE(Platform::pathIsFile(empty));
      EXPECT_FALSE(Platform::pathIsDirectory(empty));
      EXPECT_EQ(Platform::fileSize(empty), -1);
   }
}

TEST_F(FileTest, FileTimesCompare)
{
   std::string older = at("older"), newer = at("newer");
   ASSERT_TRUE(plxtest::writeFile(older, "a"));
   ASSERT_TRUE(plxtest::writeFile(newer, "b"));
   timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
   ASSERT_EQ(utimensat(AT_FDCWD, older.c_str(), times, 0), 0);
   // 500 ns are five steps of 100 ns, so a comparison that dropped the fraction of a second would
   // find the two files equal.
   times[1].tv_nsec = 500; // later by less than a second
   ASSERT_EQ(utimensat(AT_FDCWD, newer.c_str(), times, 0), 0);

   FileTime a, b, created;
   ASSERT_TRUE(Platform::getFileTimes(older.c_str(), &created, &a));
   ASSERT_TRUE(Platform::getFileTimes(newer.c_str(), nullptr, &b));
   // 2001-09-09 01:46:40 UTC in 100 ns steps since 1601.
   U64 expected = (1000000000ull + 11644473600ull) * 10000000ull;
   // 12644473600 seconds times 10000000 steps give 126444736000000000, too large for 32 bits, so
   // high holds the upper half and low the lower.
   EXPECT_EQ((U64(a.high) << 32) | a.low, expected);
   EXPECT_EQ(Platform::compareFileTimes(b, a), 1);
   EXPECT_EQ(Platform::compareFileTimes(a, b), -1);
   EXPECT_EQ(Platform::compareFileTimes(a, a), 0);
   // low is 0 and so below a.low, but high is one greater; the result 1 shows that high decides
   // before low.
   FileTime highDiffers{0, a.high + 1};
   EXPECT_EQ(Platform::compareFileTimes(highDiffers, a), 1);
   EXPECT_FALSE(Platform::getFileTimes(at("none").c_str(), &a, &b));
}

TEST_F(FileTest, CreatePathDirectoriesStopsAtTheLastSlash)
{
   ::testing::internal::CaptureStdout();
   // Everything up to the last slash is made as folders; c.txt behind it is taken as a file name
   // and left alone. The second argument turns on the message.
   EXPECT_TRUE(Platform::createPathDirectories(at("a/b/c.txt").c_str(), true));
   std::string out = ::testing::internal::GetCapturedStdout();
   EXPECT_NE(out.find("creating path " + at("a/b/c.txt")), std::string::npos);
   EXPECT_TRUE(Platform::pathIsDirectory(at("a/b").c_str()));
   EXPECT_FALSE(exists(at("a/b/c.txt")));
   EXPECT_TRUE(Platform::createPathDirectories(at("a/b/d/").c_str())); // existing parts are no failure
   EXPECT_TRUE(Platform::pathIsDirectory(at("a/b/d").c_str()));
}

TEST_F(FileTest, RemoveAndRename)
{
   makeDirs({"empty", "full"});
   ASSERT_TRUE(plxtest::writeFile(at("full/x"), "x"));
   ASSERT_TRUE(plxtest::writeFile(at("f"), "f"));
   EXPECT_TRUE(Platform::removePath(at("f").c_str()));
   EXPECT_FALSE(exists(at("f")));
   EXPECT_TRUE(Platform::removePath(at("empty").c_str()));
   EXPECT_FALSE(Platform::removePath(at("full").c_str()));
   EXPECT_FALSE(Platform::removePath(at("none").c_str()));

   EXPECT_TRUE(Platform::renamePath(at("full/x").c_str(), at("moved").c_str()));
   EXPECT_EQ(plxtest::readFile(at("moved")), "x");
   ASSERT_TRUE(plxtest::writeFile(at("other"), "o"));
   EXPECT_FALSE(Platform::renamePath(at("other").c_str(), at("moved").c_str())); // never replaces
   EXPECT_EQ(plxtest::readFile(at("moved")), "x");
}

TEST_F(FileTest, WorkingDirectoryExecutableAndTempFolder)
{
   std::string old = Platform::workingDirectory();
   ASSERT_TRUE(Platform::setWorkingDirectory(dir.c_str()));
   char real[4096];
   // The system reports the working directory with links resolved, so the scratch path must be
   // resolved too before the two can be compared.
   ASSERT_NE(realpath(dir.c_str(), real), nullptr);
   EXPECT_STREQ(Platform::workingDirectory(), real);
   EXPECT_FALSE(Platform::setWorkingDirectory(at("none").c_str()));
   ASSERT_TRUE(Platform::setWorkingDirectory(old.c_str()));

   char exe[4096];
   // readlink adds no terminating zero: one byte is kept free for it, and it is set at exe[n].
   ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
   ASSERT_GT(n, 0);
   exe[n] = 0;
   std::string full = exe;
   EXPECT_EQ(std::string(Platform::executablePath()), full.substr(0, full.rfind('/')));
   EXPECT_EQ(std::string(Platform::executableName()), full.substr(full.rfind('/') + 1));

   std::string temp = Platform::tempDirectory();
   ASSERT_FALSE(temp.empty());
   EXPECT_EQ(temp.back(), '/');
}

TEST_F(FileTest, SubDirectoryQueries)
{
   makeDirs({"Parent", "Parent/Child", "Flat", "Hidden", "Hidden/CVS"});
   ASSERT_TRUE(plxtest::writeFile(at("Flat/file"), "x"));
   EXPECT_TRUE(Platform::isSubDirectory(at("Parent").c_str(), "Child"));
   EXPECT_FALSE(Platform::isSubDirectory(at("Parent").c_str(), "child"));
   EXPECT_FALSE(Platform::isSubDirectory(at("Flat").c_str(), "file"));

   // Names are separated by semicolons; hasSubDirectories loads them into the excluded list for
   // the length of a call. Hidden has no child but CVS, so it counts as having none.
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", ".svn;CVS");
   EXPECT_TRUE(Platform::hasSubDirectories(at("Parent").c_str()));
   EXPECT_TRUE(Platform::hasSubDirectories((at("Parent") + "/").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectories(at("Flat").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectories(at("Hidden").c_str()));
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS")); // the list is cleared again
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", "");
}

TEST_F(FileTest, ListFilesByDepthSkipsExcludedFolders)
{
   makeDirs({"root", "root/sub", "root/sub/deep", "root/CVS", "root/cvs"});
   for (const char* f :
        {"root/a.txt", "root/sub/b.txt", "root/sub/deep/c.txt", "root/CVS/skip.txt", "root/cvs/kept.txt"})
      ASSERT_TRUE(plxtest::writeFile(at(f), f));
   std::string root = at("root");

   // The list is filled by hand here, not from the console variable. It compares case, so CVS is
   // skipped while cvs is listed.
   Platform::clearExcludedDirectories();
   Platform::addExcludedDirectory("CVS");
   // Gives each entry as "folder|file", so a wrong split between pathName and itemName shows up.
   // Each file holds its own relative name, so sizes differ: "root/a.txt" has 10 bytes,
   // "root/sub/b.txt" 14.
   auto list = [&](S32 depth)
   {
      Vector<FileListEntry> entries;
      EXPECT_TRUE(Platform::listFiles(root.c_str(), entries, depth));
      std::set<std::string> out;
      for (const FileListEntry& e : entries)
      {
         out.insert(std::string(e.pathName) + "|" + e.itemName);
         EXPECT_EQ(S32(e.itemSize), Platform::fileSize((std::string(e.pathName) + "/" + e.itemName).c_str()));
      }
      return out;
   };
   // Depth counts the folder levels below the base: 0 lists the base alone, 1 adds its direct
   // subfolders, -1 has no limit.
   EXPECT_EQ(list(0), (std::set<std::string>{root + "|a.txt"}));
   EXPECT_EQ(list(1), (std::set<std::string>{root + "|a.txt", root + "/sub|b.txt", root + "/cvs|kept.txt"}));
   EXPECT_EQ(list(-1), (std::set<std::string>{root + "|a.txt", root + "/sub|b.txt", root + "/sub/deep|c.txt",
                                              root + "/cvs|kept.txt"}));
   Platform::clearExcludedDirectories();

   Vector<FileListEntry> none;
   EXPECT_FALSE(Platform::listFiles(at("missing").c_str(), none, -1));
   EXPECT_EQ(none.size(), 0u);
}

TEST_F(FileTest, ListDirectories)
{
   makeDirs({"tree", "tree/a", "tree/a/a1", "tree/a/a1/a2", "tree/b", "tree/CVS", "tree/Cvs"});
   ASSERT_TRUE(plxtest::writeFile(at("tree/file"), "x"));
   std::string tree = at("tree");
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", ".svn;CVS");

   Vector<StringTableEntry> list;
   // The last argument leaves out the base path and the base's own entry. At depth 0 the names are
   // bare, such as "a", while the unlimited listing further down gives them with a leading slash,
   // as "/a/a1".
   ASSERT_TRUE(Platform::listDirectories((tree + "/").c_str(), list, 0, true));
   EXPECT_EQ(toSet(list), (std::set<std::string>{"a", "b", "Cvs"}));

   list.clear();
   ASSERT_TRUE(Platform::listDirectories(tree.c_str(), list, 1, false));
   EXPECT_EQ(toSet(list), (std::set<std::string>{tree, tree + "/a", tree + "/a/a1", tree + "/b", tree + "/Cvs"}));
   EXPECT_STREQ(list[0], tree.c_str()); // pre-order: the base first

   list.clear();
   ASSERT_TRUE(Platform::listDirectories(tree.c_str(), list, -1, true));
   EXPECT_EQ(toSet(list), (std::set<std::string>{"/a", "/a/a1", "/a/a1/a2", "/b", "/Cvs"}));
   // A parent always comes before its children.
   auto pos = [&](const char* name)
   { return std::find_if(list.begin(), list.end(), [&](StringTableEntry e) { return strcmp(e, name) == 0; }); };
   // pos gives end() for a missing name; the set comparison above covers that case, so these lines
   // need to check order only.
   EXPECT_LT(pos("/a"), pos("/a/a1"));
   EXPECT_LT(pos("/a/a1"), pos("/a/a1/a2"));

   list.clear();
   EXPECT_FALSE(Platform::listDirectories(at("missing").c_str(), list, -1, false));
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", "");
}

TEST_F(FileTest, DirectoryResolverFindsNoShortcuts)
{
   makeDirs({"real"});
   ASSERT_TRUE(plxtest::writeFile(at("link.lnk"), "not a shortcut"));
   ASSERT_TRUE(plxtest::writeFile(at("file.txt"), "x"));
   Win32DirectoryResolver resolver;
   EXPECT_TRUE(resolver.isDirectory(at("real").c_str()));
   // link.lnk exists but holds ordinary text, so the resolver must not take "link" for a folder
   // just because a .lnk of that name is there.
   EXPECT_FALSE(resolver.isDirectory(at("link").c_str()));
   EXPECT_FALSE(resolver.isDirectory(at("file.txt").c_str()));
   EXPECT_FALSE(resolver.isDirectory(at("none").c_str()));
}

TEST(PlatformSlashes, ConvertInPlace)
{
   // An array, not a pointer to a literal, because the conversion writes into the text.
   char text[] = "a\\b/c\\d";
   Platform::toForwardSlashes(text);
   EXPECT_STREQ(text, "a/b/c/d");
   Platform::toBackSlashes(text);
   EXPECT_STREQ(text, "a\\b\\c\\d");
   UTF16 wide[] = {'x', '\\', 'y', 0};
   Platform::toForwardSlashes(wide);
   EXPECT_EQ(wide[1], UTF16('/'));
}
