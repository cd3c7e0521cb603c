/*
 * Checks the script functions that expand, split, search, query and delete file names, and the
 * rules that keep writes and deletions inside the preferences folder. Expansion depends on which
 * script is running, so the fixture replaces the interpreter's hooks with functions that report
 * whatever script a test names. Most tests then call the console functions as a script would and
 * compare the returned text. The fixture creates and destroys the resource manager around each
 * test, but the working and preferences folders outlast it, so tests that leave files or links
 * there where they could matter remove them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "console/fileSystemFunctions.h"
#include "consoleTestEnvironment.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace
{
// State behind the three hook functions below. The hooks take no arguments, so the pretended
// script has to be kept outside the fixture object.
StringTableEntry gBlockName = nullptr;
StringTableEntry gBlockFullPath = nullptr;
StringTableEntry gBlockModName = nullptr;

StringTableEntry blockName() { return gBlockName; }
StringTableEntry blockFullPath() { return gBlockFullPath; }
StringTableEntry blockModName() { return gBlockModName; }

class FileSystemFunctionsTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      ResManager::create();
      // Saved before the next line overwrites them; TearDown depends on this copy. Clearing the
      // running script afterwards matters because the globals keep the value of the previous test.
      mSavedHooks = Con::runningScriptHooks();
      Con::runningScriptHooks() = {blockName, blockFullPath, blockModName};
      runScript(nullptr);
      mDir = plxtest::makeScratchDir("fileSystemFunctions");
      contest::clearLines();
   }
   void TearDown() override
   {
      // The interpreter's own hooks come back for the tests that run after these.
      Con::runningScriptHooks() = mSavedHooks;
      ResManager::destroy();
   }

   /// Pretends that a script of that name (relative to the working folder) runs.
   static void runScript(const char* name)
   {
      gBlockName = name ? _StringTable->insert(name, true) : nullptr;
      if (!name)
      {
         // All three are cleared together, so no hook can report part of a script that no longer
         // runs.
         gBlockFullPath = gBlockModName = nullptr;
         return;
      }
      char full[1024];
      Platform::makeAbsolutePath(name, full, sizeof(full));
      gBlockFullPath = _StringTable->insert(full, true);
      std::string mod(name);
      // The text before the first '/' is taken as the mod: "game/scripts/main.cs" gives "game".
      // Without a '/', find returns npos and the whole name is used, so "main.cs" becomes its own
      // mod name.
      gBlockModName = _StringTable->insert(mod.substr(0, mod.find('/')).c_str(), true);
   }

   // The count 2 stands for the function name and one argument. The result is copied into a
   // string, so a later call cannot change text that a test still holds.
   static std::string call(const char* function, const char* argument)
   {
      return Con::executeFunctionArgs(2, function, argument);
   }
   static std::string call(const char* function, const std::string& argument)
   {
      return call(function, argument.c_str());
   }

   void write(const std::string& path, const std::string& text)
   {
      fs::create_directories(fs::path(path).parent_path());
      // A fatal assertion in a helper leaves just the helper. The test is marked as failed but
      // carries on.
      ASSERT_TRUE(plxtest::writeFile(path, text));
   }

   std::string mDir;
   Con::RunningScriptHooks mSavedHooks;
};

TEST_F(FileSystemFunctionsTest, ExpansionRelativeToTheRunningScript)
{
   // "~/" stands for the first folder of the running script and "./" for the folder it lies in:
   // with game/scripts/main.cs, ~/data/a.png becomes game/data/a.png. Without a running script, or
   // without the slash after '~', the name stays as it is. Backslashes come out as '/'.
   struct Case
   {
      const char* script;
      const char* name;
      const char* expanded;
   } cases[] = {
       {nullptr, "~/x", "~/x"},
       {nullptr, "./x", "./x"},
       {"game/main.cs", "~/x", "game/x"},
       {"game/main.cs", "./x", "game/x"},
       {"game/ui/menu.gui", "./x", "game/ui/x"},
       {"game/scripts/main.cs", "~/data/a.png", "game/data/a.png"},
       {"game\\ui\\menu.gui", ".\\x", "game/ui/x"},
       {"game/ui/menu.gui", "other/x", "other/x"},
       {"game/ui/menu.gui", "~x", "~x"},
   };
   for (const Case& c : cases)
   {
      runScript(c.script);
      EXPECT_EQ(call("expandFilename", c.name), c.expanded) << (c.script ? c.script : "(none)") << " " << c.name;
      EXPECT_EQ(call("expandOldFilename", c.name), c.expanded);
   }
   EXPECT_TRUE(contest::lines().empty());
}

TEST_F(FileSystemFunctionsTest, ExpansionFailuresGiveAnEmptyName)
{
   // This script has no folder in its name, so there is nothing to put in place of "./". The
   // result is empty and the path is reported.
   runScript("main.cs");
   EXPECT_EQ(call("expandFilename", "./x"), "");
   EXPECT_TRUE(contest::sawLine("Illegal CodeBlock path detected (no mod directory): main.cs"));
   // A name without prefix does not need the folder.
   EXPECT_EQ(call("expandFilename", "x.cs"), "x.cs");

   runScript("game/main.cs");
   // The expansion game/abcdefgh has 13 characters and needs 14 bytes, more than the 8 given. The
   // buffer must come back empty, with neither the old "junk" nor a cut-off name in it.
   char small[8] = "junk";
   EXPECT_FALSE(Con::expandOldFilename(small, sizeof(small), "./abcdefgh"));
   EXPECT_STREQ(small, "");
   EXPECT_TRUE(contest::sawLine("Buffer overflow attempting to expand filename: ./abcdefgh"));
   // The exact limit: game/abcd has 9 characters, and the terminating zero fills the tenth byte.
   char fits[10];
   EXPECT_TRUE(Con::expandOldFilename(fits, sizeof(fits), "./abcd"));
   EXPECT_STREQ(fits, "game/abcd");
}

TEST_F(FileSystemFunctionsTest, PrefixedExpansionAndCollapsing)
{
   std::string cwd = Platform::workingDirectory();
   char out[1024];
   runScript("game/scripts/main.cs");
   // Unlike expandOldFilename, this function gives absolute paths. A leading dot works without a
   // slash, so .x.cs is x.cs in the script's folder, and "../" goes up one level. A '^' name with
   // no slash after it is treated as a plain file name and logs nothing.
   struct Case
   {
      const char* name;
      std::string expanded;
   } cases[] = {
       {"./x.cs", cwd + "/game/scripts/x.cs"}, {".x.cs", cwd + "/game/scripts/x.cs"},
       {"../x.cs", cwd + "/game/x.cs"},        {"~/data/x.png", cwd + "/game/data/x.png"},
       {"plain.cs", cwd + "/plain.cs"},        {"^nowhere", cwd + "/^nowhere"},
   };
   for (const Case& c : cases)
   {
      ASSERT_TRUE(expandScriptFilename(out, sizeof(out), c.name));
      EXPECT_EQ(std::string(out), c.expanded) << c.name;
   }
   EXPECT_TRUE(contest::lines().empty());

   // With a slash after it, "root" is looked up as a path name. It is unknown here, so a message
   // is logged, but the call still succeeds and leaves the text in the path.
   ASSERT_TRUE(expandScriptFilename(out, sizeof(out), "^root/x.cs"));
   EXPECT_EQ(std::string(out), cwd + "/^root/x.cs");
   EXPECT_TRUE(contest::sawLine("expandScriptFilename - Ignoring invalid path expando \"root\""));

   // With no running script the '~' has no folder to stand for. It stays in the path literally and
   // the failure is logged.
   runScript(nullptr);
   ASSERT_TRUE(expandScriptFilename(out, sizeof(out), "~/x.cs"));
   EXPECT_EQ(std::string(out), cwd + "/~/x.cs");
   EXPECT_TRUE(
       contest::sawLine("expandScriptFilename - ~ expansion failed for mod and ^game when processing '~/x.cs'"));

   // Collapsing takes the working folder off the front of a path. A path from elsewhere is copied
   // unchanged.
   ASSERT_TRUE(collapseScriptFilename(out, sizeof(out), (cwd + "/game/levels/a.lvl").c_str()));
   EXPECT_STREQ(out, "game/levels/a.lvl");
   ASSERT_TRUE(collapseScriptFilename(out, sizeof(out), "/elsewhere/a.lvl"));
   EXPECT_STREQ(out, "/elsewhere/a.lvl");
   // Six bytes hold five characters and the terminating zero, so the path is cut to "/else". The
   // call still returns true, so its result does not tell a caller about the cut.
   char tiny[6];
   ASSERT_TRUE(collapseScriptFilename(tiny, sizeof(tiny), "/elsewhere/a.lvl"));
   EXPECT_STREQ(tiny, "/else");
}

TEST_F(FileSystemFunctionsTest, NamePartsTakeBothSeparators)
{
   // The extension starts at the last dot, so name.tar.gz splits into "name.tar" and ".gz". The
   // path has no slash at its end and its backslashes become '/'. A name that ends in a slash has
   // a path but no file part.
   struct Case
   {
      const char* name;
      const char* ext;
      const char* base;
      const char* file;
      const char* path;
   } cases[] = {
       {"c:\\dir\\name.tar.gz", ".gz", "name.tar", "name.tar.gz", "c:/dir"},
       {"game/ui/menu.gui", ".gui", "menu", "menu.gui", "game/ui"},
       {"plain", "", "plain", "plain", ""},
       {"dir/", "", "", "", "dir"},
   };
   runScript("game/main.cs");
   for (const Case& c : cases)
   {
      EXPECT_EQ(call("fileExt", c.name), c.ext) << c.name;
      EXPECT_EQ(call("fileBase", c.name), c.base) << c.name;
      EXPECT_EQ(call("fileName", c.name), c.file) << c.name;
      EXPECT_EQ(call("filePath", c.name), c.path) << c.name;
   }
}

TEST_F(FileSystemFunctionsTest, FileSearchesShareOneFindState)
{
   write(mDir + "/game/a.cs", "a");
   write(mDir + "/game/b.cs", "b");
   write(mDir + "/game/c.txt", "c");
   // This setting belongs to the platform layer and is not undone by the fixture, so the test puts
   // it back at its end. While it points to the scratch folder, results are given relative to that
   // folder, as in game/b.cs.
   StringTableEntry previous = Platform::mainScriptDirectory();
   Platform::setMainScriptDirectory(mDir.c_str());
   ResourceManager->addPath((mDir + "/game").c_str());

   // The order is the one in which the manager returns its files, not the alphabetical one. Once
   // the search has run out, further calls keep giving an empty name.
   EXPECT_EQ(call("findFirstFile", "*game/*.cs"), "game/b.cs");
   EXPECT_EQ(call("findNextFile", "*game/*.cs"), "game/a.cs");
   EXPECT_EQ(call("findNextFile", "*game/*.cs"), "");
   EXPECT_EQ(call("findNextFile", "*game/*.cs"), "");

   // A count resets the search.
   EXPECT_EQ(call("findFirstFile", "*game/*.cs"), "game/b.cs");
   // Counting uses the same find state and runs it to the end, so the search begun above cannot be
   // continued.
   EXPECT_EQ(call("getFileCount", "*game/*.cs"), "2");
   EXPECT_EQ(call("findNextFile", "*game/*.cs"), "");

   // Patterns are separated by tabs. Two .cs files and one .txt file make 3; in the next pair,
   // b.cs matches neither pattern and is left out.
   EXPECT_EQ(call("getFileCountMultiExpr", "*.cs\t*.txt"), "3");
   EXPECT_EQ(call("findFirstFileMultiExpr", "*.txt\t*/a.cs"), "game/c.txt");
   EXPECT_EQ(call("findNextFileMultiExpr", "*.txt\t*/a.cs"), "game/a.cs");

   // The running script's folder applies to patterns.
   runScript("game/main.cs");
   EXPECT_EQ(call("findFirstFile", "./*.cs"), "game/b.cs");
   EXPECT_EQ(call("findFirstFile", "./*.txt"), "game/c.txt");
   runScript(nullptr);

   // Resources freed between two calls end the search instead of being used.
   EXPECT_EQ(call("findFirstFile", "*game/*.cs"), "game/b.cs");
   // Removes all resources while a search is still open on them. The following call must notice
   // this, since its saved position refers to something that has been freed.
   ResourceManager->removePath("*");
   EXPECT_EQ(call("findNextFile", "*game/*.cs"), "");
   EXPECT_EQ(call("findFirstFile", "*game/*.cs"), "");
   Platform::setMainScriptDirectory(previous);
}

