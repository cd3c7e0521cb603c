// Zip archives made by Info-ZIP zip and Python's zipfile (tests/data/zip,
// made by its make.sh), and archives written here, checked with unzip.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "core/memStream.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipStreams.h"
#include "resManagerTestSupport.h"

using namespace restest;
using Zip::ZipArchive;
namespace fs = std::filesystem;

namespace
{
// Builds 400 lines of 33 bytes each, 13200 in all. The seek test relies on this length for its
// last position, and the numbered lines make each offset recognisable.
std::string bigText()
{
   std::string text;
   char line[64];
   for (int i = 0; i < 400; i++)
   {
      std::snprintf(line, sizeof(line), "line %04d of the deflated member\n", i);
      text += line;
   }
   return text;
}

const std::string QuickFox = "The quick brown fox jumps over the lazy dog.\n";

/// Reads a whole member through the archive; "<none>" when it does not open.
std::string readMember(ZipArchive& zip, const char* name)
{
   Stream* stream = zip.openFile(name);
   if (!stream)
      return "<none>";
   // The size comes from the stream itself. An empty member is not read at all, and for the others
   // both the result of read and the final position must agree, or the text becomes "<short
   // read>".
   std::string text(stream->getStreamSize(), '\0');
   if (!text.empty() && (!stream->read(U32(text.size()), text.data()) || stream->getPosition() != text.size()))
      text = "<short read>";
   // Streams go back through the archive that opened them rather than being deleted here.
   zip.closeFile(stream);
   return text;
}

class ZipArchiveTest : public ::testing::Test
{
 protected:
   // The services and the resource manager come up before the zip code, and TearDown takes the
   // last two down in reverse order.
   void SetUp() override
   {
      startServices();
      ResManager::create();
      ZipArchive::startUp();
      mDir = plxtest::makeScratchDir("zipArchive");
      // Extracted files land below the preferences folder, here in the scratch folder.
      setenv("XDG_DATA_HOME", mDir.c_str(), 1);
      // Lines logged by an earlier test must not satisfy a sawLine check in this one.
      lines().clear();
   }
   void TearDown() override
   {
      // Tests change these settings and stop early when an ASSERT fails, so they are put back
      // here, where the code runs in either case.
      Con::setVariable("$Pref::Zip::Password", "plumtide");
      Con::setVariable("$Pref::Zip::Verbose", "0");
      ZipArchive::shutDown();
      ResManager::destroy();
   }

   // Copies a fixture to the scratch folder, so that tests which rewrite an archive leave the
   // original alone.
   std::string copyFixture(const char* name)
   {
      std::string to = mDir + "/" + name;
      fs::copy_file(plxtest::dataPath(std::string("zip/") + name), to, fs::copy_options::overwrite_existing);
      return to;
   }
   /// unzip's exit code and output for the arguments.
   plxtest::ProgramResult unzip(const std::vector<std::string>& args)
   {
      std::vector<std::string> argv = {"/usr/bin/unzip"};
      argv.insert(argv.end(), args.begin(), args.end());
      return plxtest::runProgram(argv, mDir);
   }

