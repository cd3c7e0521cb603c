/*
 * Starts a real program with shellExecute and checks that its end is reported to script on the
 * main thread, and that a missing program is refused at once.
 */
#include <string>
#include <thread>

#include "console/consoleInternal.h"
#include "platform/platform.h"
#include "harness/simTestEnvironment.h"

using simtest::calls;
using simtest::SimFixture;

TEST_F(SimFixture, ShellExecuteReportsCompletionOnTheMainThread)
{
   // Static because the callback is passed as a plain function pointer, which cannot capture
   // locals.
   static std::thread::id sMainThread;
   sMainThread = std::this_thread::get_id();
   Con::addCommand(
       nullptr, "onExecuteDone",
       +[](SimObject*, S32, const char** argv)
       {
          calls().push_back(std::string("done ") + argv[1] +
                            (std::this_thread::get_id() == sMainThread ? " main" : " other"));
       },
       "", 2, 2);
   const char* argv[] = {"shellExecute", "/bin/sleep", "0.2"};
   ASSERT_STREQ(Con::executeFunction(3, argv), "1");
   const char* missing[] = {"shellExecute", "/nonexistent/program"};
   EXPECT_STREQ(Con::executeFunction(2, missing), "0");

   U32 start = Platform::realTimeMs();
   // Advances the simulation until the callback arrives, for at most 60 seconds.
   while (calls().empty() && Platform::realTimeMs() - start < 60000)
   {
      Sim::advanceTimeBy(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   EXPECT_EQ(calls(), std::vector<std::string>{"done 1 main"});
}