TEST_F(FileSystemFunctionsTest, FileQueries)
{
   write(mDir + "/data/b.png", "member b");
   fs::create_directories(mDir + "/data/folder");
   ResourceManager->addPath((mDir + "/data").c_str());
   std::string file = mDir + "/data/b.png";

   EXPECT_EQ(call("isFile", file), "1");
   EXPECT_EQ(call("isFile", mDir + "/data/none.png"), "0");
   EXPECT_EQ(call("isFile", "../none.png"), "0");
   // The expected value is the bitwise inverse of the constant, 0x329051ce, taken as a signed
   // number and written in decimal: 848318926. A missing file gives -1 instead.
   EXPECT_EQ(call("getFileCRC", file), std::to_string(S32(~0xcd6fae31u)));
   EXPECT_EQ(call("getFileCRC", mDir + "/data/none.png"), "-1");
   EXPECT_EQ(call("fileSize", file), "8");
   EXPECT_EQ(call("fileSize", mDir + "/data/none.png"), "-1");
   // A folder has no file size and is answered like a missing file.
   EXPECT_EQ(call("fileSize", mDir + "/data/folder"), "-1");
   // Names that miss by case or use backslashes still find the file.
   EXPECT_EQ(call("fileSize", mDir + "/DATA\\B.png"), "8");
   EXPECT_EQ(call("isFile", mDir + "\\Data/B.PNG"), "1");
   EXPECT_EQ(call("getFileCRC", mDir + "/Data/b.PNG"), std::to_string(S32(~0xcd6fae31u)));
   // Missing files are answered without a word.
   EXPECT_TRUE(contest::lines().empty());

   // Files written into the preferences folder are found by their short name.
   std::string prefs = getPrefsPath();
   FileStream stream;
   ASSERT_TRUE(ResourceManager->openFileForWrite(stream, (prefs + "/saves/slot.txt").c_str()));
   stream.write(U32(8), "member b");
   // Closed before the queries, so that they see the finished file of 8 bytes.
   stream.close();
   EXPECT_EQ(call("isFile", "saves/slot.txt"), "1");
   EXPECT_EQ(call("getFileCRC", "saves/slot.txt"), std::to_string(S32(~0xcd6fae31u)));
   EXPECT_EQ(call("fileSize", "saves/slot.txt"), "8");
}