   std::string mDir;
   // Owns the memory streams given to archives, which take only a raw pointer; they live until the
   // fixture object is destroyed.
   std::vector<std::unique_ptr<MemStream>> mStreams;
};

TEST_F(ZipArchiveTest, ReadsArchivesOfRealProducers)
{
   // Five members across nested folders, among them an empty one and one with a non-ASCII name in
   // UTF-8.
   const std::map<std::string, std::string> tree = {{"test.txt", QuickFox},
                                                    {"folder/big.txt", bigText()},
                                                    {"folder/sub/c.txt", "nested"},
                                                    {"empty.txt", ""},
                                                    {"caf\xc3\xa9.txt", "caf\xc3\xa9"}};
   struct Case
   {
      const char* fixture;
      std::map<std::string, std::string> members;
   };
   // Each fixture lists exactly the members it must contain, since their number is compared too.
   // "-" is the name zip gives to data piped in through standard input.
   const Case cases[] = {
       {"stored.zip", tree},
       {"deflated.zip", tree},
       {"encrypted.zip", {{"test.txt", QuickFox}, {"folder/big.txt", bigText()}, {"folder/sub/c.txt", "nested"}}},
       {"encryptedStored.zip", {{"folder/big.txt", bigText()}}},
       {"streamed.zip", {{"-", bigText()}}},
       {"streamedEncrypted.zip",
        {{"test.txt", QuickFox}, {"folder/big.txt", bigText()}, {"folder/sub/c.txt", "nested"}}},
       {"python.zip", {{"py/stored.txt", std::string(20 * 18, ' ')}, {"py/deflated.txt", std::string(50 * 20, ' ')}}},
       // Its end record counts three records more than there are.
       {"overcounted.zip", {{"test.txt", QuickFox}, {"folder/big.txt", bigText()}, {"folder/sub/c.txt", "nested"}}},
   };
   // The blank texts given for python.zip above are never compared; the loop swaps in these by
   // member name, 20 lines of 18 bytes and 50 lines of 20.
   std::string pyStored, pyDeflated;
   for (int i = 0; i < 20; i++)
      pyStored += "stored by zipfile\n";
   for (int i = 0; i < 50; i++)
      pyDeflated += "deflated by zipfile\n";

   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fixture);
      ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(plxtest::dataPath(std::string("zip/") + c.fixture).c_str(), ZipArchive::Read));
      // Folder records make folders, not entries.
      EXPECT_EQ(zip.getEntryCount(), c.members.size());
      for (const auto& [name, text] : c.members)
      {
         SCOPED_TRACE(name);
         std::string expected = text;
         if (name == "py/stored.txt")
            expected = pyStored;
         if (name == "py/deflated.txt")
            expected = pyDeflated;
         EXPECT_EQ(readMember(zip, name.c_str()), expected);
         // Extraction checks the CRC of what was read against the record.
         bool crcFailed = true;
         std::string out = std::string(getPrefsPath()) + "/zipTest/out.bin";
         // crcFailed starts out true, so the check below passes only if extractFile itself clears
         // it.
         EXPECT_TRUE(zip.extractFile(name.c_str(), out.c_str(), &crcFailed));
         EXPECT_FALSE(crcFailed);
         EXPECT_EQ(plxtest::readFile(out), expected);
      }
      EXPECT_EQ(zip.openFile("no/such.txt"), nullptr);
   }
}

TEST_F(ZipArchiveTest, TreeLookupsAndSeekingInMembers)
{
   ZipArchive zip;
   ASSERT_TRUE(zip.openArchive(plxtest::dataPath("zip/deflated.zip").c_str(), ZipArchive::Read));
   // Backslashes work as separators in a lookup. The entry's mName is just the last part, and its
   // parent is a folder entry whose path has no slash at the end.
   Zip::ZipEntry* entry = zip.findFileInfo("folder\\sub\\c.txt");
   ASSERT_NE(entry, nullptr);
   EXPECT_STREQ(entry->mName, "c.txt");
   ASSERT_NE(entry->mParent, nullptr);
   EXPECT_TRUE(entry->mParent->mIsDirectory);
   EXPECT_EQ(entry->mParent->mCD.mFilename, "folder/sub");
   // Lookups respect case, in folder names too.
   EXPECT_EQ(zip.findFileInfo("FOLDER/sub/c.txt"), nullptr);

   // Inflating and decrypting streams move forward and back and give the same bytes.
   const std::string big = bigText();
   for (const char* fixture : {"deflated.zip", "encrypted.zip", "encryptedStored.zip"})
   {
      SCOPED_TRACE(fixture);
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(plxtest::dataPath(std::string("zip/") + fixture).c_str(), ZipArchive::Read));
      Stream* stream = archive.openFile("folder/big.txt");
      ASSERT_NE(stream, nullptr);
      char piece[10];
      // From 5010, where the first read ends, the stream must go back to 100, then forward to the
      // last ten bytes of the 13200, then back to the very start.
      for (U32 at : {5000u, 100u, 13190u, 0u})
      {
         ASSERT_TRUE(stream->setPosition(at));
         ASSERT_TRUE(stream->read(10, piece));
         EXPECT_EQ(std::string(piece, 10), big.substr(at, 10));
      }
      // A position beyond the end is refused.
      EXPECT_FALSE(stream->setPosition(U32(big.size() + 1)));
      archive.closeFile(stream);
   }
}

