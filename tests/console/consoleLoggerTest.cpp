// ConsoleLogger: files per level, attaching and detaching, appending, and
// writes kept below the preferences folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/consoleLogger.h"
#include "consoleTestEnvironment.h"
#include "core/resManager.h"
#include "harness/testEnvironment.h"
#include "platform/frameAllocator.h"

namespace fs = std::filesystem;

namespace
{
class ConsoleLoggerTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      ResManager::create();
      // Field writes take their scratch from the frame allocator.
      if (FrameAllocator::getSize() == 0)
         FrameAllocator::init(3 << 20);
      mDir = contest::prefsFolder() + "/logs";
      fs::remove_all(mDir);
      contest::clearLines();
   }
   void TearDown() override { ResManager::destroy(); }

   /// A logger made as script makes one: new ConsoleLogger(file, append).
   static ConsoleLogger* create(const char* file, const char* append = nullptr)
   {
      auto* logger = new ConsoleLogger;
      const char* args[] = {file, append};
      EXPECT_TRUE(logger->processArguments(append ? 2 : 1, args));
      return logger;
   }

   static void printAll(const char* tag)
   {
      Con::printMessage("%s normal", tag);
      Con::printWarning("%s warning", tag);
      Con::printError("%s error", tag);
   }

   std::string log(const char* name) { return plxtest::readFile(mDir + "/" + name); }

   std::string mDir;
};

TEST_F(ConsoleLoggerTest, EachLoggerTakesMessagesAtOrAboveItsLevel)
{
   ConsoleLogger* all = create("logs/all.log");
   ConsoleLogger* warnings = create("logs/warnings.log");
   warnings->setLevel(ConsoleLogger::LevelWarning);
   ConsoleLogger* errors = create("logs/errors.log");
   errors->setModStaticFields(true);
   errors->setFieldText(StringTable_insert("level"), nullptr, "error");
   EXPECT_EQ(errors->getLevel(), ConsoleLogger::LevelError);

   printAll("one");
   Con::printMessage("line\twith a tab");
   delete all;
   delete warnings;
   delete errors;
   printAll("after");

   EXPECT_EQ(log("all.log"), "one normal\r\none warning\r\none error\r\nline\twith a tab\r\n");
   EXPECT_EQ(log("warnings.log"), "one warning\r\none error\r\n");
   EXPECT_EQ(log("errors.log"), "one error\r\n");
}

TEST_F(ConsoleLoggerTest, AttachDetachAndAppend)
{
   ConsoleLogger* logger = create("logs/a.log");
   EXPECT_TRUE(logger->isAttached());
   Con::printMessage("first");
   // Attaching again neither succeeds nor reopens (and so empties) the file.
   EXPECT_FALSE(logger->attach());
   Con::printMessage("second");
   EXPECT_TRUE(logger->detach());
   EXPECT_FALSE(logger->detach());
   Con::printMessage("not logged");
   EXPECT_EQ(log("a.log"), "first\r\nsecond\r\n");

   // Attaching again without append empties the file.
   EXPECT_TRUE(logger->attach());
   Con::printMessage("third");
   delete logger;
   EXPECT_EQ(log("a.log"), "third\r\n");

   // Appending keeps what is there and writes after it.
   logger = create("logs/a.log", "true");
   Con::printMessage("fourth");
   delete logger;
   EXPECT_EQ(log("a.log"), "third\r\nfourth\r\n");
   logger = create("logs/a.log", "0");
   delete logger;
   EXPECT_EQ(log("a.log"), "");
}

TEST_F(ConsoleLoggerTest, NamesOutsideThePreferencesFolderWriteNothing)
{
   const std::string outside = (fs::temp_directory_path() / "plxLoggerOutside.log").string();
   fs::remove(outside);
   ConsoleLogger* logger = create(outside.c_str());
   EXPECT_TRUE(logger->isAttached());
   Con::printMessage("lost");
   delete logger;
   // An absolute name is placed below the preferences folder under its whole path.
   EXPECT_FALSE(fs::exists(outside));

   // Without a file name there is nothing to attach; without arguments no logger is made.
   ConsoleLogger unnamed;
   EXPECT_FALSE(unnamed.attach());
   EXPECT_TRUE(contest::sawLine("ConsoleLogger failed to attach: no filename supplied."));
   EXPECT_FALSE(unnamed.processArguments(0, nullptr));
}
} // namespace
