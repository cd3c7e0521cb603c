/*
 * Runs the console on pipes in place of the standard streams: bytes written to the input pipe are
 * read by process(), the echo is read back from the output pipe, and entered lines reach a
 * recording game object once its events are processed. The fixture makes the pipes, hands them
 * over, and only then creates and enables the console, because enabling prints the first prompt.
 * Tests then compare three things: the screen bytes, the posted lines and the state of the line
 * and its history. The last two tests use the winapi layer directly, one without any input and one
 * on a pseudo terminal.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/gameInterface.h"
#include "platform/platform.h"
#include "platformWin32/winConsole.h"
#include "platformWin32/winapi/console.h"

namespace
{
class LineRecorder : public GameInterface
{
 public:
   std::vector<std::string> lines;
   // The posted size of each line, at the same index as its text in lines.
   std::vector<U16> sizes;
   void processConsoleEvent(const ConsoleLineEvent* event) override
   {
      lines.push_back(event->data);
      sizes.push_back(event->size);
   }
};

class WinConsoleTest : public ::testing::Test
{
 protected:
   static void SetUpTestSuite()
   {
      // The string table and the console serve the whole process, so they are made only when no
      // earlier suite has done it.
      if (!_StringTable)
         StringTable::create();
      if (!Con::isActive())
         Con::init();
   }

   void SetUp() override
   {
      ASSERT_EQ(pipe(mInput), 0);
      ASSERT_EQ(pipe(mOutput), 0);
      // The test holds the write end open, so a blocking read of an empty pipe would wait forever.
      // Without blocking it fails at once, and that ends the loop in readOutput.
      fcntl(mOutput[0], F_SETFL, O_NONBLOCK);
      winapi::useConsoleStreams(mInput[0], mOutput[1]);
      // Set before the console is enabled, so that the first prompt is already this one.
      Con::setVariable("$Con::Prompt", "% ");
      mGame = new LineRecorder();
      WinConsole::create();
      ASSERT_NE(WindowsConsole, nullptr);
      // The count of 2 includes the function name.
      Con::executeFunctionArgs(2, "enableWinConsole", "1");
      ASSERT_TRUE(WindowsConsole->isEnabled());
      // This also takes the first prompt out of the pipe, so a test's first read holds only its
      // own output.
      EXPECT_EQ(readOutput(), "% ");
   }

   void TearDown() override
   {
      // The console goes before its streams, and the streams are let go before their descriptors
      // are closed, so it is never left with a closed number.
      WinConsole::destroy();
      winapi::useConsoleStreams(-1, -1);
      delete mGame;
      // A test that closes the write end itself sets it to -1. A second close could hit another
      // file that has been given the same number.
      if (mInput[1] >= 0)
         close(mInput[1]);
      close(mInput[0]);
      close(mOutput[0]);
      close(mOutput[1]);
   }

   /// Sends the bytes as typed and lets the console read them.
   void type(const std::string& keys)
   {
      // The loop below makes size / 20 + 2 passes, enough for a partly filled last batch and one
      // more: 601 bytes take 32 passes, a single key takes 2.
      ASSERT_EQ(write(mInput[1], keys.data(), keys.size()), ssize_t(keys.size()));
      // Twenty records per pass, as the loop would run it.
      for (size_t pass = 0; pass <= keys.size() / WinConsole::MaxInputRecords + 1; pass++)
         WindowsConsole->process();
   }

   std::string readOutput()
   {
      std::string text;
      char buffer[4096];
      ssize_t got;
      while ((got = read(mOutput[0], buffer, sizeof(buffer))) > 0)
         text.append(buffer, size_t(got));
      return text;
   }

   // Both lists are emptied first, so the result holds just the lines posted since the last call,
   // and mGame->sizes matches it.
   std::vector<std::string> postedLines()
   {
      mGame->lines.clear();
      mGame->sizes.clear();
      mGame->processEvents();
      return mGame->lines;
   }

   int mInput[2] = {-1, -1};
   int mOutput[2] = {-1, -1};
   LineRecorder* mGame = nullptr;
};

// The bytes a terminal sends for an arrow key: escape, '[' and a letter.
const std::string Up = "\x1b[A";
const std::string Down = "\x1b[B";

TEST_F(WinConsoleTest, EnteredLineBecomesOneEventAndAHistoryEntry)
{
   type("echo(1);\r");
   EXPECT_EQ(readOutput(), "echo(1);\r\n% ");
   std::vector<std::string> lines = postedLines();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], "echo(1);");
   // The 8 characters of the text and 5 bytes more.
   EXPECT_EQ(mGame->sizes[0], 13);
   EXPECT_STREQ(WindowsConsole->getHistoryEntry(0), "echo(1);");
   // The index names the slot that the next line will take, not the one just filled.
   EXPECT_EQ(WindowsConsole->getHistoryIndex(), 1);
   EXPECT_EQ(WindowsConsole->getCursor(), 0);
}

TEST_F(WinConsoleTest, LineEndingsFromTerminalsAndPipes)
{
   // A carriage return and line feed pair ends one line, not two.
   type("a\r\nb\nc\rd\n");
   EXPECT_EQ(postedLines(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(WinConsoleTest, BackspaceRemovesTheLastCharacter)
{
   // The third delete meets an empty line and prints nothing. Each of the others prints back,
   // blank, back, and the \b after the x works like \x7f.
   type("ab\x7f\x7f\x7fx\bcd\r");
   EXPECT_EQ(postedLines(), std::vector<std::string>{"cd"});
   EXPECT_EQ(readOutput(), "ab\b \b\b \bx\b \bcd\r\n% ");
}

TEST_F(WinConsoleTest, UpArrowWalksBackThroughTheLastTenLines)
{
   // Ten slots take eleven lines: line11 lands in slot 0 over line1 and the index stands at 1.
   // Going up visits slot 0, then 9 down to 1, which gives line11, line10 and so on to line2.
   for (int i = 1; i <= 11; i++)
      type("line" + std::to_string(i) + "\r");
   postedLines();
   readOutput();

   std::vector<std::string> seen;
   for (int i = 0; i < 10; i++)
   {
      type(Up);
      seen.push_back(WindowsConsole->getInputLine());
   }
   std::vector<std::string> expected;
   for (int i = 11; i >= 2; i--)
      expected.push_back("line" + std::to_string(i));
   EXPECT_EQ(seen, expected);
   // The oldest line was overwritten; the walk comes round to the newest.
   type(Up);
   EXPECT_STREQ(WindowsConsole->getInputLine(), "line11");

   // Down goes forward again; the recalled text is what is entered.
   type(Down);
   EXPECT_STREQ(WindowsConsole->getInputLine(), "line2");
   type("\r");
   EXPECT_EQ(postedLines(), std::vector<std::string>{"line2"});
}

TEST_F(WinConsoleTest, ArrowsErasePreviousTextOnScreen)
{
   type("first\r");
   readOutput();
   // The two typed characters are wiped one by one before the recalled line is written, and the
   // cursor ends behind its 5 characters.
   type("xy" + Up);
   EXPECT_EQ(readOutput(), "xy\b \b\b \bfirst");
   EXPECT_EQ(WindowsConsole->getCursor(), 5);
}

TEST_F(WinConsoleTest, UpArrowOnEmptyHistoryChangesNothing)
{
   type("ab" + Up + Up);
   EXPECT_STREQ(WindowsConsole->getInputLine(), "ab");
   EXPECT_EQ(WindowsConsole->getHistoryIndex(), 0);
   EXPECT_EQ(readOutput(), "ab");
}

TEST_F(WinConsoleTest, DownArrowAfterAFullWalkStaysInsideTheHistory)
{
   // Ten lines fill every slot; the index comes back to the first slot.
   for (int i = 0; i < 10; i++)
      type("l" + std::to_string(i) + "\r");
   // The tenth line went into slot 9 and the index wrapped to 0. Down steps to slot 1 before it
   // reads, hence l1 and not l0.
   EXPECT_EQ(WindowsConsole->getHistoryIndex(), 0);
   type(Down);
   EXPECT_STREQ(WindowsConsole->getInputLine(), "l1");
}

TEST_F(WinConsoleTest, OverlongLineIsCutAtTheBufferAndStaysTerminated)
{
   // The buffer keeps one byte for the terminator. Characters beyond that are dropped, but the
   // carriage return still ends the line.
   type(std::string(600, 'x') + "\r");
   std::vector<std::string> lines = postedLines();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], std::string(WinConsole::MaxLineLength - 1, 'x'));
   EXPECT_EQ(mGame->sizes[0], WinConsole::MaxLineLength - 1 + 5);
   EXPECT_EQ(std::string(WindowsConsole->getHistoryEntry(0)), lines[0]);
   EXPECT_EQ(WindowsConsole->getCursor(), 0);
}

TEST_F(WinConsoleTest, TabCompletesRegisteredFunctionNames)
{
   // Completion wipes the 12 typed characters and writes the whole name of 16, instead of adding
   // the missing end.
   type("enableWinCon\t");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "enableWinConsole");
   EXPECT_EQ(WindowsConsole->getCursor(), 16);
   std::string erase;
   for (int i = 0; i < 12; i++)
      erase += "\b \b";
   EXPECT_EQ(readOutput(), "enableWinCon" + erase + "enableWinConsole");
}

TEST_F(WinConsoleTest, PrintfShowsTabsAsCaretsAndDropsColourBytes)
{
   // The literal is broken after each escape because c, d, e and f are hex digits: "\x01c" in one
   // piece would be read as a single escape.
   WindowsConsole->printf("a\tb\x01"
                          "c\x0f"
                          "d\x11"
                          "e\x12"
                          "f \xc3\xa9\n");
   EXPECT_EQ(readOutput(), "a^bcde\x12"
                           "f \xc3\xa9\n");
}

TEST_F(WinConsoleTest, ConsoleLinesBringBackThePromptAndTypedText)
{
   type("par");
   readOutput();
   Con::printMessage("some\toutput");
   // The output starts at the left edge, over the prompt and the typed text. Both are then written
   // again, and the line itself is untouched: "tial" completes it to "partial".
   EXPECT_EQ(readOutput(), "\rsome^output\n% par") << "the line shows its tab as '^'";
   type("tial\r");
   EXPECT_EQ(postedLines(), std::vector<std::string>{"partial"});

   // Once disabled, the console neither prints messages nor turns typed lines into events.
   Con::executeFunctionArgs(2, "enableWinConsole", "0");
   readOutput();
   Con::printMessage("quiet");
   type("ignored\r");
   EXPECT_EQ(readOutput(), "");
   EXPECT_TRUE(postedLines().empty());
}

TEST_F(WinConsoleTest, ClosedInputEndsReadingWithoutWaiting)
{
   type("last");
   close(mInput[1]);
   mInput[1] = -1;
   WindowsConsole->process();
   EXPECT_FALSE(winapi::consoleInputWaiting());
   // A pass that waited for input would hang here. The unfinished text stays in the line and is
   // not posted as if it had been entered.
   for (int i = 0; i < 100; i++)
      WindowsConsole->process();
   EXPECT_STREQ(WindowsConsole->getInputLine(), "last");
   EXPECT_TRUE(postedLines().empty());
}

TEST_F(WinConsoleTest, EscapeSequenceSplitAcrossReadsStillCounts)
{
   // Each type call runs the console before the next byte is sent, so the state of a half-read
   // sequence has to outlast a call of process().
   type("one\r");
   type("\x1b");
   type("[");
   type("A");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "one");
}

TEST(WinConsoleStandardInput, NoInputAtAllNeverBlocks)
{
   // Standard input as a headless run may have it: a descriptor that is not open.
   int saved = dup(0);
   ASSERT_GE(saved, 0);
   close(0);
   winapi::useConsoleStreams(-1, -1);
   winapi::openConsole();
   EXPECT_FALSE(winapi::consoleInputWaiting());
   winapi::ConsoleKeyRecord records[4];
   EXPECT_EQ(winapi::readConsoleInput(records, 4), 0u);
   winapi::closeConsole();
   // Puts the real standard input back for the tests that follow, after the console has let go of
   // the descriptor.
   ASSERT_EQ(dup2(saved, 0), 0);
   close(saved);
}
} // namespace

namespace
{
TEST(WinConsoleTerminal, KeysArriveOneByOneAndTheLineModeComesBack)
{
   // The master end plays the keyboard, and the console gets the other end. O_NOCTTY keeps the
   // terminal from becoming the controlling one of the test process.
   int master = posix_openpt(O_RDWR | O_NOCTTY);
   ASSERT_GE(master, 0);
   ASSERT_EQ(grantpt(master), 0);
   ASSERT_EQ(unlockpt(master), 0);
   int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
   ASSERT_GE(terminal, 0);
   termios before{};
   ASSERT_EQ(tcgetattr(terminal, &before), 0);
   // The terminal has to start in line mode, or the checks below would hold without openConsole
   // doing anything.
   ASSERT_TRUE(before.c_lflag & ICANON);

   winapi::useConsoleStreams(terminal, terminal);
   winapi::openConsole();
   termios during{};
   tcgetattr(terminal, &during);
   EXPECT_FALSE(during.c_lflag & ICANON);
   EXPECT_FALSE(during.c_lflag & ECHO);

   // Without the terminal's line mode, an unfinished line is readable key by key.
   ASSERT_EQ(write(master, "ab\x1b[A", 5), 5);
   winapi::ConsoleKeyRecord keys[8];
   U32 count = 0;
   // The bytes may take a moment to pass through the terminal, so reading is repeated until three
   // keys are in. Five bytes make three records, as the escape sequence counts as one key.
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   while (count < 3 && std::chrono::steady_clock::now() < deadline)
   {
      // New records go behind those already read, and the limit shrinks with them to stay inside
      // the array.
      count += winapi::readConsoleInput(keys + count, 8 - count);
      if (count < 3)
         usleep(1000);
   }
   ASSERT_EQ(count, 3u);
   EXPECT_EQ(keys[0].character, 'a');
   EXPECT_EQ(keys[1].character, 'b');
   EXPECT_EQ(keys[2].virtualKey, winapi::VK_UP);

   winapi::closeConsole();
   winapi::useConsoleStreams(-1, -1);
   termios after{};
   tcgetattr(terminal, &after);
   EXPECT_TRUE(after.c_lflag & ICANON);
   EXPECT_TRUE(after.c_lflag & ECHO);
   close(terminal);
   close(master);
}
} // namespace