TEST_F(ZipArchiveTest, PasswordIsASettingAndWrongOnesFailTheCrc)
{
   EXPECT_STREQ(Con::getVariable("$Pref::Zip::Password"), "plumtide");
   // The password is changed before the archive is opened, so nothing can have been read with the
   // right one.
   Con::setVariable("$Pref::Zip::Password", "wrong");
   ZipArchive zip;
   ASSERT_TRUE(zip.openArchive(plxtest::dataPath("zip/encrypted.zip").c_str(), ZipArchive::Read));
   // Starts out false here, so the true below must come from the failed extraction.
   bool crcFailed = false;
   std::string out = std::string(getPrefsPath()) + "/zipTest/wrong.bin";
   EXPECT_FALSE(zip.extractFile("test.txt", out.c_str(), &crcFailed));
   EXPECT_TRUE(crcFailed);
   // Any result but the real text will do: garbled bytes, a short read or a refused open.
   EXPECT_NE(readMember(zip, "test.txt"), QuickFox);
}

TEST_F(ZipArchiveTest, RefusesMemberNamesThatLeaveTheArchive)
{
   ZipArchive zip;
   ASSERT_TRUE(zip.openArchive(plxtest::dataPath("zip/unsafe.zip").c_str(), ZipArchive::Read));
   // The bad names are dropped one by one while the directory is read; the archive still opens
   // with the one good member, and each refused name is logged.
   ASSERT_EQ(zip.getEntryCount(), 1u);
   EXPECT_EQ(zip.getEntry(0).mFilename, "good.txt");
   EXPECT_TRUE(sawLine("../escape.txt"));
   EXPECT_TRUE(sawLine("/abs.txt"));
   EXPECT_TRUE(sawLine("C:/drive.txt"));
   // Nor are such members written.
   ZipArchive out;
   ASSERT_TRUE(out.openArchive((mDir + "/w.zip").c_str(), ZipArchive::Write));
   EXPECT_EQ(out.openFile("../up.txt", ZipArchive::Write), nullptr);
   EXPECT_EQ(out.openFile("/root.txt", ZipArchive::Write), nullptr);
}

