#include <gtest/gtest.h>

#include <csignal>

#include "console/console.h"
#include "harness/testEnvironment.h"

namespace
{
void ignoreSignal(int) {}
} // namespace

int main(int argc, char** argv)
{
   // A peer that went away (a helper program, a closed socket, an X server
   // that dropped the connection) makes a write fail with EPIPE, which the
   // test reports, instead of ending the process without a word. A handler,
   // not SIG_IGN: programs the tests start get the default action back.
   std::signal(SIGPIPE, ignoreSignal);
   ::testing::InitGoogleTest(&argc, argv);
   const int result = RUN_ALL_TESTS();
   // Fixtures that start the console and leave it running: its namespaces hold
   // the code blocks of the functions scripts defined, and the namespace pool
   // goes with the static destructors, so shut down as the program does.
   if (Con::isActive())
      Con::shutdown();
   return result;
}
