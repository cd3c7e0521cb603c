/*
 * Drives the script-facing file and stream objects the way a script would, by method name and text
 * arguments, and checks the returned texts, the console messages and the bytes on disk. The first
 * fixture points the preferences folder at a scratch folder, starts the simulation and the
 * resource manager, and registers one FileObject. The second fixture builds on it and adds file
 * stream objects. Reads may go to files elsewhere, while writes have to land below the preferences
 * folder, so most tests write through an object, close it and then read the file directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "core/fileObject.h"
#include "core/streamObject.h"
#include "platform/frameAllocator.h"
#include "resManagerTestSupport.h"
#include "sim/simBase.h"

namespace fs = std::filesystem;

namespace
{
// Script arguments start at index 2: the method name takes slot 0 and an empty text fills slot 1,
// hence the + 2 in the count. Returning std::string copies the result, so a later call cannot
// change it.
template <class... Args> std::string call(SimObject* object, const char* method, Args... args)
{
   const char* argv[] = {method, "", args...};
   return Con::execute(object, S32(sizeof...(args) + 2), argv);
}

class FileObjectTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      restest::startServices();
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);
      std::string appData = plxtest::makeScratchDir("fileObjectPrefs");
      setenv("XDG_DATA_HOME", appData.c_str(), 1);
      Con::setVariable("$Game::ProductName", "FileObjectTests");
      // Asked for only after the environment variable and the product name are set, so the path
      // reflects both.
      mPrefs = getPrefsPath();
      Sim::startUp();
      ResManager::create();
      mFile = new FileObject;
      ASSERT_TRUE(mFile->addToSim());
      // In the root group, so that shutting the simulation down frees it.
      Sim::getRootGroup()->addObject(mFile);
      restest::lines().clear();
   }
   void TearDown() override
   {
      // The simulation goes first, so mFile is freed while the resource manager still exists.
      Sim::shutDown();
      ResManager::destroy();
   }

   // Opens the file on the shared object and reads to its end. Each line is peeked first, which
   // must not consume it; the comparison holds only for lines short enough to be peeked whole.
   std::vector<std::string> readAllLines(const char* name)
   {
      std::vector<std::string> lines;
      EXPECT_EQ(call(mFile, "openForRead", name), "1");
      while (call(mFile, "isEOF") == "0")
      {
         std::string peeked = call(mFile, "peekLine");
         std::string line = call(mFile, "readLine");
         EXPECT_EQ(peeked, line);
         lines.push_back(line);
      }
      return lines;
   }

   std::string mPrefs;
   FileObject* mFile = nullptr;
};

TEST_F(FileObjectTest, LinesEndWithCarriageReturnsNewlinesOrBoth)
{
   std::string dir = plxtest::makeScratchDir("fileObject");
   plxtest::writeFile(dir + "/mixed.txt", "a\r\nb\nc");
   plxtest::writeFile(dir + "/blank.txt", "\r\n\r\n");
   plxtest::writeFile(dir + "/empty.txt", "");
   ResourceManager->addPath(dir.c_str());

   // The three lines end in three ways: "\r\n" after a, "\n" after b, and the end of the file
   // after c.
   EXPECT_EQ(readAllLines((dir + "/mixed.txt").c_str()), (std::vector<std::string>{"a", "b", "c"}));
   // Reading past the end keeps giving an empty text, which a blank line gives as well, so only
   // isEOF tells the two apart.
   EXPECT_EQ(call(mFile, "readLine"), "");
   EXPECT_EQ(call(mFile, "readLine"), "");
   // Two line ends make two blank lines; the last one does not start a third.
   EXPECT_EQ(readAllLines((dir + "/blank.txt").c_str()), (std::vector<std::string>{"", ""}));
   EXPECT_EQ(readAllLines((dir + "/empty.txt").c_str()), (std::vector<std::string>{}));

   call(mFile, "close");
   EXPECT_EQ(call(mFile, "isEOF"), "1");
   EXPECT_EQ(call(mFile, "readLine"), "");
   EXPECT_EQ(call(mFile, "peekLine"), "");

   // A long line is peeked only in part.
   plxtest::writeFile(dir + "/long.txt", std::string(600, 'x') + "\nend");
   ResourceManager->addPath(dir.c_str());
   ASSERT_EQ(call(mFile, "openForRead", (dir + "/long.txt").c_str()), "1");
   // The peek stops at 511 of the 600 characters, yet readLine then returns the whole line, so
   // nothing was consumed.
   EXPECT_EQ(call(mFile, "peekLine").size(), 511u);
   EXPECT_EQ(call(mFile, "readLine").size(), 600u);
   EXPECT_EQ(call(mFile, "readLine"), "end");
}

TEST_F(FileObjectTest, UnreadableFilesFailAndLeaveTheObjectEmpty)
{
   std::string dir = plxtest::makeScratchDir("fileObject");
   plxtest::writeFile(dir + "/gone.txt", "soon gone");
   ResourceManager->addPath(dir.c_str());
   // Removed only after its folder was added, so the name was there for the resource manager to
   // find but the file can no longer be opened.
   fs::remove(dir + "/gone.txt");
   EXPECT_EQ(call(mFile, "openForRead", (dir + "/gone.txt").c_str()), "0");
   EXPECT_EQ(call(mFile, "openForRead", (dir + "/never.txt").c_str()), "0");
   EXPECT_EQ(call(mFile, "isEOF"), "1");
   EXPECT_EQ(call(mFile, "readLine"), "");

   // A member whose archive lost its end cannot be read either.
   fs::copy_file(plxtest::dataPath("resource/data.zip"), dir + "/data.zip");
   ResourceManager->setArchiveOpener(restest::CountingZip::open);
   ResourceManager->addPath(dir.c_str());
   // The archive is cut after addPath has seen it whole; cutting it earlier would test a failed
   // mount instead of a failed read.
   fs::resize_file(dir + "/data.zip", 40);
   EXPECT_EQ(call(mFile, "openForRead", (dir + "/data/shared.txt").c_str()), "0");
}

TEST_F(FileObjectTest, WritingGoesBelowThePreferencesFolder)
{
   // Nothing here creates the "data" folder beforehand, so opening for writing has to make it.
   ASSERT_EQ(call(mFile, "openForWrite", "data/x.txt"), "1");
   call(mFile, "writeLine", "first");
   call(mFile, "close");
   // writeLine ends a line with "\r\n" on its own.
   EXPECT_EQ(plxtest::readFile(mPrefs + "/data/x.txt"), "first\r\n");

   ASSERT_EQ(call(mFile, "openForAppend", "data/x.txt"), "1");
   call(mFile, "writeLine", "second");
   call(mFile, "close");
   EXPECT_EQ(plxtest::readFile(mPrefs + "/data/x.txt"), "first\r\nsecond\r\n");

   ASSERT_EQ(call(mFile, "openForWrite", "data/x.txt"), "1");
   call(mFile, "writeLine", "again");
   call(mFile, "close");
   // Opening for writing drops the old contents, so neither earlier line remains.
   EXPECT_EQ(plxtest::readFile(mPrefs + "/data/x.txt"), "again\r\n");

   // Names that would leave the folder, or carry no extension, are refused.
   EXPECT_EQ(call(mFile, "openForWrite", "../up.txt"), "0");
   EXPECT_EQ(call(mFile, "openForWrite", "data/noextension"), "0");
   EXPECT_FALSE(fs::exists(mPrefs + "/data/noextension"));
}

TEST_F(FileObjectTest, TheCopyInThePreferencesFolderIsReadFirst)
{
   // The folder is relative to the working directory, so the same name can also be found below the
   // preferences folder. The process id keeps test processes that run side by side apart.
   std::string folder = "fileObject" + std::to_string(getpid());
   plxtest::writeFile(folder + "_probe", "");
   fs::create_directories(folder);
   plxtest::writeFile(folder + "/opts.txt", "shipped");
   ResourceManager->addPath(folder.c_str());
   std::string name = folder + "/opts.txt";

   EXPECT_EQ(readAllLines(name.c_str()), (std::vector<std::string>{"shipped"}));
   ASSERT_EQ(call(mFile, "openForWrite", name.c_str()), "1");
   call(mFile, "writeLine", "mine");
   // There is no close after writeLine: opening for reading must itself finish the pending write,
   // or "mine" would not be on disk yet.
   EXPECT_EQ(readAllLines(name.c_str()), (std::vector<std::string>{"mine"}));
   fs::remove_all(folder);
   fs::remove(folder + "_probe");
}

TEST_F(FileObjectTest, WriteObjectNeedsAnObject)
{
   ASSERT_EQ(call(mFile, "openForWrite", "objects.cs"), "1");
   // A name that finds no object gives a message and writes nothing; the expected contents below
   // start with the next call's text.
   call(mFile, "writeObject", "noSuchObject");
   EXPECT_TRUE(restest::sawLine("FileObject::writeObject - Invalid Object!"));
   call(mFile, "writeObject", mFile->getIdText(), "// before\n");
   call(mFile, "writeObject", mFile->getIdText());
   call(mFile, "close");
   // The prepend text goes out as given; without one a line end leads.
   const std::string form = "new FileObject() {\r\n   canSaveDynamicFields = \"1\";\r\n};\r\n";
   EXPECT_EQ(plxtest::readFile(mPrefs + "/objects.cs"), "// before\n" + form + "\r\n" + form);
}

//------------------------------------------------------------------------------

class StreamObjectTest : public FileObjectTest
{
 protected:
   // The root group owns the returned object, so tests need not delete it.
   FileStreamObject* makeFileStream()
   {
      auto* object = new FileStreamObject;
      EXPECT_TRUE(object->addToSim());
      Sim::getRootGroup()->addObject(object);
      return object;
   }
};

TEST_F(StreamObjectTest, PlainStreamObjectsComeOnlyFromEngineCode)
{
   auto* bare = new StreamObject;
   // A refused object never joins the simulation, so the test has to delete it itself.
   EXPECT_FALSE(bare->addToSim());
   EXPECT_TRUE(restest::sawLine("StreamObject::onAdd - StreamObject can not be instantiated from script."));
   delete bare;

   FileStream stream;
   // The stream lives on the stack and is declared first, so it outlasts the object that refers to
   // it.
   auto* wrapped = new StreamObject(&stream);
   ASSERT_TRUE(wrapped->addToSim());
   EXPECT_EQ(call(wrapped, "getStatus"), "Closed");
   wrapped->setStream(nullptr);
   // Without a stream: empty texts, zeros, and isEOS true.
   EXPECT_EQ(call(wrapped, "getStatus"), "");
   EXPECT_EQ(call(wrapped, "isEOS"), "1");
   EXPECT_EQ(call(wrapped, "getPosition"), "0");
   EXPECT_EQ(call(wrapped, "setPosition", "3"), "0");
   EXPECT_EQ(call(wrapped, "readLine"), "");
   EXPECT_EQ(call(wrapped, "readLongString", "10"), "");
   call(wrapped, "writeString", "nowhere");
   wrapped->deleteFromSim();
}

TEST_F(StreamObjectTest, OpenModesAndStrings)
{
   FileStreamObject* file = makeFileStream();
   EXPECT_EQ(call(file, "getStatus"), "");
   // "Append" is not a mode of this object, although FileObject has openForAppend. Accepted names
   // may be in any case, as "WRITE" and "writeappend" below show.
   EXPECT_EQ(call(file, "open", "saves/s.dat", "Append"), "0");
   EXPECT_TRUE(restest::sawLine("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend."));

   ASSERT_FALSE(fs::exists(mPrefs + "/saves"));
   ASSERT_EQ(call(file, "open", "saves/s.dat", "WRITE"), "1") << "the folders are made as needed";
   std::string longText(300, 'q');
   call(file, "writeString", longText.c_str());
   // The second argument limits the length, so only "cu" is stored.
   call(file, "writeString", "cut", "2");
   call(file, "writeLine", "a line");
   call(file, "writeLongString", "100", "long string");
   EXPECT_EQ(call(file, "getStatus"), "Ok");
   call(file, "close");
   // In order of writing: a length byte and 255 of the 300 letters; a length byte and "cu"; "a
   // line" with "\r\n"; a 32-bit length; and the 11 letters of "long string". Together that is 282
   // bytes.
   EXPECT_EQ(fs::file_size(mPrefs + "/saves/s.dat"), 256u + 3u + 8u + 4u + 11u);

   // WriteAppend keeps the contents and starts at position 0.
   ASSERT_EQ(call(file, "open", (mPrefs + "/saves/s.dat").c_str(), "writeappend"), "1");
   EXPECT_EQ(call(file, "getPosition"), "0");
   call(file, "close");

   ASSERT_EQ(call(file, "open", (mPrefs + "/saves/s.dat").c_str(), "read"), "1");
   EXPECT_EQ(call(file, "getStreamSize"), "282");
   EXPECT_EQ(call(file, "readString"), std::string(255, 'q'));
   EXPECT_EQ(call(file, "readSTString"), "cu");
   EXPECT_EQ(call(file, "readLine"), "a line");
   // The stored length of 11 exceeds the allowed 5, so the read gives nothing and leaves the
   // stream in an error state.
   EXPECT_EQ(call(file, "readLongString", "5"), "");
   EXPECT_EQ(call(file, "getStatus"), "IOError");
   // The long string starts at 256 + 3 + 8 = 267. Moving there also makes the stream readable
   // again after the error.
   ASSERT_EQ(call(file, "setPosition", "267"), "1");
   EXPECT_EQ(call(file, "readLongString", "100"), "long string");
   // Having read the last byte does not yet count as the end; only the next read, which finds
   // nothing, sets that state.
   EXPECT_EQ(call(file, "isEOS"), "0");
   call(file, "readString");
   EXPECT_EQ(call(file, "isEOF"), "1");
}

TEST_F(StreamObjectTest, WritesStayInThePreferencesFolder)
{
   std::string dir = plxtest::makeScratchDir("streamObject");
   FileStreamObject* file = makeFileStream();
   EXPECT_EQ(call(file, "open", (dir + "/outside.dat").c_str(), "readwrite"), "0");
   EXPECT_TRUE(restest::sawLine("FileStreamObject::open - writing '" + dir + "/outside.dat' is not allowed."));
   // The refusal must come before the file is opened, since opening it for writing could already
   // create it.
   EXPECT_FALSE(fs::exists(dir + "/outside.dat"));
   EXPECT_EQ(call(file, "open", "../outside.dat", "write"), "0");

   // Reading is not restricted.
   plxtest::writeFile(dir + "/in.txt", "hello\nworld");
   ASSERT_EQ(call(file, "open", (dir + "/in.txt").c_str(), "read"), "1");
   EXPECT_EQ(call(file, "readLine"), "hello");
   EXPECT_EQ(call(file, "write", "x"), "");
}

TEST_F(StreamObjectTest, TruncatedStreamsFailWithoutHarm)
{
   std::string dir = plxtest::makeScratchDir("streamObject");
   // A long string whose length claims more than the file holds.
   std::string bytes("\x64\x00\x00\x00"
                     "abc",
                     7);
   plxtest::writeFile(dir + "/short.bin", bytes);
   FileStreamObject* file = makeFileStream();
   ASSERT_EQ(call(file, "open", (dir + "/short.bin").c_str(), "read"), "1");
   // The limit is far above the stored 100, so it is the shortage of data that must stop this
   // read.
   EXPECT_EQ(call(file, "readLongString", "2000000000"), "");
   EXPECT_NE(call(file, "getStatus"), "Ok");
   ASSERT_EQ(call(file, "setPosition", "0"), "1");
   // A negative limit gives an empty text, even from the start of the file.
   EXPECT_EQ(call(file, "readLongString", "-1"), "");
   // A counted string longer than what is left.
   plxtest::writeFile(dir + "/counted.bin", std::string("\x10"
                                                        "ab",
                                                        3));
   // The count byte 0x10 promises 16 characters and only 2 are there, so the read runs into the
   // end of the stream.
   ASSERT_EQ(call(file, "open", (dir + "/counted.bin").c_str(), "read"), "1");
   call(file, "readString");
   EXPECT_EQ(call(file, "getStatus"), "EOS");
}

TEST_F(StreamObjectTest, CopyFromNeedsTwoStreams)
{
   std::string dir = plxtest::makeScratchDir("streamObject");
   plxtest::writeFile(dir + "/source.txt", "copied bytes");
   FileStreamObject* source = makeFileStream();
   FileStreamObject* target = makeFileStream();
   FileStreamObject* closed = makeFileStream();

   fs::create_directories(mPrefs);
   ASSERT_EQ(call(target, "open", "copy.txt", "write"), "1");
   // Four ways to lack a stream: a source that was never opened, an object that is no stream
   // object, an unknown name, and an unopened target. None may write to copy.txt, which in the end
   // holds only the source's text.
   EXPECT_EQ(call(target, "copyFrom", closed->getIdText()), "0");
   EXPECT_EQ(call(target, "copyFrom", mFile->getIdText()), "0");
   EXPECT_EQ(call(target, "copyFrom", "noSuchObject"), "0");
   EXPECT_EQ(call(closed, "copyFrom", target->getIdText()), "0");
   ASSERT_EQ(call(source, "open", (dir + "/source.txt").c_str(), "read"), "1");
   EXPECT_EQ(call(target, "copyFrom", source->getIdText()), "1");
   call(target, "close");
   EXPECT_EQ(plxtest::readFile(mPrefs + "/copy.txt"), "copied bytes");
}
} // namespace
