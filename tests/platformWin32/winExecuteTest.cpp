/*
 * Starts real programs and checks what the completion hook is told: 1 when the program has ended,
 * 0 when the wait was stopped, and no call when nothing started or the owner deleted the thread.
 * The hook stores its arguments in one shared record under a lock and wakes the test, which then
 * deletes the thread object. The fixture resets that record and installs the hook before each
 * test, and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

#include "core/stringTable.h"
#include "harness/testEnvironment.h"
#include "platform/platform.h"
#include "platformWin32/winExecute.h"
#include "platformWin32/winapi/process.h"

namespace
{
// Collects what the completion hook hands over; the test deletes the thread on
// its own thread, as the event that the hook stands for will.
struct Completion
{
   std::mutex lock;
   std::condition_variable arrived;
   // Null means that no completion has arrived. The waits test this, so it has to be cleared
   // before the next one.
   ExecuteThread* thread = nullptr;
   S32 result = -1;
   U32 when = 0;
};
Completion gCompletion;

void recordCompletion(ExecuteThread* thread, S32 result)
{
   std::lock_guard<std::mutex> guard(gCompletion.lock);
   gCompletion.thread = thread;
   gCompletion.result = result;
   // Taken inside the hook, so a test that wakes up late does not distort the time.
   gCompletion.when = Platform::realTimeMs();
   gCompletion.arrived.notify_all();
}

class ShellExecute : public ::testing::Test
{
 protected:
   void SetUp() override
   {
      if (!_StringTable)
         StringTable::create();
      std::lock_guard<std::mutex> guard(gCompletion.lock);
      gCompletion.thread = nullptr;
      gCompletion.result = -1;
      ExecuteThread::setCompletionHook(recordCompletion);
   }
   void TearDown() override { ExecuteThread::setCompletionHook(nullptr); }

   // Waits for the hook (at most 10 s) and deletes the thread it handed over.
   S32 waitForCompletion(U32* when = nullptr)
   {
      std::unique_lock<std::mutex> guard(gCompletion.lock);
      // The condition is tested before waiting, so a completion that came earlier is not missed.
      gCompletion.arrived.wait_for(guard, std::chrono::seconds(60), [] { return gCompletion.thread != nullptr; });
      EXPECT_NE(gCompletion.thread, nullptr);
      ExecuteThread* thread = gCompletion.thread;
      // Without this, the second wait of a test would return at once with a thread already
      // deleted.
      gCompletion.thread = nullptr;
      if (when)
         *when = gCompletion.when;
      S32 result = gCompletion.result;
      // The hook takes the same lock, so the thread is deleted only after it has been released.
      guard.unlock();
      delete thread;
      return result;
   }
};
} // namespace

TEST_F(ShellExecute, ProgramsThatEndReportOne)
{
   for (const char* program : {"/bin/true", "/bin/false"})
   {
      ASSERT_TRUE(shellExecute(program)) << program;
      // /bin/false exits with 1 and /bin/true with 0, yet both report 1: the result tells that the
      // program ended, not how.
      EXPECT_EQ(waitForCompletion(), 1) << program;
   }
}

TEST_F(ShellExecute, ReportsWhenAOneSecondProgramHasEnded)
{
   U32 start = Platform::realTimeMs();
   ASSERT_TRUE(shellExecute("/bin/sleep", "1"));
   U32 when = 0;
   EXPECT_EQ(waitForCompletion(&when), 1);
   // The start is read before the launch, so the difference covers the full second. Unsigned
   // subtraction stays right even if the counter wraps in between.
   EXPECT_GE(when - start, 1000u);
}

TEST_F(ShellExecute, MissingProgramStartsNothing)
{
   EXPECT_FALSE(shellExecute("/nonexistent/program"));
   EXPECT_FALSE(shellExecute(""));
   std::lock_guard<std::mutex> guard(gCompletion.lock);
   EXPECT_EQ(gCompletion.thread, nullptr);
}

TEST_F(ShellExecute, ArgumentsAreAListAndTheDirectoryIsUsed)
{
   std::string dir = plxtest::makeScratchDir("shellexec");
   // The text is split into arguments, never read by a shell: the ';' and '$'
   // stay part of a file name.
   ASSERT_TRUE(shellExecute("/usr/bin/touch", "plain \"with blank.txt\" a;b$HOME", dir.c_str()));
   EXPECT_EQ(waitForCompletion(), 1);
   struct stat st;
   EXPECT_EQ(stat((dir + "/plain").c_str(), &st), 0);
   EXPECT_EQ(stat((dir + "/with blank.txt").c_str(), &st), 0);
   EXPECT_EQ(stat((dir + "/a;b$HOME").c_str(), &st), 0);
}

TEST_F(ShellExecute, StoppingTheWaitReportsZero)
{
   ExecuteThread* thread = new ExecuteThread("/bin/sleep", "5");
   ASSERT_TRUE(thread->isStarted());
   // Gives the thread time to enter its wait, so that the stop meets a running wait.
   Platform::sleepMs(50);
   thread->shouldStop = true;
   std::unique_lock<std::mutex> guard(gCompletion.lock);
   gCompletion.arrived.wait_for(guard, std::chrono::seconds(60), [] { return gCompletion.thread != nullptr; });
   EXPECT_EQ(gCompletion.thread, thread);
   EXPECT_EQ(gCompletion.result, 0);
   gCompletion.thread = nullptr;
   guard.unlock();
   delete thread;
}

TEST(ShellParameters, SplitOnBlanksWithQuoteGrouping)
{
   // Quotes group but do not separate: x"y z"w is one argument, xy zw. A pair of quotes with
   // nothing inside gives one empty argument, where empty text gives none, and an open quote runs
   // to the end.
   struct Case
   {
      const char* text;
      std::vector<std::string> args;
   } cases[] = {
       {"", {}},       {"  a  b ", {"a", "b"}}, {"\"a b\" c", {"a b", "c"}}, {"x\"y z\"w", {"xy zw"}},
       {"\"\"", {""}}, {"\"open", {"open"}},
   };
   for (const Case& c : cases)
      EXPECT_EQ(winapi::splitParameters(c.text), c.args) << c.text;
}

TEST_F(ShellExecute, DeletedByItsOwnerTheThreadIsNotHandedOver)
{
   ExecuteThread* thread = new ExecuteThread("/bin/sleep", "5");
   ASSERT_TRUE(thread->isStarted());
   delete thread; // ends the wait within one step
   // Leaves time for a late call of the hook to show up before the record is checked.
   Platform::sleepMs(50);
   std::lock_guard<std::mutex> guard(gCompletion.lock);
   EXPECT_EQ(gCompletion.thread, nullptr);
}
