/*
 * Runs the resource manager over scratch folders and fixture archives and checks which entry a
 * path finds, how long loaded objects live, and what happens when archives or search paths change.
 * Files are added first, then looked up by full path; an archive's members appear below a folder
 * named after the archive. Objects move between locked, cached and purged, which the tests follow
 * through lock counts and the counters of TextResource and CountingZip. The final two tests use
 * the dictionary and the path normalizer without a manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/console.h"
#include "core/crc.h"
#include "resManagerTestSupport.h"

using namespace restest;
namespace fs = std::filesystem;

namespace
{
// Gives each test a new manager and an empty folder. The closing checks turn a leaked object or an
// archive left open into a failure of the test that caused it.
class ResManagerTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      startServices();
      ResManager::create();
      // CountingZip keeps the number of open archives. Both extensions share one loader, so a .png
      // in these tests is plain text.
      ResourceManager->setArchiveOpener(CountingZip::open);
      ResourceManager->registerExtension(".txt", createText);
      ResourceManager->registerExtension(".png", createText);
      mDir = plxtest::makeScratchDir("resManager");
      lines().clear();
   }
   void TearDown() override
   {
      // Handles declared in a test body are gone by now. The counters can be checked only after
      // the manager has released its own objects and archives.
      ResManager::destroy();
      EXPECT_EQ(CountingZip::sOpenCount, 0);
      EXPECT_EQ(TextResource::sLive, 0);
   }

   std::string path(const std::string& relative) const { return mDir + "/" + relative; }
   void write(const std::string& relative, const std::string& text)
   {
      fs::create_directories(fs::path(path(relative)).parent_path());
      // An ASSERT in a helper leaves only the helper; the test itself carries on after the
      // failure.
      ASSERT_TRUE(plxtest::writeFile(path(relative), text));
   }
   void copyZip(const char* fixture, const std::string& relative)
   {
      fs::create_directories(fs::path(path(relative)).parent_path());
      fs::copy_file(plxtest::dataPath(std::string("resource/") + fixture), path(relative));
   }
   /// The folder's listing as the system gives it, and reversed.
   Vector<FileListEntry> listing(const std::string& relative, bool reversed)
   {
      Vector<FileListEntry> files;
      Platform::listFiles(path(relative).c_str(), files, -1);
      if (reversed)
         std::reverse(files.begin(), files.end());
      return files;
   }
   // Drops all entries and mounts but keeps the files. Only .txt gets its loader back, so a test
   // that loads a .png as an object has to do so before calling this.
   void restart()
   {
      ResManager::destroy();
      ResManager::create();
      ResourceManager->setArchiveOpener(CountingZip::open);
      ResourceManager->registerExtension(".txt", createText);
   }

   std::string mDir;
};

TEST_F(ResManagerTest, FolderFilesAndArchiveMembersAreFound)
{
   write("F/a.txt", "disk a");
   write("F/.svn/entries.txt", "version control");
   write("F/skip/x.txt", "skipped by setting");
   copyZip("data.zip", "F/data.zip");

   // With true as the second argument, data.zip is not mounted: its members are not found and no
   // archive is opened.
   ResourceManager->addPath(path("F").c_str(), true);
   // Folders named by the setting are not listed.
   EXPECT_FALSE(ResourceManager->exists(path("F/.svn/entries.txt").c_str()));
   EXPECT_TRUE(ResourceManager->exists(path("F/skip/x.txt").c_str()));
   EXPECT_TRUE(ResourceManager->exists(path("F/a.txt").c_str()));
   EXPECT_FALSE(ResourceManager->exists(path("F/data/img/b.png").c_str()));
   EXPECT_EQ(CountingZip::sOpenCount, 0);

   // The first listing already holds F/skip/x.txt, so a new manager is needed, and the setting has
   // to be in place before addPath lists the folder again.
   restart();
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", "skip;.svn");
   ResourceManager->addPath(path("F").c_str());
   EXPECT_FALSE(ResourceManager->exists(path("F/skip/x.txt").c_str()));
   EXPECT_EQ(readAll(path("F/a.txt").c_str()), "disk a");
   EXPECT_EQ(readAll(path("F/data/img/b.png").c_str()), "member b");
   // Look-ups ignore case, accept backslashes and meet relative paths.
   EXPECT_EQ(readAll(path("F/DATA\\Img/B.PNG").c_str()), "member b");
   std::string relative = fs::relative(path("F/a.txt"), fs::current_path()).string();
   EXPECT_EQ(readAll(relative.c_str()), "disk a");
   // F/x does not exist; the dots are folded in the text of the path, not by the file system.
   EXPECT_EQ(readAll(path("F/x/../a.txt").c_str()), "disk a");

   // The entry describes the member: the unpacked size is the 11 characters of "data member", and
   // zipName is the archive's file name without its folder.
   ResourceObject* member = ResourceManager->find(path("F/data/shared.txt").c_str());
   ASSERT_NE(member, nullptr);
   EXPECT_EQ(member->flags, U32(ResourceObject::InArchive));
   EXPECT_EQ(member->fileSize, 11u);
   EXPECT_STREQ(member->zipName, "data.zip");
   EXPECT_EQ(ResourceManager->getSize(path("F/a.txt").c_str()), 6u);
   // An unknown path gives size 0, not an error.
   EXPECT_EQ(ResourceManager->getSize(path("F/nothing.txt").c_str()), 0u);
   EXPECT_STREQ(ResourceManager->getPathOf(path("F/a.txt").c_str()), path("F").c_str());
}

// The listing's order must not change which entry a look-up finds.
TEST_F(ResManagerTest, PrecedenceDoesNotDependOnListingOrder)
{
   // data.zip mounts as the folder F/data, so its img/b.png has the same path as the disk file
   // written next.
   copyZip("data.zip", "F/data.zip");
   write("F/data/img/b.png", "disk b");
   copyZip("pack.zip", "F/pack.zip");
   copyZip("x.zip", "F/pack/x.zip");

   for (bool reversed : {false, true})
   {
      SCOPED_TRACE(reversed ? "reversed listing" : "system listing");
      restart();
      ResourceManager->addFiles(listing("F", reversed), false);
      // A disk file comes before the member of the same path.
      EXPECT_EQ(readAll(path("F/data/img/b.png").c_str()), "disk b");
      // pack.zip and pack/x.zip both hold F/pack/x/shared.txt; pack/x.zip mounts later.
      EXPECT_EQ(readAll(path("F/pack/x/shared.txt").c_str()), "x member");
   }
}

TEST_F(ResManagerTest, MostRecentlyMountedArchiveComesFirst)
{
   copyZip("pack.zip", "F/pack.zip");
   copyZip("x.zip", "F/pack/x.zip");
   // Adding F/pack mounts x.zip alone. Adding F then mounts pack.zip, which becomes the newest and
   // takes over; x.zip also lies below F but is already mounted and does not move ahead again.
   ResourceManager->addPath(path("F/pack").c_str());
   EXPECT_EQ(readAll(path("F/pack/x/shared.txt").c_str()), "x member");
   ResourceManager->addPath(path("F").c_str());
   EXPECT_EQ(readAll(path("F/pack/x/shared.txt").c_str()), "pack member");
}

TEST_F(ResManagerTest, AddedEntriesComeLastAndSitOnThePurgeList)
{
   auto* added = new TextResource("added");
   // A successful add hands the object to the manager. A refused one stays with the caller, which
   // is why the second object is deleted here.
   ASSERT_TRUE(ResourceManager->add(path("F/new.txt").c_str(), added));
   auto* again = new TextResource("again");
   EXPECT_FALSE(ResourceManager->add(path("F/new.txt").c_str(), again));
   delete again;
   EXPECT_EQ(TextResource::sLive, 1);

   write("F/new.txt", "disk new");
   ResourceManager->addPath(path("F").c_str());
   // Two entries now share the path, and the disk file answers before the added object although it
   // came later.
   Resource<TextResource> loaded = ResourceManager->load(path("F/new.txt").c_str());
   ASSERT_FALSE(loaded.isNull());
   EXPECT_EQ(loaded->mText, "disk new");
   // The purge frees only objects without a lock, so the handle has to let go for the live count
   // to reach zero.
   loaded.unlock();

   // Without an extra lock the added object waits on the purge list; the
   // purge frees it together with its entry.
   ResourceManager->purge();
   EXPECT_EQ(TextResource::sLive, 0);
}

TEST_F(ResManagerTest, AddRefusesAPathWithALoadedInstance)
{
   write("F/a.txt", "disk a");
   ResourceManager->addPath(path("F").c_str());
   Resource<TextResource> held = ResourceManager->load(path("F/a.txt").c_str());
   ASSERT_FALSE(held.isNull());
   auto* other = new TextResource("other");
   // The path has just a disk entry and nothing was added before, yet its loaded instance is
   // enough for a refusal.
   EXPECT_FALSE(ResourceManager->add(path("F/a.txt").c_str(), other));
   delete other;
}

TEST_F(ResManagerTest, UnlockedInstancesStayCachedUntilPurged)
{
   write("F/a.txt", "disk a");
   ResourceManager->addPath(path("F").c_str());
   // The counter is static and keeps counting across tests.
   TextResource::sCreated = 0;

   ResourceObject* first = ResourceManager->load(path("F/a.txt").c_str());
   ResourceObject* second = ResourceManager->load(path("F/a.txt").c_str());
   // Both loads return the same entry with one shared instance; each adds a lock that needs its
   // own unlock.
   ASSERT_EQ(first, second);
   EXPECT_EQ(first->lockCount, 2);
   EXPECT_EQ(first->mInstance->mSourceResource, first);
   ResourceManager->unlock(first);
   ResourceManager->unlock(second);
   // The last unlock does not free the instance, it only makes it available to a purge.
   EXPECT_EQ(first->lockCount, 0);
   EXPECT_NE(first->mInstance, nullptr);
   EXPECT_EQ(TextResource::sCreated, 1);

   Con::executeFunctionArgs(1, "purgeResources");
   // The purge removes the instance but keeps the entry of a disk file, so the pointer stays
   // usable and the next load builds a second instance.
   EXPECT_EQ(first->mInstance, nullptr);
   ResourceObject* again = ResourceManager->load(path("F/a.txt").c_str());
   EXPECT_EQ(again, first);
   EXPECT_EQ(TextResource::sCreated, 2);

   // Handles: a copy adds a lock, the immediate release frees at once.
   {
      // A handle made from the raw pointer takes over the lock that load added and adds none of
      // its own. The count is 1 here and 2 with the copy.
      Resource<TextResource> handle = again;
      Resource<TextResource> copy = handle;
      EXPECT_EQ(again->lockCount, 2);
      copy.unlock();
      // The copy has given up its lock, so this is the last one and the instance goes without
      // waiting for a manager purge.
      handle.purge();
      EXPECT_EQ(again->lockCount, 0);
      EXPECT_EQ(again->mInstance, nullptr);
   }
   EXPECT_EQ(TextResource::sLive, 0);
}

TEST_F(ResManagerTest, LoadFailuresLeaveTheLockCountAlone)
{
   write("F/x.abc", "no loader");
   write("F/gone.txt", "removed later");
   ResourceManager->addPath(path("F").c_str());

   // No loader is registered for .abc. The entry is still found, but load has nothing to build the
   // object with and must not leave a lock behind.
   EXPECT_EQ(ResourceManager->load(path("F/x.abc").c_str()), nullptr);
   EXPECT_TRUE(sawLine("ResourceObject::construct: NULL resource create function for 'x.abc'."));
   EXPECT_EQ(ResourceManager->find(path("F/x.abc").c_str())->lockCount, 0);

   // A file that cannot be read any more fails without a crash.
   fs::remove(path("F/gone.txt"));
   EXPECT_EQ(ResourceManager->load(path("F/gone.txt").c_str()), nullptr);
   EXPECT_EQ(ResourceManager->find(path("F/gone.txt").c_str())->lockCount, 0);
   EXPECT_EQ(ResourceManager->openStream(path("F/gone.txt").c_str()), nullptr);
   U32 crc = 0;
   EXPECT_FALSE(ResourceManager->getCrc(path("F/gone.txt").c_str(), crc));
   EXPECT_EQ(ResourceManager->load(path("F/unknown.txt").c_str()), nullptr);
}

TEST_F(ResManagerTest, CrcOfDiskFilesAndMembers)
{
   copyZip("data.zip", "F/data.zip");
   // The same text as the archive member, so both ways of reading must arrive at one checksum.
   write("F/b.png", "member b");
   ResourceManager->addPath(path("F").c_str());
   // The zip tool recorded cd6fae31 for "member b"; the result here is not inverted.
   for (const char* file : {"F/b.png", "F/data/img/b.png"})
   {
      U32 crc = 0;
      ASSERT_TRUE(ResourceManager->getCrc(path(file).c_str(), crc)) << file;
      EXPECT_EQ(~crc, 0xcd6fae31u) << file;
   }
   // A held resource is not read again.
   Resource<TextResource> held = ResourceManager->load(path("F/b.png").c_str());
   U32 crc = 0;
   // False here means that the resource is in use, not that the file is missing.
   EXPECT_FALSE(ResourceManager->getCrc(path("F/b.png").c_str(), crc));
   // The load with a CRC fills the entry's value.
   held.unlock();
   // Unlocking leaves the instance cached, and a load that asks for the CRC has to fill it all the
   // same.
   held = ResourceManager->load(path("F/b.png").c_str(), true);
   EXPECT_EQ(~held.getResourceObject()->crc, 0xcd6fae31u);
}

TEST_F(ResManagerTest, RemovingAnArchiveDropsOrDetachesItsMembers)
{
   copyZip("data.zip", "F/data.zip");
   write("F/keep.txt", "keep");
   ResourceManager->addPath(path("F").c_str());
   Resource<TextResource> held = ResourceManager->load(path("F/data/shared.txt").c_str());
   ASSERT_FALSE(held.isNull());
   EXPECT_EQ(CountingZip::sOpenCount, 1);

   // The argument is a pattern matched against the full path, so the scratch folder need not be
   // named.
   Con::executeFunctionArgs(2, "removeResPath", "*/data.zip");
   // The archive is closed at once, even though one of its members is still locked.
   EXPECT_EQ(CountingZip::sOpenCount, 0);
   EXPECT_FALSE(ResourceManager->exists(path("F/data.zip").c_str()));
   EXPECT_FALSE(ResourceManager->exists(path("F/data/img/b.png").c_str()));
   EXPECT_TRUE(ResourceManager->exists(path("F/keep.txt").c_str()));
   // The member in use keeps its object but no longer reads the closed archive.
   EXPECT_EQ(held->mText, "data member");
   EXPECT_EQ(ResourceManager->openStream(held.getResourceObject()), nullptr);
   held.unlock();
   // The detached entry lasts as long as its object. Once unlocked and purged, the entry goes too,
   // unlike that of a disk file.
   ResourceManager->purge();
   EXPECT_FALSE(ResourceManager->exists(path("F/data/shared.txt").c_str()));
}