TEST_F(ZipArchiveTest, DamagedArchivesFailCleanly)
{
   // This archive holds the five members listed in the first test; the counts below start from
   // that.
   std::string good = plxtest::readFile(plxtest::dataPath("zip/deflated.zip"));
   ASSERT_FALSE(good.empty());
   auto openBytes = [&](const std::string& bytes, ZipArchive& zip, std::vector<U8>& storage)
   {
      // All cases share this storage, and assigning to it replaces the bytes under earlier
      // streams. Each archive must therefore be gone before the next one is opened, which is why
      // every case has its own block.
      storage.assign(bytes.begin(), bytes.end());
      auto* stream = new MemStream(U32(storage.size()), storage.data(), true, false);
      mStreams.emplace_back(stream);
      return zip.openArchive(stream, ZipArchive::Read);
   };
   std::vector<U8> storage;
   {
      // Deflated data overwritten with garbage: the read fails instead of waiting for input.
      std::string damaged = good;
      // The first hit is the name in the member's local header, ahead of the central directory.
      // Starting 7 bytes later leaves header and name intact and spoils what follows, so the
      // member is still found and only reading it fails.
      std::size_t at = damaged.find("big.txt");
      ASSERT_NE(at, std::string::npos);
      for (std::size_t i = at + 7; i < at + 400; i++)
         damaged[i] = char(0xFF);
      ZipArchive zip;
      ASSERT_TRUE(openBytes(damaged, zip, storage));
      EXPECT_EQ(readMember(zip, "folder/big.txt").substr(0, 6), "<short");
   }
   {
      // A directory that counts far more records than its size holds keeps
      // the records there are and reports the first one missing.
      std::string damaged = good;
      // The end record closes the archive, so the search runs from the back. Its two entry counts
      // are at offsets 8 and 10, low byte first; FF 7F in both claims 32767 records.
      std::size_t end = damaged.rfind(std::string("PK\x05\x06", 4));
      damaged[end + 8] = damaged[end + 10] = char(0xFF);
      damaged[end + 9] = damaged[end + 11] = char(0x7F);
      // Turned on for the message checked below.
      Con::setVariable("$Pref::Zip::Verbose", "1");
      ZipArchive zip;
      ASSERT_TRUE(openBytes(damaged, zip, storage));
      EXPECT_EQ(zip.getEntryCount(), 5u);
      EXPECT_EQ(readMember(zip, "test.txt"), QuickFox);
      EXPECT_TRUE(sawLine("Error reading central directory."));
      Con::setVariable("$Pref::Zip::Verbose", "0");
   }
   {
      // A member whose sizes pass the end of the archive is skipped.
      std::string damaged = good;
      // Offset 20 of a central directory record starts the compressed size. Three bytes of 7F make
      // it at least 0x7F7F7F, over eight million, far more than this archive holds. Only the first
      // record is changed, so four of the five members remain.
      std::size_t record = damaged.find(std::string("PK\x01\x02", 4));
      damaged[record + 20] = damaged[record + 21] = damaged[record + 22] = char(0x7F);
      ZipArchive zip;
      ASSERT_TRUE(openBytes(damaged, zip, storage));
      EXPECT_EQ(zip.getEntryCount(), 4u);
      EXPECT_TRUE(sawLine("does not fit the archive"));
   }
   {
      // A record that says deflated but holds nothing reads as an empty stored member.
      std::string patched = good;
      // The last hit is the name in the central directory, after all member data. The fixed part
      // of such a record is 46 bytes long, so going back by that much reaches its signature, which
      // the check confirms.
      std::size_t name = patched.rfind("empty.txt");
      ASSERT_NE(name, std::string::npos);
      std::size_t record = name - 46;
      ASSERT_EQ(patched.substr(record, 4), std::string("PK\x01\x02", 4));
      // Offset 10 holds the compression method, and 8 means deflate. The entry must nevertheless
      // report method 0, stored, because an empty input is no valid deflate stream.
      patched[record + 10] = 8;
      ZipArchive zip;
      ASSERT_TRUE(openBytes(patched, zip, storage));
      EXPECT_EQ(zip.findFileInfo("empty.txt")->mCD.mCompressMethod, 0);
      EXPECT_EQ(readMember(zip, "empty.txt"), "");
   }
   // Every prefix of a real archive opens or fails without harm.
   for (std::size_t length = 0; length < good.size(); length += 7)
   {
      ZipArchive zip;
      if (openBytes(good.substr(0, length), zip, storage))
         for (U32 i = 0; i < zip.getEntryCount(); i++)
            readMember(zip, zip.getEntry(i).mFilename.c_str());
   }
}

TEST_F(ZipArchiveTest, AesMembersAreRefusedAlways)
{
   std::string bytes = plxtest::readFile(plxtest::dataPath("zip/python.zip"));
   // Only the first central directory record is altered; the local header keeps its old flags and
   // method. Bit 0 of the flags at offset 8 marks encryption, and method 99 at offset 10 marks
   // AES.
   std::size_t record = bytes.find(std::string("PK\x01\x02", 4));
   bytes[record + 8] = 1;   // encrypted
   bytes[record + 10] = 99; // method 99
   std::vector<U8> storage(bytes.begin(), bytes.end());
   // Declared before the archive, so it is destroyed after it; the archive only borrows the
   // stream.
   MemStream stream(U32(storage.size()), storage.data(), true, false);
   ZipArchive zip;
   ASSERT_TRUE(zip.openArchive(&stream, ZipArchive::Read));
   // The archive itself opens and lists the member; the refusal comes when the member is opened.
   EXPECT_EQ(zip.openFile(zip.getEntry(0).mFilename.c_str()), nullptr);
   EXPECT_TRUE(sawLine("is AES encrypted, but AES is not supported in this version."));
}

