// The program ends cleanly when a harness or service manager sends it the
// termination signal: the game's exit handler runs and the exit code is 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "harness/testEnvironment.h"

namespace
{
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// Polls every 20 ms, for at most 30 s, until the check holds.
template <class Check> bool waitFor(Check check)
{
   for (int i = 0; i < 1500; i++)
   {
      if (check())
         return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
   }
   // One last check covers a condition that came true during the final sleep.
   return check();
}
} // namespace

TEST(ShellSignal, TerminationSignalEndsTheGameCleanly)
{
   const std::string dir = plxtest::makeScratchDir("termSignal");
   ASSERT_TRUE(plxtest::writeFile(dir + "/main.cs", "function onExit() { echo(\"onExit called\"); }\n"
                                                    "schedule(60000, 0, quit);\n"
                                                    "echo(\"@running\");\n"));
   const std::string log = dir + "/out.log";
   const pid_t child = fork();
   // The test must stop here when fork fails, because kill with a pid of -1 signals every process
   // it may reach.
   ASSERT_GE(child, 0);
   if (child == 0)
   {
      // Standard error joins the log as well. A failure leaves through _exit, so the child does
      // not flush output buffers or run exit handlers inherited from the test process.
      if (!freopen(log.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0 || chdir(dir.c_str()) != 0)
         _exit(126);
      plxtest::execProgram({plxtest::gamePath(), "main.cs"}, {"PLX_HEADLESS=1", "XDG_DATA_HOME=" + dir});
   }
   // Signalling before the marker appears could hit the program before its script has defined
   // onExit.
   const bool running = waitFor([&] { return contains(plxtest::readFile(log), "@running"); });
   kill(child, SIGTERM);
   int status = 0;
   // With WNOHANG, waitpid returns 0 while the child still runs, and the pid once it has ended and
   // status is filled in.
   const bool ended = waitFor([&] { return waitpid(child, &status, WNOHANG) == child; });
   if (!ended)
   {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
   }
   const std::string output = plxtest::readFile(log);
   EXPECT_TRUE(running) << output;
   ASSERT_TRUE(ended) << "still running after the signal\n" << output;
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << output;
   EXPECT_TRUE(contains(output, "onExit called")) << output;
}