TEST_F(ResManagerTest, MembersStayInsideTheirArchivesFolder)
{
   fs::create_directories(path("F"));
   fs::copy_file(plxtest::dataPath("zip/unsafe.zip"), path("F/unsafe.zip"));
   ResourceManager->addPath(path("F").c_str());
   EXPECT_EQ(readAll(path("F/unsafe/good.txt").c_str()), "member good.txt");
   // These are the places where a member could end up if its name climbed out with dots or began
   // at the root. None may get an entry, while the ordinary member of the same archive stays
   // readable.
   for (const char* outside : {"escape.txt", "F/escape.txt", "F/escape2.txt", "F/unsafe/abs.txt", "abs.txt"})
      EXPECT_FALSE(ResourceManager->exists(path(outside).c_str())) << outside;
   EXPECT_FALSE(ResourceManager->exists("/abs.txt"));
}

TEST_F(ResManagerTest, EncryptedMembersReadInPiecesAsAWhole)
{
   fs::create_directories(path("F"));
   for (const char* fixture : {"encrypted.zip", "encryptedStored.zip"})
      fs::copy_file(plxtest::dataPath(std::string("zip/") + fixture), path(std::string("F/") + fixture));
   ResourceManager->addPath(path("F").c_str());
   for (const char* member : {"F/encrypted/folder/big.txt", "F/encryptedStored/folder/big.txt"})
   {
      SCOPED_TRACE(member);
      // Reading the member whole first gives the reference for the piecewise read.
      std::string whole = readAll(path(member).c_str());
      ASSERT_EQ(whole.size(), 13200u);
      Stream* stream = ResourceManager->openStream(path(member).c_str());
      ASSERT_NE(stream, nullptr);
      std::string pieces;
      // 333 does not divide 13200: 39 full pieces make 12987 bytes and leave 213, so the last
      // request asks for more than is left.
      char piece[333];
      while (pieces.size() < whole.size())
      {
         U32 before = stream->getPosition();
         stream->read(sizeof(piece), piece);
         // The position gives the number of bytes delivered, also for the short last piece.
         U32 got = stream->getPosition() - before;
         // A read without progress would otherwise keep this loop going forever.
         ASSERT_GT(got, 0u);
         pieces.append(piece, got);
      }
      ResourceManager->closeStream(stream);
      EXPECT_EQ(pieces, whole);
   }
}