TEST_F(ZipArchiveTest, WrittenArchivesPassUnzip)
{
   const std::string path = mDir + "/written.zip";
   {
      ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(path.c_str(), ZipArchive::Write));
      Stream* a = zip.openFile("a.txt", ZipArchive::Write);
      ASSERT_NE(a, nullptr);
      a->write(5, "first");
      // A member open for writing neither opens again nor reads.
      Con::setVariable("$Pref::Zip::Verbose", "1");
      EXPECT_EQ(zip.openFile("a.txt", ZipArchive::Write), nullptr);
      EXPECT_TRUE(sawLine("ZipArchive::openFile - File a.txt is already open"));
      EXPECT_EQ(zip.openFile("a.txt"), nullptr);
      zip.closeFile(a);
      Stream* b = zip.openFile("dir/sub/b.txt", ZipArchive::Write);
      std::string big = bigText();
      b->write(U32(big.size()), big.data());
      zip.closeFile(b);
      // A member opened and closed without a write still gets its record; it is one of the four
      // counted below.
      Stream* empty = zip.openFile("empty.txt", ZipArchive::Write);
      zip.closeFile(empty);
      // Left open: closing the archive finishes it rather than losing it.
      Stream* open = zip.openFile("open.txt", ZipArchive::Write);
      open->write(4, "kept");
      EXPECT_TRUE(zip.closeArchive());
   }
   // unzip -t unpacks every member and checks its CRC, and -p prints only the content, so both
   // judge the archive without the engine's own reader.
   plxtest::ProgramResult test = unzip({"-t", path});
   EXPECT_EQ(test.exitCode, 0) << test.output;
   EXPECT_EQ(unzip({"-p", path, "a.txt"}).output, "first");
   EXPECT_EQ(unzip({"-p", path, "dir/sub/b.txt"}).output, bigText());
   EXPECT_EQ(unzip({"-p", path, "open.txt"}).output, "kept");

   ZipArchive back;
   ASSERT_TRUE(back.openArchive(path.c_str(), ZipArchive::Read));
   // Only the four files count; the folders in "dir/sub/b.txt" add no entries.
   EXPECT_EQ(back.getEntryCount(), 4u);
   EXPECT_EQ(readMember(back, "dir/sub/b.txt"), bigText());
}

TEST_F(ZipArchiveTest, ReadWriteRebuildKeepsDescriptorsAndDropsDeletedBytes)
{
   for (const char* fixture : {"streamed.zip", "streamedEncrypted.zip", "deflated.zip", "python.zip"})
   {
      SCOPED_TRACE(fixture);
      // Works on a copy, because closing a ReadWrite archive with changes rewrites the file.
      const std::string path = copyFixture(fixture);
      U32 before = 0;
      std::string deleted;
      {
         ZipArchive zip;
         ASSERT_TRUE(zip.openArchive(path.c_str(), ZipArchive::ReadWrite));
         // One member is deleted and one added, so the count after reopening must equal this one.
         before = zip.getEntryCount();
         deleted = zip.getEntry(0).mFilename;
         EXPECT_TRUE(zip.deleteFile(deleted.c_str()));
         Stream* added = zip.openFile("added/new.txt", ZipArchive::Write);
         ASSERT_NE(added, nullptr);
         added->write(9, "new bytes");
         zip.closeFile(added);
         // Written data reads back from the temporary file while the archive stays open.
         EXPECT_EQ(readMember(zip, "added/new.txt"), "new bytes");
         EXPECT_TRUE(zip.closeArchive());
      }
      // Neither of these neighbouring files may remain after a successful close.
      EXPECT_FALSE(fs::exists(path + ".n"));
      EXPECT_FALSE(fs::exists(path + ".old"));
      // The password lets unzip test the encrypted fixture as well. The added member is then
      // printed without one, so it must have been written unencrypted.
      plxtest::ProgramResult test = unzip({"-t", "-P", "plumtide", path});
      EXPECT_EQ(test.exitCode, 0) << test.output;
      EXPECT_EQ(unzip({"-p", path, "added/new.txt"}).output, "new bytes");
      ZipArchive back;
      ASSERT_TRUE(back.openArchive(path.c_str(), ZipArchive::Read));
      EXPECT_EQ(back.getEntryCount(), before);
      EXPECT_EQ(back.findFileInfo(deleted.c_str()), nullptr);
   }
   // The deleted member's bytes are gone from the file.
   const std::string path = copyFixture("stored.zip");
   {
      ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(path.c_str(), ZipArchive::ReadWrite));
      EXPECT_TRUE(zip.deleteFile("folder/big.txt"));
      zip.closeArchive();
   }
   // The search works because a stored member's text sits in the file as it is; compression would
   // hide it.
   EXPECT_EQ(plxtest::readFile(path).find("of the deflated member"), std::string::npos);
}

