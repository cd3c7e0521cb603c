/*
 * Checks the ways a console message can take: to the listeners, the log buffer in memory, standard
 * output and the log file. Each test prints through Con and then looks at one or more of these
 * ends. Listener output is read from contest::lines(), which the shared environment fills, and the
 * log file is read back from the preferences folder. Log mode, buffer, recorded lines and file are
 * shared by the whole process, so the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "console/consoleInternal.h"
#include "consoleTestEnvironment.h"
#include "harness/testEnvironment.h"

namespace
{
// A function rather than a constant, because prefsFolder() is empty until the test environment has
// been set up, which is after static initialization.
std::string logPath() { return contest::prefsFolder() + "/console.log"; }

// Copies the texts while the buffer is locked, so the result stays usable whatever happens to the
// entries after unlocking. The unlock must not be left out, since a locked buffer takes no new
// lines.
std::vector<std::string> bufferTexts()
{
   Con::ConsoleLogEntry* entries;
   U32 count;
   Con::lockLogBuffer(entries, count);
   std::vector<std::string> texts;
   for (U32 i = 0; i < count; i++)
      texts.push_back(entries[i].mString);
   Con::unlockLogBuffer();
   return texts;
}

class ConsoleOutputTest : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      // Logging goes off before the file is removed, so that no mode left over from elsewhere
      // writes to it. The buffer is cleared too, because mode 5 copies its contents into the file.
      Con::setLogMode(0);
      Con::clearLogBuffer();
      contest::clearLines();
      std::remove(logPath().c_str());
   }
   void TearDown() override { Con::setLogMode(0); }
};

// Splits a log file into its lines; every line must end with "\r\n".
std::vector<std::string> logLines(const std::string& text)
{
   std::vector<std::string> out;
   std::string::size_type start = 0;
   while (start < text.size())
   {
      std::string::size_type end = text.find("\r\n", start);
      if (end == std::string::npos)
      {
         // An unterminated rest is kept but marked, so a comparison with the expected line fails
         // and shows the text.
         out.push_back("(unterminated) " + text.substr(start));
         break;
      }
      out.push_back(text.substr(start, end - start));
      // Steps over the two end characters. For "a\r\nb\r\n" start goes 0, 3, 6 and the loop ends
      // at the text's size, without an extra empty line.
      start = end + 2;
   }
   return out;
}

// The dated header: month/day/four-digit year and a two-digit time.
bool isHeader(const std::string& line)
{
   int month, day, year, hour, minute, second, consumed = 0;
   // sscanf returns 6 once the numbers are read, even if the closing dashes differ. The %n at the
   // end is reached only when they match too; otherwise consumed stays 0 and the size check
   // rejects the line. Text after the header fails the same check.
   if (std::sscanf(line.c_str(), "//-------------------------- %d/%d/%d -- %d:%d:%d -----%n", &month, &day, &year,
                   &hour, &minute, &second, &consumed) != 6 ||
       consumed != int(line.size()))
      return false;
   char expected[128];
   // %d also accepts one-digit times, so the line is built again and compared. A time of 9:5:3
   // would be read without complaint, but comes out here as 09:05:03 and is rejected.
   std::snprintf(expected, sizeof(expected), "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----", month,
                 day, year, hour, minute, second);
   return line == expected && month >= 1 && month <= 12 && year >= 2000;
}
} // namespace

TEST_F(ConsoleOutputTest, ListenersSeeTheTextAsFormattedAndTheBufferGetsOneEntryPerLine)
{
   Con::printWarning("a\tb\nc");
   // The listener is called once with tab and newline untouched. Only the buffer splits the text
   // at the newline and shows the tab as "^".
   ASSERT_EQ(contest::lines().size(), 1u);
   EXPECT_EQ(contest::lines()[0].text, "a\tb\nc");
   EXPECT_EQ(contest::lines()[0].level, Con::Warning);

   Con::ConsoleLogEntry* entries;
   U32 count;
   Con::lockLogBuffer(entries, count);
   ASSERT_EQ(count, 2u);
   EXPECT_STREQ(entries[0].mString, "a^b");
   EXPECT_STREQ(entries[1].mString, "c");
   EXPECT_EQ(entries[0].mLevel, Con::Warning);
   EXPECT_EQ(entries[1].mType, Con::General);
   Con::unlockLogBuffer();

   // A newline at the end starts one more line, so "x\n" adds the entry "x" and then an empty one.
   Con::printTypedError(Con::Script, "x\n");
   EXPECT_EQ(bufferTexts(), (std::vector<std::string>{"a^b", "c", "x", ""}));
}

TEST_F(ConsoleOutputTest, EveryMessageAlsoGoesToStandardOutput)
{
   testing::internal::CaptureStdout();
   Con::printError("failed at %s (%d)", "main.cs", 12);
   Con::printMessage("plain");
   std::string out = testing::internal::GetCapturedStdout();
   EXPECT_EQ(out, "failed at main.cs (12)\nplain\n");
}

TEST_F(ConsoleOutputTest, ConsoleReadsInactiveWhileALineIsEmitted)
{
   // Starts as true, so a false afterwards also proves that the listener ran. It is static because
   // a lambda passed as a plain function pointer cannot capture locals.
   static bool activeInside = true;
   auto probe = [](Con::ConsoleLogLevel, const char*) { activeInside = Con::isActive(); };
   Con::addOutputListener(probe);
   Con::printMessage("probe");
   Con::removeOutputListener(probe);
   EXPECT_FALSE(activeInside);
   EXPECT_TRUE(Con::isActive());
}

TEST_F(ConsoleOutputTest, RemovingAListenerKeepsTheOrderOfTheOthers)
{
   static std::string order;
   auto a = [](Con::ConsoleLogLevel, const char*) { order += "a"; };
   auto b = [](Con::ConsoleLogLevel, const char*) { order += "b"; };
   auto c = [](Con::ConsoleLogLevel, const char*) { order += "c"; };
   Con::addOutputListener(a);
   Con::addOutputListener(b);
   Con::addOutputListener(c);
   Con::removeOutputListener(b);
   // Removing a listener that is already gone must leave the others alone.
   Con::removeOutputListener(b);
   order.clear();
   Con::printMessage("x");
   Con::removeOutputListener(a);
   Con::removeOutputListener(c);
   EXPECT_EQ(order, "ac");
}

TEST_F(ConsoleOutputTest, LockedBufferKeepsItsEntriesAndTakesNoNewLines)
{
   Con::printMessage("kept");
   Con::ConsoleLogEntry* entries;
   U32 count;
   Con::lockLogBuffer(entries, count);
   // While the lock is held, cls must not free entries that the caller still points to. The next
   // message still reaches the listeners, but it is left out of the buffer for good, not added on
   // unlocking.
   Con::executeFunctionArgs(1, "cls");
   Con::printMessage("not buffered");
   Con::unlockLogBuffer();
   EXPECT_TRUE(contest::sawLine("not buffered"));
   EXPECT_EQ(bufferTexts(), (std::vector<std::string>{"kept"}));

   Con::executeFunctionArgs(1, "cls");
   EXPECT_TRUE(bufferTexts().empty());
}

TEST_F(ConsoleOutputTest, TraceIndentsByThreeBlanksPerOpenFrame)
{
   // Two open frames at three blanks each give the six blanks expected below. The evaluator state
   // is global, so the frames are popped and tracing is switched off again before the check.
   gEvalState.traceOn = true;
   gEvalState.pushFrame(StringTable_insert("outer"), nullptr);
   gEvalState.pushFrame(StringTable_insert("inner"), nullptr);
   Con::printMessage("deep");
   gEvalState.popFrame();
   gEvalState.popFrame();
   gEvalState.traceOn = false;
   EXPECT_EQ(contest::lines().back().text, "      deep");
}

TEST_F(ConsoleOutputTest, AnOverlongMessageIsCutAtTheBufferSize)
{
   std::string longText(10000, 'x');
   Con::printMessage("%s", longText.c_str());
   // 4095 characters and the closing null make 4096 bytes; the rest of the 10000 is dropped.
   EXPECT_EQ(contest::lines().back().text.size(), 4095u);
}

TEST_F(ConsoleOutputTest, ModeTwoEmptiesTheFileAndWritesTheHeaderFirst)
{
   plxtest::writeFile(logPath(), "old contents\r\n");
   Con::setLogMode(2);
   // The old contents are gone as soon as the mode is set, but the header is not there yet. It
   // comes with the first message.
   EXPECT_EQ(plxtest::readFile(logPath()), "");
   Con::printMessage("one\ttwo");
   Con::printMessage("three");
   Con::setLogMode(0);
   std::vector<std::string> lines = logLines(plxtest::readFile(logPath()));
   ASSERT_EQ(lines.size(), 3u);
   EXPECT_TRUE(isHeader(lines[0])) << lines[0];
   EXPECT_EQ(lines[1], "one^two");
   EXPECT_EQ(lines[2], "three");
}

TEST_F(ConsoleOutputTest, ModeOneAppendsAndClosesTheFileAfterEveryLine)
{
   plxtest::writeFile(logPath(), "earlier\r\n");
   Con::setLogMode(1);
   Con::printMessage("first");
   // rfind with position 0 can match only at the very start, so this tests that the file begins
   // with the old line followed directly by the header.
   EXPECT_EQ(plxtest::readFile(logPath()).rfind("earlier\r\n//---", 0), 0u);
   // A file held open would keep writing into the removed file.
   std::remove(logPath().c_str());
   // The file is created anew for this line. It holds no header, because one was already written
   // since logging was switched on.
   Con::printMessage("second");
   EXPECT_EQ(plxtest::readFile(logPath()), "second\r\n");
}

TEST_F(ConsoleOutputTest, ModeFiveDumpsTheBufferAfterTheHeaderOnce)
{
   Con::printMessage("before a");
   Con::printMessage("before b");
   Con::setLogMode(5);
   // The buffered lines have to be written before this message enters the buffer, or "now" would
   // appear in the file twice.
   Con::printMessage("now");
   Con::printMessage("later");
   Con::setLogMode(0);
   std::vector<std::string> lines = logLines(plxtest::readFile(logPath()));
   ASSERT_EQ(lines.size(), 5u);
   EXPECT_TRUE(isHeader(lines[0])) << lines[0];
   EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
             (std::vector<std::string>{"before a", "before b", "now", "later"}));
}

TEST_F(ConsoleOutputTest, SameFileModeChangesNothing)
{
   Con::printMessage("buffered");
   Con::setLogMode(2);
   // 6 is 2 with 4 added, so the file mode is the one already in use. The call is expected to be
   // ignored as a whole: the mode still reads 2 and the buffer is not dumped.
   Con::setLogMode(6);
   EXPECT_EQ(Con::getLogMode(), 2);
   Con::printMessage("line");
   Con::setLogMode(0);
   std::string text = plxtest::readFile(logPath());
   EXPECT_EQ(text.find("buffered"), std::string::npos) << text;
   EXPECT_NE(text.find("line\r\n"), std::string::npos);
}

TEST_F(ConsoleOutputTest, EachSwitchFromOffToOnWritesANewHeader)
{
   Con::setLogMode(1);
   Con::printMessage("a");
   Con::setLogMode(0);
   Con::printMessage("unlogged");
   // Mode 1 appends, so the second header follows "a" in the same file. The message printed while
   // logging was off is missing.
   Con::setLogMode(1);
   Con::printMessage("b");
   Con::setLogMode(0);
   std::vector<std::string> lines = logLines(plxtest::readFile(logPath()));
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_TRUE(isHeader(lines[0]));
   EXPECT_EQ(lines[1], "a");
   EXPECT_TRUE(isHeader(lines[2]));
   EXPECT_EQ(lines[3], "b");
}

TEST_F(ConsoleOutputTest, AWarningWhileFindingTheLogFileDoesNotRecurse)
{
   // Finding the preferences folder reads variables that may be undefined.
   Con::setBoolVariable("$Con::warnUndefinedVariables", true);
   Con::setLogMode(1);
   Con::printMessage("logged once");
   Con::setLogMode(0);
   Con::setBoolVariable("$Con::warnUndefinedVariables", false);
   std::string text = plxtest::readFile(logPath());
   EXPECT_NE(text.find("logged once\r\n"), std::string::npos) << text;
}