TEST_F(ResManagerTest, RemountingARewrittenArchive)
{
   copyZip("data.zip", "F/data.zip");
   ResourceManager->addPath(path("F").c_str());
   // Reads the old content first, so that anything the manager kept from it would show after the
   // remount.
   ASSERT_EQ(readAll(path("F/data/shared.txt").c_str()), "data member");
   {
      // A second archive object rewrites the file while the manager still has it mounted. It must
      // be closed before the remount, which reads the finished file.
      Zip::ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(path("F/data.zip").c_str(), Zip::ZipArchive::ReadWrite));
      Stream* stream = zip.openFile("shared.txt", Zip::ZipArchive::Write);
      stream->write(7, "changed");
      zip.closeFile(stream);
      zip.deleteFile("img/b.png");
      ASSERT_TRUE(zip.closeArchive());
   }
   EXPECT_TRUE(ResourceManager->remountArchive(path("F/data.zip").c_str()));
   EXPECT_EQ(readAll(path("F/data/shared.txt").c_str()), "changed");
   EXPECT_FALSE(ResourceManager->exists(path("F/data/img/b.png").c_str()));
   // The remount replaces the old archive object; one left open would make this 2.
   EXPECT_EQ(CountingZip::sOpenCount, 1);
   // A path that is not a mounted archive is refused.
   EXPECT_FALSE(ResourceManager->remountArchive(path("F/nothing.zip").c_str()));
}