TEST_F(FileSystemFunctionsTest, WritableNamesLieInThePreferencesFolder)
{
   std::string prefs = getPrefsPath();
   write(prefs + "/saves/existing.txt", "x");
   // A writable name needs an extension in its last part: the dot in "saves.d/noext" belongs to
   // the folder and does not count. Names that climb out of the preferences folder are refused,
   // and a file that already exists is no obstacle.
   struct Case
   {
      const char* name;
      const char* writable;
   } cases[] = {
       {"saves/new.txt", "1"}, {"saves/existing.txt", "1"}, {"saves/noextension", "0"},
       {"saves.d/noext", "0"}, {"../escape.txt", "0"},      {"", "0"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(call("isWriteableFileName", c.name), c.writable) << c.name;
   // Testing does not create the file.
   EXPECT_FALSE(fs::exists(prefs + "/saves/new.txt"));
   EXPECT_EQ(plxtest::readFile(prefs + "/saves/existing.txt"), "x");
}

TEST_F(FileSystemFunctionsTest, FileDeleteRemovesOnlyFromThePreferencesFolder)
{
   std::string prefs = getPrefsPath();
   write(prefs + "/saves/old.txt", "old");
   ResourceManager->addPath(prefs.c_str());
   ASSERT_EQ(call("isFile", "saves/old.txt"), "1");

   // The same relative name in the working folder is not touched.
   std::string local = std::string(Platform::workingDirectory()) + "/saves/old.txt";
   write(local, "keep");

   EXPECT_EQ(call("fileDelete", "saves/old.txt"), "1");
   EXPECT_FALSE(fs::exists(prefs + "/saves/old.txt"));
   EXPECT_EQ(call("isFile", "saves/old.txt"), "0");
   EXPECT_EQ(plxtest::readFile(local), "keep");
   EXPECT_EQ(call("fileDelete", "saves/old.txt"), "0");
   EXPECT_EQ(call("fileDelete", "../saves/old.txt"), "0");
   EXPECT_EQ(plxtest::readFile(local), "keep");
   fs::remove_all(std::string(Platform::workingDirectory()) + "/saves");
}

TEST_F(FileSystemFunctionsTest, LinksInThePreferencesFolderLeadNoWriteOrDeleteOutside)
{
   std::string prefs = getPrefsPath();
   fs::create_directories(prefs);
   write(mDir + "/victim.txt", "keep");
   // The folder link leads to an existing and to a new file outside, and the second link points
   // straight at a file. The names themselves look as if they lay inside the preferences folder,
   // so they can be refused only by following the links.
   fs::create_directory_symlink(mDir, prefs + "/out");
   fs::create_symlink(mDir + "/victim.txt", prefs + "/link.txt");

   for (const char* name : {"out/victim.txt", "out/new.txt", "link.txt"})
   {
      EXPECT_EQ(call("isWriteableFileName", name), "0") << name;
      FileStream stream;
      EXPECT_FALSE(ResourceManager->openFileForWrite(stream, (prefs + "/" + name).c_str())) << name;
      EXPECT_EQ(call("fileDelete", name), "0") << name;
   }
   EXPECT_EQ(plxtest::readFile(mDir + "/victim.txt"), "keep");
   EXPECT_FALSE(fs::exists(mDir + "/new.txt"));
   // Removing a link deletes the link itself and not what it points to. Left in place, both would
   // still be there for later tests.
   fs::remove(prefs + "/out");
   fs::remove(prefs + "/link.txt");
}

TEST_F(FileSystemFunctionsTest, CompanyAndProductNamesStayOneFolderEach)
{
   const std::string appData = Platform::applicationDataFolder();
   struct Case
   {
      const char* company;
      const char* product;
   } cases[] = {{"..", "game"}, {"a/../..", "game"}, {"maker", ".."}, {"maker", "/etc"}, {"..\\..", "..."}};
   for (const Case& c : cases)
   {
      Con::setVariable("$Game::CompanyName", c.company);
      Con::setVariable("$Game::ProductName", c.product);
      const std::string prefs = getPrefsPath();
      // The rest should read "/company/product", which has exactly two slashes; more would mean
      // that a separator in one of the names had created another folder. The min keeps substr from
      // throwing if the path is shorter than expected.
      const std::string rest = prefs.substr(std::min(prefs.size(), appData.size()));
      EXPECT_EQ(prefs.compare(0, appData.size(), appData), 0) << prefs;
      EXPECT_EQ(std::count(rest.begin(), rest.end(), '/'), 2) << prefs;
      EXPECT_EQ(rest.find("/../"), std::string::npos) << prefs;
      // The search for "/../" misses a ".." at the very end, where no slash follows, so that case
      // is checked separately.
      EXPECT_NE(rest.substr(rest.size() - 3), "/..") << prefs;
   }
   // These names decide where the preferences folder lies, so the tests that follow need their
   // usual values back.
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "ConsoleTests");
}

TEST_F(FileSystemFunctionsTest, DirectoryListsAreRelativeAndBoundedByDepth)
{
   // Folder names no other test uses: the names come through the name table,
   // which keeps the case it met first.
   fs::create_directories(mDir + "/tree/alder/deep");
   fs::create_directories(mDir + "/tree/cedar");
   write(mDir + "/tree/file.txt", "");
   // The order of a folder listing is not fixed, so the tab-separated names are split and sorted
   // before they are compared.
   auto sorted = [](const std::string& text)
   {
      std::vector<std::string> parts;
      std::stringstream in(text);
      for (std::string part; std::getline(in, part, '\t');)
         parts.push_back(part);
      std::sort(parts.begin(), parts.end());
      return parts;
   };
   EXPECT_EQ(sorted(call("getDirectoryList", mDir + "/tree")), (std::vector<std::string>{"alder", "cedar"}));
   // Without a depth just the direct subfolders are listed; a depth of 1 adds alder/deep. Files
   // such as file.txt do not appear, and the slash at the end of the folder name makes no
   // difference.
   EXPECT_EQ(sorted(Con::executeFunctionArgs(3, "getDirectoryList", (mDir + "/tree/").c_str(), "1")),
             (std::vector<std::string>{"alder", "alder/deep", "cedar"}));
   // A folder without subfolders and a folder that does not exist give the same empty text, so a
   // script cannot tell them apart by this call.
   EXPECT_EQ(call("getDirectoryList", mDir + "/tree/cedar"), "");
   EXPECT_EQ(call("getDirectoryList", mDir + "/missing"), "");
}
} // namespace