TEST_F(ZipArchiveTest, FailedRebuildIsReportedAndTheArchiveKept)
{
   const std::string path = copyFixture("deflated.zip");
   const std::string original = plxtest::readFile(path);
   // A folder where the rebuilt archive would go makes the rebuild fail.
   fs::create_directory(path + ".n");
   ZipArchive zip;
   ASSERT_TRUE(zip.openArchive(path.c_str(), ZipArchive::ReadWrite));
   // The deletion gives closeArchive a reason to rebuild.
   zip.deleteFile("test.txt");
   EXPECT_FALSE(zip.closeArchive());
   EXPECT_TRUE(sawLine("could not write the rebuilt archive"));
   // Compares every byte: after a failed rebuild the old archive must still be there, with the
   // deleted member in it.
   EXPECT_EQ(plxtest::readFile(path), original);
}

TEST_F(ZipArchiveTest, ManyMembersAndReplacingAcrossReopening)
{
   const std::string path = mDir + "/tons.zip";
   {
      ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(path.c_str(), ZipArchive::Write));
      char name[32];
      for (int i = 0; i < 2000; i++)
      {
         // The number is in hex, so the 2000 names run from file0000.txt to file07cf.txt. Each
         // member contains its own name, which would expose data filed under the wrong entry.
         std::snprintf(name, sizeof(name), "file%04x.txt", i);
         Stream* s = zip.openFile(name, ZipArchive::Write);
         ASSERT_NE(s, nullptr);
         s->write(U32(platformStrlen(name)), name);
         zip.closeFile(s);
      }
      ASSERT_TRUE(zip.closeArchive());
   }
   // The second round replaces a member that was itself a replacement, in an archive that has
   // already been rebuilt once.
   for (const char* text : {"second", "third"})
   {
      ZipArchive zip;
      ASSERT_TRUE(zip.openArchive(path.c_str(), ZipArchive::ReadWrite));
      Stream* s = zip.openFile("file0001.txt", ZipArchive::Write);
      s->write(U32(platformStrlen(text)), text);
      zip.closeFile(s);
      ASSERT_TRUE(zip.closeArchive());
      EXPECT_EQ(unzip({"-p", path, "file0001.txt"}).output, text);
   }
   plxtest::ProgramResult test = unzip({"-tq", path});
   EXPECT_EQ(test.exitCode, 0) << test.output;
   ZipArchive back;
   ASSERT_TRUE(back.openArchive(path.c_str(), ZipArchive::Read));
   // Replacing must not add a second record, so the count stays at 2000. The last member written
   // is read to show that the rebuilds kept the others' data in place.
   EXPECT_EQ(back.getEntryCount(), 2000u);
   EXPECT_EQ(readMember(back, "file07cf.txt"), "file07cf.txt");
}

} // namespace