TEST_F(ResManagerTest, ModPathsMountFoldersAndArchivesAndReportInvalidNames)
{
   write("W/modA/a.txt", "mod a");
   // There is no folder modZ, only the archive, so the mod name has to be resolved to modZ.zip.
   copyZip("data.zip", "W/modZ.zip");
   write("W/CVS/x.txt", "excluded");
   write("other/o.txt", "other");
   ResourceManager->addPath(path("other").c_str());

   StringTableEntry previous = Platform::workingDirectory();
   // Mod names are resolved against the working directory, which applies to the whole process and
   // is put back after the second call.
   ASSERT_TRUE(Platform::setWorkingDirectory(path("W").c_str()));
   // Nothing valid: nothing changes.
   Con::executeFunctionArgs(2, "setModPaths", "missing;CVS");
   EXPECT_TRUE(sawLine("setModPaths: invalid mod path directory name: 'missing'"));
   EXPECT_TRUE(sawLine("setModPaths: invalid mod path directory name: 'CVS'"));
   EXPECT_STREQ(Con::executeFunctionArgs(1, "getModPaths"), "");
   EXPECT_TRUE(ResourceManager->exists(path("other/o.txt").c_str()));

   // The same message came from the first call, so the old lines must go for the check below to
   // mean anything.
   lines().clear();
   // The empty name between the semicolons and the missing one are left out, and the two valid
   // names keep their order.
   Con::executeFunctionArgs(2, "setModPaths", "modA;;missing;modZ");
   Platform::setWorkingDirectory(previous);

   EXPECT_TRUE(sawLine("setModPaths: invalid mod path directory name: 'missing'"));
   EXPECT_STREQ(Con::executeFunctionArgs(1, "getModPaths"), "modA;modZ");
   EXPECT_EQ(readAll(path("W/modA/a.txt").c_str()), "mod a");
   EXPECT_EQ(readAll(path("W/modZ/img/b.png").c_str()), "member b");
   // Entries not found on the new paths are gone.
   EXPECT_FALSE(ResourceManager->exists(path("other/o.txt").c_str()));
   // Compares the whole flag word, so no other flag may remain on the entry after the switch.
   EXPECT_EQ(ResourceManager->find(path("W/modA/a.txt").c_str())->flags, U32(ResourceObject::OnDisk));
}

