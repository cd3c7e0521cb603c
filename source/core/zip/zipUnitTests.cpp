// Built-in tests of the zip archive code, run by "unitTest_runTests". They
// read "unitTests/zip/zipUnitTestBaseline.zip" beside the main script and
// write their archives below the preferences folder.
#include <string>
#include <vector>

#include "core/crc.h"
#include "core/fileStream.h"
#include "core/zip/zipArchive.h"
#include "platform/platform.h"
#include "util/unitTest.h"

using UnitTesting::UnitTest;
using Zip::ZipArchive;

namespace
{
// Exercises the zip archive class through real files: it reads a baseline archive, builds archives
// of its own, and judges members by content, CRC, size and count. The helpers move whole files and
// members in and out of strings, and the three tests are built on them. The read and write tests
// share one output path, but each first opens it in Write mode, so neither depends on what the
// other left. The Misc test alters only a copy of the baseline. A change is checked by closing the
// archive and opening it again, so the order of those calls matters.
const char* const BaselineArchive = "unitTests/zip/zipUnitTestBaseline.zip";
// The read test pairs contents[i] with BaselineMembers[i], so the order here ties both of its
// halves together. One name has a folder in it, which covers nested paths as well.
const char* const BaselineMembers[] = {"test.txt", "console.log", "folder/OpenAL32.dll"};

/// A file below the main script folder.
std::string gamePath(const char* relative) { return std::string(Platform::mainScriptDirectory()) + "/" + relative; }

/// A file below the preferences folder, its folders made; "" when there is none.
std::string prefsPath(const char* relative)
{
   // An empty result means there is no usable path, and callers test for it before they open
   // anything.
   StringTableEntry path = getPrefsPath(relative);
   if (!path || !path[0] || !Platform::createPathDirectories(path))
      return "";
   return path;
}

// Sizes the string from the stream, then fills it with a single read. An empty file succeeds
// without a read, and when the open fails the output string is left as it was.
bool readWholeFile(const std::string& path, std::string& out)
{
   FileStream stream;
   if (!stream.open(path.c_str(), FileStream::Read))
      return false;
   out.assign(stream.getStreamSize(), '\0');
   const bool ok = out.empty() || stream.read(U32(out.size()), out.data());
   stream.close();
   return ok;
}

// Empty data counts as written once the file has opened, with no write call made.
bool writeWholeFile(const std::string& path, const std::string& data)
{
   FileStream stream;
   if (!stream.open(path.c_str(), FileStream::Write))
      return false;
   const bool ok = data.empty() || stream.write(U32(data.size()), data.data());
   stream.close();
   return ok;
}

/// A member's whole content; false when it does not open or reads short.
bool readMember(ZipArchive& zip, const char* name, std::string& out)
{
   // The archive hands out the stream and takes it back through closeFile, which is why it is
   // closed there on both outcomes of the read and not deleted here.
   Stream* stream = zip.openFile(name, ZipArchive::Read);
   if (!stream)
      return false;
   // The buffer takes the size the member stream reports, which for the inflating reader is the
   // uncompressed size.
   out.assign(stream->getStreamSize(), '\0');
   const bool ok = out.empty() || stream->read(U32(out.size()), out.data());
   zip.closeFile(stream);
   return ok;
}

// The result covers only the open and the write. Whether the data reached the archive file shows
// when a test closes the archive, reopens it and reads the member.
bool writeMember(ZipArchive& zip, const char* name, const std::string& data)
{
   Stream* stream = zip.openFile(name, ZipArchive::Write);
   if (!stream)
      return false;
   const bool ok = data.empty() || stream->write(U32(data.size()), data.data());
   zip.closeFile(stream);
   return ok;
}

// The complement is the final inversion of the standard CRC-32, the same step ZipStatFilter makes
// on detach, so calculateCRC has to return the running value. With a running value of 0xFFFFFFFF
// for empty data the result is 0.
U32 zipCrc(const std::string& data) { return ~calculateCRC(data.data(), U32(data.size())); }

/// Whether a member's content matches the CRC its record holds.
bool memberCrcMatches(ZipArchive& zip, const char* name)
{
   std::string data;
   Zip::ZipEntry* entry = zip.findFileInfo(name);
   // The order matters: a missing entry must stop the chain before it is dereferenced, and a
   // failed read must stop it before a CRC is taken of incomplete data.
   return entry && readMember(zip, name, data) && zipCrc(data) == entry->mCD.mCRC32;
}

// A result of 0 stands both for an empty file and for one that does not open.
U32 fileSize(const std::string& path)
{
   FileStream stream;
   if (!stream.open(path.c_str(), FileStream::Read))
      return 0;
   const U32 size = stream.getStreamSize();
   stream.close();
   return size;
}

// Deletes the largest member from a copy of the baseline and checks the rebuilt file. Each step
// uses the state left by the one before: extract, delete, close, compare sizes, reopen, look up.
class ZipTestMisc : public UnitTest
{
 public:
   void run() override
   {
      std::string baseline;
      const std::string working = prefsPath("unitTests/zip/zipUnitTestWorking.zip");
      // The path is tested before the write, so writeWholeFile is not called with an empty name.
      if (!readWholeFile(gamePath(BaselineArchive), baseline) || working.empty() || !writeWholeFile(working, baseline))
      {
         fail("Unable to make a working copy of the baseline archive");
         return;
      }

      ZipArchive zip;
      if (!zip.openArchive(working.c_str(), ZipArchive::ReadWrite))
      {
         fail("Unable to open the working archive for reading and writing");
         return;
      }
      // Stays null when the archive has no entries. The strict comparison keeps the first of
      // equals: sizes 10, 40, 40 select the second entry.
      const Zip::CentralDir* largest = nullptr;
      for (U32 i = 0; i < zip.getEntryCount(); i++)
         if (!largest || zip.getEntry(i).mUncompressedSize > largest->mUncompressedSize)
            largest = &zip.getEntry(i);
      test(largest != nullptr, "The working archive has no members");
      if (!largest)
         return;
      // The record lies inside the archive, so the name is copied before the member is deleted and
      // the archive closed; the lookup after reopening still needs it.
      const std::string name = largest->mFilename;
      const std::string extracted = prefsPath("unitTests/zip/extracted.bin");
      // Extraction has to come before the deletion, and it is judged by its return value alone.
      test(!extracted.empty() && zip.extractFile(name.c_str(), extracted.c_str()),
           "Unable to extract the largest member");
      test(zip.deleteFile(name.c_str()), "Unable to delete the largest member");
      // The file is rebuilt on close, so the size comparison below means something only after this
      // call.
      test(zip.closeArchive(), "Unable to rebuild the working archive");

      test(fileSize(working) != U32(baseline.size()), "Archive size did not change after deleting a member");
      test(zip.openArchive(working.c_str(), ZipArchive::Read), "Unable to reopen the working archive");
      test(zip.findFileInfo(name.c_str()) == nullptr, "The deleted member is still in the archive");
      zip.closeArchive();
   }
};

// Checks the baseline by CRC, copies its members into a new archive and compares them, then checks
// that a member being written cannot be read.
class ZipTestRead : public UnitTest
{
 public:
   void run() override
   {
      ZipArchive baseline;
      if (!baseline.openArchive(gamePath(BaselineArchive).c_str(), ZipArchive::Read))
      {
         fail("Unable to open the baseline archive");
         return;
      }
      std::vector<std::string> contents;
      for (const char* name : BaselineMembers)
      {
         std::string data;
         test(memberCrcMatches(baseline, name), "CRC of a baseline member does not match");
         // The CRC check keeps its data to itself, so the member is read a second time for the
         // copy. The push happens even after a failed read, which keeps one slot per name and the
         // indices aligned.
         readMember(baseline, name, data);
         contents.push_back(data);
      }
      test(baseline.openFile("noSuchMember.txt", ZipArchive::Read) == nullptr, "A missing member opened");
      baseline.closeArchive();

      // The same members written into a new archive read back the same.
      const std::string fresh = prefsPath("unitTests/zip/zipUnitTest.zip");
      ZipArchive zip;
      test(!fresh.empty() && zip.openArchive(fresh.c_str(), ZipArchive::Write), "Unable to create a new archive");
      for (U32 i = 0; i < contents.size(); i++)
         test(writeMember(zip, BaselineMembers[i], contents[i]), "Unable to write a member");
      test(zip.closeArchive(), "Unable to write the new archive");
      test(zip.openArchive(fresh.c_str(), ZipArchive::Read), "Unable to reopen the new archive");
      for (U32 i = 0; i < contents.size(); i++)
      {
         std::string data;
         // The CRC check compares the content with the archive's own record, while the last
         // comparison sets it against the bytes that were written. Content that was stored wrongly
         // but consistently would pass the first and fail the last.
         test(memberCrcMatches(zip, BaselineMembers[i]) && readMember(zip, BaselineMembers[i], data) &&
                  data == contents[i],
              "A written member does not read back");
      }
      zip.closeArchive();

      test(zip.openArchive(fresh.c_str(), ZipArchive::ReadWrite), "Unable to reopen the new archive for writing");
      Stream* writing = zip.openFile(BaselineMembers[0], ZipArchive::Write);
      test(writing != nullptr, "Unable to open a member for writing");
      // The writing stream must still be open at this point, as the refusal under test depends on
      // it.
      test(zip.openFile(BaselineMembers[0], ZipArchive::Read) == nullptr,
           "A member open for writing opened for reading");
      if (writing)
         zip.closeFile(writing);
      zip.closeArchive();
   }
};

// Takes one member through creation, overwriting and writing anew, then tries to open it for
// writing twice, and finally fills a second archive with 5000 members. The early stages share a
// file, so each relies on the one before it.
class ZipTestWrite : public UnitTest
{
 public:
   void run() override
   {
      const std::string path = prefsPath("unitTests/zip/zipUnitTest.zip");
      const char* member = "test.txt";
      ZipArchive zip;
      std::string data;

      test(!path.empty() && zip.openArchive(path.c_str(), ZipArchive::Write), "Unable to create an archive");
      test(writeMember(zip, member, "first"), "Unable to write a new member");
      zip.closeArchive();

      test(zip.openArchive(path.c_str(), ZipArchive::ReadWrite), "Unable to reopen for reading and writing");
      // The new text is one byte longer than "first", so a size left over from the old record
      // would show in the comparison below.
      test(writeMember(zip, member, "second"), "Unable to overwrite a member");
      zip.closeArchive();
      test(zip.openArchive(path.c_str(), ZipArchive::Read) && readMember(zip, member, data) && data == "second",
           "An overwritten member does not read back");
      zip.closeArchive();

      test(zip.openArchive(path.c_str(), ZipArchive::Write), "Unable to reopen for writing");
      test(writeMember(zip, member, "third"), "Unable to write a member again");
      zip.closeArchive();
      // The count of 1 shows that writing the name again left no second entry beside it.
      test(zip.openArchive(path.c_str(), ZipArchive::Read) && readMember(zip, member, data) && data == "third" &&
               zip.getEntryCount() == 1,
           "A member written anew does not read back");
      zip.closeArchive();

      test(zip.openArchive(path.c_str(), ZipArchive::ReadWrite), "Unable to reopen for reading and writing");
      Stream* first = zip.openFile(member, ZipArchive::Write);
      // Requested while the first stream is still open; closing the first before this line would
      // remove the condition being tested.
      Stream* second = zip.openFile(member, ZipArchive::Write);
      test(first != nullptr, "Unable to open a member for writing");
      test(second == nullptr, "A member open for writing opened for writing again");
      if (first)
         zip.closeFile(first);
      // Null is the expected result, so this close runs only when the test above has failed.
      if (second)
         zip.closeFile(second);
      zip.closeArchive();

      // Many members in one archive.
      const std::string tons = prefsPath("unitTests/zip/WriteTons.zip");
      test(!tons.empty() && zip.openArchive(tons.c_str(), ZipArchive::Write), "Unable to create WriteTons.zip");
      bool written = true;
      char name[32];
      // The loop ends at the first failure, which gives one report in place of thousands.
      for (U32 i = 0; i < 5000 && written; i++)
      {
         // The number is in hexadecimal, so the names run from file0000.txt to file1387.txt, as
         // 4999 is 0x1387. Each takes 12 characters and a terminator of the 32 available.
         platformSprintf(name, sizeof(name), "file%04x.txt", i);
         // Each member holds its own name, so reading one back also shows that the right member
         // was found.
         written = writeMember(zip, name, name);
      }
      test(written, "Unable to write 5000 members");
      test(zip.closeArchive(), "Unable to write WriteTons.zip");
      // file1387.txt is the last member written, so this reaches the far end of the archive.
      test(zip.openArchive(tons.c_str(), ZipArchive::Read) && zip.getEntryCount() == 5000 &&
               readMember(zip, "file1387.txt", data) && data == "file1387.txt",
           "WriteTons.zip does not hold its 5000 members");
      zip.closeArchive();
   }
};
} // namespace

CreateUnitTest(ZipTestMisc, "Zip/Misc");
CreateUnitTest(ZipTestRead, "Zip/Read");
CreateUnitTest(ZipTestWrite, "Zip/Write");