TEST_F(ResManagerTest, FindMatchWalksNewestFirstBelowTheMainScriptFolder)
{
   write("game/a.cs", "");
   write("game/b.cs", "");
   write("game/c.txt", "");
   StringTableEntry previous = Platform::mainScriptDirectory();
   // Matches are reported relative to this folder, which is why the results begin with "game/".
   Platform::setMainScriptDirectory(mDir.c_str());
   ResourceManager->addPath(path("game").c_str());

   std::vector<std::string> found;
   const char* match = nullptr;
   // Passing in the entry found last resumes the walk behind it; null ends it. The path comes back
   // through match, so it is copied into the vector on each round.
   for (ResourceObject* at = ResourceManager->findMatch("*.cs", &match); at;
        at = ResourceManager->findMatch("*.cs", &match, at))
      found.push_back(match);
   EXPECT_EQ(found, (std::vector<std::string>{"game/b.cs", "game/a.cs"}));

   // A tab separates the patterns.
   ASSERT_NE(ResourceManager->findMatchMultiExprs("*.txt\t*.cs", &match), nullptr);
   EXPECT_STREQ(match, "game/c.txt");

   // The pattern reaches above the main script folder and is written in upper case; both .cs files
   // still match.
   PatternMatchList list("*/game/*.CS", 10);
   EXPECT_EQ(ResourceManager->findMatches(&list), 2);
   // The second argument caps the list: two files match, one is taken.
   PatternMatchList one("*.cs", 1);
   EXPECT_EQ(ResourceManager->findMatches(&one), 1);
   Platform::setMainScriptDirectory(previous);
}

TEST_F(ResManagerTest, MissingFilesAreRecordedAndHandedOver)
{
   // Logging is still off, so this miss must not appear in the list.
   ResourceManager->find("nowhere/x.png");
   ResourceManager->setMissingFileLogging(true);
   ResourceManager->find("nowhere/a.png");
   ResourceManager->find("nowhere/a.png");
   ResourceManager->find("nowhere/b.png");

   Vector<char*> out;
   // The caller's list already holds one of the missing paths, which must not be added twice. It
   // is allocated with platformStrdup because the loop below frees all entries alike.
   out.push_back(platformStrdup("nowhere/b.png"));
   ASSERT_TRUE(ResourceManager->getMissingFileList(out));
   // Each path once: the second a.png is already held when it comes.
   ASSERT_EQ(out.size(), 2u);
   EXPECT_STREQ(out[1], "nowhere/a.png");
   // The first call handed the records over, so nothing is left for a second one.
   EXPECT_FALSE(ResourceManager->getMissingFileList(out));
   for (char* p : out)
      platformFree(p);
   ResourceManager->find("nowhere/c.png");
   // Switching logging off also discards the miss recorded just before.
   ResourceManager->setMissingFileLogging(false);
   out.clear();
   EXPECT_FALSE(ResourceManager->getMissingFileList(out));
}

TEST_F(ResManagerTest, WritesOnlyBelowThePreferencesFolder)
{
   std::string appData = plxtest::makeScratchDir("resManagerPrefs");
   // Has to come before getPrefsPath, whose result is expected to follow this folder and the
   // product name.
   setenv("XDG_DATA_HOME", appData.c_str(), 1);
   Con::setVariable("$Game::ProductName", "ResTests");
   std::string prefs = getPrefsPath();

   // A path must lie below the preferences folder and its file name must have an extension. The
   // dot in "sub.d" belongs to a folder and does not count, "Other" merely continues the folder's
   // name and makes a sibling, and ".." leads back out.
   struct Case
   {
      std::string path;
      bool allowed;
   } cases[] = {
       {prefs + "/save.txt", true},       {prefs + "/deep/er/save.dat", true},
       {prefs + "/noextension", false},   {prefs + "/sub.d/noextension", false},
       {prefs + "/../escape.txt", false}, {prefs + "Other/x.txt", false},
       {mDir + "/x.txt", false},          {"relative.txt", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(ResourceManager->isValidWriteFileName(c.path.c_str()), c.allowed) << c.path;

   FileStream stream;
   // The folders deep and er do not exist yet and are created on the way.
   ASSERT_TRUE(ResourceManager->openFileForWrite(stream, (prefs + "/deep/er/save.txt").c_str()));
   stream.write(U32(5), "saved");
   stream.close();
   EXPECT_EQ(plxtest::readFile(prefs + "/deep/er/save.txt"), "saved");
   // The new file has an entry although no path was added for it.
   EXPECT_EQ(ResourceManager->find((prefs + "/deep/er/save.txt").c_str())->flags, U32(ResourceObject::OnDisk));

   // The refusal must come before the file is created, not just before data is written.
   EXPECT_FALSE(ResourceManager->openFileForWrite(stream, (mDir + "/outside.txt").c_str()));
   EXPECT_TRUE(sawLine("ResManager::openFileForWrite - writing"));
   EXPECT_FALSE(fs::exists(mDir + "/outside.txt"));
}

TEST_F(ResManagerTest, FileAccessLoggingAndScriptQueries)
{
   write("F/a.txt", "disk a");
   Con::executeFunctionArgs(2, "addResPath", path("F").c_str());
   EXPECT_STREQ(Con::executeFunctionArgs(1, "isUsingVFS"), "0");
   ResourceManager->setFileAccessLogging(true);
   readAll(path("F/a.txt").c_str());
   EXPECT_TRUE(sawLine("FILE ACCESS: " + path("F") + "/a.txt"));
}

// Same-named entries keep their order when the table grows.
TEST(ResourceDictionaryTest, GrowthKeepsChainOrder)
{
   // Without the fixture, the services behind the string table have to be started here.
   startServices();
   ResourceDictionary dictionary;
   StringTableEntry folder = ResourceDictionary::internFolder("/res/dict");
   StringTableEntry name = _StringTable->insert("same.png");
   ResourceObject disk, member;
   disk.flags = ResourceObject::OnDisk;
   member.flags = ResourceObject::InArchive;
   dictionary.insert(&member, folder, name);
   dictionary.insert(&disk, folder, name);
   // Afterwards the disk entry precedes the member on the same path, the order that growth has to
   // preserve.
   dictionary.pushBehind(&disk, ResourceObject::OnDisk);
   ASSERT_EQ(dictionary.find(folder, name), &disk);

   // Sized once and never resized, because the dictionary holds pointers to these elements.
   std::vector<ResourceObject> others(3000);
   for (U32 i = 0; i < others.size(); i++)
   {
      char text[32];
      platformSprintf(text, sizeof(text), "n%u.png", i);
      dictionary.insert(&others[i], folder, _StringTable->insert(text));
   }
   EXPECT_EQ(dictionary.getBucketCount(), 4089u);
   EXPECT_EQ(dictionary.find(folder, name), &disk);
   // The flag argument skips entries of other kinds, which reaches the member behind the disk
   // file.
   EXPECT_EQ(dictionary.find(folder, name, ResourceObject::InArchive), &member);
}

TEST(ResPathTest, NormalizeFoldsDotsAndSlashes)
{
   startServices();
   // Besides dots, doubled slashes and a trailing slash go: "/a/./b//c/" becomes "/a/b/c". A ".."
   // at the root has nothing to remove and leaves "/", and a drive prefix is kept.
   struct Case
   {
      const char* in;
      const char* out;
   } cases[] = {
       {"/a/b/../c", "/a/c"}, {"/a/./b//c/", "/a/b/c"}, {"/..", "/"}, {"\\a\\b", "/a/b"}, {"c:/x/../y", "c:/y"},
   };
   for (const Case& c : cases)
   {
      char buffer[64];
      ASSERT_TRUE(ResPath::normalize(c.in, buffer, sizeof(buffer)));
      EXPECT_STREQ(buffer, c.out) << c.in;
   }
   // "/abcdef" needs eight bytes with its terminator. A buffer too small gives false instead of a
   // shortened path.
   char small[4];
   EXPECT_FALSE(ResPath::normalize("/abcdef", small, sizeof(small)));
}
} // namespace
